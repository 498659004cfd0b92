#include "ArcStroking.h"

#include "EngineFeature.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vkxengine {
namespace {

EngineFeature arc(double x, double y, double radius, double start, double sweep, double secondAxis = 0)
{
    EngineFeature feature;
    feature.setFeatureType("Grenze");
    feature.setGeometryType(VKX_GEOM_POINT);
    feature.addCoordinate(x, y, 0);
    feature.setAttribute("ellipse_pax", radius);
    feature.setAttribute("ellipse_sax", secondAxis > 0 ? secondAxis : radius);
    feature.setAttribute("ellipse_stangle", start);
    feature.setAttribute("ellipse_swangle", sweep);
    return feature;
}

// The farthest the segments of the stroked line lie from the circle of the radius about (x, y), and
// whether every vertex lies on it.
double farthestFromCircle(const EngineFeature& line, double x, double y, double radius, bool& onCircle)
{
    double farthest = 0;
    onCircle = true;
    for (int i = 0; i < line.numCoords(); ++i) {
        onCircle = onCircle && std::fabs(std::hypot(line.getXCoordinate(i) - x, line.getYCoordinate(i) - y) - radius) <
                                   1e-6 * std::max(1.0, radius);
        if (i == 0)
            continue;
        const double mx = (line.getXCoordinate(i - 1) + line.getXCoordinate(i)) / 2;
        const double my = (line.getYCoordinate(i - 1) + line.getYCoordinate(i)) / 2;
        farthest = std::max(farthest, radius - std::hypot(mx - x, my - y));
    }
    return farthest;
}

// The arcs of a cadastral survey, stroked within a millimetre: every vertex on the arc, every segment
// within the deviation, the ends where the arc ends, and the run counts them with the farthest segment.
TEST(ArcStrokingTest, ArcsAreStrokedWithinTheDeviationAndCounted)
{
    struct Case {
        const char* name;
        double x, y, radius, start, sweep, deviation;
    } cases[] = {
        {"a boundary arc of radius 180 in LV95", 2600000, 1200000, 180, 10, 35, 0.001},
        {"a half circle of radius 1,000,000", 0, 0, 1.0e6, 0, 180, 0.001},
        {"a kerb of radius 2", 600000, 200000, 2, 90, 90, 0.001},
        {"an arc in degrees", 7.43, 46.95, 180 / 111319.49, 0, 90, millimetreIn(true)},
        {"smaller than the deviation", 100, 100, 0.0004, 0, 90, 0.001},
    };
    std::vector<std::string> told;
    ArcStrokes& strokes = ArcStrokes::run();
    strokes.start(0.001, 0.001, [&](int, const std::string& text) { told.push_back(text); });
    double farthest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineFeature feature = arc(c.x, c.y, c.radius, c.start, c.sweep);
        ASSERT_TRUE(strokes.stroke(feature, c.deviation));
        ASSERT_EQ(feature.getGeometryType(), VKX_GEOM_LINE);
        bool onCircle = false;
        const double reached = farthestFromCircle(feature, c.x, c.y, c.radius, onCircle);
        EXPECT_TRUE(onCircle);
        EXPECT_LE(reached, c.deviation * (1 + 1e-6));
        farthest = std::max(farthest, reached);
        const double end = (c.start + c.sweep) * 3.14159265358979323846 / 180;
        EXPECT_NEAR(feature.getXCoordinate(feature.numCoords() - 1), c.x + c.radius * std::cos(end), 1e-9 * c.radius);
    }
    EXPECT_TRUE(told.empty());
    const std::vector<std::string> summary = strokes.summary();
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0], "Arcs stroked into straight segments by the engine: 5, at most 0.001 from their arcs");
    EngineFeature point;
    point.setGeometryType(VKX_GEOM_POINT);
    point.addCoordinate(1, 2, 0);
    EXPECT_FALSE(strokes.stroke(point, 0.001)) << "a point without arc values is no arc";
    EXPECT_EQ(point.getGeometryType(), VKX_GEOM_POINT);
}

// A deviation finer than a line of a million segments can keep stays at that many: the run says how far
// the line lies from the arc then, in a WARN line and its count, instead of giving two segments.
TEST(ArcStrokingTest, AnArcBeyondTheSegmentLimitIsNamedWithHowFarItLies)
{
    std::vector<std::string> told;
    ArcStrokes& strokes = ArcStrokes::run();
    strokes.start(1e-7, 1e-7, [&](int level, const std::string& text) {
        EXPECT_EQ(level, VKX_LOG_WARN);
        told.push_back(text);
    });
    EngineFeature feature = arc(0, 0, 1.0e6, 0, 180);
    ASSERT_TRUE(strokes.stroke(feature, strokes.sourceDeviation()));
    EXPECT_EQ(feature.numCoords(), 1000001);
    bool onCircle = false;
    EXPECT_LT(farthestFromCircle(feature, 0, 0, 1.0e6, onCircle), 2e-6);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("`Grenze'"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("lie up to 1.23e-06"), std::string::npos) << told[0];
    const std::vector<std::string> summary = strokes.summary();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1], "Arcs stroked further from their arc than asked: 1");
}

TEST(ArcStrokingTest, AMillimetreInDegreesIsItsAngleOnTheEarth)
{
    EXPECT_DOUBLE_EQ(millimetreIn(false), 0.001);
    EXPECT_NEAR(millimetreIn(true) * 111319.49, 0.001, 1e-12);
}

} // namespace
} // namespace vkxengine
