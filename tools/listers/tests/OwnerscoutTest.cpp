// ownerscout in process over the scripted CLI: every failure path with its message, the call order,
// and what reaches the output file.
#include "ownerscout.h"

#include "FakeCli.h"
#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using db2cli::FakeCli;
using listers::test::readFile;
using listers::test::TempDir;

// The exact text the program is expected to send: the scripted rows are registered under it and
// the expected journal repeats it, so a change to the statement has to be made here too.
const std::string query = "SELECT SCHEMANAME FROM SYSCAT.SCHEMATA";
const std::string password = "pw-Kx44-secret";

class OwnerscoutTest : public ::testing::Test {
protected:
    FakeCli fake;
    // Declared after `fake`, whose reference it takes, so that it is destroyed before it.
    db2cli::ScopedApi installed{fake};
    TempDir dir;
    std::string path = dir.path("schemas.txt").string();
    std::string out;

    int run(std::vector<std::string> args = {})
    {
        // No arguments stands for the usual four, so a call with an empty list cannot be tried
        // through this helper.
        if (args.empty())
            args = {"GISDB", "ann", password, path};
        std::ostringstream console, unused;
        const int status = ownerscout::run(args, console, unused);
        out = console.str();
        // Checked here so that each run in these tests, failing or not, also proves that the
        // password is not printed and that standard error stays empty.
        EXPECT_EQ(out.find(password), std::string::npos);
        EXPECT_EQ(unused.str(), "");
        return status;
    }
};

TEST_F(OwnerscoutTest, WrongArgumentCountTouchesNoFile)
{
    EXPECT_EQ(run({"GISDB", "ann", path}), 1);
    EXPECT_EQ(out, "Bad arguments\n");
    EXPECT_EQ(run({"GISDB", "ann", password, path, "extra"}), 1);
    EXPECT_EQ(out, "Bad arguments\n");
    EXPECT_EQ(readFile(path), "<missing>");
    // The arguments are counted before the first CLI call, so not even an environment handle is
    // asked for.
    EXPECT_TRUE(fake.journal().empty());
}

TEST_F(OwnerscoutTest, FailuresBeforeTheQueryLeaveTheFileAndFreeEveryHandle)
{
    // The `call`-th call of `function` answers `result`: "SQLAllocHandle", 2, -1 lets the
    // environment through and fails the connection handle.
    struct Case {
        const char* function;
        int call;
        db2cli::SQLRETURN result;
        const char* message;
    };
    const Case cases[] = {
        {"SQLAllocHandle", 1, -1, "CLI driver error\n"}, // environment
        {"SQLAllocHandle", 1, 1, "CLI driver error\n"},  // anything but 0 is a failure
        {"SQLAllocHandle", 2, -1, "CLI driver error\n"}, // connection
        {"SQLConnect", 1, -1, "connection error\n"},
        {"SQLConnect", 1, 1, "connection error\n"}, // success with information counts as a failure
        {"SQLAllocHandle", 3, -1, "CLI driver error\n"}, // statement
        {"SQLBindCol", 1, -1, "CLI driver error\n"},
        {"SQLExecDirect", 1, -1, "SQL error\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.call) + " " + std::to_string(c.result));
        // A fresh fake for each case, used in place of the fixture's, so that call numbers start
        // again at 1 and answers scripted for one case cannot reach the next.
        FakeCli scripted;
        db2cli::ScopedApi use(scripted);
        // A row is ready, so a run that went on past the failure would have a name to write over
        // the "kept" line.
        scripted.addResult(query, {{std::string("GIS")}});
        scripted.answer(c.function, c.call, c.result);
        dir.write("schemas.txt", "kept\n");
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(out, c.message);
        EXPECT_EQ(readFile(path), "kept\n");
        EXPECT_EQ(scripted.openHandles(), 0u);
    }
}

TEST_F(OwnerscoutTest, ListsNamesInServerOrderCutToEighteenWithoutNulls)
{
    fake.acceptLogin("GISDB", "ann", password);
    // Of the four rows the NULL one is skipped without a blank line, and the long name is cut
    // after 18 characters, to "A_SCHEMA_NAME_LONG".
    fake.addResult(query, {{std::string("SYSIBM")},
                           {std::nullopt},
                           {std::string("A_SCHEMA_NAME_LONGER_THAN_18")},
                           {std::string("GIS")}});
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readFile(path), "SYSIBM\nA_SCHEMA_NAME_LONG\nGIS\n");
    // The 19 in the bind is the 18 characters kept and a closing NUL. Four rows take five fetches,
    // the last one finding the end. The handles are then released in reverse order, with the
    // disconnect before the connection handle is freed, as CLI requires.
    const std::vector<std::string> expected = {
        "SQLAllocHandle 1", "SQLAllocHandle 2", "SQLConnect GISDB ann", "SQLAllocHandle 3", "SQLBindCol 1 1 19",
        "SQLExecDirect " + query, "SQLFetch", "SQLFetch", "SQLFetch", "SQLFetch", "SQLFetch",
        "SQLFreeHandle 3", "SQLDisconnect", "SQLFreeHandle 2", "SQLFreeHandle 1"};
    EXPECT_EQ(fake.journal(), expected);
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(OwnerscoutTest, NoSchemaGivesAnEmptyFile)
{
    fake.addResult(query, {});
    // The line end put here must be gone afterwards: an empty result still replaces the file.
    dir.write("schemas.txt", "\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(readFile(path), "");
}

TEST_F(OwnerscoutTest, FetchErrorEndsTheListKeepingTheNamesBefore)
{
    fake.addResult(query, {{std::string("FIRST")}, {std::string("SECOND")}});
    // The second fetch fails when FIRST has already been written, so the file keeps a partial
    // list. No message is printed, and the exit status is the only sign of it.
    fake.answer("SQLFetch", 2, -1);
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readFile(path), "FIRST\n");
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(OwnerscoutTest, OutputFileFailuresAreReported)
{
    fake.addResult(query, {{std::string("GIS")}});
    // The folder does not exist, so the open fails, after the query has run; the handles must be
    // freed on this path too.
    const std::string missing = dir.path("missing/schemas.txt").string();
    EXPECT_EQ(run({"GISDB", "ann", password, missing}), 1);
    EXPECT_EQ(out, "output file error: " + missing + "\n");
    EXPECT_EQ(fake.openHandles(), 0u);

    // This file opens but takes no data, so the failure comes from the write or the close and must
    // give the same message.
    EXPECT_EQ(run({"GISDB", "ann", password, "/dev/full"}), 1);
    EXPECT_EQ(out, "output file error: /dev/full\n");
}

} // namespace
