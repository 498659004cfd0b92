#include "ItfTableFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "CheckedFile.h"
#include "tempfile.h"

namespace {

// A table's records go to its file once this many bytes wait; all tables' once the sum reaches the
// second figure.
constexpr std::size_t kTableBlock = 65536;
constexpr std::size_t kAllTables = 8 * 1024 * 1024;

// A writer's folder in the temporary folder, and the file in it that the writer holds locked while
// it lives.
constexpr std::string_view kFolderPrefix = "tvitf";
constexpr const char* kLockName = "lock";

// The lock of a folder, made under a name of its own and locked before it takes the name kLockName:
// a folder whose lock file stands unlocked has lost its writer. -1 when it cannot be made.
int makeLock(const std::string& folder)
{
    const auto file = vkxos::createTempFile("lk", {}, folder);
    if (!file)
        return -1;
    if (::flock(file->fd, LOCK_EX | LOCK_NB) != 0 || ::rename(file->path.c_str(), (folder + "/" + kLockName).c_str()) != 0) {
        const int reason = errno;
        ::unlink(file->path.c_str());
        ::close(file->fd);
        errno = reason;
        return -1;
    }
    return file->fd;
}

// Removes the folder under temporary if it is one a writer of this user left when it was killed: its
// lock file stands and nobody holds it. A folder being made has no lock file yet, a live writer's
// is locked; both stay.
void removeIfLeft(int temporary, const char* name)
{
    const int folder = ::openat(temporary, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    struct stat info {};
    const int lock = ::fstat(folder, &info) == 0 && info.st_uid == ::geteuid()
                         ? ::openat(folder, kLockName, O_RDWR | O_NOFOLLOW | O_CLOEXEC)
                         : -1;
    if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) == 0) {
        if (DIR* entries = ::fdopendir(::dup(folder))) {
            while (const dirent* entry = ::readdir(entries))
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    ::unlinkat(folder, entry->d_name, 0);
            ::closedir(entries);
        }
        ::unlinkat(temporary, name, AT_REMOVEDIR);
    }
    if (lock >= 0)
        ::close(lock);
    ::close(folder);
}

// What writers of this user that were killed left in the temporary folder goes.
void removeLeftFolders(const std::string& temporary)
{
    DIR* entries = ::opendir(temporary.c_str());
    if (entries == nullptr)
        return;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (name.size() == kFolderPrefix.size() + 6 && name.compare(0, kFolderPrefix.size(), kFolderPrefix) == 0)
            removeIfLeft(::dirfd(entries), entry->d_name);
    }
    ::closedir(entries);
}

} // namespace

ItfTableFiles::~ItfTableFiles()
{
    for (const auto& entry : tables_)
        ::unlink(entry.second.path.c_str());
    if (!folder_.empty()) {
        ::unlink((folder_ + "/" + kLockName).c_str());
        ::rmdir(folder_.c_str());
    }
    if (lock_ >= 0)
        ::close(lock_);
}

bool ItfTableFiles::makeFolder()
{
    if (!folder_.empty())
        return true;
    const std::string temporary = vkxos::tempFolder();
    removeLeftFolders(temporary);
    std::string pattern = temporary + std::string(kFolderPrefix) + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        error_ = "`" + pattern + "': " + std::strerror(errno);
        return false;
    }
    lock_ = makeLock(name.data());
    if (lock_ < 0) {
        error_ = "`" + std::string(name.data()) + "/" + kLockName + "': " + std::strerror(errno);
        ::rmdir(name.data()); // empty: a lock that could not be made leaves nothing in it
        return false;
    }
    folder_ = name.data();
    return true;
}

ItfTableFiles::Table* ItfTableFiles::create(const std::string& key)
{
    if (!makeFolder())
        return nullptr;
    const auto file = vkxos::createTempFile("tv", {}, folder_);
    if (!file) {
        error_ = "`" + folder_ + "/tvXXXXXX': " + std::strerror(errno);
        return nullptr;
    }
    ::close(file->fd);
    return &tables_.emplace(key, Table{file->path, {}}).first->second;
}

bool ItfTableFiles::flush(Table& table)
{
    if (table.waiting.empty())
        return true;
    const bool ok = write(table, table.waiting);
    waitingTotal_ -= table.waiting.size();
    table.waiting.clear();
    return ok;
}

bool ItfTableFiles::write(Table& table, std::string_view records)
{
    CheckedFile file;
    const bool ok = file.open(table.path, CheckedFile::Mode::append) && file.write(records) && file.close();
    if (!ok) {
        error_ = file.error();
        broken_ = true;
    }
    return ok;
}

bool ItfTableFiles::flushAll()
{
    bool ok = true;
    for (auto& entry : tables_)
        ok = flush(entry.second) && ok;
    return ok;
}

bool ItfTableFiles::append(const std::string& key, std::string_view firstLine, std::string_view records)
{
    if (broken_)
        return false;
    Table* table = nullptr;
    if (lastTable_ != nullptr && key == lastKey_) {
        table = lastTable_;
    } else if (const auto found = tables_.find(key); found != tables_.end()) {
        table = &found->second;
    } else {
        table = create(key);
        if (table == nullptr)
            return false;
        table->waiting.append(firstLine);
        waitingTotal_ += firstLine.size();
    }
    lastKey_ = key;
    lastTable_ = table;
    // Records of a block's size go to the file as they are, behind what waits, not through memory again.
    if (records.size() >= kTableBlock)
        return flush(*table) && write(*table, records);
    table->waiting.append(records);
    waitingTotal_ += records.size();
    if (waitingTotal_ >= kAllTables)
        return flushAll();
    return table->waiting.size() < kTableBlock || flush(*table);
}

namespace {

// Whether any of the eight bytes is a mark (below 4): most are not, and are passed eight at a time.
bool holdsMark(const char* p)
{
    constexpr std::uint64_t fours = 0x0404040404040404ULL;
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    std::uint64_t x = 0;
    std::memcpy(&x, p, sizeof x);
    return ((x - fours) & ~x & highBits) != 0;
}

// Replaces the marks of one block of a table file in place and answers the block's new end (a mark
// gives one character or none); dropping tells whether a height being left out runs on from the block
// before.
char* replaceMarks(char* p, char* const end, const ItfRecordMarks& marks, bool& dropping)
{
    char* out = p;
    while (p != end) {
        if (dropping) {
            char* blank = static_cast<char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
            if (blank == nullptr)
                return out;
            p = blank + 1;
            dropping = false;
            continue;
        }
        char* const run = p;
        while (end - p >= 8 && !holdsMark(p))
            p += 8;
        while (p != end && static_cast<unsigned char>(*p) > static_cast<unsigned char>(itfHeightMark))
            ++p;
        if (out != run)
            std::memmove(out, run, static_cast<std::size_t>(p - run));
        out += p - run;
        if (p == end)
            return out;
        switch (*p++) {
        case itfBlankMark:
            *out++ = marks.blank;
            break;
        case itfUndefinedMark:
            *out++ = marks.undefined;
            break;
        case itfHeightMark:
            dropping = !marks.heights;
            break;
        default:
            *out++ = p[-1];
        }
    }
    return out;
}

} // namespace

bool ItfTableFiles::copyTo(const std::string& key, CheckedFile& out, const ItfRecordMarks& marks)
{
    if (broken_)
        return false;
    const auto found = tables_.find(key);
    if (found == tables_.end())
        return true;
    if (!flush(found->second))
        return false;
    const std::string& path = found->second.path;
    const int in = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        error_ = "`" + path + "': " + std::strerror(errno);
        return false;
    }
    std::vector<char> block(kTableBlock);
    bool dropping = false;
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, block.data(), block.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error_ = "`" + path + "': " + std::strerror(errno);
            ok = false;
        }
        if (n <= 0)
            break;
        const char* const replaced = replaceMarks(block.data(), block.data() + n, marks, dropping);
        if (!out.write(std::string_view(block.data(), static_cast<std::size_t>(replaced - block.data())))) {
            error_ = out.error();
            ok = false;
            break;
        }
    }
    ::close(in);
    return ok;
}
