/*
 * Files element records under their ENUM and finds, for a given place in the set, the nearest
 * record with a given ENUM. addLine holds an element header back until an X or XD line follows and
 * only then files it, so an element without such a line never becomes a candidate. Lines must come
 * in the order of the set, because nearest relies on ascending offsets. The pointer find returns
 * leads into the index itself and must not be kept across addLine or clear.
 */
#include "SICADEnumIndex.h"

namespace {

// An ENUM of at most 18 digits as its number.
bool enumNumber(std::string_view text, std::uint64_t& number)
{
    // Eighteen nines still fit in 64 bits, so the loop below needs no overflow check.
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
        // A match inside a longer name, as in "XENUM=5", is no ENUM field.
        if (at != 0 && line[at - 1] != ' ' && line[at - 1] != '\t')
            continue;
        const std::size_t begin = at + 5;
        std::size_t end = begin;
        while (end < line.size() && line[end] != ' ' && line[end] != '\t')
            ++end;
        enumText = line.substr(begin, end - begin);
        // The first ENUM field decides: when it is empty, a later one is not tried.
        return end > begin;
    }
    return false;
}

void SICADEnumIndex::addLine(SICADLineKind kind, std::string_view text, std::int64_t setOffset, std::uint64_t line)
{
    std::string_view enumText;
    switch (kind) {
    case SICADLineKind::element:
        // A header without an ENUM also drops the one still waiting, so its coordinates are not
        // credited to the element before.
        open_ = sicadFindEnum(text, enumText);
        if (open_) {
            openEnum_.assign(enumText);
            opened_ = {setOffset, line};
        }
        return;
    case SICADLineKind::typeRecord:
    case SICADLineKind::separator:
        open_ = false;
        return;
    default:
        if (!open_ || !sicadIsCoordinateLine(text))
            return;
        // Closing here files an element once, however many coordinate lines it has.
        open_ = false;
        if (std::uint64_t number = 0; enumNumber(openEnum_, number))
            add(numbers_, furtherNumbers_, number, opened_);
        else
            add(texts_, furtherTexts_, openEnum_, opened_);
    }
}

template <typename Key>
void SICADEnumIndex::add(Records<Key>& first, Further<Key>& further, const Key& key, const SICADEnumRecord& record)
{
    if (!first.emplace(key, record).second)
        further[key].push_back(record);
}

// The records of a key stand in the order of the set: the first, then the further ones.
template <typename Key>
const SICADEnumRecord* SICADEnumIndex::nearest(const Records<Key>& first, const Further<Key>& further, const Key& key,
                                               const Where& where, std::size_t& candidates)
{
    const auto found = first.find(key);
    candidates = found == first.end() ? 0 : 1;
    if (found == first.end())
        return nullptr;
    const auto more = further.find(key);
    if (more == further.end())
        return &found->second;
    candidates += more->second.size();
    const SICADEnumRecord* beforeHere = nullptr; // the last before the header in its volume
    const SICADEnumRecord* afterHere = nullptr;  // the first after it there
    const SICADEnumRecord* earlier = nullptr;    // the last in the volumes before
    const SICADEnumRecord* later = nullptr;      // the first in the volumes after
    // With a volume from 1000 to 2000 and the header at 1500, records at 1200, 1400, 1700 and 2300
    // leave 1400 before, 1700 after and 2300 later; 1400 is returned.
    const auto take = [&](const SICADEnumRecord& record) {
        if (record.offset < where.volumeStart)
            earlier = &record;
        else if (record.offset < where.offset)
            beforeHere = &record;
        else if (record.offset < where.volumeEnd)
            afterHere = afterHere ? afterHere : &record;
        else
            later = later ? later : &record;
    };
    take(found->second);
    for (const SICADEnumRecord& record : more->second)
        take(record);
    return beforeHere ? beforeHere : afterHere ? afterHere : earlier ? earlier : later;
}

const SICADEnumRecord* SICADEnumIndex::find(std::string_view enumText, const Where& where,
                                            std::size_t& candidates) const
{
    // The same test as in addLine, so a key is sought in the map it was filed in.
    if (std::uint64_t number = 0; enumNumber(enumText, number))
        return nearest(numbers_, furtherNumbers_, number, where, candidates);
    return nearest(texts_, furtherTexts_, std::string(enumText), where, candidates);
}

void SICADEnumIndex::clear()
{
    numbers_.clear();
    furtherNumbers_.clear();
    texts_.clear();
    furtherTexts_.clear();
    open_ = false;
}
