#include "tvStagedFile.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <pwd.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

#include "tvFiles.h"
#include "tvTestFiles.h"

namespace fs = std::filesystem;

namespace {

class tvStagedFileTest : public ::testing::Test {
protected:
    void write(const char* name, const std::string& text) const { std::ofstream(folder_ / name, std::ios::binary) << text; }
    // The names in the folder, the temporary files among them.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder_.path()))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
    bool put(tvStagedFile& file, const std::string& text) const { return file.write(text.data(), text.size()); }

    TestFolder folder_;
};

// A replaced file keeps the old one's permissions (a private file stays private); a new file takes the
// mode a new file gets.
TEST_F(tvStagedFileTest, TheDestinationChangesOnlyAtCommitAndKeepsItsModeOrTakesANewFilesMode)
{
    write("plan.sqd", "old");
    ASSERT_EQ(::chmod((folder_ / "plan.sqd").c_str(), 0604), 0);
    const mode_t kept = ::umask(027);
    tvStagedFile file;
    ASSERT_TRUE(file.create((folder_ / "plan.sqd").string())) << file.error();
    ASSERT_TRUE(put(file, "new and longer"));
    EXPECT_EQ(fileText(folder_ / "plan.sqd"), "old") << "a reader sees the old file until the commit";
    const auto during = names();
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(during[1].rfind(std::string("plan.sqd") + tvStagedFile::kMarker, 0), 0u) << during[1];
    EXPECT_TRUE(file.commit()) << file.error();
    tvStagedFile added;
    ASSERT_TRUE(added.create((folder_ / "new.sqd").string())) << added.error();
    EXPECT_TRUE(added.commit()) << added.error();
    ::umask(kept);
    EXPECT_TRUE(file.committed());
    EXPECT_EQ(fileText(folder_ / "plan.sqd"), "new and longer");
    EXPECT_EQ(names(), (std::vector<std::string>{"new.sqd", "plan.sqd"}));
    struct stat info {};
    ASSERT_EQ(::stat((folder_ / "plan.sqd").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    ASSERT_EQ(::stat((folder_ / "new.sqd").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(tvStagedFileTest, DiscardedOrDestroyedUncommittedTheOldFileStaysWholeAndNothingIsLeft)
{
    write("out.itf", "old transfer");
    {
        tvStagedFile file;
        ASSERT_TRUE(file.create((folder_ / "out.itf").string()));
        ASSERT_TRUE(put(file, "half a"));
        file.discard();
        EXPECT_FALSE(put(file, "more")) << "a discarded file takes nothing";
        EXPECT_FALSE(file.commit());
    }
    {
        tvStagedFile file;
        ASSERT_TRUE(file.create((folder_ / "new.itf").string()));
        ASSERT_TRUE(put(file, "never committed"));
    }
    EXPECT_EQ(fileText(folder_ / "out.itf"), "old transfer");
    EXPECT_EQ(names(), std::vector<std::string>{"out.itf"});
}

TEST_F(tvStagedFileTest, ALinkIsWrittenThroughAndStaysALink)
{
    fs::create_directory(folder_ / "data");
    write("data/target.sqd", "old");
    fs::create_symlink(folder_ / "data/target.sqd", folder_ / "link.sqd");
    tvStagedFile file;
    ASSERT_TRUE(file.create((folder_ / "link.sqd").string()));
    ASSERT_TRUE(put(file, "new"));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_TRUE(fs::is_symlink(folder_ / "link.sqd"));
    EXPECT_EQ(fileText(folder_ / "data/target.sqd"), "new");
}

// In a sticky folder that everybody may write to, another user's file is not replaced, not even one
// put under the name while the new file was written: that user would own what was written.
TEST_F(tvStagedFileTest, AnotherUsersFileInAStickyFolderIsNotTakenOver)
{
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (other == nullptr)
        GTEST_SKIP() << "a file of another user needs root to make";
    ASSERT_EQ(::chmod(folder_.path().c_str(), 01777), 0);
    const auto plant = [&](const char* name) {
        write(name, "planted");
        return ::chown((folder_ / name).c_str(), other->pw_uid, other->pw_gid) == 0;
    };
    ASSERT_TRUE(plant("there.sqd"));
    tvStagedFile there;
    EXPECT_FALSE(there.create((folder_ / "there.sqd").string()));
    EXPECT_NE(there.error().find("is a file of another user"), std::string::npos) << there.error();

    tvStagedFile later;
    ASSERT_TRUE(later.create((folder_ / "later.sqd").string()));
    ASSERT_TRUE(put(later, "new"));
    ASSERT_TRUE(plant("later.sqd"));
    EXPECT_FALSE(later.commit());
    EXPECT_EQ(fileText(folder_ / "later.sqd"), "planted");
    EXPECT_EQ(names(), (std::vector<std::string>{"later.sqd", "there.sqd"}));
}

// The temporary files a killed writer left go, found where a writer through a link puts them; whatever
// else holds the marker (another destination's, a folder, a longer name) stays.
TEST_F(tvStagedFileTest, LeftoversOfTheDestinationGoAndNothingElse)
{
    fs::create_directory(folder_ / "data");
    write("data/target.sqd", "old");
    fs::create_symlink(folder_ / "data/target.sqd", folder_ / "link.sqd");
    {
        tvStagedFile killed;
        ASSERT_TRUE(killed.create((folder_ / "link.sqd").string()));
        fs::copy_file(killed.temporaryPath(), folder_ / "data/target.sqd.vkxtmp-AbC123");
    }
    write("data/target.sqd.vkxtmp-xyz789", "left too");
    write("data/target.sqd.vkxtmp-1234567", "a longer name");
    write("data/target.sqd2.vkxtmp-123456", "another destination's");
    fs::create_directory(folder_ / "data/target.sqd.vkxtmp-folder");
    EXPECT_EQ(tvStagedFile::removeLeftovers((folder_ / "link.sqd").string()), 2);
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_ / "data"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"target.sqd", "target.sqd.vkxtmp-1234567", "target.sqd.vkxtmp-folder",
                                              "target.sqd2.vkxtmp-123456"}));
    EXPECT_EQ(tvStagedFile::removeLeftovers((folder_ / "missing/plan.sqd").string()), 0);
}

// Only a regular file is replaced: a rename over a FIFO, a device or a socket would put a plain file
// where the node was.
TEST_F(tvStagedFileTest, WhatIsNoRegularFileOrHasNoFolderIsNeverReplaced)
{
    ASSERT_EQ(::mkfifo((folder_ / "pipe").c_str(), 0600), 0);
    fs::create_directory(folder_ / "dir");
    fs::create_symlink(folder_ / "pipe", folder_ / "link to pipe");
    fs::create_symlink(folder_ / "nowhere", folder_ / "dangling");
    const struct {
        const char* name;
        const char* error;
    } cases[] = {
        {"pipe", "is no regular file"},
        {"link to pipe", "is no regular file"},
        {"dangling", "is no regular file"},
        {"dir", std::strerror(EISDIR)},
        {"no/such/folder/x.itf", std::strerror(ENOENT)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tvStagedFile file;
        EXPECT_FALSE(file.create((folder_ / c.name).string()));
        EXPECT_NE(file.error().find(c.error), std::string::npos) << file.error();
        EXPECT_EQ(file.error().find("XXXXXX"), std::string::npos) << "named by the destination, not a template";
        EXPECT_FALSE(file.staged());
    }
    EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));
    EXPECT_EQ(names(), (std::vector<std::string>{"dangling", "dir", "link to pipe", "pipe"}));

    // A FIFO put in the destination's place while the file was written keeps its place.
    tvStagedFile file;
    ASSERT_TRUE(file.create((folder_ / "later").string()));
    ASSERT_EQ(::mkfifo((folder_ / "later").c_str(), 0600), 0);
    EXPECT_FALSE(file.commit());
    EXPECT_TRUE(fs::is_fifo(folder_ / "later"));
}

// A set renames its files only once every one is on the disk; one that cannot take its name leaves
// those after it unrenamed and removed.
TEST_F(tvStagedFileTest, ASetCommitsTogetherAndRemovesWhatItCouldNotCommit)
{
    write("model.ili", "old model");
    write("data.itf", "old data");
    {
        tvStagedFiles set;
        tvStagedFile* model = set.create((folder_ / "model.ili").string());
        tvStagedFile* data = set.create((folder_ / "data.itf").string());
        ASSERT_TRUE(model && data);
        ASSERT_TRUE(put(*model, "new model") && put(*data, "new data"));
        EXPECT_TRUE(set.commitAll()) << set.error();
    }
    EXPECT_EQ(fileText(folder_ / "model.ili"), "new model");
    EXPECT_EQ(fileText(folder_ / "data.itf"), "new data");

    {
        tvStagedFiles set;
        tvStagedFile* blocked = set.create((folder_ / "busy").string());
        tvStagedFile* data = set.create((folder_ / "data.itf").string());
        ASSERT_TRUE(blocked && data);
        ASSERT_TRUE(put(*data, "never"));
        // Its name taken meanwhile by what no file may replace.
        fs::create_directory(folder_ / "busy");
        EXPECT_FALSE(set.commitAll());
        EXPECT_NE(set.error().find("busy"), std::string::npos) << set.error();
    }
    EXPECT_EQ(fileText(folder_ / "data.itf"), "new data");
    EXPECT_EQ(names(), (std::vector<std::string>{"busy", "data.itf", "model.ili"}));
}

// A side file is read only when it is a regular file of a bounded size: a FIFO would block, a device
// never end.
TEST_F(tvStagedFileTest, SideFilesAreReadOnlyWhenRegularAndSmallEnough)
{
    write("model.ili", "MODEL m");
    ASSERT_EQ(::mkfifo((folder_ / "fifo.ili").c_str(), 0600), 0);
    const struct {
        std::string path;
        std::size_t limit;
        std::string problem; // its start; "" when the file is read
    } cases[] = {
        {(folder_ / "model.ili").string(), 100, ""},
        {(folder_ / "fifo.ili").string(), 100, "is a FIFO"},
        {"/dev/zero", 100, "is a character device"},
        {folder_.path().string(), 100, "is a folder"},
        {(folder_ / "model.ili").string(), 3, "is larger than 3 bytes"},
        {(folder_ / "missing.ili").string(), 100, "cannot be opened: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::string text = "stale";
        const std::string problem = tvReadRegularFile(c.path.c_str(), text, c.limit);
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
        EXPECT_EQ(text, c.problem.empty() ? "MODEL m" : "");
    }
    EXPECT_EQ(tvNotRegularFile((folder_ / "fifo.ili").c_str()), "a FIFO");
    EXPECT_EQ(tvNotRegularFile((folder_ / "missing.ili").c_str()), "");
}

// A link of another user in a sticky folder that everybody may write to is not followed wherever it
// stands on the path: nothing is written, looked up or removed in the folder it leads to.
TEST_F(tvStagedFileTest, ALinkOfAnotherUserOnThePathIsNotWrittenThrough)
{
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (other == nullptr)
        GTEST_SKIP() << "a link of another user needs root to make";
    fs::create_directory(folder_ / "shared");
    fs::create_directory(folder_ / "private");
    ASSERT_EQ(::chmod((folder_ / "shared").c_str(), 01777), 0);
    write("private/important.sqd", "the victim's");
    write("private/important.sqd.vkxtmp-AbC123", "the victim's too");
    fs::create_directory_symlink(folder_ / "private", folder_ / "shared/dir");
    ASSERT_EQ(::lchown((folder_ / "shared/dir").c_str(), other->pw_uid, other->pw_gid), 0);
    const std::string destination = (folder_ / "shared/dir/important.sqd").string();

    tvStagedFile file;
    EXPECT_FALSE(file.create(destination));
    EXPECT_NE(file.error().find("is a link of another user"), std::string::npos) << file.error();
    std::string target, refused;
    EXPECT_FALSE(tvStagedFile::target(destination, target, refused));
    EXPECT_EQ(tvStagedFile::removeLeftovers(destination), 0);
    EXPECT_EQ(fileText(folder_ / "private/important.sqd"), "the victim's");
    EXPECT_TRUE(fs::exists(folder_ / "private/important.sqd.vkxtmp-AbC123"));
}

// The binary form of an access ACL (what setfacl stores): entries of tag, permissions and id.
std::string aclValue(std::initializer_list<std::array<unsigned, 3>> entries)
{
    std::string value;
    const auto put = [&](unsigned number, int bytes) {
        for (int i = 0; i < bytes; ++i)
            value += static_cast<char>((number >> (8 * i)) & 0xff);
    };
    put(2, 4); // the format's version
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return value;
}

std::string accessAcl(const fs::path& file)
{
    char value[512];
    const ssize_t size = ::getxattr(file.c_str(), "system.posix_acl_access", value, sizeof value);
    return size < 0 ? std::string() : std::string(value, static_cast<std::size_t>(size));
}

// A replaced file keeps the old one's access ACL with its mode: the owning group, denied before, stays
// denied, and a named group keeps its access. A file without one gets none, not even from the folder's
// default ACL.
TEST_F(tvStagedFileTest, AReplacedFileKeepsItsAccessAclAndGetsNoneItDidNotHave)
{
    enum : unsigned { owner = 0x01, ownerGroup = 0x04, group = 0x08, mask = 0x10, others = 0x20, none = ~0u };
    const std::string acl = aclValue({{owner, 6, none}, {ownerGroup, 0, none}, {group, 4, 54321}, {mask, 4, none},
                                      {others, 0, none}});
    write("plan.sqd", "old");
    if (::setxattr((folder_ / "plan.sqd").c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system refuses ACLs: " << std::strerror(errno);
    const std::string inherited = aclValue({{owner, 6, none}, {ownerGroup, 4, none}, {group, 6, 54321},
                                            {mask, 6, none}, {others, 4, none}});
    fs::create_directory(folder_ / "inheriting");
    ASSERT_EQ(::setxattr((folder_ / "inheriting").c_str(), "system.posix_acl_default", inherited.data(),
                         inherited.size(), 0),
              0);
    write("inheriting/plain.sqd", "old");
    ASSERT_EQ(::chmod((folder_ / "inheriting/plain.sqd").c_str(), 0600), 0);
    ::removexattr((folder_ / "inheriting/plain.sqd").c_str(), "system.posix_acl_access");

    for (const char* name : {"plan.sqd", "inheriting/plain.sqd"}) {
        tvStagedFile file;
        ASSERT_TRUE(file.create((folder_ / name).string())) << file.error();
        ASSERT_TRUE(put(file, "new"));
        ASSERT_TRUE(file.commit()) << file.error();
    }
    EXPECT_EQ(accessAcl(folder_ / "plan.sqd"), acl);
    EXPECT_EQ(accessAcl(folder_ / "inheriting/plain.sqd"), "");
    struct stat info {};
    ASSERT_EQ(::stat((folder_ / "plan.sqd").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    ASSERT_EQ(::stat((folder_ / "inheriting/plain.sqd").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

} // namespace
