// The unixODBC binding against the test database: DB2's BLOB type reaches a binary column intact,
// and length/indicator words are written in their full width.
#include "db2cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace db2cli;

namespace {

const SQLCHAR* sql(const char* text)
{
    return reinterpret_cast<const SQLCHAR*>(text);
}

// An unset variable becomes an empty string, since a std::string must not be built from a null
// pointer. SetUp stops when the source name comes out empty.
std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class OdbcCliDbTest : public ::testing::Test {
protected:
    SQLHANDLE henv = nullptr, dbc = nullptr, stmt = nullptr;

    void SetUp() override
    {
        const std::string dsn = env("VKX_TESTDB_DSN"), user = env("VKX_TESTDB_USER"),
                          password = env("VKX_TESTDB_PASSWORD");
        ASSERT_FALSE(dsn.empty()) << "the test database environment is not set (scripts/testdb env)";
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, henv, &dbc), SQL_SUCCESS);
        ASSERT_EQ(SQLConnect(dbc, sql(dsn.c_str()), SQL_NTS, sql(user.c_str()), SQL_NTS, sql(password.c_str()),
                             SQL_NTS),
                  SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
    }

    // googletest runs this even when an assertion stopped SetUp, and handles not yet allocated are
    // then null. The order is fixed: statement, disconnect, connection, environment, as a parent
    // cannot be freed while its child exists.
    void TearDown() override
    {
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        SQLDisconnect(dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, henv);
    }
};

TEST_F(OdbcCliDbTest, BlobParameterArrivesAsBinary)
{
    // A temporary table goes away with the connection, so nothing has to be dropped and runs do
    // not collide.
    ASSERT_EQ(SQLExecDirect(stmt, sql("CREATE TEMPORARY TABLE blobs (b bytea)"), SQL_NTS), SQL_SUCCESS);
    // Bytes that are no valid text in any encoding: sent as text they would be refused or changed.
    const std::string bytes("\x00\xff\xfe\x80\x01'\\", 7);
    // Serves as buffer length and, by address, as indicator. The driver reads it at SQLExecute, so
    // it must live and stay at 7 until then.
    SQLLEN length = static_cast<SQLLEN>(bytes.size());
    ASSERT_EQ(SQLPrepare(stmt, sql("INSERT INTO blobs VALUES (?)"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_BLOB, bytes.size(), 0,
                               const_cast<char*>(bytes.data()), length, &length),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS);
    // Drops the binding before the statement is used again for a query without parameters.
    ASSERT_EQ(SQLFreeStmt(stmt, SQL_RESET_PARAMS), SQL_SUCCESS);

    ASSERT_EQ(SQLExecDirect(stmt, sql("SELECT b, length(b) FROM blobs"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    // Larger than the seven bytes sent, so one call returns the whole value and answers plain
    // success.
    char back[16] = {};
    SQLLEN backLength = 0;
    ASSERT_EQ(SQLGetData(stmt, 1, SQL_C_BINARY, back, sizeof back, &backLength), SQL_SUCCESS);
    // Built from the returned length, because the first byte is zero and would end a terminated
    // string.
    EXPECT_EQ(std::string(back, static_cast<std::size_t>(backLength)), bytes);
}

TEST_F(OdbcCliDbTest, IndicatorIsWrittenInItsFullWidth)
{
    ASSERT_EQ(SQLExecDirect(stmt, sql("SELECT repeat('x', 40)"), SQL_NTS), SQL_SUCCESS);
    // Holds 18 of the 40 characters and a terminator. The fetch therefore warns of a cut, while
    // the indicator must give the full 40.
    char name[19];
    SQLLEN indicator = -1; // every bit set: a narrower write would leave the upper half standing
    ASSERT_EQ(SQLBindCol(stmt, 1, SQL_C_CHAR, name, sizeof name, &indicator), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(stmt), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(indicator, 40);
    EXPECT_EQ(std::string(name), std::string(18, 'x'));
}

TEST_F(OdbcCliDbTest, Db2OnlyClausesAreLeftOutForThisDatabase)
{
    // PostgreSQL knows none of these LOB words and would refuse the statement, so success shows
    // they were removed before it was sent. NOT NULL stands right before them and is valid there.
    ASSERT_EQ(SQLExecDirect(stmt, sql("CREATE TEMPORARY TABLE \"lob options\" (b bytea NOT NULL COMPACT NOT LOGGED, "
                                      "c bytea NOT COMPACT LOGGED)"),
                            SQL_NTS),
              SQL_SUCCESS);
    // Prepared text needs the same treatment. A driver may leave parsing to the execution, so
    // success of SQLPrepare alone would prove little.
    ASSERT_EQ(SQLPrepare(stmt, sql("CREATE TEMPORARY TABLE prepared (b bytea COMPACT)"), SQL_NTS), SQL_SUCCESS);
    EXPECT_EQ(SQLExecute(stmt), SQL_SUCCESS);
}

} // namespace
