// dsnscout in process over the scripted CLI: its failure paths and what reaches the output file.
#include "dsnscout.h"

#include "FakeCli.h"
#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using db2cli::FakeCli;
using listers::test::readFile;
using listers::test::TempDir;

class DsnscoutTest : public ::testing::Test {
protected:
    // Declaration order matters here: `installed` takes a reference to `fake`, so the fake has to
    // be constructed first and is destroyed last.
    FakeCli fake;
    db2cli::ScopedApi installed{fake};
    TempDir dir;
    std::string path = dir.path("sources.txt").string();
    std::string out;

    int run(std::vector<std::string> args)
    {
        // Fresh streams for each run, so `out` holds the text of the latest run alone; the text
        // sent to standard error is dropped unchecked.
        std::ostringstream console, unused;
        const int status = dsnscout::run(args, console, unused);
        out = console.str();
        return status;
    }
};

TEST_F(DsnscoutTest, WrongArgumentCountTouchesNoFile)
{
    EXPECT_EQ(run({}), 1);
    EXPECT_EQ(out, "Bad arguments\n");
    EXPECT_EQ(run({path, "extra"}), 1);
    EXPECT_EQ(out, "Bad arguments\n");
    EXPECT_EQ(readFile(path), "<missing>");
}

TEST_F(DsnscoutTest, RefusedEnvironmentLeavesTheFile)
{
    // The first handle allocation, that of the environment, answers -1. The journal below shows
    // that the handle is freed even so, and the untouched "kept" line that the output file is
    // opened only after this step.
    fake.answer("SQLAllocHandle", 1, -1);
    dir.write("sources.txt", "kept\n");
    EXPECT_EQ(run({path}), 1);
    EXPECT_EQ(out, "CLI driver error\n");
    EXPECT_EQ(readFile(path), "kept\n");
    EXPECT_EQ(fake.journal(), (std::vector<std::string>{"SQLAllocHandle 1", "SQLFreeHandle 1"}));
}

TEST_F(DsnscoutTest, ListsNamesCutToThirtyTwo)
{
    fake.addDataSource("GISDB", "the spatial database");
    // Forty characters, of which the first 32 are expected, up to "FORTY_CHAR".
    fake.addDataSource("A_DATA_SOURCE_NAME_OF_FORTY_CHARACTERS_X", "");
    // A description of 300 characters must neither spoil its own name nor end the list.
    fake.addDataSource("TEST", std::string(300, 'd'));
    EXPECT_EQ(run({path}), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readFile(path), "GISDB\nA_DATA_SOURCE_NAME_OF_FORTY_CHAR\nTEST\n");
    EXPECT_EQ(fake.journal().back(), "SQLFreeHandle 1");
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(DsnscoutTest, ListErrorEndsTheListKeepingTheNamesBefore)
{
    fake.addDataSource("FIRST", "");
    fake.addDataSource("SECOND", "");
    // The second call fails after FIRST has been delivered, so that name stays in the file and
    // only the exit status tells of the failure.
    fake.answer("SQLDataSources", 2, -1);
    EXPECT_EQ(run({path}), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readFile(path), "FIRST\n");
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(DsnscoutTest, OutputFileFailuresAreReported)
{
    fake.addDataSource("GISDB", "");
    const std::string missing = dir.path("missing/sources.txt").string();
    EXPECT_EQ(run({missing}), 1);
    EXPECT_EQ(out, "output file error: " + missing + "\n");
    EXPECT_EQ(fake.openHandles(), 0u);

    // The device opens normally but refuses written data as a full disk does, so this run reaches
    // the failure after the open, where the missing folder above stops at the open.
    EXPECT_EQ(run({"/dev/full"}), 1);
    EXPECT_EQ(out, "output file error: /dev/full\n");
}

} // namespace
