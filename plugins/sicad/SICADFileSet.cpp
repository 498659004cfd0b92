#include "SICADFileSet.h"

#include "tvFiles.h"
#include "tvNumbers.h"

std::string SICADFileSet::volumeName(const std::string& first, std::uint32_t n)
{
    std::string number = tvFormatUnsigned(n).c_str();
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), '0');
    return first.substr(0, first.size() - 3) + number;
}

bool SICADFileSet::isFirstVolume(const std::string& name)
{
    tvtString extension;
    tvSplitPath(name.c_str(), nullptr, nullptr, nullptr, &extension);
    return extension == ".001";
}

std::uint32_t SICADFileSet::buildList(const std::string& datasetName, const std::string& firstExtension)
{
    tvtString extension;
    tvSplitPath(datasetName.c_str(), nullptr, nullptr, nullptr, &extension);
    count_ = 1;
    if (extension == firstExtension.c_str()) {
        for (std::uint32_t n = 2;; ++n) {
            tvuFileReader probe;
            if (!probe.open(volumeName(datasetName, n).c_str()))
                break;
            count_ = n;
        }
    }
    entries_.clear();
    for (std::uint32_t number = 0; number < count_; ++number) {
        SICADFileEntry& entry = entries_[number];
        entry.number = number;
        entry.name = count_ == 1 ? datasetName : volumeName(datasetName, number + 1);
        entry.reader = std::make_unique<tvuFileReader>();
    }
    return count_;
}

bool SICADFileSet::openAll()
{
    for (std::uint32_t number = 0; number < count_; ++number)
        if (!openFile(fileName(number), number))
            return false;
    return true;
}

bool SICADFileSet::openFile(const std::string& name, std::uint32_t number)
{
    const auto found = entries_.find(number);
    if (found == entries_.end())
        return false;
    // A set opened again after closeAll has lost its readers.
    if (!found->second.reader)
        found->second.reader = std::make_unique<tvuFileReader>();
    return found->second.reader->open(name.c_str());
}

bool SICADFileSet::closeAll()
{
    bool ok = true;
    for (std::uint32_t number = 0; number < count_; ++number)
        ok = closeFile(number) && ok;
    current_ = nullptr;
    return ok;
}

bool SICADFileSet::closeFile(std::uint32_t number)
{
    const auto found = entries_.find(number);
    if (found == entries_.end())
        return false;
    if (found->second.reader) {
        if (current_ == found->second.reader.get())
            current_ = nullptr;
        found->second.reader.reset();
    }
    return true;
}

void SICADFileSet::select(std::uint32_t number)
{
    const auto found = entries_.find(number);
    if (found == entries_.end())
        return;
    current_ = found->second.reader.get();
    currentName_ = found->second.name;
    currentStartOffset_ = found->second.startOffset;
    currentNumber_ = number;
}

void SICADFileSet::selectByOffset(std::int64_t setOffset)
{
    std::uint32_t chosen = 0;
    for (const auto& [number, entry] : entries_)
        if (entry.startOffset <= setOffset)
            chosen = number;
    select(chosen);
}

void SICADFileSet::setStartOffset(std::int64_t setOffset, std::uint32_t number)
{
    const auto found = entries_.find(number);
    if (found == entries_.end())
        return;
    found->second.startOffset = setOffset;
    if (number == currentNumber_)
        currentStartOffset_ = setOffset;
}

std::string SICADFileSet::fileName(std::uint32_t number) const
{
    const auto found = entries_.find(number);
    return found == entries_.end() ? std::string() : found->second.name;
}

std::int64_t SICADFileSet::startOffset(std::uint32_t number) const
{
    const auto found = entries_.find(number);
    return found == entries_.end() ? 0 : found->second.startOffset;
}
