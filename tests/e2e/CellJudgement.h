#pragma once
// The verdict on one translation cell: every loss the comparison found is listed under the cell's
// name. The matrix test and the Translate dialog's end-to-end test share it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace e2e {

inline void judgeCell(const std::string& cell, const std::vector<std::string>& problems)
{
    std::string report;
    for (const std::string& problem : problems)
        report += "\n  " + problem;
    EXPECT_TRUE(problems.empty()) << cell << " lost what its source held:" << report;
}

} // namespace e2e
