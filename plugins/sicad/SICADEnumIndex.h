#pragma once
// Where the record of each ENUM stands in a SICAD set: the set offset of the first record that
// carries the ENUM and a coordinate pair, so that a bare header naming the ENUM (before or after that
// record) finds the point. Filled line by line by an index pass.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "SICADElement.h"

class SICADEnumIndex {
public:
    // Takes the next line of the set: a header opens a record, its first coordinate line enters the
    // record, a separator or type record closes it.
    void addLine(SICADLineKind kind, std::string_view line, std::int64_t setOffset);
    // Null when no record of the ENUM carries coordinates.
    const std::int64_t* find(std::string_view enumText) const;
    void clear();

private:
    void add(std::string_view enumText, std::int64_t setOffset);

    // ENUMs of digits by their number, others by their text.
    std::unordered_map<std::uint64_t, std::int64_t> numbers_;
    std::unordered_map<std::string, std::int64_t> texts_;
    std::string openEnum_;        // the ENUM of the record the pass is in
    std::int64_t openOffset_ = 0; // and the set offset of its header
    bool open_ = false;           // that record has shown no coordinate line yet
};

// The ENUM field of a header line, without parsing the rest of it.
bool sicadFindEnum(std::string_view line, std::string_view& enumText);
