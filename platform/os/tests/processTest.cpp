#include "process.h"
#include "sound.h"
#include "userinfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const std::string stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";

std::string readAll(const fs::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("process_" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        record_ = folder_ / "record.txt";
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        setenv("PATH", (stubFolder + ":" + savedPath_).c_str(), 1);
        setenv("VKX_STUB_RECORD", record_.c_str(), 1);
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        unsetenv("VKX_STUB_RECORD");
        unsetenv("VKX_STUB_SLEEP_MS");
        fs::remove_all(folder_);
    }
    // Waits until the record holds at least lines lines.
    std::string waitForRecord(int lines)
    {
        std::string text;
        for (int i = 0; i < 100; ++i) {
            text = readAll(record_);
            if (std::count(text.begin(), text.end(), '\n') >= lines)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return text;
    }

    fs::path folder_;
    fs::path record_;
    std::string savedPath_;
};

TEST_F(ProcessTest, ChildRunsInItsOwnGroupAndIsReaped)
{
    setenv("VKX_STUB_SLEEP_MS", "300", 1);
    std::string error;
    const auto child = vkxos::startProcess({"vkxlook.exe", "@DGN@a b"}, -1, false, &error);
    ASSERT_TRUE(child.valid()) << error;
    EXPECT_EQ(getpgid(child.pid()), child.pid());
    EXPECT_FALSE(child.finished());
    EXPECT_TRUE(child.waitFinished(5000));
    EXPECT_FALSE(child.kill()) << "a reaped child is never signalled";
    EXPECT_EQ(readAll(record_), "vkxlook\t@DGN@a b\nvkxlook\tfinished\n");
}

TEST_F(ProcessTest, KillEndsARunningChild)
{
    setenv("VKX_STUB_SLEEP_MS", "10000", 1);
    const auto child = vkxos::startProcess({"vkxcanvas"}, -1, false);
    ASSERT_TRUE(child.valid());
    waitForRecord(1);
    EXPECT_TRUE(child.kill());
    EXPECT_TRUE(child.waitFinished(5000));
    EXPECT_EQ(readAll(record_), "vkxcanvas\n");
}

TEST_F(ProcessTest, DetachedChildRunsInASessionOfItsOwn)
{
    std::string error;
    EXPECT_TRUE(vkxos::startDetached({"vkxcanvas.exe"}, &error)) << error;
    EXPECT_EQ(waitForRecord(1), "vkxcanvas\n");
    EXPECT_FALSE(vkxos::startDetached({"nosuchprogram"}, &error));
    EXPECT_NE(error.find("nosuchprogram"), std::string::npos);
}

TEST_F(ProcessTest, PipedChildIsRefusedWhileAnotherIsOpen)
{
    const auto script = folder_ / "script.txt";
    std::ofstream(script) << "#STUB SLEEP 200\n#STUB PRINT one\n";
    vkxos::PipedChild child;
    ASSERT_TRUE(child.start({"vkx", script.string()}));
    std::string error;
    EXPECT_FALSE(child.start({"vkx", script.string()}, &error));
    std::string line;
    EXPECT_EQ(child.readLine(line, 5000), vkxos::PipedChild::Read::Line);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(child.readLine(line, 5000), vkxos::PipedChild::Read::End);
    child.close();
    EXPECT_TRUE(child.start({"vkx", script.string()}));
}

TEST_F(ProcessTest, SoundStopsThePreviousOneAndNeedsAPlayer)
{
    EXPECT_FALSE(vkxos::playWaveAsync("")) << "nothing to play";
    const fs::path players = folder_ / "players";
    fs::create_directories(players);
    fs::create_symlink(stubFolder + "/vkxrecord", players / "aplay");
    setenv("PATH", players.c_str(), 1);
    setenv("VKX_STUB_SLEEP_MS", "1500", 1);
    ASSERT_TRUE(vkxos::playWaveAsync("/sounds/first.wav"));
    waitForRecord(1);
    ASSERT_TRUE(vkxos::playWaveAsync("/sounds/second.wav"));
    EXPECT_EQ(waitForRecord(3), "aplay\t/sounds/first.wav\naplay\t/sounds/second.wav\naplay\tfinished\n");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(readAll(record_), "aplay\t/sounds/first.wav\naplay\t/sounds/second.wav\naplay\tfinished\n");

    setenv("PATH", "/nonexistent", 1);
    EXPECT_FALSE(vkxos::playWaveAsync("/sounds/first.wav")) << "no player: silently nothing";
}

TEST(UserInfoTest, NamesTheEffectiveUser)
{
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(vkxos::userName(), entry->pw_name);
}

} // namespace
