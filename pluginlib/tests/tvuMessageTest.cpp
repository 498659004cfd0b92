#include "tvuMessage.h"

#include <gtest/gtest.h>

TEST(tvuMessageTest, NewMessageHasNoCode)
{
    tvuMessage m;
    EXPECT_EQ(m.code(), 0);
    EXPECT_EQ(m.severity(), 0);
}
