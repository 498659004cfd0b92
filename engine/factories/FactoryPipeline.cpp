#include "FactoryPipeline.h"

#include "FaceNetwork.h"
#include "FeatureGeometry.h"
#include "FeatureStore.h"
#include "GeometryWords.h"
#include "StopSignals.h"
#include "tvBoxIndex.h"
#include "tvRelate.h"
#include "tvvkxString.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>
#include <unordered_map>

namespace vkxengine {

namespace {

std::string pointText(const tvtCoordinate& c)
{
    return "(" + formatNumber(c.x()) + ", " + formatNumber(c.y()) + ")";
}

// A new feature with the feature's values of the attributes named.
EngineFeature withValuesOf(const EngineFeature& feature, const std::vector<std::string>& names)
{
    EngineFeature out;
    for (const std::string& name : names)
        out.copyAttribute(feature, name, name);
    return out;
}

Vertices closed(Vertices ring)
{
    if (!ring.empty())
        ring.push_back(ring.front());
    return ring;
}

// Whether the cycle passes one of its vertices twice.
bool repeatsAVertex(const Vertices& cycle, std::vector<std::pair<double, double>>& scratch)
{
    scratch.clear();
    for (const tvtCoordinate& c : cycle)
        scratch.emplace_back(c.x(), c.y());
    std::sort(scratch.begin(), scratch.end());
    return std::adjacent_find(scratch.begin(), scratch.end()) != scratch.end();
}

// A cycle that passes a vertex twice (a hole touching its face's boundary in one point) as the simple
// rings it is made of.
std::vector<Vertices> simpleRings(const Vertices& cycle)
{
    std::vector<Vertices> rings;
    Vertices path;
    std::map<std::pair<double, double>, size_t> onPath; // where each vertex of the path stands in it
    for (const tvtCoordinate& c : cycle) {
        const auto [at, added] = onPath.try_emplace({c.x(), c.y()}, path.size());
        if (added) {
            path.push_back(c);
            continue;
        }
        // The path came back: what it ran since is a ring of its own.
        const size_t start = at->second;
        rings.emplace_back(path.begin() + long(start), path.end());
        for (size_t i = start + 1; i < path.size(); ++i)
            onPath.erase({path[i].x(), path[i].y()});
        path.resize(start + 1);
    }
    rings.push_back(std::move(path));
    return rings;
}

// The simple rings of a cycle, the cycle itself where it passes no vertex twice (mostly).
std::vector<Vertices> simpleRings(const Vertices& cycle, std::vector<std::pair<double, double>>& scratch)
{
    if (!repeatsAVertex(cycle, scratch))
        return {cycle};
    return simpleRings(cycle);
}

Vertices withoutClosingCopy(Vertices ring)
{
    if (ring.size() > 1 && ring.front().x() == ring.back().x() && ring.front().y() == ring.back().y())
        ring.pop_back();
    return ring;
}

// Values a reader keeps about a line's geometry or its own bookkeeping, which an area built from the line
// does not miss: its identifier and type, a part's radius, an arc's values.
bool isLineBookkeeping(const std::string& name)
{
    if (name.starts_with("vkx_") || name.starts_with("interlis_"))
        return true;
    for (const std::vector<RoleName>& roles : sourceArcRoles())
        for (const RoleName& role : roles)
            if (role.name == name)
                return true;
    for (const RoleName& role : sourceRoles("INTERLIS", GeometryClass::Line))
        if (role.name == name)
            return true;
    return false;
}

// The names of the line's own values, which no area built from it holds.
std::string valuesLeftOut(const EngineFeature& line, const std::vector<std::string>& kept)
{
    std::string names;
    tvvkxStringArray all;
    line.getAllAttributeNames(all);
    for (int i = 0; i < all.entries(); ++i) {
        const std::string name = all.elementAt(i);
        if (!isLineBookkeeping(name) && std::find(kept.begin(), kept.end(), name) == kept.end())
            names += (names.empty() ? "" : ", ") + name;
    }
    return names;
}

// The names of a feature's attributes, as one text: the key under which what they say is kept.
std::string namesKey(const EngineFeature& feature)
{
    std::string key;
    for (int i = 0; i < feature.attributeCount(); ++i) {
        key += feature.attributeName(i);
        key += '\0';
    }
    return key;
}

// Group numbers in the order the groups first appear.
class GroupNumbers {
public:
    std::uint32_t of(const std::string& group)
    {
        return numbers_.try_emplace(group, std::uint32_t(numbers_.size())).first->second;
    }
    std::uint32_t count() const { return std::uint32_t(numbers_.size()); }

private:
    std::unordered_map<std::string, std::uint32_t> numbers_;
};

// The items of each group, in their order: the items of group g are items[first[g]] to
// items[first[g + 1]]. groups: the group of each item; order: the groups in the order they are walked.
struct GroupLists {
    std::vector<std::uint32_t> first;
    std::vector<std::uint32_t> items;

    GroupLists(const std::vector<std::uint32_t>& groups, std::uint32_t count)
        : first(count + 1, 0), items(groups.size())
    {
        for (std::uint32_t g : groups)
            ++first[g + 1];
        std::partial_sum(first.begin(), first.end(), first.begin());
        std::vector<std::uint32_t> filled(first.begin(), first.end() - 1);
        for (std::uint32_t i = 0; i < groups.size(); ++i)
            items[filled[groups[i]]++] = i;
    }
    std::vector<std::uint32_t> of(std::uint32_t group) const
    {
        return {items.begin() + first[group], items.begin() + first[group + 1]};
    }
};

// Rings kept as bare coordinates in working units: x and y of every vertex in one list, heights only for
// the rings that have them.
class RingList {
public:
    std::uint32_t add(const Vertices& ring)
    {
        Entry entry{xy_.size() / 2, std::uint32_t(ring.size()), noHeights};
        if (std::any_of(ring.begin(), ring.end(), [](const tvtCoordinate& c) { return c.hasZ(); })) {
            entry.z = z_.size();
            for (const tvtCoordinate& c : ring)
                z_.push_back(c.z());
        }
        for (const tvtCoordinate& c : ring) {
            xy_.push_back(c.x());
            xy_.push_back(c.y());
        }
        entries_.push_back(entry);
        return std::uint32_t(entries_.size() - 1);
    }
    void get(std::uint32_t ring, Vertices& out) const
    {
        const Entry& e = entries_[ring];
        out.clear();
        for (size_t i = 0; i < e.count; ++i) {
            const double x = xy_[2 * (e.first + i)], y = xy_[2 * (e.first + i) + 1];
            out.push_back(e.z == noHeights ? tvtCoordinate(x, y) : tvtCoordinate(x, y, z_[e.z + i]));
        }
    }
    Vertices get(std::uint32_t ring) const
    {
        Vertices out;
        get(ring, out);
        return out;
    }
    tvtCoordinate first(std::uint32_t ring) const
    {
        const Entry& e = entries_[ring];
        return tvtCoordinate(xy_[2 * e.first], xy_[2 * e.first + 1]);
    }

private:
    static constexpr size_t noHeights = SIZE_MAX;
    struct Entry {
        size_t first;
        std::uint32_t count;
        size_t z;
    };
    // In blocks: a list of every ring of a cadastre grows without copying itself or keeping room twice
    // its size.
    std::deque<double> xy_;
    std::deque<double> z_;
    std::deque<Entry> entries_;
};

struct Box {
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    explicit Box(const tvtBoundingBox& box = {})
        : minX(box.minX()), minY(box.minY()), maxX(box.maxX()), maxY(box.maxY())
    {
    }
    tvtBoundingBox library() const { return tvtBoundingBox(tvtCoordinate(minX, minY), tvtCoordinate(maxX, maxY)); }
};

// Points to be found by the boxes around them, each taken out once found: a tree of halves of the points
// (by x, then by y, in turn), which counts the points each half still holds, so that a search passes over
// what is empty or lies apart. A search costs about the depth of the tree and what it finds, however the
// boxes asked for lie in one another.
class PointTree {
public:
    explicit PointTree(std::vector<std::pair<tvtCoordinate, std::uint32_t>> points)
        : points_(std::move(points)), live_(points_.size(), 0), gone_(points_.size(), false)
    {
        build(0, points_.size(), 0);
        for (size_t i = 0; i < points_.size(); ++i) {
            const std::uint32_t id = points_[i].second;
            if (place_.size() <= id)
                place_.resize(size_t(id) + 1, SIZE_MAX);
            place_[id] = i;
        }
    }
    size_t size() const { return points_.empty() ? 0 : live_[middle(0, points_.size())]; }
    // The ids of the points left whose x and y lie in the box, in no particular order.
    std::vector<std::uint32_t> within(const Box& box) const
    {
        std::vector<std::uint32_t> found;
        collect(0, points_.size(), 0, box, found);
        return found;
    }
    // Takes out a point the tree holds.
    void erase(std::uint32_t id)
    {
        const size_t at = place_.at(id);
        if (at == SIZE_MAX)
            return;
        gone_[at] = true;
        size_t low = 0, high = points_.size();
        for (;;) {
            const size_t mid = middle(low, high);
            --live_[mid];
            if (at == mid)
                return;
            if (at < mid)
                high = mid;
            else
                low = mid + 1;
        }
    }

private:
    static size_t middle(size_t low, size_t high) { return low + (high - low) / 2; }
    static double along(const tvtCoordinate& c, int axis) { return axis == 0 ? c.x() : c.y(); }
    void build(size_t low, size_t high, int axis)
    {
        if (low >= high)
            return;
        const size_t mid = middle(low, high);
        std::nth_element(points_.begin() + long(low), points_.begin() + long(mid), points_.begin() + long(high),
                         [&](const auto& a, const auto& b) { return along(a.first, axis) < along(b.first, axis); });
        live_[mid] = std::uint32_t(high - low);
        build(low, mid, 1 - axis);
        build(mid + 1, high, 1 - axis);
    }
    void collect(size_t low, size_t high, int axis, const Box& box, std::vector<std::uint32_t>& found) const
    {
        if (low >= high)
            return;
        const size_t mid = middle(low, high);
        if (live_[mid] == 0)
            return;
        const tvtCoordinate& c = points_[mid].first;
        const double v = along(c, axis);
        const double from = axis == 0 ? box.minX : box.minY, to = axis == 0 ? box.maxX : box.maxY;
        if (c.x() >= box.minX && c.x() <= box.maxX && c.y() >= box.minY && c.y() <= box.maxY && !gone_[mid])
            found.push_back(points_[mid].second);
        if (from <= v)
            collect(low, mid, 1 - axis, box, found);
        if (v <= to)
            collect(mid + 1, high, 1 - axis, box, found);
    }
    std::vector<std::pair<tvtCoordinate, std::uint32_t>> points_;
    std::vector<std::uint32_t> live_;
    std::vector<size_t> place_; // of each id, SIZE_MAX for one it does not hold
    std::vector<bool> gone_;
};

class FactoryBase : public Factory {
public:
    using Factory::Factory;

protected:
    // What becomes of a fault's feature, for its message.
    std::string whereTo(const char* tag) const
    {
        const FactoryOutput* out = definition().output(tag);
        return out ? ": it goes to `" + out->type + "'" : ": it is left out";
    }
    // A point of the working units as the data give it, for a message.
    std::string pointText(const tvtCoordinate& c) const { return vkxengine::pointText(scale().out(c)); }
};

class PolygonFactory final : public FactoryBase {
public:
    using FactoryBase::FactoryBase;

    void take(const EngineFeature& feature) override
    {
        groups_.push_back(numbers_.of(groupOf(feature)));
        lines_->add(feature);
    }

    bool run(const Emit& emit, FactoryLog& log) override
    {
        const GroupLists lists(groups_, numbers_.count());
        for (std::uint32_t g = 0; g < numbers_.count(); ++g)
            if (!runGroup(lists.of(g), emit, log))
                return false;
        lines_ = std::make_unique<FeatureStore>(false);
        groups_ = {};
        leftOut_.clear();
        return true;
    }

private:
    bool runGroup(const std::vector<std::uint32_t>& group, const Emit& emit, FactoryLog& log);
    // The names of the line's values that no area holds, found once per set of names.
    const std::string& valuesLeftOutOf(const EngineFeature& line)
    {
        const auto [found, added] = leftOut_.try_emplace(namesKey(line));
        if (added)
            found->second = valuesLeftOut(line, definition().groupBy);
        return found->second;
    }

    std::unique_ptr<FeatureStore> lines_ = std::make_unique<FeatureStore>(false);
    std::vector<std::uint32_t> groups_; // the group of each line
    GroupNumbers numbers_;
    std::unordered_map<std::string, std::string> leftOut_;
};

bool PolygonFactory::runGroup(const std::vector<std::uint32_t>& group, const Emit& emit, FactoryLog& log)
{
    const bool vertexNoded = definition().hasFlag("VERTEX_NODED");
    EngineFeature line;
    FaceNetwork network(vertexNoded);
    std::vector<std::uint32_t> owners; // the line of each line of the network
    Vertices vertices;
    for (std::uint32_t i : group) {
        if (stopping())
            return false;
        lines_->get(i, line);
        if (const std::string& names = valuesLeftOutOf(line); !names.empty())
            log.warn("Lines of `" + line.featureType() + "' whose values the areas do not hold",
                      "The " + name() + " builds areas from a line of `" + line.featureType() + "' whose values of " +
                          names + " no area holds: they are left out");
        if (lineVertices(line, vertices, scale())) {
            network.addLine(vertices);
            owners.push_back(i);
            continue;
        }
        log.warn("Features of `" + line.featureType() + "' that are no lines, given to the " + name(),
                  "The " + name() + " was given a feature of `" + line.featureType() + "' that is no line" +
                      whereTo("LINE"));
        if (!emit("LINE", line))
            return false;
    }
    lines_->get(group.front(), line);
    const EngineFeature values = withValuesOf(line, definition().groupBy);
    if (!network.build(stopping))
        return false;
    std::vector<bool> bounding(owners.size(), false);
    std::vector<std::pair<double, double>> scratch;
    const bool all = network.visitCycles([&](const NetworkCycle& cycle) {
        if (stopping())
            return false;
        if (!(cycle.area > 0))
            return true;
        for (size_t l : cycle.lines)
            bounding[l] = true;
        // A face whose boundary touches itself is the outer ring of the parts that run round it; the parts
        // that run the other way bound the holes, faces of their own.
        for (const Vertices& part : simpleRings(cycle.vertices, scratch)) {
            if (signedArea(part) <= 0)
                continue;
            EngineFeature out = values;
            tvtRing ring;
            if (!makeRing(part, ring)) {
                log.warn("Rings of the " + name() + " that cross themselves",
                          "The " + name() + " found a ring through " + pointText(part.front()) +
                              " that crosses itself" + whereTo("LINE"));
                setLine(out, closed(part), scale());
                if (!emit("LINE", out))
                    return false;
                continue;
            }
            setPolygon(out, {ring.vertices()}, scale());
            if (!emit("POLYGON", out))
                return false;
        }
        return true;
    });
    if (!all)
        return false;
    // The pieces taken out of the network, and the lines that bound nothing without being taken out (one
    // that runs there and back, enclosing nothing), as they came.
    std::vector<LooseLine> loose = network.looseLines();
    for (const LooseLine& piece : loose)
        bounding[piece.line] = true;
    for (size_t l = 0; l < bounding.size(); ++l)
        if (!bounding[l]) {
            lines_->get(owners[l], line);
            LooseLine whole{l, {}};
            lineVertices(line, whole.vertices, scale());
            loose.push_back(std::move(whole));
        }
    for (const LooseLine& piece : loose) {
        if (stopping())
            return false;
        EngineFeature out;
        lines_->get(owners[piece.line], out);
        setLine(out, piece.vertices, scale());
        log.warn("Lines of `" + out.featureType() + "' that bound no area",
                  "The " + name() + " found a line of `" + out.featureType() + "' from " +
                      pointText(piece.vertices.front()) + " to " + pointText(piece.vertices.back()) +
                      " that bounds no area" + whereTo("LINE"));
        if (!emit("LINE", out))
            return false;
    }
    return true;
}

class DonutFactory final : public FactoryBase {
public:
    using FactoryBase::FactoryBase;

    void take(const EngineFeature& feature) override;
    bool run(const Emit& emit, FactoryLog& log) override;

private:
    static constexpr std::uint32_t none = UINT32_MAX;
    // A polygon as the factory keeps it: its values (with its coordinates only while they are not made
    // into rings, or when they make none) in a store, its rings in the ring list, outer ring first.
    struct Polygon {
        std::uint32_t record = 0;
        std::uint32_t group = 0;
        std::uint32_t firstRing = 0;
        std::uint32_t ringCount = 0;
        double area = 0; // of its outer ring, without sign
        Box box;         // of its outer ring
        std::uint32_t parent = none;
        std::uint32_t crosses = none; // a larger polygon whose ring its ring crosses
        std::uint32_t point = none;   // the point that goes with it
        bool made = false;          // its rings are made (else the record holds its coordinates)
        bool valid = false;
        bool dropped = false;
    };
    struct Point {
        std::uint32_t record = 0;
        std::uint32_t group = 0;
        tvtCoordinate at; // as taken
    };
    // A hole a polygon came with that is no ring: told when the polygon's holes are cut.
    struct LostHole {
        std::uint32_t polygon;
        tvtCoordinate through;
    };

    void makeRings(Polygon& p, const EngineFeature& feature, std::uint32_t index);
    bool runGroup(const std::vector<std::uint32_t>& polygons, const std::vector<std::uint32_t>& points,
                  const Emit& emit, FactoryLog& log);
    bool nest(const std::vector<std::uint32_t>& polygons);
    bool ringInside(const Polygon& inner, const Polygon& outer, tvtRing& outerRing, bool& outerMade);
    bool findCrossings(const std::vector<std::uint32_t>& polygons);
    bool cutHoles(const std::vector<std::uint32_t>& polygons, FactoryLog& log);
    // The polygon each point lies in, the smallest one of those around it: none for a point in none.
    bool pointsIn(const std::vector<std::uint32_t>& polygons, const std::vector<std::uint32_t>& points,
                  std::vector<std::uint32_t>& around);
    int locate(const Polygon& p, const tvtCoordinate& c);
    tvtCoordinate pointAt(const Point& point) const { return scale().in(point.at); }
    std::string areaText(const Polygon& p) const
    {
        return "the area through " + pointText(rings_.first(p.firstRing));
    }
    std::vector<Vertices> ringsOf(const Polygon& p) const
    {
        std::vector<Vertices> rings;
        for (std::uint32_t r = 0; r < p.ringCount; ++r)
            rings.push_back(rings_.get(p.firstRing + r));
        return rings;
    }

    std::unique_ptr<FeatureStore> store_ = std::make_unique<FeatureStore>(false);
    std::deque<Polygon> polygons_;
    std::deque<Point> points_;
    std::vector<std::uint32_t> others_;
    RingList rings_;
    std::vector<LostHole> lostHoles_;
    GroupNumbers numbers_;
    EngineFeature scratch_;
    Vertices ring_; // room for one ring
};

// The outer ring and the holes of a polygon, in working units; the polygon is valid when its outer ring
// is a ring. A hole that is no ring is named when the holes are cut.
void DonutFactory::makeRings(Polygon& p, const EngineFeature& feature, std::uint32_t index)
{
    p.made = true;
    const std::vector<Vertices> rings = ringVertices(feature, scale());
    tvtRing outer;
    p.valid = !rings.empty() && finite(rings.front()) && makeRing(withoutClosingCopy(rings.front()), outer);
    if (!p.valid)
        return;
    p.area = std::fabs(outer.area());
    p.box = Box(outer.boundingBox());
    p.firstRing = rings_.add(outer.vertices());
    p.ringCount = 1;
    for (size_t r = 1; r < rings.size(); ++r) {
        tvtRing hole;
        if (makeRing(withoutClosingCopy(rings[r]), hole)) {
            rings_.add(hole.vertices());
            ++p.ringCount;
        } else if (!rings[r].empty()) {
            lostHoles_.push_back({index, rings[r].front()});
        }
    }
}

void DonutFactory::take(const EngineFeature& feature)
{
    const std::uint32_t group = numbers_.of(groupOf(feature));
    const int code = feature.getGeometryType();
    const auto record = std::uint32_t(store_->size());
    if (code == VKX_GEOM_POLYGON || code == VKX_GEOM_DONUT) {
        Polygon p;
        p.record = record;
        p.group = group;
        // Once the working units are known the rings are made at once, and only the polygon's values
        // kept beside them.
        if (scaled())
            makeRings(p, feature, std::uint32_t(polygons_.size()));
        if (p.made && p.valid) {
            scratch_ = feature;
            scratch_.resetCoords();
            store_->add(scratch_);
        } else {
            store_->add(feature);
        }
        polygons_.push_back(p);
    } else if (code == VKX_GEOM_POINT && feature.numCoords() == 1) {
        store_->add(feature);
        points_.push_back({record, group, featureVertices(feature).front()});
    } else {
        store_->add(feature);
        others_.push_back(record);
    }
}

bool DonutFactory::run(const Emit& emit, FactoryLog& log)
{
    EngineFeature feature;
    for (std::uint32_t other : others_) {
        store_->get(other, feature);
        if (!emit("LINE", feature))
            return false;
    }
    for (std::uint32_t i = 0; i < polygons_.size(); ++i)
        if (!polygons_[i].made) {
            if (stopping())
                return false;
            store_->get(polygons_[i].record, feature);
            makeRings(polygons_[i], feature, i);
        }
    // The groups in the order they first appear among the polygons, then among the points.
    std::vector<std::uint32_t> rank(numbers_.count(), none);
    std::uint32_t ranked = 0;
    for (const Polygon& p : polygons_)
        if (rank[p.group] == none)
            rank[p.group] = ranked++;
    for (const Point& p : points_)
        if (rank[p.group] == none)
            rank[p.group] = ranked++;
    std::vector<std::uint32_t> polygonGroups, pointGroups;
    for (const Polygon& p : polygons_)
        polygonGroups.push_back(rank[p.group]);
    for (const Point& p : points_)
        pointGroups.push_back(rank[p.group]);
    const GroupLists polygonLists(polygonGroups, ranked), pointLists(pointGroups, ranked);
    for (std::uint32_t g = 0; g < ranked; ++g)
        if (!runGroup(polygonLists.of(g), pointLists.of(g), emit, log))
            return false;
    store_ = std::make_unique<FeatureStore>(false);
    polygons_ = {};
    points_ = {};
    others_ = {};
    rings_ = {};
    lostHoles_ = {};
    return true;
}

// Whether the inner polygon's outer ring lies inside the outer one's. Its vertices must lie inside or on
// the outer ring (a test of its coordinates alone) before the rings are related.
bool DonutFactory::ringInside(const Polygon& inner, const Polygon& outer, tvtRing& outerRing, bool& outerMade)
{
    const tvtBoundingBox box = outer.box.library();
    if (!box.contains2D(inner.box.library(), 3))
        return false;
    Vertices outerVertices = rings_.get(outer.firstRing);
    rings_.get(inner.firstRing, ring_);
    // On x and y alone, as the rings are related.
    Vertices flat;
    for (const tvtCoordinate& c : outerVertices)
        flat.emplace_back(c.x(), c.y());
    for (const tvtCoordinate& c : ring_)
        if (locateInRing(flat, box, tvtCoordinate(c.x(), c.y())) == 0)
            return false;
    if (!outerMade) {
        outerMade = makeRing(withoutClosingCopy(std::move(outerVertices)), outerRing);
        if (!outerMade)
            return false;
    }
    tvtRing innerRing;
    if (!makeRing(withoutClosingCopy(ring_), innerRing))
        return false;
    tvRelateState state;
    return (tvRelate(state, innerRing, outerRing) & tvRelation1in2) != 0;
}

// The parent of each polygon: the smallest other one whose ring holds its ring. The polygons are taken
// from the smallest up; each takes as children the polygons inside it that have no parent yet, which
// are the ones no smaller polygon holds.
bool DonutFactory::nest(const std::vector<std::uint32_t>& polygons)
{
    std::vector<std::uint32_t> order;
    for (std::uint32_t i : polygons)
        if (polygons_[i].valid)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return polygons_[a].area < polygons_[b].area; });
    tvBoxIndex orphans;
    for (std::uint32_t i : order) {
        if (stopping())
            return false;
        Polygon& q = polygons_[i];
        tvtRing ring;
        bool made = false;
        for (std::uint32_t k : orphans.candidates(q.box.library())) {
            Polygon& p = polygons_[k];
            if (p.area < q.area && ringInside(p, q, ring, made)) {
                p.parent = i;
                orphans.erase(k, p.box.library());
            }
        }
        orphans.insert(i, q.box.library());
    }
    return true;
}

// With DROP_HOLES the polygons of a group are the rings of its areas, the ones inside another its holes.
// A ring inside no other that crosses a larger one is a hole that runs out of its area: it bounds no
// area of its own, and is told as a hole that could not be cut.
bool DonutFactory::findCrossings(const std::vector<std::uint32_t>& polygons)
{
    std::vector<std::uint32_t> order;
    for (std::uint32_t i : polygons)
        if (polygons_[i].valid && polygons_[i].parent == none)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return polygons_[a].area > polygons_[b].area; });
    tvBoxIndex areas;
    tvtRing ring, other;
    for (std::uint32_t i : order) {
        if (stopping())
            return false;
        Polygon& p = polygons_[i];
        makeRing(withoutClosingCopy(rings_.get(p.firstRing)), ring);
        for (std::uint32_t k : areas.candidates(p.box.library())) {
            makeRing(withoutClosingCopy(rings_.get(polygons_[k].firstRing)), other);
            tvRelateState state;
            if ((tvRelate(state, ring, other) & (tvRelationIntersect | tvRelationOverlap)) != 0) {
                p.crosses = k;
                break;
            }
        }
        if (p.crosses == none)
            areas.insert(i, p.box.library());
    }
    return true;
}

// The polygons directly inside a polygon are its holes; those that share boundaries make one hole.
bool DonutFactory::cutHoles(const std::vector<std::uint32_t>& polygons, FactoryLog& log)
{
    std::map<std::uint32_t, std::vector<Vertices>> children;
    for (std::uint32_t i : polygons)
        if (polygons_[i].valid && polygons_[i].parent != none)
            children[polygons_[i].parent].push_back(rings_.get(polygons_[i].firstRing));
    std::map<std::uint32_t, std::vector<tvtCoordinate>> lost;
    for (const LostHole& hole : lostHoles_)
        lost[hole.polygon].push_back(hole.through);
    const bool dropHoles = definition().hasFlag("DROP_HOLES");
    std::map<std::uint32_t, std::vector<std::uint32_t>> crossing;
    for (std::uint32_t i : polygons)
        if (polygons_[i].valid && polygons_[i].crosses != none)
            crossing[polygons_[i].crosses].push_back(i);
    const auto notCut = [&](const tvtCoordinate& through, const std::string& into, const char* why) {
        log.warn("Holes the " + name() + " could not cut",
                 "The " + name() + " could not cut the hole through " + pointText(through) + " into " + into +
                     ": " + why);
    };
    std::vector<std::pair<double, double>> scratch;
    for (std::uint32_t i : polygons) {
        if (stopping())
            return false;
        Polygon& p = polygons_[i];
        if (const auto found = lost.find(i); found != lost.end())
            for (const tvtCoordinate& through : found->second)
                notCut(through, p.valid ? areaText(p) : "a polygon that is none", "its ring crosses itself");
        if (!p.valid)
            continue;
        if (const auto found = crossing.find(i); found != crossing.end())
            for (std::uint32_t k : found->second)
                notCut(rings_.first(polygons_[k].firstRing), areaText(p), "its ring crosses the area's boundary");
        p.dropped = dropHoles && (p.parent != none || p.crosses != none);
        const auto found = children.find(i);
        if (found == children.end() && p.ringCount == 1)
            continue;
        std::vector<tvtRing> holes;
        holes.reserve(p.ringCount - 1 + (found != children.end() ? found->second.size() : 0));
        for (std::uint32_t r = 1; r < p.ringCount; ++r) {
            holes.emplace_back();
            makeRing(withoutClosingCopy(rings_.get(p.firstRing + r)), holes.back());
        }
        if (found != children.end()) {
            const FaceNetwork outline(found->second, true, true);
            outline.visitCycles([&](const NetworkCycle& cycle) {
                if (cycle.area >= 0)
                    return true;
                // Holes that touch each other in one point are holes of their own.
                for (const Vertices& part : simpleRings(cycle.vertices, scratch)) {
                    tvtRing hole;
                    if (signedArea(part) >= 0)
                        continue;
                    if (makeRing(part, hole))
                        holes.push_back(std::move(hole));
                    else
                        notCut(part.front(), areaText(p), "its ring crosses itself");
                }
                return true;
            });
        }
        tvtPolygon donut;
        donut.reserveRings(holes.size() + 1);
        tvtRing outer;
        makeRing(withoutClosingCopy(rings_.get(p.firstRing)), outer);
        donut.addRing(outer);
        for (const tvtRing& hole : holes)
            if (!donut.addRing(hole))
                notCut(hole.vertex(0), areaText(p), "the hole touches its boundary or another hole");
        p.firstRing = rings_.add(donut.ring(0).vertices());
        for (std::uint32_t r = 1; r < donut.numRings(); ++r)
            rings_.add(donut.ring(r).vertices());
        p.ringCount = donut.numRings();
    }
    return true;
}

// Where c lies against the polygon's rings, as a polygon of the library tells it.
int DonutFactory::locate(const Polygon& p, const tvtCoordinate& c)
{
    // Each ring with its box as the library's ring keeps it, heights and all.
    const auto inRing = [&](std::uint32_t r) {
        rings_.get(p.firstRing + r, ring_);
        tvtBoundingBox box;
        for (const tvtCoordinate& v : ring_)
            box.extend(v);
        return locateInRing(ring_, box, c);
    };
    const int outer = inRing(0);
    if (outer != 1)
        return outer;
    for (std::uint32_t r = 1; r < p.ringCount; ++r)
        if (const int hole = inRing(r); hole != 0)
            return hole == 1 ? 0 : hole;
    return 1;
}

// The polygons are taken from the smallest up, each with the points not yet placed that lie inside it:
// the first polygon a point lies in is the smallest.
bool DonutFactory::pointsIn(const std::vector<std::uint32_t>& polygons, const std::vector<std::uint32_t>& points,
                            std::vector<std::uint32_t>& around)
{
    around.assign(points.size(), none);
    std::vector<std::uint32_t> order;
    for (std::uint32_t i : polygons)
        if (polygons_[i].valid && !polygons_[i].dropped)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return polygons_[a].area < polygons_[b].area; });
    std::vector<tvtCoordinate> at;
    std::vector<std::pair<tvtCoordinate, std::uint32_t>> placed;
    for (std::uint32_t k = 0; k < points.size(); ++k) {
        at.push_back(pointAt(points_[points[k]]));
        // A point that is no number lies in no area, nor has a place in the tree.
        if (std::isfinite(at.back().x()) && std::isfinite(at.back().y()))
            placed.emplace_back(at.back(), k);
    }
    PointTree unplaced(std::move(placed));
    for (std::uint32_t i : order) {
        if (stopping())
            return false;
        if (unplaced.size() == 0)
            break;
        // The box widened by the box tests' tolerance.
        Box box = polygons_[i].box;
        box.minX -= 2e-3;
        box.minY -= 2e-3;
        box.maxX += 2e-3;
        box.maxY += 2e-3;
        for (std::uint32_t k : unplaced.within(box))
            if (locate(polygons_[i], at[k]) == 1) {
                around[k] = i;
                unplaced.erase(k);
            }
    }
    return true;
}

bool DonutFactory::runGroup(const std::vector<std::uint32_t>& polygons, const std::vector<std::uint32_t>& points,
                            const Emit& emit, FactoryLog& log)
{
    EngineFeature feature;
    for (std::uint32_t i : polygons) {
        const Polygon& p = polygons_[i];
        if (p.valid)
            continue;
        if (stopping())
            return false;
        store_->get(p.record, feature);
        log.warn("Features the " + name() + " took for no polygon",
                  "The " + name() + " was given a polygon of `" + feature.featureType() +
                      "' whose ring touches or crosses itself" + whereTo("LINE"));
        if (!emit("LINE", feature))
            return false;
    }
    std::vector<std::uint32_t> around;
    if (!nest(polygons) || (definition().hasFlag("DROP_HOLES") && !findCrossings(polygons)) ||
        !cutHoles(polygons, log) || !pointsIn(polygons, points, around))
        return false;

    // Each point to the area around it, the first one there keeping it.
    std::vector<bool> owns(points.size(), false);
    for (size_t k = 0; k < points.size(); ++k)
        if (around[k] != none && polygons_[around[k]].point == none) {
            polygons_[around[k]].point = points[k];
            owns[k] = true;
        }
    const bool pip = definition().output("PIP") != nullptr;
    EngineFeature point;
    for (size_t k = 0; k < points.size(); ++k) {
        if (stopping())
            return false;
        store_->get(points_[points[k]].record, point);
        const tvtCoordinate at = pointAt(points_[points[k]]);
        if (owns[k]) {
            const Polygon& p = polygons_[around[k]];
            store_->get(p.record, feature);
            EngineFeature out;
            copyAttributes(out, point);
            copyAttributes(out, feature);
            out.setGeometryType(VKX_GEOM_POINT_IN_POLYGON);
            Vertices rings;
            for (const Vertices& ring : ringsOf(p))
                rings.insert(rings.end(), ring.begin(), ring.end());
            addGeometryPart(out, p.ringCount > 1 ? VKX_GEOM_DONUT : VKX_GEOM_POLYGON, rings, scale());
            addGeometryPart(out, VKX_GEOM_POINT, {at}, scale());
            if (!emit("PIP", out))
                return false;
            continue;
        }
        if (around[k] == none)
            log.warn("Points of `" + point.featureType() + "' in no area",
                      "The " + name() + " found the point of `" + point.featureType() + "' at " + pointText(at) +
                          " in no area" + whereTo("POINT"));
        else
            log.warn("Points of `" + point.featureType() + "' in an area taken by another",
                      "The " + name() + " found the point of `" + point.featureType() + "' at " + pointText(at) +
                          " in " + areaText(polygons_[around[k]]) + ", which goes with the point at " +
                          pointText(pointAt(points_[polygons_[around[k]].point])) + whereTo("POINT"));
        if (!emit("POINT", point))
            return false;
    }
    for (std::uint32_t i : polygons) {
        const Polygon& p = polygons_[i];
        if (!p.valid || p.dropped || p.point != none)
            continue;
        if (stopping())
            return false;
        const char* tag = p.ringCount > 1 ? "DONUT" : "POLYGON";
        if (pip)
            log.warn("Areas of the " + name() + " without a point",
                      "The " + name() + " found no point in " + areaText(p) + whereTo(tag));
        store_->get(p.record, feature);
        setPolygon(feature, ringsOf(p), scale());
        if (!emit(tag, feature))
            return false;
    }
    return true;
}

class PIPComponentsFactory final : public FactoryBase {
public:
    using FactoryBase::FactoryBase;

    void take(const EngineFeature& feature) override { features_->add(feature); }

    bool run(const Emit& emit, FactoryLog& log) override
    {
        EngineFeature feature;
        for (size_t i = 0; i < features_->size(); ++i) {
            if (stopping())
                return false;
            features_->get(i, feature);
            const int code = feature.getGeometryType();
            std::vector<GeometryPart> parts;
            if (code == VKX_GEOM_POINT_IN_POLYGON)
                parts = geometryParts(feature);
            else
                parts.push_back({code, featureVertices(feature)});
            for (const GeometryPart& part : parts) {
                const char* tag = part.code == VKX_GEOM_POINT                                       ? "POINT"
                                  : part.code == VKX_GEOM_POLYGON || part.code == VKX_GEOM_DONUT ? "POLYGON"
                                                                                                  : nullptr;
                if (!tag) {
                    log.warn("Features the " + name() + " took for no point in polygon",
                              "The " + name() + " was given a feature of `" + feature.featureType() +
                                  "' that is no point in polygon: it is left out");
                    continue;
                }
                EngineFeature out = feature;
                setPart(out, part);
                if (!emit(tag, out))
                    return false;
            }
        }
        features_ = std::make_unique<FeatureStore>(false);
        return true;
    }

private:
    std::unique_ptr<FeatureStore> features_ = std::make_unique<FeatureStore>(false);
};

} // namespace

bool Factory::takes(const std::string& type) const
{
    return std::find(definition_.inputs.begin(), definition_.inputs.end(), type) != definition_.inputs.end();
}

std::string Factory::groupOf(const EngineFeature& feature) const
{
    std::string group;
    tvvkxString value;
    for (const std::string& name : definition_.groupBy) {
        // A value, or its absence, in a form no value takes.
        group += feature.getAttribute(name.c_str(), value) ? std::string("=") + value.c_str() : std::string("-");
        group += '\0';
    }
    return group;
}

bool Factory::stopping()
{
    return StopSignals::caught() != 0;
}

std::string Factory::name() const
{
    return definition_.kind + " of `" + definition_.inputs.front() + "'";
}

std::unique_ptr<Factory> makeFactory(FactoryDefinition definition)
{
    if (equalsIgnoreCase(definition.kind, "PolygonFactory"))
        return std::make_unique<PolygonFactory>(std::move(definition));
    if (equalsIgnoreCase(definition.kind, "DonutFactory"))
        return std::make_unique<DonutFactory>(std::move(definition));
    if (equalsIgnoreCase(definition.kind, "PIPComponentsFactory"))
        return std::make_unique<PIPComponentsFactory>(std::move(definition));
    return nullptr;
}

void FactoryPipeline::add(FactoryDefinition definition)
{
    if (std::unique_ptr<Factory> factory = makeFactory(std::move(definition)))
        factories_.push_back(std::move(factory));
}

Factory* FactoryPipeline::takerOf(const std::string& type, size_t first) const
{
    for (size_t i = first; i < factories_.size(); ++i)
        if (factories_[i]->takes(type))
            return factories_[i].get();
    return nullptr;
}

bool FactoryPipeline::take(const EngineFeature& feature)
{
    Factory* factory = takerOf(feature.featureType(), 0);
    if (!factory)
        return false;
    largest_ = std::max(largest_, largestCoordinate(feature));
    factory->take(feature);
    return true;
}

bool FactoryPipeline::route(size_t after, EngineFeature& feature, const Sink& sink)
{
    if (Factory* factory = takerOf(feature.featureType(), after)) {
        factory->take(feature);
        return true;
    }
    return sink(feature);
}

bool FactoryPipeline::finish(const Sink& sink)
{
    const WorkingScale scale = WorkingScale::forMagnitude(largest_);
    for (const std::unique_ptr<Factory>& factory : factories_)
        factory->setScale(scale);
    for (size_t i = 0; i < factories_.size(); ++i) {
        const FactoryDefinition& definition = factories_[i]->definition();
        const Factory::Emit emit = [&](const char* tag, EngineFeature& feature) {
            const FactoryOutput* output = definition.output(tag);
            if (!output)
                return true;
            feature.setFeatureType(output->type.c_str());
            for (const auto& [name, value] : output->settings)
                feature.setAttribute(name.c_str(), value.c_str());
            return route(i + 1, feature, sink);
        };
        if (!factories_[i]->run(emit, log_)) {
            stopped_ = StopSignals::caught() != 0;
            return false;
        }
    }
    return true;
}

} // namespace vkxengine
