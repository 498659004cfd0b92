/*
 * Checks the string helpers, the ordered vector and the hash dictionary on small inputs: the order
 * of values, the first value kept for a repeated key, and line ends of each kind.
 */
#include "RWCString.h"
#include "RWTValHashDictionary.h"
#include "RWTValOrderedVector.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{

TEST(RWCollectionsTest, ToUpperChangesOnlyAsciiLetters)
{
    // The byte \xe9 lies outside a to z and must come through unchanged.
    EXPECT_EQ(rwToUpper("ann.roads_1\xe9"), "ANN.ROADS_1\xe9");
}

TEST(RWCollectionsTest, OrderedVectorKeepsInsertionOrder)
{
    RWTValOrderedVector<RWCString> names(64);
    EXPECT_GE(names.capacity(), 64u);
    for (const char* name : {"b", "a", "c"}) {
        names.insert(name);
    }
    // Takes out "a", so "b" and "c" remain and "c" moves to the front once "b" is removed.
    names.removeAt(1);
    EXPECT_EQ(names.entries(), 2u);
    EXPECT_EQ(names.removeFirst(), "b");
    EXPECT_EQ(names[0], "c");
}

// "ab" and "ac" both hash to 97, so the dictionary has to tell them apart by comparing keys.
std::uint32_t firstByte(std::string key)
{
    return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

TEST(RWCollectionsTest, DictionaryKeepsFirstValueAndRemoves)
{
    RWTValHashDictionary<std::string, int, RWHashFunction<std::string>> dictionary(64, {firstByte});
    EXPECT_TRUE(dictionary.insertKeyAndValue("ab", 1));
    EXPECT_FALSE(dictionary.insertKeyAndValue("ab", 2));
    EXPECT_TRUE(dictionary.insertKeyAndValue("ac", 3));
    ASSERT_NE(dictionary.findValue("ab"), nullptr);
    EXPECT_EQ(*dictionary.findValue("ab"), 1);
    EXPECT_TRUE(dictionary.remove("ab"));
    EXPECT_FALSE(dictionary.remove("ab"));
    EXPECT_EQ(dictionary.findValue("ab"), nullptr);
    EXPECT_EQ(dictionary.entries(), 1u);
}

} // namespace

namespace
{

TEST(RWCollectionsTest, ReadLineAcceptsEveryLineEnd)
{
    // The "d" has no line end and must still arrive as a line.
    std::istringstream in("a\nb\r\nc\rd");
    RWCString line;
    std::vector<RWCString> lines;
    while (rwReadLine(in, line)) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<RWCString>{"a", "b", "c", "d"}));
}

TEST(RWCollectionsTest, ReadLineKeepsEmptyLines)
{
    // The lines are two empty ones and "x"; the last LF ends "x" and opens no fourth line.
    std::istringstream in("\n\r\nx\n");
    RWCString line;
    int count = 0;
    while (rwReadLine(in, line)) {
        ++count;
    }
    EXPECT_EQ(count, 3);
}

} // namespace
