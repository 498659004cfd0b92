/*
 * Checks the bit sets that the curve and polygon relation functions return, against hand-worked
 * tables and against an independent integer computation. Point lists pass through small builders
 * that make closed rings, open lines or polygons, and most answers are compared as text so that a
 * failure names the relations. Many cases run both at the origin and moved far out, since a
 * translation must not change the bits. The integer computation is only valid for pairs in generic
 * position, so pairs are filtered before its crossing and containment answers are used.
 */
#include "tvRelate.h"
#include "tvtPolygon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// Near 2.6 million, neighbouring doubles lie about 5e-10 apart, far coarser than near the origin,
// so cases repeated at this offset show whether the relations depend on absolute position.
const tvtCoordinate shift(2600000.0, 1200000.0);
const tvtCoordinate origin(0.0, 0.0);

using Points = std::vector<tvtCoordinate>;

// A ring through the points (closed by repeating the first), moved by offset and started at the
// vertex `start`.
tvtRing ring(const Points& points, const tvtCoordinate& offset = origin, std::size_t start = 0)
{
    tvtRing r;
    // Running to size() inclusive adds the closing vertex: four points with start 1 give 1, 2, 3,
    // 0, 1. The modulo needs at least one point. The results of addVertex are not looked at, so a
    // caller that depends on the vertex count has to check it.
    for (std::size_t i = 0; i <= points.size(); ++i)
        r.addVertex(points[(start + i) % points.size()] + offset);
    return r;
}

tvtPolyline line(const Points& points, const tvtCoordinate& offset = origin)
{
    tvtPolyline l;
    for (const tvtCoordinate& p : points)
        l.addVertex(p + offset);
    return l;
}

// Corners run counter-clockwise from (x0, y0) when x0 < x1 and y0 < y1. The first is not repeated
// here, because ring() closes the curve itself.
Points square(double x0, double y0, double x1, double y1)
{
    return {tvtCoordinate(x0, y0), tvtCoordinate(x1, y0), tvtCoordinate(x1, y1), tvtCoordinate(x0, y1)};
}

std::string text(std::int32_t bits)
{
    return tvRelationText(bits).c_str();
}

// The expected bits are for a as the first curve and b as the second, so swapping the two also
// swaps 2 (first in second) and 4 (second in first).
struct RingCase {
    const char* name;
    Points a, b;
    std::int32_t bits;
};

// Expected values are written as sums of bits, and 96 is 32 + 64, Intersect with Overlap. In the
// case of boxes overlapping, the L-shaped ring leaves a notch from 0 to 12 in which the square
// sits, so a test of bounding boxes alone would not give 1. In the last case the rings share the
// vertex (10,10), but the edge from (5,15) to (5,5) crosses the top of the square, and the
// crossing leaves no touch bit in the result.
const RingCase ringCases[] = {
    {"squares apart", square(0, 0, 10, 10), square(20, 0, 30, 10), 1},
    {"overlapping squares", square(0, 0, 10, 10), square(5, 5, 15, 15), 96},
    {"small square inside, big first", square(0, 0, 10, 10), square(2, 2, 4, 4), 4 + 64},
    {"small square inside, small first", square(2, 2, 4, 4), square(0, 0, 10, 10), 2 + 64},
    {"triangle touching an edge with its vertex",
     square(0, 0, 10, 10),
     {tvtCoordinate(10, 5), tvtCoordinate(15, 0), tvtCoordinate(15, 10)},
     8},
    {"triangle touching an edge from inside",
     square(0, 0, 10, 10),
     {tvtCoordinate(5, 0), tvtCoordinate(7, 3), tvtCoordinate(3, 3)},
     4 + 8 + 64},
    {"squares touching corner to corner", square(0, 0, 10, 10), square(10, 10, 20, 20), 8},
    {"squares sharing an edge", square(0, 0, 10, 10), square(10, 0, 20, 10), 16 + 64 + 128},
    {"boxes overlapping, rings apart",
     square(0, 0, 10, 10),
     {tvtCoordinate(12, 0), tvtCoordinate(20, 0), tvtCoordinate(20, 20), tvtCoordinate(0, 20), tvtCoordinate(0, 12),
      tvtCoordinate(12, 12)},
     1},
    {"vertex of one on a vertex of the other, crossing",
     square(0, 0, 10, 10),
     {tvtCoordinate(10, 10), tvtCoordinate(5, 15), tvtCoordinate(5, 5)},
     96},
};

TEST(tvRelateTest, RelationsOfRings)
{
    for (const tvtCoordinate& offset : {origin, shift}) {
        for (const RingCase& c : ringCases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(offset.x());
            // Each pair gets a new state, so nothing recorded for one case can reach the next.
            tvRelateState state;
            EXPECT_EQ(text(tvRelate(state, ring(c.a, offset), ring(c.b, offset))), text(c.bits));
        }
    }
}

TEST(tvRelateTest, StartVertexAndSegmentOrderDoNotChangeTheBits)
{
    // Rotating the start vertex reorders the segments, and with them the ties of the x-sort.
    for (const RingCase& c : ringCases) {
        SCOPED_TRACE(c.name);
        // Every combination of start vertices is tried: 16 for two squares, 24 for the square and
        // the six-cornered ring.
        for (std::size_t sa = 0; sa < c.a.size(); ++sa) {
            for (std::size_t sb = 0; sb < c.b.size(); ++sb) {
                tvRelateState state;
                EXPECT_EQ(text(tvRelate(state, ring(c.a, origin, sa), ring(c.b, origin, sb))), text(c.bits))
                    << "starting at " << sa << " and " << sb;
            }
        }
    }
}

TEST(tvRelateTest, VertexTouchRecordsThePointAndTheVertexIndices)
{
    tvRelateState state;
    const tvtRing big = ring(square(0, 0, 10, 10));
    const tvtRing triangle = ring({tvtCoordinate(10, 5), tvtCoordinate(15, 0), tvtCoordinate(15, 10)});
    // The assertion ends the test if no touch is reported, so the point and indices below are read
    // only after one. The same state serves the swapped call further down, whose indices must
    // replace these: 1 refers to the first curve passed and 2 to the second, with -1 where the
    // touch is not at a vertex.
    ASSERT_EQ(tvRelate(state, big, triangle), 8);
    EXPECT_EQ(state.touchPoint(), tvtCoordinate(10, 5));
    EXPECT_EQ(state.touchIndex(1), -1) << "(10,5) is no vertex of the square";
    EXPECT_EQ(state.touchIndex(2), 0);
    EXPECT_EQ(state.touchIndex(3), 0);
    ASSERT_EQ(tvRelate(state, triangle, big), 8);
    EXPECT_EQ(state.touchIndex(1), 0);
    EXPECT_EQ(state.touchIndex(2), -1);
}

// The line is passed as the first curve, so bit 2 means that it lies in the ring. Unlike a ring
// inside a ring, a contained line is expected without the Overlap bit: 2, not 2 + 64.
struct LineCase {
    const char* name;
    Points line;
    std::int32_t bits;
};

TEST(tvRelateTest, LinesAgainstARing)
{
    // A crossing replaces touches found on the way. The last line touches the right edge at (10,2)
    // and the top edge at (8,10), then leaves to (8,15), and the expected answer is 32 alone,
    // without 8.
    const LineCase cases[] = {
        {"through a corner from inside to outside", {tvtCoordinate(5, 5), tvtCoordinate(10, 10), tvtCoordinate(15, 15)}, 32},
        {"touching a corner from outside", {tvtCoordinate(15, 5), tvtCoordinate(10, 10), tvtCoordinate(15, 15)}, 8},
        {"crossing an edge", {tvtCoordinate(5, 5), tvtCoordinate(15, 5)}, 32},
        {"inside", {tvtCoordinate(2, 2), tvtCoordinate(8, 3)}, 2},
        {"outside", {tvtCoordinate(12, 2), tvtCoordinate(18, 3)}, 1},
        {"ending on an edge from inside", {tvtCoordinate(5, 5), tvtCoordinate(10, 5)}, 2 + 8},
        // The chord leaves one touch and reaches the next: the walk looks at it again as an arrival.
        {"touching twice from inside, then out through the second touch",
         {tvtCoordinate(5, 5), tvtCoordinate(10, 2), tvtCoordinate(8, 10), tvtCoordinate(8, 15)},
         32},
    };
    const tvtRing box = ring(square(0, 0, 10, 10));
    for (const tvtCoordinate& offset : {origin, shift}) {
        const tvtRing moved = ring(square(0, 0, 10, 10), offset);
        for (const LineCase& c : cases) {
            SCOPED_TRACE(c.name);
            tvRelateState state;
            EXPECT_EQ(text(tvRelate(state, line(c.line, offset), moved)), text(c.bits));
        }
    }
}

TEST(tvRelateTest, EmptyOrInvalidCurvesRelateToNothing)
{
    tvRelateState state;
    const tvtRing box = ring(square(0, 0, 10, 10));
    EXPECT_EQ(tvRelate(state, tvtRing(), box), 0);
    // The two diagonals cross at (5,5). The ring still has to be built with its vertices, so that
    // the 0 below comes from its being invalid and not from its being empty.
    tvtRing bowTie = ring({tvtCoordinate(0, 0), tvtCoordinate(10, 10), tvtCoordinate(10, 0), tvtCoordinate(0, 10)});
    ASSERT_FALSE(bowTie.isValid());
    EXPECT_EQ(tvRelate(state, box, bowTie), 0);

    tvtPolyline single = line({tvtCoordinate(5, 5)});
    single.update(); // one vertex, yet no longer empty
    ASSERT_FALSE(single.isEmpty());
    EXPECT_EQ(tvRelate(state, single, box), 0);
    EXPECT_EQ(tvRelate(state, box, single), 0);
    tvtPolyline none;
    // Clears the empty flag without adding a vertex, so the relation has to notice the missing
    // vertices by itself.
    none.setEmpty(false);
    EXPECT_EQ(tvRelate(state, none, box), 0);
}

TEST(tvRelateTest, RelationText)
{
    // Zero has a name of its own. Otherwise the names follow in ascending bit order, each with a
    // trailing blank, the last one included: 10 is 2 + 8 and gives two names.
    EXPECT_EQ(text(0), "ObjNil ");
    EXPECT_EQ(text(10), "1in2 VertexTouch ");
    EXPECT_EQ(text(255), "Disjoint 1in2 2in1 VertexTouch VerticesTouch Intersect Overlap CommonSegment ");
}

TEST(tvRelateTest, SegmentsCrossingStrictly)
{
    // The first pair meets at (5,5), inside both segments. In the second, (5,0) is an end of one
    // segment lying on the other, which does not count as strict. The third pair is parallel, one
    // unit apart.
    const tvtCoordinate o(0, 0);
    EXPECT_TRUE(tvSegmentsCrossStrictly(o, tvtCoordinate(10, 10), tvtCoordinate(0, 10), tvtCoordinate(10, 0), 3));
    EXPECT_FALSE(tvSegmentsCrossStrictly(o, tvtCoordinate(10, 0), tvtCoordinate(5, 0), tvtCoordinate(5, 5), 3));
    EXPECT_FALSE(tvSegmentsCrossStrictly(o, tvtCoordinate(10, 0), tvtCoordinate(0, 1), tvtCoordinate(10, 1), 3));
}

// ---- polygons

tvtPolygon polygon(const std::vector<Points>& rings)
{
    // The first ring is the outer boundary and later ones are holes. A ring that addRing refuses
    // fails the test here, before a relation is computed on an incomplete polygon.
    tvtPolygon p;
    for (const Points& r : rings)
        EXPECT_TRUE(p.addRing(ring(r)));
    return p;
}

TEST(tvRelateTest, CurvesAndPolygonsWithHoles)
{
    const tvtPolygon donut = polygon({square(0, 0, 30, 30), square(10, 10, 20, 20)});
    tvRelateState state;
    // With the curve first, lying in the hole or around it still gives 2 + 64, the same as lying
    // in solid area. Only contact with the hole's edge changes the answer: the square from 15 to
    // 25 crosses it and gives 96, while the triangle touches it at (20,15) and gives 2 + 8.
    EXPECT_EQ(tvRelateCurvePolygon(state, ring(square(2, 2, 5, 5)), donut), 2 + 64);
    EXPECT_EQ(tvRelateCurvePolygon(state, ring(square(12, 12, 15, 15)), donut), 2 + 64) << "inside the hole";
    EXPECT_EQ(tvRelateCurvePolygon(state, ring(square(5, 5, 25, 25)), donut), 2 + 64) << "around the hole";
    EXPECT_EQ(tvRelateCurvePolygon(state, ring(square(15, 15, 25, 25)), donut), 96);
    EXPECT_EQ(tvRelateCurvePolygon(state, ring({tvtCoordinate(20, 15), tvtCoordinate(25, 10), tvtCoordinate(25, 20)}), donut),
              10) << "in the polygon, touching the hole";

    // With the polygon first the hole does count, so this is no mirror image of the calls above.
    // The ring from 12 to 15 gives 1 here but 2 + 64 there, and the ring around the hole gives 64
    // without the containment bit 4.
    EXPECT_EQ(tvRelatePolygonCurve(state, donut, ring(square(2, 2, 5, 5))), 4 + 64);
    EXPECT_EQ(tvRelatePolygonCurve(state, donut, ring(square(12, 12, 15, 15))), 1) << "the ring lies in the hole";
    EXPECT_EQ(tvRelatePolygonCurve(state, donut, ring({tvtCoordinate(10, 15), tvtCoordinate(12, 12), tvtCoordinate(12, 18)})),
              8) << "in the hole, touching its edge";
    EXPECT_EQ(tvRelatePolygonCurve(state, donut, ring(square(5, 5, 25, 25))), 64) << "the hole lies in the ring";
    EXPECT_EQ(tvRelatePolygonCurve(state, donut, ring(square(40, 40, 50, 50))), 1);
    EXPECT_EQ(tvRelatePolygonCurve(state, donut, ring({tvtCoordinate(20, 15), tvtCoordinate(25, 10), tvtCoordinate(25, 20)})),
              12);

    const tvtPolygon small = polygon({square(2, 2, 5, 5)});
    // Callers of the polygon relation read its Overlap bit.
    EXPECT_NE(tvRelatePolygons(state, small, donut) & 64, 0);
    EXPECT_NE(tvRelatePolygons(state, donut, small) & 64, 0);
    EXPECT_EQ(tvRelatePolygons(state, polygon({square(12, 12, 15, 15)}), donut) & 64, 0) << "in the hole";
    EXPECT_EQ(tvRelatePolygons(state, donut, polygon({square(40, 40, 50, 50)})), 1);
    EXPECT_EQ(tvRelatePolygons(state, polygon({square(0, 0, 10, 10)}), polygon({square(5, 5, 15, 15)})), 96);
    EXPECT_EQ(tvRelatePolygons(state, tvtPolygon(), donut), 0);
}

// ---- brute-force oracle for generic positions

struct IntRing {
    // Corners without a repeated closing one. Whole numbers keep the orientation test exact; the
    // rings generated below stay within a few tens of units, so its products are far from
    // overflowing.
    std::vector<long> x, y;
};

// Twice the signed area of the triangle a, b, c: positive when c lies left of the direction a to
// b, zero when the three are collinear. For (0,0), (10,0), (0,10) it is 10 * 10 - 0 * 0 = 100.
long orientation(long ax, long ay, long bx, long by, long cx, long cy)
{
    return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

// Segments cross when each has its ends on opposite sides of the other. A zero orientation would
// be counted with the negative side, so the answer holds only for pairs that passed generic() in
// both directions.
bool properlyCross(const IntRing& a, std::size_t i, const IntRing& b, std::size_t j)
{
    const std::size_t i1 = (i + 1) % a.x.size();
    const std::size_t j1 = (j + 1) % b.x.size();
    const long o1 = orientation(a.x[i], a.y[i], a.x[i1], a.y[i1], b.x[j], b.y[j]);
    const long o2 = orientation(a.x[i], a.y[i], a.x[i1], a.y[i1], b.x[j1], b.y[j1]);
    const long o3 = orientation(b.x[j], b.y[j], b.x[j1], b.y[j1], a.x[i], a.y[i]);
    const long o4 = orientation(b.x[j], b.y[j], b.x[j1], b.y[j1], a.x[i1], a.y[i1]);
    return ((o1 > 0) != (o2 > 0)) && ((o3 > 0) != (o4 > 0));
}

// Generic: no vertex of one ring lies on the line of a segment of the other.
bool generic(const IntRing& a, const IntRing& b)
{
    // Only b's vertices are tested against a's segments, so callers must ask a second time with
    // the rings swapped. The whole line through a segment is used, which also rejects some
    // harmless pairs but leaves no zero orientation for properlyCross.
    for (std::size_t i = 0; i < a.x.size(); ++i) {
        const std::size_t i1 = (i + 1) % a.x.size();
        for (std::size_t j = 0; j < b.x.size(); ++j)
            if (orientation(a.x[i], a.y[i], a.x[i1], a.y[i1], b.x[j], b.y[j]) == 0)
                return false;
    }
    return true;
}

// Counts the edges met by a ray running from the point towards larger x; an odd number means
// inside. Points on the boundary are not treated specially, and generic() keeps them out.
bool inside(long px, long py, const IntRing& r)
{
    bool in = false;
    // j trails i by one and starts at the last vertex, so the closing edge is covered as well.
    for (std::size_t i = 0, j = r.x.size() - 1; i < r.x.size(); j = i++) {
        // A vertex level with the point counts as not above it, so a ray through a vertex is not
        // counted twice where the ring passes from one side to the other. The condition also skips
        // horizontal edges, which keeps the divisor below from being zero.
        if ((r.y[i] > py) != (r.y[j] > py)) {
            const double x = r.x[j] + double(py - r.y[j]) * double(r.x[i] - r.x[j]) / double(r.y[i] - r.y[j]);
            if (px < x)
                in = !in;
        }
    }
    return in;
}

IntRing randomStarRing(std::mt19937& random, int centreLow, int centreHigh, int radiusLow, int radiusHigh)
{
    std::uniform_int_distribution<int> count(3, 7), centre(centreLow, centreHigh), radius(radiusLow, radiusHigh);
    std::uniform_real_distribution<double> jitter(0.0, 1.0);
    IntRing r;
    const int n = count(random);
    const long cx = centre(random), cy = centre(random);
    for (int k = 0; k < n; ++k) {
        // Vertex k gets an angle in the first 80% of its own sector, so the angles strictly
        // increase. Rounding to whole numbers afterwards can still merge neighbours or spoil the
        // ring, which the caller filters out.
        const double angle = 2 * M_PI * (k + 0.8 * jitter(random)) / n;
        const double rad = radius(random);
        r.x.push_back(cx + std::lround(rad * std::cos(angle)));
        r.y.push_back(cy + std::lround(rad * std::sin(angle)));
    }
    return r;
}

tvtRing toRing(const IntRing& r, const tvtCoordinate& offset)
{
    Points points;
    for (std::size_t i = 0; i < r.x.size(); ++i)
        points.emplace_back(double(r.x[i]), double(r.y[i]));
    return ring(points, offset);
}

TEST(tvRelateTest, AgreesWithABruteForceOracleInGenericPositions)
{
    // The fixed seed makes a run repeatable. The standard distributions may give other values in
    // another library, so the counts at the end are checked only against loose minimums.
    std::mt19937 random(20240611);
    int compared = 0;
    int crossing = 0, nested = 0, apart = 0;
    for (int attempt = 0; attempt < 20000 && compared < 3000; ++attempt) {
        // Every third pair is a large ring about the middle and a small one near it, so that nesting
        // is as common as crossing and lying apart.
        const bool aroundTheMiddle = attempt % 3 == 0;
        const IntRing ia = aroundTheMiddle ? randomStarRing(random, 9, 11, 6, 9) : randomStarRing(random, 4, 16, 1, 9);
        const IntRing ib = aroundTheMiddle ? randomStarRing(random, 8, 12, 1, 3) : randomStarRing(random, 4, 16, 1, 9);
        const tvtRing a = toRing(ia, origin);
        const tvtRing b = toRing(ib, origin);
        // A count other than corners + 1 means that a vertex was not taken, and the tvtRing would
        // no longer be the shape the integer check sees.
        if (a.isEmpty() || b.isEmpty() || !a.isValid() || !b.isValid() || a.numPoints() != ia.x.size() + 1 ||
            b.numPoints() != ib.x.size() + 1 || !generic(ia, ib) || !generic(ib, ia))
            continue;
        ++compared;
        bool cross = false;
        for (std::size_t i = 0; i < ia.x.size() && !cross; ++i)
            for (std::size_t j = 0; j < ib.x.size() && !cross; ++j)
                cross = properlyCross(ia, i, ib, j);
        // Vertex 0 decides containment once nothing crosses.
        const bool aInB = !cross && inside(ia.x[0], ia.y[0], ib);
        const bool bInA = !cross && inside(ib.x[0], ib.y[0], ia);
        // Generic pairs have no touches or shared segments, so only four results can occur: 96 for
        // crossing, 66 for a in b, 68 for b in a, and 1 when none of these applies.
        std::int32_t expected = cross ? 96 : (aInB ? 2 + 64 : 0) | (bInA ? 4 + 64 : 0);
        if (expected == 0)
            expected = 1;
        crossing += cross ? 1 : 0;
        nested += aInB || bInA ? 1 : 0;
        apart += expected == 1 ? 1 : 0;
        for (const tvtCoordinate& offset : {origin, shift}) {
            tvRelateState state;
            const std::int32_t ab = tvRelate(state, toRing(ia, offset), toRing(ib, offset));
            const std::int32_t ba = tvRelate(state, toRing(ib, offset), toRing(ia, offset));
            ASSERT_EQ(text(ab), text(expected)) << "case " << compared << " at " << offset.x();
            // Swapping the arguments must exchange the two containment bits and leave Disjoint and
            // Intersect as they are.
            EXPECT_EQ((ab & 4) != 0, (ba & 2) != 0);
            EXPECT_EQ((ab & 2) != 0, (ba & 4) != 0);
            EXPECT_EQ(ab & (1 | 32), ba & (1 | 32));
        }
    }
    // Without these minimums the test could pass with nearly every pair filtered out, or with one
    // kind of outcome hardly tried.
    EXPECT_GE(compared, 1000);
    // Each kind of outcome is well represented.
    EXPECT_GE(crossing, 100);
    EXPECT_GE(nested, 50);
    EXPECT_GE(apart, 100);
}

} // namespace
