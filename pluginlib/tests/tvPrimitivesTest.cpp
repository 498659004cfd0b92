/*
 * Checks the plane and space geometry on which the other shapes rest: angles, distances, turns,
 * intersections and box tests. Many functions take a number of decimals n and treat distances up
 * to about 10^-n as none, so the fixtures sit just inside and just outside that limit. Cases
 * without an answer return a value outside the normal range, such as -1 for an angle. The last
 * test runs the same fixtures at the origin and far from it and compares the decisions.
 */
#include "tvPrimitives.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Doubles near 2600000 lie about 4.7e-10 apart, fine enough for three decimals. A product of these
// two numbers, about 3.1e12, is exact only to about 5e-4, so differences have to be taken before
// multiplying.
const tvtCoordinate shift(2600000.0, 1200000.0);

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

// The azimuth is in degrees, clockwise from north, and -1 for two equal points. The inclination
// runs from -90 straight down to 90 straight up; from (0, 0, 0) to (3, 4, 5) the horizontal
// distance is 5 and the rise 5, hence 45.
TEST(tvPrimitivesTest, AzimuthAndInclination)
{
    const tvtCoordinate o(0, 0);
    EXPECT_DOUBLE_EQ(tvAzimuth(o, c(0, 1)), 0.0);
    EXPECT_DOUBLE_EQ(tvAzimuth(o, c(1, 0)), 90.0);
    EXPECT_DOUBLE_EQ(tvAzimuth(o, c(0, -1)), 180.0);
    EXPECT_DOUBLE_EQ(tvAzimuth(o, c(-1, 0)), 270.0);
    EXPECT_DOUBLE_EQ(tvAzimuth(o, o), -1.0);
    EXPECT_DOUBLE_EQ(tvInclination(tvtCoordinate(0, 0, 0), tvtCoordinate(0, 0, 5)), 90.0);
    EXPECT_DOUBLE_EQ(tvInclination(tvtCoordinate(0, 0, 5), tvtCoordinate(0, 0, 0)), -90.0);
    EXPECT_NEAR(tvInclination(tvtCoordinate(0, 0, 0), tvtCoordinate(3, 4, 5)), 45.0, 1e-12);
    // A height difference of 0.0004 counts as none, so the points coincide and the result is -360,
    // which no inclination can be.
    EXPECT_DOUBLE_EQ(tvInclination(tvtCoordinate(1, 1, 1), tvtCoordinate(1, 1, 1.0004)), -360.0);
}

// These angles are in radians, the vertex coming first. The oriented one runs counter-clockwise
// from the first arm to the second, so swapping the arms turns a quarter into three quarters; an
// arm without length gives -1. tvCross is half the cross product, the signed area of the triangle:
// 0.5 here, negative when clockwise.
TEST(tvPrimitivesTest, AnglesAndCross)
{
    const tvtCoordinate o(0, 0);
    EXPECT_DOUBLE_EQ(tvOrientedAngle(o, c(1, 0), c(0, 1)), tvPi / 2);
    EXPECT_DOUBLE_EQ(tvOrientedAngle(o, c(0, 1), c(1, 0)), 3 * tvPi / 2);
    EXPECT_DOUBLE_EQ(tvAngle(o, c(1, 0), c(-1, 0)), tvPi);
    EXPECT_DOUBLE_EQ(tvAngle(o, o, c(1, 0)), -1.0);
    EXPECT_DOUBLE_EQ(tvOrientedAngle(o, c(1, 0), o), -1.0);
    EXPECT_DOUBLE_EQ(tvCross(o, c(1, 0), c(0, 1)), 0.5);
    EXPECT_DOUBLE_EQ(tvCross(o, c(0, 1), c(1, 0)), -0.5);
}

TEST(tvPrimitivesTest, NearlyParallelDirectionsGiveAnAngleNotNaN)
{
    // The normalised dot product of these rounds to just above 1.
    const tvtCoordinate v(2600000.123456, 1200000.654321);
    const tvtCoordinate a(v.x() + 3.0e-4, v.y() + 7.0e-4);
    const tvtCoordinate b(v.x() + 6.0e-4, v.y() + 14.0e-4);
    for (int i = 0; i < 1000; ++i) {
        // Each point lies on the ray from v through a, up to rounding. The cosine is then 1 or a
        // hair more, and the arc cosine of a number above 1 is NaN.
        const tvtCoordinate far(v.x() + 3.0e-4 * (i + 1), v.y() + 7.0e-4 * (i + 1));
        const double angle = tvAngle(v, a, far);
        ASSERT_FALSE(std::isnan(angle)) << i;
        ASSERT_FALSE(std::isnan(tvOrientedAngle(v, a, far))) << i;
    }
    // The coordinates are rounded to steps of up to 4.7e-10. Against an arm of about 7.6e-4 that
    // bends the direction by less than the 1e-6 allowed here.
    EXPECT_NEAR(tvAngle(v, a, b), 0.0, 1e-6);
}

TEST(tvPrimitivesTest, DistancesToSegments)
{
    EXPECT_DOUBLE_EQ(tvSquaredDistanceToSegment(c(5, 3), c(0, 0), c(10, 0)), 9.0);
    // The foot of the perpendicular falls before the segment, so the distance is taken to its end
    // point (0, 0): 9 + 16 = 25. The next case does the same at the other end.
    EXPECT_DOUBLE_EQ(tvSquaredDistanceToSegment(c(-3, 4), c(0, 0), c(10, 0)), 25.0);
    EXPECT_DOUBLE_EQ(tvSquaredDistanceToSegment(c(13, 4), c(0, 0), c(10, 0)), 25.0);
    // A segment without length is treated as a point, with no division by its zero length.
    EXPECT_DOUBLE_EQ(tvSquaredDistanceToSegment(c(1, 1), c(2, 2), c(2, 2)), 2.0);
    // A coordinate without a height counts as height 0: 4 + 9 + 36 = 49, whose root is 7. The
    // plane distance below leaves the height out.
    EXPECT_DOUBLE_EQ(tvDistance3D(tvtCoordinate(0, 0), tvtCoordinate(2, 3, 6)), 7.0);
    EXPECT_DOUBLE_EQ(tvDistance2D(tvtCoordinate(0, 0), tvtCoordinate(3, 4, 6)), 5.0);
}

struct TurnCase {
    const char* name;
    tvtCoordinate p0, p1, p2;
    int turn;
};

TEST(tvPrimitivesTest, TurnOfThreePoints)
{
    // Points on one line are told apart by the second step: longer than the first gives 1, equal
    // gives 0, going back gives -1. A result of 1 therefore does not prove a left turn.
    const TurnCase cases[] = {
        {"straight on, longer second step", c(0, 0), c(1, 0), c(3, 0), 1},
        {"straight on, equal steps", c(0, 0), c(1, 0), c(2, 0), 0},
        {"turning back", c(0, 0), c(2, 0), c(1, 0), -1},
        {"left turn", c(0, 0), c(1, 0), c(1, 1), 1},
        {"right turn", c(0, 0), c(1, 0), c(1, -1), -1},
    };
    for (const TurnCase& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(tvTurn(t.p0, t.p1, t.p2), t.turn);
    }
}

TEST(tvPrimitivesTest, OnSegmentWithinTenToTheMinusN)
{
    // The limit is 0.001 and applies beyond the ends too: 10.0005 is still on the segment, 11 is
    // not.
    EXPECT_TRUE(tvIsOnSegment(c(0, 0), c(10, 0), c(5, 0.0009), 3));
    EXPECT_FALSE(tvIsOnSegment(c(0, 0), c(10, 0), c(5, 0.0011), 3));
    EXPECT_FALSE(tvIsOnSegment(c(0, 0), c(10, 0), c(11, 0), 3));
    EXPECT_TRUE(tvIsOnSegment(c(0, 0), c(10, 0), c(10.0005, 0), 3));
}

// A millimetre kept: nine decimals for numbers that may be degrees, whatever their size; about a
// billionth of larger numbers, never fewer than the caller's own.
TEST(tvPrimitivesTest, FittedPrecisionKeepsAMillimetre)
{
    // 360 is the last value that gets nine decimals. Above it, a billionth of 5000 is 0.000005,
    // hence five decimals; for 2600000 it would be only two, so the caller's three stand. Zero,
    // negative and infinite sizes also give the caller's own number.
    const struct {
        double largest;
        int coarsest;
        int decimals;
    } cases[] = {
        {0.5, 3, 9},   {8.5, 3, 9},      {46.95, 3, 9},     {180, 3, 9},      {360, 3, 9},
        {361, 3, 6},   {5000, 3, 5},     {600000, 3, 3},    {2600000, 3, 3},  {1e9, 3, 3},
        {46.95, 12, 12}, {0, 3, 3},      {-1, 4, 4},        {std::numeric_limits<double>::infinity(), 3, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tvFittedPrecision(c.largest, static_cast<std::int8_t>(c.coarsest)), c.decimals)
            << c.largest << " " << c.coarsest;
}

TEST(tvPrimitivesTest, SegmentIntersection)
{
    EXPECT_TRUE(tvSegmentsIntersect(c(0, 0), c(10, 0), c(10, 0), c(20, 5), 3)) << "shared end point";
    EXPECT_FALSE(tvSegmentsIntersect(c(0, 0), c(10, 0), c(0, 1), c(10, 1), 3));
    EXPECT_TRUE(tvSegmentsIntersect(c(0, 0), c(10, 10), c(0, 10), c(10, 0), 3));
    EXPECT_TRUE(tvSegmentsIntersect(c(0, 0), c(10, 0), c(5, 0), c(5, 5), 3)) << "T junction";
    EXPECT_FALSE(tvSegmentsIntersect(c(0, 0), c(10, 0), c(5, 0.01), c(5, 5), 3));

    tvtCoordinate out(-1, -1);
    // The result is false because the second segment stops at y = -1, yet out receives the point
    // where the lines through both segments meet. A caller must look at the result before using
    // out as a common point.
    EXPECT_FALSE(tvIntersection(out, c(0, 0), c(10, 0), c(5, -5), c(5, -1), 3));
    EXPECT_DOUBLE_EQ(out.x(), 5.0);
    EXPECT_DOUBLE_EQ(out.y(), 0.0);
    EXPECT_TRUE(out.isTwoDimensional());
    EXPECT_TRUE(tvIntersection(out, c(0, 0), c(10, 0), c(5, -5), c(5, 5), 3));
    // Set to a known value, so that the check below can tell whether parallel lines wrote to it.
    out = c(-1, -1);
    EXPECT_FALSE(tvIntersection(out, c(0, 0), c(10, 0), c(0, 1), c(10, 1), 3)) << "parallel";
    EXPECT_DOUBLE_EQ(out.x(), -1.0) << "out is left alone for parallel lines";
}

// A gap of 0.0005 is within three decimals and counts as touching, one of 0.002 does not. In space
// a single shared corner is enough, while boxes that cover each other in the plane but lie at
// heights 0 to 1 and 2 to 3 do not meet.
TEST(tvPrimitivesTest, SegmentBoxes)
{
    EXPECT_TRUE(tvSegmentBoxesOverlap2D(c(0, 0), c(1, 1), c(1.0005, 0), c(2, 1), 3));
    EXPECT_FALSE(tvSegmentBoxesOverlap2D(c(0, 0), c(1, 1), c(1.002, 0), c(2, 1), 3));
    EXPECT_TRUE(tvSegmentBoxesOverlap3D(tvtCoordinate(0, 0, 0), tvtCoordinate(1, 1, 1), tvtCoordinate(1, 1, 1),
                                        tvtCoordinate(2, 2, 2)));
    EXPECT_FALSE(tvSegmentBoxesOverlap3D(tvtCoordinate(0, 0, 0), tvtCoordinate(1, 1, 1),
                                         tvtCoordinate(0, 0, 2), tvtCoordinate(1, 1, 3)));
}

// The result is the number of the chosen candidate, 1 or 2, in the order in which they are passed.
TEST(tvPrimitivesTest, PickingTurnsAtACorner)
{
    // Coming from the west into (1,0): north is a left turn, south a right turn, east straight on.
    const tvtCoordinate p0(0, 0), p1(1, 0), north(1, 1), south(1, -1), east(2, 0);
    EXPECT_EQ(tvPickLeftmostTurn(p0, p1, east, north), 2);
    EXPECT_EQ(tvPickLeftmostTurn(p0, p1, north, east), 1);
    EXPECT_EQ(tvPickRightmostTurn(p0, p1, east, south), 2);
    EXPECT_EQ(tvPickRightmostTurn(p0, p1, south, north), 1);
    EXPECT_EQ(tvPickLeftmostTurn(p0, p1, east, east), 1) << "ties give 1";
    EXPECT_EQ(tvPickRightmostTurn(p0, p1, east, east), 1) << "ties give 1";
}

// The three points lie on the unit circle, so the centre is the origin.
TEST(tvPrimitivesTest, CircumcentreOfThreePoints)
{
    const tvtCoordinate centre = tvCircumcentre(c(1, 0), c(0, 1), c(-1, 0));
    EXPECT_NEAR(centre.x(), 0.0, 1e-12);
    EXPECT_NEAR(centre.y(), 0.0, 1e-12);
}

// The same segment fixtures at the origin and at projected coordinates in the millions must give the
// same decisions: each fixture sits close to a 3-decimal threshold, where a sum-of-products form
// (about 1e-3 of rounding at that size) would flip.
struct SegmentCase {
    // The segments are p1-p2 and p3-p4. The tests of a single point against a segment take p3 as
    // that point, so its place decides how close a case lies to the limit.
    const char* name;
    tvtCoordinate p1, p2, p3, p4;
};

// The answers for one fixture, with meet given relative to the offset, so that two runs can be
// compared field by field.
struct Decisions {
    bool left, leftOrOn, collinear, onSegment, cross, intersect, intersection;
    int turn;
    tvtCoordinate meet;
    double squaredDistance;
};

Decisions decide(const SegmentCase& s, const tvtCoordinate& offset)
{
    const tvtCoordinate p1 = s.p1 + offset, p2 = s.p2 + offset, p3 = s.p3 + offset, p4 = s.p4 + offset;
    Decisions d{};
    d.left = tvIsLeft(p1, p2, p3, 3);
    d.leftOrOn = tvIsLeftOrOn(p1, p2, p3, 3);
    d.collinear = tvIsCollinear(p1, p2, p3, 3);
    d.onSegment = tvIsOnSegment(p1, p2, p3, 3);
    d.turn = tvTurn(p1, p2, p3);
    d.cross = tvSegmentsCross(p1, p2, p3, p4);
    d.intersect = tvSegmentsIntersect(p1, p2, p3, p4, 3);
    d.meet = offset; // what parallel lines leave untouched
    d.intersection = tvIntersection(d.meet, p1, p2, p3, p4, 3);
    // Back to the fixture's own coordinates. For parallel lines both runs then give (0, 0).
    d.meet = d.meet - offset;
    d.squaredDistance = tvSquaredDistanceToSegment(p3, p1, p2);
    return d;
}

TEST(tvPrimitivesTest, DecisionsDoNotDependOnWhereTheGeometryLies)
{
    // The first four cases are used again by index after the loop, so their order matters. They
    // lie on both sides of 0.001: as distances 0.00095 and 0.00105, and as triangle areas, 10 *
    // 0.00019 / 2 = 0.00095 and 10 * 0.00021 / 2 = 0.00105.
    const SegmentCase cases[] = {
        {"point just inside the on-segment window", c(0, 0), c(10, 0), c(5, 0.00095), c(5, 5)},
        {"point just outside the on-segment window", c(0, 0), c(10, 0), c(5, 0.00105), c(5, 5)},
        {"nearly flat triangle, area 0.00095", c(0, 0), c(10, 0), c(5, 0.00019), c(6, -1)},
        {"nearly flat triangle, area 0.00105", c(0, 0), c(10, 0), c(5, 0.00021), c(6, -1)},
        {"diagonal segments crossing", c(0.123, 0.456), c(7.789, 9.321), c(0.5, 9.0), c(8.25, 0.75)},
        {"segments just apart", c(0, 0), c(10, 0), c(5, 0.0012), c(9, 3)},
        {"touching at an end point", c(0, 0), c(10, 0), c(10, 0), c(20, 5)},
        {"collinear, overlapping", c(0, 0), c(10, 0), c(5, 0), c(15, 0)},
        {"steep, near a vertex", c(1, 1), c(1.001, 30), c(1.0005, 15.5), c(3, 15)},
    };
    for (const SegmentCase& s : cases) {
        SCOPED_TRACE(s.name);
        const Decisions here = decide(s, tvtCoordinate(0, 0));
        const Decisions there = decide(s, shift);
        EXPECT_EQ(here.left, there.left);
        EXPECT_EQ(here.leftOrOn, there.leftOrOn);
        EXPECT_EQ(here.collinear, there.collinear);
        EXPECT_EQ(here.onSegment, there.onSegment);
        EXPECT_EQ(here.turn, there.turn);
        EXPECT_EQ(here.cross, there.cross);
        EXPECT_EQ(here.intersect, there.intersect);
        EXPECT_EQ(here.intersection, there.intersection);
        // Decisions must agree exactly, but measured values only nearly, since adding the offset
        // already rounds the coordinates.
        EXPECT_NEAR(here.meet.x(), there.meet.x(), 1e-6);
        EXPECT_NEAR(here.meet.y(), there.meet.y(), 1e-6);
        EXPECT_NEAR(here.squaredDistance, there.squaredDistance, 1e-9);
    }
    // The window edges themselves.
    EXPECT_TRUE(decide(cases[0], shift).onSegment);
    EXPECT_FALSE(decide(cases[1], shift).onSegment);
    EXPECT_TRUE(decide(cases[2], shift).collinear);
    EXPECT_FALSE(decide(cases[3], shift).collinear);
}

} // namespace
