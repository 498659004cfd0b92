/*
 * Pins down how numbers, integers, ranges, texts and dates are turned into or checked as transfer
 * file values, by calling the itf helpers directly and comparing what they return or append. The
 * number tests work from two sides: a small table fixes the layouts by hand, and a large generated
 * set is compared with the standard library's fixed form. The tests share no state, so they can
 * run in any order. The generated values come from fixed seeds, so a failure repeats on the next
 * run.
 */
#include <gtest/gtest.h>

#include "CommaLocale.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>
#include <limits>

#include "ItfValues.h"

namespace {

struct NumberCase {
    const char* name;
    double value;
    // Pads hex figures only and never shortens: 255 with 4 gives "Ox00ff", 26.9 with 1 still gives
    // both digits of "Ox1a", and 1e20 with 12 is written in full.
    int digits;
    int decimals;
    bool real;
    bool hex;
    const char* expected;
};

TEST(ItfValuesTest, NumbersTakeTheLayoutOfTheirRange)
{
    // The hex prefix is a capital letter O, not a zero. A tie goes to the even neighbour, so 2.5
    // without decimals is "2", and decimals has no effect when real is false.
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
        // Text already in the string must survive, which shows that the number is appended and
        // does not replace it.
        std::string out = "x ";
        itfAppendNumber(out, c.value, c.digits, c.decimals, c.real, c.hex);
        EXPECT_EQ(out, std::string("x ") + c.expected);
    }
}

// The general fixed form as the standard library writes it: what every number must read as.
std::string generalFixed(double value, int decimals)
{
    // The longest text here is the lowest double with 21 decimals: a sign, 309 digits, a point and
    // 21 digits make 332 characters, so 400 are enough.
    char text[400];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

TEST(ItfValuesTest, NumbersAreWrittenAsTheGeneralFixedForm)
{
    // Besides ties, signed zeros and the smallest and largest doubles, the list has values around
    // 2^63 and 2^64, where a conversion through a 64-bit integer would overflow.
    const double edges[] = {0.0, -0.0, 0.5, 1.5, 2.5, -2.5, 0.125, 0.375, -0.0001, 0.0005, 0.0015, 1e-300,
                            std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
                            0.1, 0.7, 1.0 / 3.0, 2600000.5, 123456789.123456789, 999999.9995, 4503599627370495.5,
                            9007199254740993.0, 9223372036854775807.0, 18446744073709551615.0, 9.999999999999999e18,
                            1e19, 1e20, 1.8e19, -1e22, std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::lowest(), std::numeric_limits<double>::min()};
    std::vector<double> values(std::begin(edges), std::end(edges));
    // values of every size, and the ties and near-ties of decimal figures that coordinates are
    std::mt19937_64 random(20261217);
    for (int i = 0; i < 20000; ++i) {
        // Random bits read as a double reach every exponent; the infinities and NaNs among them
        // are dropped because they have no digits to compare.
        std::uint64_t bits = random();
        double any = 0.0;
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any))
            values.push_back(any);
        const double figure = static_cast<double>(random() % 2000000000) / 1000.0;
        values.push_back(figure);
        // Half a thousandth beyond a figure of three decimals puts the value next to a rounding
        // tie at three decimals.
        values.push_back(-figure - 0.0005);
        // A whole number divided by a power of two is held exactly, so this gives true ties, such
        // as 5 / 2 = 2.5 at no decimals.
        values.push_back(std::ldexp(static_cast<double>(random() % (1u << 20)), -static_cast<int>(random() % 40)));
    }
    for (const double value : values)
        for (int decimals = 0; decimals <= 21; ++decimals) {
            std::string out;
            const bool exact = itfAppendNumber(out, value, 12, decimals, true, false);
            ASSERT_EQ(out, generalFixed(value, decimals)) << "decimals " << decimals;
            // digits said to be the value must read back as it, sign and all
            double back = 1.0;
            // from_chars leaves back untouched if it cannot parse, so unreadable digits stay 1.0
            // and do not pass for a zero. The sign is compared apart because -0.0 == 0.0.
            std::from_chars(out.data(), out.data() + out.size(), back);
            if (exact) {
                ASSERT_TRUE(back == value && std::signbit(back) == std::signbit(value)) << out;
            }
        }
    // integers are the form without decimals
    for (const double value : {2.5, 3.5, -0.4, 1e300}) {
        std::string out;
        // The 3 decimals asked for are ignored: 3.5 becomes "4", and -0.4 becomes "-0", keeping
        // its sign.
        itfAppendNumber(out, value, 6, 3, false, false);
        EXPECT_EQ(out, generalFixed(value, 0));
    }
}

TEST(ItfValuesTest, IntegersAreTheirDecimalDigits)
{
    // The lowest 64-bit integer has no positive counterpart in its type, so its digits cannot be
    // had by simply negating it.
    std::vector<std::int64_t> values = {0, 9, 10, 99, 100, 101, -1, -10, -100, 2147483647, -2147483648LL,
                                        std::numeric_limits<std::int64_t>::max(),
                                        std::numeric_limits<std::int64_t>::min()};
    std::mt19937_64 random(7);
    // Shifting by 0 to 63 bits spreads the values over all magnitudes; unshifted ones would nearly
    // all be very long.
    for (int i = 0; i < 2000; ++i)
        values.push_back(static_cast<std::int64_t>(random()) >> (random() % 64));
    for (const std::int64_t value : values) {
        std::string out = "x";
        itfAppendInteger(out, value);
        EXPECT_EQ(out, "x" + std::to_string(value));
    }
}

TEST(ItfValuesTest, OnlyDigitsThatAreTheValueAreCalledExact)
{
    // True is a promise, false is not its opposite: 1e20 is written exactly yet reported false.
    // 0.1 is false although "0.100" reads back as the same double, since the stored binary value
    // is not precisely a tenth.
    const struct {
        double value;
        int decimals;
        bool exact;
    } cases[] = {{2.5, 3, true},   {0.125, 2, false}, {0.1, 3, false}, {-0.0, 2, true},
                 {1e20, 1, false}, {40000, 0, true},  {-7.75, 2, true}, {1e-300, 3, false}};
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(itfAppendNumber(out, c.value, 12, c.decimals, true, false), c.exact) << out;
    }
}

TEST(ItfValuesTest, NumbersIgnoreTheProcessLocale)
{
    CommaLocale comma;
    std::string out;
    itfAppendNumber(out, 1.5, 4, 2, true, false);
    // Restored before the skip and the comparison, so that neither way out of the test comes ahead
    // of it.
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
    // Every comparison with NaN is false, so a check written as "not below and not above" would
    // let it in.
    EXPECT_FALSE(itfInRange(std::nan(""), -1e300, 1e300));
    EXPECT_FALSE(itfInRange(std::numeric_limits<double>::infinity(), -1e300, 1e300));
}

struct TextCase {
    const char* value;
    // -1 sets no limit, while 0 leaves no room at all, so "long" fails and counts as cut.
    int length;
    char blank;
    // False when nothing is left to write; a text of blanks alone still counts as a value.
    bool ok;
    const char* expected;
    bool cut;
    unsigned char control; // the first control character replaced
};

// Every blank is written, also at the end; a control character, which a transfer file cannot hold,
// becomes a blank and is told, as a cut is.
TEST(ItfValuesTest, TextsAreCutAndKeepOneLineAndEveryBlank)
{
    // Bytes above 0x7F, and 0x7F itself, pass unchanged, and an underscore already in the text
    // stays whatever the blank character is. Where several control characters occur, the first is
    // reported: '\r' for "line\r\nbreak\tand tab".
    const TextCase cases[] = {
        {"ab cd fgh", 5, '_', true, "ab_cd", true, 0},
        {"ab  ", 4, '_', true, "ab__", false, 0},
        {"ab ", -1, '_', true, "ab_", false, 0},
        {"two words", -1, '_', true, "two_words", false, 0},
        {"two words", -1, '#', true, "two#words", false, 0},
        {"line\r\nbreak\tand tab", -1, '_', true, "line__break_and_tab", false, '\r'},
        {"end of line\n", -1, '_', true, "end_of_line_", false, '\n'},
        {"Tab\there", -1, '_', true, "Tab_here", false, '\t'},
        {"   ", 10, '_', true, "___", false, 0},
        {"", 10, '_', false, "", false, 0},
        {"long", 0, '_', false, "", true, 0},
        // runs of eight characters and more, on both sides of what changes
        {"abcdefghijklmnopq", -1, '_', true, "abcdefghijklmnopq", false, 0},
        {"abcdefghijklmnop  ", -1, '_', true, "abcdefghijklmnop__", false, 0},
        {"abcdefgh\tijklmnop", 12, '_', true, "abcdefgh_ijk", true, '\t'},
        {"abcdefghijklmnop\x1f", -1, '_', true, "abcdefghijklmnop_", false, 0x1f},
        {"caf\xE9 cr\xE8me br\xFBl\xE9\x7F__", -1, '#', true, "caf\xE9#cr\xE8me#br\xFBl\xE9\x7F__", false, 0},
        {"x_", -1, '_', true, "x_", false, 0},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.value);
        std::string text;
        ItfTextChanges changes;
        EXPECT_EQ(itfTextValue(c.value, c.length, c.blank, text, changes), c.ok);
        EXPECT_EQ(text, c.expected);
        EXPECT_EQ(changes.cut, c.cut);
        EXPECT_EQ(changes.control, c.control);
    }
}

TEST(ItfValuesTest, ControlCharactersAreShownEscapedAndNamed)
{
    // Unlike in the written value, 0x7F is escaped here, while the two bytes of a UTF-8 letter
    // stay readable.
    EXPECT_EQ(itfShownText("Zeile1\nZeile2\r\tx\x01y\x7F" "\xC3\xA4"), "Zeile1\\nZeile2\\r\\tx\\x01y\\x7F\xC3\xA4");
    EXPECT_EQ(itfControlName('\n'), "a line break (LF)");
    EXPECT_EQ(itfControlName('\t'), "a tab");
    EXPECT_EQ(itfControlName(0x1f), "the control character U+001F");
}

TEST(ItfValuesTest, DatesAreEightDigits)
{
    EXPECT_TRUE(itfIsDate("20240131"));
    // "01-01-01", "1.5e+003" and "2024013a" are eight characters long, so counting characters is
    // not enough; each one must be a digit.
    for (const char* bad : {"2024-01-31", "01-01-01", "1.5e+003", "2024013", "202401311", "2024013a", ""})
        EXPECT_FALSE(itfIsDate(bad)) << bad;
}

} // namespace
