#pragma once
// Timing and tables shared by the library's benchmarks: every figure is printed beside a memcpy of the
// same coordinates measured in the same run, as a ratio. Times are the thread's processor time, so that
// other work on a shared machine disturbs them less.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "tvtCoordinate.h"

namespace bench {

inline double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Seconds of one run of f, the best of a few when a run is short.
inline double seconds(const std::function<void()>& f)
{
    double best = 1e300;
    double total = 0.0;
    for (int run = 0; run < 5 && (run == 0 || total < 1.0); ++run) {
        const double start = processorSeconds();
        f();
        const double s = processorSeconds() - start;
        best = std::min(best, s);
        total += s;
    }
    return best;
}

// The coordinates as x, y pairs, the bytes the memcpy beside each figure copies.
inline std::vector<double> flatten(const std::vector<tvtCoordinate>& coordinates)
{
    std::vector<double> xy;
    xy.reserve(2 * coordinates.size());
    for (const tvtCoordinate& c : coordinates) {
        xy.push_back(c.x());
        xy.push_back(c.y());
    }
    return xy;
}

inline double memcpySeconds(const std::vector<double>& xy)
{
    std::vector<double> copy(xy.size());
    return seconds([&] { std::memcpy(copy.data(), xy.data(), xy.size() * sizeof(double)); });
}

struct Row {
    const char* name;
    double seconds;
};

inline void printTable(const char* title, const std::vector<double>& xy, const std::vector<Row>& rows)
{
    const double copied = memcpySeconds(xy);
    const double megabytes = static_cast<double>(xy.size() * sizeof(double)) / 1e6;
    std::printf("%s, %.1f MB of coordinates\n", title, megabytes);
    std::printf("  %-34s %10s %12s %14s\n", "operation", "seconds", "MB/s", "this/memcpy");
    std::printf("  %-34s %10.5f %12.1f %14s\n", "memcpy of the coordinates", copied, megabytes / copied, "1");
    for (const Row& r : rows)
        std::printf("  %-34s %10.5f %12.1f %14.0f\n", r.name, r.seconds, megabytes / r.seconds,
                    r.seconds / copied);
}

} // namespace bench
