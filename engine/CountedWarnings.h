#pragma once
// Warnings that would repeat for every feature alike: the first few of each kind are told in WARN lines,
// the rest only counted, and the statistics at the end say how many of each kind there were, in the
// order the kinds were first met.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vkxengine {

class CountedWarnings {
public:
    using Report = std::function<void(int level, const std::string& text)>;
    static constexpr int kShownPerKind = 3;

    explicit CountedWarnings(Report report) : report_(std::move(report)) {}
    // kind: what is counted, as the statistics line names it ("Lines of `L' that bound no area").
    void warn(const std::string& kind, const std::string& text);
    // One line per kind, "<kind>: <count>"; none when nothing was told.
    std::vector<std::string> summary() const;

private:
    Report report_;
    std::vector<std::pair<std::string, long>> counts_; // in the order first met
};

} // namespace vkxengine
