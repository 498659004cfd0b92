#pragma once
// A box index over the segments of a growing vertex list (segment i runs from vertex i to vertex i + 1).
//
// Consecutive segments are taken in runs of eight, each with the box around it: a line's consecutive
// segments lie close together, so these boxes are small. Finished runs go into a few static trees that
// group runs lying near each other, whatever their place in the line (sorted by x, then by y in slices,
// eight to a node). The trees have 8, 16, 32, ... runs; two trees of one size are merged into one of the
// next (as in a binary counter), so a segment is sorted into a new tree about log n times over the life
// of the line. A query descends each tree only where boxes overlap it: a line that winds round and
// round (a spiral, a contour set) costs the same as a straight one.
//
// Long slanted segments have large boxes that overlap far more than the segments come near each other:
// the boxes of a hatch of long parallel diagonals all overlap one another. So each finished run and each
// tree node also keeps a slab: the rectangle round its segments' ends in the direction of its longest
// segment. A query for a segment (anyMeeting) passes over a run or node whose slab lies on one side of
// the segment's line, or whose slab and the segment lie apart along one of the slab's axes, by more than
// the intersection test's tolerances allow.
//
// The index never decides anything itself: it only names candidate segments, which the caller tests
// exactly. A segment with a coordinate that is not a finite number has no usable box; it is named to
// every query.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tvtCoordinate.h"

class tvSegmentIndex {
public:
    struct Box {
        double minX = HUGE_VAL;
        double minY = HUGE_VAL;
        double maxX = -HUGE_VAL;
        double maxY = -HUGE_VAL;

        void extend(const Box& other);
        bool overlaps(const Box& other) const
        {
            return minX <= other.maxX && other.minX <= maxX && minY <= other.maxY && other.minY <= maxY;
        }
        // The box of a segment; not finite when an end is not.
        static Box of(const tvtCoordinate& a, const tvtCoordinate& b);
        // False when a corner is not a finite number.
        bool isFinite() const;
    };

    // The rectangle round a set of segment ends, in the frame of a direction (ux, uy): u along it, v
    // across it, both measured from the index's origin.
    struct Slab {
        double ux = 1.0;
        double uy = 0.0;
        double u0 = HUGE_VAL;
        double u1 = -HUGE_VAL;
        double v0 = HUGE_VAL;
        double v1 = -HUGE_VAL;
        // The length of the longest segment inside, whose direction the frame is.
        double longest = 0.0;
        // Worth a test: much thinner than the box round the same segments.
        bool useful = false;

        void take(double x, double y);
    };

    // Forgets every segment: the vertex list changed other than by growing at its end.
    void reset();
    // Indexes the segments of vertices that are not indexed yet. The list must start with the vertices
    // indexed before; a shorter list starts the index over.
    void extend(const std::vector<tvtCoordinate>& vertices);
    std::size_t segments() const { return segments_; }

    // Calls test(i) for the segments first <= i <= last whose box overlaps box (all of them when box is
    // not finite) until one answers true; true then, false when none does.
    template <typename Test>
    bool anyCandidate(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t first,
                      std::size_t last, Test&& test) const;
    // The same for the segments first <= i <= last that tvSegmentsIntersect(from, to, vertex i,
    // vertex i + 1, precision) might take, and some more. A short range is scanned whole, without the
    // index, which catches up with the vertices when a query first needs it.
    template <typename Test>
    bool anyMeeting(const std::vector<tvtCoordinate>& vertices, const tvtCoordinate& from,
                    const tvtCoordinate& to, std::int8_t precision, std::size_t first, std::size_t last,
                    Test&& test);

    // Whether c, to follow the vertices (at least two), leaves them all behind on one side: beyond the
    // last vertex by more than the point and segment tests' tolerance at 10^-precision = 1/p (twice it,
    // and more for the rounding of large numbers), while the segment from the last vertex to c lies clear
    // of the box round the others. Then c repeats no vertex, lies on no segment, and the new segment
    // meets none of the others: every test of a new vertex passes.
    bool movesOn(const std::vector<tvtCoordinate>& vertices, const tvtCoordinate& c, double p);

    // The farthest apart two segments can lie when the intersection test takes them, whatever its
    // precision: about three times the most found in a search over the test's tolerances (10^-3 on boxes
    // and on cross products give about 0.033).
    static constexpr double intersectionReach = 0.1;

private:
    static constexpr std::size_t runLength = 8;
    static constexpr std::size_t fanout = 8;
    // Ranges of at most this many segments are scanned whole: for short lines the index costs more than
    // it saves.
    static constexpr std::size_t scannedWhole = 16;

    // A node of a static tree: its box and its children, entries first .. first + count - 1 of the level
    // below (of the runs for the lowest level).
    struct Node {
        Box box;
        std::uint32_t first = 0;
        std::uint8_t count = 0;
        // Whether the node has a slab worth a test.
        bool slabbed = false;
    };
    struct Tree {
        std::vector<std::uint32_t> runs;       // run numbers, grouped node by node
        std::vector<std::vector<Node>> levels; // levels[0] points into runs; the last level is the root
        // slabs[l][i]: the slab of levels[l][i]; none for a level without a node worth one.
        std::vector<std::vector<Slab>> slabs;
    };
    static constexpr std::uint32_t noSlab = UINT32_MAX;
    // The longest segment so far of the run still growing.
    struct Longest {
        double squared = 0.0;
        double dx = 0.0;
        double dy = 0.0;
    };

    // What a query looks for: segments whose boxes overlap its box and, for a query segment, whose slab
    // does not lie apart from the segment. The segment's measures are taken when a slab first needs
    // them: most queries of a line that does not fold back on itself meet no slab worth a test.
    struct Probe {
        Box box;
        const tvtCoordinate* from = nullptr;
        const tvtCoordinate* to = nullptr;
        std::int8_t precision = 0;
        double originX = 0.0;
        double originY = 0.0;

        bool passesOver(const Slab& s) const;

    private:
        void measure() const;

        mutable bool measured_ = false;
        mutable bool oriented_ = false;
        // Set by measure(), and only when oriented_ is, but the ends and length; left unset before, as
        // most queries never need them. The segment's ends from the origin, its unit normal and length.
        mutable double fx_;
        mutable double fy_;
        mutable double tx_;
        mutable double ty_;
        mutable double nx_;
        mutable double ny_;
        mutable double length_;
        // Beyond these a segment's ends on one side of the query's line, or a segment as such, cannot
        // meet the query segment; both before the allowance for rounding.
        mutable double sideReach_;
        mutable double reach_;
        mutable double magnitude_;
    };

    // The box round from-to that every segment the intersection test takes with it overlaps; not finite
    // when an end is not.
    static Box nearBox(const tvtCoordinate& from, const tvtCoordinate& to);
    // Whether the box round vertices 0 .. lastVertex (and perhaps a few more of the list) is finite and
    // lies apart from box, so that no segment among them overlaps it.
    bool allApart(const std::vector<tvtCoordinate>& vertices, std::size_t lastVertex, const Box& box)
    {
        prefixThrough(vertices, lastVertex);
        return prefixFinite_ && !prefix_.overlaps(box);
    }
    // Makes the prefix box hold vertices 0 .. lastVertex (lastVertex below the vertex count), and perhaps
    // a few more of the list.
    void prefixThrough(const std::vector<tvtCoordinate>& vertices, std::size_t lastVertex)
    {
        // A line that grows by one vertex between queries adds one vertex to the box.
        if (prefixCount_ == lastVertex) {
            takeIntoPrefix(vertices[prefixCount_]);
            ++prefixCount_;
        } else if (prefixCount_ < lastVertex || vertices.size() < prefixCount_) {
            growPrefix(vertices, lastVertex);
        }
    }
    void growPrefix(const std::vector<tvtCoordinate>& vertices, std::size_t lastVertex);
    void takeIntoPrefix(const tvtCoordinate& v)
    {
        if (!std::isfinite(v.x()) || !std::isfinite(v.y()))
            prefixFinite_ = false;
        prefix_.minX = std::min(prefix_.minX, v.x());
        prefix_.maxX = std::max(prefix_.maxX, v.x());
        prefix_.minY = std::min(prefix_.minY, v.y());
        prefix_.maxY = std::max(prefix_.maxY, v.y());
    }
    Probe probeFor(const tvtCoordinate& from, const tvtCoordinate& to, std::int8_t precision) const;
    template <typename Test>
    bool anyFound(const std::vector<tvtCoordinate>& vertices, const Probe& probe, std::size_t first,
                  std::size_t last, Test& test) const;
    void addRun(std::uint32_t run);
    void finishSlab(Slab& slab, const Box& box) const;
    Slab slabOfRun(const std::vector<tvtCoordinate>& vertices, std::uint32_t run,
                   const Longest& longest) const;
    // The slab round children first .. first + count - 1, child(i) giving a child's slab (none when it
    // has none worth a test) and box.
    template <typename Child> Slab nodeSlab(std::uint32_t first, std::uint32_t count, Child child) const;
    const Slab* runSlab(std::uint32_t run) const
    {
        return run < runSlabOf_.size() && runSlabOf_[run] != noSlab ? &runSlabs_[runSlabOf_[run]] : nullptr;
    }
    // Gives the nodes of a level, ordered, their slabs from the runs or the level below them.
    void addLevel(Tree& tree, std::vector<Node> nodes) const;
    Tree build(std::vector<std::uint32_t> runs) const;
    template <typename Test>
    bool searchRun(const std::vector<tvtCoordinate>& vertices, const Probe& probe, std::size_t first,
                   std::size_t last, std::uint32_t run, Test& test) const;
    // Tests the segments low..high whose boxes overlap box, and with unboxed set those that have no
    // finite box.
    template <typename Test>
    [[gnu::always_inline]] static bool scan(const std::vector<tvtCoordinate>& vertices, const Box& box,
                                            std::size_t low, std::size_t high, bool unboxed, Test& test);
    // index is the place of node in its level.
    template <typename Test>
    bool searchTree(const std::vector<tvtCoordinate>& vertices, const Probe& probe, std::size_t first,
                    std::size_t last, const Tree& tree, std::size_t level, const Node& node,
                    std::uint32_t index, Test& test) const;

    // The box of each run; the last may still be growing.
    std::vector<Box> runBoxes_;
    // For each finished run, where its slab is in runSlabs_, or noSlab when it has none worth a test.
    std::vector<std::uint32_t> runSlabOf_;
    std::vector<Slab> runSlabs_;
    // Finished runs not yet in a tree (fewer than fanout of them).
    std::vector<std::uint32_t> loose_;
    // trees_[k] holds fanout · 2^k runs, or none.
    std::vector<Tree> trees_;
    // Segments with a coordinate that is not a finite number.
    std::vector<std::size_t> unboxed_;
    std::size_t segments_ = 0;
    // The box round the first prefixCount_ vertices, grown as queries reach further; a vertex that is not
    // a finite number makes it useless (prefixFinite_ false) until the index starts over.
    Box prefix_;
    std::size_t prefixCount_ = 0;
    bool prefixFinite_ = true;
    Longest openLongest_;
    // Slabs measure from the first finite vertex, so that their numbers stay small.
    double originX_ = 0.0;
    double originY_ = 0.0;
    bool hasOrigin_ = false;
};

inline tvSegmentIndex::Box tvSegmentIndex::Box::of(const tvtCoordinate& a, const tvtCoordinate& b)
{
    Box box;
    box.minX = std::min(a.x(), b.x());
    box.maxX = std::max(a.x(), b.x());
    box.minY = std::min(a.y(), b.y());
    box.maxY = std::max(a.y(), b.y());
    // min and max pass a NaN on or drop it depending on the argument order: a box with a NaN corner
    // must not come out finite.
    if (!std::isfinite(a.x()) || !std::isfinite(a.y()) || !std::isfinite(b.x()) || !std::isfinite(b.y()))
        box.minX = std::nan("");
    return box;
}

inline bool tvSegmentIndex::Box::isFinite() const
{
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
}

// The intersection test answers false for segments whose boxes lie more than 10^-3 apart, whatever the
// precision; the margin is above that, widened with the coordinates' magnitude for the rounding of large
// numbers.
inline tvSegmentIndex::Box tvSegmentIndex::nearBox(const tvtCoordinate& from, const tvtCoordinate& to)
{
    Box box = Box::of(from, to);
    const double magnitude =
        std::max({std::fabs(box.minX), std::fabs(box.maxX), std::fabs(box.minY), std::fabs(box.maxY)});
    const double margin = 2e-3 + magnitude * 1e-12;
    box.minX -= margin;
    box.minY -= margin;
    box.maxX += margin;
    box.maxY += margin;
    return box;
}

inline bool tvSegmentIndex::movesOn(const std::vector<tvtCoordinate>& vertices, const tvtCoordinate& c, double p)
{
    const std::size_t n = vertices.size();
    const tvtCoordinate& last = vertices[n - 1];
    // The box round vertices 0 .. n - 2, grown by one vertex as the line grows by one.
    prefixThrough(vertices, n - 2);
    // Sums of magnitudes stand in for their largest, which they never fall short of: a wider margin only
    // passes over fewer vertices. Not finite when a coordinate is not.
    const double scale = std::fabs(c.x()) + std::fabs(c.y()) + std::fabs(last.x()) + std::fabs(last.y());
    if (!prefixFinite_ || !std::isfinite(scale))
        return false;
    // At least the margin of the near box of the new segment (nearBox).
    const double near = 2e-3 + scale * 1e-12;
    const double all = scale + std::fabs(prefix_.minX) + std::fabs(prefix_.maxX) + std::fabs(prefix_.minY) +
                       std::fabs(prefix_.maxY);
    const double gap = 2.0 / p + all * 1e-12;
    return (c.x() > last.x() + gap && prefix_.maxX < last.x() - near) ||
           (c.x() < last.x() - gap && prefix_.minX > last.x() + near) ||
           (c.y() > last.y() + gap && prefix_.maxY < last.y() - near) ||
           (c.y() < last.y() - gap && prefix_.minY > last.y() + near);
}

template <typename Test>
bool tvSegmentIndex::anyCandidate(const std::vector<tvtCoordinate>& vertices, const Box& box,
                                  std::size_t first, std::size_t last, Test&& test) const
{
    Probe probe;
    probe.box = box;
    return anyFound(vertices, probe, first, last, test);
}

template <typename Test>
bool tvSegmentIndex::anyMeeting(const std::vector<tvtCoordinate>& vertices, const tvtCoordinate& from,
                                const tvtCoordinate& to, std::int8_t precision, std::size_t first,
                                std::size_t last, Test&& test)
{
    if (first > last || vertices.size() < 2)
        return false;
    const Box box = nearBox(from, to);
    // A line that moves on, away from where it has been, leaves each new segment clear of the box round
    // all its earlier vertices: nothing to test.
    if (box.isFinite() && allApart(vertices, std::min(last + 1, vertices.size() - 1), box))
        return false;
    if (last - first < scannedWhole) {
        const std::size_t high = std::min(last, vertices.size() - 2);
        if (box.isFinite())
            return scan(vertices, box, first, high, true, test);
        for (std::size_t i = first; i <= high; ++i)
            if (test(i))
                return true;
        return false;
    }
    extend(vertices);
    return anyFound(vertices, probeFor(from, to, precision), first, last, test);
}

template <typename Test>
bool tvSegmentIndex::anyFound(const std::vector<tvtCoordinate>& vertices, const Probe& probe,
                              std::size_t first, std::size_t last, Test& test) const
{
    if (segments_ == 0 || first > last || first >= segments_)
        return false;
    last = std::min(last, segments_ - 1);
    if (!probe.box.isFinite()) {
        for (std::size_t i = first; i <= last; ++i)
            if (test(i))
                return true;
        return false;
    }
    for (std::size_t i : unboxed_)
        if (i >= first && i <= last && test(i))
            return true;
    for (const Tree& tree : trees_)
        if (!tree.levels.empty() && searchTree(vertices, probe, first, last, tree, tree.levels.size() - 1,
                                               tree.levels.back().front(), 0, test))
            return true;
    for (std::uint32_t run : loose_)
        if (searchRun(vertices, probe, first, last, run, test))
            return true;
    // The run still growing.
    const auto open = static_cast<std::uint32_t>(runBoxes_.size() - 1);
    return segments_ % runLength != 0 && searchRun(vertices, probe, first, last, open, test);
}

template <typename Test>
bool tvSegmentIndex::searchRun(const std::vector<tvtCoordinate>& vertices, const Probe& probe,
                               std::size_t first, std::size_t last, std::uint32_t run, Test& test) const
{
    const std::size_t low = std::max<std::size_t>(std::size_t{run} * runLength, first);
    const std::size_t high = std::min({std::size_t{run} * runLength + runLength - 1, last, segments_ - 1});
    if (low > high || !runBoxes_[run].overlaps(probe.box))
        return false;
    if (const Slab* slab = runSlab(run); slab != nullptr && probe.passesOver(*slab))
        return false;
    return scan(vertices, probe.box, low, high, false, test);
}

// A segment with an end that is not a finite number has no box that means anything: min and max pass a
// NaN on or drop it. The index names such segments through its unboxed list.
template <typename Test>
inline bool tvSegmentIndex::scan(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t low,
                                 std::size_t high, bool unboxed, Test& test)
{
    for (std::size_t i = low; i <= high; ++i) {
        const tvtCoordinate& p = vertices[i];
        const tvtCoordinate& q = vertices[i + 1];
        const bool overlaps = std::max(p.x(), q.x()) >= box.minX && std::min(p.x(), q.x()) <= box.maxX &&
                              std::max(p.y(), q.y()) >= box.minY && std::min(p.y(), q.y()) <= box.maxY;
        // A sum that overflows only names one more candidate.
        if ((overlaps || (unboxed && !std::isfinite(p.x() + p.y() + q.x() + q.y()))) && test(i))
            return true;
    }
    return false;
}

template <typename Test>
bool tvSegmentIndex::searchTree(const std::vector<tvtCoordinate>& vertices, const Probe& probe,
                                std::size_t first, std::size_t last, const Tree& tree, std::size_t level,
                                const Node& node, std::uint32_t index, Test& test) const
{
    if (!node.box.overlaps(probe.box) || (node.slabbed && probe.passesOver(tree.slabs[level][index])))
        return false;
    if (level == 0) {
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
            if (searchRun(vertices, probe, first, last, tree.runs[i], test))
                return true;
        return false;
    }
    const std::vector<Node>& below = tree.levels[level - 1];
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
        if (searchTree(vertices, probe, first, last, tree, level - 1, below[i], i, test))
            return true;
    return false;
}
