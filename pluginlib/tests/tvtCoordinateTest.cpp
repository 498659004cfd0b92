/*
 * Pins down the tolerance rules of the number comparisons and how coordinates and bounding boxes
 * built on them behave. Comparisons take a number of decimals n and treat values within one unit
 * of 10^-n as equal; coordinate equality and the box tests follow the same idea. A second theme is
 * the optional z: it reads as 0 when absent, and mixing two- and three-dimensional operands
 * promotes the result. Empty boxes are checked separately because their corners still hold numbers
 * that must not leak into an extent.
 */
#include "tvtCoordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Checks z even when hasZ is false, which holds two-dimensional results to a z of exactly 0 and
// not a leftover value.
void expectCoordinate(const tvtCoordinate& c, double x, double y, double z, bool hasZ)
{
    EXPECT_DOUBLE_EQ(c.x(), x);
    EXPECT_DOUBLE_EQ(c.y(), y);
    EXPECT_DOUBLE_EQ(c.z(), z);
    EXPECT_EQ(c.hasZ(), hasZ);
}

struct EqualCase {
    const char* name;
    double a;
    double b;
    int n;
    bool equal;
};

TEST(tvtCoordinateTest, NumberTestsUseAWindowOfOneUnit)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The distance decides, not rounding: 2.0004 and 2.0013 would round to different thousandths
    // but are 0.0009 apart, hence equal. A negative n widens the unit, so -1 means tens. In the
    // last case 1e200 scaled by 1e127 exceeds the range of a double, and a value then compares
    // unequal even to itself.
    const EqualCase cases[] = {
        {"0.9 units apart", 2.0004, 2.0013, 3, true},
        {"1.5 units apart", 2.0, 2.0015, 3, false},
        {"n 0, less than 1 apart", 3.2, 4.1, 0, true},
        {"n 0, more than 1 apart", 3.2, 4.3, 0, false},
        {"n -1, 9 apart", 5.0, 14.0, -1, true},
        {"n -1, 10.5 apart", 5.0, 15.5, -1, false},
        {"large magnitudes", 2600000.0004, 2600000.0012, 3, true},
        {"large magnitudes apart", 1.0e9, 1.0e9 + 0.002, 3, false},
        {"negative values", -1.0004, -1.0013, 3, true},
        {"NaN is never equal", nan, nan, 3, false},
        {"overflowing scale is unequal", 1.0e200, 1.0e200, 127, false},
    };
    for (const EqualCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto n = static_cast<std::int8_t>(c.n);
        EXPECT_EQ(tvIsEqual(c.a, c.b, n), c.equal);
        // The two functions must stay exact opposites, also for NaN and overflow, where both
        // orderings of a plain comparison would be false.
        EXPECT_EQ(tvDiffers(c.a, c.b, n), !c.equal);
    }
}

TEST(tvtCoordinateTest, OrderedTestsExcludeOrIncludeTheWindow)
{
    // Although 2.0004 is smaller, the gap of 0.0009 makes the two equal, so the strict tests fail
    // and the inclusive ones pass whichever value comes first.
    EXPECT_FALSE(tvIsLess(2.0004, 2.0013, 3));
    EXPECT_TRUE(tvIsLessOrEqual(2.0013, 2.0004, 3));
    EXPECT_TRUE(tvIsLess(2.0, 2.0015, 3));
    EXPECT_FALSE(tvIsGreater(2.0013, 2.0004, 3));
    EXPECT_TRUE(tvIsGreaterOrEqual(2.0004, 2.0013, 3));
    EXPECT_TRUE(tvIsGreater(2.0015, 2.0, 3));
    EXPECT_FALSE(tvIsGreaterOrEqual(2.0, 2.0015, 3));
}

TEST(tvtCoordinateTest, EqualityComparesZOnlyWhenBothHaveIt)
{
    // Equality is therefore not transitive: (1, 2) equals both (1, 2, 5) and (1, 2, 6), which
    // differ from one another. Do not rely on it for grouping or as a key.
    EXPECT_EQ(tvtCoordinate(1, 2), tvtCoordinate(1, 2, 5));
    EXPECT_NE(tvtCoordinate(1, 2, 5), tvtCoordinate(1, 2, 6));
    EXPECT_EQ(tvtCoordinate(1, 2, 5), tvtCoordinate(1.0004, 2, 5.0009));
    EXPECT_NE(tvtCoordinate(1, 2), tvtCoordinate(1.002, 2));
}

TEST(tvtCoordinateTest, ArithmeticPromotesDimensionsAsDefined)
{
    expectCoordinate(tvtCoordinate(1, 2) + tvtCoordinate(3, 4, 5), 4, 6, 5, true);
    expectCoordinate(tvtCoordinate(1, 2) + tvtCoordinate(3, 4), 4, 6, 0, false);
    expectCoordinate(tvtCoordinate(5, 5, 5) - tvtCoordinate(1, 2), 4, 3, 5, true);
    // Dividing by zero yields zeros instead of infinities and keeps the dimension of the operand.
    expectCoordinate(tvtCoordinate(1, 2) / 0, 0, 0, 0, false);
    expectCoordinate(tvtCoordinate(1, 2, 3) / 0.0, 0, 0, 0, true);
    expectCoordinate(tvtCoordinate(2, 4) / 2, 1, 2, 0, false);
    expectCoordinate(tvtCoordinate(2, 4, 6) * 0.5, 1, 2, 3, true);
    // Unary minus returns a three-dimensional result even for a two-dimensional operand, whereas
    // unary plus leaves the dimension alone.
    expectCoordinate(-tvtCoordinate(1, 2), -1, -2, 0, true);
    expectCoordinate(+tvtCoordinate(1, 2), 1, 2, 0, false);

    tvtCoordinate c(1, 2);
    c += tvtCoordinate(1, 1, 7);
    expectCoordinate(c, 2, 3, 7, true);
    c /= 0;
    expectCoordinate(c, 0, 0, 0, true);
    tvtCoordinate d(1, 2);
    d *= 3;
    expectCoordinate(d, 3, 6, 0, false);
}

TEST(tvtCoordinateTest, ZAccessorsKeepTheInvariant)
{
    tvtCoordinate c(1, 2);
    EXPECT_TRUE(c.isTwoDimensional());
    c.setZ(4);
    EXPECT_TRUE(c.hasZ());
    // Clearing resets the value as well as the flag, so making the coordinate three-dimensional
    // again gives z 0 and not the earlier 4.
    c.clearZ();
    expectCoordinate(c, 1, 2, 0, false);
    c.makeThreeDimensional();
    expectCoordinate(c, 1, 2, 0, true);
}

TEST(tvtCoordinateTest, ExtendingPromotesTheBoxToZ)
{
    tvtBoundingBox box;
    box.extend(tvtCoordinate(1, 2));
    EXPECT_FALSE(box.isEmpty());
    expectCoordinate(box.min(), 1, 2, 0, false);
    expectCoordinate(box.max(), 1, 2, 0, false);
    // The first z to arrive sets both corners to 7. Treating the flat box as lying at z 0 would
    // have stretched it from 0 to 7.
    box.extend(tvtCoordinate(0, 5, 7));
    expectCoordinate(box.min(), 0, 2, 7, true);
    expectCoordinate(box.max(), 1, 5, 7, true);
    box.extend(tvtCoordinate(3, 3));
    expectCoordinate(box.max(), 3, 5, 7, true);
}

TEST(tvtCoordinateTest, ResetThenExtendByBox)
{
    tvtBoundingBox box;
    // Resetting to a position makes a box of zero size there that counts as filled, so (3, 3)
    // remains the upper corner after the extension.
    box.reset(3, 3);
    box.extend(tvtBoundingBox(tvtCoordinate(0, 0), tvtCoordinate(1, 1)));
    expectCoordinate(box.min(), 0, 0, 0, false);
    expectCoordinate(box.max(), 3, 3, 0, false);
    EXPECT_DOUBLE_EQ(box.area(), 9.0);

    tvtBoundingBox deep(tvtCoordinate(0, 0, 1), tvtCoordinate(9, 9, 2));
    // Drops the old z range along with the old corners, leaving a flat box.
    deep.resetXY(4, 5);
    deep.extend(6, 8);
    expectCoordinate(deep.min(), 4, 5, 0, false);
    expectCoordinate(deep.max(), 6, 8, 0, false);
}

TEST(tvtCoordinateTest, EmptyBoxesNeitherStretchNorFillAnExtent)
{
    tvtBoundingBox stale;
    stale.reset(100, 100);
    tvtBoundingBox cleared;
    cleared.reset(tvtBoundingBox()); // an empty box with default corners (0, 0)

    // Neither empty box may move the corners from (5, 5): one could pull the minimum to 0, the
    // other push the maximum to 100.
    tvtBoundingBox box;
    box.reset(5, 5);
    box.extend(cleared);
    expectCoordinate(box.min(), 5, 5, 0, false);
    expectCoordinate(box.max(), 5, 5, 0, false);

    stale.reset(tvtBoundingBox());
    EXPECT_TRUE(stale.isEmpty());
    box.extend(stale);
    expectCoordinate(box.max(), 5, 5, 0, false);
}

TEST(tvtCoordinateTest, BoxesFromCornersAndPairs)
{
    // Corners may come in any order and are sorted per axis; the missing z counts as 0, giving a
    // range from 0 to 9.
    const tvtBoundingBox corners(tvtCoordinate(4, 1), tvtCoordinate(2, 3, 9));
    expectCoordinate(corners.min(), 2, 1, 0, true);
    expectCoordinate(corners.max(), 4, 3, 9, true);
    // Values come as pairs for x, y and z, each in either order. A z pair of 0 and 0 makes the box
    // two-dimensional.
    const tvtBoundingBox flat(3, 1, 5, 2, 0, 0);
    expectCoordinate(flat.min(), 1, 2, 0, false);
    expectCoordinate(flat.max(), 3, 5, 0, false);
    const tvtBoundingBox deep(3, 1, 5, 2, 4, -1);
    EXPECT_DOUBLE_EQ(deep.depth(), 5.0);
    EXPECT_DOUBLE_EQ(deep.volume(), 2.0 * 3.0 * 5.0);
    EXPECT_DOUBLE_EQ(tvtBoundingBox().width(), 0.0);
}

TEST(tvtCoordinateTest, ContainsAndOverlapsToNDecimals)
{
    const tvtBoundingBox unit(tvtCoordinate(0, 0), tvtCoordinate(1, 1));
    // Boxes that share just an edge overlap, and a gap below one unit still counts as touching.
    EXPECT_TRUE(unit.overlaps(tvtBoundingBox(tvtCoordinate(1, 0), tvtCoordinate(2, 1)), 3));
    EXPECT_FALSE(unit.overlaps(tvtBoundingBox(tvtCoordinate(1.002, 0), tvtCoordinate(2, 1)), 3));
    EXPECT_TRUE(unit.overlaps2D(tvtBoundingBox(tvtCoordinate(1.0005, 0), tvtCoordinate(2, 1)), 3));
    EXPECT_TRUE(unit.contains2D(tvtCoordinate(1.0004, 0.5), 3));
    EXPECT_FALSE(unit.contains2D(tvtCoordinate(1.002, 0.5), 3));
    EXPECT_TRUE(unit.contains(tvtCoordinate(0.5, 0.5), 3));
    EXPECT_FALSE(unit.contains(tvtCoordinate(0.5, 0.5, 1), 3)) << "a 2D box carries z 0";
    EXPECT_TRUE(unit.contains2D(tvtCoordinate(0.5, 0.5, 1), 3));
    // The inner box may stick out by less than one unit, here 0.0004.
    EXPECT_TRUE(unit.contains(tvtBoundingBox(tvtCoordinate(0, 0), tvtCoordinate(1.0004, 1)), 3));
    EXPECT_FALSE(unit.contains2D(tvtBoundingBox(tvtCoordinate(-1, 0), tvtCoordinate(1, 1)), 3));
    EXPECT_FALSE(tvtBoundingBox().contains(tvtCoordinate(0, 0), 3)) << "an empty box holds nothing";
    EXPECT_FALSE(tvtBoundingBox().overlaps2D(unit, 3));
}

TEST(tvtCoordinateTest, BoxEqualityAndText)
{
    const tvtBoundingBox a(tvtCoordinate(0, 0), tvtCoordinate(1, 2));
    const tvtBoundingBox b(tvtCoordinate(0, 0, 3), tvtCoordinate(1.0004, 2, 3));
    // Corners compare like coordinates, so the z of 3 is ignored against a flat box and 0.0004 in
    // x falls inside the window.
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a.isEqual2D(b));
    EXPECT_TRUE(a != tvtBoundingBox());
    EXPECT_EQ(std::string(tvtBoundingBox().toText().c_str()), "EMPTY");
    EXPECT_EQ(std::string(a.toText().c_str()), "MULTIPOINT ((0.000000 0.000000), (1.000000 2.000000))");
}

} // namespace
