// Attribute records, the schema table, the catalogue and the number text of SICAD data.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "CommaLocale.h"
#include "SICADElement.h"
#include "SICADRecord.h"
#include "SICADText.h"

namespace {

// Cases where the start alone does not settle the kind matter here: FLURSTUECK begins with FL but
// gets 32, while FL gets 15, or 31 with the surface flag. LY stays 13 with that flag set. 32 is
// also the answer for lower case, a single character and the empty name, so callers get a code
// rather than an error.
TEST(SICADRecordTest, KindCodesComeFromTheFirstTwoCharacters)
{
    const struct {
        const char* name;
        bool surface;
        int code;
    } cases[] = {{"PK01", false, 0},  {"BOX", false, 4},      {"FL", false, 15},    {"FL", true, 31},
                 {"FD9", false, 30},  {"OB77", false, 33},    {"FLURSTUECK", false, 32}, {"PUNKT", false, 32},
                 {"pk01", false, 32}, {"P", false, 32},       {"", false, 32},      {"LY", true, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new record per row, so a kind left over from the row before cannot make a wrong answer
        // look right.
        SICADRecord record;
        record.setType(c.name, c.surface);
        EXPECT_EQ(record.kind(), c.code);
    }
}

TEST(SICADRecordTest, FirstValueAndFirstPositionStay)
{
    SICADRecord record;
    EXPECT_TRUE(record.addAttribute("Y", "1"));
    EXPECT_TRUE(record.addAttribute("X", "2"));
    // A repeated name is refused and the return value says so; the value stays "1", not "3".
    EXPECT_FALSE(record.addAttribute("Y", "3"));
    EXPECT_EQ(record.attributeValue("Y"), "1");
    tvtString name, value;
    ASSERT_TRUE(record.entryAt(0, name, value));
    EXPECT_EQ(name, "Y");
    ASSERT_TRUE(record.entryByOrder(1, name, value));
    EXPECT_EQ(name, "X");
    EXPECT_FALSE(record.entryByOrder(3, name, value));
    EXPECT_FALSE(record.entryAt(2, name, value));
    // setAttribute changes a name that is already there and does not create one: Z is refused,
    // while X goes from "2" to "9".
    EXPECT_FALSE(record.setAttribute("Z", "9"));
    EXPECT_TRUE(record.setAttribute("X", "9"));
    EXPECT_EQ(record.attributeValue("X"), "9");

    SICADRecord other;
    other.addAttribute("X", "10");
    other.addAttribute("Z", "11");
    // Copying overwrites as well as adds: X goes from "9" to "10" and Z is new, unlike
    // addAttribute, which would have kept the old X.
    record.copyFrom(other);
    EXPECT_EQ(record.attributeValue("X"), "10");
    EXPECT_EQ(record.count(), 3);
    // The order list may name an attribute twice, so its length is no substitute for count: it has
    // four entries here for three attributes. Y stands in it once, so the refused second add left
    // no entry.
    EXPECT_EQ(record.order(), (std::vector<std::string>{"Y", "X", "X", "Z"}));
}

TEST(SICADRecordTest, SchemaTableWalksRecordsInNameOrder)
{
    SICADSchemaTable table;
    table.addAttribute("TX", "H", "float", false);
    table.addAttribute("FL", "NAM", "char(8)", true);
    // The second H of TX must not replace the first; the walk below still finds "float".
    table.addAttribute("TX", "H", "char(1)", false);
    SICADRecord record;
    ASSERT_TRUE(table.nextRecord(record));
    EXPECT_EQ(record.typeName(), "FL");
    // 31 is the code of FL as a surface, so the true passed to addAttribute for FL has reached the
    // record's kind.
    EXPECT_EQ(record.kind(), 31);
    ASSERT_TRUE(table.nextRecord(record));
    EXPECT_EQ(record.attributeValue("H"), "float");
    EXPECT_FALSE(table.nextRecord(record));
    // Taken after the walk has ended, the copy carries that end along: it still answers false
    // below although it holds FL and TX.
    SICADSchemaTable copy = table; // a copy walks on its own
    table.addAttribute("AA", "X", "float", false);
    // Adding a record to a table whose walk is over makes nextRecord deliver again, here the new
    // AA, which sorts before the two already seen.
    ASSERT_TRUE(table.nextRecord(record));
    EXPECT_EQ(record.typeName(), "AA");
    EXPECT_FALSE(copy.nextRecord(record));
    EXPECT_FALSE(table.findRecord("ZZ", record));
}

TEST(SICADRecordTest, CatalogueHoldsEveryKnownName)
{
    SICADCatalogue catalogue = sicadAttributeCatalogue();
    EXPECT_EQ(catalogue.size(), 107u);
    EXPECT_EQ(catalogue.at("PKZ"), "char(4)");
    EXPECT_EQ(catalogue.at("R"), "number(16,4)");
    EXPECT_EQ(catalogue.at("STU"), "integer");
    // Asking for the type of an unknown name also enters that name with char(254), so the
    // catalogue grows from 107 to 108. The size check above has to come before this call.
    EXPECT_EQ(sicadColumnType(catalogue, "NEU"), "char(254)");
    EXPECT_EQ(catalogue.size(), 108u);
}

TEST(SICADTextTest, HexadecimalFloatingPoint)
{
    // The first two digits hold the sign bit and an exponent of 16 with 64 added, the rest is a
    // fraction. C2640000 has the sign set, exponent 66 - 64 = 2 and fraction 0x64/256, so it is
    // -(256 * 100/256) = -100. 7F1 is 16^63 * 1/16 = 16^62, which is 2^248. Without a fraction, or
    // with a character that is no hexadecimal digit, the result is 0.
    const struct {
        const char* digits;
        double value;
    } cases[] = {{"4110000000000000", 1.0}, {"C2640000", -100.0}, {"41", 0.0},      {"4", 0.0},
                 {"", 0.0},                 {"4G10", 0.0},        {"40800000", 0.5}, {"c1a", -10.0},
                 {"7F1", std::ldexp(1.0, 4 * 62)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.digits);
        // Exact comparison is right here, since each expected value has an exact binary form.
        EXPECT_EQ(sicadDecodeHex(c.digits), c.value);
    }
    // The leading Z marks the hexadecimal form, and what follows the blank is ignored.
    EXPECT_EQ(sicadNumberValue("Z4110000000000000 rest"), 1.0);
    // The value is about 16^63, or 7.2e75: 76 digits, the point and six decimals make 83
    // characters.
    EXPECT_EQ(sicadFormat(sicadDecodeHex("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF")).size(), 83u) << "no fixed buffer";
}

// What the reader takes as a coordinate or a numeric value, and what it names as no number.
TEST(SICADTextTest, NumbersAreReadWholeOrNotAtAll)
{
    // Blanks around a number are allowed, but a second word is not, except after the Z form. Z41
    // is a valid zero with an empty fraction, whereas Z4 lacks a full exponent and is no number;
    // sicadDecodeHex returns 0 for both, so its result cannot tell them apart. 1e309 is refused
    // because it overflows a double.
    const struct {
        const char* text;
        bool number;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},       {" -2 \t", true, -2.0},  {"+3", true, 3.0},          {"1e5", true, 1e5},
        {".5", true, 0.5},        {"7.", true, 7.0},       {"2600000.123456789", true, 2600000.123456789},
        {"Z4110000000000000 rest", true, 1.0},             {"ZC2640000", true, -100.0}, {"Z41", true, 0.0},
        {"abc", false, 0},        {"1e309", false, 0},     {"600000,5", false, 0},     {"", false, 0},
        {"  ", false, 0},         {"inf", false, 0},       {"nan", false, 0},          {"Z4", false, 0},
        {"Z", false, 0},          {"Z4G10", false, 0},     {"1 2", false, 0},          {"+-5", false, 0},
        {"0x10", false, 0},       {"12abc", false, 0},     {"-", false, 0},            {".", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A value that no row expects, so the last check also proves that a refused text leaves
        // the caller's variable untouched.
        double value = -42.0;
        EXPECT_EQ(sicadReadNumber(c.text, value), c.number);
        EXPECT_EQ(value, c.number ? c.value : -42.0);
    }
}

// Six decimals, as "%f" writes them, where they read back as the same number; else as many decimals as
// that takes. Checked against that rule itself over values of every size and precision.
TEST(SICADTextTest, NumbersAreWrittenWithSixDecimalsOrAsManyAsTheyNeed)
{
    const auto byTheRule = [](double value) {
        // Room for the longest fixed text: the largest double has 309 digits before the point, and
        // the smallest need well over 300 places after it.
        char buffer[400];
        auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
        double back = 0.0;
        std::from_chars(buffer, written.ptr, back);
        // For 1e-7 six decimals give 0.000000, which reads back as 0, so the shortest exact text
        // 0.0000001 is taken instead. NaN never equals itself, and the finite test keeps it from
        // being written a second time.
        if (back != value && std::isfinite(value))
            written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
        return std::string(buffer, written.ptr);
    };
    std::vector<double> values = {0.0, -0.0, 0.1, 1.5, -2.25, 1e-7, 5e-7, 4.9999995e-7, 1e20, 8589934591.999999,
                                  8589934592.0, 2600000.123456789, 1.0 / 3.0, 0.0000005, 123456.0000005};
    // A fixed start makes each run test the same values, so a failure can be repeated. It must not
    // be zero, because these shifts and exclusive ors would then yield zero for ever.
    std::uint64_t state = 88172645463325252ULL;
    const auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t r = next();
        switch (i % 4) {
        case 0: // coordinates given to the millimetre
            // The cast to a signed type comes before the subtraction, which would otherwise wrap
            // for small remainders. A remainder of 0 gives -2000000.0, the largest gives
            // 1999999.999.
            values.push_back(static_cast<double>(static_cast<std::int64_t>(r % 4000000000ULL) - 2000000000) / 1000.0);
            break;
        case 1: // to the micrometre and finer
            // The divisor runs from 10^6 to 10^10, so up to ten decimals occur and six often do
            // not suffice.
            values.push_back(static_cast<double>(static_cast<std::int64_t>(r % 10000000000000ULL)) / std::pow(10.0, 6 + r % 5));
            break;
        case 2: { // any bits
            double any;
            // Copying the bits also produces NaN, infinities and subnormal numbers.
            std::memcpy(&any, &r, sizeof any);
            values.push_back(any);
            break;
        }
        default: // near 2^33, where the short way ends
            // Steps of 1/1024 reach about 976 to either side. From 2^33 up, neighbouring doubles
            // lie at least 2^-19, about 1.9e-6, apart, so rounding to six decimals moves a value
            // by less than half a gap and it reads back; just below, the gap is half as wide and
            // that no longer holds.
            values.push_back(8589934592.0 + (static_cast<double>(r % 2000000) - 1000000.0) / 1024.0);
        }
    }
    for (const double value : values)
        ASSERT_EQ(sicadFormat(value), byTheRule(value)) << std::hexfloat << value;
}

TEST(SICADTextTest, AttributeValuesDecodeOnlyNumbers)
{
    // Whether a Z value is decoded depends on the name. PKZ is a char(4) column and keeps Z411 as
    // text, R is numeric and turns Z4110 into 1. The unknown NEU is decoded if the text is a
    // complete number and kept otherwise, so Z4 stays Z4 there but becomes zero for W. One quote
    // is taken off at either end, and inner quotes stay.
    const struct {
        const char* name;
        const char* raw;
        const char* value;
    } cases[] = {
        {"R", "Z4110", "1.000000"},    {"PKZ", "Z411", "Z411"},       {"NAM", "ZAUN", "ZAUN"},
        {"NEU", "Z4110", "1.000000"},  {"NEU", "ZAUN", "ZAUN"},       {"NEU", "Z4", "Z4"},
        {"TXT", "'abc'", "abc"},       {"TXT", "abc'", "abc"},        {"TXT", "'", ""},
        {"TXT", "'a'b'", "a'b"},       {"W", "Z4", "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.raw);
        EXPECT_EQ(sicadAttributeValue(c.name, c.raw), c.value);
    }
}

TEST(SICADTextTest, NumbersIgnoreTheProcessLocale)
{
    // Has to stay in scope until the last check, since the checks are about running under this
    // locale.
    const CommaLocale comma;
    if (!comma.available())
        GTEST_SKIP() << "no comma-decimal locale";
    EXPECT_EQ(sicadParseNumber("1.5"), 1.5);
    EXPECT_EQ(sicadNumberValue(" 2.25"), 2.25);
    EXPECT_EQ(sicadFormat(1.5), "1.500000");
    // 0x41 gives 16^1 and A8 is 168/256, so the value is 10.5.
    EXPECT_EQ(sicadAttributeValue("R", "Z41A8"), "10.500000");
}

TEST(SICADTextTest, HeaderFieldsStayInsideTheirLine)
{
    SICADElement element;
    // FOO has no equals sign and =x has no name, so both are dropped; BAR= stays with an empty
    // value. That leaves ETYP, BAR and ENUM.
    ASSERT_TRUE(sicadParseHeader("ETYP=PK01 FOO BAR= =x ENUM=7", element));
    EXPECT_EQ(element.type, "PK01");
    EXPECT_EQ(element.level, 1u) << "a header without STU is at level 1";
    EXPECT_EQ(element.enumText, "7");
    ASSERT_EQ(element.fields.size(), 3u);
    EXPECT_EQ(element.fields.name(0), "ETYP");
    EXPECT_EQ(element.fields.value(0), "PK01");
    EXPECT_EQ(element.fields.name(1), "BAR");
    EXPECT_STREQ(element.fields.valueText(1), "") << "each value is a C string of its own";
    SICADElement bare;
    // An empty type is refused, unlike the empty value of BAR above.
    EXPECT_FALSE(sicadParseHeader("ETYP=", bare));
    SICADElement record;
    ASSERT_TRUE(sicadParseHeader("SATZTYP=ADR", record));
    EXPECT_TRUE(record.isTypeRecord);
    EXPECT_EQ(record.kind, "ADR");
}

} // namespace
