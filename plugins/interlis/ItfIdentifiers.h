#pragma once
// The transfer identifiers given out in one table, kept in memory that does not grow with the objects
// when they are numbered in runs. An identifier that ends in a number (its digits without a leading
// zero) is that number among the runs of numbers of the text before it: "17", "Line_17" and "A017"
// (the text "A0" and 17) each take a place in a run, and a table numbered 1, 2, 3 ... holds one run
// however many objects it has. Any other identifier is kept as it is.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

class ItfIdentifiers {
public:
    ItfIdentifiers() = default;
    // A move keeps the map's elements where they are; a copy would not.
    ItfIdentifiers(ItfIdentifiers&& other) noexcept { *this = std::move(other); }
    ItfIdentifiers& operator=(ItfIdentifiers&& other) noexcept
    {
        if (this == &other)
            return *this;
        numbered_ = std::move(other.numbered_);
        others_ = std::move(other.others_);
        counted_ = other.counted_;
        other.numbered_.clear();
        other.counted_ = nullptr;
        return *this;
    }
    ItfIdentifiers(const ItfIdentifiers&) = delete;
    ItfIdentifiers& operator=(const ItfIdentifiers&) = delete;

    bool contains(std::string_view identifier) const;
    void insert(std::string_view identifier);
    // The numbers of the writer's counter, which are identifiers without text before them.
    bool contains(std::uint64_t number) const;
    void insert(std::uint64_t number);
    // What the set holds: runs and other identifiers.
    std::size_t entries() const;

private:
    // first -> last of each run of consecutive numbers
    using Runs = std::map<std::uint64_t, std::uint64_t>;
    using Numbered = std::unordered_map<std::string, Runs>;

    bool inRuns(Numbered::const_iterator runs, std::uint64_t number) const;
    static void addToRuns(Runs& runs, std::uint64_t number);

    Numbered numbered_; // by the text before the number
    Runs* counted_ = nullptr; // the runs of the numbers without text, asked for once per object
    std::unordered_set<std::string> others_;
};
