#include "PartJoining.h"

#include "FactoryFeatures.h"
#include "FeatureGeometry.h"
#include "FeatureStages.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vkxengine {
namespace {

using namespace vkxengine::factorytest;

EngineFeature schema(const std::string& type, const std::string& word)
{
    EngineFeature f;
    f.setFeatureType(type.c_str());
    f.setAttribute("vkx_geometry{0}", word.c_str());
    return f;
}

// A part as the INTERLIS reader delivers it: with the object's identifier and its radius.
EngineFeature part(EngineFeature f, const std::string& oid, double radius)
{
    f.setAttribute("interlis_oid", oid.c_str());
    f.setAttribute("radius", radius);
    f.setAttribute("interlis_type", f.getGeometryType() == VKX_GEOM_LINE ? "interlis_polyline" : "interlis_arc");
    return f;
}

// A feature as text: its type, each value by name, and its vertices.
std::string featureText(const EngineFeature& f)
{
    std::string out = f.featureType();
    tvvkxStringArray names;
    f.getAllAttributeNames(names);
    for (int i = 0; i < names.entries(); ++i)
        out += " " + std::string(names.elementAt(i)) + "=" + text(f, names.elementAt(i));
    for (const tvtCoordinate& c : featureVertices(f))
        out += " (" + std::to_string(c.x()) + " " + std::to_string(c.y()) + ")";
    return out;
}

std::vector<EngineFeature> joinAll(const std::vector<EngineFeature>& input)
{
    PartJoining joining;
    joining.learnSchema(schema("T_Road", "interlis_polyline"));
    joining.learnSchema(schema("T_Well", "interlis_point"));
    std::vector<EngineFeature> out;
    const PartJoining::Sink keep = [&](EngineFeature& f) {
        out.push_back(f);
        return true;
    };
    for (EngineFeature f : input)
        EXPECT_TRUE(joining.pass(f, keep));
    EXPECT_TRUE(joining.finish(keep));
    return out;
}

double distanceTo(const tvtCoordinate& c, double x, double y)
{
    return std::hypot(c.x() - x, c.y() - y);
}

// Straight, arc, straight: one line through all three, the arc stroked on its circle, the values of the
// first part and none of a part's own.
TEST(PartJoiningTest, TheStraightAndArcPartsOfAnObjectAreOneLine)
{
    struct Case {
        const char* name;
        EngineFeature arc;
        double cx, cy;
    } cases[] = {
        // from (10, 0) to (20, 10) about (10, 10): counter-clockwise from -90 degrees
        {"an arc that runs counter-clockwise", arcFeature("T_Road", 10, 10, 10, -90, 90), 10, 10},
        // from (10, 0) to (20, 10) about (20, 0), clockwise: the engine keeps it from its end
        {"an arc that runs clockwise, kept from its end", arcFeature("T_Road", 20, 0, 10, 90, 90), 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<EngineFeature> out = joinAll({
            part(lineFeature("T_Road", {{0, 0}, {10, 0}}, {{"Name", "Kirchweg"}}), "7", 0),
            part(c.arc, "7", 10),
            part(lineFeature("T_Road", {{20, 10}, {20, 20}}), "7", 0),
            part(lineFeature("T_Road", {{50, 0}, {60, 0}}, {{"Name", "Dorfweg"}}), "8", 0),
        });
        ASSERT_EQ(out.size(), 2u);
        const Vertices v = featureVertices(out[0]);
        ASSERT_GT(v.size(), 6u);
        EXPECT_EQ(distanceTo(v.front(), 0, 0), 0.0);
        EXPECT_EQ(distanceTo(v[1], 10, 0), 0.0) << "a straight part's vertex is the joint";
        EXPECT_EQ(distanceTo(v.back(), 20, 20), 0.0);
        EXPECT_EQ(distanceTo(v[v.size() - 2], 20, 10), 0.0);
        for (size_t i = 1; i + 1 < v.size(); ++i)
            EXPECT_NEAR(distanceTo(v[i], c.cx, c.cy), 10.0, 1e-9) << "vertex " << i << " on the arc";
        EXPECT_EQ(text(out[0], "Name"), "Kirchweg");
        EXPECT_EQ(text(out[0], "interlis_oid"), "7");
        EXPECT_EQ(text(out[0], "interlis_type"), "interlis_polyline");
        for (const char* gone : {"radius", "ellipse_pax", "ellipse_stangle", "ellipse_swangle"})
            EXPECT_EQ(text(out[0], gone), "<none>") << gone;
        EXPECT_EQ(text(out[1], "Name"), "Dorfweg");
        EXPECT_EQ(text(out[1], "radius"), "<none>") << "a straight line carries no radius 0";
    }
}

// The heights of a line run on through its arc, which the reader gives none.
TEST(PartJoiningTest, AnArcTakesTheHeightsAroundIt)
{
    EngineFeature first = lineFeature("T_Road", {});
    first.setDimension(3);
    first.addCoordinate(0, 0, 400);
    first.addCoordinate(10, 0, 401);
    EngineFeature last = lineFeature("T_Road", {});
    last.setDimension(3);
    last.addCoordinate(20, 10, 403);
    last.addCoordinate(20, 20, 404);
    const std::vector<EngineFeature> out = joinAll({part(first, "1", 0), part(arcFeature("T_Road", 10, 10, 10, -90, 90), "1", 10),
                                                    part(last, "1", 0)});
    ASSERT_EQ(out.size(), 1u);
    const Vertices v = featureVertices(out[0]);
    ASSERT_EQ(out[0].getDimension(), 3);
    EXPECT_EQ(v[1].z(), 401);
    EXPECT_NEAR(v[v.size() / 2].z(), 402, 0.2) << "half way round the arc";
    EXPECT_EQ(v[v.size() - 2].z(), 403);
    EXPECT_EQ(v.back().z(), 404);
}

// Only the parts of one object in a row are joined, and only in the line types of the schema; an arc alone
// keeps its values, for a destination that keeps it an arc.
TEST(PartJoiningTest, WhatIsNoPartOfTheSameObjectStaysAsItIs)
{
    const std::vector<EngineFeature> out = joinAll({
        part(lineFeature("T_Road", {{0, 0}, {10, 0}}), "1", 0),
        part(lineFeature("T_Road", {{10, 0}, {20, 0}}), "2", 0),
        part(arcFeature("T_Road", 10, 10, 10, -90, 90), "3", 10),
        part(lineFeature("T_Other", {{10, 0}, {20, 0}}), "3", 0),
        pointFeature("T_Well", 1, 1, {{"interlis_oid", "3"}}),
        part(lineFeature("T_Road", {{0, 0}, {10, 0}}), "1", 0),
    });
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(text(out[2], "ellipse_pax"), "10");
    EXPECT_EQ(text(out[2], "radius"), "10");
    EXPECT_EQ(text(out[3], "radius"), "0") << "a type the schema does not call a line";
    EXPECT_EQ(out[4].featureType(), "T_Well");
}

// A transfer may give two objects one identifier: one after the other they stay two features, each with
// its vertices and values, as their parts do not meet.
TEST(PartJoiningTest, TwoObjectsOfOneIdentifierStayTwo)
{
    const std::vector<EngineFeature> out = joinAll({
        part(lineFeature("T_Road", {{0, 0}, {15, 0}, {15, 20}}, {{"Name", "South"}}), "4", 0),
        part(lineFeature("T_Road", {{-500, -500}, {-495, -500}}, {{"Name", "North"}}), "4", 0),
        part(lineFeature("T_Road", {{7, 7}}, {{"Name", "Alone"}}), "4", 0),
    });
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(text(out[0], "Name"), "South");
    EXPECT_EQ(featureVertices(out[0]).size(), 3u);
    EXPECT_EQ(text(out[1], "Name"), "North");
    EXPECT_EQ(featureVertices(out[1]).size(), 2u);
    EXPECT_EQ(text(out[2], "Name"), "Alone");
}

// The viewer's session asks for one feature at a time, into the one feature it fills again and again, and
// the features taken out of the stages give their room to the next ones: each comes out with its own
// values only, as the stages gave it.
TEST(PartJoiningTest, FeaturesReadOneAtATimeAreTheOnesTheStagesGaveOut)
{
    const std::vector<EngineFeature> input = {
        part(lineFeature("T_Road", {{0, 0}, {10, 0}}, {{"Name", "Kirchweg"}, {"Lanes", "2"}}), "1", 0),
        part(arcFeature("T_Road", 10, 10, 10, -90, 90), "1", 10),
        pointFeature("T_Well", 1, 1, {{"Depth", "12"}}),
        part(lineFeature("T_Road", {{50, 0}, {60, 0}}), "2", 0),
        pointFeature("T_Well", 2, 2),
        part(lineFeature("T_Road", {{70, 0}, {80, 0}}, {{"Lanes", "1"}}), "3", 0),
        part(lineFeature("T_Road", {{80, 0}, {90, 5}}), "3", 0),
        pointFeature("T_Well", 3, 3, {{"Depth", "4"}, {"Name", "Old well"}}),
    };
    std::vector<std::string> expected;
    for (const EngineFeature& f : joinAll(input))
        expected.push_back(featureText(f));

    FeatureStages stages([](int, const std::string&) {});
    stages.learnSchema(schema("T_Road", "interlis_polyline"));
    stages.learnSchema(schema("T_Well", "interlis_point"));
    StagedReads reads(stages);
    size_t next = 0;
    // As a plug-in fills the feature it is given: value by value, into whatever the feature held.
    const StagedReads::Read fromReader = [&](EngineFeature& f, int& end) {
        end = next == input.size() ? 1 : 0;
        if (end)
            return 0;
        const EngineFeature& from = input[next++];
        f.setFeatureType(from.featureType().c_str());
        f.setGeometryType(from.getGeometryType());
        for (const tvtCoordinate& c : featureVertices(from))
            f.addCoordinate(c.x(), c.y(), 0);
        tvvkxStringArray names;
        from.getAllAttributeNames(names);
        for (int i = 0; i < names.entries(); ++i)
            f.setAttribute(names.elementAt(i), text(from, names.elementAt(i)).c_str());
        return 0;
    };
    std::vector<std::string> read;
    EngineFeature feature;
    for (int end = 0;;) {
        feature.reset();
        ASSERT_EQ(reads.read(feature, end, fromReader), 0);
        if (end)
            break;
        read.push_back(featureText(feature));
    }
    EXPECT_EQ(read, expected);
}

} // namespace
} // namespace vkxengine
