/*
 * Checks how a point reports its type, box, dimension and position code, when it counts as empty,
 * and what copying and clearing do to it. Each test builds its own points, so none depends on
 * another.
 */
#include "tvtPoint.h"

#include <gtest/gtest.h>

namespace {

TEST(tvtPointTest, PointAtACoordinate)
{
    const tvtPoint point(tvtCoordinate(1, 2));
    EXPECT_EQ(point.type(), tvTypePoint);
    EXPECT_FALSE(point.isEmpty());
    EXPECT_EQ(point.dimension(), 2);
    EXPECT_EQ(point.boundingBox(), tvtBoundingBox(tvtCoordinate(1, 2), tvtCoordinate(1, 2)));
    // The match is made within a tolerance: 0.0004 off still counts as the point itself and gives
    // 3, while 0.01 off gives 0.
    EXPECT_EQ(point.locate(tvtCoordinate(1.0004, 2)), 3);
    EXPECT_EQ(point.locate(tvtCoordinate(1.01, 2)), 0);
    EXPECT_EQ(point.obrSize(2), 33);
}

TEST(tvtPointTest, SettingZMakesItThreeDimensional)
{
    tvtPoint point;
    point.set(1, 2, 3);
    EXPECT_EQ(point.dimension(), 3);
    EXPECT_TRUE(point.boundingBox().hasZ());
    EXPECT_DOUBLE_EQ(point.boundingBox().maxZ(), 3.0);
    EXPECT_EQ(point.locate(tvtCoordinate(1, 2, 3.01)), 0) << "z counts when both have it";
}

TEST(tvtPointTest, DefaultPointIsEmpty)
{
    const tvtPoint point;
    EXPECT_TRUE(point.isEmpty());
    EXPECT_EQ(point.locate(tvtCoordinate(0, 0)), 0);
    EXPECT_FALSE(point == tvtPoint(tvtCoordinate(0, 0)));
}

TEST(tvtPointTest, CloneIsAnEqualPointOfItsOwn)
{
    const tvtPoint point(4, tvtCoordinate(5, 6));
    const std::unique_ptr<tvtShape> copy = point.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->type(), tvTypePoint);
    EXPECT_TRUE(*copy == point);
    // Serials tell objects apart and take no part in equality, since the clone equals its source
    // yet differs here.
    EXPECT_NE(copy->serial(), point.serial());
    tvtPoint cleared(point);
    cleared.clear();
    EXPECT_TRUE(cleared.isEmpty());
    EXPECT_EQ(cleared.coordinate(), tvtCoordinate(5, 6)) << "clear keeps the coordinate";
}

} // namespace
