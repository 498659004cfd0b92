/*
 * Checks that temporary files land in the right folder with the right name, mode and descriptor
 * flags. The fixture points TMPDIR at a fresh folder, so calls without a folder argument write
 * there and TearDown removes whatever they made.
 */
#include "tempfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class TempfileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vkxos-temp-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("TMPDIR", dir_.c_str(), 1);
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
        unsetenv("TMPDIR");
    }

    fs::path dir_;
};

TEST_F(TempfileTest, CreatesAPrivateEmptyFileNamedByPrefixAndSuffix)
{
    auto file = vkxos::createTempFile("vkx", ".tmp");
    ASSERT_TRUE(file);
    EXPECT_GE(file->fd, 0);
    // Without close-on-exec a program started later would inherit the descriptor.
    EXPECT_EQ(fcntl(file->fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    close(file->fd);

    const fs::path path = file->path;
    EXPECT_EQ(path.parent_path(), dir_);
    const std::string name = path.filename().string();
    // Three characters of "vkx", six chosen ones and four of ".tmp" make 13, so the suffix starts
    // at index 9.
    EXPECT_EQ(name.size(), 3u + 6u + 4u);
    EXPECT_EQ(name.substr(0, 3), "vkx");
    EXPECT_EQ(name.substr(9), ".tmp");

    struct stat info {};
    ASSERT_EQ(stat(file->path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
}

TEST_F(TempfileTest, EveryCallMakesAnotherFile)
{
    const std::string first = vkxos::createTempFileName("tv");
    const std::string second = vkxos::createTempFileName("tv");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    // Both files must still exist, as an existing file is what keeps its name from being given out
    // again.
    EXPECT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(second));
}

TEST_F(TempfileTest, UsesTheGivenFolderAndFailsWhereNoneIs)
{
    // Joining with an empty path adds a closing slash, so this covers a folder given with one; the
    // missing folder below has none.
    const std::string inFolder = vkxos::createTempFileName("x", "", (dir_ / "").string());
    EXPECT_EQ(fs::path(inFolder).parent_path(), dir_);
    EXPECT_EQ(vkxos::createTempFileName("x", "", (dir_ / "missing").string()), "");
    EXPECT_FALSE(vkxos::createTempFile("x", "", (dir_ / "missing").string()));
}

TEST_F(TempfileTest, TempFolderFallsBackWhenTmpdirIsNoFolder)
{
    EXPECT_EQ(vkxos::tempFolder(), dir_.string() + "/");
    setenv("TMPDIR", (dir_ / "missing").c_str(), 1);
    EXPECT_EQ(vkxos::tempFolder(), "/tmp/");
    // Set but empty must count as no folder, just like a path that does not exist.
    setenv("TMPDIR", "", 1);
    EXPECT_EQ(vkxos::tempFolder(), "/tmp/");
}

} // namespace
