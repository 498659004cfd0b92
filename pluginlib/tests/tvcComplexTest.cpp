/*
 * Checks how a container of mixed shapes takes, owns, compares and gives up its members. Shapes
 * enter through add or replace as clones, and box and centre are derived from the members, so the
 * tests change the membership and then look at box, centre, count and order. The cases share no
 * state; they use only the small builders c and bowTie.
 */
#include "tvcComplex.h"
#include "tvtPoint.h"
#include "tvtPolyline.h"

#include <gtest/gtest.h>

namespace {

tvtCoordinate c(double x, double y)
{
    return tvtCoordinate(x, y);
}

tvtPolyline bowTie()
{
    // The first segment runs from (0, 0) to (10, 10) and the third from (10, 0) to (0, 10), so
    // they cross at (5, 5), and that crossing makes the line invalid.
    tvtPolyline line;
    for (const tvtCoordinate& v : {c(0, 0), c(10, 10), c(10, 0), c(0, 10)})
        line.addVertex(v);
    return line;
}

TEST(tvcComplexTest, NewComplexIsEmpty)
{
    const tvcComplex complex;
    EXPECT_EQ(complex.type(), tvTypeGeometryCollection);
    EXPECT_TRUE(complex.isEmpty());
    EXPECT_EQ(complex.numMembers(), 0u);
    const tvtShape& none = complex.member(0);
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.type(), tvTypeNull);
}

TEST(tvcComplexTest, BoxAndCentreFollowTheMembers)
{
    tvcComplex complex;
    ASSERT_TRUE(complex.add(tvtPoint(c(0, 0))));
    ASSERT_TRUE(complex.add(tvtPoint(c(4, 2))));
    EXPECT_FALSE(complex.isEmpty());
    EXPECT_EQ(complex.boundingBox(), tvtBoundingBox(c(0, 0), c(4, 2)));
    // The centre is that of the box: (0 + 4) / 2 and (0 + 2) / 2 give (2, 1).
    EXPECT_EQ(complex.point(), c(2, 1));
    ASSERT_TRUE(complex.removeAt(1));
    EXPECT_EQ(complex.boundingBox(), tvtBoundingBox(c(0, 0), c(0, 0)));
    EXPECT_EQ(complex.point(), c(0, 0));
    ASSERT_TRUE(complex.removeAt(0));
    EXPECT_TRUE(complex.isEmpty());
    EXPECT_EQ(complex.boundingBox(), tvtBoundingBox(c(0, 0), c(0, 0))) << "the last box stays";
    EXPECT_FALSE(complex.removeAt(0));
}

TEST(tvcComplexTest, MembersAreOwnedClones)
{
    tvcComplex complex;
    tvtPoint point(c(1, 1));
    complex.add(point);
    point.set(5, 5);
    EXPECT_EQ(complex.member(0).point(), c(1, 1));
    EXPECT_FALSE(complex.member(0).isSameObject(point));
    EXPECT_FALSE(complex.add(tvtShape())) << "a plain shape has no clone";
}

TEST(tvcComplexTest, AClearedLineDoesNotStretchTheBox)
{
    tvtPolyline line = bowTie();
    // Before the clear the line reached (10, 10); if its old box still counted, the centre below
    // would move away from (1, 1).
    line.clear();
    tvcComplex complex;
    ASSERT_TRUE(complex.add(tvtPoint(c(1, 1))));
    ASSERT_TRUE(complex.add(line));
    EXPECT_EQ(complex.boundingBox(), tvtBoundingBox(c(1, 1), c(1, 1)));
    EXPECT_EQ(complex.point(), c(1, 1));
}

TEST(tvcComplexTest, InvalidShapesOnStrictAndLenientComplexes)
{
    tvcComplex strict;
    strict.setStrict(true);
    EXPECT_FALSE(strict.add(bowTie()));
    EXPECT_EQ(strict.lastMessage(), tvCodeUncleanGeometry);
    EXPECT_EQ(strict.numMembers(), 0u);

    tvcComplex lenient;
    EXPECT_TRUE(lenient.add(bowTie()));
    EXPECT_FALSE(lenient.isValid());
}

TEST(tvcComplexTest, RemoveTakesTheFirstEqualMember)
{
    tvcComplex complex;
    complex.add(tvtPoint(c(1, 1)));
    complex.add(tvtPoint(c(2, 2)));
    complex.add(tvtPoint(c(1, 1)));
    // The members go from (1, 1), (2, 2), (1, 1) to (2, 2), (1, 1), so index 0 shows that the
    // first match went and not the last.
    EXPECT_TRUE(complex.remove(tvtPoint(c(1, 1))));
    EXPECT_EQ(complex.numMembers(), 2u);
    EXPECT_EQ(complex.member(0).point(), c(2, 2));
    EXPECT_FALSE(complex.remove(tvtPoint(7, c(2, 2)))) << "another tag";
    EXPECT_FALSE(tvcComplex().remove(tvtPoint(c(1, 1))));
}

TEST(tvcComplexTest, ReplaceByItsOwnMember)
{
    tvcComplex complex;
    complex.add(tvtPoint(c(1, 1)));
    complex.add(tvtPoint(c(3, 3)));
    // The argument refers to the very member being replaced, so the new clone has to be made
    // before the old member is released.
    EXPECT_TRUE(complex.replace(0, complex.member(0))) << "member 0 replaced by itself";
    EXPECT_EQ(complex.member(0).point(), c(1, 1));
    EXPECT_TRUE(complex.replace(0, complex.member(1)));
    EXPECT_EQ(complex.member(0).point(), c(3, 3));
    EXPECT_EQ(complex.boundingBox(), tvtBoundingBox(c(3, 3), c(3, 3)));
    EXPECT_FALSE(complex.replace(2, tvtPoint(c(0, 0))));
}

TEST(tvcComplexTest, EqualityFollowsMemberOrder)
{
    tvcComplex a, b;
    a.add(tvtPoint(c(0, 0)));
    a.add(tvtPoint(c(4, 2)));
    b.add(tvtPoint(c(4, 2)));
    b.add(tvtPoint(c(0, 0)));
    // Both hold the same two points and so the same box; the order alone makes them differ.
    EXPECT_FALSE(a.isEqual(b));
    const tvcComplex copy(a);
    EXPECT_TRUE(copy.isEqual(a));
    EXPECT_FALSE(copy.member(0).isSameObject(a.member(0))) << "copies clone their members";
    b = a;
    EXPECT_TRUE(b.isEqual(a));
    const std::unique_ptr<tvtShape> clone = a.clone();
    EXPECT_TRUE(*clone == a);
    EXPECT_FALSE(a.isEqual(tvtPoint(c(0, 0))));
    b.clear();
    EXPECT_TRUE(b.isEmpty());
    EXPECT_EQ(b.numMembers(), 0u);
}

TEST(tvcComplexTest, NestedComplexes)
{
    tvcComplex inner;
    inner.add(tvtPoint(c(1, 1)));
    tvcComplex outer;
    ASSERT_TRUE(outer.add(inner));
    // Source and target are one object, so the clone has to be finished before it is appended; a
    // plain reference would make the complex contain itself.
    ASSERT_TRUE(outer.add(outer)) << "a complex may take a copy of itself";
    EXPECT_EQ(outer.numMembers(), 2u);
    EXPECT_EQ(outer.member(1).type(), tvTypeGeometryCollection);
}

} // namespace
