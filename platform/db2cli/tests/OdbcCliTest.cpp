// The unixODBC binding without a database: environments it makes are usable at once (the ODBC
// version is declared), and the data-source list comes from the configuration the driver manager
// is pointed at.
#include "db2cli.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

using namespace db2cli;

namespace {

class OdbcCliTest : public ::testing::Test {
protected:
    std::filesystem::path dir;

    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("db2cli-odbc-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // Defines the driver name that the sources below refer to. No test here connects to those
        // sources, so the library need not be installed.
        std::ofstream(dir / "odbcinst.ini") << "[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so\n";
        // The system-wide list. The listing test expects these two names in this order.
        std::ofstream(dir / "odbc.ini") << "[FIRST]\nDriver=PostgreSQL\n[SECOND]\nDriver=PostgreSQL\n";
        // An empty user list takes the place of the one in the home directory, whose sources would
        // otherwise appear in the listing.
        std::ofstream(dir / "user.ini") << "";
        ::setenv("ODBCSYSINI", dir.c_str(), 1);
        ::setenv("ODBCINI", (dir / "user.ini").c_str(), 1);
    }

    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(OdbcCliTest, EnvironmentAcceptsConnectionHandlesAndListsDataSources)
{
    SQLHANDLE env = nullptr, dbc = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    // The driver manager refuses a connection handle on an environment without a declared ODBC
    // version. Success here shows that the allocation above declared it.
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);

    std::string names;
    SQLCHAR name[33], description[255];
    SQLSMALLINT nameLength = 0, descriptionLength = 0;
    SQLRETURN result;
    // On a fresh environment SQL_FETCH_NEXT begins with the first source. The loop ends on any
    // answer but plain success, so the check after it must tell the end of the list from an error
    // or a cut name.
    while ((result = SQLDataSources(env, SQL_FETCH_NEXT, name, sizeof name, &nameLength, description,
                                    sizeof description, &descriptionLength)) == SQL_SUCCESS)
        names += reinterpret_cast<char*>(name) + std::string(" ");
    EXPECT_EQ(result, SQL_NO_DATA);
    EXPECT_EQ(names, "FIRST SECOND ");

    // The connection goes first: an environment that still has one cannot be freed.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
}

TEST_F(OdbcCliTest, NullHandlesAnswerInvalidHandle)
{
    // A null handle has no object that could keep a record, so the return code is all a caller
    // gets.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, SQL_NULL_HANDLE), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLDisconnect(SQL_NULL_HANDLE), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, SQL_NULL_HANDLE, 1, nullptr, nullptr, nullptr, 0, nullptr),
              SQL_INVALID_HANDLE);
}

TEST_F(OdbcCliTest, UnknownDataSourceIsRefusedWithADiagnostic)
{
    SQLHANDLE env = nullptr, dbc = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    const auto text = [](const char* s) { return reinterpret_cast<const SQLCHAR*>(s); };
    // The name is in neither list and the driver file sets up no default, so the driver manager
    // itself refuses, before any driver is loaded. Its state for this is IM002.
    EXPECT_EQ(SQLConnect(dbc, text("NO_SUCH_SOURCE"), SQL_NTS, text("u"), SQL_NTS, text("p"), SQL_NTS), SQL_ERROR);
    SQLCHAR state[6] = {}, message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_DBC, dbc, 1, state, &native, message, sizeof message, &length), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(state), "IM002");
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

} // namespace
