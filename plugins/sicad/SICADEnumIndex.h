#pragma once
// Where the records of each ENUM stand in a SICAD set: the set offset and line of every record that
// carries the ENUM and a coordinate pair, so that a bare header naming the ENUM (before or after such a
// record) finds the point. A number may be given more than once (a second volume that numbers from 1
// again, an ENUM repeated): a header takes the nearest record before it in its own volume, else the
// first after it there, else the nearest in the volumes before, else the first in those after.
// Filled line by line by an index pass, in the order of the set.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "SICADElement.h"

// A record that carries an ENUM and a coordinate pair: where its header stands.
struct SICADEnumRecord {
    std::int64_t offset = 0; // in the set
    std::uint64_t line = 0;  // in its volume, from 1
};

class SICADEnumIndex {
public:
    // Takes the next line of the set (line: its number in its volume): a header opens a record, its
    // first coordinate line enters the record, a separator or type record closes it.
    void addLine(SICADLineKind kind, std::string_view text, std::int64_t setOffset, std::uint64_t line);
    // The record of the ENUM for a header at the set offset, in the volume that spans the set offsets
    // [volumeStart, volumeEnd), by the order above; null when no record of the ENUM carries
    // coordinates. candidates: how many records carry it.
    struct Where {
        std::int64_t offset;
        std::int64_t volumeStart;
        std::int64_t volumeEnd;
    };
    const SICADEnumRecord* find(std::string_view enumText, const Where& where, std::size_t& candidates) const;
    void clear();

private:
    // The first record of an ENUM; the records after it, when there are any, in a list of their own.
    template <typename Key> using Records = std::unordered_map<Key, SICADEnumRecord>;
    template <typename Key> using Further = std::unordered_map<Key, std::vector<SICADEnumRecord>>;
    template <typename Key>
    static void add(Records<Key>& first, Further<Key>& further, const Key& key, const SICADEnumRecord& record);
    template <typename Key>
    static const SICADEnumRecord* nearest(const Records<Key>& first, const Further<Key>& further, const Key& key,
                                          const Where& where, std::size_t& candidates);

    // ENUMs of digits by their number, others by their text.
    Records<std::uint64_t> numbers_;
    Further<std::uint64_t> furtherNumbers_;
    Records<std::string> texts_;
    Further<std::string> furtherTexts_;
    std::string openEnum_;   // the ENUM of the record the pass is in
    SICADEnumRecord opened_; // and where its header stands
    bool open_ = false;      // that record has shown no coordinate line yet
};

// The ENUM field of a header line, without parsing the rest of it.
bool sicadFindEnum(std::string_view line, std::string_view& enumText);
