/*
 * Keeps numbered identifiers as runs of consecutive numbers, grouped by the text before the
 * number, and the others word for word. Text lookups and inserts both go through split, so they
 * agree on where an identifier belongs; the numeric overloads go straight to the runs of the empty
 * text, which "17" given as text shares. Runs never overlap or touch, because addToRuns joins
 * neighbours, so a lookup needs to examine one run only.
 */
#include "ItfIdentifiers.h"

#include <charconv>
#include <iterator>

namespace {

struct Split {
    std::string_view text;
    std::uint64_t number = 0;
    bool numbered = false;
};

// The text before the number an identifier ends in, and that number; numbers of more than 18 digits
// and identifiers that end in no digit other than zeros are no numbered identifiers.
Split split(std::string_view identifier)
{
    std::size_t digits = identifier.size();
    while (digits > 0 && identifier[digits - 1] >= '0' && identifier[digits - 1] <= '9')
        --digits;
    // Leading zeros stay in the text, so "A17" and "A017" remain different: "A" with 17, "A0" with
    // 17.
    while (digits < identifier.size() && identifier[digits] == '0')
        ++digits;
    Split split;
    if (digits == identifier.size() || identifier.size() - digits > 18)
        return split;
    split.text = identifier.substr(0, digits);
    // At most 18 digits fit in 64 bits, so the conversion cannot overflow.
    std::from_chars(identifier.data() + digits, identifier.data() + identifier.size(), split.number);
    split.numbered = true;
    return split;
}

} // namespace

bool ItfIdentifiers::inRuns(Numbered::const_iterator runs, std::uint64_t number) const
{
    if (runs == numbered_.end())
        return false;
    // With runs 1-3 and 7-9, 5 finds 7-9 here; the run before it ends at 3, so 5 is absent.
    auto after = runs->second.upper_bound(number);
    return after != runs->second.begin() && std::prev(after)->second >= number;
}

void ItfIdentifiers::addToRuns(Runs& runs, std::uint64_t number)
{
    auto after = runs.upper_bound(number);
    if (after != runs.begin()) {
        auto before = std::prev(after);
        if (before->second >= number)
            return;
        if (before->second + 1 == number) {
            before->second = number;
            // the run now reaches the next one: they become one
            if (after != runs.end() && after->first == number + 1) {
                // Adding 4 to 1-3 and 5-9 leaves 1-9.
                before->second = after->second;
                runs.erase(after);
            }
            return;
        }
    }
    if (after != runs.end() && after->first == number + 1) {
        const std::uint64_t last = after->second;
        // A run's first number is its map key, which cannot change in place: adding 4 to 5-7
        // replaces it with 4-7.
        runs.erase(after);
        runs.emplace(number, last);
        return;
    }
    runs.emplace(number, number);
}

bool ItfIdentifiers::contains(std::uint64_t number) const
{
    // A const lookup cannot create the entry, and text inserts may already have filled it.
    if (counted_ == nullptr)
        return inRuns(numbered_.find(std::string()), number);
    auto after = counted_->upper_bound(number);
    return after != counted_->begin() && std::prev(after)->second >= number;
}

void ItfIdentifiers::insert(std::uint64_t number)
{
    // the map's elements stay where they are while others are added
    if (counted_ == nullptr)
        counted_ = &numbered_[std::string()];
    addToRuns(*counted_, number);
}

bool ItfIdentifiers::contains(std::string_view identifier) const
{
    const Split s = split(identifier);
    if (!s.numbered)
        return others_.count(std::string(identifier)) != 0;
    return inRuns(numbered_.find(std::string(s.text)), s.number);
}

void ItfIdentifiers::insert(std::string_view identifier)
{
    const Split s = split(identifier);
    if (!s.numbered)
        others_.emplace(identifier);
    else
        addToRuns(numbered_[std::string(s.text)], s.number);
}

std::size_t ItfIdentifiers::entries() const
{
    // After 1, 2, 3 and "X" this gives 2.
    std::size_t n = others_.size();
    for (const auto& entry : numbered_)
        n += entry.second.size();
    return n;
}
