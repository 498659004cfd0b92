#include <gtest/gtest.h>

#include "CommaLocale.h"
#include <cmath>
#include <limits>

#include "ItfValues.h"

namespace {

struct NumberCase {
    const char* name;
    double value;
    int digits;
    int decimals;
    bool real;
    bool hex;
    const char* expected;
};

TEST(ItfValuesTest, NumbersTakeTheLayoutOfTheirRange)
{
    const NumberCase cases[] = {
        {"real rounds to its decimals", 3.14159, 12, 3, true, false, "3.142"},
        {"real keeps trailing zeros", 2600000.5, 8, 3, true, false, "2600000.500"},
        {"not real: no decimal point", 2.5, 6, 3, false, false, "2"},
        {"not real rounds", 7.75, 6, 0, false, false, "8"},
        {"negative", -12.3456, 8, 2, true, false, "-12.35"},
        {"hex padded with zeros", 255, 4, 0, false, true, "Ox00ff"},
        {"hex truncates", 26.9, 1, 0, false, true, "Ox1a"},
        {"decimals beyond reason are capped", 1.0, 1, 90, true, false, "1.000000000000000000000000000000"},
        {"huge value in full", 1e20, 12, 1, true, false, "100000000000000000000.0"},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "x ";
        itfAppendNumber(out, c.value, c.digits, c.decimals, c.real, c.hex);
        EXPECT_EQ(out, std::string("x ") + c.expected);
    }
}

TEST(ItfValuesTest, NumbersIgnoreTheProcessLocale)
{
    CommaLocale comma;
    std::string out;
    itfAppendNumber(out, 1.5, 4, 2, true, false);
    comma.restore();
    if (!comma.available())
        GTEST_SKIP() << "no comma-decimal locale on this machine";
    EXPECT_EQ(out, "1.50");
}

TEST(ItfValuesTest, RangeHoldsItsBoundsAndNoNonNumber)
{
    EXPECT_TRUE(itfInRange(0, 0, 1));
    EXPECT_TRUE(itfInRange(1, 0, 1));
    EXPECT_FALSE(itfInRange(1.0000001, 0, 1));
    EXPECT_FALSE(itfInRange(-0.5, 0, 1));
    EXPECT_FALSE(itfInRange(std::nan(""), -1e300, 1e300));
    EXPECT_FALSE(itfInRange(std::numeric_limits<double>::infinity(), -1e300, 1e300));
}

struct TextCase {
    const char* value;
    int length;
    char blank;
    bool ok;
    const char* expected;
    bool changed;
};

TEST(ItfValuesTest, TextsAreCutTrimmedAndKeepOneLine)
{
    const TextCase cases[] = {
        {"ab cd fgh", 5, '_', true, "ab_cd", true},
        {"ab  ", 4, '_', true, "ab", true},
        {"two words", -1, '_', true, "two_words", false},
        {"two words", -1, '#', true, "two#words", false},
        {"line\r\nbreak\tand tab", -1, '_', true, "line__break_and_tab", true},
        {"end of line\n", -1, '_', true, "end_of_line", true},
        {"   ", 10, '_', false, "", true},
        {"", 10, '_', false, "", false},
        {"long", 0, '_', false, "", true},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text;
        bool changed = false;
        EXPECT_EQ(itfTextValue(c.value, c.length, c.blank, text, changed), c.ok);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(changed, c.changed);
    }
}

TEST(ItfValuesTest, DatesAreEightDigits)
{
    EXPECT_TRUE(itfIsDate("20240131"));
    for (const char* bad : {"2024-01-31", "01-01-01", "1.5e+003", "2024013", "202401311", "2024013a", ""})
        EXPECT_FALSE(itfIsDate(bad)) << bad;
}

} // namespace
