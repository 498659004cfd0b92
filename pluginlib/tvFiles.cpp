/*
 * Takes paths apart and builds them, finds companion files and volumes, walks paths link by link,
 * reads and logs to files, and scans folders by pattern. The path helpers work on text alone,
 * while the volume and link rules compare the owners and modes that stat reports. tvWalkedPath
 * applies the link rule at each step and ends up holding an open descriptor of the last folder
 * plus a name in it. Several functions that return a string use it as a verdict: empty means no
 * objection, otherwise it is the wording for a message.
 */
#include "tvFiles.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "tempfile.h"
#include "tvSettings.h"
#include "tvuWriter.h"
#include "tvvkxConsole.h"

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

// Only the colon in second place counts, so a name such as "x:y" is also taken to have a drive.
// The length test comes first and keeps a null path of length 0 from being read.
bool hasDrive(const char* path, std::size_t length)
{
    return length >= 2 && path[1] == ':';
}

// A null part is one the caller does not want.
void setPart(tvtString* part, const char* from, std::size_t length)
{
    if (part != nullptr)
        *part = tvtString(from, static_cast<std::uint32_t>(length));
}

// The time as the C library's asctime writes it: always English names, 24 characters.
tvtString timeStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[32] = "";
    // The reentrant forms write into the local buffers, not into storage shared between threads.
    // asctime_r needs room for 26 bytes.
    if (localtime_r(&now, &local) == nullptr || asctime_r(&local, text) == nullptr)
        return tvtString();
    tvtString stamp(text);
    // asctime ends its text with a newline, which would break the log line in two.
    if (stamp.length() > 0 && stamp.at(stamp.length() - 1) == '\n')
        stamp = stamp.substring(0, static_cast<int>(stamp.length()) - 1);
    return stamp;
}

} // namespace

// Scans from the end, so the last dot of the name starts the extension and a dot in a folder name
// is not reached. "C:\data\a.b.shp" gives "C:", "\data\", "a.b" and ".shp"; the separators and the
// dot stay with their parts, so joining the four gives the path back. A name like ".profile" is
// all extension.
void tvSplitPath(const char* path, tvtString* drive, tvtString* folder, tvtString* name, tvtString* extension)
{
    const std::size_t length = path == nullptr ? 0 : std::strlen(path);
    const std::size_t scanStart = hasDrive(path, length) ? 2 : 0;
    setPart(drive, path, scanStart);
    std::size_t nameStart = scanStart;
    // The full length stands for "no dot seen yet" and leaves the extension empty if none turns
    // up.
    std::size_t extensionStart = length;
    for (std::size_t i = length; i > scanStart; --i) {
        const char c = path[i - 1];
        if (isSeparator(c)) {
            nameStart = i;
            break;
        }
        if (c == '.' && extensionStart == length)
            extensionStart = i - 1;
    }
    setPart(folder, path + scanStart, nameStart - scanStart);
    setPart(name, path + nameStart, extensionStart - nameStart);
    setPart(extension, path + extensionStart, length - extensionStart);
}

void tvSplitPath(const tvtString& path, tvtString* drive, tvtString* folder, tvtString* name,
                 tvtString* extension)
{
    tvSplitPath(path.c_str(), drive, folder, name, extension);
}

// Accepts parts with or without their punctuation: "C" and "C:", "data" and "data/", "shp" and
// ".shp" give the same path. Only the first character of drive is used.
tvtString tvMakePath(const tvtString& drive, const tvtString& folder, const tvtString& name,
                     const tvtString& extension)
{
    tvtString path;
    if (drive.length() > 0) {
        path.append(drive.at(0));
        path.append(':');
    }
    if (folder.length() > 0) {
        path.append(folder);
        if (!isSeparator(folder.at(folder.length() - 1)))
            path.append('/');
    }
    path.append(name);
    if (extension.length() > 0) {
        if (extension.at(0) != '.')
            path.append('.');
        path.append(extension);
    }
    return path;
}

tvtString tvTempFileName()
{
    const tvtString folder = tvInstallSettings().tempFolder();
    return tvtString(vkxos::createTempFileName("tv", ".tmp", folder.c_str()).c_str());
}

// Only "/" separates here, unlike in tvSplitPath. "a" gives ".", "/a" gives "/" and "/x/a" gives
// "/x".
std::string tvFolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path that ends in "/" has an empty last name.
std::string tvLastName(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

namespace {

// lstat makes a link count as existing even when its target is gone.
bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string inCase(std::string text, bool upper)
{
    for (char& c : text)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

// Tries the extension in the case of the dataset's own one first, then in the other case. For
// "ROADS.SHP" and ".dbf" that is "ROADS.DBF", then "ROADS.dbf". If neither exists the first is
// returned, so a new file gets the matching case. The extension must bring its dot.
std::string tvFileBeside(const std::string& dataset, const std::string& extension)
{
    const std::size_t folderEnd = dataset.find_last_of("/\\");
    const std::size_t dot = dataset.rfind('.');
    // A dot before the last separator belongs to a folder: "/v1.2/roads" has no extension.
    const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
    const std::string base = dataset.substr(0, hasExtension ? dot : dataset.size());
    const std::string own = hasExtension ? dataset.substr(dot) : std::string();
    // Needs at least one capital and no small letter; ".001", ".Shp" and a missing extension all
    // count as lower case.
    const bool upper = std::any_of(own.begin(), own.end(), [](char c) { return std::isupper(static_cast<unsigned char>(c)); }) &&
                       std::none_of(own.begin(), own.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
    const std::string first = base + inCase(extension, upper);
    if (exists(first))
        return first;
    const std::string other = base + inCase(extension, !upper);
    return exists(other) ? other : first;
}

// Swaps the last three characters for the number, so first must end in its three digits. "map.001"
// with 12 gives "map.012"; with 1000 the name grows to "map.1000".
std::string tvVolumeName(const std::string& first, unsigned n)
{
    std::string number = std::to_string(n);
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), '0');
    return first.substr(0, first.size() - 3) + number;
}

bool tvIsFirstVolume(const std::string& name)
{
    tvtString extension;
    tvSplitPath(name.c_str(), nullptr, nullptr, nullptr, &extension);
    return extension == ".001";
}

// Only a link in the last name is resolved; a path that merely leads through linked folders comes
// back as given. Volume names built from the result then lie in the folder of the real file. If
// the target cannot be resolved, first is returned.
std::string tvRealVolume(const std::string& first)
{
    struct stat info {};
    if (::lstat(first.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return first;
    char real[PATH_MAX];
    return ::realpath(first.c_str(), real) != nullptr ? std::string(real) : first;
}

// Empty means no objection, which is also the answer when the volume or its folder cannot be
// examined. In a folder open to everybody, the volume may belong to the effective user, to the
// folder's owner or to the owner of the first volume.
std::string tvPlantedVolume(const std::string& volume, const std::string& first)
{
    struct stat file {}, folder {}, firstFile {};
    // lstat takes the owner of the volume's own entry, even if that is a link, whereas first is
    // followed to its file below.
    if (::lstat(volume.c_str(), &file) != 0 || ::stat(tvFolderOf(volume).c_str(), &folder) != 0)
        return {};
    if (!tvOpenToEverybody(folder) || file.st_uid == ::geteuid() || file.st_uid == folder.st_uid ||
        (::stat(first.c_str(), &firstFile) == 0 && file.st_uid == firstFile.st_uid))
        return {};
    return "belongs to another user (uid " + std::to_string(file.st_uid) +
           ") than the first volume, in a sticky folder that everybody may write to";
}

// --- the protected-links rules and tvWalkedPath -------------------------------------------------

bool tvOpenToEverybody(const struct stat& folder)
{
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// The folder must be the one that holds the link. With mode 1777, owner 0 and effective user 1000,
// links of 0 and 1000 are followed and one of 1001 is not.
bool tvMayFollowLink(const struct stat& link, const struct stat& folder)
{
    return !tvOpenToEverybody(folder) || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// The same owner test for a file about to be written; outside folders open to everybody it does
// not object.
bool tvMayWriteInto(const struct stat& file, const struct stat& folder)
{
    return !tvOpenToEverybody(folder) || file.st_uid == ::geteuid() || file.st_uid == folder.st_uid;
}

namespace {

// The most links one path may lead through, as the system counts them.
constexpr int kMaxLinks = 40;

// Keeps the root from giving "//name".
std::string joined(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// A name of a path to walk, and where it ends in the path the walk was given (npos for a name that a
// link's text brought): a message names such a name by the path as given.
struct PathName {
    std::string name;
    std::size_t givenEnd;
};

// The names of a path in order, without empty names and ".", put before the names still to walk.
void pushNames(const std::string& path, bool given, std::deque<PathName>& names)
{
    // Gathered apart first so that the names go in front in their own order: when link a of "a/b"
    // leads to "x/y", the names to walk become x, y, b.
    std::deque<PathName> added;
    for (std::size_t at = 0; at < path.size();) {
        // The minimum turns the npos of the last name into the end of the path.
        const std::size_t end = std::min(path.find('/', at), path.size());
        // ".." is kept, because only the walk knows which folder it is relative to. "a//./b" gives
        // a with end 1 and b with end 6.
        if (end > at && path.compare(at, end - at, ".") != 0)
            added.push_back({path.substr(at, end - at), given ? end : std::string::npos});
        at = end + 1;
    }
    names.insert(names.begin(), added.begin(), added.end());
}

// A descriptor kept only while it is the one in use.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    // Hands the descriptor to the caller, who must close it from then on.
    int release() { return std::exchange(fd_, -1); }
    // The argument is evaluated before the old descriptor is closed, so a new one may be opened
    // relative to the old.
    void reset(int fd = -1)
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

} // namespace

tvWalkedPath::~tvWalkedPath()
{
    reset();
}

// Closes the folder and forgets the result and the error, so one object can serve several walks.
void tvWalkedPath::reset()
{
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
    name_.clear();
    folderPath_.clear();
    followedLink_ = false;
    error_.clear();
    errorNumber_ = 0;
}

// Returns false so that a caller can fail and return in one statement. A text already in error_ is
// kept, which lets a more exact message be set beforehand.
bool tvWalkedPath::fail(const std::string& where, int errorNumber)
{
    if (folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
    errorNumber_ = errorNumber;
    if (error_.empty())
        error_ = "`" + where + "': " + std::strerror(errorNumber);
    return false;
}

// The name is empty when the walk ended on a folder, as after a final "/" or "..".
std::string tvWalkedPath::path() const
{
    return name_.empty() ? folderPath_ : joined(folderPath_, name_);
}

// Goes down one name at a time, opening each relative to the descriptor of the folder before it,
// so a folder renamed meanwhile does not divert the steps already taken. "/data/new.txt" ends with
// a descriptor of "/data" and the name "new.txt", which need not exist. On failure no descriptor
// is kept and the error members tell why.
bool tvWalkedPath::walk(const std::string& path, bool followLast)
{
    reset();
    if (path.empty())
        return fail(path, ENOENT);
    Descriptor folder;
    std::string at;
    // The descriptor does the walking; the text in at only serves messages and folderPath_. It
    // falls back to "." if the working folder has no readable path.
    const auto startAt = [&](bool root) {
        if (root) {
            at = "/";
        } else {
            char working[PATH_MAX];
            at = ::getcwd(working, sizeof working) != nullptr ? working : ".";
        }
        folder.reset(::open(root ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        return folder.get() >= 0;
    };
    if (!startAt(path.front() == '/'))
        return fail(path, errno);
    std::deque<PathName> names;
    pushNames(path, true, names);
    // A path that ends in "/" names a folder: every name of it is walked as one.
    const bool endsInFolder = path.back() == '/';
    // The last link at the end, where it stands: one that leads nowhere stays the last name.
    struct {
        Descriptor folder;
        std::string at, name;
        bool followedBefore = false;
    } endLink;
    std::string lastName;
    // Takes the walk back to the link remembered last, with followedLink_ as it was before that
    // link, since the link itself now becomes the result. False if no link stood at the end.
    const auto backToEndLink = [&] {
        if (endLink.folder.get() < 0)
            return false;
        folder.reset(endLink.folder.release());
        at = endLink.at;
        lastName = endLink.name;
        followedLink_ = endLink.followedBefore;
        return true;
    };
    for (int links = 0; !names.empty();) {
        const std::string name = names.front().name;
        const std::size_t givenEnd = names.front().givenEnd;
        names.pop_front();
        const bool last = names.empty() && !endsInFolder;
        // Used for messages only: the given path up to this name, or the current folder plus the
        // name if a link brought it.
        const std::string here = givenEnd != std::string::npos ? path.substr(0, givenEnd) : joined(at, name);
        // Opened from the descriptor, so after a link this is the parent of the real folder, not
        // of the place where the link stands.
        if (name == "..") {
            const int parent = ::openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (parent < 0)
                return fail(here, errno);
            folder.reset(parent);
            const std::size_t slash = at.rfind('/');
            at = slash == 0 || slash == std::string::npos ? "/" : at.substr(0, slash);
            continue;
        }
        // O_PATH together with O_NOFOLLOW opens a link itself, so fstat describes the link and not
        // its target.
        Descriptor entry(::openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat info {};
        if (entry.get() < 0 || ::fstat(entry.get(), &info) != 0) {
            // Saved at once, because backToEndLink closes a descriptor and may change errno.
            const int reason = errno;
            // Must come before the test for a new file; otherwise the missing target and not the
            // link would become the last name.
            if (backToEndLink())
                break;
            if (last && reason == ENOENT) {
                lastName = name; // a new file in a folder that exists
                break;
            }
            return fail(here, reason);
        }
        // Links in the middle of a path are always followed, one at the end only on request.
        if (S_ISLNK(info.st_mode) && (!last || followLast)) {
            // The holder is examined through its open descriptor, so it is the very folder the
            // link was opened in.
            struct stat holder {};
            if (::fstat(folder.get(), &holder) != 0)
                return fail(at, errno);
            if (!tvMayFollowLink(info, holder)) {
                // Set before fail, which keeps this text and only adds the number.
                error_ = "`" + here + "' is a link of another user (uid " + std::to_string(info.st_uid) +
                         ") in a sticky folder that everybody may write to: it is not followed";
                return fail(here, ELOOP);
            }
            // One count for the whole walk, which also ends circles of links: the 41st link fails.
            if (++links > kMaxLinks)
                return fail(path, ELOOP);
            char text[PATH_MAX];
            // The empty name reads the link that entry already holds, the one just checked,
            // without looking its name up again.
            const ssize_t size = ::readlinkat(entry.get(), "", text, sizeof text);
            // A full buffer may mean a text cut short, so it is treated as too long.
            if (size <= 0 || static_cast<std::size_t>(size) >= sizeof text)
                return fail(here, size < 0 ? errno : ENAMETOOLONG);
            const std::string target(text, static_cast<std::size_t>(size));
            if (last) {
                // A duplicate is needed because folder moves on while the target is walked. In a
                // chain of end links each one overwrites the one before.
                endLink.folder.reset(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
                endLink.at = at;
                endLink.name = name;
                endLink.followedBefore = followedLink_;
            }
            followedLink_ = true;
            pushNames(target, false, names);
            // A relative target goes on from the folder holding the link, which is still the
            // current one; an absolute target starts again at the root.
            if (target.front() == '/' && !startAt(true))
                return fail("/", errno);
            continue;
        }
        // An existing last name is accepted whatever its kind, including a link that is not to be
        // followed; judging it is left to the caller.
        if (last) {
            lastName = name;
            break;
        }
        if (!S_ISDIR(info.st_mode)) {
            if (backToEndLink())
                break;
            return fail(here, ENOTDIR);
        }
        // The descriptor that was examined becomes the current folder, with no second lookup by
        // name.
        folder.reset(entry.release());
        at = joined(at, name);
    }
    // Ownership passes to the object; without release the local Descriptor would close the folder
    // on return.
    folder_ = folder.release();
    folderPath_ = at;
    name_ = lastName;
    return true;
}

// Makes the folders before the last separator but not the last part: "a/b/c.txt" makes "a" and
// "a/b". A path must end in a separator for its last name to become a folder too.
void tvMakeDirectories(const char* path)
{
    if (path == nullptr)
        return;
    tvtString folders(path);
    folders.replaceAll("\\", "/");
    const std::size_t length = folders.length();
    const std::size_t first = hasDrive(folders.c_str(), length) ? 2 : 0;
    // Starting one further on skips a leading "/", which would give an empty prefix.
    for (std::size_t i = first + 1; i < length; ++i) {
        if (folders.at(static_cast<unsigned>(i)) != '/' || folders.at(static_cast<unsigned>(i - 1)) == '/')
            continue;
        const tvtString prefix = folders.substring(0, static_cast<int>(i));
        // The result is ignored because the outer folders mostly exist already; a real failure
        // shows only when the folder is used. The umask reduces the mode.
        mkdir(prefix.c_str(), 0777);
    }
}

namespace {

// Empty stands for a regular file.
std::string kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "no regular file";
}

} // namespace

// Follows links, so a link to a regular file passes. Empty also comes back for a path that does
// not exist, hence it does not prove that there is a file.
std::string tvNotRegularFile(const char* path)
{
    struct stat info {};
    if (path == nullptr || ::stat(path, &info) != 0)
        return {};
    return kindOf(info.st_mode);
}

// Returns empty on success, else words that continue a message after the file's name, with text
// left empty. The kind is looked at before opening, since merely opening a device can have
// effects.
std::string tvReadRegularFile(const char* path, std::string& text, std::size_t maxBytes)
{
    text.clear();
    if (const std::string kind = tvNotRegularFile(path); !kind.empty())
        return "is " + kind;
    // Without blocking: the path may have become a FIFO since it was looked at.
    const int fd = path == nullptr ? -1 : ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::string("cannot be opened: ") + std::strerror(path == nullptr ? ENOENT : errno);
    struct stat info {};
    std::string problem;
    // Asked again of the descriptor: this answer concerns the file actually opened, whatever the
    // path named earlier.
    if (::fstat(fd, &info) != 0)
        problem = std::string("cannot be read: ") + std::strerror(errno);
    else if (!kindOf(info.st_mode).empty())
        problem = "is " + kindOf(info.st_mode);
    else if (static_cast<unsigned long long>(info.st_size) > maxBytes)
        problem = "is larger than " + std::to_string(maxBytes) + " bytes";
    if (problem.empty()) {
        text.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        // A file that grows while it is read is cut at the size it had: never more than maxBytes.
        while (done < text.size()) {
            const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
            // A signal that interrupts the read is no error; the same stretch is asked for again.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                problem = std::string("cannot be read: ") + std::strerror(errno);
                break;
            }
            // The file became shorter than fstat said; the resize below cuts text to the bytes
            // that arrived.
            if (n == 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        text.resize(done);
    }
    ::close(fd);
    if (!problem.empty())
        text.clear();
    return problem;
}

// An empty or null name sends the line to the console, a bare name goes to the logs folder, and a
// name with a separator is used as given. Without a logs folder the line is dropped silently.
void tvAppendLogLine(const char* fileName, const char* text, bool withTime)
{
    tvtString line;
    if (withTime)
        line = tvtString("(") + timeStamp() + tvtString(") ");
    line.append(text);
    if (fileName == nullptr || *fileName == '\0') {
        tvConsoleLine(line.c_str());
        return;
    }
    tvtString path(fileName);
    if (std::strpbrk(fileName, "/\\") == nullptr) {
        tvtString folder;
        if (!tvInstallSettings().logsFolder(folder))
            return;
        path = folder + path;
    }
    tvuFileWriter writer(path.c_str());
    writer.writeLine(line);
    writer.close();
}

// --- tvDirectoryScan -----------------------------------------------------------------------------

tvDirectoryScan::~tvDirectoryScan()
{
    release();
}

// Clearing current_ as well makes both fileName forms return false once a scan has ended.
void tvDirectoryScan::release()
{
    if (dir_ != nullptr)
        closedir(dir_);
    dir_ = nullptr;
    current_ = "";
}

// Wildcards work in the last part only: "maps\*.shp" opens "maps/" and matches names against
// "*.shp". A folder that cannot be opened leaves dir_ null, which findNext reports as no match.
bool tvDirectoryScan::findFirst(const char* pattern)
{
    release();
    if (pattern == nullptr)
        return false;
    tvtString folder;
    tvtString drive;
    tvtString name;
    tvtString extension;
    tvSplitPath(pattern, &drive, &folder, &name, &extension);
    folder = drive + folder;
    folder.replaceAll("\\", "/");
    pattern_ = name + extension;
    dir_ = opendir(folder.length() > 0 ? folder.c_str() : ".");
    return findNext();
}

bool tvDirectoryScan::findNext()
{
    if (dir_ == nullptr)
        return false;
    while (const dirent* entry = readdir(dir_)) {
        // FNM_PERIOD keeps a leading "*" or "?" from matching names that begin with a dot, so "*"
        // passes over "." and "..". Names come in the order readdir gives them, unsorted.
        if (fnmatch(pattern_.c_str(), entry->d_name, FNM_PERIOD) == 0) {
            current_ = entry->d_name;
            return true;
        }
    }
    // Closes the folder as soon as the names run out, so a further call returns false until
    // findFirst starts anew.
    release();
    return false;
}

bool tvDirectoryScan::fileName(tvtString& name) const
{
    name = current_;
    return current_.length() > 0;
}

bool tvDirectoryScan::fileName(char* buffer, std::size_t size) const
{
    // The size must leave room for the final NUL: a name of 4 characters needs 5 bytes. If it does
    // not fit, the buffer stays untouched.
    if (buffer == nullptr || current_.length() == 0 || current_.length() >= size)
        return false;
    std::memcpy(buffer, current_.c_str(), current_.length() + 1);
    return true;
}
