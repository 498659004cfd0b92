// Catalog questions over the scripted CLI, for answers the test database cannot give: the unique
// name, a fetch that fails inside an existence test, a refused binding.
#include "tvdCatalog.h"

#include <gtest/gtest.h>

#include "FakeCli.h"
#include "tvdConnection.h"

using namespace db2cli;

namespace
{

class tvdCatalogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(connection.connect("DB", "ann", "pw"));
        catalog.setConnection(connection.handle());
        catalog.setNames(nullptr, "gis", "roads");
    }

    FakeCli fake;
    // Installed after the fake and before the connection: members are destroyed in reverse order,
    // so the connection still closes against the fake.
    ScopedApi installed{fake};
    tvdConnection connection;
    tvdCatalog catalog;
};

TEST_F(tvdCatalogTest, UniqueNameIsTvAndSixteenDigitsOfTheValue)
{
    fake.addResult("VALUES GENERATE_UNIQUE()", {{std::string("20261217051500123456000000")}});
    tvtString name;
    ASSERT_TRUE(catalog.uniqueName(name)) << catalog.text.c_str();
    // The first two and the last eight of the 26 digits are dropped: 20, 2612170515001234,
    // 56000000 leaves the sixteen in the middle.
    EXPECT_STREQ(name.c_str(), "TV2612170515001234");
    EXPECT_EQ(fake.openHandles(), 2u) << "the statement is freed";

    fake.addResult("VALUES GENERATE_UNIQUE()", {});
    EXPECT_FALSE(catalog.uniqueName(name));
    EXPECT_EQ(catalog.code, 220);
    EXPECT_STREQ(catalog.text.c_str(), "Can't generate unique name.");
}

TEST_F(tvdCatalogTest, FailedFetchInAnExistenceTestIsAnError)
{
    fake.addResult("select SCHEMANAME from SYSCAT.SCHEMATA where SCHEMANAME = ? FOR READ ONLY",
                   {{std::string("GIS")}});
    // The first fetch fails although the schema has a row. The answer is false either way, but
    // code 200 with the CLI's text tells this from 272, the code for a schema that doesn't exist.
    fake.answer("SQLFetch", 1, SQL_ERROR, "connection lost");
    EXPECT_FALSE(catalog.schemaExists(nullptr, "GIS"));
    EXPECT_EQ(catalog.code, 200);
    EXPECT_STREQ(catalog.text.c_str(), "connection lost");
    ASSERT_EQ(fake.executions().size(), 1u);
    // The name travels as a bound parameter, not as part of the statement text.
    EXPECT_EQ(fake.executions()[0].parameters, std::vector<FakeCli::Cell>{std::string("GIS")});

    fake.answer("SQLTables", 1, SQL_ERROR, "no catalog");
    EXPECT_FALSE(catalog.tableExists(nullptr, "GIS", "ROADS"));
    EXPECT_EQ(catalog.code, 200);
    EXPECT_STREQ(catalog.text.c_str(), "no catalog");
    EXPECT_EQ(fake.openHandles(), 2u);
}

TEST_F(tvdCatalogTest, SchemaNamesSkipTheSystemSchemasAndAppend)
{
    // SYSIBM and SYSCAT are dropped, Sys stays because of its case, and GIS loses its trailing
    // blanks. With the entry already in the list that makes three names.
    fake.addResult("SELECT SCHEMANAME FROM SYSCAT.SCHEMATA FOR READ ONLY",
                   {{std::string("SYSIBM")}, {std::string("GIS  ")}, {std::string("Sys")}, {std::string("SYSCAT")}});
    tvdCatalog::Names names{tvtString("kept")};
    ASSERT_TRUE(catalog.schemaNames(nullptr, &names)) << catalog.text.c_str();
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names[1].c_str(), "GIS");
    EXPECT_STREQ(names[2].c_str(), "Sys");
    // Without a list to fill the question still succeeds.
    EXPECT_TRUE(catalog.schemaNames(nullptr, nullptr));
}

TEST_F(tvdCatalogTest, RefusedKeyBindingIs222)
{
    fake.answer("SQLBindCol", 1, SQL_ERROR, "bad column");
    tvdCatalog::Names names;
    EXPECT_FALSE(catalog.primaryKeyColumns(&names));
    // The code names the failed binding, while the text is the CLI's own.
    EXPECT_EQ(catalog.code, 222);
    EXPECT_STREQ(catalog.text.c_str(), "bad column");
}

TEST_F(tvdCatalogTest, TypeCodesFollowTheCatalogTypeNames)
{
    // Schema and name decide together, with exact case: INTEGER outside SYSIBM and lower-case
    // integer both give 0, the answer for a type without a code. CURVE gives 0 too.
    struct Case {
        const char* schema;
        const char* name;
        std::int32_t code;
    } cases[] = {{"SYSIBM", "CHARACTER", 110}, {"SYSIBM", "LONG VARCHAR", 122}, {"SYSIBM", "NUMERIC", 13},
                 {"SYSIBM", "SMALLINT", 8},    {"SYSIBM", "REAL", 11},          {"SYSIBM", "TIME", 101},
                 {"SYSIBM", "BLOB", 0},        {"SYSIBM", "integer", 0},        {"TERROVA", "CIRCLE", 68},
                 {"TERROVA", "GEOMETRY", 16},  {"TERROVA", "CURVE", 0},         {"OTHER", "INTEGER", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.schema) + "." + c.name);
        EXPECT_EQ(tvdCatalog::typeCode(c.schema, c.name), c.code);
    }
}

} // namespace
