#include "DestinationLock.h"

#include "tvFiles.h"
#include "tvStagedFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vkxengine {

namespace {

// The most bytes of a name a lock file's name repeats: with what follows it stays within the longest
// name a folder takes.
constexpr std::size_t kNameKept = 200;
// How often a lock found taken is tried again, a little apart, before the destination counts as in
// use: another run may be looking at it for a moment (below).
constexpr int kBusyTries = 5;
constexpr auto kBusyPause = std::chrono::milliseconds(20);

std::string hashText(const std::string& text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return digits;
}

// The lock file's name for the path below its folder ("plan.sqd", or "new/plan.sqd" for a folder not
// made yet). In a sticky folder every user has a file of his own.
std::string lockName(const std::string& below, bool own)
{
    const std::size_t slash = below.find('/');
    const std::string first = below.substr(0, slash);
    std::string name = slash == std::string::npos && first.size() <= kNameKept
                           ? first + ".vkxlock"
                           : first.substr(0, kNameKept) + ".vkxlock-" + hashText(below);
    if (own)
        name += "-" + std::to_string(::geteuid());
    return name;
}

// A folder to hold or look for lock files in; -1 when it cannot be opened.
int openFolder(const std::string& path, bool& sticky)
{
    const int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) != 0) {
        ::close(fd);
        return -1;
    }
    sticky = (info.st_mode & S_ISVTX) != 0;
    return fd;
}

// Where the destination's lock lies: the nearest folder of its path that exists (by its real name)
// and the path below it; missing names the first folder still to be made ("" when there is none).
struct Place {
    std::string folder, below, missing;
};

bool placeOf(const std::string& file, Place& place)
{
    std::string folder = tvFolderOf(file);
    place.below = tvLastName(file);
    place.missing.clear();
    for (;;) {
        char real[PATH_MAX];
        if (::realpath(folder.c_str(), real) != nullptr) {
            place.folder = real;
            return true;
        }
        if (errno != ENOENT || folder == "/" || folder == ".")
            return false;
        place.below = tvLastName(folder) + "/" + place.below;
        place.missing = folder;
        folder = tvFolderOf(folder);
    }
}

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A lock that does not wait, tried again where a signal cut it short: 0, or -1 with errno.
int lockNow(int fd, int operation)
{
    int locked = 0;
    while ((locked = ::flock(fd, operation | LOCK_NB)) != 0 && errno == EINTR) {
    }
    return locked;
}

// unneeded: no file can be made where the lock would lie, so no run writes the destination there.
enum class Taken { locked, busy, failed, unneeded };

// Takes the lock of the file name in the folder, making the file when it is missing. A file removed
// by the run that held it, between its opening here and the lock, is no lock: the lock is taken again
// on the file the name now leads to. In a sticky folder (own) a file of another user under this
// user's name is taken away where that is allowed, else refused.
Taken takeLock(int folder, const std::string& name, bool own, int& fd, std::string& error)
{
    for (int tries = 0; tries < 100; ++tries) {
        fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            fd = ::openat(folder, name.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
            if (fd < 0 && errno == EEXIST)
                continue;
            if (fd < 0 && (errno == EACCES || errno == EROFS))
                return Taken::unneeded;
            // The runs of other users open it to lock it too.
            if (fd >= 0 && !own)
                ::fchmod(fd, 0644);
        }
        if (fd < 0) {
            error = std::strerror(errno);
            return Taken::failed;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || (own && opened.st_uid != ::geteuid())) {
            const bool regular = S_ISREG(opened.st_mode);
            ::close(fd);
            fd = -1;
            if (regular && ::unlinkat(folder, name.c_str(), 0) == 0)
                continue;
            error = regular ? "it belongs to another user" : "it is no regular file";
            return Taken::failed;
        }
        int locked = -1;
        for (int busy = 0; busy < kBusyTries; ++busy) {
            if ((locked = lockNow(fd, LOCK_EX)) == 0 || errno != EWOULDBLOCK)
                break;
            std::this_thread::sleep_for(kBusyPause);
        }
        if (locked != 0) {
            const int reason = errno;
            ::close(fd);
            fd = -1;
            if (reason == EWOULDBLOCK)
                return Taken::busy;
            error = std::strerror(reason);
            return Taken::failed;
        }
        struct stat named {};
        if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(opened, named))
            return Taken::locked;
        ::close(fd);
        fd = -1;
    }
    error = "the lock file keeps changing";
    return Taken::failed;
}

// Whether a run holds the lock file of that name in the folder. Looked at with a shared lock, for a
// moment; in a sticky folder only this user's file counts.
bool heldIn(int folder, const std::string& name, bool own)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool held = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && (!own || info.st_uid == ::geteuid()))
        held = lockNow(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// Whether a run that found a folder of the path missing holds its lock in a folder above.
bool heldAbove(const Place& place)
{
    std::string folder = place.folder;
    std::string below = place.below;
    while (folder != "/") {
        below = tvLastName(folder) + "/" + below;
        folder = tvFolderOf(folder);
        bool sticky = false;
        const int fd = openFolder(folder, sticky);
        if (fd < 0)
            continue;
        const bool held = heldIn(fd, lockName(below, sticky), sticky);
        ::close(fd);
        if (held)
            return true;
    }
    return false;
}

} // namespace

DestinationLock::~DestinationLock()
{
    release();
}

// The lock file goes while it is still locked: a run that opened it meanwhile finds, once it has the
// lock, that the name no longer leads to its file, and takes the lock again under a file of its own.
void DestinationLock::release(Held& held)
{
    if (held.fd >= 0) {
        ::unlinkat(held.folder, held.name.c_str(), 0);
        ::close(held.fd);
    }
    if (held.folder >= 0)
        ::close(held.folder);
    held = {};
}

void DestinationLock::release()
{
    // The last taken first, so that a run that finds the first free finds the rest free too.
    while (!held_.empty()) {
        release(held_.back());
        held_.pop_back();
    }
}

bool DestinationLock::lock(const std::string& destination, std::string& error)
{
    return lock(std::vector<std::string>{destination}, error);
}

bool DestinationLock::lock(const std::vector<std::string>& destinations, std::string& error)
{
    release();
    for (const std::string& destination : destinations)
        if (!lockOne(destination, error)) {
            release();
            return false;
        }
    return true;
}

bool DestinationLock::lockOne(const std::string& destination, std::string& error)
{
    if (destination.empty())
        return true;
    held_.emplace_back();
    Held& held = held_.back();
    const auto unable = [&](const std::string& where, const std::string& reason) {
        release(held);
        error = "Unable to lock the destination `" + destination + "' (" + where + "): " + reason;
        return false;
    };
    const auto inUse = [&] {
        release(held);
        error = "The destination `" + destination +
                "' is in use by another run: it is written by one run at a time";
        return false;
    };
    std::string file, reason;
    if (!tvStagedFile::target(destination, file, reason))
        return unable(destination, reason);
    // A destination in no folder that can be reached or take a file (a name below a plain file, a
    // folder of another user's, a read-only disk) is written by no run: its writer says why.
    for (int tries = 0; tries < 100; ++tries) {
        Place place;
        if (!placeOf(file, place))
            return true;
        bool sticky = false;
        held.folder = openFolder(place.folder, sticky);
        if (held.folder < 0)
            return true;
        held.name = lockName(place.below, sticky);
        const std::string lockPath = "`" + place.folder + (place.folder == "/" ? "" : "/") + held.name + "'";
        int fd = -1;
        switch (takeLock(held.folder, held.name, sticky, fd, reason)) {
        case Taken::busy:
            return inUse();
        case Taken::failed:
            return unable(lockPath, reason);
        case Taken::unneeded:
            release(held);
            return true;
        case Taken::locked:
            held.fd = fd;
            break;
        }
        // A folder made meanwhile takes the lock from now on.
        if (struct stat made {}; !place.missing.empty() && ::lstat(place.missing.c_str(), &made) == 0) {
            release(held);
            continue;
        }
        if (heldAbove(place))
            return inUse();
        return true;
    }
    return unable(destination, "its folders keep changing");
}

std::vector<std::string> removeLeftStagedFiles(const std::vector<std::string>& files)
{
    std::vector<std::string> lines;
    for (const std::string& file : files)
        if (const int removed = tvStagedFile::removeLeftovers(file); removed > 0)
            lines.push_back("Removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
                            " that a stopped run left beside `" + file + "'");
    return lines;
}

} // namespace vkxengine
