/*
 * Feeds short vertex lists to open lines and rings and checks what is stored, which vertices are
 * refused, and how lengths, areas, reference points and position codes follow. Vertices mostly go
 * in one at a time through a shared helper, since repeats, crossings and closing are handled as
 * each vertex arrives. A strict line turns a bad vertex away and remains valid; a lenient one
 * keeps it and becomes invalid. Further tests cover appending, inserting, recomputing and
 * clearing, and rings, which gain an area and a centroid once they close.
 */
#include "tvtPoint.h"
#include "tvtPolyline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

const tvtCoordinate shift(2600000.0, 1200000.0);
const tvtCoordinate origin(0.0, 0.0);

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

// Adds the vertices one by one; returns the index of the first refused vertex, or -1.
template <typename Line>
int addAll(Line& line, std::initializer_list<tvtCoordinate> vertices, const tvtCoordinate& offset = origin)
{
    // Counts the vertices offered, not those stored: a repeated vertex is accepted and dropped,
    // yet still moves the index on.
    int i = 0;
    for (const tvtCoordinate& v : vertices) {
        if (!line.addVertex(v + offset))
            return i;
        ++i;
    }
    return -1;
}

template <typename Line> Line strict()
{
    Line line;
    line.setStrict(true);
    return line;
}

// Returns void because a fatal GoogleTest assertion needs that. A wrong count ends only this
// helper, before an index past the end is read; the calling test goes on.
void expectVertices(const tvtPolyline& line, std::initializer_list<tvtCoordinate> expected)
{
    ASSERT_EQ(line.numPoints(), expected.size());
    std::uint32_t i = 0;
    for (const tvtCoordinate& v : expected) {
        EXPECT_DOUBLE_EQ(line.vertex(i).x(), v.x()) << "vertex " << i;
        EXPECT_DOUBLE_EQ(line.vertex(i).y(), v.y()) << "vertex " << i;
        ++i;
    }
}

// Names the vertex at which a strict line refuses and the code it then reports; -1 and 0 stand for
// no refusal. The list is a view of an array that lives as long as the table at namespace scope,
// so a copy of it must not outlive the table.
struct RefusalCase {
    const char* name;
    std::initializer_list<tvtCoordinate> vertices;
    int refusedAt;
    int code;
};

// In the first case the repeated (0, 0) is taken at index 1, so the refusal comes at 3 although
// only two vertices are stored. The collinear case would close without enclosing any area. In the
// fourth, the closing segment from (15, 5) to (0, 0) passes x = 10 at about y = 3.3 and cuts the
// side from (10, 0) to (10, 10).
const RefusalCase refusalCases[] = {
    {"vertex on the last segment", {c(0, 0), c(0, 0), c(10, 0), c(5, 0)}, 3, tvCodeVertexOnGeometry},
    {"segment crossing the first", {c(0, 0), c(10, 10), c(10, 0), c(0, 10)}, 3, tvCodeSelfIntersecting},
    {"three collinear vertices closing", {c(0, 0), c(10, 0), c(20, 0), c(0, 0)}, 3, tvCodeUncleanGeometry},
    {"closing segment crossing", {c(0, 0), c(10, 0), c(10, 10), c(15, 5), c(0, 0)}, 4, tvCodeSelfIntersecting},
    {"two vertices cannot close", {c(0, 0), c(10, 0), c(0, 0)}, 2, tvCodeVertexOnGeometry},
    {"vertex after closing", {c(0, 0), c(10, 0), c(10, 10), c(0, 0), c(5, 5)}, 4, tvCodeLineClosed},
    {"a clean square", {c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0, 0)}, -1, 0},
};

TEST(tvtPolylineTest, StrictLinesRefuseBadVerticesAndStayUnchanged)
{
    for (const tvtCoordinate& offset : {origin, shift}) {
        for (const RefusalCase& r : refusalCases) {
            SCOPED_TRACE(r.name);
            SCOPED_TRACE(offset.x());
            tvtPolyline line = strict<tvtPolyline>();
            EXPECT_EQ(addAll(line, r.vertices, offset), r.refusedAt);
            EXPECT_EQ(line.lastMessage(), r.code);
            EXPECT_TRUE(line.isValid());
        }
    }
}

TEST(tvtPolylineTest, LenientLinesTakeBadVerticesAndTurnInvalid)
{
    for (const RefusalCase& r : refusalCases) {
        SCOPED_TRACE(r.name);
        tvtPolyline line;
        EXPECT_EQ(addAll(line, r.vertices), -1);
        // The code a strict line gives on refusal is also left on a lenient line that takes the
        // vertex, and only the case without a code stays valid.
        EXPECT_EQ(line.isValid(), r.code == 0);
        EXPECT_EQ(line.lastMessage(), r.code);
    }
    tvtPolyline crossing;
    addAll(crossing, {c(0, 0), c(10, 10), c(10, 0), c(0, 10)});
    EXPECT_EQ(crossing.numPoints(), 4u);
    EXPECT_DOUBLE_EQ(crossing.length(), 10 * std::sqrt(2.0) * 2 + 10);
}

// The crossing check keeps an index of the segments it has seen; a line copied, moved or assigned
// elsewhere and continued there must still see every earlier segment.
TEST(tvtPolylineTest, ALineContinuedAfterACopyOrMoveStillRefusesCrossingIt)
{
    tvtPolyline zigzag = strict<tvtPolyline>();
    for (int i = 0; i < 300; ++i)
        ASSERT_TRUE(zigzag.addVertex(c(i, i % 2 * 10)));
    const struct {
        const char* name;
        // Lambdas without captures convert to this plain function pointer. Each way gets the same
        // zigzag by reference and has to leave it intact for the next, which is why the move is
        // made from a local copy.
        tvtPolyline (*elsewhere)(tvtPolyline&);
    } ways[] = {
        {"copied", [](tvtPolyline& line) { return tvtPolyline(line); }},
        {"moved", [](tvtPolyline& line) {
             tvtPolyline source(line);
             return tvtPolyline(std::move(source));
         }},
        {"assigned", [](tvtPolyline& line) {
             tvtPolyline target = strict<tvtPolyline>();
             target = line;
             return target;
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        tvtPolyline line = way.elsewhere(zigzag);
        // The segment from the last vertex (299, 10) down to (150.5, -5) runs through the strokes
        // between x = 299 and x = 200. After the refusal the line still ends at (299, 10), so
        // (300, 20) can be added without crossing anything.
        EXPECT_FALSE(line.addVertex(c(150.5, -5)));
        EXPECT_EQ(line.lastMessage(), tvCodeSelfIntersecting);
        EXPECT_EQ(line.numPoints(), 300u);
        EXPECT_TRUE(line.addVertex(c(300, 20)));
    }
}

TEST(tvtPolylineTest, RepeatedVerticesAreDropped)
{
    tvtPolyline line;
    EXPECT_EQ(addAll(line, {c(0, 0), c(0, 0), c(10, 0)}), -1);
    EXPECT_EQ(line.numPoints(), 2u);
    EXPECT_FALSE(line.isEmpty());
    tvtPolyline single;
    single.addVertex(c(3, 4));
    EXPECT_TRUE(single.isEmpty()) << "one vertex is not a line yet";
    EXPECT_EQ(single.boundingBox(), tvtBoundingBox(c(3, 4), c(3, 4)));
}

// A line closes when a vertex falls within the tolerance of the first one, as (0.0004, 0) does
// here. A clockwise line is then turned round: the first vertex keeps its place and the ones
// between run backwards, so indices no longer match the order of adding.
TEST(tvtPolylineTest, ClosingKeepsAnExactCopyAndTurnsCounterClockwise)
{
    tvtPolyline ccw;
    addAll(ccw, {c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0.0004, 0)});
    EXPECT_TRUE(ccw.isClosed());
    EXPECT_FALSE(ccw.isReversed());
    EXPECT_DOUBLE_EQ(ccw.vertex(4).x(), 0.0) << "the closing vertex is an exact copy of the first";
    EXPECT_DOUBLE_EQ(ccw.length(), 40.0);

    tvtPolyline cw;
    addAll(cw, {c(0, 0), c(0, 10), c(10, 10), c(10, 0), c(0, 0)});
    EXPECT_TRUE(cw.isClosed());
    EXPECT_TRUE(cw.isReversed());
    expectVertices(cw, {c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0, 0)});
    EXPECT_DOUBLE_EQ(cw.length(), 40.0);
    EXPECT_EQ(cw.point(), c(0, 0)) << "a polyline's reference is the middle of its first and last vertex";
}

TEST(tvtPolylineTest, TurningALineRoundKeepsTheLengthOfItsSegments)
{
    // Clockwise and lopsided: once turned, the vertex before the closing copy is no longer the one the
    // closing segment came from.
    const double expected = 10.0 + std::sqrt(500.0) + 20.0;
    tvtPolyline line;
    addAll(line, {c(0, 0), c(0, 10), c(20, 0), c(0, 0)});
    ASSERT_TRUE(line.isReversed());
    EXPECT_DOUBLE_EQ(line.length(), expected);
    tvtRing ring;
    addAll(ring, {c(0, 0), c(0, 10), c(20, 0), c(0, 0)});
    EXPECT_DOUBLE_EQ(ring.length(), expected);
    ring.update();
    EXPECT_DOUBLE_EQ(ring.length(), expected);
}

TEST(tvtPolylineTest, CurveQueries)
{
    tvtPolyline open;
    addAll(open, {c(0, 0), c(10, 0), c(10, 10), c(0, 10)});
    // Halfway along the 30 units of path is 15: ten along the first side and five up the second.
    // This is also the middle of the middle segment.
    EXPECT_EQ(open.midPoint(), c(10, 5));
    // Directions are plain differences, not unit vectors: the start one points from the first
    // vertex to the second, the end one from the last vertex back to its neighbour.
    EXPECT_EQ(open.startDirection(), c(10, 0));
    EXPECT_EQ(open.endPoint(), c(0, 10));
    EXPECT_EQ(open.point(), c(0, 5));
    tvtPolyline two;
    addAll(two, {c(0, 0), c(10, 0)});
    EXPECT_EQ(two.endDirection(), c(-10, 0));
    tvtPolyline three;
    addAll(three, {c(0, 0), c(10, 0), c(10, 10)});
    EXPECT_EQ(three.midPoint(), c(10, 0));
    // An index past the end gives (0, 0) without z, and the queries on an empty line below do
    // likewise, so that value alone does not prove that a vertex exists.
    const tvtCoordinate& outside = three.vertex(7);
    EXPECT_DOUBLE_EQ(outside.x(), 0.0);
    EXPECT_FALSE(outside.hasZ());
    const tvtPolyline none;
    EXPECT_EQ(none.startPoint(), c(0, 0));
    EXPECT_EQ(none.endDirection(), c(0, 0));
    EXPECT_EQ(none.midPoint(), c(0, 0));
}

TEST(tvtPolylineTest, LocateOnALine)
{
    tvtPolyline line;
    addAll(line, {c(0, 0), c(10, 0), c(10, 10)});
    EXPECT_EQ(line.locate(c(5, 0)), 2);
    // This query lies on the second segment as well; the vertex code 3 takes precedence over 2.
    EXPECT_EQ(line.locate(c(10, 0.0004)), 3);
    EXPECT_EQ(line.locate(c(5, 5)), 0);
    EXPECT_EQ(line.locate(c(20, 0)), 0);
    EXPECT_EQ(line.locatePoint(tvtPoint(c(10, 5))), 2);
    EXPECT_EQ(tvtPolyline().locate(c(0, 0)), 0);
}

TEST(tvtPolylineTest, LocateWithoutZOnALineWithZUsesThePlane)
{
    tvtPolyline line;
    line.addVertex(tvtCoordinate(0, 0, 5));
    line.addVertex(tvtCoordinate(10, 0, 5));
    EXPECT_EQ(line.locate(c(5, 0)), 2);
    EXPECT_EQ(line.locate(tvtCoordinate(5, 0, 0)), 0) << "a query with z is held to the box's z range";
    EXPECT_EQ(line.locate(tvtCoordinate(5, 0, 5)), 2);
}

TEST(tvtPolylineTest, AppendForwardAndBackwardTakesASharedVertexOnce)
{
    tvtPolyline line;
    addAll(line, {c(0, 0), c(10, 0)});
    tvtPolyline next;
    addAll(next, {c(10, 0), c(10, 10)});
    EXPECT_TRUE(line.append(next, true));
    expectVertices(line, {c(0, 0), c(10, 0), c(10, 10)});
    tvtPolyline back;
    addAll(back, {c(0, 20), c(10, 10)});
    EXPECT_TRUE(line.append(back, false));
    expectVertices(line, {c(0, 0), c(10, 0), c(10, 10), c(0, 20)});
    EXPECT_DOUBLE_EQ(line.length(), 20.0 + std::sqrt(200.0));
}

TEST(tvtPolylineTest, AppendingALineToItself)
{
    tvtPolyline line;
    addAll(line, {c(0, 0), c(10, 0), c(10, 10)});
    // Source and target are one object, so the append must not take its own new vertices for
    // source ones. Read backwards, (10, 10) is dropped as a repeat, then (10, 0) and (0, 0) are
    // added: 3 + 2 = 5.
    EXPECT_TRUE(line.append(line, false));
    EXPECT_EQ(line.numPoints(), 5u);
}

TEST(tvtPolylineTest, FailedAppendRestoresTheWholeLine)
{
    tvtPolyline line = strict<tvtPolyline>();
    addAll(line, {c(0, 0), c(0, 10), c(10, 10)});
    // A snapshot to compare with, since the append closes and turns the line before it fails:
    // vertices, length, box and reference point all have to be put back, while the message code
    // stays to tell the reason.
    const tvtPolyline before(line);
    tvtPolyline other;
    // Closes the line clockwise (so it is turned round), then offers a vertex to the closed line.
    addAll(other, {c(10, 0), c(0, 0), c(5, 5)});
    EXPECT_FALSE(line.append(other, true));
    EXPECT_EQ(line.lastMessage(), tvCodeLineClosed);
    expectVertices(line, {c(0, 0), c(0, 10), c(10, 10)});
    EXPECT_FALSE(line.isClosed());
    EXPECT_FALSE(line.isReversed());
    EXPECT_TRUE(line.isValid());
    EXPECT_FALSE(line.isEmpty());
    EXPECT_DOUBLE_EQ(line.length(), before.length());
    EXPECT_EQ(line.boundingBox(), before.boundingBox());
    EXPECT_EQ(line.point(), before.point());
}

TEST(tvtPolylineTest, InsertVertexOnSegment)
{
    tvtPolyline line;
    addAll(line, {c(0, 0), c(10, 0), c(10, 10)});
    // Three vertices make segments 0 and 1, so 2 is already out of range.
    EXPECT_FALSE(line.insertVertexOnSegment(2, c(10, 5)));
    EXPECT_EQ(line.lastMessage(), tvCodeIndexOutOfRange);
    EXPECT_TRUE(line.insertVertexOnSegment(0, c(10.0004, 0)));
    EXPECT_EQ(line.numPoints(), 3u) << "a vertex equal to an end is accepted without change";
    EXPECT_FALSE(line.insertVertexOnSegment(1, c(11, 5)));
    EXPECT_EQ(line.lastMessage(), tvCodeVertexNotOnLine);
    EXPECT_TRUE(line.insertVertexOnSegment(1, c(10, 5)));
    expectVertices(line, {c(0, 0), c(10, 0), c(10, 5), c(10, 10)});
    tvtPolyline single;
    single.addVertex(c(0, 0));
    EXPECT_FALSE(single.insertVertexOnSegment(0, c(0, 0)));
}

TEST(tvtPolylineTest, ClearKeepsTagAndPrecision)
{
    tvtPolyline line(5);
    line.setPrecision(6);
    // The line crosses itself on purpose: clear() has to reset the validity and the message as
    // well as the vertices.
    addAll(line, {c(0, 0), c(10, 10), c(10, 0), c(0, 10)});
    ASSERT_FALSE(line.isValid());
    line.clear();
    EXPECT_EQ(line.numPoints(), 0u);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(line.isValid());
    EXPECT_EQ(line.lastMessage(), 0);
    EXPECT_DOUBLE_EQ(line.length(), 0.0);
    EXPECT_EQ(line.tag(), 5);
    EXPECT_EQ(line.precision(), 6);
    EXPECT_TRUE(line.boundingBox().isEmpty()) << "no stale extent is left behind";
    EXPECT_EQ(line.point(), c(0, 0));
}

// The ends (0, 0) and (10, 0) differ, so the line stays open after update(). Its length is 3 * 10,
// since the vertex inserted at (0, 5) only divides a segment, and its reference is the middle of
// the two ends.
TEST(tvtPolylineTest, UpdateRecomputesAndCloses)
{
    tvtPolyline line;
    addAll(line, {c(0, 0), c(0, 10), c(10, 10), c(10, 0)});
    line.insertVertexOnSegment(0, c(0, 5));
    line.update();
    EXPECT_DOUBLE_EQ(line.length(), 30.0);
    EXPECT_FALSE(line.isClosed());
    EXPECT_EQ(line.point(), c(5, 0));
}

TEST(tvtPolylineTest, EqualityComparesEveryVertex)
{
    tvtPolyline a, b, d;
    addAll(a, {c(0, 0), c(10, 0), c(10, 10)});
    addAll(b, {c(0, 0), c(10.0004, 0), c(10, 10)});
    addAll(d, {c(0, 0), c(10, 1), c(10, 10)});
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a == d);
    const std::unique_ptr<tvtShape> copy = a.clone();
    EXPECT_TRUE(*copy == a);
    EXPECT_EQ(copy->type(), tvTypeLineString);
}

// ---- rings

TEST(tvtRingTest, ARingIsEmptyUntilItClosesAndThenHasAreaAndCentroid)
{
    for (const tvtCoordinate& offset : {origin, shift}) {
        SCOPED_TRACE(offset.x());
        tvtRing ring;
        addAll(ring, {c(0, 0), c(0, 10), c(10, 10), c(10, 0)}, offset);
        EXPECT_TRUE(ring.isEmpty());
        ring.addVertex(c(0, 0) + offset);
        EXPECT_FALSE(ring.isEmpty());
        EXPECT_TRUE(ring.isReversed());
        EXPECT_NEAR(ring.area(), 100.0, 1e-6);
        EXPECT_NEAR(ring.point().x() - offset.x(), 5.0, 1e-6);
        EXPECT_NEAR(ring.point().y() - offset.y(), 5.0, 1e-6);
    }
}

TEST(tvtRingTest, CentroidOfAConcaveRing)
{
    tvtRing ring;
    addAll(ring, {c(0, 0), c(20, 0), c(20, 10), c(10, 10), c(10, 20), c(0, 20), c(0, 0)});
    EXPECT_DOUBLE_EQ(ring.area(), 300.0);
    // Split the ring into a 20 by 10 block centred at (10, 5) and a 10 by 10 block centred at (5,
    // 15): x = (200 * 10 + 100 * 5) / 300 = 25 / 3, and y comes out the same.
    EXPECT_NEAR(ring.point().x(), 25.0 / 3.0, 1e-12);
    EXPECT_NEAR(ring.point().y(), 25.0 / 3.0, 1e-12);
}

struct LocateCase {
    const char* name;
    tvtCoordinate query;
    int where;
};

// A side includes one of its ends and not the other, so a vertex on the ray is not miscounted. For
// (5, 5) in the L, the ray to the right meets the side at x = 10 at its upper end and the side at
// x = 20 at its lower end; just one counts, and the odd total means inside. For (2, 5) in the
// notched square, both notch sides lie above the ray and count twice or not at all, and the side
// at x = 10 makes the total odd.
TEST(tvtRingTest, LocateWithTheHalfOpenCrossingRule)
{
    tvtRing square;
    addAll(square, {c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0, 0)});
    // A square with a notch down to (5,5) from its top edge, and an L with a horizontal inner edge.
    tvtRing notched;
    addAll(notched, {c(0, 0), c(10, 0), c(10, 10), c(5, 5), c(0, 10), c(0, 0)});
    tvtRing ell;
    addAll(ell, {c(0, 0), c(10, 0), c(10, 5), c(20, 5), c(20, 10), c(0, 10), c(0, 0)});
    const struct {
        const char* ringName;
        const tvtRing& ring;
        std::vector<LocateCase> cases;
    } rings[] = {
        {"square",
         square,
         {{"inside", c(5, 5), 1}, {"on an edge", c(10, 5), 2}, {"on a vertex", c(10, 10), 3},
          {"outside", c(15, 5), 0}, {"on the bottom edge", c(5, 0), 2}}},
        {"notched",
         notched,
         {{"ray through the notch vertex", c(2, 5), 1}, {"right arm", c(7, 5), 1}, {"in the notch", c(5, 7), 0},
          {"top of the notch", c(5, 10), 0}, {"notch vertex", c(5, 5), 3}}},
        {"ell",
         ell,
         {{"ray along a horizontal edge", c(5, 5), 1}, {"below the strip", c(15, 4), 0},
          {"on the horizontal edge", c(15, 5), 2}}},
    };
    for (const tvtCoordinate& offset : {origin, shift}) {
        for (const auto& r : rings) {
            SCOPED_TRACE(r.ringName);
            // Rebuilt vertex by vertex, closing copy included, so the shifted ring goes through
            // closing again.
            tvtRing moved;
            for (std::uint32_t i = 0; i < r.ring.numPoints(); ++i)
                moved.addVertex(r.ring.vertex(i) + offset);
            for (const LocateCase& l : r.cases) {
                SCOPED_TRACE(l.name);
                EXPECT_EQ(moved.locate(l.query + offset), l.where);
            }
        }
    }
}

TEST(tvtRingTest, RingFromPolylineAndBack)
{
    tvtPolyline cw;
    addAll(cw, {c(0, 0), c(0, 10), c(10, 10), c(10, 0)});
    const tvtRing open(cw);
    EXPECT_EQ(open.type(), tvTypeRing);
    EXPECT_TRUE(open.isEmpty());
    EXPECT_EQ(open.numPoints(), 4u);

    cw.addVertex(c(0, 0));
    const tvtRing closed(cw);
    EXPECT_FALSE(closed.isEmpty());
    EXPECT_DOUBLE_EQ(closed.area(), 100.0);
    EXPECT_EQ(closed.point(), c(5, 5));

    // As a line, the same vertices get the line's reference again: the middle of the first and
    // last vertex, (0, 0), instead of the centroid (5, 5).
    const tvtPolyline line(closed);
    EXPECT_EQ(line.type(), tvTypeLineString);
    EXPECT_EQ(line.numPoints(), 5u);
    EXPECT_TRUE(line.isClosed());
    EXPECT_EQ(line.isReversed(), closed.isReversed());
    EXPECT_EQ(line.point(), c(0, 0));
    const std::unique_ptr<tvtShape> lineCopy = line.clone();
    EXPECT_EQ(lineCopy->type(), tvTypeLineString);

    const tvtRing copy(closed);
    EXPECT_EQ(copy.type(), tvTypeRing) << "a ring's copy stays a ring";
    EXPECT_DOUBLE_EQ(copy.area(), 100.0);

    tvtRing assigned;
    // assign() takes over the vertices but not the type, and the ring has its area afterwards.
    assigned.assign(cw);
    EXPECT_EQ(assigned.type(), tvTypeRing);
    EXPECT_DOUBLE_EQ(assigned.area(), 100.0);
    EXPECT_FALSE(assigned.isEmpty());
}

TEST(tvtRingTest, UpdateKeepsTheReferenceAtTheCentroid)
{
    tvtRing ring;
    addAll(ring, {c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0, 0)});
    ring.insertVertexOnSegment(0, c(5, 0));
    ring.update();
    EXPECT_DOUBLE_EQ(ring.area(), 100.0);
    EXPECT_DOUBLE_EQ(ring.length(), 40.0);
    EXPECT_EQ(ring.point(), c(5, 5));
    EXPECT_FALSE(ring.isEmpty());
}

TEST(tvtRingTest, FailedAppendRestoresTheArea)
{
    tvtRing ring = strict<tvtRing>();
    addAll(ring, {c(0, 0), c(10, 0), c(10, 10), c(0, 10), c(0, 0)});
    tvtPolyline more;
    // The first vertex repeats the ring's end; the second is new and cannot go onto a closed ring.
    addAll(more, {c(0, 0), c(-5, -5)});
    EXPECT_FALSE(ring.append(more, true));
    EXPECT_EQ(ring.lastMessage(), tvCodeLineClosed);
    EXPECT_DOUBLE_EQ(ring.area(), 100.0);
    EXPECT_EQ(ring.numPoints(), 5u);
    EXPECT_EQ(ring.point(), c(5, 5));
    EXPECT_FALSE(ring.isEmpty());
}

TEST(tvtRingTest, AppendClosesARing)
{
    tvtRing ring;
    addAll(ring, {c(0, 0), c(10, 0), c(10, 10)});
    tvtPolyline rest;
    // The shared (10, 10) is taken once and (0, 0) closes the ring, which is no longer empty from
    // then on.
    addAll(rest, {c(10, 10), c(0, 10), c(0, 0)});
    EXPECT_TRUE(ring.append(rest, true));
    EXPECT_FALSE(ring.isEmpty());
    EXPECT_DOUBLE_EQ(ring.area(), 100.0);
    tvtRing other(ring);
    EXPECT_TRUE(ring == other);
    ring.clear();
    EXPECT_DOUBLE_EQ(ring.area(), 0.0);
    EXPECT_TRUE(ring.boundingBox().isEmpty());
}

} // namespace
