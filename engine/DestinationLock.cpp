#include "DestinationLock.h"

#include "DatasetCheck.h"
#include "tempfile.h"
#include "tvStagedFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vkxengine {

namespace {

// The lock file's name: a hash of the canonical name, which may be longer than a file name can be.
std::string lockFileName(const std::string& canonical)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char c : canonical) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.lock", static_cast<unsigned long long>(hash));
    return name;
}

// A folder of ours that nobody else may write to, made when it is missing.
bool privateFolder(const std::string& folder, std::string& error)
{
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "Unable to make the folder of the destination locks `" + folder + "': " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 022) != 0) {
        error = "The folder of the destination locks `" + folder + "' is not a private folder of this user";
        return false;
    }
    return true;
}

// The locked descriptor of the lock file at path; -1 with error empty when another run holds it, or
// with the reason when no lock can be taken. A file removed by the run that held it, between its
// opening here and the lock, is no lock: the lock is taken again on the file the name now leads to.
int lockFile(const std::string& path, std::string& error)
{
    for (;;) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            error = std::strerror(errno);
            return -1;
        }
        int locked = 0;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            const int reason = errno;
            ::close(fd);
            error = reason == EWOULDBLOCK ? std::string() : std::strerror(reason);
            return -1;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
            opened.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
}

} // namespace

DestinationLock::~DestinationLock()
{
    release();
}

// The lock file goes while it is still locked: a run that opened it meanwhile finds, once it has the
// lock, that the name no longer leads to its file, and takes the lock again under a file of its own.
void DestinationLock::release()
{
    for (const Held& held : held_) {
        ::unlink(held.path.c_str());
        ::close(held.fd);
    }
    held_.clear();
}

std::string DestinationLock::lockFolder(std::string& error)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime && runtime[0] == '/'
                                   ? std::string(runtime) + "/vkx-locks"
                                   : vkxos::tempFolder() + "vkx-locks-" + std::to_string(::geteuid());
    return privateFolder(folder, error) ? folder : std::string();
}

bool DestinationLock::lock(const std::vector<std::string>& files, std::string& error)
{
    release();
    if (files.empty())
        return true;
    const std::string folder = lockFolder(error);
    if (folder.empty())
        return false;
    std::vector<std::string> names;
    for (const std::string& file : files) {
        const std::string name = lockFileName(canonicalName(file));
        if (std::find(names.begin(), names.end(), name) != names.end())
            continue;
        names.push_back(name);
        const std::string path = folder + "/" + name;
        const int fd = lockFile(path, error);
        if (fd < 0) {
            release();
            error = error.empty() ? "The destination `" + file + "' is in use by another run: it is written by one run at a time"
                                  : "Unable to lock the destination `" + file + "' (" + path + "): " + error;
            return false;
        }
        held_.push_back({fd, path});
    }
    return true;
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
