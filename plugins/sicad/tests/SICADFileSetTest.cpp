// The buffered file reader and the numbered volume set.
#include <gtest/gtest.h>

#include "SICADFileSet.h"
#include "SICADTestSupport.h"

namespace {

// Checks the two layers under the SICAD reader on files written for the purpose: SICADFileSet,
// which finds numbered volumes and chooses one by offset, and tvuFileReader, which seeks and reads
// lines through a buffer. A set is used in the order buildList, openAll, then selection and
// reading through current().
TEST(SICADFileSetTest, NumberedVolumesEndAtTheFirstGap)
{
    TestFolder folder;
    for (const char* name : {"a.001", "a.002", "a.003", "a.005", "c.sqd", "c.002"})
        writeFile(folder / name, "x\n");
    SICADFileSet set;
    // The missing a.004 ends the list at three, so a.005 is left out.
    EXPECT_EQ(set.buildList((folder / "a.001").string(), ".001"), 3u);
    EXPECT_EQ(set.fileName(2), (folder / "a.003").string());
    SICADFileSet single;
    // The name does not end in .001, so c.002 is not taken as its second volume.
    EXPECT_EQ(single.buildList((folder / "c.sqd").string(), ".001"), 1u);
    EXPECT_EQ(single.fileName(0), (folder / "c.sqd").string());
    writeFile(folder / "d.001", "x\n");
    SICADFileSet alone;
    EXPECT_EQ(alone.buildList((folder / "d.001").string(), ".001"), 1u);
    EXPECT_EQ(alone.fileName(0), (folder / "d.001").string());
    EXPECT_EQ(SICADFileSet::volumeName("a.001", 10), "a.010");
    EXPECT_EQ(SICADFileSet::volumeName("a.001", 12), "a.012");
    // Numbers are padded to three digits but not cut to them.
    EXPECT_EQ(SICADFileSet::volumeName("a.001", 1000), "a.1000");
}

TEST(SICADFileSetTest, SetReopensAfterItsReadersWereDeleted)
{
    TestFolder folder;
    writeFile(folder / "a.001", "one\n");
    writeFile(folder / "a.002", "two\n");
    SICADFileSet set;
    set.buildList((folder / "a.001").string(), ".001");
    ASSERT_TRUE(set.openAll());
    ASSERT_TRUE(set.closeAll());
    EXPECT_EQ(set.current(), nullptr);
    ASSERT_TRUE(set.openAll());
    // "one\n" fills bytes 0 to 3, so the second volume starts at 4; offset 5 falls into it and
    // offset 3 into the first. Selecting does not move within the volume: the whole of "two" is
    // read.
    set.setStartOffset(4, 1);
    set.selectByOffset(5);
    EXPECT_EQ(set.currentNumber(), 1u);
    std::string line;
    ASSERT_TRUE(set.current()->readTextLine(line));
    EXPECT_EQ(line, "two");
    set.selectByOffset(3);
    EXPECT_EQ(set.currentNumber(), 0u);
}

TEST(SICADFileSetTest, ReaderSeeksBothWaysAndReportsItsState)
{
    TestFolder folder;
    std::string text(100000, 'a');
    // Puts the line end beyond the 61440 bytes of the buffer, so that one line spans two fillings.
    text[70000] = '\n';
    writeFile(folder / "big", text);
    tvuFileReader reader;
    EXPECT_FALSE(reader.seek(0));
    EXPECT_EQ(reader.state(), 65);
    EXPECT_FALSE(reader.open((folder / "missing").c_str()));
    EXPECT_EQ(reader.state(), 61);
    EXPECT_STREQ(reader.message().c_str(), ("File does not exist : " + (folder / "missing").string()).c_str());
    ASSERT_TRUE(reader.open((folder / "big").c_str()));
    std::string line;
    ASSERT_TRUE(reader.readTextLine(line));
    EXPECT_EQ(line.size(), 70000u);
    EXPECT_EQ(reader.position(), 70001);
    ASSERT_TRUE(reader.seek(5));
    EXPECT_EQ(reader.get(), 'a');
    EXPECT_FALSE(reader.seek(-1));
    EXPECT_EQ(reader.state(), 51);
    ASSERT_TRUE(reader.seek(61440)) << "the exact end of the filled buffer";
    EXPECT_EQ(reader.position(), 61440);
    EXPECT_EQ(reader.get(), 'a');
    ASSERT_TRUE(reader.seek(99999));
    ASSERT_TRUE(reader.readTextLine(line));
    EXPECT_EQ(line, "a");
    EXPECT_FALSE(reader.readTextLine(line));
    EXPECT_EQ(reader.state(), 66);

    writeFile(folder / "empty", "");
    tvuFileReader empty((folder / "empty").c_str());
    // The end gives a NUL character, which a file could also contain; state 66 tells them apart.
    EXPECT_EQ(empty.get(), '\0');
    EXPECT_EQ(empty.state(), 66);
}

TEST(SICADFileSetTest, LineEndsOfEveryKind)
{
    TestFolder folder;
    writeFile(folder / "ends", "a\r\nb\rc\nd\nabcdefghij\rklmnopqrstuvw\r\n0123456789abcdef\n\t\tx");
    tvuFileReader reader((folder / "ends").c_str());
    std::vector<std::string> lines;
    for (std::string line; reader.readTextLine(line);)
        lines.push_back(line);
    // A carriage return with a line feed counts as one end, since no empty line follows "a". The
    // last line needs no end, and leading tabs stay.
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "abcdefghij", "klmnopqrstuvw", "0123456789abcdef",
                                               "\t\tx"}));
}

} // namespace
