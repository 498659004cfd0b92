// Columns against the test database: a table made from the columns' own definitions, rows written
// through their bound parameters and read back through their fetch bindings. A large polygon crosses
// the large-object pieces, a NULL geometry stays NULL, negative decimals and dates arrive whole, texts
// keep their own trailing blanks, and names with lower case, blanks and quotes go through CREATE, INSERT
// and SELECT unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "EngineFeature.h"
#include "TestDatabase.h"
#include "tvdColumnShape.h"
#include "tvdColumnString.h"
#include "tvdIdentifier.h"
#include "tvdTable.h"
#include "tvfOBR100.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"

using namespace db2cli;
using testdb::number;
using testdb::run;

namespace
{

// A ring of n vertices around (cx, cy), counter-clockwise.
tvtRing circleRing(double cx, double cy, double r, int n)
{
    // Starting at angle 0 puts the first vertex at (cx + r, cy), and the ring is closed with that
    // point written out. Computing it at i = n would use sin(2 * pi), which is not exactly 0 in
    // doubles, and the last vertex would miss the first by a rounding error. A ring of n = 8 takes
    // 9 addVertex calls.
    tvtPolyline line;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * M_PI * i / n;
        line.addVertex(tvtCoordinate(cx + r * std::cos(a), cy + r * std::sin(a)));
    }
    line.addVertex(tvtCoordinate(cx + r, cy));
    return tvtRing(line);
}

// Fixture whose helpers walk the columns in one fixed order, keys, then values, then geometries.
// The name list, the parameter numbers and the result column numbers agree only because of that
// shared order, so a change of order has to be made in all of them. An ASSERT inside a helper
// leaves just that helper, which is why the tests wrap the calls in ASSERT_NO_FATAL_FAILURE.
class tvdColumnsDbTest : public testdb::SchemaTest
{
protected:
    // CREATE TABLE from the columns' definitions, in the order of the lists.
    void create(tvdTable& columns, const std::string& name)
    {
        std::string sql = "CREATE TABLE " + table(name) + " (";
        // The statement text is never empty here, so a flag has to tell the first definition from
        // the later ones; names() can test its own text instead.
        bool first = true;
        for (auto list : {tvdTable::keyList, tvdTable::valueList, tvdTable::geometryList})
            for (const auto& column : columns.columns(list)) {
                tvtString definition;
                ASSERT_TRUE(column->appendDefinition(definition));
                sql += (first ? "" : ", ") + std::string(definition.c_str());
                first = false;
            }
        ASSERT_EQ(run(connection, sql + ")"), SQL_SUCCESS) << sql;
    }

    // "name1", "name2", ... of every column of the table, in list order.
    static std::string names(tvdTable& columns)
    {
        // The SQL names are used here, quoted by tvdIdentifier. They may differ from the names
        // under which the columns appear as feature attributes.
        std::string text;
        for (auto list : {tvdTable::keyList, tvdTable::valueList, tvdTable::geometryList})
            for (const auto& column : columns.columns(list))
                text += (text.empty() ? "" : ", ") + std::string(tvdIdentifier(column->sqlName).c_str());
        return text;
    }

    // Prepares the INSERT and binds every column as its parameter.
    void prepareInsert(tvdTable& columns, const std::string& name, tvdStatement& insert)
    {
        ASSERT_TRUE(insert.allocate(connection));
        std::string markers;
        // CLI numbers parameters from 1, hence the increment before each bind. One walk adds a
        // marker and binds its column together, so the count of markers cannot drift from the
        // count of bound parameters.
        SQLUSMALLINT n = 0;
        for (auto list : {tvdTable::keyList, tvdTable::valueList, tvdTable::geometryList})
            for (const auto& column : columns.columns(list)) {
                markers += markers.empty() ? "?" : ", ?";
                ASSERT_TRUE(column->bindParameter(insert.handle(), ++n)) << column->message.text().c_str();
            }
        const std::string sql = "INSERT INTO " + table(name) + " (" + names(columns) + ") VALUES (" + markers + ")";
        // Preparing after binding is allowed, because bindings belong to the statement handle and
        // not to the SQL text. Bound memory is read when the statement executes, so the columns
        // must outlive every SQLExecute, and values set after this call still reach the row.
        ASSERT_EQ(SQLPrepare(insert.handle(), testdb::sql(sql), SQL_NTS), SQL_SUCCESS) << sql;
    }

    // Runs the SELECT of every column and binds them for fetching.
    void select(tvdTable& columns, const std::string& name, tvdStatement& query, const std::string& order)
    {
        ASSERT_TRUE(query.allocate(connection));
        // The order text goes into the SQL as it stands: the caller passes a quoted name such as
        // "ID", or a position such as 1 for the first selected column.
        const std::string sql =
            "SELECT " + names(columns) + " FROM " + table(name) + " ORDER BY " + order + " FOR READ ONLY";
        ASSERT_EQ(SQLExecDirect(query.handle(), testdb::sql(sql), SQL_NTS), SQL_SUCCESS) << sql;
        // Columns are bound after the SELECT has run and before the first fetch. From then on each
        // SQLFetch overwrites the same column objects, so a row's values have to be taken out
        // before the next fetch.
        SQLUSMALLINT n = 0;
        for (auto list : {tvdTable::keyList, tvdTable::valueList, tvdTable::geometryList})
            for (const auto& column : columns.columns(list))
                ASSERT_TRUE(column->bindColumn(query.handle(), ++n));
    }
};

TEST_F(tvdColumnsDbTest, LargePolygonAndNullGeometryComeBackAsWritten)
{
    tvdTable columns;
    // The last argument makes the column a key, which is how it comes to be keyColumns[0] below;
    // AREA goes to the geometry list by its type number.
    ASSERT_TRUE(columns.defineColumn("ID", 8, 4, 0, true));
    ASSERT_TRUE(columns.defineColumn("AREA", 80, tvdTable::geometryLength, 0, false));
    ASSERT_NO_FATAL_FAILURE(create(columns, "PARCELS"));

    tvtPolygon large;
    // The outer ring alone has 4401 vertices with the closing one; at two 8-byte doubles each that
    // is 70416 bytes, already over the 70000 asserted below. The assertion keeps the test from
    // quietly shrinking to a shape too small to be of use here.
    ASSERT_TRUE(large.addRing(circleRing(0, 0, 1000, 4400)));
    // A second, small ring inside the first shows that the ring boundaries survive too, not just
    // the run of coordinates.
    ASSERT_TRUE(large.addRing(circleRing(0, 0, 10, 8)));
    tvfOBR100 codec;
    // The encoder's own size is the yardstick twice: for the length stored in the database and for
    // the length the fetch reports.
    const std::int32_t size = codec.size(large);
    ASSERT_GT(size, 70000);

    tvdStatement insert;
    ASSERT_NO_FATAL_FAILURE(prepareInsert(columns, "PARCELS", insert));
    tvdColumn* id = columns.keyColumns[0].get();
    // The cast is unchecked and relies on the type number given above having produced a shape
    // column. Both pointers are borrowed; the table keeps ownership of its columns.
    auto* area = static_cast<tvdColumnShape*>(columns.geometryColumns[0].get());
    std::int32_t key = 1;
    ASSERT_TRUE(id->setValue(&key));
    ASSERT_TRUE(area->setValue(&large)) << area->message.text().c_str();
    ASSERT_EQ(SQLExecute(insert.handle()), SQL_SUCCESS);
    // The second row reuses the prepared statement and its bindings; only the values change.
    // Setting the shape to null must replace the large polygon left in the column by the first
    // row.
    key = 2;
    ASSERT_TRUE(id->setValue(&key));
    ASSERT_TRUE(area->setValue(static_cast<const tvtShape*>(nullptr)));
    ASSERT_EQ(SQLExecute(insert.handle()), SQL_SUCCESS);
    ASSERT_TRUE(connection.commit());

    // MAX skips NULLs, so the second row does not disturb the result and the number is the stored
    // length of the polygon.
    EXPECT_EQ(number(connection, "SELECT MAX(LENGTH(TERROVA.BLOB(\"AREA\"))) FROM " + table("PARCELS")), size);

    tvdStatement query;
    ASSERT_NO_FATAL_FAILURE(select(columns, "PARCELS", query, "\"ID\""));
    ASSERT_EQ(SQLFetch(query.handle()), SQL_SUCCESS);
    tvtPolygon back;
    ASSERT_TRUE(area->getValue(&back)) << area->message.text().c_str();
    EXPECT_TRUE(back.isEqual(large));
    EXPECT_EQ(back.numRings(), 2u);
    // After a fetch the indicator holds the byte length of the value, so a polygon cut short in
    // reading would show here as well.
    EXPECT_EQ(area->indicator, size);

    // The NULL row is fetched into the column that has just held the large polygon. The feature
    // still gets its type attribute and geometry type, but the empty coordinates show that nothing
    // of the previous row leaks through.
    ASSERT_EQ(SQLFetch(query.handle()), SQL_SUCCESS);
    EngineFeature feature;
    EXPECT_TRUE(id->toFeature(feature.writer));
    EXPECT_TRUE(area->toFeature(feature.writer));
    EXPECT_TRUE(area->isNull());
    EXPECT_EQ(std::get<int>(feature.engine.attribute("ID")), 2);
    EXPECT_EQ(std::get<std::string>(feature.engine.attribute("tv_type")), "tv_polygon");
    EXPECT_EQ(feature.engine.geometryType, 4);
    EXPECT_TRUE(feature.engine.coords.empty());
    EXPECT_EQ(SQLFetch(query.handle()), SQL_NO_DATA);
}

TEST_F(tvdColumnsDbTest, StoredPointIsTheGoldenBlob)
{
    tvdTable columns;
    ASSERT_TRUE(columns.defineColumn("G", 32, tvdTable::geometryLength, 0, false));
    ASSERT_NO_FATAL_FAILURE(create(columns, "POINTS"));
    tvdStatement insert;
    ASSERT_NO_FATAL_FAILURE(prepareInsert(columns, "POINTS", insert));
    const tvtPoint point(tvtCoordinate(1, 2));
    ASSERT_TRUE(columns.geometryColumns[0]->setValue(&point));
    ASSERT_EQ(SQLExecute(insert.handle()), SQL_SUCCESS);
    // The bytes are compared inside the database as hex text, so the column's own decoder plays no
    // part: a mistake made alike in writing and reading would still be caught. The row is not
    // committed, but the count runs on the same connection and sees it.
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM " + table("POINTS") +
                                     " WHERE encode(\"G\", 'hex') = '49492c009dad312e30309ead02000000a1ad00000000"
                                     "9fad20000000a0ad22000000" "02" "000000000000f03f" "0000000000000040" "03" "01'"),
              1);
}

TEST_F(tvdColumnsDbTest, NegativeDecimalsAndDatesReadWhole)
{
    // This table is written by hand and not through create(), so reading is tested against plain
    // database types, apart from the columns' own definitions.
    ASSERT_EQ(run(connection, "CREATE TABLE " + table("T") +
                                  " (\"AMOUNT\" DECIMAL(5,2), \"DAY\" DATE, \"AT\" TIME, \"STAMP\" TIMESTAMP)"),
              SQL_SUCCESS);
    // The values fill their types: -123.45 uses all 5 digits of DECIMAL(5,2) and needs 7
    // characters with sign and point, the date is a leap day, and the timestamp carries all six
    // fractional digits.
    ASSERT_EQ(run(connection, "INSERT INTO " + table("T") +
                                  " VALUES (-123.45, '2024-02-29', '23:59:58', '2024-02-29 23:59:58.123456')"),
              SQL_SUCCESS);
    // As the catalog describes them: DECIMAL precision 5 scale 2, DATE 4, TIME 3, TIMESTAMP 10.
    tvdTable columns;
    ASSERT_TRUE(columns.defineColumn("AMOUNT", 13, 5, 2, false));
    ASSERT_TRUE(columns.defineColumn("DAY", 100, 4, 0, false));
    ASSERT_TRUE(columns.defineColumn("AT", 101, 3, 0, false));
    ASSERT_TRUE(columns.defineColumn("STAMP", 102, 10, 0, false));
    tvdStatement query;
    ASSERT_NO_FATAL_FAILURE(select(columns, "T", query, "1"));
    ASSERT_EQ(SQLFetch(query.handle()), SQL_SUCCESS) << tvdCLIDiagnostics(query.handle(), SQL_HANDLE_STMT).c_str();
    EngineFeature feature;
    for (const auto& column : columns.valueColumns)
        EXPECT_TRUE(column->toFeature(feature.writer));
    EXPECT_EQ(std::get<std::string>(feature.engine.attribute("AMOUNT")), "-123.45");
    EXPECT_EQ(std::get<std::string>(feature.engine.attribute("DAY")), "2024-02-29");
    EXPECT_EQ(std::get<std::string>(feature.engine.attribute("AT")), "23:59:58");
    EXPECT_EQ(std::get<std::string>(feature.engine.attribute("STAMP")), "2024-02-29 23:59:58.123456");
    EXPECT_EQ(columns.valueColumns[0]->length, 6);
    EXPECT_EQ(columns.valueColumns[1]->length, 10) << "a date column is as long as its text";
    // The catalog length 10 has given way to the length of the text: 10 for the date, 1 blank, 8
    // for the time, 1 point and 6 digits make 26.
    EXPECT_EQ(columns.valueColumns[3]->length, 26);
}

// A CHAR column pads a text with blanks to its width: the padding is the database's and goes. A VARCHAR
// or LONG VARCHAR value is read as it was stored, its own trailing blanks kept.
TEST_F(tvdColumnsDbTest, OnlyCharPaddingIsDropped)
{
    ASSERT_EQ(run(connection, "CREATE TABLE " + table("T") +
                                  " (\"N\" INTEGER, \"C\" CHAR(6), \"V\" VARCHAR(6), \"L\" TEXT)"),
              SQL_SUCCESS);
    // The cases are trailing blanks, nothing but blanks, a text of exactly 6 characters with
    // blanks at both ends, and no blanks at all. The third fills CHAR(6) without padding, yet its
    // own two trailing blanks go, since they cannot be told from padding.
    const char* const stored[] = {"ab ", "   ", " a b  ", "ab"};
    // The row number in N gives the SELECT a fixed order, so that fetched rows line up with this
    // array. N is not defined as a column and is used for sorting alone.
    for (int row = 0; row < 4; ++row) {
        const std::string value = std::string("'") + stored[row] + "'";
        ASSERT_EQ(run(connection, "INSERT INTO " + table("T") + " VALUES (" + std::to_string(row) + ", " +
                                      value + ", " + value + ", " + value + ")"),
                  SQL_SUCCESS);
    }
    // As the catalog describes them.
    tvdTable columns;
    ASSERT_TRUE(columns.defineColumn("C", 110, 6, 0, false));
    ASSERT_TRUE(columns.defineColumn("V", 116, 6, 0, false));
    ASSERT_TRUE(columns.defineColumn("L", 122, 32700, 0, false));
    tvdStatement query;
    ASSERT_NO_FATAL_FAILURE(select(columns, "T", query, "\"N\""));
    for (const char* value : stored) {
        SCOPED_TRACE(std::string("'") + value + "'");
        ASSERT_EQ(SQLFetch(query.handle()), SQL_SUCCESS);
        // A new feature for each row keeps an attribute of the previous row from satisfying the
        // checks.
        EngineFeature feature;
        for (const auto& column : columns.valueColumns)
            EXPECT_TRUE(column->toFeature(feature.writer));
        std::string unpadded(value);
        // For " a b  " the last non-blank is at index 3, so erasing from 4 leaves " a b" with its
        // leading blank. For a text of blanks the search returns npos, and npos + 1 wraps to 0,
        // which erases everything.
        unpadded.erase(unpadded.find_last_not_of(' ') + 1);
        EXPECT_EQ(std::get<std::string>(feature.engine.attribute("C")), unpadded);
        EXPECT_EQ(std::get<std::string>(feature.engine.attribute("V")), value);
        EXPECT_EQ(std::get<std::string>(feature.engine.attribute("L")), value);
    }
}

TEST_F(tvdColumnsDbTest, NamesWithLowerCaseBlanksAndQuotesRoundTrip)
{
    const std::string tableName = "odd \"table\" name";
    tvdTable columns;
    ASSERT_TRUE(columns.defineColumn("K", 8, 4, 0, true));
    ASSERT_TRUE(columns.defineColumn("x", 110, 12, 0, false));
    ASSERT_TRUE(columns.defineColumn("g", 16, tvdTable::geometryLength, 0, false));
    // The SQL names are replaced before create(), because the INSERT and the SELECT take them from
    // the columns when they are built. The features keep the defined names K and x, as the checks
    // at the end show.
    columns.keyColumns[0]->sqlName = "key \"one\"";
    // Left unquoted, this name would end the column list at its parenthesis and turn the rest of
    // the statement into a comment.
    columns.valueColumns[0]->sqlName = "a, b) --";
    columns.geometryColumns[0]->sqlName = "Shape Of \"It\"";
    ASSERT_NO_FATAL_FAILURE(create(columns, tableName));

    tvdStatement insert;
    ASSERT_NO_FATAL_FAILURE(prepareInsert(columns, tableName, insert));
    std::int32_t key = 7;
    const tvtPoint point(tvtCoordinate(3, 4));
    ASSERT_TRUE(columns.keyColumns[0]->setValue(&key));
    // The value travels as a bound parameter, so its quotes need no doubling, unlike those in the
    // SQL text below.
    ASSERT_TRUE(columns.valueColumns[0]->setValue("it's \"here\""));
    ASSERT_TRUE(columns.geometryColumns[0]->setValue(&point));
    ASSERT_EQ(SQLExecute(insert.handle()), SQL_SUCCESS);

    // The catalog is asked for the bare names, so a name stored with its quotes doubled or its
    // case folded would be missed. Within single-quoted literals the double quotes stand as they
    // are.
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM syscat.columns WHERE tabschema = '" + schema +
                                     "' AND colname IN ('key \"one\"', 'a, b) --', 'Shape Of \"It\"')"),
              3);
    tvdStatement query;
    // This text goes straight into the SQL, so the name is quoted by hand with its inner quotes
    // doubled.
    ASSERT_NO_FATAL_FAILURE(select(columns, tableName, query, "\"key \"\"one\"\"\""));
    ASSERT_EQ(SQLFetch(query.handle()), SQL_SUCCESS);
    EngineFeature feature;
    for (auto list : {tvdTable::keyList, tvdTable::valueList, tvdTable::geometryList})
        for (const auto& column : columns.columns(list))
            EXPECT_TRUE(column->toFeature(feature.writer));
    EXPECT_EQ(std::get<int>(feature.engine.attribute("K")), 7);
    EXPECT_EQ(std::get<std::string>(feature.engine.attribute("x")), "it's \"here\"") << "without CHAR(12)'s padding";
    EXPECT_EQ(std::get<std::string>(feature.engine.attribute("tv_type")), "tv_point");
    ASSERT_EQ(feature.engine.coords.size(), 1u);
    EXPECT_EQ(feature.engine.coords[0].x, 3);
}

} // namespace
