#include "DestinationLock.h"

#include "tvTestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

using namespace vkxengine;

namespace {

class DestinationLockTest : public testing::Test {
protected:
    // The locks of this test in a runtime folder of its own.
    void SetUp() override { setenv("XDG_RUNTIME_DIR", folder_.path().c_str(), 1); }
    void TearDown() override { unsetenv("XDG_RUNTIME_DIR"); }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    TestFolder folder_;
};

} // namespace

// A file is locked once, however it is named; the lock holds until it is released and leaves nothing
// beside the file.
TEST_F(DestinationLockTest, AFileIsLockedOnceWhateverItsName)
{
    std::filesystem::create_directory(folder_ / "data");
    std::ofstream(folder_ / "data/plan.sqd") << "x";
    std::filesystem::create_symlink(folder_ / "data/plan.sqd", folder_ / "link.sqd");
    DestinationLock first;
    std::string error;
    ASSERT_TRUE(first.lock({path("data/plan.sqd"), path("data/new.itf")}, error)) << error;
    for (const std::string& other : {path("data/plan.sqd"), path("data/../data/plan.sqd"), path("link.sqd"),
                                     path("data/new.itf")}) {
        SCOPED_TRACE(other);
        DestinationLock second;
        EXPECT_FALSE(second.lock({path("data/other.sqd"), other}, error));
        EXPECT_EQ(error, "The destination `" + other + "' is in use by another run: it is written by one run at a time");
        DestinationLock third;
        EXPECT_TRUE(third.lock({path("data/other.sqd")}, error)) << "what the refused lock took is given back";
    }
    first.release();
    DestinationLock again;
    EXPECT_TRUE(again.lock({path("link.sqd")}, error)) << error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "data"), {}), 1);
}

// A released lock leaves no file in the lock folder; the file a killed run left behind is locked again
// by the next run and refuses a third while that one holds it.
TEST_F(DestinationLockTest, ReleasedLocksLeaveNoFilesAndLeftFilesAreTakenAgain)
{
    std::string error;
    const auto lockFiles = [&] {
        return std::distance(std::filesystem::directory_iterator(path("vkx-locks")), {});
    };
    {
        DestinationLock lock;
        ASSERT_TRUE(lock.lock({path("a.sqd"), path("b.itf")}, error)) << error;
        EXPECT_EQ(lockFiles(), 2);
    }
    EXPECT_EQ(lockFiles(), 0);

    DestinationLock killed;
    ASSERT_TRUE(killed.lock({path("a.sqd")}, error)) << error;
    const std::filesystem::path left = std::filesystem::directory_iterator(path("vkx-locks"))->path();
    std::filesystem::copy_file(left, path("kept.lock"));
    killed.release();
    std::filesystem::rename(path("kept.lock"), left);

    DestinationLock next;
    ASSERT_TRUE(next.lock({path("a.sqd")}, error)) << error;
    DestinationLock third;
    EXPECT_FALSE(third.lock({path("a.sqd")}, error));
    next.release();
    EXPECT_EQ(lockFiles(), 0);
}

// The lock files lie in a folder only this user may write to; one that others may write to is refused.
TEST_F(DestinationLockTest, TheLockFolderIsPrivate)
{
    std::string error;
    const std::string folder = DestinationLock::lockFolder(error);
    ASSERT_EQ(folder, path("vkx-locks")) << error;
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    chmod(folder.c_str(), 0777);
    DestinationLock lock;
    EXPECT_FALSE(lock.lock({path("x.sqd")}, error));
    EXPECT_NE(error.find("is not a private folder of this user"), std::string::npos) << error;
}
