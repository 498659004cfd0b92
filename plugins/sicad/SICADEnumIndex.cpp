#include "SICADEnumIndex.h"

namespace {

// An ENUM of at most 18 digits as its number.
bool enumNumber(std::string_view text, std::uint64_t& number)
{
    if (text.empty() || text.size() > 18)
        return false;
    number = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        number = number * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // "007" and "7" are different ENUMs: only the plain form goes by number.
    return text.size() == 1 || text[0] != '0';
}

} // namespace

bool sicadFindEnum(std::string_view line, std::string_view& enumText)
{
    for (std::size_t at = line.find("ENUM="); at != std::string_view::npos; at = line.find("ENUM=", at + 1)) {
        if (at != 0 && line[at - 1] != ' ' && line[at - 1] != '\t')
            continue;
        const std::size_t begin = at + 5;
        std::size_t end = begin;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        enumText = line.substr(begin, end - begin);
        return end > begin;
    }
    return false;
}

void SICADEnumIndex::addLine(SICADLineKind kind, std::string_view line, std::int64_t setOffset)
{
    std::string_view enumText;
    switch (kind) {
    case SICADLineKind::element:
        open_ = sicadFindEnum(line, enumText) && !find(enumText);
        if (open_) {
            openEnum_.assign(enumText);
            openOffset_ = setOffset;
        }
        return;
    case SICADLineKind::typeRecord:
    case SICADLineKind::separator:
        open_ = false;
        return;
    default:
        if (open_ && sicadIsCoordinateLine(line)) {
            add(openEnum_, openOffset_);
            open_ = false;
        }
    }
}

void SICADEnumIndex::add(std::string_view enumText, std::int64_t setOffset)
{
    std::uint64_t number = 0;
    if (enumNumber(enumText, number))
        numbers_.emplace(number, setOffset);
    else
        texts_.emplace(enumText, setOffset);
}

const std::int64_t* SICADEnumIndex::find(std::string_view enumText) const
{
    std::uint64_t number = 0;
    if (enumNumber(enumText, number)) {
        const auto found = numbers_.find(number);
        return found == numbers_.end() ? nullptr : &found->second;
    }
    const auto found = texts_.find(std::string(enumText));
    return found == texts_.end() ? nullptr : &found->second;
}

void SICADEnumIndex::clear()
{
    numbers_.clear();
    texts_.clear();
    open_ = false;
}
