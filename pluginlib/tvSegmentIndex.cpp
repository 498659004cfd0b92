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

void tvSegmentIndex::Slab::take(double x, double y)
{
    const double u = x * ux + y * uy;
    const double v = y * ux - x * uy;
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
    v0 = std::min(v0, v);
    v1 = std::max(v1, v);
}

// A slab pays for its test only where the box round the same segments is much larger: for long slanted
// segments, not for a run along an axis.
void tvSegmentIndex::finishSlab(Slab& slab, const Box& box) const
{
    const double area = (slab.u1 - slab.u0) * (slab.v1 - slab.v0);
    const double boxArea = (box.maxX - box.minX) * (box.maxY - box.minY);
    slab.useful = slab.longest > 0.0 && std::isfinite(area) && std::isfinite(boxArea) && 4.0 * area < boxArea;
}

tvSegmentIndex::Slab tvSegmentIndex::slabOfRun(const std::vector<tvtCoordinate>& vertices, std::uint32_t run,
                                               const Longest& longest) const
{
    Slab slab;
    // Only a run that one long segment spans is worth a slab: a run of short segments has a small box,
    // and the box test is cheaper.
    const Box& box = runBoxes_[run];
    const double width = box.maxX - box.minX;
    const double height = box.maxY - box.minY;
    if (longest.squared == 0.0 || !(4.0 * longest.squared >= width * width + height * height))
        return slab;
    slab.longest = std::sqrt(longest.squared);
    slab.ux = longest.dx / slab.longest;
    slab.uy = longest.dy / slab.longest;
    // Every finite vertex: one that belongs only to segments without a box widens the slab, never
    // narrows it.
    const std::size_t low = std::size_t{run} * runLength;
    for (std::size_t i = low; i <= low + runLength; ++i)
        if (std::isfinite(vertices[i].x()) && std::isfinite(vertices[i].y()))
            slab.take(vertices[i].x() - originX_, vertices[i].y() - originY_);
    finishSlab(slab, box);
    return slab;
}

// The frame of the child with the longest segment, round the corners of every child's slab, or of its
// box when it has none.
template <typename Child>
tvSegmentIndex::Slab tvSegmentIndex::nodeSlab(std::uint32_t first, std::uint32_t count, Child child) const
{
    Slab slab;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const Slab* s = child(i).first;
        if (s != nullptr && s->longest > slab.longest) {
            slab.longest = s->longest;
            slab.ux = s->ux;
            slab.uy = s->uy;
        }
    }
    if (slab.longest == 0.0)
        return slab;
    Box box;
    for (std::uint32_t i = first; i < first + count; ++i) {
        const auto [s, b] = child(i);
        if (!b->isFinite())
            continue;
        box.extend(*b);
        if (s != nullptr) {
            for (const double u : {s->u0, s->u1})
                for (const double v : {s->v0, s->v1})
                    slab.take(u * s->ux - v * s->uy, u * s->uy + v * s->ux);
        } else {
            for (const double x : {b->minX, b->maxX})
                for (const double y : {b->minY, b->maxY})
                    slab.take(x - originX_, y - originY_);
        }
    }
    finishSlab(slab, box);
    return slab;
}

void tvSegmentIndex::addLevel(Tree& tree, std::vector<Node> nodes) const
{
    if (nodes.size() > 1)
        packNearTogether(nodes, fanout, [](const Node& node) -> const Box& { return node.box; });
    const std::size_t level = tree.levels.size();
    std::vector<Slab> slabs;
    for (std::size_t n = 0; n < nodes.size(); ++n) {
        const Node& node = nodes[n];
        Slab slab = level == 0
                        ? nodeSlab(node.first, node.count,
                                   [&](std::uint32_t i) {
                                       return std::pair{runSlab(tree.runs[i]), &runBoxes_[tree.runs[i]]};
                                   })
                        : nodeSlab(node.first, node.count, [&](std::uint32_t i) {
                              const Node& child = tree.levels[level - 1][i];
                              const auto& below = tree.slabs[level - 1];
                              return std::pair{child.slabbed ? &below[i] : nullptr, &child.box};
                          });
        if (!slab.useful)
            continue;
        slabs.resize(nodes.size());
        slabs[n] = slab;
        nodes[n].slabbed = true;
    }
    tree.slabs.push_back(std::move(slabs));
    tree.levels.push_back(std::move(nodes));
}

tvSegmentIndex::Probe tvSegmentIndex::probeFor(const tvtCoordinate& from, const tvtCoordinate& to,
                                               std::int8_t precision) const
{
    Probe probe;
    probe.box = nearBox(from, to);
    if (!probe.box.isFinite())
        return probe;
    if (hasOrigin_) {
        probe.from = &from;
        probe.to = &to;
        probe.precision = precision;
        probe.originX = originX_;
        probe.originY = originY_;
    }
    return probe;
}

void tvSegmentIndex::Probe::measure() const
{
    measured_ = true;
    fx_ = from->x() - originX;
    fy_ = from->y() - originY;
    tx_ = to->x() - originX;
    ty_ = to->y() - originY;
    length_ = std::sqrt((tx_ - fx_) * (tx_ - fx_) + (ty_ - fy_) * (ty_ - fy_));
    if (!(length_ > 0.0) || !std::isfinite(length_))
        return;
    oriented_ = true;
    nx_ = -(ty_ - fy_) / length_;
    ny_ = (tx_ - fx_) / length_;
    // A vertex on a segment lies within 10^-precision of it. A vertex of a segment counts as on one side
    // of the query's line only when the cross product of the test, the query's length times the
    // distance, reaches 10^-3.
    const double onSegment = 2.0 * tvPowerOfTen(-precision);
    sideReach_ = std::max(2e-3 / length_, onSegment);
    reach_ = std::max(intersectionReach, onSegment);
    magnitude_ = std::fabs(originX) + std::fabs(originY) +
                 std::max({std::fabs(fx_), std::fabs(fy_), std::fabs(tx_), std::fabs(ty_)});
}

// Whether the query segment and every segment inside the slab lie apart: on the query's normal (all of
// the slab on one side of the query's line), or across or along the slab.
bool tvSegmentIndex::Probe::passesOver(const Slab& s) const
{
    if (!s.useful || from == nullptr)
        return false;
    if (!measured_)
        measure();
    if (!oriented_)
        return false;
    const double slabMagnitude =
        std::max({std::fabs(s.u0), std::fabs(s.u1), std::fabs(s.v0), std::fabs(s.v1)});
    // Rounding of the tests and of these sums, which grows with the numbers' size.
    const double rounding = 1e-10 * (1.0 + magnitude_ + slabMagnitude + length_);
    double lowest = HUGE_VAL;
    double highest = -HUGE_VAL;
    for (const double u : {s.u0, s.u1}) {
        for (const double v : {s.v0, s.v1}) {
            const double h = (u * s.ux - v * s.uy - tx_) * nx_ + (u * s.uy + v * s.ux - ty_) * ny_;
            lowest = std::min(lowest, h);
            highest = std::max(highest, h);
        }
    }
    const double side = sideReach_ + rounding;
    if (lowest > side || highest < -side)
        return true;
    const double apart = reach_ + rounding;
    const double vf = fy_ * s.ux - fx_ * s.uy;
    const double vt = ty_ * s.ux - tx_ * s.uy;
    if (std::min(vf, vt) > s.v1 + apart || std::max(vf, vt) < s.v0 - apart)
        return true;
    const double uf = fx_ * s.ux + fy_ * s.uy;
    const double ut = tx_ * s.ux + ty_ * s.uy;
    return std::min(uf, ut) > s.u1 + apart || std::max(uf, ut) < s.u0 - apart;
}

void tvSegmentIndex::growPrefix(const std::vector<tvtCoordinate>& vertices, std::size_t lastVertex)
{
    if (vertices.size() < prefixCount_)
        reset();
    for (; prefixCount_ <= lastVertex && prefixCount_ < vertices.size(); ++prefixCount_)
        takeIntoPrefix(vertices[prefixCount_]);
}

void tvSegmentIndex::reset()
{
    prefix_ = Box();
    prefixCount_ = 0;
    prefixFinite_ = true;
    runBoxes_.clear();
    runSlabOf_.clear();
    runSlabs_.clear();
    loose_.clear();
    trees_.clear();
    unboxed_.clear();
    segments_ = 0;
    hasOrigin_ = false;
}

void tvSegmentIndex::extend(const std::vector<tvtCoordinate>& vertices)
{
    const std::size_t wanted = vertices.size() < 2 ? 0 : vertices.size() - 1;
    if (wanted < segments_)
        reset();
    while (segments_ < wanted) {
        const tvtCoordinate& a = vertices[segments_];
        const tvtCoordinate& b = vertices[segments_ + 1];
        const Box box = Box::of(a, b);
        if (segments_ % runLength == 0) {
            runBoxes_.emplace_back();
            openLongest_ = Longest();
        }
        if (box.isFinite()) {
            runBoxes_.back().extend(box);
            const double dx = b.x() - a.x();
            const double dy = b.y() - a.y();
            if (dx * dx + dy * dy > openLongest_.squared)
                openLongest_ = Longest{dx * dx + dy * dy, dx, dy};
            if (!hasOrigin_) {
                originX_ = vertices[segments_].x();
                originY_ = vertices[segments_].y();
                hasOrigin_ = true;
            }
        } else {
            unboxed_.push_back(segments_);
        }
        ++segments_;
        if (segments_ % runLength == 0) {
            const auto run = static_cast<std::uint32_t>(runBoxes_.size() - 1);
            const Slab slab = slabOfRun(vertices, run, openLongest_);
            runSlabOf_.push_back(slab.useful ? static_cast<std::uint32_t>(runSlabs_.size()) : noSlab);
            if (slab.useful)
                runSlabs_.push_back(slab);
            addRun(run);
        }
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
        node.count = static_cast<std::uint8_t>(std::min(fanout, tree.runs.size() - start));
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
            node.box.extend(runBoxes_[tree.runs[i]]);
        nodes.push_back(node);
    }
    for (;;) {
        addLevel(tree, std::move(nodes));
        const std::vector<Node>& below = tree.levels.back();
        if (below.size() == 1)
            return tree;
        nodes.clear();
        for (std::size_t start = 0; start < below.size(); start += fanout) {
            Node node;
            node.first = static_cast<std::uint32_t>(start);
            node.count = static_cast<std::uint8_t>(std::min(fanout, below.size() - start));
            for (std::uint32_t i = node.first; i < node.first + node.count; ++i)
                node.box.extend(below[i].box);
            nodes.push_back(node);
        }
    }
}
