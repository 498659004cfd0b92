#pragma once
// The engine program run as the translator runs it, for end-to-end tests: argv, an installation
// folder of the test's own, standard output and error captured as lines, the exit status, and the
// translator's verdict on them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

struct EngineOutput {
    int status = -1;   // the exit status; -1 when the process ended by a signal
    int signal = 0;    // the signal that ended it
    long maxRssKb = 0; // its peak resident memory
    std::vector<std::string> lines;

    bool has(const std::string& text) const
    {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }
    std::string all() const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }
};

// An engine started and not yet waited for: its process and the read end of its output.
struct StartedVkx {
    pid_t pid = -1;
    int output = -1;
};

// home: the installation folder (VKX_HOME), ending in "/"; extraEnv: more NAME=value entries; input:
// what the engine reads on its standard input (a pipe filled before it starts, then its end).
inline StartedVkx startVkx(const std::string& program, const std::string& home, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv = {}, const std::string& input = {})
{
    int fds[2], in[2];
    EXPECT_EQ(pipe2(fds, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(in, O_CLOEXEC), 0);
    EXPECT_EQ(write(in[1], input.data(), input.size()), ssize_t(input.size())) << "the input fits in a pipe";
    close(in[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    std::vector<std::string> env = {"VKX_HOME=" + home};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("VKX_HOME=", 0) != 0)
            env.emplace_back(*e);
    std::vector<char*> argv{const_cast<char*>(program.c_str())}, envp;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    StartedVkx started;
    const int spawned = posix_spawn(&started.pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    close(in[0]);
    EXPECT_EQ(spawned, 0) << program;
    if (spawned != 0)
        started.pid = -1;
    started.output = fds[0];
    return started;
}

// Reads the engine's output to its end and waits for it. With a timeout, an engine still running
// after so many milliseconds is killed (its output then ends with "(killed after the timeout)").
inline EngineOutput finishVkx(StartedVkx started, int timeoutMs = -1)
{
    EngineOutput run;
    std::string output;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd wait{started.output, POLLIN, 0};
            if (left.count() <= 0 || poll(&wait, 1, int(left.count())) == 0) {
                if (started.pid > 0)
                    kill(started.pid, SIGKILL);
                output += "\n(killed after the timeout)\n";
                timeoutMs = -1;
                continue;
            }
        }
        const ssize_t n = read(started.output, buffer, sizeof buffer);
        if (n <= 0)
            break;
        output.append(buffer, size_t(n));
    }
    close(started.output);
    int status = 0;
    struct rusage usage {};
    if (started.pid > 0 && wait4(started.pid, &status, 0, &usage) == started.pid) {
        if (WIFEXITED(status))
            run.status = WEXITSTATUS(status);
        if (WIFSIGNALED(status))
            run.signal = WTERMSIG(status);
        run.maxRssKb = usage.ru_maxrss;
    }
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    return run;
}

inline EngineOutput runVkx(const std::string& program, const std::string& home, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv = {}, const std::string& input = {})
{
    return finishVkx(startVkx(program, home, args, extraEnv, input));
}

// The translator's verdict: "SUCCESSFUL" in the next-to-last line, "FAILED" in one of the last two.
inline bool engineSucceeded(const EngineOutput& run)
{
    const size_t n = run.lines.size();
    return n > 2 && run.status == 0 && run.lines[n - 2].find("SUCCESSFUL") != std::string::npos &&
           run.lines[n - 2].find("FAILED") == std::string::npos && run.lines[n - 1].find("FAILED") == std::string::npos;
}

inline bool engineFailed(const EngineOutput& run)
{
    const size_t n = run.lines.size();
    return n >= 2 && run.status == 1 &&
           (run.lines[n - 2].find("FAILED") != std::string::npos || run.lines[n - 1].find("FAILED") != std::string::npos);
}
