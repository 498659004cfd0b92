#include "tvStagedFile.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <set>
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

// A commit's note: a head line, then one record per step of three fields each ended by a NUL byte
// (what the step does, the staged file's name in the destination's folder for a rename, the
// destination's or the removed file's real path), then "end". NUL ends no name a path can hold.
constexpr std::string_view kNoteHead = "vkx commit note\n";
constexpr std::string_view kNoteEnd = "end";
// A note is a few paths; anything much larger is no note of ours.
constexpr std::size_t kNoteLimit = 1 << 20;

struct NoteStep {
    bool rename = false;
    std::string staged; // a rename's staged file, by its name in the destination's folder
    std::string path;
};

std::string noteName(const std::string& destinationName)
{
    return destinationName.substr(0, kNameKept) + tvStagedFiles::kNoteMarker;
}

std::string joinedPath(const std::string& folder, const std::string& name)
{
    return folder + (folder == "/" ? "" : "/") + name;
}

std::string noteText(const std::vector<NoteStep>& steps)
{
    std::string text(kNoteHead);
    for (const NoteStep& step : steps) {
        for (const std::string_view field : {std::string_view(step.rename ? "rename" : "remove"),
                                             std::string_view(step.staged), std::string_view(step.path)}) {
            text += field;
            text += '\0';
        }
    }
    text += kNoteEnd;
    text += '\0';
    return text;
}

bool parseNote(std::string_view text, std::vector<NoteStep>& steps)
{
    if (text.substr(0, kNoteHead.size()) != kNoteHead)
        return false;
    text.remove_prefix(kNoteHead.size());
    const auto field = [&text](std::string& value) {
        const std::size_t end = text.find('\0');
        if (end == std::string_view::npos)
            return false;
        value.assign(text.substr(0, end));
        text.remove_prefix(end + 1);
        return true;
    };
    for (std::string kind; field(kind);) {
        if (kind == kNoteEnd)
            return text.empty();
        NoteStep step;
        step.rename = kind == "rename";
        if ((!step.rename && kind != "remove") || !field(step.staged) || !field(step.path) || step.path.empty())
            return false;
        steps.push_back(std::move(step));
    }
    return false;
}

enum class NoteRead { none, read, refused };

// A note in the folder read whole: only a regular file, never through a link, of at most kNoteLimit
// bytes; with ownOnly only one of this user's, for its steps are carried out.
NoteRead readNote(int folder, const std::string& name, const std::string& path, bool ownOnly, std::string& text,
                  std::string& error)
{
    const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return NoteRead::none;
        error = "`" + path + "': " + std::strerror(errno);
        return NoteRead::refused;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > static_cast<off_t>(kNoteLimit))
        error = "`" + path + "': is no note of an unfinished write";
    else if (ownOnly && info.st_uid != ::geteuid())
        error = "`" + path + "': the note of a write by another user (uid " + std::to_string(info.st_uid) +
                "), which this run does not complete";
    text.assign(error.empty() ? static_cast<std::size_t>(info.st_size) : 0, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (error.empty() && got != text.size())
        error = "`" + path + "': cannot be read whole";
    return error.empty() ? NoteRead::read : NoteRead::refused;
}

// The staged files that the notes in the folder name: they are an unfinished commit's, not leftovers.
std::set<std::string> notedStagedFiles(DIR* entries)
{
    std::set<std::string> noted;
    const std::string_view marker(tvStagedFiles::kNoteMarker);
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        std::string text, ignored;
        std::vector<NoteStep> steps;
        if (name.size() > marker.size() && name.substr(name.size() - marker.size()) == marker &&
            readNote(::dirfd(entries), entry->d_name, entry->d_name, false, text, ignored) == NoteRead::read &&
            parseNote(text, steps))
            for (const NoteStep& step : steps)
                if (step.rename)
                    noted.insert(step.staged);
    }
    ::rewinddir(entries);
    return noted;
}

// Writes the note beside the first destination as a whole: under a staged file's name (which a
// later run takes for a leftover should this one be killed meanwhile), flushed, then renamed.
bool putNote(int folder, const std::string& folderPath, const std::string& destinationName, const std::string& text,
             std::string& error)
{
    const std::string name = noteName(destinationName);
    const auto file = vkxos::createTempFileAt(folder, destinationName.substr(0, kNameKept) + tvStagedFile::kMarker);
    const auto failed = [&](const std::string& path) {
        error = "`" + path + "': " + std::strerror(errno);
        return false;
    };
    if (!file)
        return failed(joinedPath(folderPath, name));
    const std::string temporary = joinedPath(folderPath, file->path);
    bool ok = true;
    for (std::size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(file->fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            ok = failed(temporary);
        else
            done += static_cast<std::size_t>(n);
    }
    ok = ok && (::fsync(file->fd) == 0 || failed(temporary));
    ::close(file->fd);
    ok = ok && (::renameat(folder, file->path.c_str(), folder, name.c_str()) == 0 || failed(joinedPath(folderPath, name)));
    if (!ok)
        ::unlinkat(folder, file->path.c_str(), 0);
    else
        syncFolder(folder);
    return ok;
}

// One step of a noted commit, carried out now or again. A rename whose staged file is gone was done;
// a removal whose file is gone too. Each path is walked as a writer walks it.
bool completeRename(const NoteStep& step, std::string& error)
{
    tvWalkedPath at;
    if (!at.walk(step.path, false)) {
        error = at.error();
        return false;
    }
    const std::string prefix = at.name().substr(0, kNameKept) + tvStagedFile::kMarker;
    if (at.name().empty() || step.staged.size() != prefix.size() + 6 || step.staged.compare(0, prefix.size(), prefix) != 0) {
        error = "`" + step.path + "': `" + step.staged + "' is no staged file of it";
        return false;
    }
    struct stat info {};
    if (::fstatat(at.folder(), step.staged.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return true;
        error = "`" + joinedPath(at.folderPath(), step.staged) + "': " + std::strerror(errno);
        return false;
    }
    int refused = 0;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
        error = "`" + joinedPath(at.folderPath(), step.staged) + "': is no staged file of this user's";
    else if (!replaceable(at.folder(), at.name(), refused))
        error = "`" + step.path + "': " + (refused == EPERM ? "is no regular file" : std::strerror(refused));
    else if (::renameat(at.folder(), step.staged.c_str(), at.folder(), at.name().c_str()) != 0)
        error = "`" + step.path + "': " + std::strerror(errno);
    if (!error.empty())
        return false;
    syncFolder(at.folder());
    return true;
}

bool removeFile(const std::string& path, std::string& error)
{
    tvWalkedPath at;
    if (!at.walk(path, false)) {
        error = at.error();
        return false;
    }
    std::string reason;
    struct stat info {};
    struct stat holder {};
    if (at.name().empty() || ::fstatat(at.folder(), at.name().c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (!at.name().empty() && errno == ENOENT)
            return true;
        reason = std::strerror(at.name().empty() ? EISDIR : errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = "it is a folder";
    } else if (::fstat(at.folder(), &holder) == 0 && !tvMayWriteInto(info, holder)) {
        reason = "it belongs to another user (uid " + std::to_string(info.st_uid) + ") in a sticky folder";
    } else if (::unlinkat(at.folder(), at.name().c_str(), 0) != 0) {
        reason = std::strerror(errno);
    } else {
        syncFolder(at.folder());
        return true;
    }
    error = "`" + path + "': " + reason;
    return false;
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
    const std::set<std::string> noted = notedStagedFiles(entries);
    int removed = 0;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view entryName(entry->d_name);
        if (entryName.size() != prefix.size() + 6 || entryName.compare(0, prefix.size(), prefix) != 0 ||
            noted.count(entry->d_name) != 0)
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
    if (renameKeeping())
        return true;
    discard();
    return false;
}

bool tvStagedFile::renameKeeping()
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
        return false;
    }
    committed_ = true;
    temporary_.clear();
    temporaryName_.clear();
    syncFolder(folder);
    return true;
}

void tvStagedFile::release()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    temporary_.clear();
    temporaryName_.clear();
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

tvStagedFiles::~tvStagedFiles()
{
    discardAll();
}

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

void tvStagedFiles::removeOnCommit(const std::string& path)
{
    removals_.push_back(path);
}

void tvStagedFiles::adoptFolders(std::vector<std::string> made)
{
    for (std::string& folder : made)
        folders_.push_back(std::move(folder));
}

void tvStagedFiles::step(int done) const
{
    if (onStep_)
        onStep_(done);
}

bool tvStagedFiles::writeNote(const tvStagedFile& first, const std::vector<tvStagedFile*>& staged)
{
    // A note that an earlier commit left is carried out first: this one's would take its place.
    if (std::string completed; !completeInterrupted(first.destination(), completed, error_))
        return false;
    std::vector<NoteStep> steps;
    for (const tvStagedFile* file : staged)
        steps.push_back({true, file->temporaryName_, file->folder_.path()});
    for (const std::string& path : removals_)
        steps.push_back({false, {}, path});
    if (!putNote(first.folder_.folder(), first.folder_.folderPath(), first.folder_.name(), noteText(steps), error_))
        return false;
    noteBeside_ = &first;
    return true;
}

void tvStagedFiles::removeNote()
{
    if (noteBeside_ == nullptr)
        return;
    ::unlinkat(noteBeside_->folder_.folder(), noteName(noteBeside_->folder_.name()).c_str(), 0);
    syncFolder(noteBeside_->folder_.folder());
    noteBeside_ = nullptr;
}

// A commit that failed: before its first rename nothing changed, and nothing is left; after it the
// note stays, and with it the staged files it names, for the next writer to complete the commit.
bool tvStagedFiles::stopped(const std::string& reason, bool noted, bool begun)
{
    error_ = reason;
    if (!noted || !begun) {
        removeNote();
        discardAll();
        return false;
    }
    error_ += "; the write is left unfinished, as `" +
              joinedPath(noteBeside_->folder_.folderPath(), noteName(noteBeside_->folder_.name())) +
              "' notes: the next run into it completes it";
    for (const auto& file : files_)
        file->release();
    noteBeside_ = nullptr;
    files_.clear();
    removals_.clear();
    folders_.clear();
    return false;
}

bool tvStagedFiles::commitAll()
{
    notRemoved_.clear();
    std::vector<tvStagedFile*> staged;
    for (const auto& file : files_) {
        if (!file->staged())
            continue;
        if (!file->finish())
            return stopped(file->error(), false, false);
        staged.push_back(file.get());
    }
    const bool noted = !staged.empty() && staged.size() + removals_.size() > 1;
    if (noted && !writeNote(*staged.front(), staged))
        return stopped(error_, false, false);
    int done = 0;
    if (noted)
        step(++done);
    for (tvStagedFile* file : staged) {
        if (!file->renameKeeping())
            return stopped(file->error(), noted, file != staged.front());
        step(++done);
    }
    for (const std::string& path : removals_) {
        if (std::string error; !removeFile(path, error)) {
            notRemoved_ = path;
            return stopped(error, noted, true);
        }
        step(++done);
    }
    removeNote();
    if (noted)
        step(++done);
    files_.clear();
    removals_.clear();
    folders_.clear();
    return true;
}

void tvStagedFiles::discardAll()
{
    for (const auto& file : files_)
        file->discard();
    files_.clear();
    removals_.clear();
    // Deepest first: a folder goes only when it is empty.
    for (auto made = folders_.rbegin(); made != folders_.rend(); ++made)
        ::rmdir(made->c_str());
    folders_.clear();
}

std::string tvStagedFiles::interruptedCommit(const std::string& path)
{
    tvWalkedPath walked;
    if (!walked.walk(path, true) || walked.name().empty())
        return {};
    const std::string name = noteName(walked.name());
    struct stat info {};
    if (::fstatat(walked.folder(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return {};
    return joinedPath(walked.folderPath(), name);
}

bool tvStagedFiles::completeInterrupted(const std::string& destination, std::string& completed, std::string& error)
{
    completed.clear();
    tvWalkedPath walked;
    if (!walked.walk(destination, true) || walked.name().empty())
        return true;
    const std::string name = noteName(walked.name());
    const std::string path = joinedPath(walked.folderPath(), name);
    std::string text;
    switch (readNote(walked.folder(), name, path, true, text, error)) {
    case NoteRead::none:
        return true;
    case NoteRead::refused:
        return false;
    case NoteRead::read:
        break;
    }
    std::vector<NoteStep> steps;
    if (!parseNote(text, steps)) {
        error = "`" + path + "': the note of an unfinished write is damaged: it is not carried out";
        return false;
    }
    for (const NoteStep& step : steps)
        if (!(step.rename ? completeRename(step, error) : removeFile(step.path, error)))
            return false;
    if (::unlinkat(walked.folder(), name.c_str(), 0) != 0) {
        error = "`" + path + "': " + std::strerror(errno);
        return false;
    }
    syncFolder(walked.folder());
    completed = path;
    return true;
}
