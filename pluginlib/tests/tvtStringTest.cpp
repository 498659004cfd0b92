/*
 * Checks the string class from construction and buffer growth through editing to searching and
 * comparing. Capacity counts characters without the terminating NUL, so the buffer behind it is
 * one byte larger. Two themes recur: null text acts like empty text except in == and !=, and a
 * string may be passed to its own editing methods, whose source then lies in the buffer being
 * changed. Table-driven tests name the current row with SCOPED_TRACE, so a failure can be traced
 * to its case.
 */
#include "tvtString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace
{

// Takes length() bytes instead of stopping at the first NUL, so a wrong length shows even where
// the visible characters are right.
std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

struct ConstructionCase {
    const char* name;
    std::function<tvtString()> make;
    const char* text;
    std::uint32_t capacity;
};

TEST(tvtStringTest, ConstructionSetsTextAndCapacity)
{
    // Both sources live outside the table because its lambdas capture them by reference and run
    // later, in the loop.
    const tvtString empty;
    const tvtString abcdef("abcdef");
    // Capacity follows the text taken over, not the limit: "abcdef" cut at 3 gets 3, and "ab" with
    // a limit of 10 gets 2. A default string, a null pointer and an empty tvtString as source lead
    // to the initial 50, whereas the literal "" is fitted exactly and gets 0.
    const ConstructionCase cases[] = {
        {"default", [] { return tvtString(); }, "", 50},
        {"C string fits exactly", [] { return tvtString("abc"); }, "abc", 3},
        {"null C string", [] { return tvtString(static_cast<const char*>(nullptr)); }, "", 50},
        {"empty C string", [] { return tvtString(""); }, "", 0},
        {"C string cut", [] { return tvtString("abcdef", 3u); }, "abc", 3},
        {"C string shorter than the limit", [] { return tvtString("ab", 10u); }, "ab", 2},
        {"null C string with limit", [] { return tvtString(nullptr, 3u); }, "", 50},
        {"string cut", [&] { return tvtString(abcdef, 2u); }, "ab", 2},
        {"empty string with limit", [&] { return tvtString(empty, 5u); }, "", 50},
        {"copy", [&] { return tvtString(abcdef); }, "abcdef", 6},
        {"copy of empty", [&] { return tvtString(empty); }, "", 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tvtString s = c.make();
        EXPECT_EQ(str(s), c.text);
        EXPECT_EQ(s.length(), std::string(c.text).size());
        EXPECT_EQ(s.capacity(), c.capacity);
        EXPECT_EQ(s.error(), 0);
    }
}

TEST(tvtStringTest, GrowthDoublesForSmallStepsAndWidensForLargeOnes)
{
    tvtString s;
    // A new string has a buffer of 51 bytes, which 50 characters and the NUL fill completely; the
    // next character is the first to need growth.
    s.append(std::string(50, 'x').c_str());
    EXPECT_EQ(s.capacity(), 50u) << "50 characters fit a new string";
    s.append('y');
    EXPECT_EQ(s.capacity(), 101u) << "the 51st doubles the buffer to 102";

    tvtString wide;
    // Doubling 51 to 102 could not hold 200 characters and the NUL, so the buffer grows by the
    // appended length to 251 bytes, which makes a capacity of 250.
    wide.append(std::string(200, 'x').c_str());
    EXPECT_EQ(wide.capacity(), 250u) << "51 + 200, not a doubling";
    EXPECT_EQ(wide.length(), 200u);

    tvtString copy(tvtString("abc"));
    copy.append('d');
    EXPECT_EQ(copy.capacity(), 7u) << "a copy fits exactly, so its first append doubles 4 to 8";
    EXPECT_EQ(str(copy), "abcd");
}

TEST(tvtStringTest, ReserveGrowsOnlyBeyondTheLength)
{
    tvtString s("abcdef");
    // 4 is below the length of 6, so nothing shrinks and no text is cut. The 24 in the next step
    // is the 30 asked for less the length of 6; the buffer of 31 then holds 30 characters and the
    // NUL.
    s.reserve(4);
    EXPECT_EQ(s.capacity(), 6u);
    s.reserve(30); // grows by 24 from a buffer of 7: 7 + 24
    EXPECT_EQ(s.capacity(), 30u);
    EXPECT_EQ(str(s), "abcdef");
}

TEST(tvtStringTest, FailedGrowthSetsCode50AndLeavesTheStringAsItWas)
{
    tvtString s("abc");
    // By the growth rule above the new size would be 4 + (4294967295 - 3) = 4294967296, one more
    // than 32 bits hold. The request has to fail with a code; wrapped around, it would yield a
    // tiny buffer that passes for a huge one.
    s.reserve(std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(s.error(), 50);
    EXPECT_EQ(str(s), "abc");
    EXPECT_EQ(s.capacity(), 3u);
    s.append("de");
    EXPECT_EQ(str(s), "abcde") << "the string stays usable";
}

// A move takes the buffer; the string moved from is empty and grows again when written.
TEST(tvtStringTest, MoveTakesTheBufferAndLeavesAnEmptyStringThatStillGrows)
{
    tvtString from("a text of some length");
    // Kept from before the move: finding the same address in the target proves that the buffer
    // changed hands and was not copied.
    const char* buffer = from.c_str();
    tvtString to(std::move(from));
    EXPECT_EQ(to.c_str(), buffer);
    EXPECT_EQ(str(to), "a text of some length");
    EXPECT_EQ(from.length(), 0u);
    EXPECT_STREQ(from.c_str(), "");
    // Writing to the emptied string must give it a buffer of its own and leave the text now owned
    // by the target alone. Append is tried after the first move, assignment after the second.
    from.append("again");
    EXPECT_EQ(str(from), "again");
    to = std::move(from);
    EXPECT_EQ(str(to), "again");
    EXPECT_EQ(to.error(), 0);
    from = "and once more";
    EXPECT_EQ(str(from), "and once more");
}

TEST(tvtStringTest, AtOutOfRangeHandsOutAFreshScratchCharacter)
{
    tvtString s("abc");
    EXPECT_EQ(s.at(1), 'b');
    EXPECT_EQ(s.at(1u), 'b');
    s.at(1) = 'B';
    EXPECT_EQ(str(s), "aBc");

    // Index 3 is where the NUL of "abc" stands. It counts as out of range, so a write there cannot
    // destroy the terminator.
    s.at(3) = 'x'; // a write through the scratch character...
    s.at(-1) = 'y';
    // The read goes through a different string, which would reveal a scratch character that is
    // shared between strings and not reset.
    tvtString other("q");
    EXPECT_EQ(other.at(7u), 0) << "...never shows in a later out-of-range read";
    EXPECT_EQ(other.at(-2), 0);
    EXPECT_EQ(str(s), "aBc");

    // The const reference selects the read access that constant strings get; out of range it gives
    // 0 as well.
    const tvtString& constant = s;
    EXPECT_EQ(constant.at(2), 'c');
    EXPECT_EQ(constant.at(3u), 0);
    EXPECT_EQ(constant.at(-1), 0);
}

TEST(tvtStringTest, DigitAndNumberChecks)
{
    struct Case {
        const char* text;
        bool digits;
        bool number;
    };
    // Both checks look at the characters and do not parse a value. The empty string therefore
    // passes both, and a caller that needs a value has to rule it out first. A number may contain
    // signs, a point and a lower-case e, but the upper-case E in "1E3" fails, and so does a
    // trailing blank.
    const Case cases[] = {
        {"", true, true},      {"0123456789", true, true}, {"-1.5e+3", false, true},
        {"1E3", false, false}, {"12 ", false, false},      {"x", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const tvtString s(c.text);
        EXPECT_EQ(s.isDigits(), c.digits);
        EXPECT_EQ(s.isNumber(), c.number);
    }
}

TEST(tvtStringTest, AssignReplacesTheTextAndNullEmpties)
{
    tvtString s("old text");
    s.assign("new");
    EXPECT_EQ(str(s), "new");
    s.assign(static_cast<const char*>(nullptr));
    EXPECT_EQ(str(s), "");

    const tvtString source("from a string");
    s.assign(source);
    EXPECT_EQ(str(s), "from a string");
    // The source is the target's own buffer, so it must not be released or emptied before it has
    // been read.
    s.assign(s);
    EXPECT_EQ(str(s), "from a string");
    // The pointer skips the five characters of "from " and points into the buffer that assign is
    // about to overwrite; source and destination overlap.
    s.assign(s.c_str() + 5); // its own tail
    EXPECT_EQ(str(s), "a string");
    s = "by operator";
    EXPECT_EQ(str(s), "by operator");
}

TEST(tvtStringTest, AppendForms)
{
    tvtString s("ab");
    // Dropping the NUL keeps length() in step with the text that c_str() shows.
    s.append(tvtString()).append(static_cast<const char*>(nullptr)).append('\0');
    EXPECT_EQ(str(s), "ab") << "empty, null and NUL append nothing";

    s.append("cdef", 2);
    EXPECT_EQ(str(s), "abcd");
    s.append("xyz", 0);
    // Null takes precedence over the count: no three characters are read.
    s.append(nullptr, 3);
    EXPECT_EQ(str(s), "abcd");
    s.append("ef", -1);
    s.append("gh", 10);
    EXPECT_EQ(str(s), "abcdefgh") << "negative or oversized counts take the whole text";

    s += tvtString("1");
    s += "2";
    s += '3';
    EXPECT_EQ(str(s), "abcdefgh123");

    // Growing may replace the buffer that the argument refers to, and the length changes during
    // the call. The 11 characters must be doubled to 22 from the state before the append.
    s += s;
    EXPECT_EQ(str(s), "abcdefgh123abcdefgh123") << "appending a string to itself";
}

TEST(tvtStringTest, PlusMakesANewString)
{
    const tvtString a("left");
    const tvtString sum = a + tvtString(" right");
    EXPECT_EQ(str(sum), "left right");
    EXPECT_EQ(str(a), "left");
}

TEST(tvtStringTest, InsertMovesTheTailRight)
{
    tvtString s("ad");
    // Positions count from 0 and name the character before which the text goes, so 1 puts "bc"
    // between a and d.
    s.insert(1, "bc");
    EXPECT_EQ(str(s), "abcd");
    s.insert(4, tvtString("e"));
    EXPECT_EQ(str(s), "abcde") << "at the end";
    s.insert(0, ">");
    EXPECT_EQ(str(s), ">abcde");
    // The length is 6 here, so 7 is the first position refused; 6 would still append. Each call
    // returns the string, which lets four calls without effect run in one chain.
    s.insert(7, "x").insert(2, static_cast<const char*>(nullptr)).insert(2, "").insert(2, tvtString());
    EXPECT_EQ(str(s), ">abcde") << "beyond the length, null or empty: nothing";
    // The tail "abcde" moves within the same buffer that supplies the inserted text. The result is
    // ">", then the old ">abcde", then the tail.
    s.insert(1, s);
    EXPECT_EQ(str(s), ">>abcdeabcde") << "inserting a string into itself";
}

TEST(tvtStringTest, ReplaceClipsTheCountAndMovesTheTail)
{
    struct Case {
        const char* name;
        std::uint32_t position;
        std::uint32_t count;
        const char* with;
        const char* expected;
    };
    // A count of 99 at position 3 is clipped to the two characters left, "de". Unlike insert,
    // replace does nothing at a position equal to the length, because no character is there to be
    // replaced.
    const Case cases[] = {
        {"same length, in place", 1, 2, "XY", "aXYde"},
        {"longer", 1, 1, "1234", "a1234cde"},
        {"shorter", 0, 3, "-", "-de"},
        {"count clipped at the end", 3, 99, "!", "abc!"},
        {"null deletes", 1, 3, nullptr, "ae"},
        {"position at the length", 5, 1, "x", "abcde"},
        {"position beyond", 9, 1, "x", "abcde"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tvtString s("abcde");
        s.replace(c.position, c.count, c.with);
        EXPECT_EQ(str(s), c.expected);
    }
    tvtString s("abcde");
    s.replace(1, 1, tvtString("BB"));
    EXPECT_EQ(str(s), "aBBcde");
    // The first character of "aBBcde" gives way to the whole old text, followed by the old rest
    // "BBcde".
    s.replace(0, 1, s);
    EXPECT_EQ(str(s), "aBBcdeBBcde") << "replacing with itself";
}

TEST(tvtStringTest, ReplaceAllResumesBehindTheInsertedText)
{
    struct Case {
        const char* text;
        const char* oldText;
        const char* newText;
        const char* expected;
    };
    // Searching on from behind the insertion is what ends the loop when the new text contains the
    // old. In "abcabc" the first "bc" at 1 becomes "bcbc", the search resumes at 5 and next
    // matches at 6. Null as new text deletes the matches; null or empty as old text matches
    // nothing.
    const Case cases[] = {
        {"aba", "a", "aa", "aabaa"},
        {"a.b.c", ".", "/", "a/b/c"},
        {"a--b--", "--", "+", "a+b+"},
        {"xyxy", "xy", nullptr, ""},
        {"abc", nullptr, "x", "abc"},
        {"abc", "", "x", "abc"},
        {"abcabc", "bc", "bcbc", "abcbcabcbc"},
        {"", "a", "b", ""},
    };
    for (const auto& c : cases) {
        // Null is replaced by a word here because appending a null pointer to a std::string is
        // undefined.
        SCOPED_TRACE(std::string(c.text) + " / " + (c.oldText ? c.oldText : "null"));
        tvtString s(c.text);
        s.replaceAll(c.oldText, c.newText);
        EXPECT_EQ(str(s), c.expected);
    }
}

TEST(tvtStringTest, CaseChangesOnlyAsciiLetters)
{
    // The last two bytes differ by 0x20, just as 'a' and 'A' do, so a conversion that follows the
    // locale or merely flips that bit would turn one into the other.
    tvtString s("aZ09 \xe4\xc4");
    EXPECT_EQ(str(s.toUpper()), "AZ09 \xe4\xc4");
    EXPECT_EQ(str(s.toLower()), "az09 \xe4\xc4");
}

TEST(tvtStringTest, TrimRemovesBlanksAndTabsOnly)
{
    tvtString s(" \t a b \t ");
    // Trimming changes s itself, so trimLeft starts from the result of trimRight. The blank
    // between a and b is not at an end and stays.
    EXPECT_EQ(str(s.trimRight()), " \t a b");
    EXPECT_EQ(str(s.trimLeft()), "a b");
    tvtString line("\nx\n");
    EXPECT_EQ(str(line.trimLeft().trimRight()), "\nx\n");
    // With nothing but blanks the scan has no character to stop at and must end at the end of the
    // text.
    tvtString blanks("  \t");
    EXPECT_EQ(str(blanks.trimLeft()), "");
}

TEST(tvtStringTest, Substring)
{
    struct Case {
        int position;
        int count;
        const char* expected;
    };
    // A count past the end is clipped, but a negative position is not moved to 0: (-1, 2) gives an
    // empty string, not "a". The same holds for a position at or beyond the length of 6 and for a
    // count of 0 or less.
    const Case cases[] = {
        {0, 3, "abc"}, {4, 2, "ef"}, {4, 99, "ef"}, {-1, 2, ""},
        {6, 1, ""},    {7, 1, ""},   {2, 0, ""},    {2, -1, ""},
    };
    const tvtString s("abcdef");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << "," << c.count);
        EXPECT_EQ(str(s.substring(c.position, c.count)), c.expected);
    }
}

TEST(tvtStringTest, FindTriesOnlyWherePatternFits)
{
    // The last possible start is the length less the pattern length, here 0 - 1, which would wrap
    // to a huge value in unsigned arithmetic. The empty string tests that edge.
    const tvtString empty;
    for (int from : {-1, 0, 1})
        EXPECT_EQ(empty.find('a', from), -1);
    EXPECT_EQ(empty.find(tvtString("a")), -1);

    const tvtString abc("abc");
    // The start index is included in the search. From 2, "c" still fits, but "bc" begins at 1 and
    // would need two characters.
    EXPECT_EQ(abc.find('c', 2), 2);
    EXPECT_EQ(abc.find(tvtString("bc"), 2), -1);
    EXPECT_EQ(abc.find(tvtString("bc")), 1);
    EXPECT_EQ(abc.find('a', 3), -1);
    EXPECT_EQ(abc.find('a', -1), -1);
    // An empty pattern is not found, whereas std::string::find would return 0.
    EXPECT_EQ(abc.find(tvtString()), -1);
    EXPECT_EQ(abc.find(tvtString("abcd")), -1);

    const tvtString mixed("Hello World");
    EXPECT_EQ(mixed.find(tvtString("WORLD")), -1);
    EXPECT_EQ(mixed.find(tvtString("WORLD"), 0, true), 6);
    EXPECT_EQ(mixed.find('h', 0, true), 0);
    // Starting at 5 skips the o at index 4 and finds the one at 7; the result counts from the
    // start of the string, not from the start index.
    EXPECT_EQ(mixed.find('o', 5), 7);
}

TEST(tvtStringTest, ContainsAndEquals)
{
    const tvtString s("Table");
    EXPECT_TRUE(s.contains(tvtString("abl")));
    EXPECT_FALSE(s.contains(tvtString("ABL")));
    // Follows find: an empty pattern is contained in nothing, not even in an empty string.
    EXPECT_FALSE(s.contains(tvtString()));
    EXPECT_FALSE(tvtString().contains(tvtString()));

    EXPECT_TRUE(s.equals(tvtString("Table")));
    EXPECT_FALSE(s.equals(tvtString("TABLE")));
    EXPECT_TRUE(s.equals(tvtString("TABLE"), true));
    // Ignoring case does not relax the length: a matching beginning is not enough.
    EXPECT_FALSE(s.equals(tvtString("Tables"), true));
}

TEST(tvtStringTest, EqualityWithStringsAndCStrings)
{
    const tvtString s("abc");
    EXPECT_TRUE(s == tvtString("abc"));
    EXPECT_FALSE(s != tvtString("abc"));
    EXPECT_TRUE(s != tvtString("abcd"));
    EXPECT_TRUE(s == "abc");
    EXPECT_FALSE(s == "ab");
    EXPECT_FALSE(s == "abcd");
    EXPECT_TRUE(s != "ABC");

    // A typed pointer makes this the comparison with a C string.
    const char* null = nullptr;
    EXPECT_FALSE(tvtString() == null) << "a null pointer is never equal, not even to the empty string";
    EXPECT_TRUE(tvtString() != null);
}

TEST(tvtStringTest, OrderedComparisonsWithCStrings)
{
    struct Case {
        const char* text;
        const char* other;
        int expected; // sign of text against other
    };
    // In the ordering null ranks as empty text, so "" <= null and "" >= null both hold although ""
    // == null is false. The byte 0xe4 is 228 unsigned and ranks above 'z' at 122; as a signed char
    // it would be negative and rank below.
    const Case cases[] = {
        {"abc", "abc", 0}, {"abc", "abd", -1}, {"abc", "ab", 1}, {"ab", "abc", -1},
        {"", "", 0},       {"", "a", -1},      {"\xe4", "z", 1}, // bytes compare unsigned
        {"", nullptr, 0},  {"a", nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " vs " + (c.other ? c.other : "null"));
        const tvtString s(c.text);
        EXPECT_EQ(s < c.other, c.expected < 0);
        EXPECT_EQ(s <= c.other, c.expected <= 0);
        EXPECT_EQ(s > c.other, c.expected > 0);
        EXPECT_EQ(s >= c.other, c.expected >= 0);
    }
}

TEST(tvtStringTest, OrderedComparisonStopsAtTheEndOfAShorterCString)
{
    // A heap block of exactly two bytes: a comparison over the string's own length would read past it.
    const std::unique_ptr<char[]> shortText(new char[2]{'a', 0});
    const tvtString s("abcdefghijklmnop");
    // The second byte decides: 'b' is greater than the NUL that ends "a". Reading on could still
    // give the right answer, so an overrun shows up reliably only under a memory checker.
    EXPECT_TRUE(s > shortText.get());
    EXPECT_FALSE(s <= shortText.get());
}

} // namespace
