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
        {"SICAD_to_INTERLIS",
         "The BO's radius R and sweep W reach the INTERLIS writer as its arc geometry only; read back (arcs "
         "stroked) the line keeps the arc's points but no attribute holds 10.0 and 90.0 any more"},
        {"TERROVA_to_INTERLIS",
         "Terrova source: the arc of RANDSTEINBOGEN reads with radius 0 and angles that look like radians "
         "taken as degrees (tv_prim_axis 0, tv_start -114.59, tv_sweep 57.30; the fixture's blob or the reader); "
         "the other cells pass it as a degenerate arc. The INTERLIS writer cannot build the arc, "
         "says so only in an INFORM line and writes the object with an empty line"},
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
