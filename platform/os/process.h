#pragma once
// Child processes. Programs are started from argument vectors, never through a shell, and found by
// findProgram. Every child runs in a process group of its own with its standard input on /dev/null
// (or, for a piped child, on a pipe that holds what it is handed: a password, which must not stand on
// a command line that every user can read),
// and is reaped by a watcher as soon as it ends: no zombie stays behind, and a child is never
// signalled once it could have been reaped (its number might belong to another process by then).
// Every descriptor we open is close-on-exec, so a child inherits only what it is handed.

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vkxos {

// The program name (looked up by findProgram) followed by the arguments, passed as they stand.
using Argv = std::vector<std::string>;

// A started child, shared between its owner and its watcher.
class ProcessHandle {
public:
    ProcessHandle() = default;

    bool valid() const { return state_ != nullptr; }
    pid_t pid() const;
    // True once the child has ended and been reaped.
    bool finished() const;
    // Waits up to timeoutMs (forever when negative); true when the child has ended.
    bool waitFinished(int timeoutMs) const;
    // SIGKILL to the child's process group, while the child has not been reaped; true when sent.
    bool kill() const;
    // SIGTERM to the child's process group, so that it can end in order; SIGKILL to the group when the
    // child has not ended after graceMs. True when the first signal was sent. Never waits.
    bool terminate(int graceMs) const;
    // How the child ended, once finished: its exit code, or 128 + the number of the signal that
    // ended it; -1 before.
    int exitCode() const;
    // The number of the signal that ended the child, once finished; 0 when it exited (or runs).
    int endSignal() const;

private:
    struct State;
    friend ProcessHandle spawnWatched(pid_t);
    std::shared_ptr<State> state_;
};

// Starts a program with its standard output and error on outputFd (/dev/null when -1) and its standard
// input on inputFd (/dev/null when -1), in a process group of its own (a session of its own when
// newSession). Returns an invalid handle and sets *error, naming the program, when it cannot be found
// or started.
ProcessHandle startProcess(const Argv& argv, int outputFd, bool newSession, std::string* error = nullptr,
                           int inputFd = -1);

// Starts a program that runs on its own: a session of its own, every standard stream on /dev/null,
// no descriptor of ours, never waited for by the caller.
bool startDetached(const Argv& argv, std::string* error = nullptr);

// One child whose standard output and standard error arrive on a single pipe, read line by line.
// start, readLine and close belong to one thread; isOpen and kill may be called from any thread.
class PipedChild {
public:
    enum class Read {
        Line,    // a line, without its line end; carriage returns are dropped
        Waiting, // nothing complete arrived within the timeout
        End,     // every writer has closed the pipe and all text has been handed out
    };

    PipedChild() = default;
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;
    ~PipedChild();

    // Refused (false) while a child is open: its pipe would be lost. The child reads input on its
    // standard input, then its end (/dev/null when there is none); input larger than a pipe holds
    // (64 KiB) is refused, since the child could not be started before it was read.
    bool start(const Argv& argv, std::string* error = nullptr, const std::string& input = {});
    // Only whole lines are returned; when the pipe ends, an unterminated rest comes as a last line
    // before End. The end is the end of the pipe, not the child's exit, so no output is lost.
    Read readLine(std::string& line, int timeoutMs);
    // Closes our end of the pipe; the child is left to its watcher.
    void close();
    bool isOpen() const;
    // Kills the child and its process group while it runs; true when a signal was sent.
    bool kill();
    // Asks the child and its process group to end, killing them after graceMs (ProcessHandle::terminate).
    bool terminate(int graceMs);
    const ProcessHandle& process() const { return process_; }

private:
    bool takeLine(std::string& line);

    mutable std::mutex mutex_;
    ProcessHandle process_;
    bool open_ = false;
    int fd_ = -1;
    bool endOfPipe_ = false;
    std::string buffer_;
};

} // namespace vkxos
