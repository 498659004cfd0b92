#pragma once
// The volumes of one SICAD sequential-data set: a single file, or the numbered volumes name.001,
// name.002 ... that together form one text. Every position in the set is a set offset, counted from
// the first byte of the first volume; each volume knows the set offset at which it begins.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tvuFileReader.h"

struct SICADFileEntry {
    std::uint32_t number = 0;
    std::string name;
    std::int64_t startOffset = 0;
    std::unique_ptr<tvuFileReader> reader;
};

class SICADFileSet {
public:
    // Lists the volumes: with the first extension (".001") the numbered volumes that can be opened,
    // else the one file; a link to a first volume is a first volume, its further volumes beside the
    // file it leads to. A further volume that another user put in a sticky folder everybody may write
    // to ends the set before it (refused). Returns the count.
    std::uint32_t buildList(const std::string& datasetName, const std::string& firstExtension);
    bool openAll();
    bool openFile(const std::string& name, std::uint32_t number);
    bool closeAll();
    bool closeFile(std::uint32_t number);

    void select(std::uint32_t number);
    // The last volume whose start offset is not greater than the set offset (volume 0 when none).
    void selectByOffset(std::int64_t setOffset);
    void setStartOffset(std::int64_t setOffset, std::uint32_t number);
    std::string fileName(std::uint32_t number) const;
    std::int64_t startOffset(std::uint32_t number) const;

    std::uint32_t count() const { return count_; }
    std::uint32_t currentNumber() const { return currentNumber_; }
    tvuFileReader* current() const { return current_; }
    const std::string& currentName() const { return currentName_; }
    // The further volume that ended the set although it exists, and why; "" when none did.
    const std::string& refused() const { return refused_; }
    const std::string& refusedWhy() const { return refusedWhy_; }
    std::int64_t currentStartOffset() const { return currentStartOffset_; }

    // The name of volume n (from 1) of a set whose first volume is named first (".001").
    static std::string volumeName(const std::string& first, std::uint32_t n);
    // Whether the name is that of a first volume (its extension is ".001"), which further volumes follow.
    static bool isFirstVolume(const std::string& name);

private:
    std::map<std::uint32_t, SICADFileEntry> entries_;
    tvuFileReader* current_ = nullptr;
    std::string currentName_;
    std::int64_t currentStartOffset_ = 0;
    std::uint32_t currentNumber_ = 0;
    std::uint32_t count_ = 0;
    std::string refused_;
    std::string refusedWhy_;
};
