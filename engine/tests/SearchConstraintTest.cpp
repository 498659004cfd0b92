/*
 * Builds features and queries by hand, lets SearchConstraint parse a query and checks which
 * features of a store it selects, and in what order. A query is itself a feature: vkx_search_type
 * names the search, and its coordinates are the corners or the point to search from. Results are
 * indices in the order in which the features were added. The distance measure behind the closest
 * search is also tested by itself.
 */
#include "SearchConstraint.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vkxengine;

namespace {

// Takes the coordinates as x and y and sets every z to 0. The queries below pass 0 as the geometry
// code.
EngineFeature shape(int code, std::initializer_list<std::pair<double, double>> coords)
{
    EngineFeature f;
    f.setGeometryType(code);
    for (const auto& [x, y] : coords)
        f.addCoordinate(x, y, 0);
    return f;
}

EngineFeature envelopeQuery(double x1, double y1, double x2, double y2)
{
    EngineFeature q = shape(0, {{x1, y1}, {x2, y2}});
    q.setAttribute("vkx_search_type", "vkx_envelope_intersects");
    return q;
}

EngineFeature closestQuery(double x, double y, double distance)
{
    EngineFeature q = shape(0, {{x, y}});
    q.setAttribute("vkx_search_type", "vkx_closest");
    q.setAttribute("vkx_max_distance", distance);
    return q;
}

} // namespace

// A point at the origin, a line along y = 0 from 10 to 20, a square 30..40 and a feature without
// coordinates.
class SearchConstraintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const EngineFeature& f : {shape(VKX_GEOM_POINT, {{0, 0}}), shape(VKX_GEOM_LINE, {{10, 0}, {20, 0}}),
                                       shape(VKX_GEOM_POLYGON, {{30, 0}, {40, 0}, {40, 10}, {30, 10}, {30, 0}}),
                                       shape(VKX_GEOM_UNDEFINED, {})})
            features.add(f);
    }
    FeatureStore features;

    std::vector<size_t> select(const EngineFeature& query)
    {
        SearchConstraint constraint;
        std::string error;
        // An EXPECT, as GoogleTest's ASSERT macros work only in functions that return void. After
        // a refused query the selection below therefore still runs.
        EXPECT_TRUE(constraint.parse(query, error)) << error;
        return constraint.select(features);
    }
};

TEST_F(SearchConstraintTest, EnvelopeMeetsBoxesThatTouchWithCornersInAnyOrder)
{
    // Limits count as inside: a box from x = 20 to 25 meets the line, which ends at 20. The last
    // box spans 21 to 29 and so misses both the line and the square that starts at 30.
    struct Case {
        const char* name;
        double x1, y1, x2, y2;
        std::vector<size_t> expected;
    } cases[] = {
        {"touches the line's end only", 20, -5, 25, 5, {1}},
        {"corners given upper right first", 25, 5, 20, -5, {1}},
        {"touches the square's corner", 40, 10, 50, 20, {2}},
        {"everything", -100, -100, 100, 100, {0, 1, 2}},
        {"between features", 21, 1, 29, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(select(envelopeQuery(c.x1, c.y1, c.x2, c.y2)), c.expected);
    }
}

TEST_F(SearchConstraintTest, ClosestDeliversNearestFirstWithinTheDistance)
{
    EXPECT_EQ(select(closestQuery(6, 0, 6.5)), (std::vector<size_t>{1, 0})) << "line at 4, point at 6";
    EXPECT_EQ(select(closestQuery(6, 0, 5)), (std::vector<size_t>{1}));
    EXPECT_EQ(select(closestQuery(35, 5, 0)), (std::vector<size_t>{2})) << "inside the square is distance 0";
    // The limit itself still counts: the point lies exactly 3 above the line, while the line's
    // ends are about 5.8 away.
    EXPECT_EQ(select(closestQuery(15, 3, 3)), (std::vector<size_t>{1})) << "distance to the segment, not its ends";
    // The order rests on small differences: about 1000, 1000.05 and 1000.45.
    EXPECT_EQ(select(closestQuery(0, -1000, 1e9)), (std::vector<size_t>{0, 1, 2})) << "never the feature without coordinates";
}

TEST(SearchConstraintParseTest, RefusesQueriesThatDescribeNoSearch)
{
    EngineFeature noType = shape(0, {{0, 0}, {1, 1}});
    EngineFeature oneCorner = envelopeQuery(0, 0, 1, 1);
    // Drops the coordinates but leaves the search type, so the missing corner is the only fault.
    oneCorner.resetCoords();
    oneCorner.addCoordinate(0, 0, 0);
    EngineFeature noDistance = shape(0, {{0, 0}});
    noDistance.setAttribute("vkx_search_type", "vkx_closest");
    EngineFeature negative = closestQuery(0, 0, -1);
    // Every comparison with NaN is false, so a plain test for a distance below 0 would let it
    // pass.
    EngineFeature notANumber = closestQuery(0, 0, std::nan(""));
    EngineFeature unknown = envelopeQuery(0, 0, 1, 1);
    unknown.setAttribute("vkx_search_type", "vkx_within");
    struct Case {
        const char* name;
        const EngineFeature& query;
        const char* error;
    } cases[] = {
        {"no search type", noType, "no vkx_search_type"},
        {"one corner", oneCorner, "two corner coordinates"},
        {"no distance", noDistance, "vkx_max_distance"},
        {"negative distance", negative, "vkx_max_distance"},
        {"distance not a number", notANumber, "vkx_max_distance"},
        {"unknown type", unknown, "`vkx_within' is not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SearchConstraint constraint;
        std::string error;
        EXPECT_FALSE(constraint.parse(c.query, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(SearchConstraintDistanceTest, AggregatesAndDonutsMeasureTheirParts)
{
    // Each part of an aggregate begins with a pair that gives its geometry code and its number of
    // coordinates. These pairs are no positions: only (0, 0) and (10, 0) may be measured, and the
    // nearer one is 1 away from (9, 0).
    EngineFeature aggregate = shape(VKX_GEOM_AGGREGATE, {{VKX_GEOM_POINT, 1}, {0, 0}, {VKX_GEOM_POINT, 1}, {10, 0}});
    EXPECT_DOUBLE_EQ(distanceTo(aggregate, 9, 0), 1);
    // A square with a square hole: the hole is outside.
    EngineFeature donut = shape(VKX_GEOM_DONUT, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                                 {4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}});
    EXPECT_DOUBLE_EQ(distanceTo(donut, 2, 5), 0);
    // The middle of the hole, which runs from 4 to 6 both ways, so the nearest edge is 1 away.
    EXPECT_DOUBLE_EQ(distanceTo(donut, 5, 5), 1);
    // Without coordinates the distance is infinite, beyond any finite search distance.
    EXPECT_TRUE(std::isinf(distanceTo(EngineFeature(), 0, 0)));
}
