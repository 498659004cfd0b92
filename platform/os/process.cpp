/*
 * Starts child processes with posix_spawn, each leading a process group of its own, and follows
 * them to their end. startProcess looks the program up, SpawnSetup arranges its streams and
 * signals, and spawnWatched gives the pid to a detached watcher thread. The watcher and the copies
 * of a ProcessHandle share one State, whose mutex orders reaping against signalling. PipedChild
 * adds a pipe for the child's output: after start, readLine is called until it returns End, and
 * close makes the object ready for another start.
 */
#include "process.h"

#include "programlookup.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace vkxos {

// Held by shared pointer from handles, the watcher and any terminate thread, so it outlives
// whichever goes first. Until reaped is set, exitCode and signal hold only their starting values.
struct ProcessHandle::State {
    std::mutex mutex;
    std::condition_variable ended;
    pid_t pid = -1;
    bool reaped = false;
    int exitCode = -1;
    int signal = 0;
};

// Needs no lock: the pid is stored before the watcher starts and does not change afterwards.
pid_t ProcessHandle::pid() const
{
    return state_ ? state_->pid : -1;
}

// An empty handle counts as finished, so a loop that waits on one ends.
bool ProcessHandle::finished() const
{
    if (!state_)
        return true;
    std::lock_guard lock(state_->mutex);
    return state_->reaped;
}

// A negative timeout waits without limit and 0 only looks. The result is whether the child has
// been reaped, so false means the time ran out.
bool ProcessHandle::waitFinished(int timeoutMs) const
{
    if (!state_)
        return true;
    std::unique_lock lock(state_->mutex);
    const auto done = [this] { return state_->reaped; };
    if (timeoutMs < 0) {
        state_->ended.wait(lock, done);
        return true;
    }
    return state_->ended.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

// Gives -1 for an empty handle and for a child that has not been reaped yet, so ask finished() or
// waitFinished() first.
int ProcessHandle::exitCode() const
{
    if (!state_)
        return -1;
    std::lock_guard lock(state_->mutex);
    return state_->exitCode;
}

int ProcessHandle::endSignal() const
{
    if (!state_)
        return 0;
    std::lock_guard lock(state_->mutex);
    return state_->signal;
}

bool ProcessHandle::kill() const
{
    if (!state_)
        return false;
    std::lock_guard lock(state_->mutex);
    if (state_->reaped)
        return false;
    // The negative number addresses the whole process group, so helpers the child started in that
    // group are killed with it. This relies on SpawnSetup making the child a group leader.
    return ::kill(-state_->pid, SIGKILL) == 0;
}

// Returns as soon as SIGTERM is sent, not when the child has ended. A detached thread then waits
// up to graceMs and sends SIGKILL if the child has still not been reaped.
bool ProcessHandle::terminate(int graceMs) const
{
    if (!state_)
        return false;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->reaped || ::kill(-state_->pid, SIGTERM) != 0)
            return false;
    }
    std::thread([state = state_, graceMs] {
        std::unique_lock lock(state->mutex);
        // wait_for returns with the lock held again, so the watcher cannot reap the child between
        // this check and the signal.
        if (!state->ended.wait_for(lock, std::chrono::milliseconds(graceMs), [&] { return state->reaped; }))
            ::kill(-state->pid, SIGKILL);
    }).detach();
    return true;
}

// The watcher waits for the child without reaping it, then reaps it under the lock, so kill() never
// signals a number that has already been given back to the system.
ProcessHandle spawnWatched(pid_t pid)
{
    ProcessHandle handle;
    handle.state_ = std::make_shared<ProcessHandle::State>();
    handle.state_->pid = pid;
    std::thread([state = handle.state_] {
        siginfo_t info{};
        while (waitid(P_PID, id_t(state->pid), &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        std::lock_guard lock(state->mutex);
        int status = 0;
        // The child has already ended, so this returns at once and does not hold up others waiting
        // for the lock.
        while (waitpid(state->pid, &status, 0) < 0 && errno == EINTR) {
        }
        state->signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
        // Follows the shell's convention: a child ended by SIGKILL, signal 9, gives 128 + 9 = 137.
        // A program may also exit with 137 itself; endSignal() tells the two apart.
        state->exitCode = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        state->reaped = true;
        state->ended.notify_all();
    }).detach();
    return handle;
}

namespace {

void setError(std::string* error, std::string text)
{
    if (error)
        *error = std::move(text);
}

// Owns the two posix_spawn objects from construction to destruction; copying is barred because
// both copies would destroy them.
class SpawnSetup {
public:
    SpawnSetup(int outputFd, bool newSession, int inputFd)
    {
        // The actions run in the child in the order they are added. dup2 leaves the new descriptor
        // open across exec, so pipe ends made with O_CLOEXEC reach the child only as its standard
        // streams.
        posix_spawn_file_actions_init(&actions_);
        if (inputFd >= 0)
            posix_spawn_file_actions_adddup2(&actions_, inputFd, 0);
        else
            posix_spawn_file_actions_addopen(&actions_, 0, "/dev/null", O_RDONLY, 0);
        if (outputFd >= 0) {
            posix_spawn_file_actions_adddup2(&actions_, outputFd, 1);
            posix_spawn_file_actions_adddup2(&actions_, outputFd, 2);
        } else {
            posix_spawn_file_actions_addopen(&actions_, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_adddup2(&actions_, 1, 2);
        }
        posix_spawnattr_init(&attributes_);
        // A session leader cannot change its group, and it leads a new group anyway.
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        // Either way the child's group number equals its pid, which kill() and terminate() depend
        // on. A new session also cuts it off from the caller's terminal.
        flags |= newSession ? POSIX_SPAWN_SETSID : POSIX_SPAWN_SETPGROUP;
        posix_spawnattr_setflags(&attributes_, flags);
        // 0 means a new group numbered after the child. It takes effect only together with
        // POSIX_SPAWN_SETPGROUP.
        posix_spawnattr_setpgroup(&attributes_, 0);
        sigset_t none;
        sigemptyset(&none);
        // Blocked and ignored signals are inherited across exec. Without the empty mask and the
        // defaults below, a child of a program that blocks or ignores SIGTERM could miss
        // terminate().
        posix_spawnattr_setsigmask(&attributes_, &none);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGUSR1, SIGUSR2})
            sigaddset(&defaults, signal);
        posix_spawnattr_setsigdefault(&attributes_, &defaults);
    }
    ~SpawnSetup()
    {
        posix_spawnattr_destroy(&attributes_);
        posix_spawn_file_actions_destroy(&actions_);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    int spawn(pid_t* pid, const std::string& path, const Argv& argv)
    {
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        // The result is an error number, not -1 with errno, so the caller hands it straight to
        // strerror.
        return posix_spawn(pid, path.c_str(), &actions_, &attributes_, args.data(), environ);
    }

private:
    posix_spawn_file_actions_t actions_;
    posix_spawnattr_t attributes_;
};

} // namespace

// On failure the handle is empty and *error, if given, says why. Negative descriptors stand for
// /dev/null. The caller keeps ownership of the descriptors it passes and closes them itself.
ProcessHandle startProcess(const Argv& argv, int outputFd, bool newSession, std::string* error, int inputFd)
{
    if (argv.empty() || argv.front().empty()) {
        setError(error, "no program named");
        return {};
    }
    const std::string path = findProgram(argv.front());
    if (path.empty()) {
        setError(error, "program \"" + argv.front() + "\" not found");
        return {};
    }
    // The child sees the path it was found at as its name, so it can find its own folder.
    Argv named = argv;
    named.front() = path;
    SpawnSetup setup(outputFd, newSession, inputFd);
    pid_t pid = -1;
    if (const int failure = setup.spawn(&pid, path, named); failure != 0) {
        setError(error, "cannot start \"" + path + "\": " + std::strerror(failure));
        return {};
    }
    return spawnWatched(pid);
}

bool startDetached(const Argv& argv, std::string* error)
{
    return startProcess(argv, -1, true, error).valid();
}

PipedChild::~PipedChild()
{
    close();
}

namespace {

// A pipe that holds the input whole, its write end closed: the read end, or -1 with *error.
int inputPipe(const std::string& input, std::string* error)
{
    int ends[2];
    // Nobody reads yet while the input is written, so a blocking write to a full pipe would hang
    // for good. Non-blocking, it fails instead: with a pipe of 65536 bytes, an input of 70000 is
    // refused.
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        setError(error, std::string("cannot create a pipe: ") + std::strerror(errno));
        return -1;
    }
    size_t done = 0;
    while (done < input.size()) {
        const ssize_t n = ::write(ends[1], input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            setError(error, "the input for the child is larger than a pipe holds");
            ::close(ends[0]);
            ::close(ends[1]);
            return -1;
        }
        done += size_t(n);
    }
    ::close(ends[1]);
    // The child reads as it likes: blocking.
    ::fcntl(ends[0], F_SETFL, 0);
    return ends[0];
}

} // namespace

// Both pipes are made before the child, and each failure closes what was opened so far. The
// members change only once the child runs, so a failed start leaves the object as it was.
bool PipedChild::start(const Argv& argv, std::string* error, const std::string& input)
{
    std::lock_guard lock(mutex_);
    if (open_) {
        setError(error, "a child is already running");
        return false;
    }
    // Without input the child reads from /dev/null and sees the end at once.
    const int inputFd = input.empty() ? -1 : inputPipe(input, error);
    if (!input.empty() && inputFd < 0)
        return false;
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        setError(error, std::string("cannot create a pipe: ") + std::strerror(errno));
        if (inputFd >= 0)
            ::close(inputFd);
        return false;
    }
    ProcessHandle process = startProcess(argv, ends[1], false, error, inputFd);
    // Only the child may hold the write end, or the pipe would never end.
    ::close(ends[1]);
    if (inputFd >= 0)
        ::close(inputFd);
    if (!process.valid()) {
        ::close(ends[0]);
        return false;
    }
    process_ = process;
    fd_ = ends[0];
    open_ = true;
    endOfPipe_ = false;
    buffer_.clear();
    return true;
}

// Takes one line from the buffer and drops every \r in it. Text without a line end is handed out
// only after the pipe has ended: "ab\r\ncd" gives "ab" now and "cd" at the end.
bool PipedChild::takeLine(std::string& line)
{
    const auto end = buffer_.find('\n');
    if (end == std::string::npos && !(endOfPipe_ && !buffer_.empty()))
        return false;
    line.clear();
    const size_t length = end == std::string::npos ? buffer_.size() : end;
    for (size_t i = 0; i < length; ++i)
        if (buffer_[i] != '\r')
            line += buffer_[i];
    buffer_.erase(0, end == std::string::npos ? length : end + 1);
    return true;
}

// Takes no lock, so kill() and terminate() get through while it waits. It must not run at the same
// time as start() or close(), which change the descriptor and buffer it uses.
PipedChild::Read PipedChild::readLine(std::string& line, int timeoutMs)
{
    line.clear();
    if (fd_ < 0)
        return Read::End;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // The first round polls even with a timeout of 0, so output that is already there is still
    // picked up.
    for (bool polled = false;; polled = true) {
        if (takeLine(line))
            return Read::Line;
        if (endOfPipe_)
            return Read::End;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A child that writes without line ends must not keep the reader past its timeout.
        if (polled && left.count() <= 0)
            return Read::Waiting;
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, int(std::max<long long>(left.count(), 0)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            return Read::Waiting;
        char chunk[4096];
        const ssize_t n = ready < 0 ? -1 : ::read(fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // The loop goes round once more after this, so takeLine can hand out a last line without a
        // line end before End is returned.
        if (n <= 0)
            endOfPipe_ = true; // the end, or a broken pipe
        else
            buffer_.append(chunk, size_t(n));
    }
}

// Does not stop the child: it only drops the read end, and the watcher still reaps the process.
// Calling it again does nothing more, so the destructor may follow an explicit close.
void PipedChild::close()
{
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    open_ = false;
    buffer_.clear();
}

bool PipedChild::isOpen() const
{
    std::lock_guard lock(mutex_);
    return open_;
}

bool PipedChild::kill()
{
    std::lock_guard lock(mutex_);
    // After close() this answers false even if the child still runs, so a child that must end has
    // to be killed before closing.
    return open_ && process_.kill();
}

bool PipedChild::terminate(int graceMs)
{
    std::lock_guard lock(mutex_);
    return open_ && process_.terminate(graceMs);
}

} // namespace vkxos
