/*
 * Keeps the volumes of a set in a map by number, from 0, each entry owning its reader. buildList
 * comes first, since it makes the entries the other calls look up; openAll or openFile then opens
 * the readers. Start offsets are 0 until setStartOffset records them, and selectByOffset can tell
 * the volumes apart only after that. Selecting copies an entry's name and start offset into the
 * current fields but merely borrows its reader.
 */
#include "SICADFileSet.h"

#include "tvFiles.h"

std::string SICADFileSet::volumeName(const std::string& first, std::uint32_t n)
{
    return tvVolumeName(first, n);
}

bool SICADFileSet::isFirstVolume(const std::string& name)
{
    return tvIsFirstVolume(name);
}

// The further volumes lie beside the real first volume: a link named as the set leads to it. The
// first volume keeps the name it was given.
std::uint32_t SICADFileSet::buildList(const std::string& datasetName, const std::string& firstExtension)
{
    const std::string first = tvRealVolume(datasetName);
    tvtString extension;
    tvSplitPath(first.c_str(), nullptr, nullptr, nullptr, &extension);
    count_ = 1;
    refused_.clear();
    refusedWhy_.clear();
    if (extension == firstExtension.c_str()) {
        // The first number that cannot be opened ends the set: with .001, .002 and .004 present
        // the count is 2.
        for (std::uint32_t n = 2;; ++n) {
            const std::string volume = volumeName(first, n);
            // Looked at before it is opened: another user's file may be a FIFO that would never open.
            if (std::string why = tvPlantedVolume(volume, first); !why.empty()) {
                refused_ = volume;
                refusedWhy_ = std::move(why);
                break;
            }
            tvuFileReader probe;
            if (!probe.open(volume.c_str()))
                break;
            count_ = n;
        }
    }
    entries_.clear();
    for (std::uint32_t number = 0; number < count_; ++number) {
        SICADFileEntry& entry = entries_[number];
        entry.number = number;
        // Entries count from 0 and volume names from 1, so entry 1 is the volume ending in .002.
        entry.name = number == 0 ? datasetName : volumeName(first, number + 1);
        entry.reader = std::make_unique<tvuFileReader>();
    }
    return count_;
}

bool SICADFileSet::openAll()
{
    // Stops at the first failure; the volumes opened before it stay open.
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
    // Opens the name passed in, which need not be the entry's; select still reports the entry's
    // own.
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
        // Cleared before the reader is destroyed, so that current() does not dangle.
        if (current_ == found->second.reader.get())
            current_ = nullptr;
        // Name and start offset stay in the entry, so the volume can be opened again.
        found->second.reader.reset();
    }
    return true;
}

void SICADFileSet::select(std::uint32_t number)
{
    // An unknown number leaves the earlier selection in place.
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
    // The map runs in ascending number, so the last match wins: with starts 0, 1000 and 2500,
    // offset 2499 chooses volume 1.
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
    // The selection holds a copy of the start offset, which would otherwise go stale.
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
    // An unknown number gives 0, just as a volume starting at 0 does.
    return found == entries_.end() ? 0 : found->second.startOffset;
}
