/*
 * Checks RWCRegexp through its public calls: leftmost-longest search, validity and whole-text
 * matching. Search cases are rows of one table, and each row runs as its own parameterized test
 * that compiles the pattern, requires it to be valid and compares position and length. A pattern
 * that must be refused belongs in the validity test instead, because a search row would stop at
 * the status assertion.
 */
#include "RWCRegexp.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{

struct SearchCase {
    const char* name;
    std::string pattern;
    std::string text;
    std::size_t position; // RW_NPOS: no match
    std::size_t length;
    // Rows that search from the beginning leave this out. Positions still count from the start of
    // the text: "a" in "a_a" from 1 is found at 2.
    std::size_t start = 0;
};

// googletest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

// C++ halves the backslashes first, so "a\\\\$" is an escaped backslash followed by the end
// anchor. The octal row gives its text an explicit length because a plain literal would end at the
// NUL byte.
const SearchCase searchCases[] = {
    {"ParenthesesAreOrdinary", "(a)", "x(a)", 1, 3},
    {"BracesAreOrdinary", "{}", "a{}b", 1, 2},
    {"BlankBetweenBracesDoesNotMatch", "{}", "{ }", RW_NPOS, 0},
    {"AtPercentAmpersandCommaOrdinary", "@%&,", "x@%&,", 1, 4},
    {"DotIsAnyCharacter", "a.c", "a\nc", 0, 3},
    {"LeftmostThenLongest", "x+", "axxxb", 1, 3},
    {"StarMayMatchEmpty", "b*", "aaa", 0, 0},
    {"QuestionMarkOptional", "ab?c", "acabc", 0, 2},
    {"CaretAnchorsOnlyFirst", "^ab", "cab", RW_NPOS, 0},
    {"CaretElsewhereOrdinary", "a^b", "xa^b", 1, 3},
    {"DollarAnchorsOnlyLast", "ab$", "abab", 2, 2},
    {"DollarElsewhereOrdinary", "a$b", "a$b", 0, 3},
    {"EscapedDollarAtEndOrdinary", "a\\$", "a$", 0, 2},
    {"EscapedBackslashThenAnchor", "a\\\\$", "a\\", 0, 2},
    {"AnchorOnlyPatternMatchesEmptyAtEnd", "$", "abc", 3, 0},
    {"ClassRange", "[0-9]+", "ab123c", 2, 3},
    {"InvertedClass", "[^.]+", "ab.c", 0, 2},
    {"MinusAtClassEndsIsMember", "[+-]+", "a-+b", 1, 2},
    {"CaretInsideClassIsMember", "[a^]+", "x^a", 1, 2},
    {"EscapedBracketsInsideClass", "[\\[\\]]+", "a[]b", 1, 2},
    {"StarInsideClassIsMember", "/[*]", "a/*b", 1, 2},
    {"EscapedDotIsDot", "a\\.b", "axb a.b", 4, 3},
    {"NamedEscapesEitherCase", "\\t\\S\\n", "x\t \n", 1, 3},
    {"BackspaceEscapeE", "\\e\\b\\f\\r", "\x1b\b\f\r", 0, 4},
    {"HexEscape", "\\x41\\x4", "AA\x04", 1, 2},
    {"OctalEscape", "\\101\\0", std::string("A\0", 2), 0, 2},
    {"ControlEscape", "\\^A", "x\x01", 1, 1},
    {"CaretEscapeWithoutLetterIsCaret", "\\^1", "^1", 0, 2},
    {"OtherEscapedCharacterIsItself", "\\*\\(", "*(", 0, 2},
    {"RepeatOfRepeatWidens", "ab+?c", "acabbc", 0, 2},
    {"SearchFromStart", "a", "a_a", 2, 1, 1},
};

class RWCRegexpSearch : public ::testing::TestWithParam<SearchCase>
{
};

TEST_P(RWCRegexpSearch, FindsLeftmostLongestMatch)
{
    const SearchCase& c = GetParam();
    const RWCRegexp pattern(c.pattern);
    ASSERT_EQ(pattern.status(), RWCRegexp::OK);
    // No row expects 99, so a length that index() failed to write shows up as a mismatch.
    std::size_t length = 99;
    EXPECT_EQ(pattern.index(c.text, &length, c.start), c.position);
    // Without a match the length is not compared, so the 0 in those rows carries no expectation.
    if (c.position != RW_NPOS) {
        EXPECT_EQ(length, c.length);
    }
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(RWCRegexpTest, RWCRegexpSearch, ::testing::ValuesIn(searchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RWCRegexpTest, ValidityFollowsTheDialect)
{
    // In "^*a" the anchor is no element, so the star has nothing to repeat. A lone "(" is an
    // ordinary character, and a backslash at the very end is accepted.
    const struct {
        const char* pattern;
        bool valid;
    } cases[] = {
        {"", false},  {"*a", false}, {"+a", false}, {"?a", false}, {"^*a", false}, {"[a-z", false},
        {"a*", true}, {"^", true},   {"$", true},   {"(", true},   {"{", true},    {"a\\", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const RWCRegexp pattern(c.pattern);
        EXPECT_EQ(pattern.status() == RWCRegexp::OK, c.valid);
    }
}

TEST(RWCRegexpTest, InvalidPatternNeverMatches)
{
    const RWCRegexp pattern("*a");
    EXPECT_EQ(pattern.index("aaa"), RW_NPOS);
    EXPECT_FALSE(pattern.matchesWhole("a"));
}

TEST(RWCRegexpTest, MatchesWholeNeedsFirstMatchToSpanText)
{
    // The final "$" rules out a match that stops before the A of "OWNER.S1A". The digits pattern
    // has no anchors: in "12a" its first match covers 2 of 3 characters, and in "a12" it starts at
    // 1.
    const RWCRegexp sideTable("..*[.]S[0-9]*$");
    EXPECT_TRUE(sideTable.matchesWhole("OWNER.S12"));
    EXPECT_FALSE(sideTable.matchesWhole("OWNER.S1A"));
    const RWCRegexp digits("[0-9]+");
    EXPECT_FALSE(digits.matchesWhole("12a"));
    EXPECT_FALSE(digits.matchesWhole("a12"));
    EXPECT_TRUE(digits.matchesWhole("12"));
}

} // namespace
