/*
 * Names and values are kept as offsets into one growing text, so entries stay right when the text
 * moves to a larger buffer or two objects swap. A pair is either copied in whole by add, or a line
 * is copied once by addLine and its words are then registered by addInLine without another copy.
 */
#include "SICADValues.h"

#include <cstring>

void SICADValues::add(std::string_view name, std::string_view value)
{
    const std::size_t at = text_.size();
    // Both NULs come with the room.
    text_.resize(at + name.size() + value.size() + 2);
    char* to = text_.data() + at;
    std::memcpy(to, name.data(), name.size());
    std::memcpy(to + name.size() + 1, value.data(), value.size());
    // On an empty text, add("AB", "xyz") makes seven characters and the entry {0, 2, 3, 3}: the
    // value starts one past the name's NUL.
    const auto start = static_cast<std::uint32_t>(at);
    const auto nameLength = static_cast<std::uint32_t>(name.size());
    entries_.push_back({start, nameLength, start + nameLength + 1, static_cast<std::uint32_t>(value.size())});
}

char* SICADValues::addLine(std::string_view line)
{
    const std::size_t at = text_.size();
    text_.resize(at + line.size() + 1);
    std::memcpy(text_.data() + at, line.data(), line.size());
    return text_.data() + at;
}

void SICADValues::addInLine(const char* line, std::string_view name, std::string_view value)
{
    // The distance is meaningful only while line still points into text_, so register a line's
    // words before the next add, addLine or append, which may move the buffer.
    const auto start = static_cast<std::uint32_t>(line - text_.data());
    entries_.push_back({start + static_cast<std::uint32_t>(name.data() - line), static_cast<std::uint32_t>(name.size()),
                        start + static_cast<std::uint32_t>(value.data() - line), static_cast<std::uint32_t>(value.size())});
}

void SICADValues::append(const SICADValues& other)
{
    for (std::size_t i = 0; i < other.size(); ++i)
        add(other.name(i), other.value(i));
}

void SICADValues::clear()
{
    text_.clear();
    tvGiveBackRoom(text_);
    entries_.clear();
}

void SICADValues::swap(SICADValues& other) noexcept
{
    text_.swap(other.text_);
    entries_.swap(other.entries_);
}

const char* SICADValues::find(std::string_view name) const
{
    for (std::size_t i = 0; i < size(); ++i)
        if (this->name(i) == name)
            return valueText(i);
    return nullptr;
}
