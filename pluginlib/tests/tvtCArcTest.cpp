/*
 * Checks an arc given by start, middle and end points against hand-computed centres, signed
 * sweeps, lengths, boxes, tangents and point locations. The tables describe small shapes near the
 * origin; the loops add an offset to the inputs and subtract it from the results, so the same
 * expectations also serve at coordinates in the millions. Arcs come from the constructor, set or
 * setByAngles. The last two return whether their input makes an arc at the current precision, so
 * setPrecision has to run before them.
 */
#include "tvPrimitives.h"
#include "tvtCArc.h"
#include "tvtPoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// At 2.6 million, neighbouring doubles lie about 5e-10 apart, so results computed here lose digits
// that the same shape at the origin keeps. This is why the shifted comparisons of centres, lengths
// and boxes allow 1e-6.
const tvtCoordinate shift(2600000.0, 1200000.0);
const tvtCoordinate origin(0.0, 0.0);

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

// Compares x and y and ignores z, so a test that cares about the third dimension has to check hasZ
// itself.
void expectNear(const tvtCoordinate& actual, const tvtCoordinate& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
}

// The sweep is in radians and signed, positive for counter-clockwise, while the length stays
// positive. Centre and box are relative to the offset the loop adds.
struct ArcCase {
    const char* name;
    tvtCoordinate start, middle, end;
    tvtCoordinate centre;
    double sweep;
    double length;
    tvtCoordinate boxMin, boxMax;
};

TEST(tvtCArcTest, ArcsThroughThreePoints)
{
    const double r = 3.0;
    // With start equal to end, the middle counts as the opposite point: (1, 0) and (0, -1) give
    // centre (0.5, -0.5) and radius sqrt(0.5). The three-quarter arc runs from 270 through 405 to
    // 540 degrees, crossing the axes at 360 and 450, so its box reaches +3 in x and y although
    // none of its three points does.
    const ArcCase cases[] = {
        {"counter-clockwise half", c(1, 0), c(0, 1), c(-1, 0), c(0, 0), tvPi, tvPi, c(-1, 0), c(1, 1)},
        {"clockwise half", c(-1, 0), c(0, 1), c(1, 0), c(0, 0), -tvPi, tvPi, c(-1, 0), c(1, 1)},
        {"full circle", c(1, 0), c(0, -1), c(1, 0), c(0.5, -0.5), 2 * tvPi, 2 * tvPi * std::sqrt(0.5),
         c(0.5 - std::sqrt(0.5), -0.5 - std::sqrt(0.5)), c(0.5 + std::sqrt(0.5), -0.5 + std::sqrt(0.5))},
        {"three quarters through two axes", c(0, -r), c(r * std::cos(9 * tvPi / 4), r * std::sin(9 * tvPi / 4)),
         c(-r, 0), c(0, 0), 3 * tvPi / 2, 3 * tvPi / 2 * r, c(-r, -r), c(r, r)},
        {"clockwise quarter", c(0, 2), c(std::sqrt(2.0), std::sqrt(2.0)), c(2, 0), c(0, 0), -tvPi / 2, tvPi,
         c(0, 0), c(2, 2)},
    };
    for (const tvtCoordinate& offset : {origin, shift}) {
        for (const ArcCase& a : cases) {
            SCOPED_TRACE(a.name);
            SCOPED_TRACE(offset.x());
            const tvtCArc arc(a.start + offset, a.middle + offset, a.end + offset);
            // ASSERT rather than EXPECT, since the measurements below mean nothing for an empty
            // arc; a failure here also ends the remaining cases.
            ASSERT_FALSE(arc.isEmpty());
            expectNear(arc.center() - offset, a.centre, 1e-6);
            EXPECT_NEAR(arc.sweepRadians(), a.sweep, 1e-9);
            EXPECT_NEAR(arc.length(), a.length, 1e-6);
            expectNear(arc.boundingBox().min() - offset, a.boxMin, 1e-6);
            expectNear(arc.boundingBox().max() - offset, a.boxMax, 1e-6);
        }
    }
}

// An arc of a few metres in longitude and latitude: told apart from a straight line and its centre found
// at the decimals of its coordinates.
TEST(tvtCArcTest, ASmallArcInDegrees)
{
    const tvtCoordinate centre(7.4393, 46.9515);
    const double r = 0.0001;
    tvtCArc arc;
    // A quarter of radius 0.0001 bulges about 0.00003 from its chord, far below half of 0.001. At
    // nine decimals the limit is 0.0000000005, so the identical call succeeds.
    EXPECT_FALSE(arc.setByAngles(centre, r, 0.0, 90.0)) << "at a projected system's millimetres it is a point";
    arc.setPrecision(9);
    ASSERT_TRUE(arc.setByAngles(centre, r, 0.0, 90.0));
    expectNear(arc.center(), centre, 1e-12);
    EXPECT_NEAR(arc.radius(), r, 1e-12);
    EXPECT_FALSE(arc.set(c(7.4393, 46.9515), c(7.43935, 46.9515), c(7.4394, 46.9515))) << "three points in a row";
}

TEST(tvtCArcTest, StartAngleRadiusAndDegrees)
{
    const tvtCArc arc(c(1, 0), c(0, 1), c(-1, 0));
    EXPECT_DOUBLE_EQ(arc.radius(), 1.0);
    EXPECT_DOUBLE_EQ(arc.startAngleRadians(), 0.0);
    EXPECT_NEAR(arc.sweepAngle(), 180.0, 1e-9);
    // The start lies straight below the centre and is reported as 270 degrees, not -90.
    const tvtCArc down(c(0, -1), c(1, 0), c(0, 1));
    EXPECT_NEAR(down.startAngle(), 270.0, 1e-9);
    EXPECT_TRUE(tvtCArc(c(1, 0), c(0, -1), c(1, 0)).isClosed());
    EXPECT_EQ(arc.numPoints(), 3u);
    EXPECT_EQ(arc.type(), tvTypeCircularArc);
}

TEST(tvtCArcTest, RefusesPointsThatDefineNoArc)
{
    const tvtCArc collinear(c(0, 0), c(1, 1), c(2, 2));
    EXPECT_TRUE(collinear.isEmpty());
    // Begins as a valid arc so that the last check can show that three refused calls left its
    // points alone.
    tvtCArc arc(c(1, 0), c(0, 1), c(-1, 0));
    EXPECT_FALSE(arc.set(c(0, 0), c(0, 0), c(2, 2))) << "middle equals start";
    // The points differ by 0.0004 in y, which counts as the same position at three decimals.
    EXPECT_FALSE(arc.set(c(0, 0), c(2, 2.0004), c(2, 2))) << "middle equals end";
    EXPECT_FALSE(arc.set(c(0, 0), c(1000, 0.0000005), c(2000, 0))) << "flat at 3 decimals";
    EXPECT_EQ(arc.endPoint(), c(-1, 0)) << "a refused set changes nothing";
}

// Three points make an arc when the middle one lies off the chord by half a unit of the precision's last
// decimal or more, whatever the arc's size: at millimetres, an arc of a few millimetres is one and a
// middle point 0.4 mm off a 100 m chord lies on it.
TEST(tvtCArcTest, TellsArcsFromLinesByTheMiddlePointsDistanceFromTheChord)
{
    struct Case {
        const char* name;
        tvtCoordinate middle, end;
        std::int8_t precision;
        bool arc;
    } cases[] = {
        {"half circle of 3 cm", c(0.03, 0.03), c(0.06, 0), 3, true},
        {"half circle of 1 mm", c(0.001, 0.001), c(0.002, 0), 3, true},
        {"4 mm chord, 20 mm high", c(0.002, 0.02), c(0.004, 0), 3, true},
        {"100 m chord, 1 mm high", c(50, 0.001), c(100, 0), 3, true},
        {"100 m chord, 0.4 mm high", c(50, 0.0004), c(100, 0), 3, false},
        {"a millimetre in degrees", c(0.000000009, 0.000000009), c(0.000000018, 0), 9, true},
        {"the same at a projected system's millimetres", c(0.000000009, 0.000000009), c(0.000000018, 0), 3, false},
    };
    for (const Case& a : cases) {
        SCOPED_TRACE(a.name);
        tvtCArc arc;
        arc.setPrecision(a.precision);
        // The offset doubles as the start point. Cases with nine decimals sit at degree-sized
        // coordinates, those with three at projected ones, so the size of the numbers matches the
        // precision.
        const tvtCoordinate offset = a.precision == 3 ? shift : c(7.4393, 46.9515);
        EXPECT_EQ(arc.set(offset, a.middle + offset, a.end + offset), a.arc);
        // A refused set has no circle to measure. For an accepted one, the middle point must lie
        // on the circle that was found.
        if (a.arc)
            EXPECT_NEAR(arc.radius(), tvDistance2D(arc.center(), a.middle + offset), 1e-9);
    }
}

TEST(tvtCArcTest, SetByAngles)
{
    tvtCArc arc;
    // Arguments are centre, radius, start angle and sweep in degrees. The middle is placed at half
    // the sweep: 45 degrees at radius 2 gives (sqrt(2), sqrt(2)).
    ASSERT_TRUE(arc.setByAngles(c(0, 0), 2, 0, 90));
    expectNear(arc.startPoint(), c(2, 0));
    expectNear(arc.middle(), c(std::sqrt(2.0), std::sqrt(2.0)));
    expectNear(arc.endPoint(), c(0, 2));
    EXPECT_FALSE(arc.setByAngles(c(0, 0), 0, 0, 90));
    // A sweep may not exceed one full turn in either direction; exactly 360 is accepted below and
    // gives a closed arc.
    EXPECT_FALSE(arc.setByAngles(c(0, 0), 2, 0, 400));
    EXPECT_FALSE(arc.setByAngles(c(0, 0), 2, 0, -400));
    ASSERT_TRUE(arc.setByAngles(c(5, 5), 1, 30, 360));
    EXPECT_TRUE(arc.isClosed());
    expectNear(arc.center(), c(5, 5));
    // A negative sweep runs clockwise, here from 90 down to 45 degrees. The centre's z of 7 is not
    // passed on to the points.
    ASSERT_TRUE(arc.setByAngles(tvtCoordinate(0, 0, 7), 1, 90, -45));
    EXPECT_FALSE(arc.startPoint().hasZ()) << "points the arc makes are two-dimensional";
    EXPECT_NEAR(arc.sweepAngle(), -45.0, 1e-9);
    EXPECT_NEAR(arc.startAngle(), 90.0, 1e-9);
}

TEST(tvtCArcTest, TangentDirections)
{
    const tvtCArc ccw(c(1, 0), c(0, 1), c(-1, 0));
    expectNear(ccw.startDirection(), c(0, 1));
    // The end direction points from the end back into the arc, not along the travel: this arc
    // arrives at (-1, 0) heading down, yet (0, 1) is expected. Code that needs the heading on
    // arrival has to negate it.
    expectNear(ccw.endDirection(), c(0, 1));
    const tvtCArc cw(c(-1, 0), c(0, 1), c(1, 0));
    expectNear(cw.startDirection(), c(0, 1));
    expectNear(cw.endDirection(), c(0, 1));
    expectNear(ccw.midPoint(), c(0, 1));
}

// The expected codes are 0 for off the arc, 2 for on it between the ends and 3 for on an end
// point.
struct LocateCase {
    const char* name;
    tvtCoordinate query;
    int where;
};

TEST(tvtCArcTest, LocateOnTheSweptPartOnly)
{
    const double s = std::sqrt(0.5);
    // Points such as (s, -s) lie on the circle but in the part the arc leaves out, so distance
    // from the centre alone cannot decide. The end query at -1.0004 is 0.0004 off and still counts
    // as the end point.
    const struct {
        const char* name;
        tvtCoordinate start, middle, end;
        std::vector<LocateCase> cases;
    } arcs[] = {
        {"counter-clockwise half",
         c(1, 0),
         c(0, 1),
         c(-1, 0),
         {{"on the arc", c(s, s), 2}, {"other half", c(0, -1), 0}, {"start", c(1, 0), 3}, {"end", c(-1.0004, 0), 3},
          {"off the circle", c(0, 0.5), 0}}},
        {"clockwise half",
         c(-1, 0),
         c(0, 1),
         c(1, 0),
         {{"on the arc", c(-s, s), 2}, {"other half", c(-s, -s), 0}}},
        {"three quarters counter-clockwise",
         c(1, 0),
         c(-s, s),
         c(0, -1),
         {{"first quarter", c(s, s), 2}, {"third quarter", c(-s, -s), 2}, {"missing quarter", c(s, -s), 0}}},
        {"three quarters clockwise",
         c(0, -1),
         c(-s, s),
         c(1, 0),
         {{"third quarter", c(-s, -s), 2}, {"missing quarter", c(s, -s), 0}}},
        {"full circle", c(1, 0), c(-1, 0), c(1, 0), {{"anywhere on it", c(s, -s), 2}, {"centre", c(0, 0), 0}}},
    };
    for (const tvtCoordinate& offset : {origin, shift}) {
        for (const auto& a : arcs) {
            SCOPED_TRACE(a.name);
            const tvtCArc arc(a.start + offset, a.middle + offset, a.end + offset);
            for (const LocateCase& l : a.cases) {
                SCOPED_TRACE(l.name);
                EXPECT_EQ(arc.locate(l.query + offset), l.where);
            }
        }
    }
    // A default-constructed arc is empty and reports 0 even for its default position.
    EXPECT_EQ(tvtCArc().locate(c(0, 0)), 0);
    EXPECT_EQ(tvtCArc(c(1, 0), c(0, 1), c(-1, 0)).locatePoint(tvtPoint(c(0, 1))), 2);
}

TEST(tvtCArcTest, CopiesClearAndEquality)
{
    const tvtCArc arc(c(1, 0), c(0, 1), c(-1, 0));
    tvtCArc copy(arc);
    EXPECT_TRUE(copy == arc);
    const std::unique_ptr<tvtShape> clone = arc.clone();
    EXPECT_TRUE(*clone == arc);
    // Shares both end points with the first arc but bulges downwards, so equality has to take the
    // middle point into account.
    tvtCArc other(c(1, 0), c(0, -1), c(-1, 0));
    EXPECT_FALSE(other == arc);
    other = arc;
    EXPECT_TRUE(other == arc);
    // After clear, emptiness shows in isEmpty and the zero length, not in the points, so callers
    // must ask isEmpty before trusting the coordinates.
    copy.clear();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_DOUBLE_EQ(copy.length(), 0.0);
    EXPECT_EQ(copy.startPoint(), c(1, 0)) << "clear keeps the points";
}

} // namespace
