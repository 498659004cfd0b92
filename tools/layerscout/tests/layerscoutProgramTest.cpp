// Runs the layerscout program itself, as the translator does.

#include "ProgramCases.h"
#include "TestFolder.h"
#include "kvtutil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves this declaration to the program. start() hands environ to the child, so variables
// set or cleared before the spawn take effect there.
extern char** environ;

namespace
{

using namespace layerscout_test;

const std::string program = VKX_TEST_BINARY_DIR "/bin/layerscout";

// Ties a started child to the files that receive its output. Each one made by start() needs one
// finish(), which collects the exit status and frees the process entry.
struct ChildRun {
    pid_t pid = -1;
    std::filesystem::path out;
    std::filesystem::path err;
};

// Returns without waiting, so a test can look at the program while it runs. Output goes to files
// instead of pipes, so the child cannot block on a full pipe that nobody reads.
ChildRun start(const std::vector<std::string>& arguments, const TestFolder& folder)
{
    ChildRun run;
    run.out = folder.path() / "stdout.txt";
    run.err = folder.path() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, run.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, run.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // argv wants pointers to non-const characters and a null pointer at the end. The pointers
    // borrow from program and arguments, which both outlive the call.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // posix_spawn returns the error number itself, so 0 is success. An ASSERT would not compile
    // here, as it returns no value from a function that must give one.
    EXPECT_EQ(posix_spawn(&run.pid, program.c_str(), &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Blocks until the child ends. A child ended by a signal gives -1, which matches none of the
// expected exit statuses.
int finish(const ChildRun& run)
{
    int status = 0;
    EXPECT_EQ(waitpid(run.pid, &status, 0), run.pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LayerscoutProgramTest : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(LayerscoutProgramTest, ProgramGivesExitStatusMessagesAndFile)
{
    const ProgramCase& c = GetParam();
    const TestFolder folder;
    const std::vector<std::string> arguments = prepareCase(c, folder);
    const ChildRun run = start(arguments, folder);
    // The output files are complete only once the child has ended, so the wait comes before the
    // reads.
    EXPECT_EQ(finish(run), c.exitCode);
    ::unsetenv("VKX_SDE_SCENARIO");

    const std::string err = TestFolder::read(run.err);
    const std::string out = TestFolder::read(run.out);
    const std::string file = TestFolder::read(folder.path() / "list.txt");
    EXPECT_EQ(err, expectedError(c, program, folder));
    EXPECT_EQ(out, "");
    EXPECT_EQ(file, c.file);
    // Neither password may show up in what the program wrote, whether the login worked or was
    // refused.
    for (const std::string& secret : {password, wrongPassword}) {
        EXPECT_EQ(err.find(secret), std::string::npos);
        EXPECT_EQ(out.find(secret), std::string::npos);
        EXPECT_EQ(file.find(secret), std::string::npos);
    }
}

// The program reads the installation's message catalogue ($VKX_HOME here).
INSTANTIATE_TEST_SUITE_P(Cases, LayerscoutProgramTest, ::testing::ValuesIn(programCases(std::getenv("VKX_HOME"))),
                         [](const auto& info) { return info.param.name; });

// Started as the translator starts it, without $VKX_HOME, the program finds the catalogue of the
// installation it belongs to and tells the connect in words.
TEST(LayerscoutCatalogueTest, ConnectMessagesComeFromTheInstallationsCatalogue)
{
    const TestFolder folder;
    useScenario("refused_connect.scn");
    // Copied into a string because the pointer from getenv may no longer be valid after unsetenv.
    const std::string home = std::getenv("VKX_HOME");
    ::unsetenv("VKX_HOME");
    // The child gets its environment at the spawn, so both variables can be put back while it
    // still runs.
    const ChildRun run = start(commandLine(password, "READ", (folder.path() / "list.txt").string()), folder);
    ::setenv("VKX_HOME", home.c_str(), 1);
    ::unsetenv("VKX_SDE_SCENARIO");
    EXPECT_EQ(finish(run), 1);
    const std::string err = TestFolder::read(run.err);
    // The leading newline demands that the message starts a line of its own, below the notice line
    // that precedes it.
    EXPECT_NE(err.find("\nConnecting to SDE server gis.example, database gisdb, instance esri_sde as user ann\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("is not present in the message file"), std::string::npos) << err;
    EXPECT_NE(err.find(connectError), std::string::npos) << "the failure itself follows: " << err;
}

TEST(LayerscoutProcessListTest, PasswordIsGoneFromTheRunningProgramsCommandLine)
{
    const TestFolder folder;
    useScenario("slow_connect.scn");
    const ChildRun run = start(commandLine(password, "READ", (folder.path() / "list.txt").string()), folder);
    ::unsetenv("VKX_SDE_SCENARIO");

    // The first log line is written after the arguments were read and before the slow connect.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // An error file that is still empty or absent reads as an empty string, so the loop just tries
    // again. The deadline keeps a silent child from holding up the test forever.
    while (TestFolder::read(run.err).find("LOGFILE") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // This has to come before finish(): an ended process shows no command line, and once waited
    // for, its /proc entry is gone.
    const std::string commandLineSeen = TestFolder::read("/proc/" + std::to_string(run.pid) + "/cmdline");
    EXPECT_EQ(finish(run), 0);

    // Shows that a real command line was read; an empty text would also lack the password and let
    // the next check pass for nothing.
    EXPECT_NE(commandLineSeen.find("gis.example"), std::string::npos);
    EXPECT_EQ(commandLineSeen.find(password), std::string::npos);
    EXPECT_EQ(TestFolder::read(folder.path() / "list.txt"), "ANN.ROADS\n");
}

} // namespace
