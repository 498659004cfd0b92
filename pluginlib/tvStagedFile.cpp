#include "tvStagedFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "tempfile.h"
#include "tvFiles.h"

namespace {

// The most bytes of the destination's name a temporary name repeats: with the marker and six chosen
// characters it stays within the longest name a folder takes.
constexpr std::size_t kNameKept = 200;

// The most links one name may lead through, as the system counts them.
constexpr int kMaxLinks = 40;

// The mode a new file gets: what the umask leaves of 0666. The umask is read without changing it
// where the system tells it.
mode_t newFileMode()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status) != nullptr)
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return 0666 & ~static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Only a regular file is ever replaced: a device, a FIFO or a socket named as the destination must
// keep its node (a rename over /dev/null would put a plain file in its place), and a folder is no file.
bool replaceable(const std::string& path, int& errorNumber)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT || (errorNumber = errno, false);
    if (S_ISREG(info.st_mode))
        return true;
    errorNumber = S_ISDIR(info.st_mode) ? EISDIR : EPERM;
    return false;
}

// A sticky folder that everybody may write to: anybody may put a link or a file there, under a name
// another user is about to write.
bool openToEverybody(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// The system's protected-regular rule: in such a folder a file is written only when it belongs to the
// writer or to the folder's owner. Another user's file there may have been put in the writer's way, and
// that user, its owner, would own what is written into it.
bool mayReplace(const std::string& file, std::string& error)
{
    struct stat info {}, holder {};
    if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || ::stat(tvFolderOf(file).c_str(), &holder) != 0)
        return true;
    if (!openToEverybody(holder) || info.st_uid == ::geteuid() || info.st_uid == holder.st_uid)
        return true;
    error = "`" + file + "' is a file of another user (uid " + std::to_string(info.st_uid) +
            ") in a sticky folder that everybody may write to: it is not replaced";
    return false;
}

} // namespace

bool tvStagedFile::target(const std::string& destination, std::string& file, std::string& error)
{
    file = destination;
    for (int links = 0;; ++links) {
        struct stat link {};
        if (::lstat(file.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
            break;
        if (links == kMaxLinks) {
            error = "`" + destination + "': " + std::strerror(ELOOP);
            return false;
        }
        const std::string folder = tvFolderOf(file);
        struct stat holder {};
        if (::stat(folder.c_str(), &holder) != 0) {
            error = "`" + folder + "': " + std::strerror(errno);
            return false;
        }
        // The system's protected-links rule: in a sticky folder that everybody may write to, a link is
        // followed only when it belongs to the follower or to the folder's owner. Anybody may put a
        // link there, under a name another user is about to write.
        const uid_t follower = ::geteuid();
        if (openToEverybody(holder) && link.st_uid != follower && link.st_uid != holder.st_uid) {
            error = "`" + file + "' is a link of another user (uid " + std::to_string(link.st_uid) +
                    ") in a sticky folder that everybody may write to: it is not followed";
            return false;
        }
        char text[PATH_MAX];
        const ssize_t size = ::readlink(file.c_str(), text, sizeof text);
        if (size < 0 || static_cast<std::size_t>(size) >= sizeof text) {
            error = "`" + file + "': " + std::strerror(size < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        std::string next(text, static_cast<std::size_t>(size));
        if (next.empty() || next[0] != '/')
            next = folder + "/" + next;
        // A link that leads nowhere stays the destination: it is no regular file and is refused.
        struct stat led {};
        if (::lstat(next.c_str(), &led) != 0)
            return true;
        file = std::move(next);
    }
    if (!mayReplace(file, error))
        return false;
    if (file == destination)
        return true;
    // The file a link leads to, by its folder's real name.
    char real[PATH_MAX];
    if (::realpath(tvFolderOf(file).c_str(), real) != nullptr)
        file = std::string(real) + (std::string_view(real) == "/" ? "" : "/") + tvLastName(file);
    return true;
}

tvStagedFile::~tvStagedFile()
{
    discard();
}

bool tvStagedFile::fail(const std::string& path, int errorNumber)
{
    error_ = "`" + path + "': " + std::strerror(errorNumber);
    return false;
}

bool tvStagedFile::create(const std::string& destination, mode_t newMode)
{
    discard();
    committed_ = false;
    error_.clear();
    newMode_ = newMode;
    if (std::string refused; !target(destination, destination_, refused)) {
        error_ = refused;
        return false;
    }
    const std::string name = tvLastName(destination_);
    if (name.empty())
        return fail(destination, EISDIR);
    if (int refused = 0; !replaceable(destination_, refused)) {
        error_ = "`" + destination + "': " + (refused == EPERM ? "is no regular file" : std::strerror(refused));
        return false;
    }
    const std::string folder = tvFolderOf(destination_);
    const auto file = vkxos::createTempFile(name.substr(0, kNameKept) + kMarker, {}, folder);
    if (!file) {
        // The destination is written under a temporary name in its folder: the folder is what refused.
        const int reason = errno;
        error_ = "`" + destination + "': no file can be made in its folder `" + folder + "': " + std::strerror(reason);
        return false;
    }
    fd_ = file->fd;
    temporary_ = file->path;
    return true;
}

int tvStagedFile::removeLeftovers(const std::string& destination)
{
    std::string file, refused;
    if (!target(destination, file, refused))
        return 0;
    const std::string name = tvLastName(file);
    // A name cut short in its temporary names could be the start of another destination's name.
    if (name.empty() || name.size() > kNameKept)
        return 0;
    const std::string prefix = name + kMarker;
    const std::string folder = tvFolderOf(file);
    DIR* entries = ::opendir(folder.c_str());
    if (entries == nullptr)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view entryName(entry->d_name);
        if (entryName.size() != prefix.size() + 6 || entryName.compare(0, prefix.size(), prefix) != 0)
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(entries), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid() && ::unlinkat(::dirfd(entries), entry->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(entries);
    return removed;
}

bool tvStagedFile::write(const void* bytes, std::size_t size)
{
    if (fd_ < 0)
        return fail(temporary_.empty() ? destination_ : temporary_, EBADF);
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t done = ::write(fd_, at, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return fail(temporary_, done < 0 ? errno : EIO);
        at += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

bool tvStagedFile::finish()
{
    if (temporary_.empty())
        return fail(destination_, ENOENT);
    if (fd_ < 0)
        return true;
    const int fd = fd_;
    fd_ = -1;
    // Another user may have put a file under the name since it was made: it is not taken over.
    if (std::string refused; !mayReplace(destination_, refused)) {
        ::close(fd);
        error_ = refused;
        return false;
    }
    // A file replaced keeps its permissions, and its owner and group as far as this user may give
    // them: a private file must not turn readable by everybody. Its special bits are not copied.
    mode_t mode = newMode_ == kDefaultMode ? newFileMode() : newMode_;
    if (struct stat old {}; ::lstat(destination_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            (void)ignored;
        }
        mode = old.st_mode & 0777;
    }
    bool ok = ::fchmod(fd, mode) == 0 || fail(temporary_, errno);
    // Renamed before its bytes are on the disk, a crash could leave an empty destination.
    ok = ok && (::fsync(fd) == 0 || fail(temporary_, errno));
    if (::close(fd) != 0 && errno != EINTR && ok)
        ok = fail(temporary_, errno);
    return ok;
}

bool tvStagedFile::rename()
{
    if (temporary_.empty() || fd_ >= 0)
        return fail(destination_, temporary_.empty() ? ENOENT : EBUSY);
    int refused = 0;
    if (!replaceable(destination_, refused) || ::rename(temporary_.c_str(), destination_.c_str()) != 0) {
        if (refused == EPERM)
            error_ = "`" + destination_ + "': is no regular file";
        else
            fail(destination_, refused != 0 ? refused : errno);
        discard();
        return false;
    }
    committed_ = true;
    temporary_.clear();
    syncFolder(tvFolderOf(destination_));
    return true;
}

bool tvStagedFile::commit()
{
    if (finish())
        return rename();
    discard();
    return false;
}

void tvStagedFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
    temporary_.clear();
}

// --- tvStagedFiles ---------------------------------------------------------------------------------

tvStagedFile* tvStagedFiles::create(const std::string& destination)
{
    auto file = std::make_unique<tvStagedFile>();
    if (!file->create(destination)) {
        error_ = file->error();
        return nullptr;
    }
    files_.push_back(std::move(file));
    return files_.back().get();
}

bool tvStagedFiles::commitAll()
{
    for (const auto& file : files_)
        if (file->staged() && !file->finish()) {
            error_ = file->error();
            discardAll();
            return false;
        }
    for (const auto& file : files_)
        if (file->staged() && !file->rename()) {
            error_ = file->error();
            discardAll();
            return false;
        }
    files_.clear();
    return true;
}

void tvStagedFiles::discardAll()
{
    for (const auto& file : files_)
        file->discard();
    files_.clear();
}
