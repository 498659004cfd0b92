#include "FactoryPipeline.h"

#include "FactoryFeatures.h"
#include "FeatureGeometry.h"
#include "StopSignals.h"

#include <gtest/gtest.h>

#include <csignal>
#include <limits>

namespace vkxengine {
namespace {

using namespace vkxengine::factorytest;

// The definitions the INTERLIS reader attaches for an area Y with the line table L, and for a surface
// whose line table B groups its lines by the attribute "owner".
const char* const kAreaFactories[] = {
    "FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE L END_NODED OUTPUT POLYGON FEATURE_TYPE L_POLY interlis_type "
    "interlis_region OUTPUT LINE FEATURE_TYPE L_POLY_ERROR interlis_type interlis_polyline",
    "FACTORY_DEF * DonutFactory INPUT FEATURE_TYPE L_POLY INPUT FEATURE_TYPE Y_RAW OUTPUT DONUT FEATURE_TYPE Y_DONUT "
    "OUTPUT PIP FEATURE_TYPE Y_PIP OUTPUT POINT FEATURE_TYPE Y_POINT_ERROR OUTPUT POLYGON FEATURE_TYPE Y_DONUT",
    "FACTORY_DEF * PIPComponentsFactory INPUT FEATURE_TYPE Y_PIP OUTPUT POLYGON FEATURE_TYPE Y",
};
const char* const kSurfaceFactories[] = {
    "FACTORY_DEF * PolygonFactory INPUT FEATURE_TYPE B_SURF GROUP_BY owner VERTEX_NODED OUTPUT POLYGON FEATURE_TYPE "
    "B_POLY interlis_type interlis_region OUTPUT LINE FEATURE_TYPE B_POLY_ERROR interlis_type interlis_polyline",
    "FACTORY_DEF * DonutFactory INPUT FEATURE_TYPE B_POLY DROP_HOLES GROUP_BY owner OUTPUT DONUT FEATURE_TYPE B "
    "OUTPUT POLYGON FEATURE_TYPE B",
};

struct Outcome {
    std::vector<EngineFeature> out; // what passed the factories and what they gave out, in that order
    std::vector<std::string> warnings;
    std::vector<std::string> summary;
};

// sink: what the pipeline's sink does besides keeping the feature (it keeps every one).
template <size_t N>
Outcome run(const char* const (&definitions)[N], const std::vector<EngineFeature>& input,
            const std::function<void()>& sink = {}, bool finishes = true)
{
    Outcome result;
    FactoryPipeline pipeline([&](int level, const std::string& text) {
        EXPECT_EQ(level, VKX_LOG_WARN);
        result.warnings.push_back(text);
    });
    for (const char* line : definitions) {
        FactoryDefinition definition;
        EXPECT_EQ(parseFactoryLine(splitWords(line), definition), "") << line;
        pipeline.add(definition);
    }
    for (const EngineFeature& feature : input)
        if (!pipeline.take(feature))
            result.out.push_back(feature);
    EXPECT_EQ(pipeline.finish([&](EngineFeature& f) {
        result.out.push_back(f);
        if (sink)
            sink();
        return true;
    }),
              finishes);
    EXPECT_EQ(pipeline.stopped(), !finishes);
    result.summary = pipeline.summary();
    return result;
}

// A square ring as a closed boundary line, counter-clockwise from its lower left corner.
EngineFeature square(double x, double y, double side)
{
    return lineFeature("L", {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
}

bool anyContains(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

size_t ringCount(const EngineFeature& f)
{
    return ringVertices(f).size();
}

// The boundary lines of two faces side by side (one of their shared lines split in two), an island without
// centroid in the left one, a half disc closed by an arc, and a loose line; a centroid in each face and in
// the half disc, one in no face and a second one in the right face.
TEST(FactoryPipelineTest, AreasAreTheFacesAroundTheirCentroids)
{
    const Outcome r = run(kAreaFactories,
                      {
                          lineFeature("L", {{10, 0}, {0, 0}, {0, 10}, {10, 10}}),
                          lineFeature("L", {{10, 0}, {20, 0}, {20, 10}, {10, 10}}),
                          lineFeature("L", {{10, 0}, {10, 5}}),
                          lineFeature("L", {{10, 10}, {10, 5}}),
                          lineFeature("L", {{2, 2}, {4, 2}, {4, 4}, {2, 4}, {2, 2}}),
                          lineFeature("L", {{20, 10}, {25, 15}}, {{"interlis_oid", "15"}}),
                          lineFeature("L", {{30, 0}, {50, 0}}),
                          arcFeature("L", 40, 0, 10, 0, 180),
                          pointFeature("Y_RAW", 6, 6, {{"N", "a"}, {"interlis_type", "interlis_point"}}),
                          pointFeature("Y_RAW", 15, 5, {{"N", "b"}}),
                          pointFeature("Y_RAW", 30, 30, {{"N", "lost"}}),
                          pointFeature("Y_RAW", 16, 6, {{"N", "twin"}}),
                          pointFeature("Y_RAW", 40, 5, {{"N", "c"}}),
                          pointFeature("OTHER", 1, 1),
                      });
    ASSERT_EQ(r.out.size(), 8u);
    EXPECT_EQ(r.out[0].featureType(), "OTHER") << "a type no factory takes goes on at once";
    EXPECT_EQ(r.out[1].featureType(), "L_POLY_ERROR");
    EXPECT_EQ(text(r.out[1], "interlis_oid"), "15") << "the loose line as it came";
    EXPECT_EQ(text(r.out[1], "interlis_type"), "interlis_polyline");
    for (size_t i : {2, 3}) {
        EXPECT_EQ(r.out[i].featureType(), "Y_POINT_ERROR");
        EXPECT_EQ(r.out[i].getGeometryType(), VKX_GEOM_POINT);
    }
    EXPECT_EQ(text(r.out[2], "N"), "lost");
    EXPECT_EQ(text(r.out[3], "N"), "twin");
    EXPECT_EQ(r.out[4].featureType(), "Y_DONUT") << "the island";
    EXPECT_EQ(r.out[4].numCoords(), 5);

    const EngineFeature& a = r.out[5];
    EXPECT_EQ(a.featureType(), "Y");
    EXPECT_EQ(text(a, "N"), "a");
    EXPECT_EQ(text(a, "interlis_type"), "interlis_region") << "the polygon's values over the centroid's";
    EXPECT_EQ(a.getGeometryType(), VKX_GEOM_DONUT);
    EXPECT_EQ(ringCount(a), 2u) << "the island cut out";
    EXPECT_EQ(a.numCoords(), 11) << "the outer ring keeps the node of the split line";
    EXPECT_EQ(text(r.out[6], "N"), "b");
    EXPECT_EQ(r.out[6].getGeometryType(), VKX_GEOM_POLYGON);
    EXPECT_EQ(r.out[6].numCoords(), 6);
    EXPECT_EQ(text(r.out[7], "N"), "c");
    EXPECT_EQ(r.out[7].getGeometryType(), VKX_GEOM_POLYGON);
    EXPECT_GT(r.out[7].numCoords(), 20) << "the arc stroked into the ring";

    ASSERT_EQ(r.warnings.size(), 4u);
    EXPECT_TRUE(anyContains(r.warnings, "a line of `L' from (20, 10) to (25, 15) that bounds no area: it goes to "
                                        "`L_POLY_ERROR'"));
    EXPECT_TRUE(anyContains(r.warnings, "found the point of `Y_RAW' at (30, 30) in no area: it goes to "
                                        "`Y_POINT_ERROR'"));
    EXPECT_TRUE(anyContains(r.warnings, "at (16, 6) in the area through"));
    EXPECT_TRUE(anyContains(r.warnings, "which goes with the point at (15, 5)"));
    EXPECT_TRUE(anyContains(r.warnings, "found no point in the area through (2, 2): it goes to `Y_DONUT'"));
    EXPECT_EQ(r.summary, (std::vector<std::string>{"Lines of `L' that bound no area: 1",
                                                   "Points of `Y_RAW' in no area: 1",
                                                   "Points of `Y_RAW' in an area taken by another: 1",
                                                   "Areas of the DonutFactory of `L_POLY' without a point: 1"}));
}

// Islands side by side cut one hole, their shared line no part of it; an island touching the land around
// it in one point still makes its hole there.
TEST(FactoryPipelineTest, IslandsCutTheirHoles)
{
    const Outcome r = run(kAreaFactories,
                      {
                          lineFeature("L", {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {0, 0}}),
                          lineFeature("L", {{15, 10}, {15, 20}}),
                          lineFeature("L", {{15, 10}, {10, 10}, {10, 20}, {15, 20}}),
                          lineFeature("L", {{15, 10}, {20, 10}, {20, 20}, {15, 20}}),
                          lineFeature("L", {{0, 0}, {5, 2}, {2, 5}, {0, 0}}),
                          pointFeature("Y_RAW", 25, 5, {{"N", "land"}}),
                          pointFeature("Y_RAW", 12, 15, {{"N", "west"}}),
                          pointFeature("Y_RAW", 17, 15, {{"N", "east"}}),
                          pointFeature("Y_RAW", 2, 2, {{"N", "corner"}}),
                      });
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    ASSERT_EQ(r.out.size(), 4u);
    EXPECT_EQ(text(r.out[0], "N"), "land");
    EXPECT_EQ(ringCount(r.out[0]), 3u) << "the two islands' one hole and the corner's";
    for (size_t i : {1, 2, 3})
        EXPECT_EQ(ringCount(r.out[i]), 1u) << text(r.out[i], "N");
}

// The boundary lines of each object's surface are rings of their own, joined from several lines; the rings
// inside another become its holes and go no further; an open boundary is named.
TEST(FactoryPipelineTest, SurfacesAreTheRingsOfTheirObjects)
{
    const Outcome r = run(kSurfaceFactories,
                      {
                          lineFeature("B_SURF", {{0, 0}, {10, 0}, {10, 10}}, {{"owner", "7"}}),
                          lineFeature("B_SURF", {{2, 2}, {4, 2}, {4, 4}, {2, 2}}, {{"owner", "7"}}),
                          lineFeature("B_SURF", {{20, 20}, {30, 20}, {30, 30}}, {{"owner", "8"}}),
                          lineFeature("B_SURF", {{10, 10}, {0, 10}, {0, 0}}, {{"owner", "7"}}),
                          // a surface over another: its own ring, whatever lies under it
                          lineFeature("B_SURF", {{1, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 1}}, {{"owner", "9"}}),
                      });
    ASSERT_EQ(r.out.size(), 3u);
    EXPECT_EQ(r.out[0].featureType(), "B_POLY_ERROR");
    EXPECT_EQ(text(r.out[0], "owner"), "8");
    EXPECT_EQ(r.out[1].featureType(), "B");
    EXPECT_EQ(text(r.out[1], "owner"), "7");
    EXPECT_EQ(text(r.out[1], "interlis_type"), "interlis_region");
    EXPECT_EQ(r.out[1].getGeometryType(), VKX_GEOM_DONUT);
    EXPECT_EQ(ringCount(r.out[1]), 2u);
    EXPECT_EQ(text(r.out[2], "owner"), "9");
    EXPECT_EQ(ringCount(r.out[2]), 1u) << "another object's surface is no hole";
    EXPECT_EQ(r.warnings.size(), 1u);
}

// A mapping file may hand a factory any reader's features: coordinates that are no numbers, and a closed
// line that runs there and back, close no area, and are named.
TEST(FactoryPipelineTest, CoordinatesThatAreNoNumbersCloseNoArea)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double huge = std::numeric_limits<double>::infinity();
    const Outcome r = run(kAreaFactories, {
                                              lineFeature("L", {{0, 0}, {nan, 0}, {0, 10}, {0, 0}}),
                                              lineFeature("L", {{20, 0}, {30, 0}, {20, 0}}),
                                              pointFeature("Y_RAW", huge, 0),
                                              pointFeature("Y_RAW", 5, nan),
                                          });
    ASSERT_EQ(r.out.size(), 4u);
    EXPECT_EQ(r.out[0].featureType(), "L_POLY_ERROR");
    EXPECT_EQ(r.out[1].featureType(), "L_POLY_ERROR") << "a line there and back encloses nothing";
    EXPECT_EQ(r.out[2].featureType(), "Y_POINT_ERROR");
    EXPECT_EQ(r.out[3].featureType(), "Y_POINT_ERROR");
}

// Squares inside squares, each area the ring between two with its centroid in it: every area but the
// innermost has the next smaller square as its hole, and each centroid goes with its own ring however
// many squares lie around it.
TEST(FactoryPipelineTest, NestedAreasEachHoldTheirOwnRingAndCentroid)
{
    std::vector<EngineFeature> input;
    constexpr int kSquares = 6;
    for (int k = kSquares; k >= 1; --k)
        input.push_back(square(-k, -k, 2 * k));
    for (int k = 1; k <= kSquares; ++k)
        input.push_back(pointFeature("Y_RAW", k - 0.5, 0, {{"N", std::to_string(k)}}));
    input.push_back(pointFeature("Y_RAW", kSquares + 1, 0, {{"N", "outside"}}));
    const Outcome r = run(kAreaFactories, input);
    ASSERT_EQ(r.out.size(), size_t(kSquares + 1));
    EXPECT_EQ(text(r.out[0], "N"), "outside");
    EXPECT_EQ(r.out[0].featureType(), "Y_POINT_ERROR");
    for (int k = 1; k <= kSquares; ++k) {
        const EngineFeature& area = r.out[size_t(k)];
        SCOPED_TRACE(k);
        EXPECT_EQ(area.featureType(), "Y");
        EXPECT_EQ(text(area, "N"), std::to_string(k));
        const std::vector<Vertices> rings = ringVertices(area);
        ASSERT_EQ(rings.size(), k == 1 ? 1u : 2u);
        EXPECT_DOUBLE_EQ(std::fabs(signedArea(rings[0])), 4.0 * k * k);
        if (k > 1) {
            EXPECT_DOUBLE_EQ(std::fabs(signedArea(rings[1])), 4.0 * (k - 1) * (k - 1)) << "the next square in";
        }
    }
    EXPECT_EQ(r.summary, std::vector<std::string>{"Points of `Y_RAW' in no area: 1"});
}

// Longitudes and latitudes: a parcel a few metres wide spans a few hundred thousandths of a degree, and
// its ring must come out with every vertex as it went in, not merged at the library's three decimals.
TEST(FactoryPipelineTest, AreasInDegreesKeepEveryVertexAsItCame)
{
    const double x = 7.438632419278587, y = 46.95108277187109, d = 0.00013136;
    const std::vector<std::pair<double, double>> ring = {
        {x, y}, {x + d, y + 0.000000001}, {x + d, y + 0.0000899}, {x + 0.00006, y + 0.00009}, {x, y + 0.0000899}};
    std::vector<std::pair<double, double>> closedRing = ring;
    closedRing.push_back(ring.front());
    const Outcome r = run(kAreaFactories, {lineFeature("L", closedRing),
                                           pointFeature("Y_RAW", x + 0.00005, y + 0.00004, {{"N", "parcel"}})});
    EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
    ASSERT_EQ(r.out.size(), 1u);
    EXPECT_EQ(r.out[0].featureType(), "Y");
    const std::vector<Vertices> rings = ringVertices(r.out[0]);
    ASSERT_EQ(rings.size(), 1u);
    ASSERT_EQ(rings[0].size(), closedRing.size());
    // Turned counter-clockwise from wherever it starts: each vertex given is among those given out, exactly.
    for (const auto& [vx, vy] : ring) {
        bool found = false;
        for (const tvtCoordinate& c : rings[0])
            found = found || (c.x() == vx && c.y() == vy);
        EXPECT_TRUE(found) << vx << " " << vy;
    }
}

// Millimetres in degrees: a surface of a centimetre and one whose legs are a millimetre long come out
// with every vertex, in longitudes and latitudes as in metres.
TEST(FactoryPipelineTest, SurfacesOfMillimetresKeepEveryVertexInDegreesAndMetres)
{
    // A millimetre is about 9e-9 of a degree of latitude and 1.3e-8 of longitude here.
    const struct {
        const char* name;
        double x, y, dx, dy; // the origin, and a millimetre east and north
    } systems[] = {{"degrees", 7.441259644945273, 46.9510827635481, 1.3136e-8, 8.993e-9},
                   {"metres", 2600200.0, 1200000.0, 0.001, 0.001}};
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> ring; // in millimetres, closed
    } shapes[] = {{"a triangle of a centimetre", {{0, 0}, {10, 0}, {5, 8}, {0, 0}}},
                  {"legs of a millimetre", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 2}, {0, 1}, {0, 0}}}};
    for (const auto& system : systems)
        for (const auto& shape : shapes) {
            SCOPED_TRACE(std::string(shape.name) + " in " + system.name);
            std::vector<std::pair<double, double>> ring;
            for (const auto& [mx, my] : shape.ring)
                ring.emplace_back(system.x + mx * system.dx, system.y + my * system.dy);
            const Outcome r = run(kSurfaceFactories, {lineFeature("B_SURF", ring, {{"owner", "1"}})});
            EXPECT_TRUE(r.warnings.empty()) << r.warnings.front();
            ASSERT_EQ(r.out.size(), 1u);
            EXPECT_EQ(r.out[0].featureType(), "B");
            const std::vector<Vertices> rings = ringVertices(r.out[0]);
            ASSERT_EQ(rings.size(), 1u);
            EXPECT_EQ(rings[0].size(), ring.size());
        }
}

// A stop asked for by a signal while the factories give out their areas ends them at their next step:
// finish answers false and says it was stopped, and nothing more goes out.
TEST(FactoryPipelineTest, AStopWhileTheFactoriesWorkEndsThemAtTheirNextStep)
{
    const StopSignals stop;
    std::vector<EngineFeature> input;
    for (int k = 0; k < 5; ++k) {
        input.push_back(square(20 * k, 0, 10));
        input.push_back(pointFeature("Y_RAW", 20 * k + 5, 5));
    }
    const Outcome r = run(kAreaFactories, input, [] { std::raise(SIGTERM); }, false);
    EXPECT_EQ(r.out.size(), 1u) << "the first area only";
    EXPECT_EQ(StopSignals::caught(), SIGTERM);
}

} // namespace
} // namespace vkxengine
