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

const tvtString arcNames[5] = {"tv_prim_axis", "tv_sec_axis", "tv_rotation", "tv_start", "tv_sweep"};
const char* const kSchemata = "select SCHEMANAME from SYSCAT.SCHEMATA where SCHEMANAME = ? FOR READ ONLY";
const char* const kColumns =
    "select TYPENAME, LENGTH, SCALE, NULLS from SYSCAT.COLUMNS where TABNAME = ? and TABSCHEMA = ? and COLNAME = ?";

class tvdTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.connect("DB", "ann", "pw"));
        feature.attachForReading(engineFeature);
        fake.addResult(kSchemata, {{std::string("GIS")}});
    }

    // A table GIS.<name> with the columns (name, tv type, key flag).
    void define(tvdTableWrite& table, const char* name, std::vector<std::tuple<const char*, int, bool>> columns)
    {
        table.message.delegateTo(root);
        table.setName(name);
        table.setSchema("gis");
        for (const auto& [column, type, key] : columns)
            ASSERT_TRUE(table.defineColumn(column, type, 0, 0, key));
        table.setConnectionHandle(connection.handle());
    }

    long uses(const std::string& prefix) const
    {
        return std::count_if(fake.executions().begin(), fake.executions().end(),
                             [&](const auto& run) { return run.statement.rfind(prefix, 0) == 0; });
    }
    long journalUses(const std::string& prefix) const
    {
        return std::count_if(fake.journal().begin(), fake.journal().end(),
                             [&](const auto& line) { return line.rfind(prefix, 0) == 0; });
    }

    FakeCli fake;
    ScopedApi installed{fake};
    tvdConnection connection;
    tvuMessage root;
    MemoryFeature engineFeature;
    tvvkxFeature feature{arcNames};
};

TEST_F(tvdTablesTest, NewTableIsCreatedAndRegisteredOnceThenRowsGoThroughOneInsert)
{
    fake.addResult("SQLTables", {});
    tvdTableWrite table;
    define(table, "roads", {{"ID", 8, true}, {"A", 8, false}, {"G", 32, false}});
    ASSERT_TRUE(table.checkTable()) << root.text().c_str();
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

    EXPECT_EQ(uses("CREATE TABLE"), 1);
    EXPECT_EQ(uses("INSERT INTO TERROVA.GEOMETRY_COLUMNS"), 1);
    EXPECT_EQ(journalUses("SQLPrepare INSERT INTO \"GIS\".\"ROADS\" (\"ID\", \"A\", \"G\") VALUES (?, ?, ?)"), 1);
    EXPECT_EQ(uses("INSERT INTO \"GIS\".\"ROADS\""), 2);
    EXPECT_EQ(fake.executions().back().parameters.at(0), std::string("8"));
    EXPECT_EQ(journalUses("SQLEndTran 0"), 1) << "the commit after the registration";
}

TEST_F(tvdTablesTest, TableWithoutColumnsIsRefusedBeforeAnyStatement)
{
    tvdTableWrite table;
    define(table, "empty", {});
    EXPECT_FALSE(table.checkTable());
    EXPECT_EQ(root.code(), 264);
    EXPECT_TRUE(fake.executions().empty());
}

// An existing table of integer columns: every column is found in the catalog as INTEGER.
class tvdExistingTableTest : public tvdTablesTest
{
protected:
    void SetUp() override
    {
        tvdTablesTest::SetUp();
        fake.addResult("SQLTables", {{std::nullopt, std::string("GIS"), std::string("T"), std::string("TABLE")}});
        fake.addResult(kColumns, {{std::string("INTEGER"), std::string("4"), std::string("0"), std::string("Y")}});
    }
};

TEST_F(tvdExistingTableTest, GeneratedKeyContinuesAfterTheHighestKey)
{
    fake.addResult("SELECT MAX(\"KEY_ID\") FROM \"GIS\".\"T\"", {{std::string("41")}});
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    table.useAutoKey("");
    ASSERT_TRUE(table.checkTable()) << root.text().c_str();
    table.queueDelete();
    engineFeature.attributes["A"] = 5;
    ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    ASSERT_TRUE(table.writeRow(feature));
    EXPECT_EQ(uses("DELETE FROM \"GIS\".\"T\""), 1) << "REPLACE's delete runs before the first row, once";
    const auto& runs = fake.executions();
    EXPECT_EQ(runs[runs.size() - 2].parameters, (std::vector<FakeCli::Cell>{std::string("42"), std::string("5")}));
    EXPECT_EQ(runs.back().parameters.front(), std::string("43"));
}

TEST_F(tvdExistingTableTest, FailedMaximumFailsTheRowAndTheQueueRunsOnce)
{
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    table.useAutoKey("K");
    ASSERT_TRUE(table.checkTable());
    table.queueDelete();
    fake.answer("SQLExecDirect", static_cast<int>(journalUses("SQLExecDirect")) + 2, SQL_ERROR, "no such column");
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 200);
    EXPECT_STREQ(root.arguments().at(0).c_str(), "no such column");
    fake.addResult("SELECT MAX(\"K\") FROM \"GIS\".\"T\"", {{std::nullopt}});
    ASSERT_TRUE(table.writeRow(feature)) << root.text().c_str();
    EXPECT_EQ(journalUses("SQLExecDirect DELETE FROM"), 1);
    EXPECT_EQ(fake.executions().back().parameters.front(), std::string("0")) << "an empty table starts at 0";
}

TEST_F(tvdExistingTableTest, PeriodicCommitFollowsThe99thRowAndIsChecked)
{
    tvdTableWrite table;
    define(table, "t", {{"A", 8, false}});
    ASSERT_TRUE(table.checkTable());
    for (int row = 1; row < 99; ++row)
        ASSERT_TRUE(table.writeRow(feature));
    EXPECT_EQ(journalUses("SQLEndTran"), 0);
    fake.answer("SQLEndTran", 1, SQL_ERROR, "log full");
    EXPECT_FALSE(table.writeRow(feature));
    EXPECT_EQ(root.code(), 200);
    EXPECT_STREQ(root.arguments().at(0).c_str(), "log full");
}

// A read table defined by hand: NAME, then the geometry columns P and L.
class tvdTableReadTest : public tvdTablesTest
{
protected:
    void SetUp() override
    {
        tvdTablesTest::SetUp();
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

    tvdTableRead table;
};

TEST_F(tvdTableReadTest, RowOfTwoGeometryColumnsGivesThreeFeatures)
{
    const std::string select = "SELECT \"NAME\", \"P\", \"L\" from \"GIS\".\"SITES\" for read only";
    fake.addResult(select, {{std::string("north"), std::nullopt, std::nullopt}});
    ASSERT_TRUE(table.openSelect(connection.handle(), tvtString())) << root.text().c_str();
    EXPECT_STREQ(table.selectText().c_str(), select.c_str());

    std::vector<std::string> types;
    while (table.nextFeature(feature)) {
        types.push_back(type());
        int key = 0;
        EXPECT_TRUE(engineFeature.getAttribute("GEOM_KEY", key));
        EXPECT_EQ(key, 1);
    }
    EXPECT_EQ(root.code(), 0) << "the end of the rows is no failure";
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
    fake.answer("SQLFetch", 101, SQL_ERROR, "lost");
    EXPECT_FALSE(table.fetchRow());
    EXPECT_EQ(journalUses("SQLEndTran 0"), 1) << "committed before the fetch after the 100th row";
    EXPECT_EQ(root.code(), 200);
}

TEST_F(tvdTableReadTest, ExtentOfAnEmptyColumnIsAnEmptyBoxAndRowsAreCounted)
{
    tvtBoundingBox box;
    EXPECT_FALSE(table.extent(0, box));
    EXPECT_EQ(root.code(), 201) << "no SELECT was opened on a connection";
    fake.addResult("SELECT \"NAME\", \"P\", \"L\" from \"GIS\".\"SITES\" for read only", {});
    ASSERT_TRUE(table.openSelect(connection.handle(), tvtString()));
    EXPECT_FALSE(table.extent(2, box));
    EXPECT_EQ(root.code(), 52);

    const std::string extent = "select MIN(XMIN), MIN(YMIN), MAX(XMAX), MAX(YMAX) FROM \"GIS\".\"SITES\", "
                               "TABLE(TERROVA.ExtentAsDouble(\"L\")) as T for read only";
    fake.addResult(extent, {{std::nullopt, std::nullopt, std::nullopt, std::nullopt}});
    box.resetXY(1, 1);
    ASSERT_TRUE(table.extent(1, box)) << root.text().c_str();
    EXPECT_TRUE(box.isEmpty());
    fake.addResult(extent, {{std::string("1"), std::string("2"), std::string("5"), std::string("7")}});
    ASSERT_TRUE(table.extent(1, box));
    EXPECT_EQ(box.minX(), 1);
    EXPECT_EQ(box.maxY(), 7);

    fake.addResult("SELECT COUNT(*) FROM \"GIS\".\"SITES\"", {{std::string("12")}});
    EXPECT_EQ(table.countRows(connection.handle()), 12);
}

} // namespace
