/*
 * Checks the conversions between numbers and text, and a few helpers that trim and repeat text.
 * The conversions are table-driven: each row goes through the formatter, or through the signed and
 * the unsigned parser together. Bad input gives no error but a defined value, such as 0 for a null
 * text, and the process locale must not change the result.
 */
#include "tvNumbers.h"
#include "CommaLocale.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

TEST(tvNumbersTest, FormatsIntegers)
{
    EXPECT_EQ(str(tvFormatInt(0)), "0");
    EXPECT_EQ(str(tvFormatInt(-42)), "-42");
    EXPECT_EQ(str(tvFormatInt(std::numeric_limits<std::int32_t>::min())), "-2147483648");
    EXPECT_EQ(str(tvFormatUnsigned(4294967295u)), "4294967295");
}

// With decimals of 0 or less, six are written; exponent selects the form with e. So 1234.5 with
// two decimals and an exponent becomes 1.23e+03.
struct DoubleCase {
    const char* name;
    double value;
    int decimals;
    bool exponent;
    const char* text;
};

TEST(tvNumbersTest, FormatsDoublesWithDecimalsOrSixByDefault)
{
    const DoubleCase cases[] = {
        {"two decimals", 1.5, 2, false, "1.50"},
        {"decimals 0 gives six", 1.5, 0, false, "1.500000"},
        {"negative decimals give six", -2.25, -3, false, "-2.250000"},
        {"rounds", 2.0006, 3, false, "2.001"},
        {"exponent with decimals", 1234.5, 2, true, "1.23e+03"},
        {"exponent default", 0.00015, 0, true, "1.500000e-04"},
    };
    for (const DoubleCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(str(tvFormatDouble(c.value, c.decimals, c.exponent)), c.text);
    }
}

TEST(tvNumbersTest, FormatsTheLargestDoubleWholeWithManyDecimals)
{
    const std::string text = str(tvFormatDouble(-1.7976931348623157e308, 127, false));
    // The sign, 309 digits before the point, the point and 127 decimals: 438 characters.
    EXPECT_EQ(text.size(), 1u + 309u + 1u + 127u);
    EXPECT_EQ(text.substr(0, 5), "-1797");
    EXPECT_EQ(text.substr(text.size() - 3), "000");
}

TEST(tvNumbersTest, FormattingIgnoresTheProcessLocale)
{
    CommaLocale comma;
    if (!comma.available())
        GTEST_SKIP() << "no locale with a comma decimal on this machine";
    const std::string text = str(tvFormatDouble(1.5, 2, false));
    // Put back before the check, so that only the formatting runs under the comma locale, where
    // the usual C functions would write 1,50.
    comma.restore();
    EXPECT_EQ(text, "1.50");
}

// The same text goes through both parsers; after a minus sign the unsigned one gives 0.
struct ParseCase {
    const char* name;
    const char* text;
    std::int32_t asInt;
    std::uint32_t asUnsigned;
};

TEST(tvNumbersTest, ParsesSignedAndUnsignedIntegers)
{
    // Digits after the tenth are ignored, and the rest is taken modulo 2^32: 9999999999 - 2 *
    // 4294967296 = 1410065407.
    const ParseCase cases[] = {
        {"null", nullptr, 0, 0},
        {"plain", "123", 123, 123},
        {"blanks and tabs first", " \t 42x", 42, 42},
        {"plus sign", "+7", 7, 7},
        {"minus sign", "-5", -5, 0},
        {"stops at a non-digit", "12a34", 12, 12},
        {"blank after the sign ends the number", "- 5", 0, 0},
        {"ten digits at most", "-12345678901", -1234567890, 0},
        {"largest int", "2147483647", 2147483647, 2147483647u},
        // Beyond 32 bits the value wraps as a 32-bit accumulation would, without undefined behaviour.
        {"wraps past the int range", "2147483648", std::numeric_limits<std::int32_t>::min(), 2147483648u},
        {"ten nines wrap", "9999999999", 1410065407, 1410065407u},
        {"negated wrap", "-2147483648", std::numeric_limits<std::int32_t>::min(), 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tvParseInt(c.text), c.asInt);
        EXPECT_EQ(tvParseUnsigned(c.text), c.asUnsigned);
    }
}

TEST(tvNumbersTest, TextHelpers)
{
    // Only blanks are trimmed, so the tab stops it and the blank before the tab stays.
    EXPECT_EQ(str(tvTrimRight(tvtString("ab \t  "))), "ab \t");
    EXPECT_EQ(str(tvTrimRight(tvtString("   "))), "");
    EXPECT_EQ(str(tvBlanks(3)), "   ");
    EXPECT_EQ(str(tvBlanks(-1)), "");
    EXPECT_EQ(str(tvRepeat(tvtString("ab"), 3)), "ababab");
    EXPECT_EQ(str(tvRepeat(tvtString("ab"), 0)), "");
    EXPECT_EQ(str(tvRepeat(tvtString("ab"), -2)), "");
}

} // namespace
