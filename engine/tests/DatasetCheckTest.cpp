/*
 * Tests how a dataset's name is turned into files on disk, and which of those files a reader or
 * writer is refused. The fixture fills a temporary folder with real regular files, FIFOs, links
 * and a bound socket, since the checks depend on what the file system reports. Most tests run a
 * table of cases through one function and compare its result and a part of its message. The lists
 * of files, the refusals, the search for one file under two names and the lock keys are tested in
 * that order.
 */
#include "DatasetCheck.h"

#include "FormatRegistry.h"
#include "tvTestFiles.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

using namespace vkxengine;

namespace {

class DatasetCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The set runs on without a gap: .001 and .002 are regular and .003, made below, is a
        // FIFO. The other has no .002, so a walk from gap.001 ends there and must not meet the
        // FIFO gap.004.
        for (const char* name : {"plain.sqd", "set.001", "set.002", "gap.001", "gap.003"})
            std::ofstream(folder_ / name) << "x";
        ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((folder_ / "set.003").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((folder_ / "gap.004").c_str(), 0600), 0);
        // The link itself is harmless to look at; a case passes only if the check follows it to
        // the device.
        std::filesystem::create_symlink("/dev/zero", folder_ / "zero-link");
        bindSocket((folder_ / "socket").string());
    }
    // GoogleTest calls this even after a fatal failure in SetUp, so the descriptor may still be -1
    // here.
    void TearDown() override
    {
        if (socket_ >= 0)
            close(socket_);
    }
    void bindSocket(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path is a small fixed array. The strict comparison leaves room for the terminating
        // zero, which the copy below takes along with its size() + 1.
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // Stored in the member before it is checked, so that TearDown closes it even if bind
        // fails.
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        // Binding is what creates the socket's entry in the folder. Nothing listens on it, as only
        // the type of the file matters.
        ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    const TestFolder folder_;
    int socket_ = -1;
};

} // namespace

// A refusal needs something that exists and has the wrong type: a missing file and an empty name
// pass this check. A later volume such as set.002 stands for itself, so the FIFO set.003 refuses
// set.001 but not set.002. For a database even the name of a FIFO passes.
TEST_F(DatasetCheckTest, AFileFormatsReaderIsHandedOnlyWhatItReads)
{
    const FormatEntry file{"SICAD", "", "", "", "", "", DatasetKind::file, {}};
    // Copies differ in datasetKind alone, so any difference in the results for one path comes from
    // the kind.
    FormatEntry volumes = file, folder = file, database = file;
    volumes.datasetKind = DatasetKind::volumes;
    folder.datasetKind = DatasetKind::folder;
    database.datasetKind = DatasetKind::database;
    struct Case {
        // Refers to the entries above, which must outlive the table.
        const FormatEntry& format;
        std::string dataset;
        std::string error; // "" when the reader may open it
    } cases[] = {
        {file, path("plain.sqd"), ""},
        {file, path("missing.sqd"), ""},
        {file, "", ""},
        {file, "/dev/zero",
         "The SICAD dataset `/dev/zero' is a character device: the SICAD reader reads only regular files"},
        {file, "/dev/urandom", "is a character device"},
        {file, path("zero-link"), "is a character device"},
        {file, path("pipe"), "' is a FIFO: the SICAD reader"},
        {file, path("socket"), "' is a socket"},
        {file, folder_.path().string(), "' is a folder"},
        {volumes, path("set.002"), ""},
        {volumes, path("gap.001"), ""},
        {volumes, path("set.001"),
         "dataset `" + path("set.001") + "' goes on in `" + path("set.003") + "', which is a FIFO"},
        {volumes, "/dev/zero", "is a character device"},
        {folder, folder_.path().string(), ""},
        {folder, path("plain.sqd"), "is a regular file: the SICAD reader reads only folders"},
        {database, path("pipe"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset);
        std::string error;
        EXPECT_EQ(readerMayOpen(&c.format, c.dataset, error), c.error.empty());
        // Searching for an empty string succeeds at position 0, so for accepted datasets this line
        // demands nothing and the check above decides.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(readerMayOpen(nullptr, "/dev/zero", error)) << "no format, nothing known";
}

// The files of a dataset as both sides take them: a transfer file with its model beside it, the
// volumes of a set; and a destination is refused when a file of it exists and is no regular file.
TEST_F(DatasetCheckTest, ADatasetsFilesAreCheckedOnBothSides)
{
    FormatEntry transfer{"INTERLIS", "", "", "", "", "", DatasetKind::file, {".itf", ".ili"}};
    const FormatEntry volumes{"SICAD", "", "", "", "", "", DatasetKind::volumes, {}};
    EXPECT_EQ(datasetFiles(transfer, "/d/plan.itf"), (std::vector<std::string>{"/d/plan.itf", "/d/plan.ili"}));
    // The dot in the folder name `d.x' is no extension of the file. With none of its own, the name
    // comes first as given, then with each extension added.
    EXPECT_EQ(datasetFiles(transfer, "/d.x/plan"),
              (std::vector<std::string>{"/d.x/plan", "/d.x/plan.itf", "/d.x/plan.ili"}));
    // The FIFO set.003 is listed too: the list says which files belong to the dataset, and judging
    // their type is left to the callers' checks.
    EXPECT_EQ(datasetFiles(volumes, path("set.001")),
              (std::vector<std::string>{path("set.001"), path("set.002"), path("set.003")}));
    EXPECT_EQ(datasetFiles(volumes, path("set.002")), std::vector<std::string>{path("set.002")});

    std::ofstream(folder_ / "out.itf") << "x";
    std::error_code ignored;
    // The error code keeps a failure from throwing; without the link the out.itf case below would
    // fail, as it expects the FIFO behind out.ili.
    std::filesystem::create_symlink(folder_ / "pipe", folder_ / "out.ili", ignored);
    struct Case {
        const FormatEntry& format;
        std::string dataset;
        std::string error; // "" when the writer may write it
    } cases[] = {
        {volumes, path("plain.sqd"), ""},
        {volumes, path("new.sqd"), ""},
        {volumes, path("pipe"), "The SICAD destination `" + path("pipe") + "' is a FIFO: the SICAD writer writes only regular files"},
        {volumes, path("socket"), "is a socket"},
        {volumes, path("zero-link"), "is a character device"},
        {volumes, folder_.path().string(), "is a folder"},
        {transfer, path("out.itf"), "comes with `" + path("out.ili") + "', which is a FIFO"},
        {transfer, path("pipe.itf"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset);
        std::string error;
        EXPECT_EQ(writerMayWrite(&c.format, c.dataset, error), c.error.empty());
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The files as the readers find them: the model of a transfer file in the case of its extension first,
// a set's further volumes beside the file its first volume's link leads to, and no further volume that
// another user put in a sticky folder everybody may write to.
TEST_F(DatasetCheckTest, ADatasetsFilesAreThoseItsReaderTakes)
{
    const FormatEntry transfer{"INTERLIS", "", "", "", "", "", DatasetKind::file, {".itf", ".ili"}};
    const FormatEntry volumes{"SICAD", "", "", "", "", "", DatasetKind::volumes, {}};
    std::ofstream(folder_ / "PLAN.ITF") << "x";
    ASSERT_EQ(mkfifo((folder_ / "PLAN.ILI").c_str(), 0600), 0);
    // PLAN.itf and PLAN.ili were never made, so a listed name need not exist. PLAN.ILI must be
    // among them for the refusal below.
    EXPECT_EQ(datasetFiles(transfer, path("PLAN.ITF")),
              (std::vector<std::string>{path("PLAN.ITF"), path("PLAN.itf"), path("PLAN.ili"), path("PLAN.ILI")}));
    std::string error;
    EXPECT_FALSE(readerMayOpen(&transfer, path("PLAN.ITF"), error));
    EXPECT_NE(error.find("comes with `" + path("PLAN.ILI") + "', which is a FIFO"), std::string::npos) << error;

    std::filesystem::create_directory(folder_ / "L");
    std::filesystem::create_symlink("../set.001", folder_ / "L" / "link.001");
    std::filesystem::create_symlink(folder_ / "set.001", folder_ / "L" / "current.sqd");
    // A decoy: looking for volumes beside the link instead of beside its target would find this
    // file.
    std::ofstream(folder_ / "L" / "link.002") << "x";
    // Further volumes are named from the resolved target, so the expected names need the folder's
    // canonical path, which differs if the temporary folder is itself reached through a link.
    const std::string real = std::filesystem::canonical(folder_.path()).string();
    for (const char* name : {"L/link.001", "L/current.sqd"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(datasetFiles(volumes, path(name)),
                  (std::vector<std::string>{path(name), real + "/set.002", real + "/set.003"}));
    }

    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    // Skipping returns from the test here, after the expectations above have run. The pointer is
    // also null for root when the system has no such user.
    if (other == nullptr)
        GTEST_SKIP() << "a file of another user needs root to make";
    std::filesystem::create_directory(folder_ / "open");
    // Set explicitly because the umask would limit the mode of a new folder; the leading 1 is the
    // sticky bit.
    ASSERT_EQ(::chmod((folder_ / "open").c_str(), 01777), 0);
    std::ofstream(folder_ / "open" / "v.001") << "x";
    ASSERT_EQ(mkfifo((folder_ / "open" / "v.002").c_str(), 0600), 0);
    ASSERT_EQ(::chown((folder_ / "open" / "v.002").c_str(), other->pw_uid, other->pw_gid), 0);
    EXPECT_EQ(datasetFiles(volumes, path("open/v.001")), std::vector<std::string>{path("open/v.001")});
    EXPECT_TRUE(readerMayOpen(&volumes, path("open/v.001"), error)) << "the reader does not take the FIFO";
}

// One file under two names, by device and inode when it exists, by its canonical name when it does not.
TEST_F(DatasetCheckTest, OneFileIsFoundWhateverItIsCalled)
{
    std::filesystem::create_hard_link(folder_ / "plain.sqd", folder_ / "hard.sqd");
    std::filesystem::create_symlink(folder_ / "plain.sqd", folder_ / "soft.sqd");
    const std::vector<NamedFile> source{{"source", path("set.001")}, {"source", path("plain.sqd")}};
    const struct {
        std::string written;
        std::string message; // "" when it is no file of the source
    } cases[] = {
        {path("plain.sqd"), "The destination `" + path("plain.sqd") + "' is the source `" + path("plain.sqd") + "'"},
        {path("hard.sqd"), "The destination `" + path("hard.sqd") + "' is the source `" + path("plain.sqd") + "'"},
        {path("soft.sqd"), "is the source `" + path("plain.sqd") + "'"},
        {(folder_.path() / "." / "set.001").string(), "is the source `" + path("set.001") + "'"},
        {path("set.002"), ""},
        {path("missing.sqd"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        // The first list is searched for in the second, and the message gives the role and name
        // from both. Only listed files count: set.002 is no match although set.001 is in the
        // source.
        const std::string message = sameFileIn({{"destination", c.written}}, source);
        EXPECT_EQ(message.empty(), c.message.empty()) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
    const std::string log = (folder_.path() / "new" / ".." / "out.sqd").string();
    // The folder must exist before the call for `new/..' to resolve on disk; the string above
    // needs no folder.
    std::filesystem::create_directory(folder_ / "new");
    EXPECT_NE(sameFileIn({{"log file", log}}, {{"destination", path("out.sqd")}}).find("is the destination"),
              std::string::npos)
        << "two files that do not exist yet, by their canonical names";
    // ".." after a link to a folder leads above the link's target, as the system takes the name.
    std::filesystem::create_directories(folder_ / "deep/sub");
    // `sublink/..' is the parent of deep/sub, so sublink/../out.sqd means deep/out.sqd. Cancelling
    // the two parts as text would give out.sqd in the test folder, which the last expectation
    // rules out.
    std::filesystem::create_symlink(folder_ / "deep/sub", folder_ / "sublink");
    EXPECT_NE(sameFileIn({{"log file", path("sublink/../out.sqd")}}, {{"destination", path("deep/out.sqd")}})
                  .find("is the destination"),
              std::string::npos);
    EXPECT_EQ(sameFileIn({{"log file", path("sublink/../out.sqd")}}, {{"destination", path("out.sqd")}}), "");
}

// One lock stands for every file a destination is made of: a transfer file and its model, the volumes
// of a set.
TEST_F(DatasetCheckTest, ADatasetIsLockedByOneOfItsFiles)
{
    const FormatEntry pair{"INTERLIS", "", "", "", "", "", DatasetKind::file, {".itf", ".ili"}};
    const FormatEntry volumes{"SICAD", "", "", "", "", "", DatasetKind::volumes, {}};
    FormatEntry database = volumes;
    database.datasetKind = DatasetKind::database;
    // A run locks every file of a pair too, so that a run of another format into one of them meets it.
    const struct {
        // Either file of a pair, or the name without extension, leads to the key /d/plan.itf, so
        // runs given different names still meet. set.002 is reduced to set.001, while `0a2' is no
        // number and the name stays whole. A database yields an empty key and no keys.
        const FormatEntry& format;
        std::string dataset, key;
        std::vector<std::string> keys;
    } cases[] = {
        {pair, "/d/plan.itf", "/d/plan.itf", {"/d/plan.itf", "/d/plan.ili"}},
        {pair, "/d/plan.ili", "/d/plan.itf", {"/d/plan.itf", "/d/plan.ili"}},
        {pair, "/d/plan", "/d/plan.itf", {"/d/plan.itf", "/d/plan.ili"}},
        {volumes, "/d/set.002", "/d/set.001", {"/d/set.001"}},
        {volumes, "/d/set.sqd", "/d/set.sqd", {"/d/set.sqd"}},
        {volumes, "/d/set.0a2", "/d/set.0a2", {"/d/set.0a2"}},
        {database, "GIS", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataset);
        EXPECT_EQ(destinationKey(c.format, c.dataset), c.key);
        EXPECT_EQ(destinationKeys(c.format, c.dataset), c.keys);
    }
}
