#include "process.h"
#include "sound.h"
#include "userinfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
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
// Long enough for any start or end of a child on a loaded machine: tests wait on conditions, and
// this only bounds a wait that would otherwise never end.
constexpr int patienceMs = 60000;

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
        unsetenv("VKX_STUB_WAIT_FILE");
        // Children still waiting for their release go on to their end; one that is still writing its
        // record can put a file into the folder while it is being removed, so removal is retried.
        release();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        std::error_code error;
        while (fs::remove_all(folder_, error) == static_cast<std::uintmax_t>(-1) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(error) << error.message();
    }
    // Children started from now on run until release() (the stub waits for the file).
    void holdChildren() { setenv("VKX_STUB_WAIT_FILE", releaseFile().c_str(), 1); }
    fs::path releaseFile() const { return folder_ / "release"; }
    void release() { std::ofstream(releaseFile()).flush(); }
    // Waits until the record holds at least lines lines.
    std::string waitForRecord(int lines)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
        std::string text = readAll(record_);
        while (std::count(text.begin(), text.end(), '\n') < lines && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            text = readAll(record_);
        }
        return text;
    }

    fs::path folder_;
    fs::path record_;
    std::string savedPath_;
};

TEST_F(ProcessTest, ChildRunsInItsOwnGroupAndIsReaped)
{
    holdChildren();
    std::string error;
    const auto child = vkxos::startProcess({"vkxlook.exe", "@DGN@a b"}, -1, false, &error);
    ASSERT_TRUE(child.valid()) << error;
    EXPECT_EQ(getpgid(child.pid()), child.pid());
    EXPECT_FALSE(child.finished());
    EXPECT_EQ(child.exitCode(), -1) << "not ended yet";
    release();
    EXPECT_TRUE(child.waitFinished(patienceMs));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_FALSE(child.kill()) << "a reaped child is never signalled";
    EXPECT_EQ(readAll(record_), "vkxlook\t@DGN@a b\nvkxlook\tfinished\n");
}

TEST_F(ProcessTest, KillEndsARunningChild)
{
    holdChildren(); // never released: only the kill ends the child
    const auto child = vkxos::startProcess({"vkxcanvas"}, -1, false);
    ASSERT_TRUE(child.valid());
    waitForRecord(1);
    EXPECT_TRUE(child.kill());
    EXPECT_TRUE(child.waitFinished(patienceMs));
    EXPECT_EQ(child.exitCode(), 128 + SIGKILL);
    EXPECT_EQ(child.endSignal(), SIGKILL);
    EXPECT_EQ(readAll(record_), "vkxcanvas\n");
}

// A child is asked to end first; one that does not is killed once the grace period is over.
TEST_F(ProcessTest, TerminateAsksFirstAndKillsAfterTheGracePeriod)
{
    const auto never = (folder_ / "never").string();
    const struct {
        const char* script;
        int graceMs;
        int exitCode;
    } cases[] = {
        {"#STUB ONTERM stopping\n", patienceMs, 1},
        {"#STUB IGNORETERM\n", 200, 128 + SIGKILL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        const auto script = folder_ / "held.txt";
        std::ofstream(script) << c.script << "#STUB PRINT started\n#STUB WAITFILE " << never << "\n";
        vkxos::PipedChild child;
        ASSERT_TRUE(child.start({"vkx", script.string()}));
        std::string line;
        ASSERT_EQ(child.readLine(line, patienceMs), vkxos::PipedChild::Read::Line);
        ASSERT_EQ(line, "started");
        EXPECT_TRUE(child.terminate(c.graceMs));
        EXPECT_TRUE(child.process().waitFinished(patienceMs));
        EXPECT_EQ(child.process().exitCode(), c.exitCode);
        child.close();
        EXPECT_FALSE(child.terminate(c.graceMs)) << "an ended child is never signalled";
    }
}

TEST_F(ProcessTest, FinishedChildTellsItsExitCode)
{
    const auto script = folder_ / "exit.txt";
    std::ofstream(script) << "#STUB EXIT 3\n";
    const auto child = vkxos::startProcess({"vkx", script.string()}, -1, false);
    ASSERT_TRUE(child.valid());
    EXPECT_TRUE(child.waitFinished(patienceMs));
    EXPECT_EQ(child.exitCode(), 3);
    EXPECT_EQ(child.endSignal(), 0) << "it exited";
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
    std::ofstream(script) << "#STUB WAITFILE " << releaseFile().string() << "\n#STUB PRINT one\n";
    vkxos::PipedChild child;
    ASSERT_TRUE(child.start({"vkx", script.string()}));
    std::string error;
    EXPECT_FALSE(child.start({"vkx", script.string()}, &error));
    release();
    std::string line;
    EXPECT_EQ(child.readLine(line, patienceMs), vkxos::PipedChild::Read::Line);
    EXPECT_EQ(line, "one");
    EXPECT_EQ(child.readLine(line, patienceMs), vkxos::PipedChild::Read::End);
    child.close();
    ASSERT_TRUE(child.start({"vkx", script.string()}));
    // Read to its end, so that no child of this test writes into a folder a later test uses.
    while (child.readLine(line, patienceMs) == vkxos::PipedChild::Read::Line) {
    }
    child.close();
}

TEST_F(ProcessTest, SoundStopsThePreviousOneAndNeedsAPlayer)
{
    EXPECT_FALSE(vkxos::playWaveAsync("")) << "nothing to play";
    const fs::path players = folder_ / "players";
    fs::create_directories(players);
    fs::create_symlink(stubFolder + "/vkxrecord", players / "aplay");
    setenv("PATH", players.c_str(), 1);
    holdChildren();
    ASSERT_TRUE(vkxos::playWaveAsync("/sounds/first.wav"));
    ASSERT_EQ(waitForRecord(1), "aplay\t/sounds/first.wav\n");
    ASSERT_TRUE(vkxos::playWaveAsync("/sounds/second.wav"));
    ASSERT_EQ(waitForRecord(2), "aplay\t/sounds/first.wav\naplay\t/sounds/second.wav\n");
    // Both players are held until now; the first was stopped before, so only the second finishes.
    release();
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
