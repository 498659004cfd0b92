#pragma once
// A box index over the segments of a growing vertex list (segment i runs from vertex i to vertex i + 1).
//
// Segments are grouped in the order they arrive: each group of eight consecutive segments keeps the box
// around them, each group of eight groups the box around those, and so on up to one box around the whole
// list. A line's consecutive segments lie close to each other, so the boxes stay small and a query only
// descends where the line comes near the queried box: adding a segment costs a few box updates and a
// query about the logarithm of the segment count for the lines met in practice.
//
// The index never decides anything itself: it only names candidate segments, which the caller tests
// exactly. A segment with a coordinate that is not a finite number has no usable box; it is named to
// every query.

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
    static constexpr unsigned fanoutBits = 3;
    static constexpr std::size_t fanout = std::size_t{1} << fanoutBits;

    void add(std::size_t segment, const Box& box);
    template <typename Test>
    bool descend(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t first,
                 std::size_t last, std::size_t level, std::size_t node, Test& test) const;

    // levels_[k][j] is the box of the segments j·8^(k+1) to (j+1)·8^(k+1) − 1.
    std::vector<std::vector<Box>> levels_;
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
    if (last >= segments_)
        last = segments_ - 1;
    if (!box.isFinite()) {
        for (std::size_t i = first; i <= last; ++i)
            if (test(i))
                return true;
        return false;
    }
    for (std::size_t i : unboxed_)
        if (i >= first && i <= last && test(i))
            return true;
    return descend(vertices, box, first, last, levels_.size() - 1, 0, test);
}

template <typename Test>
bool tvSegmentIndex::descend(const std::vector<tvtCoordinate>& vertices, const Box& box, std::size_t first,
                             std::size_t last, std::size_t level, std::size_t node, Test& test) const
{
    const unsigned span = fanoutBits * static_cast<unsigned>(level + 1);
    const std::size_t low = node << span;
    const std::size_t high = ((node + 1) << span) - 1;
    if (high < first || low > last || !levels_[level][node].overlaps(box))
        return false;
    const std::size_t childBegin = node * fanout;
    if (level == 0) {
        const std::size_t end = std::min(childBegin + fanout - 1, last);
        for (std::size_t i = std::max(childBegin, first); i <= end; ++i)
            if (Box::of(vertices[i], vertices[i + 1]).overlaps(box) && test(i))
                return true;
        return false;
    }
    const std::size_t childEnd = std::min(childBegin + fanout, levels_[level - 1].size());
    for (std::size_t child = childBegin; child < childEnd; ++child)
        if (descend(vertices, box, first, last, level - 1, child, test))
            return true;
    return false;
}
