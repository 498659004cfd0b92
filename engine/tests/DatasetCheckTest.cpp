#include "DatasetCheck.h"

#include "FormatRegistry.h"
#include "tvTestFiles.h"

#include <gtest/gtest.h>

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
        for (const char* name : {"plain.sqd", "set.001", "set.002", "gap.001", "gap.003"})
            std::ofstream(folder_ / name) << "x";
        ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((folder_ / "set.003").c_str(), 0600), 0);
        ASSERT_EQ(mkfifo((folder_ / "gap.004").c_str(), 0600), 0);
        std::filesystem::create_symlink("/dev/zero", folder_ / "zero-link");
        bindSocket((folder_ / "socket").string());
    }
    void TearDown() override
    {
        if (socket_ >= 0)
            close(socket_);
    }
    void bindSocket(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(path.size(), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(socket_, 0);
        ASSERT_EQ(bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    }
    std::string path(const char* name) const { return (folder_ / name).string(); }

    const TestFolder folder_;
    int socket_ = -1;
};

} // namespace

TEST_F(DatasetCheckTest, AFileFormatsReaderIsHandedOnlyWhatItReads)
{
    const FormatEntry file{"SICAD", "", "", "", "", "", DatasetKind::file, {}};
    FormatEntry volumes = file, folder = file, database = file;
    volumes.datasetKind = DatasetKind::volumes;
    folder.datasetKind = DatasetKind::folder;
    database.datasetKind = DatasetKind::database;
    struct Case {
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
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    std::string error;
    EXPECT_TRUE(readerMayOpen(nullptr, "/dev/zero", error)) << "no format, nothing known";
}
