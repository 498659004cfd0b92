/*
 * Tests the string and string list classes that implement the engine's interfaces, directly and
 * through those interfaces. Null pointers, lengths beyond the text and indexes outside the list
 * are met with empty or null results, not failures. The helpers copy a list into std::string
 * values, so that whole lists can be compared at once.
 */
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> entries(const tvvkxStringArray& array)
{
    std::vector<std::string> result;
    for (int i = 0; i < array.entries(); ++i)
        result.emplace_back(array.elementAt(i));
    return result;
}

std::vector<std::string> tokens(const char* text, const char* delimiters)
{
    tvvkxStringArray array;
    array.appendTokens(text, delimiters);
    return entries(array);
}

TEST(tvvkxStringTest, StringAnswersThePointerItWasGiven)
{
    tvvkxString s;
    const char* text = "feature type";
    // The result is the very pointer passed in, not the string's own buffer, also when only seven
    // characters are taken.
    EXPECT_EQ(s.assign(text), text);
    EXPECT_STREQ(s.c_str(), "feature type");
    EXPECT_EQ(s.length(), 12);
    EXPECT_EQ(s.assign(text, 7), text);
    EXPECT_STREQ(s.data(), "feature");
    // A length beyond the terminator is cut to the text, 12 characters here.
    s.assign(text, 100);
    EXPECT_STREQ(s.c_str(), "feature type");
    s.assign(text, 0);
    EXPECT_STREQ(s.c_str(), "");
    s.assign(nullptr);
    EXPECT_EQ(s.length(), 0);

    const tvvkxString fromString(tvtString("abc"));
    tvvkxString copy(fromString);
    EXPECT_TRUE(copy.toString() == "abc");
    // Changed through the interface, the copy must leave its source alone: the two do not share
    // their text.
    IVKXString& engineView = copy;
    engineView.assign("changed");
    EXPECT_STREQ(fromString.c_str(), "abc");
}

TEST(tvvkxStringTest, TokensTable)
{
    using List = std::vector<std::string>;
    EXPECT_EQ(tokens("x,y", ","), (List{"x", "y"}));
    EXPECT_EQ(tokens("x ", " "), (List{"x", ""})) << "the token after the last delimiter comes back empty";
    EXPECT_EQ(tokens("a,,b", ","), (List{"a", "", "b"}));
    EXPECT_EQ(tokens("  a ,\tb", ","), (List{"a ", "b"})) << "blanks and tabs before a token are skipped";
    // Without delimiters the whole text is one token; without text there is no token at all, not
    // even an empty one.
    EXPECT_EQ(tokens("one two", nullptr), (List{"one two"}));
    EXPECT_EQ(tokens(nullptr, ","), List{});
    EXPECT_EQ(tokens("MACRO name value", " "), (List{"MACRO", "name", "value"}));
}

TEST(tvvkxStringTest, ListRemovesFindsAndPops)
{
    tvvkxStringArray array;
    for (const char* text : {"a", "a", "b", "a"})
        array.append(text);
    // The two neighbouring entries at the front matter: a loop that stepped on after each removal
    // would miss the second.
    EXPECT_EQ(array.removeAll("a"), 3);
    EXPECT_EQ(entries(array), std::vector<std::string>{"b"});
    EXPECT_EQ(array.removeAll(static_cast<const char*>(nullptr)), 0);

    const tvvkxString c("c");
    array.append(c);
    // Null is stored as an empty entry, yet searching for null below does not find that entry.
    array.append(static_cast<const char*>(nullptr));
    EXPECT_EQ(entries(array), (std::vector<std::string>{"b", "c", ""}));
    EXPECT_EQ(array.contains(c), 1);
    EXPECT_EQ(array.contains("B"), 0) << "case-sensitive";
    EXPECT_EQ(array.contains(static_cast<const char*>(nullptr)), 0);
    EXPECT_EQ(array.indexOf("c"), 1);
    EXPECT_EQ(array.indexOf("z"), -1);
    EXPECT_EQ(array.removeAll(c), 1);

    // "c" was removed just before, so "b" follows the empty entry.
    EXPECT_STREQ(array.popLast().c_str(), "");
    EXPECT_STREQ(array.popLast().c_str(), "b");
    EXPECT_EQ(array.entries(), 0);
    EXPECT_STREQ(array.popLast().c_str(), "") << "an empty list gives an empty string";
}

TEST(tvvkxStringTest, IndexesOutOfRangeGiveEmptyResults)
{
    tvvkxStringArray array;
    array.append("only");
    EXPECT_STREQ(array.elementAt(0), "only");
    EXPECT_STREQ(array.elementAt(1), "");
    EXPECT_STREQ(array.elementAt(-1), "");
    // Null tells a bad index from an empty entry, which the empty string from elementAt cannot do.
    EXPECT_EQ(array.stringAt(1), nullptr);
    auto copy = array.stringAt(0);
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy->c_str(), "only");

    IVKXStringArray& engineView = array;
    engineView.clear();
    EXPECT_EQ(engineView.entries(), 0);
    EXPECT_STREQ(engineView.elementAt(0), "");
}

} // namespace
