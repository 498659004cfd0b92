// relscout as a program against the test database through unixODBC: the tables of a schema the Terrova
// reader can read, a wrong password, and the password gone from the process list.
#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using listers::test::readFile;
using listers::test::runProgram;
using listers::test::runWithPipedOutput;
using listers::test::TempDir;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

class RelscoutDbTest : public ::testing::Test {
protected:
    std::string dsn = env("VKX_TESTDB_DSN"), user = env("VKX_TESTDB_USER"), password = env("VKX_TESTDB_PASSWORD");
    TempDir dir;

    void SetUp() override
    {
        ASSERT_FALSE(dsn.empty()) << "the test database environment is not set (scripts/testdb env)";
    }
};

// The tables of tests/fixtures/50_relscout.sql: three the reader can read (one without a spatial
// column), and two it cannot (a BIGINT column, a lower-case column name).
TEST_F(RelscoutDbTest, ListsTheTablesTheReaderCanRead)
{
    dir.write("tables.txt", "\n");
    const auto run = runProgram("relscout", {dsn, user, password, "rsctest", dir.path("tables.txt")});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(dir.path("tables.txt")), "NOTES\nPARCELS\nROADS\n");
}

// The schema is named as the Terrova reader and writer name it: its first 8 characters, upper case.
TEST_F(RelscoutDbTest, ASchemaIsItsFirstEightCharactersUpperCase)
{
    const auto run = runProgram("relscout", {dsn, user, password, "rsclongschema", dir.path("tables.txt")});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readFile(dir.path("tables.txt")), "WELLS\n");
}

TEST_F(RelscoutDbTest, WrongPasswordIsAConnectionErrorAndWritesNothing)
{
    dir.write("tables.txt", "\n");
    const auto run = runProgram("relscout", {dsn, user, "pw-Wrong-secret", "RSCTEST", dir.path("tables.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "connection error\n");
    EXPECT_EQ(readFile(dir.path("tables.txt")), "\n");
}

TEST_F(RelscoutDbTest, PasswordIsGoneFromTheProcessListWhileTheListIsWritten)
{
    const auto piped = runWithPipedOutput("relscout", {dsn, user, password, "RSCTEST", dir.path("tables")},
                                          dir.path("tables"), password);
    EXPECT_NE(piped.commandLine.find(dsn), std::string::npos) << "the running program was not seen";
    EXPECT_EQ(piped.commandLine.find(password), std::string::npos);
    EXPECT_EQ(piped.run.status, 0);
    EXPECT_EQ(piped.written, "NOTES\nPARCELS\nROADS\n");
}

// The translator gives "-" in the password's place and the password on standard input.
TEST_F(RelscoutDbTest, APasswordOnStandardInputConnectsInPlaceOfADash)
{
    const auto run = runProgram("relscout", {dsn, user, "-", "rsctest", dir.path("tables.txt")}, password + "\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(readFile(dir.path("tables.txt")), "NOTES\nPARCELS\nROADS\n");
}

} // namespace
