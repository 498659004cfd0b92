// Writing and reading tables over the scripted CLI: the statements and their order, statements run
// once, the generated key, the checked commits, the features of a row, a failed fetch.
#include "tvdTableRead.h"
#include "tvdTableWrite.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "FakeCli.h"
#include "MemoryFeature.h"
#include "tvdConnection.h"
#include "tvvkxFeature.h"
#include "tvvkxString.h"

using namespace db2cli;

namespace
{

// Runs whole table writes and reads against scripted answers and then inspects what reached the
// CLI. For writing, a table is defined, checkTable looks it up in the catalog and queues any
// CREATE, writeRow runs the queue and collects rows, and flush sends the rows still waiting as one
// INSERT. For reading, openSelect runs the query and nextFeature or fetchRow walks its rows.
// Failures of either kind arrive in the shared root message. Scripted failures are chosen by call
// number, so the tests depend on the exact number and order of calls.
const tvtString arcNames[5] = {"tv_prim_axis", "tv_sec_axis", "tv_rotation", "tv_start", "tv_sweep"};
// Results are registered under the statement's text, so these constants must match what the table
// code sends, character for character.
const char* const kSchemata = "select SCHEMANAME from SYSCAT.SCHEMATA where SCHEMANAME = ? FOR READ ONLY";
// The names are parameters and not part of the text, so one registered result answers for every
// column.
const char* const kColumns =
    "select TYPENAME, LENGTH, SCALE, NULLS from SYSCAT.COLUMNS where TABNAME = ? and TABSCHEMA = ? and COLNAME = ?";

class tvdTablesTest : public ::testing::Test
{
protected:
    // The feature is a view on engineFeature: tests change the attributes there and pass the same
    // feature to writeRow again. The schema GIS is made known here because checkTable looks for
    // it.
    void SetUp() override
    {
        ASSERT_TRUE(connection.connect("DB", "ann", "pw"));
        feature.attachForReading(engineFeature);
        fake.addResult(kSchemata, {{std::string("GIS")}});
    }

    // A table GIS.<name> with the columns (name, tv type, key flag).
    void define(tvdTableWrite& table, const char* name, std::vector<std::tuple<const char*, int, bool>> columns)
    {
        // Delegation comes first so that a failing definition already reports into root. An ASSERT
        // in this helper returns from the helper only, not from the calling test, and would leave
        // the table without its connection handle. The schema is given in lower case and appears
        // as GIS in the SQL.
        table.message.delegateTo(root);
        table.setName(name);
        table.setSchema("gis");
        for (const auto& [column, type, key] : columns)
            ASSERT_TRUE(table.defineColumn(column, type, 0, 0, key));
        table.setConnectionHandle(connection.handle());
    }

    // Counts statements that ran, by the start of their text. A refused execution is not among
    // them.
    long uses(const std::string& prefix) const
    {
        return std::count_if(fake.executions().begin(), fake.executions().end(),
                             [&](const auto& run) { return run.statement.rfind(prefix, 0) == 0; });
    }
    // Counts logged CLI calls by function name and arguments, including those answered with an
    // error; commits are visible only here.
    long journalUses(const std::string& prefix) const
    {
        return std::count_if(fake.journal().begin(), fake.journal().end(),
                             [&](const auto& line) { return line.rfind(prefix, 0) == 0; });
    }

    // The fake is declared first and so destroyed last, after the connection that still calls into
    // it.
    FakeCli fake;
    ScopedApi installed{fake};
    tvdConnection connection;
    tvuMessage root;
    MemoryFeature engineFeature;
    tvvkxFeature feature{arcNames};
};

TEST_F(tvdTablesTest, NewTableIsCreatedAndRegisteredOnceThenRowsGoInOneInsert)
{
    // An empty result means that the table does not exist yet, which makes checkTable queue a
    // CREATE.
    fake.addResult("SQLTables", {});
    tvdTableWrite table;
    define(table, "roads", {{"ID", 8, true}, {"A", 8, false}, {"G", 32, false}});
    ASSERT_TRUE(table.checkTable()) << root.text().c_str();
    // The CREATE is only queued at this point; the first row runs it.
    ASSERT_EQ(table.queue().size(), 1u);
    const std::string create = table.queue().front().c_str();
    EXPECT_EQ(create.rfind("CREATE TABLE \"GIS\".\"ROADS\" (\"ID\" INTEGER NOT NULL, \"A\" INTEGER, \"G\" ", 0), 0u)
        << create;
    EXPECT_TRUE(create.ends_with(", PRIMARY KEY( \"ID\"))")) << create;

    engineFeature.attributes["ID"] = 7;
    engineFeature.attributes["A"] = 1;
    ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    engineFeature.attributes["ID"] = 8;
    ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    EXPECT_EQ(uses("INSERT INTO \"GIS\".\"ROADS\""), 0) << "the rows wait for their batch";
    ASSERT_TRUE(table.flush()) << root.text().c_str();

    EXPECT_EQ(uses("CREATE TABLE"), 1);
    EXPECT_EQ(uses("INSERT INTO TERROVA.GEOMETRY_COLUMNS"), 1);
    const std::string prepare = "SQLPrepare INSERT INTO \"GIS\".\"ROADS\" (\"ID\", \"A\", \"G\") VALUES (?, ?, ?)";
    // The comparison is for the whole line, not a prefix, so the one-row INSERT and the two-row
    // one are counted apart.
    EXPECT_EQ(std::count(fake.journal().begin(), fake.journal().end(), prepare), 1)
        << "the one-row INSERT is prepared with the first row";
    EXPECT_EQ(std::count(fake.journal().begin(), fake.journal().end(), prepare + ", (?, ?, ?)"), 1);
    ASSERT_EQ(uses("INSERT INTO \"GIS\".\"ROADS\""), 1);
    // Parameters run row by row in column order. G is NULL in both rows because the feature has no
    // geometry, and A is still 1 in the second row.
    EXPECT_EQ(fake.executions().back().parameters,
              (std::vector<FakeCli::Cell>{std::string("7"), std::string("1"), std::nullopt, std::string("8"),
                                          std::string("1"), std::nullopt}));
    EXPECT_EQ(journalUses("SQLEndTran 0"), 1) << "the commit after the registration";
}

// A table that leaves every commit to the end of the connection's transaction (a run that is one
// transaction) commits neither after its registration nor after any row, and writes full batches.
TEST_F(tvdTablesTest, ATableOfOneTransactionNeverCommits)
{
    fake.addResult("SQLTables", {});
    tvdTableWrite table;
    define(table, "roads", {{"A", 8, false}, {"G", 32, false}});
    // Without this, a commit would follow the registration and, later, the 99th row, which would
    // also cut the first batch at 99.
    table.setCommitsAsWritten(false);
    ASSERT_TRUE(table.checkTable()) << root.text().c_str();
    for (int row = 1; row <= 250; ++row)
        ASSERT_TRUE(table.writeRow(feature)) << row << " " << root.text().c_str();
    ASSERT_TRUE(table.flush()) << root.text().c_str();
    EXPECT_EQ(uses("INSERT INTO TERROVA.GEOMETRY_COLUMNS"), 1);
    // The bare prefix counts commits and rollbacks alike.
    EXPECT_EQ(journalUses("SQLEndTran"), 0);
    std::vector<std::size_t> batches;
    for (const auto& run : fake.executions())
        if (run.statement.rfind("INSERT INTO \"GIS\".\"ROADS\"", 0) == 0)
            batches.push_back(run.parameters.size() / 2);
    // Two parameters per row, so a full batch of 200 values is 100 rows; flush sends the remaining
    // 50.
    EXPECT_EQ(batches, (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_EQ(table.rowsWritten(), 250);
}

// Each row's values are copied into the batch as the row comes: texts of any length (a longer one
// gets a buffer of its own, bound again), NULL for a missing attribute, and the rows in their order.
TEST_F(tvdTablesTest, EveryRowKeepsItsOwnValuesInTheBatch)
{
    fake.addResult("SQLTables", {});
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}, {"T", 110, false}});
    // define passes length 0, so the length is set by hand, before checkTable uses the columns.
    table.valueColumns[1]->setLength(200);
    ASSERT_TRUE(table.checkTable());
    const std::string texts[] = {"x", std::string(150, 'y'), "zz"};
    for (int row = 0; row < 3; ++row) {
        // Removing A first keeps the previous row's value from standing in for the missing one in
        // row 1.
        engineFeature.attributes.erase("A");
        if (row != 1)
            engineFeature.attributes["A"] = row;
        engineFeature.attributes["T"] = texts[row];
        ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    }
    EXPECT_EQ(root.code(), 0) << "a missing attribute is no failure";
    ASSERT_TRUE(table.flush());
    EXPECT_EQ(fake.executions().back().parameters,
              (std::vector<FakeCli::Cell>{std::string("0"), texts[0], std::nullopt, texts[1], std::string("2"),
                                          texts[2]}));
}

// A batch is written whole or not at all: when the database refuses it, its rows go one by one, up to
// the failing one, which is named by its number in the table; no row after it is written.
TEST_F(tvdTablesTest, RefusedBatchIsWrittenRowByRowUpToTheFailingRow)
{
    fake.addResult("SQLTables", {});
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    ASSERT_TRUE(table.checkTable());
    for (int row = 1; row <= 5; ++row) {
        engineFeature.attributes["A"] = row;
        ASSERT_TRUE(table.writeRow(feature));
    }
    // SQLExecute call 1 is the batch of five. Calls 2 to 4 write rows 1 to 3 singly, and call 5 is
    // row 4, which is refused; row 5 is not tried.
    fake.answer("SQLExecute", 1, SQL_ERROR, "duplicate key");
    fake.answer("SQLExecute", 5, SQL_ERROR, "duplicate key in row 4");
    EXPECT_FALSE(table.flush());
    EXPECT_EQ(root.code(), 39);
    EXPECT_EQ(root.arguments().at(0), tvtString("4"));
    // Messages carry the table name as it was given, t, while the SQL uses the upper-case T.
    EXPECT_EQ(root.arguments().at(1), tvtString("GIS.t"));
    EXPECT_EQ(root.arguments().at(2), tvtString("duplicate key in row 4"));
    std::vector<std::string> written;
    // With one column, a single parameter means a single row; more would be a batch.
    for (const auto& run : fake.executions())
        if (run.statement.rfind("INSERT INTO \"GIS\".\"T\"", 0) == 0)
            written.push_back(run.parameters.size() == 1 ? *run.parameters[0] : "batch");
    EXPECT_EQ(written, (std::vector<std::string>{"1", "2", "3"})) << "neither the refused batch nor row 4 was written";
    // The batch is emptied even after a failure, so a later flush does not send rows 1 to 3 again.
    EXPECT_EQ(table.pendingRows(), 0);
}

TEST_F(tvdTablesTest, ColumnFailuresNameTheColumnAndTheTableAndKeepTheirCode)
{
    fake.addResult("SQLTables", {});
    tvdTableWrite table;
    define(table, "t", {{"K", 8, true}, {"N", 8, false}, {"G", 52, false}});
    ASSERT_TRUE(table.checkTable());
    // Each of the three attempts breaks one column and leaves the others valid, so the failure can
    // come only from that column. root is not reset in between; each new failure replaces the
    // last.
    engineFeature.attributes["N"] = std::string("twelve");
    engineFeature.attributes["K"] = 1;
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 150) << "a text that is no number is the feature's own fault";
    EXPECT_STREQ(root.text().c_str(), "The value of N cannot be written into the column N of the table GIS.t: Type "
                                      "mismatch.");

    engineFeature.attributes.erase("K");
    engineFeature.attributes["N"] = 3;
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 250);
    EXPECT_STREQ(root.text().c_str(), "The value of K cannot be written into the column K of the table GIS.t: Null "
                                      "value not allowed.");

    engineFeature.attributes["K"] = 2;
    engineFeature.geometryType = 256; // point in polygon: no shape of the library
    engineFeature.coords = {{1, 2, 0}};
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 151);
    EXPECT_NE(std::string(root.text().c_str()).find("The geometry cannot be written into the column G of the table GIS.t"),
              std::string::npos)
        << root.text().c_str();
    // Columns ahead of the failing one may already have been filled, yet the row must not count as
    // part of the batch.
    EXPECT_EQ(table.rowCount, 0) << "no refused row was taken";
}

// A value finer than its decimal column's scale is written (the database rounds it) and noted; a
// geometry that cannot be taken, without strict geometry and for a reason not the feature's own, leaves
// the row without it, noted too.
TEST_F(tvdTablesTest, RoundedValuesAndLeftOutGeometryAreNotedWithTheirRow)
{
    fake.addResult("SQLTables", {});
    tvdTableWrite table;
    define(table, "t", {{"D", 13, false}});
    table.valueColumns[0]->setLength(5);
    table.valueColumns[0]->setScale(1);
    ASSERT_TRUE(table.checkTable());
    // What counts is the number of decimals the value needs, with trailing zeros ignored and the
    // exponent applied. With scale 1, 1.25e-1 is 0.125 and is rounded, while 12e-1 is 1.2 and
    // fits, as does -2.50.
    struct Case {
        std::string value;
        bool rounded;
    } cases[] = {{"-2.75", true}, {"-2.5", false}, {"-2.50", false}, {"3", false}, {"1.25e-1", true}, {"12e-1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        engineFeature.attributes["D"] = c.value;
        ASSERT_TRUE(table.writeRow(feature));
        // Notes belong to the latest row: after a rounded value, the next exact one finds the list
        // empty.
        ASSERT_EQ(table.rowNotes().size(), c.rounded ? 1u : 0u);
        if (c.rounded) {
            EXPECT_EQ(table.rowNotes()[0].kind, tvdRowNote::rounded);
            EXPECT_EQ(table.rowNotes()[0].arguments.at(0), tvtString(c.value.c_str()));
            EXPECT_EQ(table.rowNotes()[0].arguments.at(2), tvtString("1"));
        }
    }

    tvdTableWrite lines;
    define(lines, "l", {{"G", 52, false}});
    ASSERT_TRUE(lines.checkTable());
    // The type says line but only one vertex follows, so no usable geometry can be made and the
    // column receives NULL.
    engineFeature.geometryType = 2;
    engineFeature.coords = {{1, 2, 0}}; // a line of one vertex is empty
    ASSERT_TRUE(lines.writeRow(feature)) << root.text().c_str();
    ASSERT_EQ(lines.rowNotes().size(), 1u);
    EXPECT_EQ(lines.rowNotes()[0].kind, tvdRowNote::geometryLeftOut);
    EXPECT_EQ(lines.rowNotes()[0].arguments.at(1), tvtString("GIS.l"));
    ASSERT_TRUE(lines.flush());
    EXPECT_EQ(fake.executions().back().parameters, (std::vector<FakeCli::Cell>{std::nullopt}));
    // The same feature that was just written with a note is now refused, so strictness alone makes
    // the difference.
    lines.setStrictGeometry(true);
    EXPECT_FALSE(lines.writeRow(feature)) << "strict geometry refuses the row";
}

TEST_F(tvdTablesTest, TableWithoutColumnsIsRefusedBeforeAnyStatement)
{
    tvdTableWrite table;
    define(table, "empty", {});
    EXPECT_FALSE(table.checkTable());
    EXPECT_EQ(root.code(), 264);
    // Not even the schema lookup has run, so the refusal costs no round trip.
    EXPECT_TRUE(fake.executions().empty());
}

// An existing table of integer columns: every column is found in the catalog as INTEGER.
class tvdExistingTableTest : public tvdTablesTest
{
protected:
    void SetUp() override
    {
        // The base goes first because it connects and registers the schema.
        tvdTablesTest::SetUp();
        // The row holds catalog, schema, table name and table type; the catalog is NULL.
        fake.addResult("SQLTables", {{std::nullopt, std::string("GIS"), std::string("T"), std::string("TABLE")}});
        fake.addResult(kColumns, {{std::string("INTEGER"), std::string("4"), std::string("0"), std::string("Y")}});
    }
};

TEST_F(tvdExistingTableTest, GeneratedKeyContinuesAfterTheHighestKey)
{
    fake.addResult("SELECT MAX(\"KEY_ID\") FROM \"GIS\".\"T\"", {{std::string("41")}});
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    // An empty name selects the default key column KEY_ID, as the registered query shows.
    table.useAutoKey("");
    ASSERT_TRUE(table.checkTable()) << root.text().c_str();
    // The DELETE is queued after the check and waits for the first writeRow.
    table.queueDelete();
    engineFeature.attributes["A"] = 5;
    ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    ASSERT_TRUE(table.writeRow(feature));
    ASSERT_TRUE(table.flush());
    EXPECT_EQ(uses("DELETE FROM \"GIS\".\"T\""), 1) << "REPLACE's delete runs before the first row, once";
    // The generated key comes before the defined columns: 41 gives 42 for the first row and 43 for
    // the second.
    EXPECT_EQ(fake.executions().back().parameters,
              (std::vector<FakeCli::Cell>{std::string("42"), std::string("5"), std::string("43"), std::string("5")}));
}

// The key is 32 bits wide: the row that would need a key past 2147483647 is refused, and the run with
// it, instead of a key that wraps to -2147483648.
TEST_F(tvdExistingTableTest, GeneratedKeyIsRefusedBeforeItWraps)
{
    // One below the 32-bit maximum, so exactly one more key can be given out.
    fake.addResult("SELECT MAX(\"GEOM_ID\") FROM \"GIS\".\"T\"", {{std::string("2147483646")}});
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    table.useAutoKey("GEOM_ID");
    ASSERT_TRUE(table.checkTable());
    ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 24);
    EXPECT_EQ(root.arguments().at(0), tvtString("GEOM_ID"));
    EXPECT_EQ(root.arguments().at(1), tvtString("GIS.t"));
    // The row accepted before the refusal is still waiting and can be written.
    ASSERT_TRUE(table.flush());
    EXPECT_EQ(fake.executions().back().parameters.front(), std::string("2147483647"));
}

TEST_F(tvdExistingTableTest, FailedMaximumFailsTheRowAndTheQueueRunsOnce)
{
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    table.useAutoKey("K");
    ASSERT_TRUE(table.checkTable());
    table.queueDelete();
    // Counts from the calls made so far: the next SQLExecDirect is the queued DELETE, and the one
    // after it asks for the maximum.
    fake.answer("SQLExecDirect", static_cast<int>(journalUses("SQLExecDirect")) + 2, SQL_ERROR, "no such column");
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 200);
    EXPECT_STREQ(root.arguments().at(0).c_str(), "no such column");
    fake.addResult("SELECT MAX(\"K\") FROM \"GIS\".\"T\"", {{std::nullopt}});
    // The second attempt asks for the maximum again but does not repeat the DELETE, which has
    // already left the queue. The failed row took no place in the batch, so this one gets the
    // first key.
    ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    ASSERT_TRUE(table.flush());
    EXPECT_EQ(journalUses("SQLExecDirect DELETE FROM"), 1);
    EXPECT_EQ(fake.executions().back().parameters.front(), std::string("0")) << "an empty table starts at 0";
}

TEST_F(tvdExistingTableTest, PeriodicCommitFollowsThe99thRowAndIsChecked)
{
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    ASSERT_TRUE(table.checkTable());
    // Writes 98 rows, one short of the commit.
    for (int row = 1; row < 99; ++row)
        ASSERT_TRUE(table.writeRow(feature));
    EXPECT_EQ(journalUses("SQLEndTran"), 0);
    EXPECT_EQ(uses("INSERT INTO"), 0);
    // The INSERT of 99 rows succeeds and only the commit after it fails; writeRow must still
    // return false.
    fake.answer("SQLEndTran", 1, SQL_ERROR, "log full");
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 200);
    EXPECT_STREQ(root.arguments().at(0).c_str(), "log full");
    ASSERT_EQ(uses("INSERT INTO"), 1) << "the 99 rows up to the commit in one INSERT";
    // Searches from the end because lock statements follow a commit, so the last execution need
    // not be the INSERT. The result is a copy, independent of later executions.
    const auto lastInsert = [&] {
        const auto& runs = fake.executions();
        return *std::find_if(runs.rbegin(), runs.rend(), [](const auto& run) {
            return run.statement.rfind("INSERT INTO", 0) == 0;
        });
    };
    EXPECT_EQ(lastInsert().parameters.size(), 99u);
    // These are rows 100 to 199: the next commit comes 100 rows after the first, and the count of
    // two includes the refused one.
    for (int row = 1; row <= 100; ++row)
        ASSERT_TRUE(table.writeRow(feature));
    EXPECT_EQ(journalUses("SQLEndTran"), 2) << "then after the 199th";
    EXPECT_EQ(lastInsert().parameters.size(), 100u);
    // Each commit ended the table's lock: it is taken again at once, without waiting in the database.
    const auto& runs = fake.executions();
    // Guards the index arithmetic below, where a smaller unsigned size minus 3 would wrap to a
    // huge index.
    ASSERT_GE(runs.size(), 3u);
    EXPECT_EQ(runs[runs.size() - 3].statement, "SET CURRENT LOCK TIMEOUT NOT WAIT");
    EXPECT_EQ(runs[runs.size() - 2].statement, "LOCK TABLE \"GIS\".\"T\" IN EXCLUSIVE MODE");
    EXPECT_EQ(runs.back().statement, "SET CURRENT LOCK TIMEOUT NULL");
}

// A read table defined by hand: NAME, then the geometry columns P and L.
class tvdTableReadTest : public tvdTablesTest
{
protected:
    void SetUp() override
    {
        tvdTablesTest::SetUp();
        // Turns the feature round: the base attached it for reading, and here the table fills
        // engineFeature through it.
        feature.attachForWriting(engineFeature);
        table.message.delegateTo(root);
        table.setName("SITES");
        table.setSchema("gis");
        ASSERT_TRUE(table.defineColumn("NAME", 110, 8, 0, false));
        ASSERT_TRUE(table.defineColumn("P", 32, 0, 0, false));
        ASSERT_TRUE(table.defineColumn("L", 52, 0, 0, false));
    }

    std::string type()
    {
        tvvkxString text("");
        engineFeature.getFeatureType(text);
        return text.c_str();
    }

    // Has no connection handle of its own yet; openSelect is given one.
    tvdTableRead table;
};

TEST_F(tvdTableReadTest, RowOfTwoGeometryColumnsGivesThreeFeatures)
{
    const std::string select = "SELECT \"NAME\", \"P\", \"L\" from \"GIS\".\"SITES\" for read only";
    // Both geometries are NULL, yet each geometry column still yields a feature.
    fake.addResult(select, {{std::string("north"), std::nullopt, std::nullopt}});
    ASSERT_TRUE(table.openSelect(connection.handle(), tvtString())) << root.text().c_str();
    EXPECT_STREQ(table.selectText().c_str(), select.c_str());

    std::vector<std::string> types;
    while (table.nextFeature(feature)) {
        types.push_back(type());
        int key = 0;
        EXPECT_TRUE(engineFeature.getAttribute("GEOM_KEY", key));
        // All three features carry the key 1, the number of their common row, which ties them
        // together.
        EXPECT_EQ(key, 1);
    }
    EXPECT_EQ(root.code(), 0) << "the end of the rows is no failure";
    // The first feature has the plain table name, and the others append the name of their geometry
    // column.
    EXPECT_EQ(types, (std::vector<std::string>{"SITES", "SITES_P", "SITES_L"}));
}

TEST_F(tvdTableReadTest, FailedFetchIsAnErrorAndTheReadCommitsAfterEveryHundredRows)
{
    std::vector<FakeCli::Row> rows(101, FakeCli::Row{std::string("x"), std::nullopt, std::nullopt});
    fake.addResult("SELECT \"NAME\", \"P\", \"L\" from \"GIS\".\"SITES\" for read only", rows);
    ASSERT_TRUE(table.openSelect(connection.handle(), tvtString()));
    for (int row = 0; row < 100; ++row)
        ASSERT_TRUE(table.fetchRow());
    EXPECT_EQ(journalUses("SQLEndTran"), 0);
    // No other fetch happens in this test, so fetch 101 is the row after the hundredth. The commit
    // comes before it and is therefore logged although the fetch fails.
    fake.answer("SQLFetch", 101, SQL_ERROR, "lost");
    EXPECT_FALSE(table.fetchRow());
    EXPECT_EQ(journalUses("SQLEndTran 0"), 1) << "committed before the fetch after the 100th row";
    EXPECT_EQ(root.code(), 200);
}

TEST_F(tvdTableReadTest, ExtentOfAnEmptyColumnIsAnEmptyBoxAndRowsAreCounted)
{
    tvtBoundingBox box;
    // The index counts geometry columns only: 0 is P and 1 is L, so NAME has no index and 2 is out
    // of range.
    EXPECT_FALSE(table.extent(0, box));
    EXPECT_EQ(root.code(), 201) << "no SELECT was opened on a connection";
    fake.addResult("SELECT \"NAME\", \"P\", \"L\" from \"GIS\".\"SITES\" for read only", {});
    ASSERT_TRUE(table.openSelect(connection.handle(), tvtString()));
    EXPECT_FALSE(table.extent(2, box));
    EXPECT_EQ(root.code(), 52);

    const std::string extent = "select MIN(XMIN), MIN(YMIN), MAX(XMAX), MAX(YMAX) FROM \"GIS\".\"SITES\", "
                               "TABLE(TERROVA.ExtentAsDouble(\"L\")) as T for read only";
    // Aggregates over no rows still return one row, made of NULLs.
    fake.addResult(extent, {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}});
    // Gives the box a point first, so that its being empty afterwards shows that extent cleared
    // it.
    box.resetXY(1, 1);
    ASSERT_TRUE(table.extent(1, box)) << root.text().c_str();
    EXPECT_TRUE(box.isEmpty());
    // The values come as smallest x, smallest y, largest x, largest y, so the box runs from 1, 2
    // to 5, 7.
    fake.addResult(extent, {{std::string("1"), std::string("2"), std::string("5"), std::string("7")}});
    ASSERT_TRUE(table.extent(1, box));
    EXPECT_EQ(box.minX(), 1);
    EXPECT_EQ(box.maxY(), 7);

    fake.addResult("SELECT COUNT(*) FROM \"GIS\".\"SITES\"", {{std::string("12")}});
    EXPECT_EQ(table.countRows(connection.handle()), 12);
}

} // namespace
