#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItfIdentifiers.h"

// Every identifier given out is known again, whatever order the numbers of its runs come in, and no
// other: the same number after another text, or spelled with a leading zero, is another identifier.
TEST(ItfIdentifiersTest, EveryIdentifierGivenOutIsKnownAndNoOther)
{
    ItfIdentifiers ids;
    const std::vector<std::string> given = {"3", "1", "2", "5", "Line_17", "Line_16", "A017", "x", "0", "00",
                                            "1234567890123456789012", "7a", "4"};
    for (const std::string& id : given)
        ids.insert(id);
    for (const std::string& id : given)
        EXPECT_TRUE(ids.contains(id)) << id;
    for (const char* other : {"6", "03", "A17", "A0017", "Line_15", "Line_18", "line_17", "000", "y", "7",
                              "1234567890123456789013", "Line17", ""})
        EXPECT_FALSE(ids.contains(other)) << other;
    // the counter's numbers are the numbers without text before them
    EXPECT_TRUE(ids.contains(std::uint64_t{5}));
    EXPECT_FALSE(ids.contains(std::uint64_t{6}));
    ids.insert(std::uint64_t{6});
    EXPECT_TRUE(ids.contains("6"));
}

// Runs of numbers join where they meet, from either side, so that a table numbered without gaps holds
// one run however many objects it has.
TEST(ItfIdentifiersTest, RunsJoinWhereTheyMeet)
{
    ItfIdentifiers ids;
    for (std::uint64_t n : {10, 12, 14, 11, 13, 9, 20, 18, 19})
        ids.insert(n);
    for (std::uint64_t n = 9; n <= 20; ++n)
        EXPECT_EQ(ids.contains(n), n <= 14 || n >= 18) << n;
    EXPECT_EQ(ids.entries(), 2u);

    ItfIdentifiers lines;
    for (int block = 99; block >= 0; --block)
        for (int i = 1; i <= 1000; ++i)
            lines.insert("Line_" + std::to_string(block * 1000 + i));
    EXPECT_EQ(lines.entries(), 1u);
    EXPECT_TRUE(lines.contains("Line_100000"));
    EXPECT_FALSE(lines.contains("Line_100001"));
}
