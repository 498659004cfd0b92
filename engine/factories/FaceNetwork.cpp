#include "FaceNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace vkxengine {

namespace {

using Point = std::pair<double, double>;

Point key(const tvtCoordinate& c)
{
    return {c.x(), c.y()};
}

// The vertices without a repeated neighbour; fewer than two when the line has no length.
Vertices withoutRepeats(const Vertices& line)
{
    Vertices out;
    for (const tvtCoordinate& c : line)
        if (out.empty() || key(c) != key(out.back()))
            out.push_back(c);
    return out;
}

struct Piece {
    Vertices vertices;
    size_t line;
};

// The lines cut at every interior vertex where another line, or the line itself again, has a vertex.
std::vector<Piece> vertexNodedPieces(const std::vector<Vertices>& lines)
{
    std::map<Point, int> seen;
    for (const Vertices& line : lines)
        for (size_t i = 0; i < line.size(); ++i)
            seen[key(line[i])] += (i == 0 || i + 1 == line.size()) ? 2 : 1;
    std::vector<Piece> pieces;
    for (size_t l = 0; l < lines.size(); ++l) {
        Vertices piece;
        for (size_t i = 0; i < lines[l].size(); ++i) {
            piece.push_back(lines[l][i]);
            if (i > 0 && i + 1 < lines[l].size() && seen[key(lines[l][i])] >= 2) {
                pieces.push_back({piece, l});
                piece = {lines[l][i]};
            }
        }
        pieces.push_back({std::move(piece), l});
    }
    return pieces;
}

// The same way through the same points, in either direction.
std::vector<Point> canonical(const Vertices& v)
{
    std::vector<Point> points;
    for (const tvtCoordinate& c : v)
        points.push_back(key(c));
    if (points.back() < points.front() || (points.back() == points.front() &&
                                           std::lexicographical_compare(points.rbegin(), points.rend(),
                                                                        points.begin(), points.end())))
        std::reverse(points.begin(), points.end());
    return points;
}

void dropSharedPieces(std::vector<Piece>& pieces)
{
    std::map<std::vector<Point>, int> count;
    for (const Piece& piece : pieces)
        ++count[canonical(piece.vertices)];
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [&](const Piece& piece) { return count[canonical(piece.vertices)] > 1; }),
                 pieces.end());
}

// The pieces as edges between their end nodes, each edge as two half-edges: 2e runs along edge e,
// 2e + 1 back.
class Network {
public:
    explicit Network(std::vector<Piece> pieces);

    // Takes out the edges with a loose end, then the bridges, until neither is left.
    void removeNonBounding();
    std::vector<NetworkCycle> cycles() const;
    std::vector<LooseLine> removed() const;

private:
    std::uint32_t nodeOf(const tvtCoordinate& c);
    std::uint32_t origin(std::uint32_t h) const { return h % 2 == 0 ? ends_[h / 2].first : ends_[h / 2].second; }
    std::uint32_t destination(std::uint32_t h) const { return origin(h ^ 1U); }
    double leavingAngle(std::uint32_t h) const;
    void sortAroundNodes();
    bool removeLooseEnds();
    // The cycle of every half-edge, by number; the half-edges of removed edges get none.
    std::vector<std::uint32_t> walk(std::vector<std::vector<std::uint32_t>>* cycles) const;
    std::uint32_t next(std::uint32_t h) const;
    void appendVertices(std::uint32_t h, Vertices& out) const;

    // Nodes by the cell of a grid as fine as the tolerance, so that a node is found in its cell or a
    // neighbour.
    std::map<std::pair<double, double>, std::vector<std::uint32_t>> cells_;
    std::vector<tvtCoordinate> nodes_;
    std::vector<Piece> edges_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends_; // start node, end node
    std::vector<bool> removed_;
    std::vector<std::vector<std::uint32_t>> around_; // the half-edges leaving each node, by angle
    std::vector<std::uint32_t> position_;            // of each half-edge in its node's list
};

// Ends closer than this meet: an arc's ends, worked out from its centre and angles, lie a rounding error
// from the vertices they share, far below the millimetres of the data.
constexpr double kNodeTolerance = 1e-6;

std::uint32_t Network::nodeOf(const tvtCoordinate& c)
{
    // Cells as doubles: a coordinate far beyond any survey's still has one.
    const double cx = std::floor(c.x() / kNodeTolerance);
    const double cy = std::floor(c.y() / kNodeTolerance);
    for (double dx = -1; dx <= 1; ++dx)
        for (double dy = -1; dy <= 1; ++dy)
            if (const auto cell = cells_.find({cx + dx, cy + dy}); cell != cells_.end())
                for (std::uint32_t n : cell->second)
                    if (std::hypot(nodes_[n].x() - c.x(), nodes_[n].y() - c.y()) <= kNodeTolerance)
                        return n;
    const auto n = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(c);
    cells_[{cx, cy}].push_back(n);
    return n;
}

Network::Network(std::vector<Piece> pieces) : edges_(std::move(pieces))
{
    for (const Piece& piece : edges_) {
        const std::uint32_t from = nodeOf(piece.vertices.front());
        ends_.emplace_back(from, nodeOf(piece.vertices.back()));
    }
    removed_.assign(edges_.size(), false);
}

double Network::leavingAngle(std::uint32_t h) const
{
    const Vertices& v = edges_[h / 2].vertices;
    const tvtCoordinate& from = h % 2 == 0 ? v[0] : v[v.size() - 1];
    const tvtCoordinate& to = h % 2 == 0 ? v[1] : v[v.size() - 2];
    return std::atan2(to.y() - from.y(), to.x() - from.x());
}

void Network::sortAroundNodes()
{
    around_.assign(nodes_.size(), {});
    for (std::uint32_t e = 0; e < edges_.size(); ++e)
        if (!removed_[e]) {
            around_[ends_[e].first].push_back(2 * e);
            around_[ends_[e].second].push_back(2 * e + 1);
        }
    position_.assign(2 * edges_.size(), 0);
    for (auto& leaving : around_) {
        std::sort(leaving.begin(), leaving.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return leavingAngle(a) < leavingAngle(b); });
        for (std::uint32_t i = 0; i < leaving.size(); ++i)
            position_[leaving[i]] = i;
    }
}

// An edge that ends at a node no other edge reaches encloses nothing; taking it out may leave another
// such edge behind it. True when one was taken out.
bool Network::removeLooseEnds()
{
    std::vector<std::size_t> degree(nodes_.size());
    for (std::uint32_t e = 0; e < edges_.size(); ++e)
        if (!removed_[e]) {
            ++degree[ends_[e].first];
            ++degree[ends_[e].second];
        }
    std::vector<std::vector<std::uint32_t>> edgesAt(nodes_.size());
    for (std::uint32_t e = 0; e < edges_.size(); ++e)
        if (!removed_[e]) {
            edgesAt[ends_[e].first].push_back(e);
            edgesAt[ends_[e].second].push_back(e);
        }
    std::vector<std::uint32_t> loose;
    for (std::uint32_t n = 0; n < degree.size(); ++n)
        if (degree[n] == 1)
            loose.push_back(n);
    bool any = false;
    while (!loose.empty()) {
        const std::uint32_t n = loose.back();
        loose.pop_back();
        for (std::uint32_t e : edgesAt[n]) {
            if (removed_[e])
                continue;
            removed_[e] = any = true;
            const std::uint32_t other = ends_[e].first == n ? ends_[e].second : ends_[e].first;
            --degree[n];
            if (--degree[other] == 1)
                loose.push_back(other);
        }
    }
    return any;
}

// The half-edge that follows h: at h's end, the next one clockwise from the way back.
std::uint32_t Network::next(std::uint32_t h) const
{
    const std::uint32_t back = h ^ 1U;
    const std::vector<std::uint32_t>& leaving = around_[origin(back)];
    return leaving[(position_[back] + leaving.size() - 1) % leaving.size()];
}

std::vector<std::uint32_t> Network::walk(std::vector<std::vector<std::uint32_t>>* cycles) const
{
    constexpr std::uint32_t none = UINT32_MAX;
    std::vector<std::uint32_t> cycleOf(2 * edges_.size(), none);
    std::uint32_t count = 0;
    for (std::uint32_t start = 0; start < cycleOf.size(); ++start) {
        if (cycleOf[start] != none || removed_[start / 2])
            continue;
        std::vector<std::uint32_t> cycle;
        for (std::uint32_t h = start; cycleOf[h] == none; h = next(h)) {
            cycleOf[h] = count;
            cycle.push_back(h);
        }
        ++count;
        if (cycles)
            cycles->push_back(std::move(cycle));
    }
    return cycleOf;
}

void Network::removeNonBounding()
{
    for (;;) {
        removeLooseEnds();
        sortAroundNodes();
        const std::vector<std::uint32_t> cycleOf = walk(nullptr);
        bool bridges = false;
        for (std::uint32_t e = 0; e < edges_.size(); ++e)
            if (!removed_[e] && cycleOf[2 * e] == cycleOf[2 * e + 1]) {
                removed_[e] = bridges = true;
            }
        if (!bridges)
            return;
    }
}

void Network::appendVertices(std::uint32_t h, Vertices& out) const
{
    const Vertices& v = edges_[h / 2].vertices;
    if (h % 2 == 0)
        out.insert(out.end(), v.begin(), v.end() - 1);
    else
        out.insert(out.end(), v.rbegin(), v.rend() - 1);
}

std::vector<NetworkCycle> Network::cycles() const
{
    std::vector<std::vector<std::uint32_t>> walked;
    walk(&walked);
    std::vector<NetworkCycle> result;
    for (const std::vector<std::uint32_t>& halfEdges : walked) {
        NetworkCycle cycle;
        for (std::uint32_t h : halfEdges) {
            appendVertices(h, cycle.vertices);
            cycle.lines.push_back(edges_[h / 2].line);
        }
        cycle.area = signedArea(cycle.vertices);
        result.push_back(std::move(cycle));
    }
    return result;
}

std::vector<LooseLine> Network::removed() const
{
    std::vector<LooseLine> loose;
    for (std::uint32_t e = 0; e < edges_.size(); ++e)
        if (removed_[e])
            loose.push_back({edges_[e].line, edges_[e].vertices});
    return loose;
}

} // namespace

double signedArea(const Vertices& ring)
{
    double sum = 0.0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const tvtCoordinate& a = ring[i];
        const tvtCoordinate& b = ring[(i + 1) % ring.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2;
}

FaceNetwork::FaceNetwork(const std::vector<Vertices>& lines, bool vertexNoded, bool dropShared)
{
    std::vector<Vertices> cleaned;
    std::vector<size_t> origins;
    for (size_t l = 0; l < lines.size(); ++l)
        if (Vertices line = withoutRepeats(lines[l]); line.size() >= 2) {
            cleaned.push_back(std::move(line));
            origins.push_back(l);
        }
    std::vector<Piece> pieces;
    if (vertexNoded) {
        pieces = vertexNodedPieces(cleaned);
    } else {
        for (size_t l = 0; l < cleaned.size(); ++l)
            pieces.push_back({cleaned[l], l});
    }
    for (Piece& piece : pieces)
        piece.line = origins[piece.line];
    if (dropShared)
        dropSharedPieces(pieces);
    Network network(std::move(pieces));
    network.removeNonBounding();
    cycles_ = network.cycles();
    loose_ = network.removed();
}

} // namespace vkxengine
