#pragma once
// The names and values of one record or feature, in their order, kept in one text: each name and each
// value ends in a NUL, so that either goes on as a C string without a copy, and clearing keeps the
// room for the next record (all but a huge value's, tvRoom.h).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tvRoom.h"

class SICADValues {
public:
    void add(std::string_view name, std::string_view value);
    // Takes a copy of a line whose words become entries in place: the copy, behind what the values
    // hold already, is handed back to be cut with NULs, then each entry is added by its place in it.
    char* addLine(std::string_view line);
    void addInLine(const char* line, std::string_view name, std::string_view value);
    void append(const SICADValues& other);
    void clear();
    void swap(SICADValues& other) noexcept;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::string_view name(std::size_t i) const { return {text_.data() + entries_[i].name, entries_[i].nameLength}; }
    std::string_view value(std::size_t i) const { return {text_.data() + entries_[i].value, entries_[i].valueLength}; }
    const char* nameText(std::size_t i) const { return text_.c_str() + entries_[i].name; }
    const char* valueText(std::size_t i) const { return text_.c_str() + entries_[i].value; }
    // The value of the first entry of that name, or null.
    const char* find(std::string_view name) const;

private:
    struct Entry {
        std::uint32_t name, nameLength, value, valueLength;
    };
    std::string text_;
    std::vector<Entry> entries_;
};
