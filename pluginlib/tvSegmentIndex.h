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

private:
    static constexpr std::size_t runLength = 8;
    static constexpr std::size_t fanout = 8;

    // A node of a static tree: its box and its children, entries first .. first + count - 1 of the
    // level below (of the runs for the lowest level).
    struct Node {
        Box box;
        std::uint32_t first = 0;
        std::uint32_t count = 0;
    };
    struct Tree {
        std::vector<std::uint32_t> runs;       // run numbers, grouped node by node
        std::vector<std::vector<Node>> levels; // levels[0] points into runs; the last level is the root
    };

    void addRun(std::uint32_t run);
    Tree build(std::vector<std::uint32_t> runs) const;
    template <typename Test>
    bool searchRun(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t first,
                   std::size_t last, std::uint32_t run, Test& test) const;
    template <typename Test>
    bool searchTree(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t first,
                    std::size_t last, const Tree& tree, std::size_t level, const Node& node,
                    Test& test) const;

    // The box of each run; the last may still be growing.
    std::vector<Box> runBoxes_;
    // Finished runs not yet in a tree (fewer than fanout of them).
    std::vector<std::uint32_t> loose_;
    // trees_[k] holds fanout · 2^k runs, or none.
    std::vector<Tree> trees_;
    // Segments with a coordinate that is not a finite number.
    std::vector<std::size_t> unboxed_;
    std::size_t segments_ = 0;
};

template <typename Test>
bool tvSegmentIndex::anyCandidate(const std::vector<tvtCoordinate>& vertices, const Box& box,
                                  std::size_t first, std::size_t last, Test&& test) const
{
    if (segments_ == 0 || first > last || first >= segments_)
        return false;
    last = std::min(last, segments_ - 1);
    if (!box.isFinite()) {
        for (std::size_t i = first; i <= last; ++i)
            if (test(i))
                return true;
        return false;
    }
    for (std::size_t i : unboxed_)
        if (i >= first && i <= last && test(i))
            return true;
    for (const Tree& tree : trees_)
        if (!tree.levels.empty() && searchTree(vertices, box, first, last, tree, tree.levels.size() - 1,
                                               tree.levels.back().front(), test))
            return true;
    for (std::uint32_t run : loose_)
        if (searchRun(vertices, box, first, last, run, test))
            return true;
    // The run still growing.
    const auto open = static_cast<std::uint32_t>(runBoxes_.size() - 1);
    return segments_ % runLength != 0 && searchRun(vertices, box, first, last, open, test);
}

template <typename Test>
bool tvSegmentIndex::searchRun(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t first,
                               std::size_t last, std::uint32_t run, Test& test) const
{
    const std::size_t low = std::max<std::size_t>(std::size_t{run} * runLength, first);
    const std::size_t high = std::min({std::size_t{run} * runLength + runLength - 1, last, segments_ - 1});
    if (low > high || !runBoxes_[run].overlaps(box))
        return false;
    for (std::size_t i = low; i <= high; ++i)
        if (Box::of(vertices[i], vertices[i + 1]).overlaps(box) && test(i))
            return true;
    return false;
}

template <typename Test>
bool tvSegmentIndex::searchTree(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t first,
                                std::size_t last, const Tree& tree, std::size_t level, const Node& node,
                                Test& test) const
{
    if (!node.box.overlaps(box))
        return false;
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
        const bool hit = level == 0 ? searchRun(vertices, box, first, last, tree.runs[i], test)
                                    : searchTree(vertices, box, first, last, tree, level - 1,
                                                 tree.levels[level - 1][i], test);
        if (hit)
            return true;
    }
    return false;
}
