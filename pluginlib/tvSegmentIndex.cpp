#include "tvSegmentIndex.h"

#include <algorithm>
#include <utility>

void tvSegmentIndex::Box::extend(const Box& other)
{
    minX = std::min(minX, other.minX);
    minY = std::min(minY, other.minY);
    maxX = std::max(maxX, other.maxX);
    maxY = std::max(maxY, other.maxY);
}

tvSegmentIndex::Box tvSegmentIndex::Box::of(const tvtCoordinate& a, const tvtCoordinate& b)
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

bool tvSegmentIndex::Box::isFinite() const
{
    return std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) && std::isfinite(maxY);
}

void tvSegmentIndex::reset()
{
    levels_.clear();
    unboxed_.clear();
    segments_ = 0;
}

void tvSegmentIndex::extend(const std::vector<tvtCoordinate>& vertices)
{
    const std::size_t wanted = vertices.size() < 2 ? 0 : vertices.size() - 1;
    if (wanted < segments_)
        reset();
    while (segments_ < wanted) {
        const Box box = Box::of(vertices[segments_], vertices[segments_ + 1]);
        const bool finite = box.isFinite();
        add(segments_, finite ? box : Box());
        if (!finite)
            unboxed_.push_back(segments_);
        ++segments_;
    }
}

// Extends the box of every group that holds the segment; a level whose boxes no longer fit in one gets a
// level above it.
void tvSegmentIndex::add(std::size_t segment, const Box& box)
{
    if (levels_.empty()) {
        levels_.push_back({box});
        return;
    }
    std::size_t node = segment;
    for (std::vector<Box>& boxes : levels_) {
        node >>= fanoutBits;
        if (node == boxes.size())
            boxes.emplace_back();
        boxes[node].extend(box);
    }
    if (levels_.back().size() > 1) {
        const std::vector<Box>& below = levels_.back();
        std::vector<Box> above((below.size() + fanout - 1) / fanout);
        for (std::size_t i = 0; i < below.size(); ++i)
            above[i / fanout].extend(below[i]);
        levels_.push_back(std::move(above));
    }
}
