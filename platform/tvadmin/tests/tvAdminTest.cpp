// The table administration over the scripted CLI: what it runs, with which values, and how a failure
// reads.
#include "tvAdmin.h"

#include "FakeCli.h"

#include <gtest/gtest.h>

#include <functional>

using namespace db2cli;

namespace {

// Installs the scripted CLI for the length of a test and connects through it. The environment and
// connection handles stay open, so two open handles is the count when no statement handle is left
// behind.
class tvAdminTest : public ::testing::Test {
protected:
    FakeCli fake;
    // Declared after fake, so it is destroyed first and the fake outlives its installation.
    ScopedApi installed{fake};
    SQLHANDLE env = nullptr, dbc = nullptr;

    void SetUp() override
    {
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
        ASSERT_EQ(SQLConnect(dbc, reinterpret_cast<const SQLCHAR*>("DB"), SQL_NTS,
                             reinterpret_cast<const SQLCHAR*>("ann"), SQL_NTS,
                             reinterpret_cast<const SQLCHAR*>("pw"), SQL_NTS),
                  SQL_SUCCESS);
    }

    // Gives an administration part ready for registerTable, set up in the call order that the
    // class asks for; tests spoil or override single steps.
    std::unique_ptr<TV_TableAdm> admin(const char* schema = "GIS", const char* table = "ROADS")
    {
        auto adm = TV_newTableAdm();
        adm->setConnection(dbc);
        adm->setOptions(0);
        adm->setTable(0, schema, table);
        return adm;
    }
};

TEST_F(tvAdminTest, RegistersEveryColumnAndTheKeyAsValues)
{
    const char* columns[] = {"GEOM", "CENTRE", nullptr};
    const int srids[] = {21781, 0};
    auto adm = admin("GIS", "RO'ADS");
    ASSERT_TRUE(adm->registerTable(columns, srids, "GEOM_ID", 1)) << adm->text();
    EXPECT_EQ(adm->code(), TV_Adm::ok);

    const auto& runs = fake.executions();
    // Two deletes, one insert for each of the two columns and one insert for the index row make
    // five.
    ASSERT_EQ(runs.size(), 5u);
    using Cells = std::vector<FakeCli::Cell>;
    // The quote in RO'ADS arrives unchanged, since a parameter value needs no escaping.
    EXPECT_EQ(runs[0].parameters, (Cells{"GIS", "RO'ADS"}));
    EXPECT_EQ(runs[2].statement,
              "INSERT INTO TERROVA.GEOMETRY_COLUMNS (F_TABLE_SCHEMA, F_TABLE_NAME, F_GEOMETRY_COLUMN, SRID) "
              "VALUES (?, ?, ?, ?)");
    // The srid is bound as an integer, and the fake reports it as text. Each column must get the
    // number at its own index: GEOM 21781, CENTRE 0.
    EXPECT_EQ(runs[2].parameters, (Cells{"GIS", "RO'ADS", "GEOM", "21781"}));
    EXPECT_EQ(runs[3].parameters, (Cells{"GIS", "RO'ADS", "CENTRE", "0"}));
    EXPECT_EQ(runs[4].parameters, (Cells{"GIS", "RO'ADS", "GEOM_ID"}));
    // No statement may contain the table name, which would mean it was pasted into the SQL.
    for (const auto& run : runs)
        EXPECT_EQ(run.statement.find("RO'ADS"), std::string::npos) << run.statement;
    EXPECT_EQ(fake.openHandles(), 2u) << "the statement handle is freed";
}

// A key column is named, but keyUsable is 0: the index row is still written, with NULL in place of
// "NAME".
TEST_F(tvAdminTest, KeyNotUsableLeavesTheIdentifierNull)
{
    const char* columns[] = {"GEOM", nullptr};
    const int srids[] = {0};
    auto adm = admin();
    ASSERT_TRUE(adm->registerTable(columns, srids, "NAME", 0));
    EXPECT_EQ(fake.executions().back().parameters, (std::vector<FakeCli::Cell>{"GIS", "ROADS", std::nullopt}));
}

TEST_F(tvAdminTest, RefusalsNameTheirCause)
{
    const char* columns[] = {"GEOM", nullptr};
    const char* none[] = {nullptr};
    const int srids[] = {0};
    // Each case starts from a complete setup and takes away one thing: the connection, the table
    // name, or the columns by a list whose first entry is already the end mark.
    struct Case {
        const char* name;
        std::function<void(TV_TableAdm&)> prepare;
        const char* const* columns;
        int code;
        const char* text;
    } cases[] = {
        {"no connection", [](TV_TableAdm& a) { a.setConnection(nullptr); }, columns, TV_Adm::noConnection,
         "No connection for the table administration."},
        {"no table", [](TV_TableAdm& a) { a.setTable(0, "GIS", ""); }, columns, TV_Adm::noTable,
         "No table given to register."},
        {"no column", [](TV_TableAdm&) {}, none, TV_Adm::noColumn,
         "The table 'GIS.ROADS' has no geometry column to register."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto adm = admin();
        // Runs after admin(), so it overrides the valid values.
        c.prepare(*adm);
        EXPECT_FALSE(adm->registerTable(c.columns, srids, nullptr, 0));
        EXPECT_EQ(adm->code(), c.code);
        EXPECT_STREQ(adm->text(), c.text);
    }
    // The refusals come before any SQL, so the metadata is untouched and the caller has nothing to
    // undo.
    EXPECT_TRUE(fake.executions().empty());
}

TEST_F(tvAdminTest, FailedInsertGivesTheDiagnosticsAndStops)
{
    // The third execution is the first column insert, after the two deletes.
    fake.answer("SQLExecDirect", 3, SQL_ERROR, "duplicate key");
    const char* columns[] = {"GEOM", "OTHER", nullptr};
    const int srids[] = {0, 0};
    auto adm = admin();
    EXPECT_FALSE(adm->registerTable(columns, srids, nullptr, 0));
    EXPECT_EQ(adm->code(), TV_Adm::sqlFailure);
    // The diagnostics come first, then a line break and the sentence naming the table.
    EXPECT_STREQ(adm->text(), "duplicate key\nCan't register the table 'GIS.ROADS' in the metadata.");
    // Only the two deletes count as executed: neither the insert for "OTHER" nor the index row is
    // tried after the failure.
    EXPECT_EQ(fake.executions().size(), 2u);
    // The statement handle is freed on the failure path too.
    EXPECT_EQ(fake.openHandles(), 2u);
}

} // namespace
