#pragma once
// The one list of translation cells that fail until the engine and plug-in mending lands, each with
// the cause found: which plug-in or engine step loses what. The matrix test and the Translate
// dialog's end-to-end test consult it. A listed cell still runs: it is skipped with its cause while it
// fails, and fails once it passes, so that its entry is removed.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace e2e {

inline const std::map<std::string, const char*>& knownMatrixFailures()
{
    // clang-format off: each cause reads as one paragraph
    static const std::map<std::string, const char*> failures = {
    };
    // clang-format on
    return failures;
}

// Fails the test with the cell's problems, or skips it with its known cause; call it last.
inline void judgeCell(const std::string& cell, const std::vector<std::string>& problems)
{
    std::string report;
    for (const std::string& problem : problems)
        report += "\n  " + problem;
    const auto known = knownMatrixFailures().find(cell);
    if (known == knownMatrixFailures().end()) {
        EXPECT_TRUE(problems.empty()) << cell << " lost what its source held:" << report;
        return;
    }
    if (problems.empty())
        FAIL() << cell << " passes now: remove it from the known failures";
    GTEST_SKIP() << "known failure: " << known->second << report;
}

} // namespace e2e
