/*
 * Pins down the constants that several units share: table sizes and positions, exact texts,
 * regular expressions, bit patterns and the start-up pool. Tables hold addresses, so the tests
 * separate identity, compared by pointer, from content, compared by text. Most expectations are
 * literal values, and a changed, added or reordered constant has to be matched here. The last
 * tests also exercise the pool's hash function and the release of a value set on objects of their
 * own.
 */
#include "constants.h"
#include "coordsys.h"
#include "genvocab.h"
#include "kvtconst.h"
#include "kvtnumeric.h"
#include "kvtutil.h"
#include "logfile.h"
#include "pool.h"
#include "sdekeywords.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

namespace
{

using namespace kvt;

// Compares addresses, not texts, so it finds a constant listed twice but accepts two constants
// with equal wording. Each pair is visited once because j starts behind i.
template <std::size_t N> bool allDistinctObjects(const ConstantTable<N>& table)
{
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (table[i] == table[j]) {
                return false;
            }
        }
    }
    return true;
}

TEST(ConstantsTest, TablesHoldTheirCountsInDefinitionOrder)
{
    EXPECT_EQ(frameworkConstantCount, 55u);
    EXPECT_EQ(sde30KeywordCount, 143u);
    EXPECT_EQ(coordsysKeywordCount, 95u);
    EXPECT_EQ(genVocabularyCount, 97u);
    EXPECT_TRUE(allDistinctObjects(frameworkConstants));
    EXPECT_TRUE(allDistinctObjects(sde30Keywords));
    EXPECT_TRUE(allDistinctObjects(coordsysKeywords));
    EXPECT_TRUE(allDistinctObjects(genVocabulary));

    // Positions are checked at the start, in the middle and at the end; an entry inserted further
    // up shifts the later ones and fails here even if the count above is adjusted. Index 54 is the
    // last of 55.
    EXPECT_EQ(frameworkConstants[0], &KVT_BRACES);
    EXPECT_EQ(frameworkConstants[22], &KVT_BACKSLASH);
    EXPECT_EQ(frameworkConstants[54], &KVT_FALSE);
    EXPECT_EQ(sde30Keywords[69], &SE_ROW_ID);
    EXPECT_EQ(sde30Keywords[142], &SDE30_FULL_SUFFIX);
    EXPECT_EQ(coordsysKeywords[94], &COORDSYS_UNIT_FACTOR);
    EXPECT_EQ(genVocabulary[94], &GEN_TRIPLE_BAR);
}

TEST(ConstantsTest, FrameworkTextsAreExact)
{
    EXPECT_EQ(KVT_IDS_SUFFIX, "_IDs");
    EXPECT_EQ(KVT_BLANK, " ");
    EXPECT_EQ(KVT_BACKSLASH, "\\");
    EXPECT_EQ(KVT_BRACES, "{}");
    EXPECT_EQ(KVT_NUMBER_31_15, "number(31,15)");
    EXPECT_EQ(KVT_NUMBER_10_0, "number(10,0)");
    EXPECT_EQ(KVT_NUMBER_5_0, "number(5,0)");
    EXPECT_EQ(KVT_VKX_GLOBAL_BOUNDING_BOX_MAX_Y, "vkx_global_bounding_box_max_y");
    EXPECT_STREQ(KVT_NULL_DEVICE, "NUL:");
    EXPECT_STREQ(KVT_FORMAT_E00, "E00");
}

TEST(ConstantsTest, EqualTextsInDifferentTablesAreDistinctConstants)
{
    EXPECT_EQ(SDE30_ROTATION, "sde30_rotation");
    EXPECT_EQ(SDE30_TEXT_ROTATION, "sde30_rotation");
    // The texts are equal, yet each name must keep its own object, since the tables tell constants
    // apart by address.
    EXPECT_NE(&SDE30_ROTATION, &SDE30_TEXT_ROTATION);
    EXPECT_EQ(SDE30_NUMBER, KVT_NUMBER);
    EXPECT_NE(&SDE30_NUMBER, &KVT_NUMBER);
    EXPECT_EQ(GEN_VKX_POINT, KVT_VKX_POINT);
    EXPECT_EQ(SDE_GRID_1, "SDE_GRID{1}");
    EXPECT_EQ(SDE30_ANNOTATIONSHAPE, "AnnotationShape");
    EXPECT_EQ(SDE30_READER_VERSION, "SDE 3.0 Reader Version 1.1 (January 28, 1998)");

    // The same two words occur three times in one table, so the entries are picked by position: 10
    // with 64, 66 with 67, and 85 with 86.
    const RWCString* descriptions[] = {coordsysKeywords[10], coordsysKeywords[66], coordsysKeywords[85]};
    const RWCString* sources[] = {coordsysKeywords[64], coordsysKeywords[67], coordsysKeywords[86]};
    EXPECT_EQ(descriptions[0], &COORDSYS_CS_DESC_NM);
    EXPECT_EQ(sources[2], &COORDSYS_EL_SOURCE);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(*descriptions[i], "DESC_NM");
        EXPECT_EQ(*sources[i], "SOURCE");
    }
    EXPECT_EQ(COORDSYS_METRES, "METRES");
    EXPECT_EQ(COORDSYS_PARM1, "PARM1");
}

TEST(ConstantsTest, GenerationTextsKeepTheirBlanks)
{
    // The length is 2 for "# ", 76 equals signs and 1 closing blank, which is easily lost in an
    // editor.
    EXPECT_EQ(GEN_RULE_LINE.size(), 79u);
    EXPECT_EQ(GEN_RULE_LINE, "# " + std::string(76, '=') + " ");
    EXPECT_EQ(GEN_COMMENT_PREFIX, "# ");
    EXPECT_EQ(GEN_INDENT, "    ");
    EXPECT_EQ(GEN_GUI_TITLE, "GUI TITLE ");
    EXPECT_EQ(GEN_GUI_DIRNAME, "GUI DIRNAME ");
    EXPECT_EQ(GEN_GUI_FILENAME, "GUI FILENAME ");
    EXPECT_EQ(GEN_GUI_TEXT, "GUI TEXT ");
    EXPECT_EQ(GEN_SOURCE, "Source");
    EXPECT_EQ(GEN_SCHEMAS, "schemas");
    EXPECT_EQ(GEN_VKX_COMMENT, "vkx_comment{}");
}

TEST(ConstantsTest, SyntaxTexts)
{
    EXPECT_EQ(MACRO_WHITESPACE, std::string(" \n\t"));
    EXPECT_EQ(EXPR_OPERATOR_CHARS.size(), 26u);
    // The expected pattern is assembled from the operator characters, so a character added to that
    // set must also appear in the name pattern.
    EXPECT_EQ(EXPR_PERCENT_NAME, "%[^" + EXPR_OPERATOR_CHARS + "]+");
    EXPECT_EQ(COMMENT_OPEN_PATTERN, "/[*]");
    EXPECT_EQ(KVT_VERSION_BANNER, "Tessal Translation Framework Version 2.7.0 (Aug 16, 1996)");
    EXPECT_EQ(NUMBER_UNIT_EMPTY_TEXT, "");
    EXPECT_STREQ(PLUGIN_INTERFACE_TEXTS[0], "1.0 19980707");
    EXPECT_STREQ(PLUGIN_INTERFACE_TEXTS[10], "VKX_createReader");
}

// One search: the pattern, the text to look in, and whether a match is expected anywhere in it.
struct PatternCase {
    const RWCRegexp* pattern;
    const char* text;
    bool found;
};

TEST(ConstantsTest, PatternsMatchAsTheFrameworkSpellsThem)
{
    // Near misses sit beside the matches to fix the limits: "width(05)" fails on its leading zero
    // and "width(12) " on the blank after the bracket. The whole-name patterns refuse a blank, a
    // comma, a second percent sign or a bracket inside the name. "x-12" is found although the
    // number starts at the second character, and "1.5e" fails for want of an exponent digit.
    const PatternCase cases[] = {
        {&GEN_PAREN_NUMBER_PATTERN, "width(12)", true},
        {&GEN_PAREN_NUMBER_PATTERN, "(10)", true},
        {&GEN_PAREN_NUMBER_PATTERN, "width(05)", false},
        {&GEN_PAREN_NUMBER_PATTERN, "width(12) ", false},
        {&GEN_PAREN_TEXT_PATTERN, "f(a)", true},
        {&GEN_PAREN_TEXT_PATTERN, "f()", false},
        {&GEN_DIGITS_PATTERN, "ab7", true},
        {&GEN_COMMA_DIGITS_PATTERN, "a,12", true},
        {&GEN_COMMA_DIGITS_PATTERN, "a, 12", false},
        {&EXPR_WHOLE_PERCENT_NAME_PATTERN, "%abc12", true},
        {&EXPR_WHOLE_PERCENT_NAME_PATTERN, "%ab c", false},
        {&EXPR_WHOLE_PERCENT_NAME_PATTERN, "%a,b", false},
        {&EXPR_WHOLE_PERCENT_NAME_PATTERN, "%a%b", false},
        {&EXPR_WHOLE_PERCENT_NAME_PATTERN, "%a[1]", false},
        {&EXPR_WHOLE_PERCENT_NAME_PATTERN, "%", false},
        {&EXPR_WHOLE_AMPERSAND_NAME_PATTERN, "&name_1", true},
        {&EXPR_WHOLE_AMPERSAND_NAME_PATTERN, "&a\"b", false},
        {&EXPR_PERCENT_NAME_PATTERN, "x+%name-y", true},
        {&EXPR_AMPERSAND_NAME_PATTERN, "& name", false},
        {&EXPR_FUNCTION_CALL_PATTERN, "x = @len(a)", true},
        {&EXPR_FUNCTION_CALL_PATTERN, "@len (a)", false},
        {&EXPR_FUNCTION_CALL_PATTERN, "@(a)", false},
        {&BRACES_PATTERN, "a{}b", true},
        {&BRACES_PATTERN, "a{ }b", false},
        {&KVT_INTEGER_PATTERN, "x-12", true},
        {&KVT_EXPONENT_PATTERN, "1.5e", false},
        {&KVT_EXPONENT_PATTERN, "-.5E+3", true},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern->pattern() + " in " + c.text);
        // A pattern that did not compile ends the test here, as its search result would mean
        // nothing.
        ASSERT_EQ(c.pattern->status(), RWCRegexp::OK);
        EXPECT_EQ(c.pattern->index(c.text) != RW_NPOS, c.found);
    }
    EXPECT_TRUE(KVT_DECIMAL_PATTERN.matchesWhole("-12.5"));
    // The decimal pattern can match nothing at all, so a search with it says little; it is tested
    // against whole texts instead.
    EXPECT_TRUE(KVT_DECIMAL_PATTERN.matchesWhole(""));
    EXPECT_TRUE(EXPR_PERCENT_NAME_PATTERN.matchesWhole("%name"));
}

TEST(ConstantsTest, NumericHeaderHasExactBits)
{
    // Bits are compared because a not-a-number is unequal even to itself. Halving pi lowers only
    // the exponent, so 0x400 becomes 0x3FF and the remaining digits stay the same.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(KVT_HALF_PI), UINT64_C(0x3FF921FB54442D18));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(KVT_NAN), UINT64_C(0xFFF8000000000000));
    const double nan = KVT_NAN;
    EXPECT_FALSE(nan == nan);
    EXPECT_FALSE(nan == 0.0);
}

TEST(ConstantsTest, PoolCellsStartAsNoValue)
{
    const PoolCell cell;
    for (double value : cell.values) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), UINT64_C(0xFFF8000000000000));
    }
    EXPECT_EQ(STARTUP_POOL.cells(), 30720u);
    EXPECT_TRUE(std::isnan(STARTUP_POOL.cell(30719).values[2]));
    // One element per block gives 30720 / 1024 = 30. All of them hash to 0, as their first values
    // are not-a-number, so this also shows that colliding pointers are kept apart.
    EXPECT_EQ(STARTUP_POOL.indexedElements(), 30u);
}

TEST(ConstantsTest, PoolElementHashTruncatesTowardZero)
{
    const struct {
        double value;
        std::uint32_t hash;
    } cases[] = {
        {12.9, 12u},        {-12.9, 0xFFFFFFF4u},         {KVT_NAN, 0u}, {1e19, 0u}, {-1e19, 0u},
        {4294967298.5, 2u}, {-9223372036854775808.0, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // Rebuilds the pool's chain by hand; each link holds a pointer to the one before, so all
        // three must live until the hash is taken.
        const PoolSlot slot{&c.value};
        const PoolBlock block{0, &slot};
        const PoolElement element{&block};
        EXPECT_EQ(poolElementHash(&element), c.hash);
    }
}

TEST(ConstantsTest, SdeValueSetIsReleasedOnce)
{
    EXPECT_TRUE(SDE_VALUE_SET.values().isEmpty());
    // A local set is filled and released, so the shared one keeps the empty state checked above.
    SdeValueSet set;
    set.values().insert(7);
    EXPECT_EQ(identityHash(7), 7u);
    set.release();
    // A second release must change nothing: the flag stays set and the set stays empty.
    set.release();
    EXPECT_TRUE(set.released());
    EXPECT_TRUE(set.values().isEmpty());
}

} // namespace
