/*
 * Tallies each warning under its kind before deciding whether to report it, so the totals include
 * the told ones.
 */
#include "CountedWarnings.h"

#include "vkxinterfaces.h"

#include <algorithm>

namespace vkxengine {

void CountedWarnings::warn(const std::string& kind, const std::string& text)
{
    auto found = std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == kind; });
    if (found == counts_.end())
        found = counts_.insert(counts_.end(), {kind, 0});
    const long count = ++found->second;
    // The third text of a kind carries the note, the fourth is silent; with an empty report_ only
    // the count grows.
    if (count <= kShownPerKind && report_)
        report_(VKX_LOG_WARN, text + (count == kShownPerKind ? " (further ones of this kind are only counted)" : ""));
}

std::vector<std::string> CountedWarnings::summary() const
{
    std::vector<std::string> lines;
    // Nothing is reset here, so a later call gives running totals.
    for (const auto& [kind, count] : counts_)
        lines.push_back(kind + ": " + std::to_string(count));
    return lines;
}

} // namespace vkxengine
