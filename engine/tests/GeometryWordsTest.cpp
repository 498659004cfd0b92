#include "GeometryWords.h"

#include "vkxinterfaces.h"

#include <gtest/gtest.h>

namespace vkxengine {
namespace {

// Every word a reader writes, its class, and what each writer's form makes of it.
TEST(GeometryWordsTest, EveryReadersWordReachesEachWritersForm)
{
    struct Case {
        const char* word;
        GeometryClass kind;
        const char* interlis;
        const char* terrova;
        const char* sicad;
    };
    const Case cases[] = {
        {"SICAD_PK", GeometryClass::Point, "interlis_point", "TV_POINT", "PK"},
        {"SICAD_TX", GeometryClass::Text, "interlis_point", "TV_POINT", "TX"},
        {"SICAD_SY", GeometryClass::Symbol, "interlis_point", "TV_POINT", "SY"},
        {"SICAD_KR", GeometryClass::Circle, "interlis_point", "TV_POINT", "KR"},
        {"SICAD_LI", GeometryClass::Line, "interlis_polyline", "TV_POLYLINE", "LY"},
        {"SICAD_LY", GeometryClass::Line, "interlis_polyline", "TV_POLYLINE", "LY"},
        {"SICAD_SN", GeometryClass::Line, "interlis_polyline", "TV_POLYLINE", "LY"},
        {"SICAD_BO_STROKE", GeometryClass::StrokedArc, "interlis_polyline", "TV_POLYLINE", "BO"},
        {"SICAD_BO", GeometryClass::Arc, "interlis_arc", "TV_ARC", "BO"},
        {"SICAD_surface", GeometryClass::Area, "interlis_region", "TV_POLYGON", "FL"},
        {"SICAD_OB", GeometryClass::Point, "interlis_point", "TV_POINT", "PK"},
        {"SICAD_none", GeometryClass::None, "interlis_none", "TV_NONE", "OB"},
        {"SICAD_AW", GeometryClass::None, "interlis_none", "TV_NONE", "OB"},
        {"interlis_point", GeometryClass::Point, "interlis_point", "TV_POINT", "PK"},
        {"interlis_polyline", GeometryClass::Line, "interlis_polyline", "TV_POLYLINE", "LY"},
        {"interlis_arc", GeometryClass::Arc, "interlis_arc", "TV_ARC", "BO"},
        {"interlis_region", GeometryClass::Area, "interlis_region", "TV_POLYGON", "FL"},
        {"interlis_none", GeometryClass::None, "interlis_none", "TV_NONE", "OB"},
        {"tv_point", GeometryClass::Point, "interlis_point", "TV_POINT", "PK"},
        {"tv_polyline", GeometryClass::Line, "interlis_polyline", "TV_POLYLINE", "LY"},
        {"tv_polygon", GeometryClass::Area, "interlis_region", "TV_POLYGON", "FL"},
        {"tv_arc", GeometryClass::Arc, "interlis_arc", "TV_ARC", "BO"},
        {"tv_ellipse", GeometryClass::Ellipse, "interlis_point", "TV_ELLIPSE", "PK"},
        {"tv_none", GeometryClass::None, "interlis_none", "TV_NONE", "OB"},
        {"testfmt_point", GeometryClass::Point, "interlis_point", "TV_POINT", "PK"},
        {"testfmt_line", GeometryClass::Line, "interlis_polyline", "TV_POLYLINE", "LY"},
        {"testfmt_donut", GeometryClass::Area, "interlis_region", "TV_POLYGON", "FL"},
        {"testfmt_aggregate", GeometryClass::Aggregate, "interlis_none", "TV_NONE", "OB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const auto row = geometryWord(c.word);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->kind, c.kind);
        EXPECT_EQ(destinationWord("INTERLIS", c.kind), c.interlis);
        EXPECT_EQ(destinationWord("TERROVA", c.kind), c.terrova);
        EXPECT_EQ(destinationWord("SICAD", c.kind), c.sicad);
        EXPECT_EQ(destinationWord("GENERIC", c.kind), "");
    }
    // The text after the last "_" decides nothing: unknown words are unknown.
    for (const char* word : {"SICAD_BO_none", "my_point", "", "testfmt_code7"})
        EXPECT_FALSE(geometryWord(word).has_value()) << word;
}

TEST(GeometryWordsTest, DestinationsTakeTheGeometriesOfTheirClass)
{
    struct Case {
        const char* form;
        const char* word;
        int code;
        bool taken;
    };
    const Case cases[] = {
        {"INTERLIS", "interlis_point", VKX_GEOM_POINT, true},
        {"INTERLIS", "interlis_point", VKX_GEOM_LINE, false},
        {"INTERLIS", "interlis_arc", VKX_GEOM_LINE, true},
        {"INTERLIS", "interlis_region", VKX_GEOM_DONUT, true},
        {"INTERLIS", "interlis_none", VKX_GEOM_POINT, false},
        {"INTERLIS", "interlis_none", VKX_GEOM_UNDEFINED, true},
        {"TERROVA", "TV_ARC", VKX_GEOM_POINT, true},
        {"TERROVA", "TV_ARC", VKX_GEOM_LINE, false},
        {"TERROVA", "TV_POLYGON", VKX_GEOM_POLYGON, true},
        {"TERROVA", "TV_GEOMETRY", VKX_GEOM_LINE, true},
        {"TERROVA", "TV_GEOMETRY", VKX_GEOM_DONUT, true},
        {"TERROVA", "TV_GEOMETRY", VKX_GEOM_AGGREGATE, false},
        {"SICAD", "LY07", VKX_GEOM_LINE, true},
        {"SICAD", "LY07", VKX_GEOM_POINT, false},
        {"SICAD", "FL01", VKX_GEOM_POINT, true},
        {"SICAD", "TX01", VKX_GEOM_POINT, true},
        {"SICAD", "BO01", VKX_GEOM_LINE, true}, // a stroked arc, refitted by the writer
        {"SICAD", "BO01", VKX_GEOM_POINT, true},
        {"SICAD", "OB01", VKX_GEOM_AGGREGATE, false},
        {"SICAD", "OB01", VKX_GEOM_POINT, true}, // an object at its position
        {"SICAD", "OB01", VKX_GEOM_LINE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.word);
        const auto kind = destinationClass(c.form, c.word);
        ASSERT_TRUE(kind.has_value());
        EXPECT_EQ(classTakes(c.form, *kind, c.code), c.taken);
    }
    EXPECT_TRUE(classTakes("GENERIC", GeometryClass::None, VKX_GEOM_LINE));
}

// A line of arcs and straight parts (an unstroked INTERLIS arc line) stays an arc only where the
// writer's arcs take straight parts too; elsewhere it is a line, so that no part is lost.
TEST(GeometryWordsTest, ArcsWithStraightPartsAreLinesWhereTheWritersArcsTakeNoLines)
{
    using C = GeometryClass;
    struct Case {
        const char* form;
        std::vector<C> alternatives;
        C written;
    };
    const Case cases[] = {
        {"INTERLIS", {C::Arc, C::Line}, C::Arc},
        {"TERROVA", {C::Arc, C::Line}, C::Line},
        {"SICAD", {C::Arc, C::Line}, C::Line},
        {"TERROVA", {C::Arc}, C::Arc},
        // a Terrova column of any shape (named first, then the shapes it holds, the richest first) stays
        // one of any shape; the others take the first shape it holds
        {"TERROVA", {C::Any, C::Area, C::Line, C::Point}, C::Any},
        {"SICAD", {C::Any, C::Area, C::Line, C::Point}, C::Area},
        {"INTERLIS", {C::Any, C::Line, C::Point}, C::Line},
        {"INTERLIS", {C::Any}, C::None},
        // a type of one shape that may also come as another (a SICAD area without its boundary, as its
        // point) keeps its own shape, in Terrova too
        {"TERROVA", {C::Area, C::Point}, C::Area},
        {"SICAD", {}, C::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(writtenClass(c.form, c.alternatives), c.written);
    }
}

TEST(GeometryWordsTest, ArcValuesPassFromEachReadersNamesToEachWritersNames)
{
    // The radius of a SICAD arc reaches the INTERLIS writer both as its radius and as its first axis.
    std::vector<std::string> names;
    for (const RoleName& source : sourceRoles("SICAD", GeometryClass::Arc))
        if (source.role == GeometryRole::PrimaryAxis)
            for (const RoleName& destination : destinationRoles("INTERLIS", GeometryClass::Arc))
                if (destination.role == source.role)
                    names.emplace_back(destination.name);
    EXPECT_EQ(names, (std::vector<std::string>{"radius", "ellipse_pax"}));
    EXPECT_EQ(sourceRoles("TERROVA", GeometryClass::Ellipse).size(), 3u);
    EXPECT_EQ(destinationRoles("VIEWER", GeometryClass::Arc).size(), 5u);
    // A text's values have no place in an INTERLIS point: they stay attributes.
    EXPECT_TRUE(destinationRoles("INTERLIS", GeometryClass::Point).empty());
}

} // namespace
} // namespace vkxengine
