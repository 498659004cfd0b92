// Faces are found by walking the network's half-edges: each line runs once in each direction, and at
// the node where a half-edge ends the walk turns into the next line clockwise from the one it came by.
// Every cycle so walked keeps its face on the left: counter-clockwise cycles are the faces, clockwise
// ones the outer boundaries of connected parts of the network, each a hole of the smallest face
// around it (or the outside of everything, when none is).

#include "InterlisAreaFaces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace {

using Vertices = std::vector<tvtCoordinate>;

// The lines as edges between their end nodes, each edge as two half-edges: 2e runs along edge e, 2e + 1
// back.
class Network {
public:
    explicit Network(const std::vector<tvtPolyline>& lines)
    {
        for (const tvtPolyline& line : lines)
            addEdge(line);
    }

    std::size_t edgeCount() const { return edges_.size(); }
    std::size_t removeLooseEnds();
    void sortAroundNodes();
    // The cycles of the half-edges, each as its vertices without the closing copy of the first.
    std::vector<Vertices> cycles() const;

private:
    std::uint32_t nodeOf(const tvtCoordinate& c)
    {
        const auto [at, added] = nodes_.try_emplace({c.x(), c.y()}, static_cast<std::uint32_t>(nodes_.size()));
        if (added)
            around_.emplace_back();
        return at->second;
    }
    void addEdge(const tvtPolyline& line);
    std::uint32_t origin(std::uint32_t h) const { return h % 2 == 0 ? ends_[h / 2].first : ends_[h / 2].second; }
    std::uint32_t destination(std::uint32_t h) const { return origin(h ^ 1U); }
    double leavingAngle(std::uint32_t h) const;
    std::uint32_t next(std::uint32_t h) const;
    void appendVertices(std::uint32_t h, Vertices& out) const;

    std::map<std::pair<double, double>, std::uint32_t> nodes_;
    std::vector<Vertices> edges_;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends_; // start node, end node
    std::vector<bool> removed_;
    std::vector<std::vector<std::uint32_t>> around_; // the half-edges leaving each node
    std::vector<std::uint32_t> position_;            // of each half-edge in its node's list
};

void Network::addEdge(const tvtPolyline& line)
{
    Vertices vertices;
    for (std::uint32_t i = 0; i < line.numPoints(); ++i) {
        const tvtCoordinate& c = line.vertex(i);
        if (vertices.empty() || c.x() != vertices.back().x() || c.y() != vertices.back().y())
            vertices.push_back(c);
    }
    if (vertices.size() < 2)
        return;
    const auto e = static_cast<std::uint32_t>(edges_.size());
    ends_.emplace_back(nodeOf(vertices.front()), nodeOf(vertices.back()));
    edges_.push_back(std::move(vertices));
    removed_.push_back(false);
    around_[ends_[e].first].push_back(2 * e);
    around_[ends_[e].second].push_back(2 * e + 1);
}

// A line that ends at a node no other line reaches encloses nothing; taking it out may leave another
// such line behind it.
std::size_t Network::removeLooseEnds()
{
    std::vector<std::size_t> degree(around_.size());
    for (const auto& [from, to] : ends_) {
        ++degree[from];
        ++degree[to];
    }
    std::vector<std::uint32_t> loose;
    for (std::uint32_t n = 0; n < degree.size(); ++n)
        if (degree[n] == 1)
            loose.push_back(n);
    std::size_t count = 0;
    while (!loose.empty()) {
        const std::uint32_t n = loose.back();
        loose.pop_back();
        for (std::uint32_t h : around_[n]) {
            if (removed_[h / 2])
                continue;
            removed_[h / 2] = true;
            ++count;
            const std::uint32_t other = destination(h);
            if (--degree[n], --degree[other] == 1)
                loose.push_back(other);
        }
    }
    for (auto& leaving : around_)
        leaving.erase(std::remove_if(leaving.begin(), leaving.end(), [&](std::uint32_t h) { return removed_[h / 2]; }),
                      leaving.end());
    return count;
}

double Network::leavingAngle(std::uint32_t h) const
{
    const Vertices& v = edges_[h / 2];
    const tvtCoordinate& from = h % 2 == 0 ? v[0] : v[v.size() - 1];
    const tvtCoordinate& to = h % 2 == 0 ? v[1] : v[v.size() - 2];
    return std::atan2(to.y() - from.y(), to.x() - from.x());
}

void Network::sortAroundNodes()
{
    position_.assign(2 * edges_.size(), 0);
    for (auto& leaving : around_) {
        std::sort(leaving.begin(), leaving.end(),
                  [&](std::uint32_t a, std::uint32_t b) { return leavingAngle(a) < leavingAngle(b); });
        for (std::uint32_t i = 0; i < leaving.size(); ++i)
            position_[leaving[i]] = i;
    }
}

// The half-edge that follows h: at h's end, the next one clockwise from the way back.
std::uint32_t Network::next(std::uint32_t h) const
{
    const std::uint32_t back = h ^ 1U;
    const std::vector<std::uint32_t>& leaving = around_[origin(back)];
    return leaving[(position_[back] + leaving.size() - 1) % leaving.size()];
}

void Network::appendVertices(std::uint32_t h, Vertices& out) const
{
    const Vertices& v = edges_[h / 2];
    if (h % 2 == 0)
        out.insert(out.end(), v.begin(), v.end() - 1);
    else
        out.insert(out.end(), v.rbegin(), v.rend() - 1);
}

std::vector<Vertices> Network::cycles() const
{
    std::vector<Vertices> result;
    std::vector<bool> walked(2 * edges_.size());
    for (std::uint32_t start = 0; start < walked.size(); ++start) {
        if (walked[start] || removed_[start / 2])
            continue;
        Vertices cycle;
        for (std::uint32_t h = start; !walked[h]; h = next(h)) {
            walked[h] = true;
            appendVertices(h, cycle);
        }
        result.push_back(std::move(cycle));
    }
    return result;
}

// Twice the signed area: positive for a counter-clockwise cycle.
double signedArea(const Vertices& cycle)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        const tvtCoordinate& a = cycle[i];
        const tvtCoordinate& b = cycle[(i + 1) % cycle.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

// False when the cycle crosses or touches itself: then it bounds no valid face.
bool makeRing(const Vertices& cycle, tvtRing& ring)
{
    tvtPolyline line;
    for (const tvtCoordinate& c : cycle)
        if (!line.addVertex(c) || line.isClosed())
            return false;
    if (!line.addVertex(cycle.front()) || !line.isClosed())
        return false;
    ring.assign(line);
    return true;
}

// The face with the smallest area whose ring holds c strictly inside; rings.size() when none does.
std::size_t smallestAround(const std::vector<tvtRing>& rings, const tvBoxIndex& index, const tvtCoordinate& c)
{
    std::size_t found = rings.size();
    for (std::uint32_t k : index.candidates(tvtBoundingBox(c, c)))
        if (rings[k].locate(c) == 1 && (found == rings.size() || rings[k].area() < rings[found].area()))
            found = k;
    return found;
}

} // namespace

void InterlisAreaFaces::build(const std::vector<tvtPolyline>& lines)
{
    faces_.clear();
    index_.clear();
    invalidFaces_ = 0;
    Network network(lines);
    looseLines_ = lines.size() - network.edgeCount() + network.removeLooseEnds();
    network.sortAroundNodes();

    std::vector<tvtRing> outers;
    std::vector<tvtRing> boundaries; // of the connected parts: holes of the face around them
    for (const Vertices& cycle : network.cycles()) {
        const double area = signedArea(cycle);
        tvtRing ring;
        if (area != 0.0 && !makeRing(cycle, ring))
            ++invalidFaces_;
        else if (area > 0.0)
            outers.push_back(std::move(ring));
        else if (area < 0.0)
            boundaries.push_back(std::move(ring));
    }
    tvBoxIndex outerIndex;
    for (std::uint32_t k = 0; k < outers.size(); ++k)
        outerIndex.insert(k, outers[k].boundingBox());
    std::vector<std::vector<const tvtRing*>> holes(outers.size());
    for (const tvtRing& boundary : boundaries)
        if (const std::size_t k = smallestAround(outers, outerIndex, boundary.vertex(0)); k < outers.size())
            holes[k].push_back(&boundary);

    for (std::size_t k = 0; k < outers.size(); ++k) {
        tvtPolygon polygon;
        bool valid = polygon.addRing(outers[k]);
        for (const tvtRing* hole : holes[k])
            valid = valid && polygon.addRing(*hole);
        if (!valid) {
            ++invalidFaces_;
            continue;
        }
        index_.insert(static_cast<std::uint32_t>(faces_.size()), polygon.boundingBox());
        faces_.push_back(std::move(polygon));
    }
}

std::size_t InterlisAreaFaces::faceAt(const tvtCoordinate& c) const
{
    for (std::uint32_t k : index_.candidates(tvtBoundingBox(c, c)))
        if (faces_[k].locate(c) == 1)
            return k;
    return faces_.size();
}
