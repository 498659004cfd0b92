// Throughput of the library's shape operations on long polylines, each beside a memcpy of the same
// coordinates (pluginlib/bench/run-bench). The lines follow a contour round a hill: a closed-looking
// curve with a wavy radius that never crosses itself, so every vertex passes the checks. Beside them,
// the checks of many short lines. The sets of shapes with many parts are in GrowthBench.cpp.
//
//   pluginlib_bench                                  every standard set
//   pluginlib_bench [vertices per line] [lines]      polylines of that size
//   pluginlib_bench set...                           lines, line, short, holes, points, rings, hatch,
//                                                    diagonals; set=n for another size (not lines,
//                                                    line and short)

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../tests/MemoryStreams.h"
#include "BenchTiming.h"
#include "GrowthBench.h"
#include "tvPrimitives.h"
#include "tvWKT.h"
#include "tvfOBR.h"
#include "tvtPolyline.h"
#include "tvuReader.h"
#include "tvuWriter.h"

namespace {

using bench::seconds;

// A wavy circle around (2600000, 1200000). The angle grows at every step and the radius stays
// positive, so the curve runs once round its centre without meeting itself. The seed shifts the
// phase of the slower wave only, which gives each line its own shape.
std::vector<tvtCoordinate> contour(std::size_t n, double seed)
{
    std::vector<tvtCoordinate> v;
    v.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Dividing by n + 1 leaves a gap before the start: with n = 3 the vertices lie at 0, 90
        // and 180 degrees, and the last one never repeats the first.
        const double a = 2.0 * tvPi * static_cast<double>(i) / static_cast<double>(n + 1);
        // The two waves add at most 6 percent either way, so the radius stays between 940 and
        // 1060.
        const double r = 1000.0 * (1.0 + 0.05 * std::sin(7.0 * a + seed) + 0.01 * std::sin(97.0 * a));
        v.emplace_back(2600000.0 + r * std::cos(a), 1200000.0 + r * std::sin(a));
    }
    return v;
}

using bench::Row;

// Takes the timings as measured and derives the rates. A row's last column is its time divided by
// the memcpy time, so 8.0 means eight times slower than the plain copy.
void report(const char* title, std::size_t vertices, std::size_t lines, const std::vector<Row>& rows,
            double memcpySeconds, double writeSeconds, double readSeconds, double buildSeconds)
{
    // A vertex counts as two doubles, 16 bytes: 1,000 lines of 1,000 vertices make 16.0 MB.
    const double megabytes = static_cast<double>(vertices * lines * 16) / 1e6;
    std::printf("%s: %zu line(s) of %zu vertices, %.1f MB of coordinates\n", title, lines, vertices,
                megabytes);
    std::printf("  %-28s %10s %12s %14s\n", "operation", "seconds", "MB/s", "memcpy/this");
    std::printf("  %-28s %10.4f %12.1f %14s\n", "memcpy of the coordinates", memcpySeconds,
                megabytes / memcpySeconds, "1");
    for (const Row& r : rows)
        std::printf("  %-28s %10.4f %12.1f %14.1f\n", r.name, r.seconds, megabytes / r.seconds,
                    r.seconds / memcpySeconds);
    // The goal is on the sum of both directions. With memcpy at 0.002 s, write at 0.015 s and read
    // at 0.017 s the ratio is 16, printed as 1/16.0 and met; above 20 it is missed.
    const double both = writeSeconds + readSeconds;
    std::printf("  goal: OBR write plus read at least 1/20 of memcpy: 1/%.1f (%s)\n", both / memcpySeconds,
                both / memcpySeconds <= 20.0 ? "met" : "missed");
    // The build goal is stated for one line of at least a million vertices, so other sizes print
    // no verdict.
    if (vertices * lines >= 1000000 && lines == 1)
        std::printf("  goal: build with checks under 2 s: %.3f s (%s)\n", buildSeconds,
                    buildSeconds < 2.0 ? "met" : "missed");
}

// The stages depend on their order: the lines built first are what the record, block and text
// writers take, and each reader takes what its writer left. Any refusal or wrong vertex count ends
// the program with status 1, so a table is printed only when all stages succeeded.
void run(const char* title, std::size_t vertices, std::size_t lines)
{
    std::vector<std::vector<tvtCoordinate>> input;
    std::vector<std::vector<double>> flat;
    for (std::size_t l = 0; l < lines; ++l) {
        input.push_back(contour(vertices, static_cast<double>(l)));
        // The same coordinates as bare doubles, x before y, because memcpy needs one contiguous
        // run per line.
        std::vector<double> xy;
        for (const tvtCoordinate& c : input.back()) {
            xy.push_back(c.x());
            xy.push_back(c.y());
        }
        flat.push_back(std::move(xy));
    }
    // Allocated and filled before the clock starts, so that the memcpy time holds the copying
    // alone and not the first touch of new memory.
    std::vector<std::vector<double>> copies(flat.size(), std::vector<double>(2 * vertices));
    const double memcpySeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l)
            std::memcpy(copies[l].data(), flat[l].data(), flat[l].size() * sizeof(double));
    });

    std::vector<tvtPolyline> built(lines);
    const double buildSeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l) {
            tvtPolyline line;
            // Set before the first vertex, so that the whole line is built under the strict
            // setting.
            line.setStrict(true);
            for (const tvtCoordinate& c : input[l])
                if (!line.addVertex(c)) {
                    std::fprintf(stderr, "vertex refused with %d\n", line.lastMessage());
                    std::exit(1);
                }
            built[l] = std::move(line);
        }
    });

    std::vector<Bytes> records(lines);
    const double writeSeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l) {
            MemoryOutputStream out;
            tvfOBRRecord record;
            record.write(out, built[l]);
            // Moves the bytes still in the stream's buffer to the sink; without it the record
            // taken on the next line would lack its end.
            out.flush();
            records[l] = std::move(out.sink);
        }
    });
    const double readSeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l) {
            // The stream takes its bytes by value, so a copy of the record is part of the read
            // time, and the record itself stays as it was.
            MemoryInputStream in(records[l]);
            tvfOBRRecord record;
            record.setType(tvTypeLineString);
            tvtPolyline line;
            // Comparing the count as well keeps a read that stopped early from passing as a fast
            // one.
            if (!record.read(in, line) || line.numPoints() != vertices) {
                std::fprintf(stderr, "OBR read failed with %d\n", record.error());
                std::exit(1);
            }
        }
    });

    std::vector<std::vector<unsigned char>> blocks(lines);
    const double blockWriteSeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l) {
            // The block gets its full size before the writer fills it through a bare pointer. The
            // 2 is the dimension and has to agree with the one given to the writer and, later, to
            // the reader, as does the byte order 1.
            blocks[l].resize(static_cast<std::size_t>(built[l].obrSize(2)));
            std::int32_t written = 0;
            built[l].writeOBRHeader(blocks[l].data(), 1, 2, written);
        }
    });
    const double blockReadSeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l) {
            tvtPolyline line;
            std::int32_t read = 0;
            if (!line.readOBRHeader(blocks[l].data(), static_cast<std::int32_t>(blocks[l].size()), 1, 2,
                                    read) ||
                line.numPoints() != vertices) {
                std::fprintf(stderr, "in-memory read failed\n");
                std::exit(1);
            }
        }
    });

    // The writers are kept, not just their output, because the parse stage reads the text they
    // own.
    std::vector<std::unique_ptr<tvuArrayWriter>> texts(lines);
    const double printSeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l) {
            texts[l] = std::make_unique<tvuArrayWriter>();
            tvWKTContext().writeShape(*texts[l], built[l]);
            // Asked for inside the timing, so that whatever producing the final text costs counts
            // as printing.
            texts[l]->text();
        }
    });
    const double parseSeconds = seconds([&] {
        for (std::size_t l = 0; l < lines; ++l) {
            tvuArrayReader reader(texts[l]->text(), static_cast<std::int64_t>(std::strlen(texts[l]->text())));
            tvWKTContext context;
            const std::unique_ptr<tvtShape> shape = context.readShape(reader);
            // The cast gives null both for a failed parse and for a shape of another kind, so one
            // test catches the two.
            const auto* line = dynamic_cast<const tvtPolyline*>(shape.get());
            if (line == nullptr || line->numPoints() != vertices) {
                std::fprintf(stderr, "text parse failed with %d\n", context.code());
                std::exit(1);
            }
        }
    });

    report(title, vertices, lines,
           {{"build with checks", buildSeconds},
            {"OBR write (stream)", writeSeconds},
            {"OBR read (stream)", readSeconds},
            {"in-memory form write", blockWriteSeconds},
            {"in-memory form read", blockReadSeconds},
            {"text print", printSeconds},
            {"text parse (with checks)", parseSeconds}},
           memcpySeconds, writeSeconds, readSeconds, buildSeconds);
}

// The common case of a survey: many short lines of 2 to 20 vertices, steps of about one unit that zigzag
// and never come back, so every vertex passes the checks and few segment boxes meet.
void runShortLines(std::size_t lines)
{
    std::vector<std::vector<tvtCoordinate>> input;
    // The vertices of all lines in one list, for the table, which takes them flattened; the build
    // itself uses the separate lines.
    std::vector<tvtCoordinate> all;
    for (std::size_t l = 0; l < lines; ++l) {
        std::vector<tvtCoordinate> v;
        // Starting points repeat after 100,000 lines. That does no harm, since each line is
        // checked on its own.
        double x = 600000.25 + static_cast<double>(l % 100000);
        double y = 200000.75 + static_cast<double>(l % 50000);
        const std::size_t vertices = 2 + l % 19;
        for (std::size_t k = 0; k < vertices; ++k) {
            v.emplace_back(x, y);
            x += 1.0;
            y += k % 2 == 0 ? 0.5 : -0.5;
        }
        all.insert(all.end(), v.begin(), v.end());
        input.push_back(std::move(v));
    }
    const double buildSeconds = seconds([&] {
        for (const std::vector<tvtCoordinate>& v : input) {
            // Made and destroyed within the loop, so the time covers the whole life of a short
            // line.
            tvtPolyline line;
            line.setStrict(true);
            for (const tvtCoordinate& c : v)
                if (!line.addVertex(c)) {
                    std::fprintf(stderr, "vertex refused with %d\n", line.lastMessage());
                    std::exit(1);
                }
        }
    });
    char title[96];
    std::snprintf(title, sizeof title, "%zu short lines of 2 to 20 vertices", lines);
    bench::printTable(title, bench::flatten(all), {{"build with checks", buildSeconds}});
}

} // namespace

// Status 0 means that everything asked for ran, 1 that a shape operation failed and 2 that a set
// name was unknown.
int main(int argc, char** argv)
{
    // A leading digit selects the custom size, so set names must not begin with one. The cast is
    // needed because isdigit is undefined for negative char values.
    if (argc > 1 && std::isdigit(static_cast<unsigned char>(argv[1][0])) != 0) {
        const std::size_t vertices = std::strtoul(argv[1], nullptr, 10);
        const std::size_t lines = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1;
        run("custom", vertices, lines);
        return 0;
    }
    std::vector<std::string> sets(argv + 1, argv + argc);
    if (sets.empty())
        sets = {"lines", "line", "short", "holes", "points", "rings", "hatch", "diagonals"};
    // Sets run in the order given, and an unknown name is noticed only when its turn comes, after
    // the earlier sets have printed their results. Names are compared whole, so a form such as
    // holes=500 falls through to runGrowthSet.
    for (const std::string& set : sets) {
        if (set == "lines")
            run("many lines", 1000, 1000);
        else if (set == "line")
            run("one long line", 1000000, 1);
        else if (set == "short")
            runShortLines(200000);
        else if (!runGrowthSet(set)) {
            std::fprintf(stderr, "unknown set %s\n", set.c_str());
            return 2;
        }
        std::printf("\n");
    }
    return 0;
}
