#include "FaceNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace vkxengine {

namespace {

using Point = std::pair<double, double>;

Point key(const tvtCoordinate& c)
{
    return {c.x(), c.y()};
}

struct PointHash {
    size_t operator()(const Point& p) const
    {
        std::uint64_t a = 0, b = 0;
        std::memcpy(&a, &p.first, sizeof a);
        std::memcpy(&b, &p.second, sizeof b);
        return size_t((a * 0x9E3779B97F4A7C15ULL) ^ (b + 0x7F4A7C159E3779B9ULL + (a << 6) + (a >> 2)));
    }
};

// Ends closer than this meet: an arc's ends, worked out from its centre and angles, lie a rounding error
// from the vertices they share, far below the millimetres of the data.
constexpr double kNodeTolerance = 1e-6;
// Nodes are kept by cells ten times as wide, whose middles lie at whole hundredths of a millimetre: a
// surveyed vertex lies far inside its cell, and the tolerance around it reaches no other, so that finding
// a node mostly costs one look-up.
constexpr double kNodeCell = 10 * kNodeTolerance;
// Beyond the tolerance, room for the rounding of the cell numbers.
constexpr double kNodeReach = 1.5 * kNodeTolerance;

// Cells as doubles: a coordinate far beyond any survey's still has one.
double nodeCell(double v)
{
    return std::floor(v / kNodeCell + 0.5);
}

} // namespace

// The pieces as edges between their end nodes, each edge as two half-edges: 2e runs along edge e,
// 2e + 1 back. The vertices of all edges lie in one list, edge after edge, as x and y, with heights only
// for the edges of lines that have them.
class FaceNetwork::Network {
public:
    Network(bool vertexNoded, bool dropShared) : vertexNoded_(vertexNoded), dropShared_(dropShared) {}

    void addLine(const Vertices& line);
    bool build(const std::function<bool()>& stop);
    // Takes out the edges with a loose end, then the bridges, until neither is left.
    bool removeNonBounding(const std::function<bool()>& stop);
    bool visitCycles(const std::function<bool(const NetworkCycle&)>& visit) const;
    std::vector<LooseLine> removed() const;

private:
    static constexpr size_t noHeights = SIZE_MAX;
    // Edges as vertex lists, in one list.
    struct Edges {
        std::vector<double> xy;
        std::vector<double> z;
        std::vector<size_t> start{0}; // edge e's vertices: start[e] to start[e + 1]
        std::vector<size_t> zStart;   // where its heights start, or noHeights
        std::vector<std::uint32_t> line; // the line each edge is (a piece of)

        size_t count() const { return line.size(); }
        size_t size(size_t e) const { return start[e + 1] - start[e]; }
        Point at(size_t e, size_t i) const { return {xy[2 * (start[e] + i)], xy[2 * (start[e] + i) + 1]}; }
        tvtCoordinate vertex(size_t e, size_t i) const
        {
            const Point p = at(e, i);
            return zStart[e] == noHeights ? tvtCoordinate(p.first, p.second)
                                          : tvtCoordinate(p.first, p.second, z[zStart[e] + i]);
        }
        // Vertices first to last (inclusive) of edge e of another list, as a new edge.
        void add(const Edges& from, size_t e, size_t first, size_t last)
        {
            for (size_t i = first; i <= last; ++i) {
                const Point p = from.at(e, i);
                xy.push_back(p.first);
                xy.push_back(p.second);
            }
            zStart.push_back(from.zStart[e] == noHeights ? noHeights : z.size());
            if (from.zStart[e] != noHeights)
                z.insert(z.end(), from.z.begin() + long(from.zStart[e] + first),
                         from.z.begin() + long(from.zStart[e] + last + 1));
            start.push_back(xy.size() / 2);
            line.push_back(from.line[e]);
        }
    };

    size_t edgeCount() const { return edges_.count(); }
    void splitAtSharedVertices();
    void dropSharedEdges();
    std::uint32_t nodeOf(const Point& c);
    std::uint32_t origin(std::uint32_t h) const { return h % 2 == 0 ? ends_[h / 2].first : ends_[h / 2].second; }
    double leavingAngle(std::uint32_t h) const;
    void sortAroundNodes();
    void removeLooseEnds();
    std::uint32_t next(std::uint32_t h) const;
    // The cycle of every half-edge, by number; the half-edges of removed edges get none.
    std::vector<std::uint32_t> walk() const;
    void appendVertices(std::uint32_t h, Vertices& out) const;

    bool vertexNoded_, dropShared_;
    std::uint32_t lines_ = 0;
    Edges edges_;
    // Nodes by their cells (kNodeCell): each cell's last node, and each node's one before it in its cell.
    std::unordered_map<Point, std::uint32_t, PointHash> cells_;
    std::vector<std::uint32_t> nextInCell_;
    std::vector<Point> nodes_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends_; // start node, end node
    std::vector<bool> removed_;
    // The half-edges leaving each node, by angle: those of node n are around_[aroundStart_[n]] to
    // around_[aroundStart_[n + 1]]; position_ is each half-edge's place among them.
    std::vector<std::uint32_t> aroundStart_;
    std::vector<std::uint32_t> around_;
    std::vector<std::uint32_t> position_;
};

void FaceNetwork::Network::addLine(const Vertices& line)
{
    const std::uint32_t index = lines_++;
    // Without a repeated neighbour; a line of fewer than two vertices then has no length.
    size_t kept = 0;
    const size_t first = edges_.xy.size();
    const bool heights = std::any_of(line.begin(), line.end(), [](const tvtCoordinate& c) { return c.hasZ(); });
    const size_t zFirst = edges_.z.size();
    for (size_t i = 0; i < line.size(); ++i) {
        if (i > 0 && key(line[i]) == key(line[i - 1]))
            continue;
        edges_.xy.push_back(line[i].x());
        edges_.xy.push_back(line[i].y());
        if (heights)
            edges_.z.push_back(line[i].z());
        ++kept;
    }
    if (kept < 2) {
        edges_.xy.resize(first);
        edges_.z.resize(zFirst);
        return;
    }
    edges_.zStart.push_back(heights ? zFirst : noHeights);
    edges_.start.push_back(edges_.xy.size() / 2);
    edges_.line.push_back(index);
}

// The lines cut at every interior vertex where another line, or the line itself again, has a vertex.
void FaceNetwork::Network::splitAtSharedVertices()
{
    std::unordered_map<Point, int, PointHash> seen;
    // Each vertex's count, in the order of the vertex list: looked up once.
    std::vector<const int*> counts;
    counts.reserve(edges_.xy.size() / 2);
    for (size_t e = 0; e < edgeCount(); ++e)
        for (size_t i = 0; i < edges_.size(e); ++i) {
            int& count = seen[edges_.at(e, i)];
            count += (i == 0 || i + 1 == edges_.size(e)) ? 2 : 1;
            counts.push_back(&count);
        }
    Edges pieces;
    for (size_t e = 0; e < edgeCount(); ++e) {
        size_t from = 0;
        for (size_t i = 1; i + 1 < edges_.size(e); ++i)
            if (*counts[edges_.start[e] + i] >= 2) {
                pieces.add(edges_, e, from, i);
                from = i;
            }
        pieces.add(edges_, e, from, edges_.size(e) - 1);
    }
    edges_ = std::move(pieces);
}

// The same way through the same points, in either direction, leaves only one of them.
void FaceNetwork::Network::dropSharedEdges()
{
    const auto canonical = [&](size_t e) {
        std::vector<Point> points;
        for (size_t i = 0; i < edges_.size(e); ++i)
            points.push_back(edges_.at(e, i));
        if (points.back() < points.front() ||
            (points.back() == points.front() &&
             std::lexicographical_compare(points.rbegin(), points.rend(), points.begin(), points.end())))
            std::reverse(points.begin(), points.end());
        return points;
    };
    std::map<std::vector<Point>, int> count;
    for (size_t e = 0; e < edgeCount(); ++e)
        ++count[canonical(e)];
    Edges kept;
    for (size_t e = 0; e < edgeCount(); ++e)
        if (count[canonical(e)] == 1)
            kept.add(edges_, e, 0, edges_.size(e) - 1);
    edges_ = std::move(kept);
}

bool FaceNetwork::Network::build(const std::function<bool()>& stop)
{
    if (vertexNoded_)
        splitAtSharedVertices();
    if (dropShared_)
        dropSharedEdges();
    ends_.reserve(edgeCount());
    for (size_t e = 0; e < edgeCount(); ++e) {
        if (e % 65536 == 0 && stop && stop())
            return false;
        const std::uint32_t from = nodeOf(edges_.at(e, 0));
        ends_.emplace_back(from, nodeOf(edges_.at(e, edges_.size(e) - 1)));
    }
    cells_ = decltype(cells_)();
    nextInCell_ = decltype(nextInCell_)();
    // The lists grew as lines came: what they hold stays for the walk, without the room they grew.
    for (std::vector<double>* values : {&edges_.xy, &edges_.z})
        values->shrink_to_fit();
    removed_.assign(edgeCount(), false);
    return removeNonBounding(stop);
}

std::uint32_t FaceNetwork::Network::nodeOf(const Point& c)
{
    // The cells the tolerance around c reaches: its own, and the next one on a side it comes near.
    const double x[2] = {nodeCell(c.first - kNodeReach), nodeCell(c.first + kNodeReach)};
    const double y[2] = {nodeCell(c.second - kNodeReach), nodeCell(c.second + kNodeReach)};
    const int xCells = x[1] > x[0] ? 2 : 1, yCells = y[1] > y[0] ? 2 : 1;
    for (int i = 0; i < xCells; ++i)
        for (int j = 0; j < yCells; ++j)
            if (const auto cell = cells_.find({x[i], y[j]}); cell != cells_.end())
                for (std::uint32_t n = cell->second; n != UINT32_MAX; n = nextInCell_[n])
                    if (std::hypot(nodes_[n].first - c.first, nodes_[n].second - c.second) <= kNodeTolerance)
                        return n;
    const auto n = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(c);
    const auto [cell, added] = cells_.try_emplace({nodeCell(c.first), nodeCell(c.second)}, n);
    nextInCell_.push_back(added ? UINT32_MAX : cell->second);
    cell->second = n;
    return n;
}

double FaceNetwork::Network::leavingAngle(std::uint32_t h) const
{
    const size_t e = h / 2;
    const size_t n = edges_.size(e);
    const Point from = edges_.at(e, h % 2 == 0 ? 0 : n - 1);
    const Point to = edges_.at(e, h % 2 == 0 ? 1 : n - 2);
    return std::atan2(to.second - from.second, to.first - from.first);
}

void FaceNetwork::Network::sortAroundNodes()
{
    aroundStart_.assign(nodes_.size() + 1, 0);
    for (size_t e = 0; e < edgeCount(); ++e)
        if (!removed_[e]) {
            ++aroundStart_[ends_[e].first + 1];
            ++aroundStart_[ends_[e].second + 1];
        }
    std::partial_sum(aroundStart_.begin(), aroundStart_.end(), aroundStart_.begin());
    around_.assign(aroundStart_.back(), 0);
    std::vector<std::uint32_t> filled(aroundStart_.begin(), aroundStart_.end() - 1);
    std::vector<double> angle(2 * edgeCount(), 0);
    for (std::uint32_t e = 0; e < edgeCount(); ++e)
        if (!removed_[e])
            for (std::uint32_t h : {2 * e, 2 * e + 1}) {
                angle[h] = leavingAngle(h);
                around_[filled[origin(h)]++] = h;
            }
    position_.assign(2 * edgeCount(), 0);
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const auto first = around_.begin() + aroundStart_[n];
        const auto last = around_.begin() + aroundStart_[n + 1];
        std::sort(first, last, [&](std::uint32_t a, std::uint32_t b) { return angle[a] < angle[b]; });
        for (auto at = first; at != last; ++at)
            position_[*at] = std::uint32_t(at - first);
    }
}

// An edge that ends at a node no other edge reaches encloses nothing; taking it out may leave another
// such edge behind it.
void FaceNetwork::Network::removeLooseEnds()
{
    std::vector<std::uint32_t> degree(nodes_.size() + 1, 0);
    for (size_t e = 0; e < edgeCount(); ++e)
        if (!removed_[e]) {
            ++degree[ends_[e].first + 1];
            ++degree[ends_[e].second + 1];
        }
    // The edges at each node, as the half-edges around them are kept.
    std::vector<std::uint32_t> first(degree);
    std::partial_sum(first.begin(), first.end(), first.begin());
    std::vector<std::uint32_t> edgesAt(first.back());
    std::vector<std::uint32_t> filled(first.begin(), first.end() - 1);
    for (std::uint32_t e = 0; e < edgeCount(); ++e)
        if (!removed_[e]) {
            edgesAt[filled[ends_[e].first]++] = e;
            edgesAt[filled[ends_[e].second]++] = e;
        }
    degree.erase(degree.begin());
    std::vector<std::uint32_t> loose;
    for (std::uint32_t n = 0; n < degree.size(); ++n)
        if (degree[n] == 1)
            loose.push_back(n);
    while (!loose.empty()) {
        const std::uint32_t n = loose.back();
        loose.pop_back();
        for (std::uint32_t i = first[n]; i < first[n + 1]; ++i) {
            const std::uint32_t e = edgesAt[i];
            if (removed_[e])
                continue;
            removed_[e] = true;
            const std::uint32_t other = ends_[e].first == n ? ends_[e].second : ends_[e].first;
            --degree[n];
            if (--degree[other] == 1)
                loose.push_back(other);
        }
    }
}

// The half-edge that follows h: at h's end, the next one clockwise from the way back.
std::uint32_t FaceNetwork::Network::next(std::uint32_t h) const
{
    const std::uint32_t back = h ^ 1U;
    const std::uint32_t node = origin(back);
    const std::uint32_t first = aroundStart_[node];
    const std::uint32_t count = aroundStart_[node + 1] - first;
    return around_[first + (position_[back] + count - 1) % count];
}

std::vector<std::uint32_t> FaceNetwork::Network::walk() const
{
    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<std::uint32_t> cycleOf(2 * edgeCount(), none);
    std::uint32_t count = 0;
    for (std::uint32_t start = 0; start < cycleOf.size(); ++start) {
        if (cycleOf[start] != none || removed_[start / 2])
            continue;
        for (std::uint32_t h = start; cycleOf[h] == none; h = next(h))
            cycleOf[h] = count;
        ++count;
    }
    return cycleOf;
}

bool FaceNetwork::Network::removeNonBounding(const std::function<bool()>& stop)
{
    for (;;) {
        removeLooseEnds();
        if (stop && stop())
            return false;
        sortAroundNodes();
        if (stop && stop())
            return false;
        const std::vector<std::uint32_t> cycleOf = walk();
        bool bridges = false;
        for (size_t e = 0; e < edgeCount(); ++e)
            if (!removed_[e] && cycleOf[2 * e] == cycleOf[2 * e + 1])
                removed_[e] = bridges = true;
        if (!bridges)
            return true;
    }
}

void FaceNetwork::Network::appendVertices(std::uint32_t h, Vertices& out) const
{
    const size_t e = h / 2;
    const size_t n = edges_.size(e);
    if (h % 2 == 0) {
        for (size_t i = 0; i + 1 < n; ++i)
            out.push_back(edges_.vertex(e, i));
    } else {
        for (size_t i = n - 1; i > 0; --i)
            out.push_back(edges_.vertex(e, i));
    }
}

bool FaceNetwork::Network::visitCycles(const std::function<bool(const NetworkCycle&)>& visit) const
{
    std::vector<bool> seen(2 * edgeCount(), false);
    NetworkCycle cycle;
    for (std::uint32_t start = 0; start < seen.size(); ++start) {
        if (seen[start] || removed_[start / 2])
            continue;
        cycle.vertices.clear();
        cycle.lines.clear();
        for (std::uint32_t h = start; !seen[h]; h = next(h)) {
            seen[h] = true;
            appendVertices(h, cycle.vertices);
            cycle.lines.push_back(edges_.line[h / 2]);
        }
        cycle.area = signedArea(cycle.vertices);
        if (!visit(cycle))
            return false;
    }
    return true;
}

std::vector<LooseLine> FaceNetwork::Network::removed() const
{
    std::vector<LooseLine> loose;
    for (size_t e = 0; e < edgeCount(); ++e)
        if (removed_[e]) {
            LooseLine piece{edges_.line[e], {}};
            for (size_t i = 0; i < edges_.size(e); ++i)
                piece.vertices.push_back(edges_.vertex(e, i));
            loose.push_back(std::move(piece));
        }
    return loose;
}

double signedArea(const Vertices& ring)
{
    // From the first vertex, so that the products of large coordinates do not swamp a small ring's area.
    if (ring.empty())
        return 0.0;
    const double ox = ring.front().x(), oy = ring.front().y();
    double sum = 0.0;
    for (size_t i = 1; i + 1 < ring.size(); ++i) {
        const double ax = ring[i].x() - ox, ay = ring[i].y() - oy;
        const double bx = ring[i + 1].x() - ox, by = ring[i + 1].y() - oy;
        sum += ax * by - bx * ay;
    }
    return sum / 2;
}

FaceNetwork::FaceNetwork(bool vertexNoded, bool dropShared)
    : network_(std::make_unique<Network>(vertexNoded, dropShared))
{
}

FaceNetwork::FaceNetwork(const std::vector<Vertices>& lines, bool vertexNoded, bool dropShared)
    : FaceNetwork(vertexNoded, dropShared)
{
    for (const Vertices& line : lines)
        addLine(line);
    build();
}

void FaceNetwork::addLine(const Vertices& line)
{
    network_->addLine(line);
}

bool FaceNetwork::build(const std::function<bool()>& stop)
{
    if (!network_->build(stop))
        return false;
    loose_ = network_->removed();
    return true;
}

FaceNetwork::~FaceNetwork() = default;

bool FaceNetwork::visitCycles(const std::function<bool(const NetworkCycle&)>& visit) const
{
    return network_->visitCycles(visit);
}

} // namespace vkxengine
