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
#include <sys/xattr.h>
#include <unistd.h>

#include "tempfile.h"
#include "tvFiles.h"

namespace {

// The most bytes of the destination's name a temporary name repeats: with the marker and six chosen
// characters it stays within the longest name a folder takes.
constexpr std::size_t kNameKept = 200;

// The extended attribute that holds a file's access ACL.
constexpr const char* kAccessAcl = "system.posix_acl_access";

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

void syncFolder(int folder)
{
    const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// What the name in the folder holds, as one look: its status (false when there is nothing) and the
// descriptor it was seen through (-1 when there is nothing), which the caller closes. errorNumber is
// set when the name cannot be looked at.
int lookAt(int folder, const std::string& name, struct stat& info, int& errorNumber)
{
    errorNumber = 0;
    const int fd = ::openat(folder, name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT)
            errorNumber = errno;
        return -1;
    }
    if (::fstat(fd, &info) != 0) {
        errorNumber = errno;
        ::close(fd);
        return -1;
    }
    return fd;
}

// Only a regular file is ever replaced: a device, a FIFO or a socket named as the destination must
// keep its node (a rename over /dev/null would put a plain file in its place), and a folder is no file.
bool replaceable(int folder, const std::string& name, int& errorNumber)
{
    struct stat info {};
    if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || (errorNumber = errno, false);
    if (S_ISREG(info.st_mode))
        return true;
    errorNumber = S_ISDIR(info.st_mode) ? EISDIR : EPERM;
    return false;
}

// The system's protected-regular rule for a file seen in its folder: another user's file in a sticky
// folder open to everybody may have been put in the writer's way, and that user, its owner, would own
// what is written into it.
bool mayReplace(int folder, const struct stat& file, const std::string& path, std::string& error)
{
    struct stat holder {};
    if (!S_ISREG(file.st_mode) || ::fstat(folder, &holder) != 0 || tvMayWriteInto(file, holder))
        return true;
    error = "`" + path + "' is a file of another user (uid " + std::to_string(file.st_uid) +
            ") in a sticky folder that everybody may write to: it is not replaced";
    return false;
}

// The access ACL of the file seen through a descriptor opened with O_PATH (read through the process's
// own descriptor folder, as such a descriptor takes no attribute calls); empty when it has none.
std::string accessAcl(int seen)
{
    const std::string path = "/proc/self/fd/" + std::to_string(seen);
    std::string value(256, '\0');
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = ::getxattr(path.c_str(), kAccessAcl, value.data(), value.size());
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            return value;
        }
        if (errno != ERANGE)
            break;
        value.resize(value.size() * 8);
    }
    return {};
}

} // namespace

bool tvStagedFile::target(const std::string& destination, std::string& file, std::string& error)
{
    file = destination;
    tvWalkedPath walked;
    if (!walked.walk(destination, true)) {
        // A folder still to be made (or that cannot be, below a plain file) holds no link: whoever
        // writes there says what keeps it from being made.
        if (walked.errorNumber() == ENOENT || walked.errorNumber() == ENOTDIR)
            return true;
        error = walked.error();
        return false;
    }
    struct stat info {};
    int refused = 0;
    const int seen = walked.name().empty() ? -1 : lookAt(walked.folder(), walked.name(), info, refused);
    if (seen >= 0) {
        ::close(seen);
        if (!mayReplace(walked.folder(), info, walked.followedLink() ? walked.path() : destination, error))
            return false;
    }
    if (walked.followedLink())
        file = walked.path();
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
    destination_ = destination;
    if (!folder_.walk(destination, true)) {
        if (folder_.errorNumber() == ENOENT || folder_.errorNumber() == ENOTDIR)
            return fail(destination, folder_.errorNumber());
        error_ = folder_.error();
        return false;
    }
    if (folder_.followedLink())
        destination_ = folder_.path();
    const std::string& name = folder_.name();
    if (name.empty())
        return fail(destination, EISDIR);
    if (int refused = 0; !replaceable(folder_.folder(), name, refused)) {
        error_ = "`" + destination + "': " + (refused == EPERM ? "is no regular file" : std::strerror(refused));
        return false;
    }
    struct stat info {};
    int refused = 0;
    if (const int seen = lookAt(folder_.folder(), name, info, refused); seen >= 0) {
        ::close(seen);
        if (!mayReplace(folder_.folder(), info, destination_, error_))
            return false;
    }
    const auto file = vkxos::createTempFileAt(folder_.folder(), name.substr(0, kNameKept) + kMarker);
    if (!file) {
        // The destination is written under a temporary name in its folder: the folder is what refused.
        const int reason = errno;
        error_ = "`" + destination + "': no file can be made in its folder `" + folder_.folderPath() +
                 "': " + std::strerror(reason);
        return false;
    }
    fd_ = file->fd;
    temporaryName_ = file->path;
    temporary_ = folder_.folderPath() + (folder_.folderPath() == "/" ? "" : "/") + temporaryName_;
    return true;
}

int tvStagedFile::removeLeftovers(const std::string& destination)
{
    tvWalkedPath walked;
    if (!walked.walk(destination, true))
        return 0;
    const std::string& name = walked.name();
    // A name cut short in its temporary names could be the start of another destination's name.
    if (name.empty() || name.size() > kNameKept)
        return 0;
    const std::string prefix = name + kMarker;
    const int folder = ::openat(walked.folder(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = folder < 0 ? nullptr : ::fdopendir(folder);
    if (entries == nullptr) {
        if (folder >= 0)
            ::close(folder);
        return 0;
    }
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
    const auto stop = [&](bool ok) {
        ::close(fd);
        return ok;
    };
    // One look at what the name holds now decides whether it may be replaced and gives the owner, mode
    // and ACL the new file takes: another user may have put a file under the name since it was made,
    // and a second look could see another file than the first.
    struct stat old {};
    int lookError = 0;
    const int seen = lookAt(folder_.folder(), folder_.name(), old, lookError);
    if (seen < 0 && lookError != 0)
        return stop(fail(destination_, lookError));
    const bool replacing = seen >= 0 && S_ISREG(old.st_mode);
    const std::string acl = replacing ? accessAcl(seen) : std::string();
    if (seen >= 0)
        ::close(seen);
    if (replacing && !mayReplace(folder_.folder(), old, destination_, error_))
        return stop(false);
    // A file replaced keeps its permissions and access ACL, and its owner and group as far as this
    // user may give them: a private file must not turn readable by anybody it was not. Its special
    // bits are not copied.
    mode_t mode = newMode_ == kDefaultMode ? newFileMode() : newMode_;
    if (replacing) {
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
            (void)ignored;
        }
        mode = old.st_mode & 0777;
    }
    // An ACL the folder handed the new file by default is none the old file had.
    if (acl.empty() && ::fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != ENOTSUP)
        return stop(fail(temporary_, errno));
    bool ok = ::fchmod(fd, mode) == 0 || fail(temporary_, errno);
    ok = ok && (acl.empty() || ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0 || fail(temporary_, errno));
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
    const int folder = folder_.folder();
    int refused = 0;
    if (!replaceable(folder, folder_.name(), refused) ||
        ::renameat(folder, temporaryName_.c_str(), folder, folder_.name().c_str()) != 0) {
        if (refused == EPERM)
            error_ = "`" + destination_ + "': is no regular file";
        else
            fail(destination_, refused != 0 ? refused : errno);
        discard();
        return false;
    }
    committed_ = true;
    temporary_.clear();
    temporaryName_.clear();
    syncFolder(folder);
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
    if (!temporaryName_.empty() && folder_.folder() >= 0)
        ::unlinkat(folder_.folder(), temporaryName_.c_str(), 0);
    temporary_.clear();
    temporaryName_.clear();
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
