#include "ItfTableFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

} // namespace

ItfTableFiles::~ItfTableFiles()
{
    for (const auto& entry : tables_)
        ::unlink(entry.second.path.c_str());
    if (!folder_.empty())
        ::rmdir(folder_.c_str());
}

bool ItfTableFiles::makeFolder()
{
    if (!folder_.empty())
        return true;
    std::string pattern = vkxos::tempFolder() + "tvitfXXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) {
        error_ = "`" + pattern + "': " + std::strerror(errno);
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
    CheckedFile file;
    const bool ok = file.open(table.path, CheckedFile::Mode::append) && file.write(table.waiting) && file.close();
    waitingTotal_ -= table.waiting.size();
    table.waiting.clear();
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
