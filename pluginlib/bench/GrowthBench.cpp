// Shapes whose checks relate each new part to the parts before it: polygons with many holes, point and
// ring collections with many members, and lines whose segment boxes all overlap one another. Each figure
// stands beside a memcpy of the same coordinates; a cost that grows faster than the input shows as a
// ratio that grows with the size.

#include "GrowthBench.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../tests/MemoryStreams.h"
#include "BenchTiming.h"
#include "tvWKT.h"
#include "tvcCollection.h"
#include "tvfOBR.h"
#include "tvtPolygon.h"
#include "tvuReader.h"
#include "tvuWriter.h"

namespace {

using bench::Row;
using bench::seconds;

// Added to the corners and points made below, so the work is measured on seven-digit values
// instead of values near zero.
const tvtCoordinate origin(2600000.0, 1200000.0);

// Ends the whole run, since a step that failed would otherwise put a time for unfinished work into
// the table.
[[noreturn]] void fail(const char* what, int code)
{
    std::fprintf(stderr, "%s failed with %d\n", what, code);
    std::exit(1);
}

std::vector<tvtCoordinate> squareCorners(double x, double y, double size)
{
    // Counter-clockwise from the lower left corner; the fifth vertex repeats the first to close
    // the ring.
    return {origin + tvtCoordinate(x, y), origin + tvtCoordinate(x + size, y),
            origin + tvtCoordinate(x + size, y + size), origin + tvtCoordinate(x, y + size),
            origin + tvtCoordinate(x, y)};
}

tvtRing ringOf(const std::vector<tvtCoordinate>& corners)
{
    tvtRing ring;
    // Set before the first vertex, so that strict mode is in force for all of them.
    ring.setStrict(true);
    for (const tvtCoordinate& c : corners)
        ring.addVertex(c);
    return ring;
}

// Unit squares three apart in a square grid, the outer ring one unit round them.
std::vector<tvtRing> holeRings(std::size_t holes)
{
    // The smallest grid that holds all holes: 1000 give a side of 32, which has 1024 places, so
    // the last row stays partly empty.
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(holes))));
    // The outer ring goes in first, and buildPolygon adds the rings in this order. With side 32 it
    // spans 0 to 97, and the last column of holes spans 94 to 95. Hole 33 falls in column 1, row
    // 1, with its corner at (4, 4).
    std::vector<tvtRing> rings{ringOf(squareCorners(0, 0, 3.0 * static_cast<double>(side) + 1))};
    for (std::size_t i = 0; i < holes; ++i)
        rings.push_back(ringOf(squareCorners(3.0 * static_cast<double>(i % side) + 1,
                                             3.0 * static_cast<double>(i / side) + 1, 1)));
    return rings;
}

std::vector<double> coordinatesOf(const std::vector<tvtRing>& rings)
{
    std::vector<tvtCoordinate> all;
    for (const tvtRing& r : rings)
        for (const tvtCoordinate& c : r.vertices())
            all.push_back(c);
    return bench::flatten(all);
}

// The rings arrive ready made, so the build figure covers joining them into a polygon and not
// making them. The holes lie apart, so a refused ring is an error and ends the run.
tvtPolygon buildPolygon(const std::vector<tvtRing>& rings)
{
    tvtPolygon polygon;
    polygon.setStrict(true);
    for (const tvtRing& r : rings)
        if (!polygon.addRing(r))
            fail("addRing", polygon.lastMessage());
    return polygon;
}

std::string textOf(const tvtShape& shape)
{
    tvuArrayWriter writer;
    tvWKTContext().writeShape(writer, shape);
    return writer.text();
}

void runHoles(std::size_t holes)
{
    // The steps below feed one another: the build leaves the polygon that is written and printed,
    // and each write leaves the bytes or text that the read after it takes. Their order must
    // therefore stay.
    const std::vector<tvtRing> rings = holeRings(holes);
    tvtPolygon polygon;
    // seconds may call a step up to five times, so each step starts from fresh objects or
    // overwrites its output. The polygon of the last run is the one used below.
    const double build = seconds([&] { polygon = buildPolygon(rings); });

    Bytes record;
    const double obrWrite = seconds([&] {
        MemoryOutputStream out;
        tvfOBRRecord writer;
        writer.write(out, polygon);
        // Flushed before the sink is moved out, because the read step needs the complete record.
        out.flush();
        record = std::move(out.sink);
    });
    const double obrRead = seconds([&] {
        MemoryInputStream in(record);
        tvfOBRRecord reader;
        reader.setType(tvTypePolygon);
        tvtPolygon back;
        // Comparing the ring count keeps a read that lost rings from passing as a fast one.
        if (!reader.read(in, back) || back.numRings() != rings.size())
            fail("OBR read", reader.error());
    });

    // Allocated once outside the timed steps, so the write figure does not include making the
    // buffer.
    std::vector<unsigned char> block(static_cast<std::size_t>(polygon.obrSize(2)));
    const double blockWrite = seconds([&] {
        std::int32_t written = 0;
        polygon.writeOBRHeader(block.data(), 1, 2, written);
    });
    const double blockRead = seconds([&] {
        tvtPolygon back;
        std::int32_t read = 0;
        if (!back.readOBRHeader(block.data(), static_cast<std::int32_t>(block.size()), 1, 2, read) ||
            back.numRings() != rings.size())
            fail("in-memory read", back.lastMessage());
    });

    std::string text;
    const double print = seconds([&] { text = textOf(polygon); });
    const double parse = seconds([&] {
        tvuArrayReader reader(text.c_str(), static_cast<std::int64_t>(text.size()));
        tvWKTContext context;
        const std::unique_ptr<tvtShape> back = context.readShape(reader);
        // The cast gives null both when no shape came back and when it is of another type, so one
        // test covers both.
        const auto* p = dynamic_cast<const tvtPolygon*>(back.get());
        if (p == nullptr || p->numRings() != rings.size())
            fail("text parse", context.code());
    });

    const std::string title = "polygon with " + std::to_string(holes) + " holes apart";
    // All rows are divided by one memcpy time, taken over the vertices of the input rings, so
    // their ratios can be compared with each other.
    bench::printTable(title.c_str(), coordinatesOf(rings),
                      {{"build, addRing with hole checks", build},
                       {"OBR write (stream)", obrWrite},
                       {"OBR read (stream)", obrRead},
                       {"in-memory form write", blockWrite},
                       {"in-memory form read", blockRead},
                       {"text print", print},
                       {"text parse (with hole checks)", parse}});
}

void runPoints(std::size_t count)
{
    // 40000 points make a grid of 200 by 200, half a unit apart. No two are equal, so add has no
    // reason to refuse one, and a refusal ends the run.
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<tvtCoordinate> coordinates;
    for (std::size_t i = 0; i < count; ++i)
        coordinates.push_back(
            origin + tvtCoordinate(static_cast<double>(i % side) * 0.5, static_cast<double>(i / side) * 0.5));
    tvcPoint points;
    const double build = seconds([&] {
        // Emptied for each run; otherwise a repeated run would offer points that the collection
        // already holds.
        points = tvcPoint();
        for (const tvtCoordinate& c : coordinates)
            if (!points.add(tvtPoint(c)))
                fail("tvcPoint::add", 0);
    });
    // Printed outside the timing; only the parse is measured.
    const std::string text = textOf(points);
    const double parse = seconds([&] {
        tvuArrayReader reader(text.c_str(), static_cast<std::int64_t>(text.size()));
        tvWKTContext context;
        tvcPoint back;
        if (!context.readInto(reader, back) || back.numMembers() != count)
            fail("MULTIPOINT parse", context.code());
    });
    const std::string title = std::to_string(count) + " points in a point collection";
    bench::printTable(title.c_str(), bench::flatten(coordinates),
                      {{"add with the duplicate check", build}, {"MULTIPOINT text parse", parse}});
}

void runRings(std::size_t count)
{
    // Unit squares start every two units and so keep a gap of one: 20000 rings take a side of 142.
    // None touches another, so the set should take them all.
    const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    std::vector<tvtRing> rings;
    for (std::size_t i = 0; i < count; ++i)
        rings.push_back(ringOf(
            squareCorners(2.0 * static_cast<double>(i % side), 2.0 * static_cast<double>(i / side), 1)));
    // The set is made anew in each run, because the rings of an earlier run would overlap the same
    // rings added again.
    const double build = seconds([&] {
        tvcRing set;
        for (const tvtRing& r : rings)
            if (!set.add(r))
                fail("tvcRing::add", 0);
    });
    const std::string title = std::to_string(count) + " rings apart in a ring set";
    bench::printTable(title.c_str(), coordinatesOf(rings), {{"add with the overlap check", build}});
}

// Segments of 45 degrees, 10,000 long, one unit apart: every segment's box overlaps nearly every other.
// The hatch goes up one diagonal, one unit along and down the next; the diagonals of the saw tooth
// go up one and straight down the next, all long.
std::vector<tvtCoordinate> hatch(std::size_t vertices, bool sawTooth)
{
    const double length = 10000.0;
    std::vector<tvtCoordinate> v;
    // Each pass adds two vertices, so an odd count overshoots by one and the resize below trims
    // it: 5 vertices take three passes and are cut from 6.
    for (std::size_t i = 0; v.size() < vertices; ++i) {
        const double x = static_cast<double>(i);
        // The way back is the segment that joins two passes, from (10000, 10000) to (1, 0) after
        // the first. It is slightly steeper than the diagonals and meets its neighbours only at
        // their ends.
        if (sawTooth) {
            v.push_back(origin + tvtCoordinate(x, 0));
            v.push_back(origin + tvtCoordinate(x + length, length));
        } else if (i % 2 == 0) {
            v.push_back(origin + tvtCoordinate(x, 0));
            v.push_back(origin + tvtCoordinate(x + length, length));
        } else {
            // Odd passes run downwards: pass 0 ends at (10000, 10000), pass 1 starts at (10001,
            // 10000) and ends at (1, 0), and pass 2 starts at (2, 0). The long strokes stay
            // parallel and do not cross.
            v.push_back(origin + tvtCoordinate(x + length, length));
            v.push_back(origin + tvtCoordinate(x, 0));
        }
    }
    v.resize(vertices);
    return v;
}

// The vertices must describe a line that does not cross itself, because a vertex refused in strict
// mode ends the run. Each timed run builds a new line, so no vertices carry over from the one
// before.
void runLine(const std::string& kind, const std::vector<tvtCoordinate>& vertices)
{
    const std::string title = kind + ", " + std::to_string(vertices.size()) + " vertices";
    const double build = seconds([&] {
        tvtPolyline line;
        line.setStrict(true);
        for (const tvtCoordinate& c : vertices)
            if (!line.addVertex(c))
                fail("addVertex", line.lastMessage());
    });
    bench::printTable(title.c_str(), bench::flatten(vertices),
                      {{"build with the self-crossing check", build}});
}

} // namespace

namespace {

// "set" gives the standard size, "set=n" the size n.
std::size_t sizeOf(const std::string& name, const std::string& set, std::size_t standard)
{
    if (name == set)
        return standard;
    // The "=" is part of the prefix, so a longer name that merely begins with the set's name does
    // not match. "points=500" gives 500.
    if (name.rfind(set + "=", 0) == 0)
        return std::strtoul(name.c_str() + set.size() + 1, nullptr, 10);
    // 0 stands for "not this set" and lets runGrowthSet try the next name. A size of 0, or one
    // that is not a number, gives 0 as well and so ends as an unknown name.
    return 0;
}

} // namespace

bool runGrowthSet(const std::string& name)
{
    // The bare name runs three sizes, so that growth of the ratio shows from table to table. It
    // has to be caught here, since sizeOf below is given 0 as the standard for "holes" and would
    // not match it.
    if (name == "holes") {
        for (std::size_t holes : {1000, 4000, 10000}) {
            // A blank line goes between the tables, not before the first.
            if (holes != 1000)
                std::printf("\n");
            runHoles(holes);
        }
    } else if (const std::size_t holes = sizeOf(name, "holes", 0)) {
        runHoles(holes);
    } else if (const std::size_t points = sizeOf(name, "points", 40000)) {
        runPoints(points);
    } else if (const std::size_t rings = sizeOf(name, "rings", 20000)) {
        runRings(rings);
    } else if (const std::size_t vertices = sizeOf(name, "hatch", 16000)) {
        runLine("back-and-forth 45-degree hatch", hatch(vertices, false));
    } else if (const std::size_t vertices = sizeOf(name, "diagonals", 16000)) {
        runLine("long parallel diagonals (saw tooth)", hatch(vertices, true));
    } else {
        // Nothing has run at this point; the caller learns that the name is not one of these sets.
        return false;
    }
    return true;
}
