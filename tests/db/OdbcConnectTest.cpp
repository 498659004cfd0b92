// The test database answers through unixODBC with the private data source.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <cstdlib>
#include <string>

namespace {

std::string env(const char* name)
{
    // getenv gives null for an unset variable, and a std::string must not be built from null, so
    // unset and empty both come back as "".
    const char* v = std::getenv(name);
    return v ? v : "";
}

TEST(OdbcConnectTest, QueriesTheTestDatabaseThroughTheDataSource)
{
    SQLHENV henv = SQL_NULL_HENV;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv)));
    // The version has to be set before a connection handle is allocated from this environment; the
    // driver manager refuses the allocation otherwise.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0)));
    SQLHDBC hdbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc)));

    // Named strings keep the c_str() pointers valid for the whole SQLConnect call.
    const std::string dsn = env("VKX_TESTDB_DSN"), user = env("VKX_TESTDB_USER"),
                      password = env("VKX_TESTDB_PASSWORD");
    ASSERT_FALSE(dsn.empty()) << "the test database environment is not set (scripts/testdb env)";
    SQLRETURN rc = SQLConnect(hdbc, (SQLCHAR*)dsn.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                              (SQLCHAR*)password.c_str(), SQL_NTS);
    ASSERT_TRUE(SQL_SUCCEEDED(rc));

    SQLHSTMT stmt = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, hdbc, &stmt)));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)"SELECT name FROM vkx_ping WHERE id = 1", SQL_NTS)));
    ASSERT_TRUE(SQL_SUCCEEDED(SQLFetch(stmt)));
    // Room for 32 characters and the terminating null that SQLGetData writes; "ping" takes five
    // bytes.
    char name[33] = {};
    SQLLEN length = 0;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(stmt, 1, SQL_C_CHAR, name, sizeof name, &length)));
    EXPECT_STREQ(name, "ping");

    // Children go before parents: a connection must be disconnected before its handle is freed,
    // and an environment cannot be freed while it holds a connection.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(hdbc);
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
}

TEST(OdbcConnectTest, WrongPasswordIsRefused)
{
    SQLHENV henv = SQL_NULL_HENV;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &henv)));
    SQLSetEnvAttr(henv, SQL_ATTR_ODBC_VERSION, (SQLPOINTER)SQL_OV_ODBC3, 0);
    SQLHDBC hdbc = SQL_NULL_HDBC;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, henv, &hdbc)));
    const std::string dsn = env("VKX_TESTDB_DSN"), user = env("VKX_TESTDB_USER");
    SQLRETURN rc = SQLConnect(hdbc, (SQLCHAR*)dsn.c_str(), SQL_NTS, (SQLCHAR*)user.c_str(), SQL_NTS,
                              (SQLCHAR*)"not-the-password", SQL_NTS);
    // EXPECT rather than ASSERT, so the handles below are released even when this check fails.
    EXPECT_FALSE(SQL_SUCCEEDED(rc));
    // A refused connect leaves the handle allocated but not connected, so no SQLDisconnect comes
    // first.
    SQLFreeHandle(SQL_HANDLE_DBC, hdbc);
    SQLFreeHandle(SQL_HANDLE_ENV, henv);
}

} // namespace
