/*
 * Checks the file helpers against a real folder on disk: splitting and joining paths, temporary
 * files, folder creation, log lines, directory scans and the walk along a path through symbolic
 * links. The fixture gives each test its own folder and points the registry and the temporary
 * directory at it through environment variables. Most tests then build a small tree there, call
 * one helper and look at the disk or at the returned names. Paths may use either slash, and the
 * tests mix both on purpose of coverage.
 */
#include "tvFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ConsoleLog.h"
#include "registry.h"
#include "tvSettings.h"
#include "tvTestFiles.h"

namespace fs = std::filesystem;

namespace {

// Environment variables and the settings' state belong to the process, not to the object, so they
// are set and reset around each test. Otherwise one test could see the registry or the temporary
// folder of another.
class tvFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running. With an empty dir_ the paths
        // built below would be relative to the working directory.
        ASSERT_FALSE(dir_.empty());
        setenv("VKX_REGISTRY_DIR", (dir_ / "registry").c_str(), 1);
        setenv("TMPDIR", dir_.c_str(), 1);
        // Comes after the variables are set, so that whatever the settings look up from here on is
        // found under this test's folder.
        tvInstallSettings::resetProcessState();
    }
    void TearDown() override
    {
        unsetenv("TMPDIR");
        tvInstallSettings::resetProcessState();
    }

    TestFolder folder_;
    // Refers into folder_, which must therefore stay declared before it: members are initialised
    // in the order of their declaration.
    const fs::path& dir_ = folder_.path();
};

// The four parts keep their own separators: the drive its colon, the folder its last slash, the
// extension its dot. Put one after the other they give the path again, which the test relies on
// when it joins them.
struct Split {
    const char* path;
    const char* drive;
    const char* folder;
    const char* name;
    const char* extension;
};

TEST_F(tvFilesTest, PathsSplitIntoFourPartsAndJoinAgain)
{
    // Both strings must outlive cases, which keeps only their c_str() pointers. The 300 characters
    // show that a long name is not cut.
    const std::string longName(300, 'n');
    const std::string longPath = "/data/" + longName + ".itf";
    // Only the last dot of the last name starts the extension: archive.tar.gz gives .gz, while the
    // dot in out/dir.d/file belongs to the folder and the extension stays empty.
    const Split cases[] = {
        {"C:\\data\\model.ili", "C:", "\\data\\", "model", ".ili"},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"/home/user/x.itf", "", "/home/user/", "x", ".itf"},
        {"out/dir.d/file", "", "out/dir.d/", "file", ""},
        {"mixed\\and/slash.txt", "", "mixed\\and/", "slash", ".txt"},
        {"C:", "C:", "", "", ""},
        {"folder/", "", "folder/", "", ""},
        {longPath.c_str(), "", "/data/", longName.c_str(), ".itf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        tvtString drive, folder, name, extension;
        tvSplitPath(c.path, &drive, &folder, &name, &extension);
        EXPECT_STREQ(drive.c_str(), c.drive);
        EXPECT_STREQ(folder.c_str(), c.folder);
        EXPECT_STREQ(name.c_str(), c.name);
        EXPECT_STREQ(extension.c_str(), c.extension);
        EXPECT_STREQ(tvMakePath(drive, folder, name, extension).c_str(), c.path);
    }

    // Filled beforehand to show that a null path empties the output it is given. The null outputs
    // are skipped.
    tvtString name("stale");
    tvSplitPath(static_cast<const char*>(nullptr), nullptr, nullptr, &name, nullptr);
    EXPECT_STREQ(name.c_str(), "");
}

TEST_F(tvFilesTest, JoiningAddsTheMissingSeparators)
{
    EXPECT_STREQ(tvMakePath("", "out", "x", "itf").c_str(), "out/x.itf");
    // The drive ends in a backslash and the folder starts with one; the result holds just one
    // between them.
    EXPECT_STREQ(tvMakePath("D:\\", "\\models\\", "m", ".ili").c_str(), "D:\\models\\m.ili");
    EXPECT_STREQ(tvMakePath(nullptr, nullptr, "name", nullptr).c_str(), "name");
    // Without a name and an extension no dot is added, and the folder's own slash is not doubled.
    EXPECT_STREQ(tvMakePath("", "a/", "", "").c_str(), "a/");
}

TEST_F(tvFilesTest, TempFileNamesAreNewPrivateFiles)
{
    const tvtString first = tvTempFileName();
    const tvtString second = tvTempFileName();
    ASSERT_GT(first.length(), 0u);
    EXPECT_FALSE(first == second);
    const fs::path path(first.c_str());
    EXPECT_EQ(path.parent_path(), dir_);
    EXPECT_EQ(path.filename().string().substr(0, 2), "tv");
    // The file exists already, empty and open to its owner alone, when its name is returned. A
    // caller who needs only the name still has a file to remove.
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);

    setenv("TMPDIR", (dir_ / "missing").c_str(), 1);
    const tvtString fallback = tvTempFileName();
    EXPECT_GT(fallback.length(), 0u) << "falls back to /tmp";
    // The fallback file lies outside the test's folder, so the test removes it itself.
    std::filesystem::remove(fallback.c_str());
}

TEST_F(tvFilesTest, MakeDirectoriesCreatesEveryFolderButNotTheFile)
{
    // What follows the last separator counts as a file name, so file.txt is not made into a
    // folder.
    tvMakeDirectories((dir_.string() + "\\a\\b/c/file.txt").c_str());
    EXPECT_TRUE(fs::is_directory(dir_ / "a/b/c"));
    EXPECT_FALSE(fs::exists(dir_ / "a/b/c/file.txt"));

    // The working directory belongs to the whole process. It is put back before the checks, so
    // that a failing one cannot leave it changed for later tests.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    tvMakeDirectories("rel/sub/f.itf");
    fs::current_path(before);
    EXPECT_TRUE(fs::is_directory(dir_ / "rel/sub")) << "the first folder of a relative path too";
    EXPECT_FALSE(fs::exists(dir_ / "rel/sub/f.itf"));
}

TEST_F(tvFilesTest, LogLinesAreAppendedWithTheirTime)
{
    const fs::path log = dir_ / "run.log";
    tvAppendLogLine(log.c_str(), "started", true);
    tvAppendLogLine(log.c_str(), "plain", false);
    const std::string text = fileText(log);
    // regex_match must cover the whole text, so the pattern also proves that the second line has
    // no time and that both end in CR LF. The time is 24 characters long, a day below ten being
    // padded with a blank.
    const std::regex expected(R"(\((Mon|Tue|Wed|Thu|Fri|Sat|Sun) [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}\) started\r\nplain\r\n)");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;

}

// Without a file the line goes to the engine's log; standard output is the engine's tagged log, where
// the plug-in writes nothing itself. Before a plug-in has named the log, the line is dropped.
TEST_F(tvFilesTest, LogLinesWithoutAFileGoToTheEnginesLog)
{
    testing::internal::CaptureStdout();
    tvAppendLogLine(nullptr, "before any log", false);
    {
        // Takes the engine's log lines for the length of this block; the call after the block
        // again finds no log.
        ConsoleLog log;
        tvAppendLogLine(nullptr, "to the console", false);
        tvAppendLogLine("", "with time", true);
        // Exactly two: the line sent before the log existed is not kept and delivered late, and an
        // empty file name counts as no file, just like null.
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_EQ(log.lines[0], ConsoleLog::told("to the console"));
        EXPECT_EQ(log.lines[1].level, VKX_LOG_INFORM);
        EXPECT_TRUE(std::regex_match(log.lines[1].text, std::regex(R"(\(.{24}\) with time)"))) << log.lines[1].text;
    }
    tvAppendLogLine(nullptr, "after the log", false);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(tvFilesTest, BareLogNamesGoToTheInstallationsLogFolder)
{
    tvAppendLogLine("bare.log", "lost", false);
    EXPECT_FALSE(fs::exists(fs::current_path() / "bare.log")) << "no log folder: nothing is written";

    fs::create_directories(dir_ / "install/Logs");
    vkxos::Registry machine(vkxos::RegistryHive::LocalMachine);
    ASSERT_TRUE(machine.writeString("SOFTWARE\\Terrova AG\\Terrova Server Client\\1.1", "Terrova files path",
                                    (dir_ / "install/").string()));
    // No reset stands between this call and the one that wrote nothing, so the earlier failed
    // lookup of the folder must not be remembered.
    tvAppendLogLine("bare.log", "kept", false);
    EXPECT_EQ(fileText(dir_ / "install/Logs/bare.log"), "kept\r\n");
}

TEST_F(tvFilesTest, DirectoryScanListsMatchingNames)
{
    for (const char* name : {"a.itf", "b.itf", "c.ili", ".hidden.itf"})
        std::ofstream(dir_ / name) << "x";
    tvDirectoryScan scan;
    std::vector<std::string> found;
    // The star does not match a leading dot, which is why .hidden.itf is missing from the expected
    // names.
    const std::string pattern = dir_.string() + "\\*.itf";
    for (bool more = scan.findFirst(pattern.c_str()); more; more = scan.findNext()) {
        tvtString name;
        ASSERT_TRUE(scan.fileName(name));
        found.emplace_back(name.c_str());
    }
    // The folder is read in no particular order, so the names are sorted before the comparison.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a.itf", "b.itf"}));

    EXPECT_FALSE(scan.findFirst((dir_.string() + "/*.xyz").c_str()));
    EXPECT_FALSE(scan.findFirst((dir_.string() + "/missing/*").c_str()));
    ASSERT_TRUE(scan.findFirst((dir_.string() + "/c.ili").c_str()));
    // c.ili needs six bytes with its terminator. The call that fails leaves the scan where it is,
    // so the same name can be fetched again into a larger buffer.
    char small[4];
    EXPECT_FALSE(scan.fileName(small, sizeof small));
    char enough[16];
    ASSERT_TRUE(scan.fileName(enough, sizeof enough));
    EXPECT_STREQ(enough, "c.ili");
}

// A path is walked name by name: links are followed wherever they stand (at the end only when asked),
// and the walk ends in the folder that holds the last name, by its real name.
TEST_F(tvFilesTest, AWalkReachesTheFolderOfTheLastNameThroughLinksAnywhereOnThePath)
{
    fs::create_directories(dir_ / "real/sub");
    std::ofstream(dir_ / "real/sub/file.sqd") << "x";
    std::ofstream(dir_ / "plain") << "x";
    fs::create_directory_symlink(dir_ / "real", dir_ / "via");
    // A relative target counts from the folder that holds the link: real/sub is looked up in dir_,
    // and sub/file.sqd below in dir_/real.
    fs::create_directory_symlink("real/sub", dir_ / "relative");
    fs::create_symlink("sub/file.sqd", dir_ / "real/end.sqd");
    fs::create_symlink("nowhere.sqd", dir_ / "real/dangling.sqd");
    fs::create_symlink("loop", dir_ / "loop");
    // The walk reports resolved folders, so the expected ones are built on the canonical form of
    // dir_.
    const std::string real = fs::canonical(dir_).string() + "/real";
    // The last name need not exist: new.sqd is reached, and a dangling link stays the last name
    // itself, not followed. A missing folder before it fails with ENOENT, a plain file in a
    // folder's place with ENOTDIR, a link to itself with ELOOP. A path ending in a slash has an
    // empty last name.
    const struct {
        std::string path;
        bool followLast;
        std::string folder, name; // where the walk ends ("" when it fails)
        bool followed;
        int error;
    } cases[] = {
        {(dir_ / "real/sub/file.sqd").string(), true, real + "/sub", "file.sqd", false, 0},
        {(dir_ / "via/sub/file.sqd").string(), true, real + "/sub", "file.sqd", true, 0},
        {(dir_ / "relative/new.sqd").string(), true, real + "/sub", "new.sqd", true, 0},
        {(dir_ / "via/sub/../sub/./file.sqd").string(), true, real + "/sub", "file.sqd", true, 0},
        {(dir_ / "real/end.sqd").string(), true, real + "/sub", "file.sqd", true, 0},
        {(dir_ / "real/end.sqd").string(), false, real, "end.sqd", false, 0},
        {(dir_ / "real/dangling.sqd").string(), true, real, "dangling.sqd", false, 0},
        {(dir_ / "real/sub/").string(), true, real + "/sub", "", false, 0},
        {(dir_ / "missing/file.sqd").string(), true, "", "", false, ENOENT},
        {(dir_ / "plain/file.sqd").string(), true, "", "", false, ENOTDIR},
        {(dir_ / "loop/file.sqd").string(), true, "", "", false, ELOOP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        tvWalkedPath walked;
        ASSERT_EQ(walked.walk(c.path, c.followLast), c.error == 0) << walked.error();
        if (c.error != 0) {
            EXPECT_EQ(walked.errorNumber(), c.error);
            EXPECT_EQ(walked.folder(), -1);
            continue;
        }
        EXPECT_EQ(walked.folderPath(), c.folder);
        EXPECT_EQ(walked.name(), c.name);
        EXPECT_EQ(walked.followedLink(), c.followed);
        // Equal inode numbers tie the open descriptor to the folder that the reported path names.
        struct stat byDescriptor {}, byName {};
        ASSERT_EQ(::fstat(walked.folder(), &byDescriptor), 0);
        ASSERT_EQ(::stat(c.folder.c_str(), &byName), 0);
        EXPECT_EQ(byDescriptor.st_ino, byName.st_ino);
    }
}

// The protected-links rule on every name of a path: in a sticky folder that everybody may write to,
// another user's link is not followed, wherever on the path it stands; this user's link is, and so is
// another user's link outside such a folder.
TEST_F(tvFilesTest, AnotherUsersLinkInAStickyFolderEndsTheWalkWhereverItStands)
{
    // Only root may give a link to another user. The test is skipped as well where there is no
    // user of that name.
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (other == nullptr)
        GTEST_SKIP() << "a link of another user needs root to make";
    fs::create_directories(dir_ / "shared");
    fs::create_directories(dir_ / "private");
    fs::create_directories(dir_ / "open");
    // The mode given when a folder is made is cut by the umask, so chmod sets it exactly. Only
    // shared has both the sticky bit and write permission for everybody; open lacks the sticky
    // bit.
    ASSERT_EQ(::chmod((dir_ / "shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((dir_ / "private").c_str(), 0700), 0);
    ASSERT_EQ(::chmod((dir_ / "open").c_str(), 0777), 0);
    const auto link = [&](const char* name, uid_t owner) {
        fs::create_directory_symlink(dir_ / "private", dir_ / name);
        // lchown changes the owner of the link itself, where chown would change the folder it
        // points to. A group of -1 leaves the group as it is.
        ASSERT_EQ(::lchown((dir_ / name).c_str(), owner, static_cast<gid_t>(-1)), 0);
    };
    link("shared/planted", other->pw_uid);
    link("shared/own", ::geteuid());
    link("open/planted", other->pw_uid);
    // The folder private holds neither important.sqd nor sub. The first is no obstacle, being a
    // last name, and the second is not reached, because the walk ends at the link before it.
    const struct {
        const char* path;
        bool reached;
    } cases[] = {
        {"shared/planted/important.sqd", false},
        {"shared/planted/sub/new.sqd", false},
        {"shared/own/important.sqd", true},
        {"open/planted/important.sqd", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        tvWalkedPath walked;
        EXPECT_EQ(walked.walk((dir_ / c.path).string(), true), c.reached) << walked.error();
        if (!c.reached) {
            // A link that loops gives the same error number, so the message has to tell the two
            // apart.
            EXPECT_EQ(walked.errorNumber(), ELOOP);
            EXPECT_NE(walked.error().find("is a link of another user"), std::string::npos) << walked.error();
        }
    }
}

} // namespace
