#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CheckedFile.h"
#include "ItfTableFiles.h"
#include "tvTestFiles.h"

namespace fs = std::filesystem;

namespace {

std::string copied(ItfTableFiles& tables, const std::string& key, const fs::path& to, const ItfRecordMarks& marks = {})
{
    CheckedFile out;
    EXPECT_TRUE(out.open(to, CheckedFile::Mode::replace));
    EXPECT_TRUE(tables.copyTo(key, out, marks));
    EXPECT_TRUE(out.close());
    return fileText(to);
}

TEST(ItfTableFilesTest, EachTableCollectsItsRecordsAfterItsFirstLine)
{
    TestFolder dir;
    ItfTableFiles tables;
    EXPECT_FALSE(tables.contains("T_a"));
    ASSERT_TRUE(tables.append("T_a", "TABL a\r\n", "OBJE 1 \r\n"));
    ASSERT_TRUE(tables.append("T_b", "TABL b\r\n", "OBJE 2 \r\n"));
    ASSERT_TRUE(tables.append("T_a", "TABL a\r\n", "OBJE 3 \r\n"));
    // more than one block, so that the records reach the file before the copy
    const std::string big(200000, 'x');
    ASSERT_TRUE(tables.append("T_b", "TABL b\r\n", big));
    ASSERT_TRUE(tables.append("T_b", "TABL b\r\n", "OBJE 4 \r\n"));
    EXPECT_TRUE(tables.contains("T_a"));
    EXPECT_EQ(copied(tables, "T_a", dir / "a"), "TABL a\r\nOBJE 1 \r\nOBJE 3 \r\n");
    EXPECT_EQ(copied(tables, "T_b", dir / "b"), "TABL b\r\nOBJE 2 \r\n" + big + "OBJE 4 \r\n");
}

// The marks of blanks, undefined values and heights become what the model settled at close, also where
// a mark or the height after it lies across the end of a block the copy reads.
TEST(ItfTableFilesTest, MarksBecomeTheModelsCharactersAndHeightsGoFromAFlatTable)
{
    TestFolder dir;
    ItfTableFiles tables;
    const std::string record = std::string("OBJE 1 a") + itfBlankMark + "b " + itfUndefinedMark + " 1.000 2.000 " +
                               itfHeightMark + "3.000 \r\n";
    // The copy reads blocks of 65536 bytes: after the first line and a filler the first record ends at
    // a block's end, and each later one (with the padding before it) is a byte longer than a block, so
    // that the end of a block falls on each of its bytes in turn.
    const std::string filler(65536 - std::string("TABL a\r\n").size() - 1, 'f');
    const std::string pad(65537 - record.size(), 'p');
    std::string records = filler;
    std::string withHeights = "TABL a\r\n" + filler;
    std::string flat = withHeights;
    for (std::size_t k = 0; k <= record.size(); ++k) {
        records += pad + record;
        withHeights += pad + "OBJE 1 a#b % 1.000 2.000 3.000 \r\n";
        flat += pad + "OBJE 1 a#b % 1.000 2.000 \r\n";
    }
    ASSERT_TRUE(tables.append("T_a", "TABL a\r\n", records));
    EXPECT_EQ(copied(tables, "T_a", dir / "3d", {'#', '%', true}), withHeights);
    EXPECT_EQ(copied(tables, "T_a", dir / "2d", {'#', '%', false}), flat);
}

TEST(ItfTableFilesTest, FilesArePrivateAndGoWithTheObject)
{
    std::string folder;
    {
        ItfTableFiles tables;
        EXPECT_TRUE(tables.folder().empty());
        ASSERT_TRUE(tables.append("T_a", "TABL a\r\n", "OBJE 1 \r\n"));
        ASSERT_TRUE(tables.flushAll());
        folder = tables.folder();
        struct stat info {};
        ASSERT_EQ(::stat(folder.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(folder)) {
            names.push_back(file.path().filename().string());
            EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 2u);
        EXPECT_EQ(names[0], "lock");
        EXPECT_EQ(names[1].rfind("tv", 0), 0u) << names[1];
    }
    EXPECT_FALSE(fs::exists(folder));
}

// A folder that a killed writer left (its lock file unlocked) goes when the next writer makes its
// folder; a live writer's folder, and a folder without a lock file, which may be in the making, stay.
TEST(ItfTableFilesTest, FoldersThatKilledWritersLeftGo)
{
    TestFolder temporary;
    const char* before = std::getenv("TMPDIR");
    const std::string savedTmpdir = before ? before : "";
    setenv("TMPDIR", temporary.path().c_str(), 1);
    const auto folderWith = [&](const char* name, std::vector<const char*> files) {
        fs::create_directory(temporary / name);
        for (const char* file : files)
            std::ofstream(temporary / name / file) << "records";
    };
    folderWith("tvitfKILLED", {"lock", "tvAAAAAA", "tvBBBBBB"});
    folderWith("tvitfMAKING", {});
    folderWith("tvitfLOCKED", {"lock", "tvCCCCCC"});
    const int held = ::open((temporary / "tvitfLOCKED/lock").c_str(), O_RDWR);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    {
        ItfTableFiles live;
        ASSERT_TRUE(live.append("T_a", "TABL a\r\n", "OBJE 1 \r\n")) << live.error();
        EXPECT_FALSE(fs::exists(temporary / "tvitfKILLED"));
        EXPECT_TRUE(fs::exists(temporary / "tvitfMAKING"));
        EXPECT_TRUE(fs::exists(temporary / "tvitfLOCKED/tvCCCCCC"));
        ItfTableFiles second;
        ASSERT_TRUE(second.append("T_a", "TABL a\r\n", "OBJE 1 \r\n")) << second.error();
        EXPECT_TRUE(fs::exists(live.folder())) << "a live writer's folder is locked";
    }
    ::close(held);
    if (before)
        setenv("TMPDIR", savedTmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temporary.path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"tvitfLOCKED", "tvitfMAKING"}));
}

TEST(ItfTableFilesTest, RecordsLostOnAFullDiskFailEveryLaterStep)
{
    TestFolder dir;
    ItfTableFiles tables;
    ASSERT_TRUE(tables.append("T_a", "TABL a\r\n", "OBJE 1 \r\n"));
    ASSERT_TRUE(tables.flushAll());
    // the table's file now leads to a full disk
    fs::path file;
    for (const auto& entry : fs::directory_iterator(tables.folder()))
        if (entry.path().filename() != "lock")
            file = entry.path();
    fs::remove(file);
    fs::create_symlink("/dev/full", file);
    EXPECT_TRUE(tables.append("T_a", "TABL a\r\n", "OBJE 2 \r\n"));
    EXPECT_FALSE(tables.flushAll());
    EXPECT_NE(tables.error().find(file.string()), std::string::npos) << tables.error();
    EXPECT_TRUE(tables.broken());
    EXPECT_FALSE(tables.append("T_b", "TABL b\r\n", "OBJE 3 \r\n"));
    CheckedFile out;
    ASSERT_TRUE(out.open(dir / "out", CheckedFile::Mode::replace));
    EXPECT_FALSE(tables.copyTo("T_a", out));
}

TEST(CheckedFileTest, EveryFailureNamesThePath)
{
    TestFolder dir;
    CheckedFile full;
    ASSERT_TRUE(full.open("/dev/full", CheckedFile::Mode::replace));
    EXPECT_TRUE(full.write("waits in the buffer"));
    EXPECT_FALSE(full.close());
    EXPECT_NE(full.error().find("/dev/full"), std::string::npos);
    EXPECT_FALSE(full.write("more"));

    // a folder that is a file cannot hold anything, not even for root
    std::ofstream(dir / "plain") << "x";
    CheckedFile nowhere;
    EXPECT_FALSE(nowhere.open(dir / "plain" / "out.itf", CheckedFile::Mode::replace));
    EXPECT_NE(nowhere.error().find("plain/out.itf"), std::string::npos);

    CheckedFile copy;
    ASSERT_TRUE(copy.open(dir / "copy", CheckedFile::Mode::replace));
    EXPECT_FALSE(copy.copyFrom(dir / "missing"));
    EXPECT_NE(copy.error().find("missing"), std::string::npos);
    EXPECT_FALSE(copy.close());
}

TEST(CheckedFileTest, ReplaceEmptiesAndAppendKeeps)
{
    TestFolder dir;
    const fs::path path = dir / "f";
    std::ofstream(path) << "old";
    CheckedFile file;
    ASSERT_TRUE(file.open(path, CheckedFile::Mode::append));
    ASSERT_TRUE(file.write(" more"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(fileText(path), "old more");
    ASSERT_TRUE(file.open(path, CheckedFile::Mode::replace));
    ASSERT_TRUE(file.write("new"));
    ASSERT_TRUE(file.close());
    EXPECT_EQ(fileText(path), "new");
    EXPECT_FALSE(file.open(dir / "absent", CheckedFile::Mode::append));
}

} // namespace
