// ownerscout against the test database through unixODBC: the schema list with a long name cut to
// 18 characters, and a wrong password.
#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace {

using listers::test::readFile;
using listers::test::runProgram;
using listers::test::runWithPipedOutput;
using listers::test::TempDir;

// getenv gives a null pointer for an unset variable, which must not be made into a string; the
// empty string in its place is what SetUp looks for.
std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The line ends are dropped, and one at the very end adds no empty line: "a\nb\n" gives "a" and
// "b".
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

class OwnerscoutDbTest : public ::testing::Test {
protected:
    // Read as the fixture is built, before SetUp runs, so that SetUp can already check them.
    std::string dsn = env("VKX_TESTDB_DSN"), user = env("VKX_TESTDB_USER"), password = env("VKX_TESTDB_PASSWORD");
    TempDir dir;

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test's body from running, so no program is started
        // with an empty data source name.
        ASSERT_FALSE(dsn.empty()) << "the test database environment is not set (scripts/testdb env)";
    }
};

TEST_F(OwnerscoutDbTest, ListsTheSchemasCutToEighteen)
{
    dir.write("schemas.txt", "\n");
    const auto run = runProgram("ownerscout", {dsn, user, password, dir.path("schemas.txt")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    const std::vector<std::string> schemas = lines(readFile(dir.path("schemas.txt")));
    // Searched for one by one, since the database may hold other schemas as well.
    // "survey_points_of_t" is exactly 18 characters, the cut form of a longer name.
    for (const char* expected : {"gis_data", "public", "survey_points_of_t", "syscat"})
        EXPECT_NE(std::find(schemas.begin(), schemas.end(), expected), schemas.end()) << expected;
    // The limit holds for whatever else the database lists, not just for the names known here.
    for (const std::string& schema : schemas)
        EXPECT_LE(schema.size(), 18u) << schema;
    // The password must be in neither output of a successful run.
    EXPECT_EQ(run.out.find(password), std::string::npos);
    EXPECT_EQ(run.err.find(password), std::string::npos);
}

TEST_F(OwnerscoutDbTest, WrongPasswordIsAConnectionError)
{
    dir.write("schemas.txt", "\n");
    const auto run = runProgram("ownerscout", {dsn, user, "pw-Wrong-secret", dir.path("schemas.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "connection error\n");
    EXPECT_EQ(run.err, "");
    // The earlier line end is still there: the output file is not opened until the connection
    // stands, so a failed logon costs no existing list.
    EXPECT_EQ(readFile(dir.path("schemas.txt")), "\n");
}

TEST_F(OwnerscoutDbTest, PasswordIsGoneFromTheProcessListWhileTheListIsWritten)
{
    // The same path is given twice, as the program's output file and as the pipe to make, so that
    // the program waits in its open with the connection already made.
    const auto piped = runWithPipedOutput("ownerscout", {dsn, user, password, dir.path("schemas")},
                                          dir.path("schemas"), password);
    // Proves that a real command line was read; an empty one would pass the check for the password
    // as well.
    EXPECT_NE(piped.commandLine.find(dsn), std::string::npos) << "the running program was not seen";
    EXPECT_EQ(piped.commandLine.find(password), std::string::npos);
    EXPECT_EQ(piped.run.status, 0);
    EXPECT_NE(piped.written.find("gis_data\n"), std::string::npos);
}

// The translator gives "-" in the password's place and the password on standard input.
TEST_F(OwnerscoutDbTest, APasswordOnStandardInputConnectsInPlaceOfADash)
{
    // The line end is not part of the password, so the logon works only if the program strips it.
    // The output file does not exist yet and is created by this run.
    const auto run = runProgram("ownerscout", {dsn, user, "-", dir.path("schemas.txt")}, password + "\n");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(readFile(dir.path("schemas.txt")).find("gis_data\n"), std::string::npos);
}

} // namespace
