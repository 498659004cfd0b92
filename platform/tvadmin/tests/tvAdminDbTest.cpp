// The table administration against the test database: the rows it leaves in the metadata, and that
// they stay in the caller's transaction.
#include "tvAdmin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace db2cli;

namespace {

// The pointer lives only as long as the string. A temporary such as env(...) lasts until the end
// of the full call expression, which is enough for SQLConnect.
const SQLCHAR* sql(const std::string& text)
{
    return reinterpret_cast<const SQLCHAR*>(text.c_str());
}

// An unset variable reads as empty, which spares callers building a string from a null pointer.
std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Opens a real connection for each test with autocommit off, so that everything a test writes
// stays in one transaction which TearDown rolls back.
class tvAdminDbTest : public ::testing::Test {
protected:
    SQLHANDLE henv = nullptr, dbc = nullptr;

    void SetUp() override
    {
        ASSERT_FALSE(env("VKX_TESTDB_DSN").empty()) << "the test database environment is not set";
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &dbc), SQL_SUCCESS);
        // Set before connecting, so no statement on this connection runs in autocommit mode.
        ASSERT_EQ(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLConnect(dbc, sql(env("VKX_TESTDB_DSN")), SQL_NTS, sql(env("VKX_TESTDB_USER")), SQL_NTS,
                             sql(env("VKX_TESTDB_PASSWORD")), SQL_NTS),
                  SQL_SUCCESS);
    }

    void TearDown() override
    {
        // The rollback comes first because CLI refuses to disconnect while a transaction is open;
        // it also removes the rows the test left.
        SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, henv);
    }

    // The rows of one query, each as its columns joined by "|" (NULL as "-").
    std::vector<std::string> rows(const std::string& query)
    {
        SQLHANDLE stmt = nullptr;
        EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
        EXPECT_EQ(SQLExecDirect(stmt, sql(query), SQL_NTS), SQL_SUCCESS) << query;
        std::vector<std::string> result;
        while (SQLFetch(stmt) == SQL_SUCCESS) {
            std::string row;
            // Reads at most three columns; a query with fewer ends the row at the first column
            // that SQLGetData refuses. The 129 bytes hold 128 characters and the terminator.
            for (SQLUSMALLINT column = 1; column <= 3; ++column) {
                char value[129] = {};
                SQLLEN indicator = 0;
                if (!SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_CHAR, value, sizeof value, &indicator)))
                    break;
                // A NULL is known only by the indicator, as the buffer stays empty: GEOM, 21781
                // and NULL become "GEOM|21781|-".
                row += (column > 1 ? "|" : "") + std::string(indicator == SQL_NULL_DATA ? "-" : value);
            }
            result.push_back(row);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return result;
    }
};

TEST_F(tvAdminDbTest, RegistrationReplacesStaleRowsInTheCallersTransaction)
{
    const char* stale[] = {"OLD", nullptr};
    const int zero[] = {0};
    const char* columns[] = {"GEOM", "SIDE", nullptr};
    const int srids[] = {21781, 4326};
    auto adm = TV_newTableAdm();
    adm->setConnection(dbc);
    adm->setOptions(0);
    adm->setTable(0, "TVADM", "PAR'CELS");
    // Leaves an "OLD" row and an index row without identifier, which the second registration has
    // to remove.
    ASSERT_TRUE(adm->registerTable(stale, zero, nullptr, 0)) << adm->text();
    ASSERT_TRUE(adm->registerTable(columns, srids, "GEOM_ID", 1)) << adm->text();

    // The name PAR'CELS has its quote doubled here because this query is built as text; the
    // registration passes it as a parameter and needs no doubling.
    const std::string where = " where f_table_schema = 'TVADM' and f_table_name = 'PAR''CELS'";
    // The registration does not set index_filename, so it reads as "-". The absence of "OLD" shows
    // that the stale row is gone.
    EXPECT_EQ(rows("select f_geometry_column, srid, index_filename from terrova.geometry_columns" + where +
                   " order by 1"),
              (std::vector<std::string>{"GEOM|21781|-", "SIDE|4326|-"}));
    EXPECT_EQ(rows("select schema, \"TABLE\", id_column from terrova.index_columns where schema = 'TVADM'"),
              (std::vector<std::string>{"TVADM|PAR'CELS|GEOM_ID"}));

    // Had the registration committed, its rows would survive this rollback and the next query
    // would find them.
    ASSERT_EQ(SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_ROLLBACK), SQL_SUCCESS);
    EXPECT_TRUE(rows("select f_geometry_column, srid, srid from terrova.geometry_columns" + where).empty())
        << "nothing is committed by the registration";
}

} // namespace
