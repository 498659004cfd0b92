#include "tvtString.h"

#include <gtest/gtest.h>

TEST(tvtStringTest, NewStringIsEmptyWithRoomForFifty)
{
    tvtString s;
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.capacity(), 50u);
    EXPECT_STREQ(s.c_str(), "");
}
