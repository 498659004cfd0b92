// The table base: columns made by type code into their three lists, names, sizes and the failures.
#include "tvdTable.h"

#include <gtest/gtest.h>

#include <string>

#include "tvdColumnShape.h"
#include "tvtShape.h"

namespace
{

// Builds tables in memory, with no connection, and inspects the columns that result. A definition
// goes in as a name, a type code, a length, a scale and a key flag; the type code and the flag
// decide which of the three lists receives the column, and lastColumn points at the newest one.
// Refused definitions leave their code and arguments in the table's message, which also receives
// the errors of its columns.
std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

TEST(tvdTableTest, DefineColumnMakesTheColumnOfEachTypeCode)
{
    struct Case {
        std::int32_t code;
        tvdTable::ColumnList list;
        std::int32_t nativeType;
        std::int32_t tvType;
        std::int32_t sqlType;
        std::int32_t length; // given 10; a date or time is as long as its text
    };
    // Several codes share one stored form: 2 and 8 both become native type 8, and all the geometry
    // codes become 16, while tvType keeps the difference. Codes 116 and 122 are the exception:
    // they turn into tvType 110 and differ from it only in sqlType. Code 13 makes the length one
    // more than given, 11 for 10. The 10 of code 100 equals the given length, so that row alone
    // cannot tell a fixed length from a copied one.
    const Case cases[] = {
        {2, tvdTable::valueList, 8, 2, 4, 10},         {8, tvdTable::valueList, 8, 8, 4, 10},
        {11, tvdTable::valueList, 11, 11, 8, 10},      {13, tvdTable::valueList, 110, 13, 1, 11},
        {110, tvdTable::valueList, 110, 110, 1, 10},   {116, tvdTable::valueList, 110, 110, 12, 10},
        {122, tvdTable::valueList, 110, 110, -1, 10},  {100, tvdTable::valueList, 110, 100, 1, 10},
        {101, tvdTable::valueList, 110, 101, 1, 8},    {102, tvdTable::valueList, 110, 102, 1, 26},
        {16, tvdTable::geometryList, 16, 16, -98, 10}, {32, tvdTable::geometryList, 16, 32, -98, 10},
        {52, tvdTable::geometryList, 16, 52, -98, 10}, {56, tvdTable::geometryList, 16, 56, -98, 10},
        {68, tvdTable::geometryList, 16, 68, -98, 10}, {80, tvdTable::geometryList, 16, 80, -98, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        tvdTable table;
        ASSERT_TRUE(table.defineColumn("Col", c.code, 10, 2, false));
        ASSERT_EQ(table.columnCount(c.list), 1);
        const tvdColumn* column = table.column(c.list, 0);
        EXPECT_EQ(column, table.lastColumn);
        EXPECT_EQ(column->nativeType, c.nativeType);
        EXPECT_EQ(column->tvType, c.tvType);
        EXPECT_EQ(column->sqlType, c.sqlType);
        EXPECT_EQ(column->length, c.length);
        EXPECT_EQ(column->scale, 2);
        EXPECT_EQ(str(column->sqlName), "COL");
    }
}

TEST(tvdTableTest, KeyColumnsAreNotNullableAndGeometryIsNeverAKey)
{
    tvdTable table;
    table.addColumn(8, true);
    table.addColumn(8, false);
    // The key flag is set here but has no effect: the column lands in the geometry list and the
    // key list stays at one.
    ASSERT_TRUE(table.defineColumn("SHAPE", 32, 0, 0, true));
    ASSERT_EQ(table.columnCount(tvdTable::keyList), 1);
    ASSERT_EQ(table.columnCount(tvdTable::valueList), 1);
    ASSERT_EQ(table.columnCount(tvdTable::geometryList), 1);
    EXPECT_FALSE(table.keyColumns[0]->nullable);
    EXPECT_TRUE(table.valueColumns[0]->nullable);
    EXPECT_EQ(table.columnTvType(tvdTable::geometryList, 0), 32);
}

TEST(tvdTableTest, UnsupportedTypeIsRefusedByNameAndMakesNoColumn)
{
    tvdTable table;
    EXPECT_FALSE(table.defineColumn("N", 9, 4, 0, false));
    EXPECT_EQ(table.message.code(), 275);
    ASSERT_EQ(table.message.arguments().size(), 3u) << "the column, the table and the type";
    EXPECT_EQ(str(table.message.arguments()[0]), "N");
    EXPECT_EQ(str(table.message.arguments()[2]), "UINT32");
    // The sum over all three lists shows that the refusal left no half-made column behind.
    EXPECT_EQ(table.columnCount(tvdTable::valueList) + table.columnCount(tvdTable::keyList) +
                  table.columnCount(tvdTable::geometryList),
              0);
}

// A column read from the catalog has no definition it could fail to fit: its type is one the plug-in
// does not read, named as the catalog names it.
TEST(tvdTableTest, ACatalogTypeThePluginDoesNotReadIsNamedAsSuch)
{
    tvdTable table;
    // The sixth argument carries the catalog's type word. With it the refusal is code 48 and names
    // that word, where the definition above got 275 and a name derived from its type code.
    EXPECT_FALSE(table.defineColumn("BIG", 0, 8, 0, false, "BIGINT"));
    EXPECT_EQ(table.message.code(), 48);
    ASSERT_EQ(table.message.arguments().size(), 3u);
    EXPECT_EQ(str(table.message.arguments()[0]), "BIG");
    EXPECT_EQ(str(table.message.arguments()[2]), "BIGINT");
}

TEST(tvdTableTest, GeometryColumnsOfTheTableAreLargeAndReportIntoTheTable)
{
    tvdTable table;
    table.addGeometryColumn(80, false);
    tvdColumn* column = table.lastColumn;
    ASSERT_NE(column, nullptr);
    // 200 times 1024 times 1024 bytes. A geometry column made through defineColumn keeps the
    // length it was given instead.
    EXPECT_EQ(column->length, 209715200);
    EXPECT_EQ(column->tvType, 80);
    // An error set on the column must surface in the table's message, since callers look there.
    column->message.setError(250);
    EXPECT_EQ(table.message.code(), 250);
}

TEST(tvdTableTest, ColumnNamesKeepEighteenCharactersInSqlAndAllAsAttribute)
{
    struct Case {
        const char* given;
        const char* sqlName;
    };
    // The limit counts bytes after accents are removed. An e with an acute accent after 17 letters
    // shrinks to one byte and fits as the 18th, whereas the c with cedilla keeps its two bytes,
    // would reach 19 and is dropped whole. Likewise 16 letters and a three-byte sign give 19, so
    // only the 16 letters remain. The split literals stop a hex escape from swallowing the b and e
    // that follow it.
    const Case cases[] = {
        {"abcdefghijklmnopqrstuvwxy", "ABCDEFGHIJKLMNOPQR"},
        {"exactly_eighteen_1", "EXACTLY_EIGHTEEN_1"},
        {"h\xF6he \xFC" "ber Grund", "HOHE UBER GRUND"}, // Latin-1, as older mapping files hold it
        {"say \"hi\"", "SAY \"HI\""},
        // UTF-8: accented letters lose their accent, other characters stay whole, and the cut at 18
        // bytes falls between two characters.
        {"h\xC3\xB6he \xC3\xBC" "ber Grund", "HOHE UBER GRUND"},
        {"T\xE2\x82\xAC", "T\xE2\x82\xAC"},
        {"abcdefghijklmnop\xE2\x82\xAC", "ABCDEFGHIJKLMNOP"},
        {"abcdefghijklmnopq\xC3\xA9z", "ABCDEFGHIJKLMNOPQE"},
        {"abcdefghijklmnopq\xC3\xA7", "ABCDEFGHIJKLMNOPQ"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE6\x9D\xB1",
         "\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD\xE6\x9D\xB1\xE4\xBA\xAC\xE9\x83\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        tvdTable table;
        ASSERT_TRUE(table.defineColumn(c.given, 110, 5, 0, false));
        EXPECT_EQ(str(table.lastColumn->attributeName), c.given);
        EXPECT_EQ(str(table.lastColumn->sqlName), c.sqlName);
    }
}

TEST(tvdTableTest, SetNameRefusesAnEmptyNameAndDropsTrailingBlanks)
{
    tvdTable table;
    EXPECT_TRUE(table.setName("ROADS   "));
    EXPECT_EQ(str(table.name), "ROADS");
    // A refused name leaves the earlier one in place.
    EXPECT_FALSE(table.setName(""));
    EXPECT_EQ(table.message.code(), 273);
    EXPECT_EQ(str(table.name), "ROADS");
}

TEST(tvdTableTest, DefineColumnsStopsAtTheFirstFailure)
{
    tvdTable table;
    // The five lists run in parallel, one entry per column. A is made, B fails on type 9 and C is
    // not tried, so the value list stays empty; A is not taken back.
    EXPECT_FALSE(table.defineColumns({"A", "B", "C"}, {8, 9, 11}, {4, 4, 8}, {0, 0, 0}, {true, false, false}));
    EXPECT_EQ(table.columnCount(tvdTable::keyList), 1);
    EXPECT_EQ(table.columnCount(tvdTable::valueList), 0);
    // Lists of unequal length are refused.
    EXPECT_FALSE(table.defineColumns({"A"}, {}, {}, {}, {}));
    EXPECT_TRUE(table.defineColumns({"X", "G"}, {11, 16}, {8, 0}, {0, 0}, {false, false}));
}

TEST(tvdTableTest, DirectValuesReachEveryColumnAndAccessorsAnswerZeroOutsideAList)
{
    tvdTable table;
    table.addColumn(8, true);
    table.addColumn(110, false);
    table.addColumn(11, false);
    table.addGeometryColumn(16, true);
    // Applies to the columns that exist at the time of the call, so it comes after they are added.
    table.setDirectValues(false);
    for (auto list : {tvdTable::keyList, tvdTable::valueList, tvdTable::geometryList})
        for (const auto& column : table.columns(list))
            EXPECT_FALSE(column->directValues);
    // The key list has one entry, so index 1 is just past its end; a negative index is answered
    // the same way.
    EXPECT_EQ(table.columnTvType(tvdTable::keyList, 1), 0);
    EXPECT_EQ(table.columnLength(tvdTable::valueList, -1), 0);
    EXPECT_EQ(str(table.columnSqlName(tvdTable::geometryList, 5)), "");
    table.destroyColumns();
    EXPECT_EQ(table.columnCount(tvdTable::valueList), 0);
    // lastColumn points into the destroyed lists, so it has to be cleared with them.
    EXPECT_EQ(table.lastColumn, nullptr);
}

} // namespace
