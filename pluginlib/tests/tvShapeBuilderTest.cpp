/*
 * Checks how lines, polygons, circles and stroked arcs are built from coordinates and other
 * shapes. A builder call answers true or false and puts its result in an output argument; the
 * reason for a refusal stays in the builder until the next refusal, so it has to be checked right
 * after the refused call. A stroke plans its chords from sweep, radius and allowed deviation,
 * makes their number even and places the vertices on the curve. The last tests cover creating
 * shapes by type code and the order of directions around a node.
 */
#include "tvPrimitives.h"
#include "tvShapeBuilder.h"
#include "tvcComplex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// A centre far from the origin, where doubles have fewer digits left for the fraction; the random
// arcs use it every second time.
const tvtCoordinate shift(2600000.0, 1200000.0);

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

tvtPolyline line(std::initializer_list<tvtCoordinate> vertices)
{
    tvtPolyline l;
    for (const tvtCoordinate& v : vertices)
        l.addVertex(v);
    return l;
}

// A success does not clear message and code, so this proves a refusal only together with the false
// result of the call before it.
void expectFailure(const tvShapeBuilder& builder, const char* message, int code)
{
    EXPECT_EQ(std::string(builder.message().c_str()), message);
    EXPECT_EQ(builder.code(), code);
}

TEST(tvShapeBuilderTest, MakeLine)
{
    tvShapeBuilder builder;
    tvtPolyline out;
    EXPECT_FALSE(builder.makeLine(c(0, 0), c(0, 0.0001), out));
    expectFailure(builder, "Equal input points", 160);
    ASSERT_TRUE(builder.makeLine(c(0, 0), c(3, 4), out));
    EXPECT_EQ(out.numPoints(), 2u);
    EXPECT_DOUBLE_EQ(out.length(), 5.0);
    expectFailure(builder, "Equal input points", 160); // a success leaves the last failure

    // The same 0.0001 gap that was refused above for plain coordinates. Of the precisions 6 and 5
    // the smaller one decides, and the new line takes it over.
    tvtPoint p1(c(0, 0)), p2(c(0, 0.0001));
    p1.setPrecision(6);
    p2.setPrecision(5);
    ASSERT_TRUE(builder.makeLine(p1, p2, out)) << "the points' smaller precision tells them apart";
    EXPECT_EQ(out.precision(), 5);
}

TEST(tvShapeBuilderTest, SubLineByIndex)
{
    tvShapeBuilder builder;
    const tvtPolyline l = line({c(0, 0), c(10, 0), c(10, 10), c(0, 10)});
    tvtPolyline out;
    EXPECT_FALSE(builder.subLine(l, 2, 2, out));
    expectFailure(builder, "Invalid vertex index", 52);
    // Four vertices have the indices 0 to 3, so 4 is one too many.
    EXPECT_FALSE(builder.subLine(l, 1, 4, out));
    // Clearing the empty flag gets this line past the validity check although it has no vertices.
    // In unsigned arithmetic its count minus one wraps to 0xFFFFFFFF, so a bound computed that way
    // would let this very index through.
    tvtPolyline noVertices;
    noVertices.setEmpty(false);
    EXPECT_FALSE(builder.subLine(noVertices, 0, 0xFFFFFFFFu, out)) << "no index fits a line without vertices";
    expectFailure(builder, "Invalid vertex index", 52);
    EXPECT_FALSE(builder.subLine(tvtPolyline(), 0, 1, out));
    expectFailure(builder, "Polyline is not valid", 250);
    // Both indices are included: 1 to 3 gives three vertices.
    ASSERT_TRUE(builder.subLine(l, 1, 3, out));
    EXPECT_EQ(out.numPoints(), 3u);
    EXPECT_EQ(out.startPoint(), c(10, 0));
    EXPECT_EQ(out.endPoint(), c(0, 10));
}

TEST(tvShapeBuilderTest, SubLineBetweenCoordinates)
{
    tvShapeBuilder builder;
    const tvtPolyline l = line({c(0, 0), c(10, 0), c(10, 10), c(0, 10)});
    tvtPolyline out;
    ASSERT_TRUE(builder.subLine(l, c(10, 0), c(0, 10), out));
    EXPECT_EQ(out.numPoints(), 3u);
    EXPECT_FALSE(builder.subLine(l, c(5, 5), c(0, 10), out));
    expectFailure(builder, "Invalid subLine points", 164);
    // The three points of the successful call before are gone: a refused call does not leave an
    // old result in the output.
    EXPECT_EQ(out.numPoints(), 0u);
    EXPECT_FALSE(builder.subLine(l, c(10, 10), c(10, 0), out)) << "b lies before a";
    expectFailure(builder, "Invalid subLine points", 164);
    // Equal points share the message of the other refusals but have a code of their own, 160
    // instead of 164.
    EXPECT_FALSE(builder.subLine(l, c(10, 0), c(10, 0), out));
    expectFailure(builder, "Invalid subLine points", 160);
}

TEST(tvShapeBuilderTest, MakePolygonFromAClosedLine)
{
    tvShapeBuilder builder;
    tvtPolygon out;
    EXPECT_FALSE(builder.makePolygon(line({c(0, 0), c(10, 0), c(10, 10)}), out));
    expectFailure(builder, "Input line not closed", 160);
    EXPECT_FALSE(builder.makePolygon(tvtPolyline(), out));
    expectFailure(builder, "Polyline is not valid", 250);
    // This ring runs clockwise, and its area still comes out positive.
    tvtPolyline closed = line({c(0, 0), c(0, 10), c(10, 10), c(10, 0), c(0, 0)});
    closed.setPrecision(4);
    ASSERT_TRUE(builder.makePolygon(closed, out));
    EXPECT_EQ(out.numRings(), 1u);
    EXPECT_DOUBLE_EQ(out.area(), 100.0);
    EXPECT_EQ(out.precision(), 4);
    EXPECT_EQ(out.ring(0).type(), tvTypeRing);
}

TEST(tvShapeBuilderTest, MakeCircles)
{
    tvShapeBuilder builder;
    tvtCircle circle;
    tvtPolygon square;
    ASSERT_TRUE(builder.makePolygon(line({c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0, 0)}), square));
    // The circle gets the area of the polygon, not its extent: an area of 100 gives a radius of
    // about 5.64 around the square's centre.
    ASSERT_TRUE(builder.makeCircle(square, circle));
    EXPECT_NEAR(circle.area(), 100.0, 1e-9);
    EXPECT_EQ(circle.center(), c(5, 5));
    EXPECT_FALSE(builder.makeCircle(tvtPolygon(), circle));
    expectFailure(builder, "Polygon is not valid", 250);

    EXPECT_FALSE(builder.makeCircle(tvtCArc(), circle));
    expectFailure(builder, "Arc is not valid", 250);
    EXPECT_FALSE(builder.makeCircle(tvtCArc(c(1, 0), c(0, 1), c(-1, 0)), circle));
    expectFailure(builder, "Input arc not closed", 160);
    // An arc whose start and end coincide is a full circle, with its middle point opposite them:
    // (1, 0) and (-1, 0) give centre (0, 0) and radius 1.
    ASSERT_TRUE(builder.makeCircle(tvtCArc(c(1, 0), c(-1, 0), c(1, 0)), circle));
    EXPECT_DOUBLE_EQ(circle.radius(), 1.0);
    EXPECT_EQ(circle.center(), c(0, 0));
}

TEST(tvShapeBuilderTest, StrokingAHalfCircleOfRadiusTen)
{
    tvShapeBuilder builder;
    tvtPolyline out;
    const tvtCArc half(c(10, 0), c(0, 10), c(-10, 0));
    // A deviation of zero is replaced by 0.5. One chord then spans 2 acos(1 - 0.5 / 10) = 0.635,
    // pi / 0.635 = 4.95 rounds up to 5 chords, and making that even gives 6, so 7 vertices at
    // steps of 30 degrees.
    ASSERT_TRUE(builder.strokeArc(half, 0.0, out));
    ASSERT_EQ(out.numPoints(), 7u);
    for (std::uint32_t k = 0; k < 7; ++k) {
        const double angle = k * tvPi / 6;
        EXPECT_NEAR(out.vertex(k).x(), 10 * std::cos(angle), 1e-9) << k;
        EXPECT_NEAR(out.vertex(k).y(), 10 * std::sin(angle), 1e-9) << k;
    }
}

TEST(tvShapeBuilderTest, DeviationIsCappedAtAQuarterRadius)
{
    tvShapeBuilder builder;
    std::vector<tvtCoordinate> list;
    const tvtCArc half(c(1, 0), c(0, 1), c(-1, 0));
    ASSERT_TRUE(builder.strokeArcToList(half, 2.0, list));
    // s = 2 acos(0.75): pi / s rounds up to 3 chords, made 4.
    EXPECT_EQ(list.size(), 5u);
}

TEST(tvShapeBuilderTest, AnArcWithinOneChordKeepsItsOwnPoints)
{
    tvShapeBuilder builder;
    tvtCArc flat;
    // With radius 100 and deviation 0.5 one chord may span 2 acos(0.995), about 11.5 degrees, more
    // than the sweep of 10. The stroke then takes start, middle and end as they are.
    ASSERT_TRUE(flat.setByAngles(c(0, 0), 100, 0, 10));
    tvtPolyline out;
    ASSERT_TRUE(builder.strokeArc(flat, 0.5, out));
    ASSERT_EQ(out.numPoints(), 3u);
    EXPECT_EQ(out.vertex(1), flat.middle());
    EXPECT_FALSE(builder.strokeArc(tvtCArc(), 0.5, out));
    expectFailure(builder, "Input arc is not valid", 250);
}

TEST(tvShapeBuilderTest, StrokingCircles)
{
    tvShapeBuilder builder;
    tvtPolygon out;
    // 2 pi / 0.635 = 9.9 rounds up to 10 chords, already even; the eleventh vertex repeats the
    // first to close the ring.
    ASSERT_TRUE(builder.strokeCircle(tvtCircle(c(5, 5), 10), 0.5, out));
    ASSERT_EQ(out.numRings(), 1u);
    const tvtRing& ring = out.ring(0);
    ASSERT_EQ(ring.numPoints(), 11u);
    EXPECT_EQ(ring.startPoint(), c(15, 5));
    EXPECT_EQ(ring.endPoint(), c(15, 5));
    std::vector<tvtCoordinate> list;
    ASSERT_TRUE(builder.strokeCircleToList(tvtCircle(c(5, 5), 10), 0.5, list));
    EXPECT_EQ(list.size(), 11u);
    // The deviation is cut to a quarter of the radius, 0.25, which gives 2 pi / 1.445 = 4.3, so 5
    // chords, made 6.
    ASSERT_TRUE(builder.strokeCircleToList(tvtCircle(c(0, 0), 1), 100, list));
    EXPECT_EQ(list.size(), 7u) << "at least six chords";
}

TEST(tvShapeBuilderTest, ACircleWithoutRadiusCannotBeStroked)
{
    tvShapeBuilder builder;
    tvtPolygon out;
    std::vector<tvtCoordinate> list;
    // A circle is refused with the message and code of an arc, so callers cannot tell the two
    // apart by them.
    EXPECT_FALSE(builder.strokeCircle(tvtCircle(c(0, 0), 0), 0.5, out));
    expectFailure(builder, "Input arc is not valid", 250);
    EXPECT_FALSE(builder.strokeCircleToList(tvtCircle(c(0, 0), -1), 0.5, list));
}

// A deviation too fine for the radius takes as many chords as a line may have, and the stroke says how
// far that leaves it from the arc, never two chords a quarter of the radius off.
TEST(tvShapeBuilderTest, ADeviationBeyondTheChordLimitIsStrokedAtTheLimitAndSaysHowFar)
{
    tvShapeBuilder builder;
    tvtCArc huge;
    ASSERT_TRUE(huge.setByAngles(c(0, 0), 1.0e6, 0, 180));
    std::vector<tvtCoordinate> list;
    // The deviation would need about 3.5 million chords, more than maxChords allows. The call
    // still succeeds, so a caller has to look at lastStroke() to learn that the deviation was not
    // kept.
    ASSERT_TRUE(builder.strokeArcToList(huge, 1.0e-7, list));
    EXPECT_EQ(list.size(), static_cast<std::size_t>(tvShapeBuilder::maxChords) + 1);
    const tvChordPlan& plan = builder.lastStroke();
    EXPECT_TRUE(plan.capped);
    // A chord strays from its arc by radius * (1 - cos(half its angle)). A million chords over pi
    // have a half angle of pi / 2.0e6, which gives about 1.23e-6.
    EXPECT_NEAR(plan.distance, 1.0e6 * (1 - std::cos(tvPi / 2.0e6)), 1e-12);
    EXPECT_GT(plan.distance, 1.0e-7);
    EXPECT_LT(plan.distance, 2.0e-6);

    ASSERT_TRUE(builder.strokeArcToList(huge, 0.5, list));
    EXPECT_FALSE(builder.lastStroke().capped);
    EXPECT_LE(builder.lastStroke().distance, 0.5);
    EXPECT_EQ(list.size(), static_cast<std::size_t>(builder.lastStroke().chords) + 1);
}

TEST(tvShapeBuilderTest, ChordPlans)
{
    // The plan itself is not made even: the half circle gives 5 here, and the stroke turns it into
    // 6. For the quarter turn, 2 acos(1 - 0.001 / 180) = 0.006667 and (pi / 2) / 0.006667 = 235.6,
    // so 236. The sign of the sweep does not matter, and a zero radius or sweep gives no chords.
    struct Case {
        const char* name;
        double sweep, radius, deviation;
        long chords;
        bool capped;
    } cases[] = {
        {"half circle of radius 10 within 0.5", tvPi, 10, 0.5, 5, false},
        {"a quarter turn within a millimetre", tvPi / 2, 180, 0.001, 236, false},
        {"clockwise", -tvPi / 2, 180, 0.001, 236, false},
        {"beyond the limit", tvPi, 1.0e6, 1.0e-7, 1000, true},
        {"no radius", tvPi, 0, 0.5, 0, false},
        {"no sweep", 0, 10, 0.5, 0, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const tvChordPlan plan = tvPlanChords(k.sweep, k.radius, k.deviation, 1000);
        EXPECT_EQ(plan.capped, k.capped);
        EXPECT_EQ(plan.chords, k.capped ? 1000 : k.chords);
        // A capped plan exceeds the deviation by its nature, and one without chords has no
        // distance to compare.
        if (plan.chords > 0 && !k.capped) {
            EXPECT_LE(plan.distance, k.deviation);
        }
    }
}

// Every stroked vertex lies on the circle, no chord strays further than the deviation, and the line
// runs from the arc's start to its end through an even number of chords.
TEST(tvShapeBuilderTest, StrokingProperties)
{
    // The fixed seed gives the same arcs on each run, so the index in a failure's trace leads back
    // to its arc.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> startAngle(0, 360), sweep(-360, 360), radius(0.5, 500),
        deviation(-0.1, 5);
    tvShapeBuilder builder;
    int stroked = 0;
    for (int i = 0; i < 400; ++i) {
        const tvtCoordinate centre = i % 2 == 0 ? c(0, 0) : shift;
        tvtCArc arc;
        const double r = radius(random);
        if (!arc.setByAngles(centre, r, startAngle(random), sweep(random)))
            continue;
        const double maxDeviation = deviation(random);
        // Repeats the builder's own rule, which the sagitta check below needs: zero or less
        // becomes 0.5, and a quarter of the radius is the upper limit. With radius 2 and deviation
        // 3, dev is 0.5.
        const double dev = std::min(maxDeviation > 0 ? maxDeviation : 0.5, arc.radius() / 4);
        std::vector<tvtCoordinate> list;
        ASSERT_TRUE(builder.strokeArcToList(arc, maxDeviation, list));
        SCOPED_TRACE(i);
        ASSERT_GE(list.size(), 3u);
        EXPECT_EQ(list.size() % 2, 1u);
        EXPECT_DOUBLE_EQ(list.front().x(), arc.startPoint().x());
        EXPECT_DOUBLE_EQ(list.front().y(), arc.startPoint().y());
        EXPECT_DOUBLE_EQ(list.back().x(), arc.endPoint().x());
        EXPECT_DOUBLE_EQ(list.back().y(), arc.endPoint().y());
        for (std::size_t k = 0; k < list.size(); ++k) {
            EXPECT_NEAR(tvDistance2D(arc.center(), list[k]), arc.radius(), 1e-6) << k;
            if (k == 0)
                continue;
            // A chord is furthest from its arc at its midpoint, so this one distance bounds the
            // whole chord.
            const tvtCoordinate mid((list[k - 1].x() + list[k].x()) / 2, (list[k - 1].y() + list[k].y()) / 2);
            const double sagitta = arc.radius() - tvDistance2D(arc.center(), mid);
            EXPECT_LE(sagitta, dev + 1e-6) << k;
        }
        tvtPolyline out;
        if (builder.strokeArc(arc, maxDeviation, out)) {
            EXPECT_EQ(out.numPoints(), list.size());
        }
        ++stroked;
    }
    // Refused arcs are skipped above; this keeps the test from passing with hardly any arc
    // checked.
    EXPECT_GE(stroked, 350);
}

TEST(tvShapeBuilderTest, CreateShapeMakesOnlyTheSingleKindsAndTheComplex)
{
    const std::int32_t made[] = {17, 32, 52, 56, 64, 68, 80};
    for (const std::int32_t type : made) {
        SCOPED_TRACE(type);
        const std::unique_ptr<tvtShape> shape = tvCreateShape(type);
        ASSERT_NE(shape, nullptr);
        EXPECT_EQ(shape->type(), type);
        // Code that takes a new shape for empty until it is filled would be wrong for the circle.
        EXPECT_EQ(shape->isEmpty(), type != tvTypeCircle) << "a new circle is the unit circle";
    }
    for (const std::int32_t type : {0, 16, 33, 53, 65, 81, 110})
        EXPECT_EQ(tvCreateShape(type), nullptr) << type;
}

TEST(tvShapeBuilderTest, DirectionBetweenTwoCurvesAtANode)
{
    const tvtPolyline east = line({c(0, 0), c(1, 0)});
    const tvtPolyline north = line({c(0, 0), c(0, 1)});
    const tvtPolyline northEast = line({c(0, 0), c(1, 1)});
    const tvtPolyline south = line({c(0, 0), c(0, -1)});
    const tvtPolyline west = line({c(-1, 0), c(0, 0)}); // ends at the node: its end direction points east
    // The sector runs counter-clockwise from the second curve to the third: from 0 to pi / 2 here,
    // with the first curve at pi / 4. Each flag picks the direction at the curve's start (true) or
    // at its end (false).
    EXPECT_TRUE(tvDirectionBetween(northEast, true, east, true, north, true));
    EXPECT_FALSE(tvDirectionBetween(south, true, east, true, north, true));
    // With the edges swapped the sector runs from pi / 2 through pi on to 0, so its end angle is
    // the smaller number and a plain range check would miss south at -pi / 2.
    EXPECT_TRUE(tvDirectionBetween(south, true, north, true, east, true)) << "the sector wraps past pi";
    EXPECT_FALSE(tvDirectionBetween(northEast, true, east, true, west, false)) << "parallel at the node";

    // Due west is the angle pi, reached from either sign of a zero y.
    const tvtPolyline dueWest = line({c(0, 0), c(-1, 0)});
    const tvtPolyline dueWestBelowZero = line({c(0, 0), c(-1, -0.0)});
    // Makes sure the negative zero survived the subtraction of the vertices; otherwise the checks
    // below would test the same direction twice. For such a y, atan2 gives -pi instead of pi.
    ASSERT_TRUE(std::signbit(dueWestBelowZero.startDirection().y()));
    const tvtPolyline southEast = line({c(0, 0), c(1, -1)});
    EXPECT_TRUE(tvDirectionBetween(dueWest, true, north, true, southEast, true)) << "the sector wraps past pi";
    EXPECT_TRUE(tvDirectionBetween(dueWestBelowZero, true, north, true, southEast, true));
    // Both lines point the same way although their angles may come out as pi and -pi; a direction
    // on an edge does not count as inside.
    EXPECT_FALSE(tvDirectionBetween(dueWest, true, north, true, dueWestBelowZero, true)) << "on the sector's edge";
    EXPECT_FALSE(tvDirectionBetween(dueWest, true, southEast, true, north, true)) << "the eastern sector";
}

} // namespace
