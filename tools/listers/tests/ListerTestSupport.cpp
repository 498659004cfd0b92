/*
 * Runs the built programs as child processes for the lister tests and gives back what they wrote.
 * A StartedProgram sends the child's three standard streams to files in a temporary folder of its
 * own, and its finish() waits for the end before reading them, so a run needs no pipes to be
 * served meanwhile. runProgram does both at once; runWithPipedOutput looks at the child's command
 * line in between, while the child is held up opening a named pipe. Failures to start are recorded
 * as test failures and leave a status of -1.
 */
#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is handed to posix_spawn, so variables a test
// has set with setenv reach the child.
extern char** environ;

namespace listers::test {

TempDir::TempDir()
{
    // mkdtemp replaces the six X's in place, so it needs a writable string, and `pattern` then
    // holds the real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "listers-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root = pattern;
}

TempDir::~TempDir()
{
    // The overload with an error code does not throw on a failed removal, as an exception leaving
    // a destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& contents) const
{
    // The temporary stream is closed at the end of this statement, so the contents are in the file
    // before its path is returned.
    std::ofstream(root / name, std::ios::binary) << contents;
    return root / name;
}

std::string readFile(const std::filesystem::path& path)
{
    std::error_code ignored;
    // Checked before the open because opening a named pipe for reading could block; the error code
    // turns a failed lookup into "<missing>" instead of an exception.
    if (!std::filesystem::is_regular_file(path, ignored))
        return "<missing>";
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<missing>";
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

namespace {

// A program started with its standard output and error going to files of a private folder.
class StartedProgram {
public:
    StartedProgram(const std::string& name, const std::vector<std::string>& args, const std::string& input = {})
    {
        const std::string inPath = captured.write("in", input).string();
        const std::string program = std::string(VKX_TEST_BINARY_DIR) + "/bin/" + name;
        const std::string outPath = captured.path("out").string(), errPath = captured.path("err").string();
        // posix_spawn wants pointers to non-const characters but does not change them. They point
        // into `program` and `args`, which outlive the call, and a null pointer must end the
        // array.
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The descriptors are opened in the child, so the test's own standard streams stay as they
        // are.
        posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
            // The value of `child` is not defined after a failed spawn; -1 keeps finish() from
            // waiting for some other process.
            child = -1;
            ADD_FAILURE() << "cannot start " << program;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    pid_t pid() const { return child; }

    ProgramRun finish()
    {
        ProgramRun run;
        if (child < 0)
            return run;
        int status = 0;
        ::waitpid(child, &status, 0);
        // The process has been reaped and its number may be used again, so a second finish() must
        // not wait for it.
        child = -1;
        // A program ended by a signal gives -1, which no exit status can equal.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = readFile(captured.path("out"));
        run.err = readFile(captured.path("err"));
        return run;
    }

private:
    // Removed together with this object, so finish() has to read the outputs into the result
    // first.
    TempDir captured;
    pid_t child = -1;
};

// The command line of a running process, its arguments separated by NULs.
std::string commandLineOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

ProgramRun runProgram(const std::string& name, const std::vector<std::string>& args, const std::string& input)
{
    return StartedProgram(name, args, input).finish();
}

PipedRun runWithPipedOutput(const std::string& name, const std::vector<std::string>& args,
                            const std::filesystem::path& pipe, const std::string& secret)
{
    PipedRun piped;
    // Made before the program starts; otherwise the program could create an ordinary file there
    // and not wait.
    if (::mkfifo(pipe.c_str(), 0600) != 0) {
        ADD_FAILURE() << "cannot make the pipe " << pipe;
        return piped;
    }
    StartedProgram program(name, args);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        // Empty until the new program's arguments are in place.
        piped.commandLine = commandLineOf(program.pid());
        // Both conditions are needed: an empty text also lacks the secret. If the time runs out,
        // the last command line read is kept, and the caller's checks fail on it.
        if (!piped.commandLine.empty() && piped.commandLine.find(secret) == std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);

    // Opening the reading end lets the program's open go on; it never waits for the pipe to be read
    // (the names fit in the pipe's buffer), so the pipe is drained once it has ended.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    piped.run = program.finish();
    char buffer[4096];
    // The writer has ended, so read returns 0 once the pipe is empty and the loop stops; with a
    // live writer a non-blocking read would return -1 instead and cut the text short.
    for (ssize_t n; reader >= 0 && (n = ::read(reader, buffer, sizeof buffer)) > 0;)
        piped.written.append(buffer, static_cast<std::size_t>(n));
    if (reader >= 0)
        ::close(reader);
    return piped;
}

} // namespace listers::test
