// A password typed on a lister's command line is overwritten in place once it has been read.
#include "Arguments.h"

#include <gtest/gtest.h>

namespace {

TEST(ArgumentsTest, ScrubbedArgumentIsEmptyInPlace)
{
    char argument[] = "Pass Word-7";
    listers::scrubArgument(argument);
    for (char c : argument) {
        EXPECT_EQ(c, '\0');
    }
    listers::scrubArgument(nullptr);
}

} // namespace
