#pragma once
// The engine program run as the translator runs it, for end-to-end tests: argv, an installation
// folder of the test's own, standard output and error captured as lines, the exit status, and the
// translator's verdict on them.

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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

// home: the installation folder (VKX_HOME), ending in "/"; extraEnv: more NAME=value entries.
inline EngineOutput runVkx(const std::string& program, const std::string& home, const std::vector<std::string>& args,
                           const std::vector<std::string>& extraEnv = {})
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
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
    pid_t pid = 0;
    EngineOutput run;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, size_t(n));
    close(fds[0]);
    EXPECT_EQ(spawned, 0) << program;
    int status = 0;
    struct rusage usage {};
    if (spawned == 0 && wait4(pid, &status, 0, &usage) == pid) {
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
