/*
 * Checks what collections of points, lines, rings and polygons accept, and how their contents,
 * bounding box and equality follow each change. A point collection refuses a point equal to a
 * member, and a ring collection refuses a ring that overlaps one; for polygons the overlap rule is
 * checked on replace. The tests add, remove, replace, assign and copy members, then add again to
 * see whether the check knows the current members and no former ones. Two tests repeat this with
 * more than a hundred thousand members, where comparing each new member with all the others would
 * be too slow.
 */
#include "tvcCollection.h"
#include "ConsoleLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

// Goes round the corners from (x0, y0) and ends by repeating it, so the ring is closed. Callers
// pass the lower corner first.
tvtRing squareRing(double x0, double y0, double x1, double y1)
{
    tvtRing r;
    for (const tvtCoordinate& v : {c(x0, y0), c(x1, y0), c(x1, y1), c(x0, y1), c(x0, y0)})
        r.addVertex(v);
    return r;
}

tvtPolygon squarePolygon(double x0, double y0, double x1, double y1)
{
    tvtPolygon p;
    p.addRing(squareRing(x0, y0, x1, y1));
    return p;
}

TEST(tvcCollectionTest, TypesAndEmptiness)
{
    EXPECT_EQ(tvcPoint().type(), tvTypePointCollection);
    EXPECT_EQ(tvcPolyline().type(), tvTypeLineStringCollection);
    EXPECT_EQ(tvcRing().type(), tvTypeRingSet);
    EXPECT_EQ(tvcPolygon().type(), tvTypePolygonCollection);
    const tvcPoint points;
    EXPECT_TRUE(points.isEmpty());
    // An index past the end gives an empty shape of the member type, so callers may ask without
    // checking the count first.
    EXPECT_TRUE(points.member(3).isEmpty());
    EXPECT_EQ(points.member(3).type(), tvTypePoint);
}

TEST(tvcCollectionTest, PointsRefuseEqualPointsButNotAnotherTag)
{
    tvcPoint points;
    ASSERT_TRUE(points.add(tvtPoint(c(1, 1))));
    // The two x values are 0.0004 apart, inside the window of 0.001, so this counts as the same
    // point. The next line uses the very same place, but its tag makes it another point.
    EXPECT_FALSE(points.add(tvtPoint(c(1.0004, 1))));
    EXPECT_TRUE(points.add(tvtPoint(5, c(1, 1))));
    EXPECT_FALSE(points.add(tvtPoint())) << "an empty point";
    EXPECT_EQ(points.numMembers(), 2u);
}

// Equal points are those within the window of one unit of the third decimal, with the same tag, z
// compared only when both have it; wherever they lie, also across cell and sign boundaries.
TEST(tvcCollectionTest, PointsAreComparedAtTheEqualityWindowWhereverTheyLie)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Two cases cross a boundary where rounding alone would part near points. Across zero, x and y
    // each differ by 0.0008 while their signs change. Far from the origin, 2600000.0004 and
    // 2599999.9997 are 0.0007 apart although their whole parts differ.
    const struct {
        const char* name;
        tvtPoint first;
        tvtPoint second;
        bool secondTaken;
    } cases[] = {
        {"0.0009 apart", tvtPoint(c(1, 1)), tvtPoint(c(1.0009, 1)), false},
        {"0.0011 apart", tvtPoint(c(1, 1)), tvtPoint(c(1.0011, 1)), true},
        {"across zero", tvtPoint(c(-0.0004, 0.0004)), tvtPoint(c(0.0004, -0.0004)), false},
        {"far from the origin", tvtPoint(c(2600000.0004, 1200000)), tvtPoint(c(2599999.9997, 1200000)),
         false},
        {"another tag", tvtPoint(c(1, 1)), tvtPoint(7, c(1, 1)), true},
        {"another z", tvtPoint(tvtCoordinate(1, 1, 5)), tvtPoint(tvtCoordinate(1, 1, 6)), true},
        {"z on one side only", tvtPoint(tvtCoordinate(1, 1, 5)), tvtPoint(c(1, 1)), false},
        {"far beyond any cell", tvtPoint(c(1e300, 1)), tvtPoint(c(1e300, 1)), false},
        {"infinity equals nothing", tvtPoint(c(inf, 1)), tvtPoint(c(inf, 1)), true},
        {"no number equals nothing", tvtPoint(c(nan, 1)), tvtPoint(c(nan, 1)), true},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        tvcPoint points;
        ASSERT_TRUE(points.add(t.first));
        EXPECT_EQ(points.add(t.second), t.secondTaken);
        // A point that equals itself must now be refused. Infinity and NaN do not equal even
        // themselves, so for those two cases the same point is expected to be taken again.
        EXPECT_EQ(points.add(t.first), !(t.first == t.first)) << "the first again";
    }
}

TEST(tvcCollectionTest, TheDuplicateCheckFollowsChangesToTheMembers)
{
    tvcPoint points;
    ASSERT_TRUE(points.add(tvtPoint(c(1, 1))));
    ASSERT_TRUE(points.add(tvtPoint(c(2, 2))));
    ASSERT_TRUE(points.remove(tvtPoint(c(1, 1))));
    EXPECT_TRUE(points.add(tvtPoint(c(1, 1)))) << "removed";
    // After the removal and the new add, place 0 holds (2, 2). Replacing it frees that place for a
    // later add and blocks (5, 5) instead.
    ASSERT_TRUE(points.replace(0, tvtPoint(c(5, 5))));
    EXPECT_TRUE(points.add(tvtPoint(c(2, 2)))) << "replaced";
    EXPECT_FALSE(points.add(tvtPoint(c(5, 5))));
    ASSERT_TRUE(points.removeAt(0));
    EXPECT_TRUE(points.add(tvtPoint(c(5, 5)))) << "removed by place";
    tvcPoint other;
    other.add(tvtPoint(c(9, 9)));
    // Assignment has to swap the check along with the members: (5, 5) from before is free again,
    // and (9, 9) from the other collection is refused.
    points = other;
    EXPECT_TRUE(points.add(tvtPoint(c(5, 5)))) << "assigned";
    EXPECT_FALSE(points.add(tvtPoint(c(9, 9))));
    points.clear();
    EXPECT_TRUE(points.add(tvtPoint(c(9, 9)))) << "cleared";

    tvcRing rings;
    ASSERT_TRUE(rings.add(squareRing(0, 0, 10, 10)));
    ASSERT_TRUE(rings.add(squareRing(20, 0, 30, 10)));
    // The ring from 0 to 10 gives way to one from 40 to 50. A small ring at 2 to 4 then has room,
    // while one at 42 to 44 lies inside the new member until that is removed.
    ASSERT_TRUE(rings.replace(0, squareRing(40, 0, 50, 10)));
    EXPECT_TRUE(rings.add(squareRing(2, 2, 4, 4))) << "replaced";
    EXPECT_FALSE(rings.add(squareRing(42, 2, 44, 4)));
    ASSERT_TRUE(rings.removeAt(0));
    EXPECT_TRUE(rings.add(squareRing(42, 2, 44, 4))) << "removed";
    const tvcRing copy(rings);
    // Copied twice, so the check has to survive the copying of a copy. The refused ring lies
    // inside the member from 20 to 30.
    tvcRing fromCopy(copy);
    EXPECT_FALSE(fromCopy.add(squareRing(21, 1, 29, 9))) << "a copy keeps the check";
}

// Sizes at which every new member was compared with every member before, which took minutes.
TEST(tvcCollectionTest, ManyPointsKeepOneOfEachPlace)
{
    const int side = 400;
    tvcPoint points;
    const tvtCoordinate origin(2600000, 1200000);
    // Lays the points out in rows of 400, half a unit apart and so far outside the window. Index
    // 401 is column 1 of row 1, at the origin plus (0.5, 0.5).
    const auto place = [&](int i) { return origin + c((i % side) * 0.5, (i / side) * 0.5); };
    for (int i = 0; i < side * side; ++i) {
        ASSERT_TRUE(points.add(tvtPoint(place(i)))) << i;
        // Index i / 3 is smaller than i here, so its point is already a member: at i = 10 the
        // point tried is 0.0004 beside number 3. This looks for duplicates among old members too,
        // not just the latest.
        if (i % 7 == 3) {
            ASSERT_FALSE(points.add(tvtPoint(place(i / 3) + c(0.0004, 0)))) << "near an earlier point, " << i;
        }
    }
    EXPECT_EQ(points.numMembers(), static_cast<std::uint32_t>(side * side));
}

TEST(tvcCollectionTest, ManyRingsApartAndTheOverlappingOnesRefused)
{
    const int perRow = 300;
    const int count = 120000;
    tvcRing rings;
    for (int i = 0; i < count; ++i) {
        // Unit squares two units apart leave a gap of one unit between neighbours, so none of them
        // touch.
        const double x = 2.0 * (i % perRow);
        const double y = 2.0 * (i / perRow);
        ASSERT_TRUE(rings.add(squareRing(x, y, x + 1, y + 1))) << i;
        if (i % 11 == 5) {
            // Shifted by half a unit, this square covers a quarter of the ring just added. It ends
            // at x + 1.5, before the next column at x + 2.
            ASSERT_FALSE(rings.add(squareRing(x + 0.5, y + 0.5, x + 1.5, y + 1.5))) << "overlapping " << i;
        }
    }
    EXPECT_EQ(rings.numMembers(), static_cast<std::uint32_t>(count));
    // This square fills the gap between the first four rings and meets each in one corner, such as
    // (1, 1) and (2, 2). Touching is not overlapping.
    EXPECT_TRUE(rings.add(squareRing(1, 1, 2, 2))) << "touching corners only";
}

// Only the refused polygon is told, in the engine's log: nothing reaches standard output, the engine's
// tagged log.
TEST(tvcCollectionTest, EmptyPolylinesAndPolygonsAreRefused)
{
    ConsoleLog log;
    tvcPolyline lines;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(lines.add(tvtPolyline()));
    // Checked before the polygon is tried, so the single line expected at the end can only come
    // from the polygon.
    EXPECT_EQ(log.lines, std::vector<ConsoleLog::Line>{});
    tvcPolygon polygons;
    EXPECT_FALSE(polygons.add(tvtPolygon()));
    // Fetching the text also ends the capture, which would otherwise keep swallowing the output of
    // later tests.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.lines, std::vector<ConsoleLog::Line>{ConsoleLog::told("error")});
}

TEST(tvcCollectionTest, RingsRefuseOverlaps)
{
    tvcRing rings;
    ASSERT_TRUE(rings.add(squareRing(0, 0, 10, 10)));
    EXPECT_FALSE(rings.add(squareRing(5, 5, 15, 15))) << "crossing";
    EXPECT_FALSE(rings.add(squareRing(2, 2, 4, 4))) << "nested";
    EXPECT_TRUE(rings.add(squareRing(10, 10, 20, 20))) << "touching in a corner";
    EXPECT_TRUE(rings.add(squareRing(30, 0, 40, 10)));
    EXPECT_EQ(rings.numMembers(), 3u);
    // The box covers only the three accepted rings; the refused one from 5 to 15 leaves no trace.
    // The point below is the middle of this box: 40 / 2 and 20 / 2.
    EXPECT_EQ(rings.boundingBox(), tvtBoundingBox(c(0, 0), c(40, 20)));
    EXPECT_EQ(rings.point(), c(20, 10));
}

TEST(tvcCollectionTest, PolygonReplacementMustNotOverlapTheOthers)
{
    tvcPolygon polygons;
    polygons.add(squarePolygon(0, 0, 10, 10));
    polygons.add(squarePolygon(20, 0, 30, 10));
    // Refused because of the other member, from 0 to 10, not because of the one it would replace.
    EXPECT_FALSE(polygons.replace(1, squarePolygon(5, 5, 15, 15)));
    EXPECT_FALSE(polygons.replace(1, tvtPolygon()));
    EXPECT_TRUE(polygons.replace(0, squarePolygon(2, 2, 8, 8))) << "its own old place does not count";
    EXPECT_TRUE(polygons.replace(1, squarePolygon(40, 0, 50, 10)));
    // The lower x is now 2 and no longer 0, so the box is worked out from the present members and
    // can shrink as well as grow.
    EXPECT_EQ(polygons.boundingBox(), tvtBoundingBox(c(2, 0), c(50, 10)));
}

TEST(tvcCollectionTest, RemoveReplaceAndGet)
{
    tvcPolyline lines;
    tvtPolyline a, b;
    a.addVertex(c(0, 0));
    a.addVertex(c(1, 0));
    b.addVertex(c(0, 5));
    b.addVertex(c(3, 5));
    lines.add(a);
    lines.add(b);
    EXPECT_TRUE(lines.remove(a));
    // With the first line gone, the box shrinks to the one that is left.
    EXPECT_EQ(lines.boundingBox(), tvtBoundingBox(c(0, 5), c(3, 5)));
    EXPECT_FALSE(lines.remove(a));
    EXPECT_TRUE(lines.replace(0, a));
    EXPECT_EQ(lines.boundingBox(), tvtBoundingBox(c(0, 0), c(1, 0)));
    tvtPolyline out;
    EXPECT_TRUE(lines.get(0, out));
    EXPECT_TRUE(out == a);
    // One member is left, so index 1 is just past the end: the call reports false.
    EXPECT_FALSE(lines.get(1, out));
    EXPECT_TRUE(lines.removeAt(0));
    EXPECT_TRUE(lines.isEmpty());
    // On an empty collection even index 0 is out of range, for removing and for replacing alike.
    EXPECT_FALSE(lines.removeAt(0));
    EXPECT_FALSE(lines.replace(0, a));
}

TEST(tvcCollectionTest, AddAllAndReplaceWith)
{
    tvcPoint target;
    target.add(tvtPoint(c(0, 0)));
    tvcPoint other;
    other.add(tvtPoint(c(1, 1)));
    other.add(tvtPoint(c(2, 2)));
    other.add(tvtPoint(c(3, 3)));
    // Member 0 gives way to all the members of the other collection, in their order: 1 - 1 + 3
    // leaves three.
    ASSERT_TRUE(target.replaceWith(0, other));
    ASSERT_EQ(target.numMembers(), 3u);
    EXPECT_EQ(target.member(0).coordinate(), c(1, 1));
    EXPECT_EQ(target.member(2).coordinate(), c(3, 3));
    EXPECT_FALSE(target.replaceWith(0, tvcPoint()));
    EXPECT_FALSE(target.replaceWith(5, other));

    tvcPoint collected;
    collected.add(tvtPoint(c(2, 2)));
    // A false result does not mean that nothing changed. One refused member is enough for it,
    // while the rest go in: 1 + 3 - 1 gives the three members expected below.
    EXPECT_FALSE(collected.addAll(other)) << "(2,2) is there already";
    EXPECT_EQ(collected.numMembers(), 3u) << "the others were still added";
    EXPECT_FALSE(collected.addAll(tvcPoint()));
    // Source and target are the same object here, so the call has to cope with reading from the
    // collection it adds to.
    EXPECT_FALSE(collected.addAll(collected)) << "its own members are all equal to members";
}

TEST(tvcCollectionTest, CopiesAndEquality)
{
    tvcRing rings;
    rings.add(squareRing(0, 0, 10, 10));
    rings.add(squareRing(20, 0, 30, 10));
    const tvcRing copy(rings);
    EXPECT_TRUE(copy.isEqual(rings));
    const std::unique_ptr<tvtShape> clone = rings.clone();
    EXPECT_EQ(clone->type(), tvTypeRingSet);
    EXPECT_TRUE(*clone == rings);
    // The same two rings in the other order. Equality goes by position, so the collections differ
    // until one is assigned to the other.
    tvcRing reversed;
    reversed.add(squareRing(20, 0, 30, 10));
    reversed.add(squareRing(0, 0, 10, 10));
    EXPECT_FALSE(reversed.isEqual(rings));
    reversed = rings;
    EXPECT_TRUE(reversed.isEqual(rings));
    reversed.clear();
    EXPECT_TRUE(reversed.isEmpty());
}

} // namespace
