#include "DestinationLock.h"

#include "tvTestFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

using namespace vkxengine;

namespace {

namespace fs = std::filesystem;

class DestinationLockTest : public testing::Test {
protected:
    std::string path(const char* name) const { return (folder_ / name).string(); }
    // The names in a folder of the test's.
    std::vector<std::string> names(const char* folder) const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_ / folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    TestFolder folder_;
};

// A variable of the environment set for the life of the object, then given back as it was.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

const std::string kInUse = "' is in use by another run: it is written by one run at a time";

} // namespace

// A destination is locked once, however it is named and whatever the environment of the run: by its
// name, through a link to it, through a link to its folder and "..", with other temporary and runtime
// folders. Another destination of the folder is free, and a released lock leaves nothing beside it.
TEST_F(DestinationLockTest, ADestinationIsLockedOnceWhateverItsName)
{
    fs::create_directories(folder_ / "data/sub");
    std::ofstream(folder_ / "data/plan.sqd") << "x";
    fs::create_symlink(folder_ / "data/plan.sqd", folder_ / "link.sqd");
    fs::create_symlink(folder_ / "data/sub", folder_ / "sublink");
    DestinationLock first;
    std::string error;
    ASSERT_TRUE(first.lock(path("data/plan.sqd"), error)) << error;
    // The environment of the second run differs.
    const ScopedEnv runtime("XDG_RUNTIME_DIR", path("data")), temporary("TMPDIR", path("data/sub"));
    for (const std::string& other : {path("data/plan.sqd"), path("data/../data/plan.sqd"), path("link.sqd"),
                                     path("sublink/../plan.sqd")}) {
        SCOPED_TRACE(other);
        DestinationLock second;
        EXPECT_FALSE(second.lock(other, error));
        EXPECT_EQ(error, "The destination `" + other + kInUse);
    }
    DestinationLock other;
    EXPECT_TRUE(other.lock(path("data/other.sqd"), error)) << error;
    EXPECT_EQ(names("data"),
              (std::vector<std::string>{"other.sqd.vkxlock", "plan.sqd", "plan.sqd.vkxlock", "sub"}));
    first.release();
    other.release();
    EXPECT_EQ(names("data"), (std::vector<std::string>{"plan.sqd", "sub"}));
    DestinationLock again;
    EXPECT_TRUE(again.lock(path("link.sqd"), error)) << error;
}

// A run that locks several files (a transfer file and its model) holds all of them or none: another
// run that locks only one of them meets it, and a run that finds one taken leaves the others free.
TEST_F(DestinationLockTest, SeveralFilesAreLockedAllOrNone)
{
    std::string error;
    DestinationLock pair;
    ASSERT_TRUE(pair.lock(std::vector<std::string>{path("x.itf"), path("x.ili")}, error)) << error;
    DestinationLock model;
    EXPECT_FALSE(model.lock(path("x.ili"), error));
    EXPECT_EQ(error, "The destination `" + path("x.ili") + kInUse);
    pair.release();
    ASSERT_TRUE(model.lock(path("x.ili"), error)) << error;
    EXPECT_FALSE(pair.lock(std::vector<std::string>{path("x.itf"), path("x.ili")}, error));
    EXPECT_EQ(names(""), (std::vector<std::string>{"x.ili.vkxlock"})) << "the lock of x.itf is given back";
}

// The lock file a killed run left is locked again by the next run, refuses a third while that one
// holds it, and goes when it is released.
TEST_F(DestinationLockTest, ALockFileLeftByAKilledRunIsTakenAgain)
{
    std::string error;
    DestinationLock killed;
    ASSERT_TRUE(killed.lock(path("a.sqd"), error)) << error;
    fs::copy_file(path("a.sqd.vkxlock"), path("kept"));
    killed.release();
    fs::rename(path("kept"), path("a.sqd.vkxlock"));

    DestinationLock next;
    ASSERT_TRUE(next.lock(path("a.sqd"), error)) << error;
    DestinationLock third;
    EXPECT_FALSE(third.lock(path("a.sqd"), error));
    next.release();
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

// A destination whose folder does not exist yet is locked in the folder above; a run that comes once
// the folder is made still meets that lock.
TEST_F(DestinationLockTest, ADestinationInAFolderStillToBeMadeIsLockedToo)
{
    std::string error;
    DestinationLock first;
    ASSERT_TRUE(first.lock(path("new/deeper/plan.itf"), error)) << error;
    fs::create_directories(folder_ / "new/deeper");
    for (const char* name : {"new/deeper/plan.itf", "new/deeper/../deeper/plan.itf"}) {
        SCOPED_TRACE(name);
        DestinationLock second;
        EXPECT_FALSE(second.lock(path(name), error));
        EXPECT_EQ(error, "The destination `" + path(name) + kInUse);
    }
    DestinationLock other;
    EXPECT_TRUE(other.lock(path("new/deeper/other.itf"), error)) << error;
    other.release();
    first.release();
    EXPECT_EQ(names("."), std::vector<std::string>{"new"});
    EXPECT_TRUE(fs::is_empty(folder_ / "new/deeper"));
}

// In a sticky folder open to everybody, where anybody may put a file under any name, a lock file of
// another user, even one held, does not keep this user from his destination.
TEST_F(DestinationLockTest, AnotherUsersLockFileInAStickyFolderBlocksNobody)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    fs::create_directory(folder_ / "shared");
    ASSERT_EQ(::chmod(path("shared").c_str(), 01777), 0);
    const std::string planted = path("shared/report.sqd.vkxlock-0");
    const int fd = ::open(planted.c_str(), O_RDONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::fchown(fd, nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    DestinationLock lock;
    std::string error;
    EXPECT_TRUE(lock.lock(path("shared/report.sqd"), error)) << error;
    ::close(fd);
}
