#pragma once
// The benchmark sets of shapes with many parts (pluginlib/bench/GrowthBench.cpp).

#include <string>

// Runs the named set: "holes" (1,000, 4,000 and 10,000 holes), "points" (40,000), "rings" (20,000),
// "hatch" or "diagonals" (16,000 vertices); "set=n" runs it at size n. False for any other name.
bool runGrowthSet(const std::string& name);
