#include "tvPrimitives.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

const tvtCoordinate shift(2600000.0, 1200000.0);
const tvtCoordinate origin(0.0, 0.0);

using Points = std::vector<tvtCoordinate>;

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

tvtRing ring(const Points& points, const tvtCoordinate& offset = origin)
{
    tvtRing r;
    for (std::size_t i = 0; i <= points.size(); ++i)
        r.addVertex(points[i % points.size()] + offset);
    return r;
}

Points square(double x0, double y0, double x1, double y1)
{
    return {c(x0, y0), c(x1, y0), c(x1, y1), c(x0, y1)};
}

tvtPolygon strictPolygon()
{
    tvtPolygon p;
    p.setStrict(true);
    return p;
}

TEST(tvtPolygonTest, OuterRingAndHole)
{
    tvtPolygon p = strictPolygon();
    ASSERT_TRUE(p.addRing(ring(square(0, 0, 10, 10))));
    ASSERT_TRUE(p.addRing(ring(square(2, 2, 4, 4))));
    EXPECT_EQ(p.type(), tvTypePolygon);
    EXPECT_EQ(p.numRings(), 2u);
    EXPECT_DOUBLE_EQ(p.area(), 96.0);
    EXPECT_DOUBLE_EQ(p.perimeter(), 48.0);
    EXPECT_EQ(p.locate(c(3, 3)), 0);
    EXPECT_EQ(p.locate(c(2, 3)), 2);
    EXPECT_EQ(p.locate(c(2, 2)), 3);
    EXPECT_EQ(p.locate(c(1, 1)), 1);
    EXPECT_EQ(p.locate(c(11, 1)), 0);
    EXPECT_EQ(p.locatePoint(tvtPoint(c(10, 5))), 2);
    EXPECT_EQ(p.point(), c(5, 5)) << "the outer ring's centroid";
    EXPECT_EQ(p.centroid(), c(5, 5));
    EXPECT_EQ(p.boundingBox(), tvtBoundingBox(c(0, 0), c(10, 10)));
}

struct HoleCase {
    const char* name;
    std::vector<Points> holes; // all but the last are accepted
    bool lastAccepted;
};

const HoleCase holeCases[] = {
    {"hole crossing the outer boundary", {square(28, 2, 32, 4)}, false},
    {"hole inside another hole", {square(2, 2, 8, 8), square(4, 4, 6, 6)}, false},
    {"hole around another hole", {square(4, 4, 6, 6), square(2, 2, 8, 8)}, false},
    {"hole outside the outer ring", {square(40, 40, 50, 50)}, false},
    {"hole crossing a hole", {square(2, 2, 6, 6), square(4, 4, 8, 8)}, false},
    {"holes sharing an edge", {square(2, 2, 5, 5), square(5, 2, 8, 5)}, false},
    {"two holes touching in one point", {square(2, 2, 5, 5), square(5, 5, 8, 8)}, true},
    {"hole touching the outer ring in one point",
     {{c(30, 15), c(25, 20), c(25, 10)}},
     true},
    {"three holes touching in a closed chain",
     {square(5, 5, 10, 10), square(10, 10, 15, 15), {c(10, 5), c(20, 0.5), c(15, 10)}},
     false},
    {"outer ring, two holes and back to the outer ring",
     {{c(0, 15), c(5, 12), c(5, 18)}, {c(5, 15), c(10, 12), c(10, 18)}, {c(10, 15), c(25, 10), c(30, 15), c(25, 20)}},
     false},
    {"holes apart", {square(2, 2, 4, 4), square(6, 6, 8, 8), square(2, 6, 4, 8)}, true},
};

TEST(tvtPolygonTest, HoleCheckOnStrictPolygons)
{
    for (const tvtCoordinate& offset : {origin, shift}) {
        for (const HoleCase& h : holeCases) {
            SCOPED_TRACE(h.name);
            SCOPED_TRACE(offset.x());
            tvtPolygon p = strictPolygon();
            ASSERT_TRUE(p.addRing(ring(square(0, 0, 30, 30), offset)));
            for (std::size_t i = 0; i + 1 < h.holes.size(); ++i)
                ASSERT_TRUE(p.addRing(ring(h.holes[i], offset))) << "hole " << i;
            const double areaBefore = p.area();
            EXPECT_EQ(p.addRing(ring(h.holes.back(), offset)), h.lastAccepted);
            EXPECT_TRUE(p.isValid());
            EXPECT_EQ(p.numRings(), h.holes.size() + (h.lastAccepted ? 1 : 0));
            if (!h.lastAccepted) {
                EXPECT_NEAR(p.area(), areaBefore, 1e-6) << "a refused hole leaves the polygon as it was";
                EXPECT_EQ(p.lastMessage(), 0) << "a refused hole sets no code";
            }
        }
    }
}

TEST(tvtPolygonTest, LenientPolygonsTakeRefusedHolesAndTurnInvalid)
{
    for (const HoleCase& h : holeCases) {
        SCOPED_TRACE(h.name);
        tvtPolygon p;
        p.addRing(ring(square(0, 0, 30, 30)));
        for (const Points& hole : h.holes)
            EXPECT_TRUE(p.addRing(ring(hole)));
        EXPECT_EQ(p.isValid(), h.lastAccepted);
        EXPECT_EQ(p.numRings(), h.holes.size() + 1);
        if (!h.lastAccepted) {
            EXPECT_DOUBLE_EQ(p.area(), 0.0);
        }
    }
}

TEST(tvtPolygonTest, AnInvalidPolygonTakesRingsAndWidensItsBox)
{
    tvtPolygon p;
    p.addRing(ring(square(0, 0, 10, 10)));
    p.addRing(ring(square(8, 2, 12, 4)));
    ASSERT_FALSE(p.isValid());
    EXPECT_TRUE(p.addRing(ring(square(20, 20, 25, 25))));
    EXPECT_EQ(p.boundingBox(), tvtBoundingBox(c(0, 0), c(25, 25)));
}

TEST(tvtPolygonTest, EmptyAndInvalidRings)
{
    tvtPolygon p = strictPolygon();
    EXPECT_FALSE(p.addRing(tvtRing()));
    EXPECT_EQ(p.lastMessage(), tvCodeNullValue);
    const tvtRing bowTie = ring({c(0, 0), c(10, 10), c(10, 0), c(0, 10)});
    ASSERT_FALSE(bowTie.isValid());
    EXPECT_FALSE(p.addRing(bowTie));
    EXPECT_EQ(p.lastMessage(), tvCodeUncleanGeometry);
    EXPECT_TRUE(p.isEmpty());

    tvtPolygon lenient;
    EXPECT_TRUE(lenient.addRing(bowTie));
    EXPECT_FALSE(lenient.isValid());
    EXPECT_EQ(lenient.lastMessage(), tvCodeUncleanGeometry);
}

TEST(tvtPolygonTest, RingAccess)
{
    tvtPolygon p;
    p.addRing(ring(square(0, 0, 10, 10)));
    p.addRing(ring(square(2, 2, 4, 4)));
    const tvtRing& missing = p.ring(5);
    EXPECT_TRUE(missing.isEmpty());
    EXPECT_EQ(missing.numPoints(), 0u);
    EXPECT_EQ(p.lastMessage(), tvCodeIndexOutOfRange);
    EXPECT_DOUBLE_EQ(p.ring(1).area(), 4.0);
    tvtRing out;
    EXPECT_TRUE(p.copyRing(1, out));
    EXPECT_DOUBLE_EQ(out.area(), 4.0);
    EXPECT_FALSE(p.copyRing(2, out));
    EXPECT_FALSE(tvtPolygon().copyRing(0, out));
}

TEST(tvtPolygonTest, UpdateCopyEqualityAndClear)
{
    tvtPolygon p;
    p.addRing(ring(square(0, 0, 10, 10)));
    p.addRing(ring(square(2, 2, 4, 4)));
    p.update();
    EXPECT_EQ(p.boundingBox(), tvtBoundingBox(c(0, 0), c(10, 10)));
    EXPECT_TRUE(p.addRing(ring(square(6, 6, 8, 8)))) << "the hole check works after an update";
    EXPECT_FALSE(p.addRing(ring(square(7, 7, 9, 9))) && p.isValid());

    tvtPolygon q;
    q.addRing(ring(square(0, 0, 10, 10)));
    q.addRing(ring(square(2, 2, 4, 4)));
    const tvtPolygon copy(q);
    EXPECT_TRUE(copy == q);
    const std::unique_ptr<tvtShape> clone = q.clone();
    EXPECT_TRUE(*clone == q);
    tvtPolygon other;
    other.addRing(ring(square(0, 0, 10, 10)));
    EXPECT_FALSE(other == q);
    other = q;
    EXPECT_TRUE(other == q);
    other.clear();
    EXPECT_TRUE(other.isEmpty());
    EXPECT_EQ(other.numRings(), 0u);
    EXPECT_DOUBLE_EQ(other.perimeter(), 0.0);
}

TEST(tvtCircleTest, CircleAreaBoxAndLocate)
{
    const tvtCircle circle(c(1, 1), 2);
    EXPECT_EQ(circle.type(), tvTypeCircle);
    EXPECT_FALSE(circle.isEmpty());
    EXPECT_DOUBLE_EQ(circle.area(), 4 * tvPi);
    EXPECT_DOUBLE_EQ(circle.perimeter(), 4 * tvPi);
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(-1, -1), c(3, 3)));
    EXPECT_EQ(circle.locate(c(3, 1)), 2);
    EXPECT_EQ(circle.locate(c(1, 1)), 1);
    EXPECT_EQ(circle.locate(c(4, 1)), 0);
    EXPECT_EQ(circle.centroid(), c(1, 1));
}

TEST(tvtCircleTest, NewAndClearedCirclesAreUnitCircles)
{
    tvtCircle circle(c(5, 5), 3);
    circle.clear();
    EXPECT_FALSE(circle.isEmpty());
    EXPECT_DOUBLE_EQ(circle.radius(), 1.0);
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(-1, -1), c(1, 1)));
    EXPECT_TRUE(circle == tvtCircle());
}

TEST(tvtCircleTest, SettersKeepTheCentreTwoDimensional)
{
    tvtCircle circle;
    circle.set(tvtCoordinate(2, 3, 4), 5);
    EXPECT_FALSE(circle.center().hasZ());
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(-3, -2), c(7, 8)));
    circle.setRadius(1);
    EXPECT_EQ(circle.boundingBox(), tvtBoundingBox(c(1, 2), c(3, 4)));
    tvtCoordinate west, north, east;
    ASSERT_TRUE(circle.definingPoints(west, north, east));
    EXPECT_EQ(west, c(1, 3));
    EXPECT_EQ(north, c(2, 4));
    EXPECT_EQ(east, c(3, 3));
}

TEST(tvtCircleTest, CircleThroughThreePoints)
{
    for (const tvtCoordinate& offset : {origin, shift}) {
        tvtCircle circle;
        ASSERT_TRUE(circle.setByThreePoints(c(1, 0) + offset, c(0, 1) + offset, c(-1, 0) + offset));
        EXPECT_NEAR(circle.center().x() - offset.x(), 0.0, 1e-6);
        EXPECT_NEAR(circle.center().y() - offset.y(), 0.0, 1e-6);
        EXPECT_NEAR(circle.radius(), 1.0, 1e-9);
    }
    tvtCircle diameter;
    ASSERT_TRUE(diameter.setByThreePoints(c(0, 0), c(4, 0), c(0, 0)));
    EXPECT_EQ(diameter.center(), c(2, 0));
    EXPECT_DOUBLE_EQ(diameter.radius(), 2.0);
    EXPECT_FALSE(diameter.setByThreePoints(c(0, 0), c(0, 0.0004), c(1, 1)));
    EXPECT_FALSE(diameter.setByThreePoints(c(0, 0), c(1, 1), c(2, 2)));
    EXPECT_EQ(diameter.center(), c(2, 0)) << "a refused set changes nothing";
}

} // namespace
