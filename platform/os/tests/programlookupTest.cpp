/*
 * Checks how program names are turned into paths, using small script files in a scratch tree. The
 * fixture builds the folders "first", "second" and "cwd", and each lookup test fills them, points
 * PATH at some of them and compares the path found. PATH, the current folder and the named program
 * folder belong to the whole process, so whatever a test changes is put back before the next one.
 */
#include "programlookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ProgramLookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; remove_all clears
        // what an earlier process with the same id may have left.
        root_ = fs::temp_directory_path() / ("lookup_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "first");
        fs::create_directories(root_ / "second");
        fs::create_directories(root_ / "cwd");
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        savedCwd_ = fs::current_path();
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        // The current folder may lie inside root_, so it is left before the tree is removed.
        fs::current_path(savedCwd_);
        fs::remove_all(root_);
    }
    fs::path makeFile(const fs::path& path, bool executable = true)
    {
        std::ofstream(path) << "#!/bin/sh\n";
        // Mode 0700 or 0600: the second gives a file that exists under the right name but cannot
        // be run.
        fs::permissions(path,
                        executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
        return path;
    }
    void usePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }

    fs::path root_;
    std::string savedPath_;
    fs::path savedCwd_;
};

TEST_F(ProgramLookupTest, FindsBareNamesIgnoringCaseAndExeEnding)
{
    makeFile(root_ / "first" / "vkx");
    makeFile(root_ / "second" / "vkxlook");
    // The file name has capitals while the lookup below asks in small letters; the path expected
    // back has the spelling on disk.
    makeFile(root_ / "second" / "VkxCanvas");
    usePath((root_ / "first").string() + ":" + (root_ / "second").string());
    struct Case {
        const char* name;
        fs::path expected;
    } cases[] = {
        {"vkx", root_ / "first" / "vkx"},
        {"VKX", root_ / "first" / "vkx"},
        {"vkx.exe", root_ / "first" / "vkx"},
        {"VKX.EXE", root_ / "first" / "vkx"},
        {"vkxlook.exe", root_ / "second" / "vkxlook"},
        {"vkxcanvas.exe", root_ / "second" / "VkxCanvas"},
        {"nosuchprogram", fs::path()},
        {".exe", fs::path()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(vkxos::findProgram(c.name), c.expected.string());
    }
}

TEST_F(ProgramLookupTest, ExactNameWinsAndEarlierFolderWins)
{
    // Two names differing only in case need a file system that tells them apart.
    makeFile(root_ / "first" / "Tool");
    makeFile(root_ / "first" / "tool");
    makeFile(root_ / "second" / "tool");
    usePath((root_ / "first").string() + ":" + (root_ / "second").string());
    EXPECT_EQ(vkxos::findProgram("tool"), (root_ / "first" / "tool").string());
    EXPECT_EQ(vkxos::findProgram("Tool"), (root_ / "first" / "Tool").string());
}

TEST_F(ProgramLookupTest, SkipsFilesThatCannotRunAndNeverSearchesTheCurrentFolder)
{
    makeFile(root_ / "first" / "tool", false);
    makeFile(root_ / "second" / "tool");
    makeFile(root_ / "cwd" / "planted");
    fs::current_path(root_ / "cwd");
    // The empty entry before the first colon and the "." both mean the current folder, where
    // "planted" could be run. The lookup must pass over them, and over the file in "first" that
    // has no execute permission.
    usePath(":.:" + (root_ / "first").string() + ":" + (root_ / "second").string());
    EXPECT_EQ(vkxos::findProgram("tool"), (root_ / "second" / "tool").string());
    EXPECT_EQ(vkxos::findProgram("planted"), "");
}

TEST_F(ProgramLookupTest, PathsAreOnlyChecked)
{
    const auto tool = makeFile(root_ / "first" / "tool");
    EXPECT_EQ(vkxos::findProgram(tool.string()), tool.string());
    EXPECT_EQ(vkxos::findProgram((root_ / "first" / "missing").string()), "");
}

TEST_F(ProgramLookupTest, OwnFolderIsTheTestProgramsFolder)
{
    const std::string folder = vkxos::programFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    // The process test program has to be built into the same folder as this one.
    EXPECT_TRUE(fs::exists(folder + "vkxos_process_test"));
}

TEST_F(ProgramLookupTest, ANamedProgramFolderStandsInForTheRunningProgramsOwn)
{
    makeFile(root_ / "first" / "vkx");
    makeFile(root_ / "second" / "vkx");
    usePath((root_ / "second").string());
    vkxos::setProgramFolder((root_ / "first").string());
    EXPECT_EQ(vkxos::programFolder(), (root_ / "first").string() + "/");
    // PATH holds only "second", so a hit in "first" shows that the program folder is searched, and
    // before PATH.
    EXPECT_EQ(vkxos::findProgram("vkx"), (root_ / "first" / "vkx").string());
    // An empty name ends the override; the same lookup then falls through to PATH.
    vkxos::setProgramFolder("");
    EXPECT_TRUE(fs::exists(vkxos::programFolder() + "vkxos_process_test")) << "the running program's again";
    EXPECT_EQ(vkxos::findProgram("vkx"), (root_ / "second" / "vkx").string());
}

} // namespace
