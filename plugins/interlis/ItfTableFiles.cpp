#include "ItfTableFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

bool ItfTableFiles::copyTo(const std::string& key, CheckedFile& out, char from, char to)
{
    if (broken_)
        return false;
    const auto found = tables_.find(key);
    if (found == tables_.end())
        return true;
    if (!flush(found->second))
        return false;
    if (!out.copyFrom(found->second.path, from, to)) {
        error_ = out.error();
        return false;
    }
    return true;
}
