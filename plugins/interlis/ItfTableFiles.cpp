#include "ItfTableFiles.h"

#include <cerrno>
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

// Replaces the marks of one block of a table file; dropping tells whether a height being left out runs
// on from the block before.
void replaceMarks(std::string_view block, const ItfRecordMarks& marks, bool& dropping, std::string& out)
{
    out.clear();
    const char* p = block.data();
    const char* const end = p + block.size();
    while (p != end) {
        if (dropping) {
            const char* blank = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
            if (blank == nullptr)
                return;
            p = blank + 1;
            dropping = false;
            continue;
        }
        const char* run = p;
        while (p != end && static_cast<unsigned char>(*p) > static_cast<unsigned char>(itfHeightMark))
            ++p;
        out.append(run, p);
        if (p == end)
            return;
        switch (*p++) {
        case itfBlankMark:
            out += marks.blank;
            break;
        case itfUndefinedMark:
            out += marks.undefined;
            break;
        case itfHeightMark:
            dropping = !marks.heights;
            break;
        default:
            out += p[-1];
        }
    }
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
    std::string replaced;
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
        replaceMarks(std::string_view(block.data(), static_cast<std::size_t>(n)), marks, dropping, replaced);
        if (!out.write(replaced)) {
            error_ = out.error();
            ok = false;
            break;
        }
    }
    ::close(in);
    return ok;
}
