// Catalog and spatial-metadata questions against the test database: exact names, type codes and
// lengths as the catalog tells them, the registered and unregistered geometry columns.
#include "TestDatabase.h"
#include "tvAdmin.h"
#include "tvdCatalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace testdb;

namespace {

// A schema of the test's own, short enough for every buffer of the catalog questions.
class tvdCatalogDbTest : public ::testing::Test
{
protected:
    // A test names its schema here instead of in SetUp. The asserts inside leave this method
    // alone, so a test must wrap the call in ASSERT_NO_FATAL_FAILURE to stop when the setup fails.
    void use(const std::string& name)
    {
        // Stored before connecting, so TearDown has the name to drop even when a later step fails.
        schema = name;
        ASSERT_NO_FATAL_FAILURE(connect(connection));
        run(connection, "DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        // These rows sit in the terrova schema, not in the test's own, so they are deleted by
        // name; rows left from an earlier run would make a new table look registered.
        run(connection, "DELETE FROM terrova.geometry_columns WHERE f_table_schema = '" + schema + "'");
        run(connection, "DELETE FROM terrova.index_columns WHERE schema = '" + schema + "'");
        ASSERT_EQ(run(connection, "CREATE SCHEMA \"" + schema + "\""), db2cli::SQL_SUCCESS);
        ASSERT_TRUE(connection.commit()) << connection.text.c_str();
        catalog.setConnection(connection.handle());
    }
    void TearDown() override
    {
        // Ends the test's open transaction first, including one in which a statement failed, so
        // that the drop runs in a fresh one.
        connection.rollback();
        if (!schema.empty())
            run(connection, "DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        connection.commit();
    }
    // A failed statement is fatal within this helper alone: the calling test goes on unless it
    // checks for fatal failures itself.
    void sql(const std::string& text) { ASSERT_TRUE(db2cli::SQL_SUCCEEDED(run(connection, text))) << text; }
    // Both parts are delimited, so they keep their case. A double quote inside a name is not
    // doubled, so names given here must have none.
    std::string table(const std::string& name) const { return "\"" + schema + "\".\"" + name + "\""; }

    static std::vector<std::string> strings(const tvdCatalog::Names& names)
    {
        std::vector<std::string> result;
        for (const tvtString& name : names)
            result.emplace_back(name.c_str());
        return result;
    }

    std::string schema;
    tvdConnection connection;
    tvdCatalog catalog;
};

using Strings = std::vector<std::string>;
using Numbers = tvdCatalog::Numbers;

TEST_F(tvdCatalogDbTest, ExistenceTestsCompareNamesExactly)
{
    ASSERT_NO_FATAL_FAILURE(use("TCEXIST"));
    sql("CREATE TABLE " + table("TAX") + " (\"A\" INTEGER)");

    EXPECT_TRUE(catalog.schemaExists(nullptr, "TCEXIST"));
    // The schema was created in upper case and the name is compared as given; the message repeats
    // the caller's spelling.
    EXPECT_FALSE(catalog.schemaExists(nullptr, "tcexist"));
    EXPECT_EQ(catalog.code, 272);
    EXPECT_STREQ(catalog.text.c_str(), "The schema 'tcexist' doesn't exist.");

    EXPECT_TRUE(catalog.tableExists(nullptr, "TCEXIST", "TAX"));
    // As LIKE patterns T_X and T% would both match TAX, so a miss shows that the name is taken
    // literally; tax fails on its case.
    for (const char* pattern : {"T_X", "T%", "tax"}) {
        SCOPED_TRACE(pattern);
        EXPECT_FALSE(catalog.tableExists(nullptr, "TCEXIST", pattern));
        EXPECT_EQ(catalog.code, 273);
    }
    EXPECT_FALSE(catalog.tableExists(nullptr, "TCEXIS_", "TAX")) << "the schema is no pattern either";
    EXPECT_STREQ(catalog.text.c_str(), "The table 'TCEXIS_.TAX' doesn't exist.");

    EXPECT_TRUE(catalog.columnExists(nullptr, "tcexist", "tax", "a")) << "upper-cased for the comparison";
    EXPECT_FALSE(catalog.columnExists(nullptr, "tcexist", "tax", "b"));
    EXPECT_EQ(catalog.code, 274);
    EXPECT_STREQ(catalog.text.c_str(), "There is no column 'b' in table 'tcexist.tax'.");
}

TEST_F(tvdCatalogDbTest, DescribeColumnsGivesCodesLengthsAndScalesInColumnOrder)
{
    ASSERT_NO_FATAL_FAILURE(use("TCDESC"));
    sql("CREATE TABLE " + table("PARCELS") +
        " (\"ID\" INTEGER, \"NAME\" VARCHAR(30), \"SEEN\" TIMESTAMP, \"G\" TERROVA.POINT, \"AREA\" DECIMAL(10,2), "
        "\"W\" DOUBLE, \"BIG\" BIGINT, \"CODE\" CHAR(3), \"ON\" DATE)");
    catalog.setNames(nullptr, "tcdesc", "parcels");
    tvdCatalog::Names names;
    Numbers types, lengths, scales;
    ASSERT_TRUE(catalog.describeColumns(nullptr, &names, &types, &lengths, &scales)) << catalog.text.c_str();
    EXPECT_EQ(strings(names), (Strings{"ID", "NAME", "SEEN", "G", "AREA", "W", "BIG", "CODE", "ON"}));
    // One entry per column in table order: 8 for INTEGER, 116 for VARCHAR, 32 for the point, 13
    // for DECIMAL. BIGINT has no code of its own here and gets 0.
    EXPECT_EQ(types, (Numbers{8, 116, 102, 32, 13, 11, 0, 110, 100}));
    // Text columns give their declared length and DECIMAL(10,2) its precision 10, with the 2 among
    // the scales; INTEGER and DOUBLE give their byte sizes 4 and 8.
    EXPECT_EQ(lengths, (Numbers{4, 30, 10, 0, 10, 8, 8, 3, 4})) << "an empty table's geometry length is 0";
    EXPECT_EQ(scales, (Numbers{0, 0, 0, 0, 2, 0, 0, 0, 0}));

    sql("INSERT INTO " + table("PARCELS") + " (\"G\") VALUES (decode('00112233', 'hex')), (NULL), "
        "(decode('0011223344', 'hex'))");
    // Naming a column narrows the answer to one entry, and the nine entries from before are
    // replaced, not extended. The lists passed as null are skipped. The rows hold 4 bytes, NULL
    // and 5 bytes, hence the length 5.
    ASSERT_TRUE(catalog.describeColumns("G", nullptr, &types, &lengths, nullptr));
    EXPECT_EQ(types, (Numbers{32}));
    EXPECT_EQ(lengths, (Numbers{5})) << "the largest stored blob";
    EXPECT_EQ(catalog.maxBlobLength("G"), 5);
    // The quote belongs to the name asked for; a column that isn't there gives 0.
    EXPECT_EQ(catalog.maxBlobLength("NO\"SUCH"), 0);

    EXPECT_FALSE(catalog.describeColumns("MISSING", nullptr, &types, nullptr, nullptr));
    EXPECT_EQ(catalog.code, 274);
    EXPECT_STREQ(catalog.text.c_str(), "There is no column 'MISSING' in the table 'TCDESC.PARCELS'.");
    catalog.setNames(nullptr, "TCDESC", "NOTHING");
    EXPECT_FALSE(catalog.describeColumns(nullptr, &names, &types, &lengths, &scales));
    EXPECT_STREQ(catalog.text.c_str(), "No column found in the table 'TCDESC.NOTHING'.");
}

TEST_F(tvdCatalogDbTest, GeometricColumnsByRegistration)
{
    ASSERT_NO_FATAL_FAILURE(use("TCGEOM"));
    sql("CREATE TABLE " + table("ROADS") + " (\"ID\" INTEGER, \"AXIS\" TERROVA.LINESTRING, \"AREA\" TERROVA.POLYGON)");
    sql("CREATE TABLE " + table("PLAIN") + " (\"ID\" INTEGER)");
    auto admin = TV_newTableAdm();
    admin->setConnection(connection.handle());
    admin->setTable(0, "TCGEOM", "ROADS");
    // The column list ends with a null pointer. Leaving AREA out gives the table one registered
    // and one unregistered geometry column.
    const char* columns[] = {"AXIS", nullptr};
    const int srids[] = {0};
    ASSERT_TRUE(admin->registerTable(columns, srids, "ID", 1)) << admin->text();

    catalog.setNames(nullptr, "TCGEOM", "ROADS");
    tvdCatalog::Names names;
    Numbers types;
    ASSERT_TRUE(catalog.geometricColumns(&names, &types));
    EXPECT_EQ(names.size(), 2u);
    // The list still holds two names here; one name afterwards shows that it is replaced.
    ASSERT_TRUE(catalog.registeredGeometricColumns(&names, &types));
    EXPECT_EQ(strings(names), Strings{"AXIS"});
    EXPECT_EQ(types, Numbers{52});
    ASSERT_TRUE(catalog.unregisteredGeometricColumns(&names, &types));
    EXPECT_EQ(strings(names), Strings{"AREA"});
    EXPECT_EQ(types, Numbers{80});

    tvtString value("stale");
    EXPECT_TRUE(catalog.indexFileName("AXIS", value));
    EXPECT_STREQ(value.c_str(), "") << "a registered column without index file";
    EXPECT_TRUE(catalog.isRegistered("AXIS"));
    EXPECT_FALSE(catalog.isRegistered("AREA"));
    EXPECT_EQ(catalog.code, 274);
    EXPECT_STREQ(catalog.text.c_str(), "'AREA' of 'TCGEOM.ROADS' isn't registered in the metadata.");
    ASSERT_TRUE(catalog.idColumn(value)) << catalog.text.c_str();
    EXPECT_STREQ(value.c_str(), "ID");
    std::int32_t type = 0;
    ASSERT_TRUE(catalog.columnType("AREA", type));
    EXPECT_EQ(type, 80);

    tvdCatalog::Names tables;
    ASSERT_TRUE(catalog.geometryTableNames(nullptr, "TCGEOM", &tables));
    EXPECT_EQ(strings(tables), Strings{"ROADS"});
    // Unlike geometricColumns, this adds to the caller's list, so a list used twice must be
    // cleared in between if the old names aren't wanted.
    ASSERT_TRUE(catalog.geometryColumnNames(&tables));
    EXPECT_EQ(strings(tables), (Strings{"ROADS", "AXIS"})) << "appended to what the list held";
    EXPECT_FALSE(catalog.geometryTableNames(nullptr, nullptr, &tables));
    EXPECT_EQ(catalog.code, 262);

    catalog.setNames(nullptr, "TCGEOM", "PLAIN");
    // A table without geometry is a failure here, while the registered list below succeeds and
    // comes back empty.
    EXPECT_FALSE(catalog.geometricColumns(&names, &types));
    EXPECT_STREQ(catalog.text.c_str(), "No geometric column found in the table 'TCGEOM.PLAIN'.");
    EXPECT_TRUE(catalog.registeredGeometricColumns(&names, &types));
    EXPECT_TRUE(names.empty());
    // The code is 111 while index_columns has no row for the table; with a row that names no id
    // column it becomes 112.
    EXPECT_FALSE(catalog.idColumn(value));
    EXPECT_EQ(catalog.code, 111);
    sql("INSERT INTO terrova.index_columns (schema, \"TABLE\") VALUES ('TCGEOM', 'PLAIN')");
    EXPECT_FALSE(catalog.idColumn(value));
    EXPECT_EQ(catalog.code, 112);
    EXPECT_STREQ(value.c_str(), "");
}

TEST_F(tvdCatalogDbTest, NameListsAndDataSources)
{
    ASSERT_NO_FATAL_FAILURE(use("TCLIST"));
    sql("CREATE TABLE " + table("B") + " (\"X\" INTEGER PRIMARY KEY)");
    sql("CREATE TABLE " + table("A") + " (\"K1\" INTEGER, \"K2\" INTEGER, PRIMARY KEY (\"K2\", \"K1\"))");

    tvdCatalog::Names names;
    ASSERT_TRUE(catalog.tableNames(nullptr, "TCLIST", &names));
    Strings tables = strings(names);
    std::sort(tables.begin(), tables.end());
    EXPECT_EQ(tables, (Strings{"A", "B"}));

    catalog.setNames(nullptr, "TCLIST", "A");
    ASSERT_TRUE(catalog.primaryKeyColumns(&names)) << catalog.text.c_str();
    // The list held two table names before, so two entries mean it was replaced; the order of the
    // key columns isn't checked.
    EXPECT_EQ(strings(names).size(), 2u);

    names.clear();
    ASSERT_TRUE(catalog.dataSources(&names));
    const Strings sources = strings(names);
    EXPECT_NE(std::find(sources.begin(), sources.end(), dsn()), sources.end());
    tvtString database;
    EXPECT_TRUE(catalog.databaseName(database));
    EXPECT_GT(database.length(), 0u);
}

TEST_F(tvdCatalogDbTest, WithoutConnectionEveryQueryFails)
{
    tvdCatalog none;
    none.setNames("c", "s", "t");
    none.setConnection(nullptr);
    // Setting a null connection also clears the names set just before, so they have to be given
    // again afterwards.
    EXPECT_STREQ(none.schema.c_str(), "");
    tvdCatalog::Names names;
    tvdCatalog::Numbers types;
    tvtString text;
    const std::vector<std::pair<const char*, std::function<bool()>>> questions = {
        {"schemaExists", [&] { return none.schemaExists(nullptr, "S"); }},
        {"tableExists", [&] { return none.tableExists(nullptr, "S", "T"); }},
        {"columnExists", [&] { return none.columnExists("C"); }},
        {"describeColumns", [&] { return none.describeColumns(nullptr, &names, &types, nullptr, nullptr); }},
        {"geometricColumns", [&] { return none.geometricColumns(&names, &types); }},
        {"tableNames", [&] { return none.tableNames(nullptr, "S", &names); }},
        {"idColumn", [&] { return none.idColumn(text); }},
    };
    for (const auto& [name, question] : questions) {
        SCOPED_TRACE(name);
        // Cleared each time, so that the 201 of the question before can't pass for this one's.
        none.code = 0;
        EXPECT_FALSE(question());
        EXPECT_EQ(none.code, 201);
        EXPECT_STREQ(none.text.c_str(), "No connection");
    }
    // An empty geometry column gives 0 as well, so the result alone doesn't show that the
    // connection is missing.
    EXPECT_EQ(none.maxBlobLength("G"), 0);
    EXPECT_FALSE(none.databaseName(text));
    EXPECT_EQ(none.code, 200);
}

} // namespace
