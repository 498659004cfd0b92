#include "tvSegmentIndex.h"

#include <utility>

namespace {

// A run of segments that are all not finite has an empty box; it sorts as if at 0, since a NaN would
// break the order.
double centreX(const tvSegmentIndex::Box& b)
{
    return b.minX <= b.maxX ? b.minX / 2 + b.maxX / 2 : 0.0;
}

double centreY(const tvSegmentIndex::Box& b)
{
    return b.minY <= b.maxY ? b.minY / 2 + b.maxY / 2 : 0.0;
}

// Orders items so that runs of fanout consecutive ones lie close together: sorted by the x of their
// centres, cut into vertical slices of about sqrt(n / fanout) nodes each, each slice sorted by y.
template <typename Item, typename BoxOf>
void packNearTogether(std::vector<Item>& items, std::size_t fanout, BoxOf boxOf)
{
    const std::size_t n = items.size();
    std::sort(items.begin(), items.end(),
              [&](const Item& a, const Item& b) { return centreX(boxOf(a)) < centreX(boxOf(b)); });
    const auto nodes =
        static_cast<std::size_t>(std::ceil(static_cast<double>(n) / static_cast<double>(fanout)));
    const auto slices = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(nodes))));
    const std::size_t perSlice = std::max<std::size_t>(1, (nodes + slices - 1) / slices) * fanout;
    for (std::size_t start = 0; start < n; start += perSlice) {
        const auto end = items.begin() + static_cast<std::ptrdiff_t>(std::min(n, start + perSlice));
        std::sort(items.begin() + static_cast<std::ptrdiff_t>(start), end,
                  [&](const Item& a, const Item& b) { return centreY(boxOf(a)) < centreY(boxOf(b)); });
    }
}

} // namespace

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
    runBoxes_.clear();
    loose_.clear();
    trees_.clear();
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
        if (segments_ % runLength == 0)
            runBoxes_.emplace_back();
        if (box.isFinite())
            runBoxes_.back().extend(box);
        else
            unboxed_.push_back(segments_);
        ++segments_;
        if (segments_ % runLength == 0)
            addRun(static_cast<std::uint32_t>(runBoxes_.size() - 1));
    }
}

// A finished run joins the loose ones; a full set of loose runs becomes a tree, merged with the trees
// of equal size before it as a binary counter carries.
void tvSegmentIndex::addRun(std::uint32_t run)
{
    loose_.push_back(run);
    if (loose_.size() < fanout)
        return;
    std::vector<std::uint32_t> carry = std::move(loose_);
    loose_.clear();
    std::size_t k = 0;
    for (; k < trees_.size() && !trees_[k].runs.empty(); ++k) {
        carry.insert(carry.end(), trees_[k].runs.begin(), trees_[k].runs.end());
        trees_[k] = Tree();
    }
    if (k == trees_.size())
        trees_.emplace_back();
    trees_[k] = build(std::move(carry));
}

tvSegmentIndex::Tree tvSegmentIndex::build(std::vector<std::uint32_t> runs) const
{
    Tree tree;
    packNearTogether(runs, fanout, [this](std::uint32_t run) -> const Box& { return runBoxes_[run]; });
    tree.runs = std::move(runs);
    std::vector<Node> nodes;
    for (std::size_t start = 0; start < tree.runs.size(); start += fanout) {
        Node node;
        node.first = static_cast<std::uint32_t>(start);
        node.count = static_cast<std::uint32_t>(std::min(fanout, tree.runs.size() - start));
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
            node.box.extend(runBoxes_[tree.runs[i]]);
        nodes.push_back(node);
    }
    for (;;) {
        if (nodes.size() > 1)
            packNearTogether(nodes, fanout, [](const Node& node) -> const Box& { return node.box; });
        tree.levels.push_back(std::move(nodes));
        const std::vector<Node>& below = tree.levels.back();
        if (below.size() == 1)
            return tree;
        nodes.clear();
        for (std::size_t start = 0; start < below.size(); start += fanout) {
            Node node;
            node.first = static_cast<std::uint32_t>(start);
            node.count = static_cast<std::uint32_t>(std::min(fanout, below.size() - start));
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
                node.box.extend(below[i].box);
            nodes.push_back(node);
        }
    }
}
