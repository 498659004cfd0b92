// The output file of the listers: each line reaches the file as it is written, and failures to open,
// write or close are told.
#include "ListFile.h"

#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using listers::ListFile;
using listers::test::readFile;
using listers::test::TempDir;

TEST(ListFileTest, EachLineIsInTheFileBeforeTheClose)
{
    const TempDir dir;
    // Old contents are put there so that a file opened for appending would show.
    dir.write("names.txt", "old contents\n");
    ListFile file;
    ASSERT_TRUE(file.open(dir.path("names.txt")));
    EXPECT_EQ(readFile(dir.path("names.txt")), "") << "replaced, not appended";
    ASSERT_TRUE(file.writeLine("PARCELS"));
    // Read while the file is still open: this holds only if writeLine hands the line to the system
    // instead of leaving it in a buffer.
    EXPECT_EQ(readFile(dir.path("names.txt")), "PARCELS\n");
    ASSERT_TRUE(file.writeLine("ROADS"));
    EXPECT_TRUE(file.close());
    EXPECT_EQ(readFile(dir.path("names.txt")), "PARCELS\nROADS\n");
}

TEST(ListFileTest, FoldersAndMissingFoldersCannotBeOpened)
{
    const TempDir dir;
    ListFile file;
    // An empty name gives the temporary folder itself, which exists but cannot be written as a
    // file.
    EXPECT_FALSE(file.open(dir.path("")));
    EXPECT_FALSE(file.open(dir.path("missing/names.txt")));
    // After failed opens there is nowhere to write, and the line is refused with false.
    EXPECT_FALSE(file.writeLine("X"));
}

TEST(ListFileTest, FullDiskFailsTheWriteAndTheClose)
{
    ListFile file;
    ASSERT_TRUE(file.open("/dev/full"));
    EXPECT_FALSE(file.writeLine("PARCELS"));
    // The close fails too, so a caller that looks only at its result still learns that the list is
    // incomplete.
    EXPECT_FALSE(file.close());
}

TEST(ListFileTest, StreamTakesTheLinesInsteadOfAFile)
{
    std::ostringstream console;
    ListFile file;
    file.useStream(console);
    EXPECT_TRUE(file.writeLine("A"));
    // With a stream there is no file to close, and close still reports success.
    EXPECT_TRUE(file.close());
    EXPECT_EQ(console.str(), "A\n");
}

} // namespace
