/*
 * Checks the arithmetic that turns world coordinates into pixels and back, along with zooming,
 * panning and the number texts. Most tests take a mapping that has been given an extent, a world
 * size and a fit scale, in that order, then zoom it and convert points. Pixels count from the
 * upper left of the whole drawing, so a client position becomes a drawing pixel by adding the
 * scroll position. Zooming by a rectangle or box hands the new scroll position back to the caller,
 * or an empty result when it is refused.
 */
#include "NumberText.h"
#include "ViewMapping.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// A fitted mapping of the extent into a client of 500 by 400.
ViewMapping fitted(double minX, double minY, double maxX, double maxY, QSize client = {500, 400})
{
    ViewMapping mapping;
    mapping.SetExtent(minX, minY, maxX, maxY);
    mapping.ComputeWorldSize();
    // The fit divides the usable client by the world size, so the two calls above must come first.
    // EXPECT is used because a gtest ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(mapping.ComputeFitScale(client.width(), client.height()));
    return mapping;
}

} // namespace

TEST(ViewMappingTest, WorldSizeOfFlatExtents)
{
    // A side of length 0 would leave the fit dividing by zero. A single point is therefore spread
    // to v * 1.01 - v / 1.01, which for 1000 is 1010 - 990.099 = 19.901. At the origin that is
    // still 0, so 1 is expected.
    struct Case {
        const char* name;
        double minX, minY, maxX, maxY;
        double width, height;
    } cases[] = {
        {"an area", 0, 0, 40, 10, 40, 10},
        {"one point away from the origin", 1000, 2000, 1000, 2000, 1000 * 1.01 - 1000 / 1.01, 2000 * 1.01 - 2000 / 1.01},
        {"one point at the origin", 0, 0, 0, 0, 1, 1},
        {"a vertical line through x 0 takes its height", 0, 0, 0, 30, 30, 30},
        {"a horizontal line through y 0 takes its width", -5, 0, 15, 0, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewMapping mapping;
        mapping.SetExtent(c.minX, c.minY, c.maxX, c.maxY);
        mapping.ComputeWorldSize();
        EXPECT_NEAR(mapping.WorldWidth(), c.width, 1e-9);
        EXPECT_NEAR(mapping.WorldHeight(), c.height, 1e-9);
    }
}

TEST(ViewMappingTest, FitLeavesATenthAsMarginAndMapsBothWays)
{
    ViewMapping mapping = fitted(0, 0, 40, 10);
    EXPECT_EQ(mapping.MarginX(), 50);
    EXPECT_EQ(mapping.MarginY(), 40);
    EXPECT_DOUBLE_EQ(mapping.Fit(), 450.0 / 40) << "the wide world fills the usable 450";
    // Half of each margin lies before the drawing: 50 / 2 = 25 and 40 / 2 = 20. World y grows
    // upwards, so the top edge, y 10, has the smallest pixel.
    EXPECT_EQ(mapping.Px(0), 25);
    EXPECT_EQ(mapping.Py(10), 20);
    EXPECT_EQ(mapping.Px(40), 475);
    // The height is 10 * 11.25 = 112.5 pixels, expected as 112; with the margin of 40 the total is
    // 152.
    EXPECT_EQ(mapping.Py(0), 20 + 112);
    // Px gives whole pixels, so the way back may be off by up to one pixel, which is 1 / Scale in
    // world units.
    EXPECT_NEAR(mapping.X(mapping.Px(12)), 12, 1 / mapping.Scale());
    EXPECT_NEAR(mapping.Y(mapping.Py(4)), 4, 1 / mapping.Scale());
    EXPECT_EQ(mapping.TotalSize(), QSize(500, 152));

    ViewMapping tall = fitted(0, 0, 10, 40);
    // The smaller of the two ratios wins: 360 / 40 = 9 against 450 / 10 = 45.
    EXPECT_DOUBLE_EQ(tall.Fit(), 360.0 / 40);
    ViewMapping narrowClient = fitted(0, 0, 40, 10, {100, 400});
    EXPECT_DOUBLE_EQ(narrowClient.Fit(), 90.0 / 40);
}

TEST(ViewMappingTest, ZeroClientSizeChangesNothing)
{
    ViewMapping mapping;
    mapping.SetExtent(0, 0, 40, 10);
    mapping.ComputeWorldSize();
    EXPECT_FALSE(mapping.ComputeFitScale(0, 400));
    EXPECT_FALSE(mapping.ComputeFitScale(500, 0));
    EXPECT_EQ(mapping.Fit(), 1.0);
    EXPECT_EQ(mapping.MarginX(), 0);
    ViewMapping fit = fitted(0, 0, 40, 10);
    EXPECT_FALSE(fit.ZoomToRect(QRect(QPoint(30, 30), QPoint(60, 60)), QSize(0, 0)));
    EXPECT_FALSE(fit.ZoomToBox(1, 1, 2, 2, QSize(0, 300)));
    EXPECT_EQ(fit.Zoom(), 1.0);
}

TEST(ViewMappingTest, ZoomInKeepsTheClickedPointUnderTheMouse)
{
    ViewMapping mapping = fitted(0, 0, 1000, 1000);
    for (int step = 0; step < 5; ++step)
        ASSERT_TRUE(mapping.ZoomIn());
    const QPoint scroll(700, 900), device(120, 80);
    // Taken before the next zoom step, because X and Y depend on the current scale.
    const double x = mapping.X(device.x() + scroll.x()), y = mapping.Y(device.y() + scroll.y());
    ASSERT_TRUE(mapping.ZoomIn());
    const QPoint moved = mapping.KeepPointUnderCursor(device, x, y);
    EXPECT_NEAR(mapping.X(device.x() + moved.x()), x, 1 / mapping.Scale());
    EXPECT_NEAR(mapping.Y(device.y() + moved.y()), y, 1 / mapping.Scale());

    // At the left edge the scroll position cannot go below 0.
    ViewMapping edge = fitted(0, 0, 1000, 1000);
    ASSERT_TRUE(edge.ZoomIn());
    // Putting the world point of pixel 0 under client position 300 would need a scroll of about
    // -300.
    EXPECT_EQ(edge.KeepPointUnderCursor(QPoint(300, 300), edge.X(0), edge.Y(0)), QPoint(0, 0));
}

TEST(ViewMappingTest, ZoomLimits)
{
    ViewMapping mapping = fitted(0, 0, 1000, 1000);
    int steps = 0;
    while (mapping.ZoomIn())
        ++steps;
    EXPECT_GT(steps, 50);
    EXPECT_LE(mapping.TotalSize(mapping.Zoom()).width(), ViewMapping::kMaxTotal);
    EXPECT_TRUE(mapping.WouldOverflow(mapping.Zoom() * ViewMapping::kZoomStep)) << "refused once past 1073741823";
    // Comparisons with NaN are false, so a plain "greater than the limit" would let it through.
    EXPECT_TRUE(mapping.WouldOverflow(NAN));
    EXPECT_TRUE(mapping.WouldOverflow(-1));

    ViewMapping out = fitted(0, 0, 1000, 1000);
    int outSteps = 0;
    // The cap turns a ZoomOut that never refuses into a failure instead of an endless loop.
    while (out.ZoomOut() && outSteps < 100000)
        ++outSteps;
    EXPECT_LT(outSteps, 100000) << "zooming out stops before the scale reaches zero";
    EXPECT_GE(out.Scale(), DBL_MIN);
}

TEST(ViewMappingTest, ZoomToRectShowsTheBandAtTheUpperLeft)
{
    // A fit of exactly one unit a pixel.
    ViewMapping mapping = fitted(0, 0, 450, 450, {500, 500});
    ASSERT_EQ(mapping.Fit(), 1);
    // Band dragged from lower right to upper left.
    const QRect band(QPoint(mapping.Px(200), mapping.Py(100)), QPoint(mapping.Px(100), mapping.Py(200)));
    const auto scroll = mapping.ZoomToRect(band, QSize(500, 500));
    ASSERT_TRUE(scroll);
    EXPECT_EQ(mapping.X(scroll->x()), 100);
    EXPECT_EQ(mapping.Y(scroll->y()), 200);
    // 500 / 100 = 5 takes the distance between the corners; QRect::width() counts both ends and
    // would give 101.
    EXPECT_EQ(mapping.Scale(), 5) << "the band fills the client";

    EXPECT_FALSE(mapping.ZoomToRect(QRect(QPoint(10, 10), QPoint(10, 90)), QSize(500, 500))) << "no width";
    EXPECT_FALSE(mapping.ZoomToRect(QRect(QPoint(10, 10), QPoint(10, 10)), QSize(500, 500))) << "a click";
    const double zoom = mapping.Zoom();
    EXPECT_FALSE(mapping.ZoomToRect(QRect(QPoint(10, 10), QPoint(11, 11)), QSize(1000000000, 1000000000)))
        << "a zoom that would overflow is refused";
    EXPECT_EQ(mapping.Zoom(), zoom);
}

TEST(ViewMappingTest, ZoomToBoxLeavesFivePerCent)
{
    ViewMapping mapping = fitted(0, 0, 1000, 1000, {500, 500});
    const auto scroll = mapping.ZoomToBox(100, 100, 200, 150, QSize(500, 500));
    ASSERT_TRUE(scroll);
    // Five per cent of 500 is 25 pixels, converted at the fit scale of 0.45 that held before the
    // zoom: about 55.6 world units, so the left edge lands near 44.4.
    const double mx = 25 / (450.0 / 1000);
    EXPECT_NEAR(mapping.X(scroll->x()), 100 - mx, 1.0 / mapping.Scale());
    EXPECT_GT(mapping.Zoom(), 1);
    EXPECT_FALSE(mapping.ZoomToBox(NAN, 0, 1, 1, QSize(500, 500)));
}

TEST(ViewMappingTest, PickToleranceIsThreePerCentOfTheSmallerSide)
{
    ViewMapping mapping = fitted(0, 0, 1000, 1000, {500, 400});
    EXPECT_NEAR(mapping.PickTolerance(QSize(500, 400)), 12 / mapping.Scale(), 0.01 / mapping.Scale())
        << "400 × 0.03 = 12 pixels";
}

TEST(ViewMappingTest, PanStopsAtTheEdges)
{
    struct Case {
        const char* name;
        QPoint anchor, point, scroll;
        QSize total, client;
        QPoint expected;
    } cases[] = {
        {"grabbed point follows the mouse", {100, 100}, {90, 80}, {50, 50}, {1000, 1000}, {300, 300}, {60, 70}},
        {"not below 0", {100, 100}, {200, 90}, {50, 50}, {1000, 1000}, {300, 300}, {50, 60}},
        {"not past the total", {100, 100}, {10, 100}, {950, 0}, {1000, 1000}, {300, 300}, {950, 0}},
        {"no move on an axis the client covers", {100, 100}, {90, 90}, {0, 0}, {200, 1000}, {300, 300}, {0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each axis is worked out alone as scroll + anchor - point: the first row gives 50 + 100 -
        // 90 = 60 and 50 + 100 - 80 = 70. In the second row x would be -50 and becomes 0 while y
        // still moves.
        EXPECT_EQ(PanScroll(c.anchor, c.point, c.scroll, c.total, c.client), c.expected);
    }
}

TEST(ViewMappingTest, NumberTexts)
{
    EXPECT_EQ(GroundPositionText(12.5, -3), "X: 12.500, Y: -3.000");
    EXPECT_EQ(IntToText(1000000), "1000000");
    EXPECT_EQ(IntToText(255), "255");
    EXPECT_EQ(IntToText(-1), "-1");
    EXPECT_EQ(FixedToText(-2.5, 3), "-2.500");
    EXPECT_EQ(FixedToText(0.0005, 3), "0.001");
    // Written in full the value needs 301 digits, a point and 3 decimals, 305 characters; the text
    // is cut to 99.
    EXPECT_EQ(FixedToText(1e300, 3).size(), 99);
}
