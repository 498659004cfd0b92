// The text, integer and double columns: values stored for binding, binds and rebinds over the scripted
// CLI, NULL handling, definitions and the judgement of existing catalog types.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "EngineFeature.h"
#include "FakeCli.h"
#include "tvdColumnFloat64.h"
#include "tvdColumnInt32.h"
#include "tvdColumnString.h"
#include "tvdConnection.h"
#include "tvdStatement.h"

using namespace db2cli;

namespace
{

std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

// A statement on the scripted CLI.
class ScalarColumnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.connect("DB", "ann", "pw"));
        ASSERT_TRUE(statement.allocate(connection));
    }

    // Counts the journal lines that start with SQLBindParameter, which shows whether setting a
    // value made a new binding necessary. Searching with rfind from position 0 tests the start of
    // the line alone.
    int binds() const
    {
        int n = 0;
        for (const std::string& line : fake.journal())
            n += line.rfind("SQLBindParameter", 0) == 0 ? 1 : 0;
        return n;
    }

    FakeCli fake;
    // Declared between the fake and the connection, so that statement and connection are released,
    // in reverse order, while the fake is still installed.
    ScopedApi installed{fake};
    tvdConnection connection;
    tvdStatement statement;
};

TEST_F(ScalarColumnTest, CharacterColumnCutsToItsLength)
{
    tvdColumnString column;
    column.setName("name");
    column.setLength(5);
    ASSERT_TRUE(column.bindParameter(statement.handle(), 1));
    // A column that is bound but has no value yet sends NULL: -1 is the CLI's indicator for it.
    EXPECT_EQ(column.indicator, -1);
    ASSERT_TRUE(column.setValue("abcdefgh"));
    EXPECT_EQ(std::string(column.text()), "abcde");
    EXPECT_EQ(column.indicator, 5);
    // Empty text in a character column is a value of length 0, not NULL; the decimal column below
    // differs.
    ASSERT_TRUE(column.setValue(""));
    EXPECT_EQ(std::string(column.text()), "");
    EXPECT_EQ(column.indicator, 0);
    // The values fit the bound buffer, and the CLI reads buffer and indicator at execution, so one
    // binding is enough.
    EXPECT_EQ(binds(), 1);
}

TEST_F(ScalarColumnTest, DecimalColumnGrowsAndRebindsForALongerTextAndTakesEmptyAsNull)
{
    tvdColumnString column;
    column.tvType = 13;
    column.setLength(5);
    ASSERT_TRUE(column.bindParameter(statement.handle(), 2));
    // Nine characters exceed the length 5. Cutting would change the number, so the buffer grows,
    // and because the CLI keeps the address it was given, the parameter is bound a second time.
    ASSERT_TRUE(column.setValue("123456.75"));
    EXPECT_EQ(std::string(column.text()), "123456.75");
    EXPECT_EQ(column.indicator, 9);
    EXPECT_EQ(binds(), 2);
    // An empty text is no number, so it becomes NULL; once the column isn't nullable, the same
    // text fails with 250.
    ASSERT_TRUE(column.setValue(""));
    EXPECT_EQ(column.indicator, -1);

    column.setNullable(false);
    EXPECT_FALSE(column.setValue(""));
    EXPECT_EQ(column.message.code(), 250);
    // The two bindings above are counted, so this answers the third. The 15 characters of the next
    // value outgrow the buffer again and force it.
    fake.answer("SQLBindParameter", 3, SQL_ERROR, "no room");
    EXPECT_FALSE(column.setValue("1234567890123.5"));
    EXPECT_EQ(column.message.code(), 200);
    EXPECT_EQ(str(column.message.text()), "no room");
}

TEST_F(ScalarColumnTest, NumberColumnsBindTheirValueAndReportWarningsToTheTable)
{
    tvdColumnInt32 integer;
    ASSERT_TRUE(integer.bindParameter(statement.handle(), 1));
    EXPECT_EQ(integer.indicator, 4);
    tvdColumnFloat64 real;
    // A warning makes the method return false but leaves the column's own message at 0; an error,
    // as in the bindColumn below, sets 200 and the CLI's text.
    fake.answer("SQLBindParameter", 2, SQL_SUCCESS_WITH_INFO, "odd");
    EXPECT_FALSE(real.bindParameter(statement.handle(), 2));
    EXPECT_EQ(real.message.code(), 0);
    fake.answer("SQLBindCol", 1, SQL_ERROR, "bad column");
    EXPECT_FALSE(real.bindColumn(statement.handle(), 1));
    EXPECT_EQ(real.message.code(), 200);
    EXPECT_EQ(str(real.message.text()), "bad column");
}

TEST_F(ScalarColumnTest, FetchedValuesReachTheFeatureAndNullIsAnEmptyText)
{
    fake.addResult("SELECT", {{std::string("-123.45"), std::string("7"), std::string("2.5"),
                               std::string("2024-02-29")},
                              {std::nullopt, std::nullopt, std::nullopt, std::nullopt}});
    tvdColumnString decimal;
    decimal.setName("AMOUNT");
    decimal.tvType = 13;
    decimal.setLength(6); // DECIMAL(5,2) as the table makes it: the precision plus one
    tvdColumnInt32 integer;
    integer.setName("COUNT");
    tvdColumnFloat64 real;
    real.setName("SIZE");
    tvdColumnString date;
    date.setName("DAY");
    date.tvType = 100;
    date.setLength(10); // as the table makes a date column: the width of its text
    // The fetches write into the buffers bound here, so the columns must stay where they are until
    // the last row is read.
    ASSERT_TRUE(decimal.bindColumn(statement.handle(), 1));
    ASSERT_TRUE(integer.bindColumn(statement.handle(), 2));
    ASSERT_TRUE(real.bindColumn(statement.handle(), 3));
    ASSERT_TRUE(date.bindColumn(statement.handle(), 4));
    ASSERT_EQ(SQLExecDirect(statement.handle(), reinterpret_cast<const SQLCHAR*>("SELECT"), SQL_NTS), SQL_SUCCESS);

    ASSERT_EQ(SQLFetch(statement.handle()), SQL_SUCCESS);
    EngineFeature row;
    for (tvdColumn* column : std::initializer_list<tvdColumn*>{&decimal, &integer, &real, &date})
        EXPECT_TRUE(column->toFeature(row.writer));
    // The text has seven characters, one more than the length 6: the fetch buffer leaves room for
    // the sign besides the digits and the point.
    EXPECT_EQ(std::get<std::string>(row.engine.attribute("AMOUNT")), "-123.45");
    EXPECT_EQ(std::get<int>(row.engine.attribute("COUNT")), 7);
    EXPECT_EQ(std::get<double>(row.engine.attribute("SIZE")), 2.5);
    EXPECT_EQ(std::get<std::string>(row.engine.attribute("DAY")), "2024-02-29");

    ASSERT_EQ(SQLFetch(statement.handle()), SQL_SUCCESS);
    EngineFeature nulls;
    for (tvdColumn* column : std::initializer_list<tvdColumn*>{&decimal, &integer, &real, &date})
        EXPECT_TRUE(column->toFeature(nulls.writer));
    // std::get asks for the text alternative, so this also shows that NULL doesn't reach the
    // feature as the number 0.
    for (const char* name : {"AMOUNT", "COUNT", "SIZE", "DAY"})
        EXPECT_EQ(std::get<std::string>(nulls.engine.attribute(name)), "") << name;
}

TEST(tvdColumnScalarTest, FetchBuffersHoldTheWholeTextOfTheirType)
{
    struct Case {
        std::int32_t tvType;
        std::int32_t length;
        std::int32_t bytes;
    };
    // A decimal gets two bytes more than its length, for the sign and the terminating zero: 6
    // gives 8. Date and time texts get one more. Character types get four bytes per character, the
    // longest UTF-8 form, and the zero: 5 gives 21, 2 gives 9.
    for (const Case& c : {Case{13, 6, 8}, Case{100, 10, 11}, Case{101, 8, 9}, Case{102, 26, 27}, Case{110, 5, 21},
                         Case{116, 2, 9}}) {
        tvdColumnString column;
        column.tvType = c.tvType;
        column.setLength(c.length);
        EXPECT_EQ(column.fetchBufferSize(), c.bytes) << c.tvType;
        EXPECT_EQ(column.length, c.length);
    }
}

TEST(tvdColumnScalarTest, CharacterColumnsCutTextBetweenCharacters)
{
    struct Case {
        const char* text;
        const char* stored;
    };
    // The limit of 5 counts bytes. In abcdé the é takes bytes 5 and 6 and is dropped whole, while
    // abcé ends at byte 5 and stays. a東京 keeps 1 + 3 bytes, as the next character would end at 7;
    // the four-byte one after ab would end at 6.
    for (const Case& c : {Case{"abcdefg", "abcde"}, Case{"abcdé", "abcd"}, Case{"abcé", "abcé"}, Case{"ab東京", "ab東"},
                          Case{"a東京", "a東"}, Case{"ab\xF0\x9F\x97\xBA", "ab"}, Case{"", ""}}) {
        tvdColumnString column;
        column.setLength(5);
        ASSERT_TRUE(column.setValue(c.text));
        EXPECT_EQ(std::string(column.text()), c.stored) << c.text;
        EXPECT_EQ(column.indicator, static_cast<db2cli::SQLLEN>(std::strlen(c.stored))) << c.text;
    }
}

TEST(tvdColumnScalarTest, FeatureValuesComeInAndMissingOnesAreNull)
{
    EngineFeature feature;
    feature.engine.setAttribute("N", 42);
    feature.engine.setAttribute("X", 1.25);
    feature.engine.setAttribute("T", "text");
    tvdColumnInt32 integer;
    integer.setName("N");
    tvdColumnFloat64 real;
    real.setName("X");
    tvdColumnString text;
    text.setName("T");
    text.setLength(10);
    ASSERT_TRUE(integer.fromFeature(feature.reader));
    ASSERT_TRUE(real.fromFeature(feature.reader));
    ASSERT_TRUE(text.fromFeature(feature.reader));
    EXPECT_EQ(integer.value, 42);
    EXPECT_EQ(real.value, 1.25);
    EXPECT_EQ(std::string(text.text()), "text");
    std::int32_t out = 0;
    EXPECT_TRUE(integer.getValue(&out));
    EXPECT_EQ(out, 42);
    EXPECT_FALSE(integer.getValue(nullptr));
    EXPECT_EQ(integer.message.code(), 51);

    // The column still holds 42 here. The indicator -1 shows that a missing attribute doesn't
    // leave the old value in place, even when the column isn't nullable and reports 250.
    integer.setName("MISSING");
    integer.setNullable(false);
    EXPECT_FALSE(integer.fromFeature(feature.reader));
    EXPECT_EQ(integer.message.code(), 250);
    EXPECT_EQ(integer.indicator, -1);
}

TEST(tvdColumnScalarTest, DefinitionsNameTheColumnDelimited)
{
    tvdColumnString decimal;
    decimal.setName("price");
    decimal.tvType = 13;
    decimal.setLength(10);
    decimal.setScale(2);
    tvdColumnString varchar;
    // Names are upper-cased and a quote inside is doubled, so the two quotes of this name become
    // four in the definition.
    varchar.setName("a \"b\"");
    varchar.tvType = 116;
    varchar.sqlType = 12;
    varchar.setLength(40);
    varchar.setNullable(false);
    tvdColumnString character;
    character.setName("c");
    character.setLength(3);
    tvdColumnInt32 small;
    small.setName("flag");
    small.sqlType = 5;
    tvdColumnInt32 integer;
    integer.setName("n");
    tvdColumnFloat64 real;
    real.setName("x");
    tvdColumnFloat64 floating;
    floating.setName("y");
    floating.sqlType = 6;

    // The comparison is exact, including the blank that CHAR(3) leaves at its end. The sqlType
    // picks the keyword within a class: the integer column gives SMALLINT for 5 and INTEGER by
    // default.
    const std::pair<tvdColumn*, const char*> cases[] = {
        {&decimal, "\"PRICE\" DECIMAL(10,2)"},  {&varchar, "\"A \"\"B\"\"\" VARCHAR(40) NOT NULL"},
        {&character, "\"C\" CHAR(3) "},
        {&small, "\"FLAG\" SMALLINT"},          {&integer, "\"N\" INTEGER"},
        {&real, "\"X\" DOUBLE"},                {&floating, "\"Y\" FLOAT"},
    };
    for (const auto& [column, expected] : cases) {
        tvtString text;
        EXPECT_TRUE(column->appendDefinition(text));
        EXPECT_EQ(str(text), expected);
    }
}

TEST(tvdColumnScalarTest, CatalogTypesAreJudgedAsTheColumnNeeds)
{
    tvdColumnInt32 integer;
    tvdColumnInt32 small;
    small.sqlType = 5;
    tvdColumnInt32 boolean;
    boolean.tvType = 2;
    boolean.sqlType = 5;
    tvdColumnFloat64 real;
    tvdColumnString text;
    text.setLength(20);
    tvdColumnString decimal;
    decimal.tvType = 13;
    decimal.setLength(8);
    decimal.setScale(2);

    struct Case {
        const char* name;
        tvdColumn* column;
        const char* type;
        std::int32_t length;
        std::int16_t scale;
        bool accepted;
    };
    // The digits a NUMERIC needs leave room for a sign: an integer has up to ten digits and needs
    // 11, a small one has up to five and gets by with 6. A double is refused at scale 15 and taken
    // at 16, and a decimal column refuses a scale below its own. DECIMAL is taken for an integer
    // even with 3 digits.
    const Case cases[] = {
        {"integer in INTEGER", &integer, "INTEGER", 4, 0, true},
        {"integer in SMALLINT", &integer, "SMALLINT", 2, 0, false},
        {"integer in NUMERIC(11,0)", &integer, "NUMERIC", 11, 0, true},
        {"integer in NUMERIC(10,0)", &integer, "NUMERIC", 10, 0, false},
        {"small in NUMERIC(6,0)", &small, "NUMERIC", 6, 0, true},
        {"small in FLOAT", &small, "FLOAT", 8, 0, true},
        {"boolean in NUMERIC(2,0)", &boolean, "NUMERIC", 2, 0, true},
        {"integer in DECIMAL", &integer, "DECIMAL", 3, 0, true},
        {"double in NUMERIC scale 16", &real, "NUMERIC", 31, 16, true},
        {"double in NUMERIC scale 15", &real, "NUMERIC", 31, 15, false},
        {"double in FLOAT", &real, "FLOAT", 8, 0, true},
        {"double in INTEGER", &real, "INTEGER", 4, 0, false},
        {"text in CHARACTER", &text, "CHARACTER", 20, 0, true},
        {"text in a shorter CHARACTER", &text, "CHARACTER", 10, 0, false},
        {"text in VARCHAR", &text, "VARCHAR", 30, 0, false},
        {"decimal in NUMERIC of its scale", &decimal, "NUMERIC", 8, 2, true},
        {"decimal in NUMERIC of less scale", &decimal, "NUMERIC", 8, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.column->acceptsType(c.type, c.length, c.scale), c.accepted);
    }
    EXPECT_EQ(text.message.code(), 150);
}

TEST(tvdColumnScalarTest, AdoptingAnExistingTextColumnSwitchesTheSqlType)
{
    tvdColumnInt32 integer;
    integer.setLength(4);
    // The column takes over the type it finds: 12 is the CLI's code for VARCHAR.
    EXPECT_TRUE(integer.adoptType("VARCHAR", 10, 0));
    EXPECT_EQ(integer.sqlType, 12);
    tvdColumnString text;
    text.setLength(20);
    // The 20 characters don't fit into 10, so this is refused; the long type has room for them,
    // and sqlType becomes -1, the CLI's long text.
    EXPECT_FALSE(text.adoptType("VARCHAR", 10, 0));
    EXPECT_TRUE(text.adoptType("LONG VARCHAR", 32700, 0));
    EXPECT_EQ(text.sqlType, -1);
    tvdColumnFloat64 real;
    EXPECT_TRUE(real.adoptType("DOUBLE", 8, 0));
    // The name must match as a whole; the refusal leaves sqlType at the 8 of DOUBLE.
    EXPECT_FALSE(real.adoptType("DOUBLE PRECISION", 8, 0));
    EXPECT_EQ(real.sqlType, 8);
}

} // namespace
