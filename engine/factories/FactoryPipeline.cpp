#include "FactoryPipeline.h"

#include "FaceNetwork.h"
#include "FeatureGeometry.h"
#include "GeometryWords.h"
#include "tvBoxIndex.h"
#include "tvRelate.h"
#include "tvvkxString.h"

#include <algorithm>
#include <cmath>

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

// The groups of the items, in the order they first appear.
template <class GroupOf>
std::vector<std::vector<size_t>> groupsOf(size_t count, GroupOf groupOf)
{
    std::vector<std::vector<size_t>> groups;
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < count; ++i) {
        const auto [at, added] = index.try_emplace(groupOf(i), groups.size());
        if (added)
            groups.emplace_back();
        groups[at->second].push_back(i);
    }
    return groups;
}

Vertices closed(Vertices ring)
{
    if (!ring.empty())
        ring.push_back(ring.front());
    return ring;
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
};

class PolygonFactory final : public FactoryBase {
public:
    using FactoryBase::FactoryBase;

    void take(EngineFeature&& feature, int) override { lines_.push_back(std::move(feature)); }

    bool run(const Emit& emit, FactoryLog& log) override
    {
        const bool vertexNoded = definition().hasFlag("VERTEX_NODED");
        const auto groups = groupsOf(lines_.size(), [&](size_t i) { return groupOf(lines_[i]); });
        for (const std::vector<size_t>& group : groups) {
            std::vector<Vertices> lines;
            std::vector<size_t> owners;
            for (size_t i : group) {
                if (const std::string names = valuesLeftOut(lines_[i], definition().groupBy); !names.empty())
                    log.fault("Lines of `" + lines_[i].featureType() + "' whose values the areas do not hold",
                              "The " + name() + " builds areas from a line of `" + lines_[i].featureType() +
                                  "' whose values of " + names + " no area holds: they are left out");
                Vertices vertices;
                if (lineVertices(lines_[i], vertices)) {
                    lines.push_back(std::move(vertices));
                    owners.push_back(i);
                    continue;
                }
                log.fault("Features of `" + lines_[i].featureType() + "' that are no lines, given to the " + name(),
                          "The " + name() + " was given a feature of `" + lines_[i].featureType() +
                              "' that is no line" + whereTo("LINE"));
                if (!emit("LINE", lines_[i]))
                    return false;
            }
            const EngineFeature values = withValuesOf(lines_[group.front()], definition().groupBy);
            const FaceNetwork network(lines, vertexNoded);
            std::vector<bool> bounding(lines.size(), false);
            for (const NetworkCycle& cycle : network.cycles()) {
                if (!(cycle.area > 0))
                    continue;
                for (size_t line : cycle.lines)
                    bounding[line] = true;
                // A face whose boundary touches itself is the outer ring of the parts that run round it;
                // the parts that run the other way bound the holes, faces of their own.
                for (const Vertices& part : simpleRings(cycle.vertices)) {
                    if (signedArea(part) <= 0)
                        continue;
                    EngineFeature out = values;
                    tvtRing ring;
                    tvtPolygon polygon;
                    if (!makeRing(part, ring) || !polygon.addRing(ring)) {
                        log.fault("Rings of the " + name() + " that cross themselves",
                                  "The " + name() + " found a ring through " + pointText(part.front()) +
                                      " that crosses itself" + whereTo("LINE"));
                        setLine(out, closed(part));
                        if (!emit("LINE", out))
                            return false;
                        continue;
                    }
                    setPolygon(out, polygon);
                    if (!emit("POLYGON", out))
                        return false;
                }
            }
            // The pieces taken out of the network, and the lines that bound nothing without being taken
            // out (one that runs there and back, enclosing nothing).
            std::vector<LooseLine> loose = network.looseLines();
            for (const LooseLine& piece : loose)
                bounding[piece.line] = true;
            for (size_t line = 0; line < lines.size(); ++line)
                if (!bounding[line])
                    loose.push_back({line, lines[line]});
            for (const LooseLine& piece : loose) {
                EngineFeature out = lines_[owners[piece.line]];
                setLine(out, piece.vertices);
                log.fault("Lines of `" + out.featureType() + "' that bound no area",
                          "The " + name() + " found a line of `" + out.featureType() + "' from " +
                              pointText(piece.vertices.front()) + " to " + pointText(piece.vertices.back()) +
                              " that bounds no area" + whereTo("LINE"));
                if (!emit("LINE", out))
                    return false;
            }
        }
        lines_.clear();
        return true;
    }

private:
    std::vector<EngineFeature> lines_;
};

class DonutFactory final : public FactoryBase {
public:
    using FactoryBase::FactoryBase;

    void take(EngineFeature&& feature, int) override
    {
        const int code = feature.getGeometryType();
        if (code == VKX_GEOM_POLYGON || code == VKX_GEOM_DONUT) {
            polygons_.emplace_back();
            polygons_.back().feature = std::move(feature);
        } else if (code == VKX_GEOM_POINT && feature.numCoords() == 1) {
            points_.push_back(Point{std::move(feature)});
        } else
            others_.push_back(std::move(feature));
    }

    bool run(const Emit& emit, FactoryLog& log) override
    {
        for (EngineFeature& other : others_)
            if (!emit("LINE", other))
                return false;
        std::vector<std::string> groupNames;
        for (const Polygon& p : polygons_)
            groupNames.push_back(groupOf(p.feature));
        for (const Point& p : points_)
            groupNames.push_back(groupOf(p.feature));
        for (const std::vector<size_t>& group : groupsOf(groupNames.size(), [&](size_t i) { return groupNames[i]; })) {
            std::vector<size_t> polygons, points;
            for (size_t i : group)
                (i < polygons_.size() ? polygons : points).push_back(i < polygons_.size() ? i : i - polygons_.size());
            if (!runGroup(polygons, points, emit, log))
                return false;
        }
        polygons_.clear();
        points_.clear();
        others_.clear();
        return true;
    }

private:
    struct Polygon {
        EngineFeature feature;
        tvtRing outer;
        std::vector<tvtRing> holes;
        tvtPolygon donut;
        size_t parent = SIZE_MAX;
        bool valid = false;
        bool dropped = false;
        size_t point = SIZE_MAX; // the point that goes with it
    };
    struct Point {
        EngineFeature feature;
    };

    bool runGroup(const std::vector<size_t>& polygons, const std::vector<size_t>& points, const Emit& emit,
                  FactoryLog& log);
    void nest(const std::vector<size_t>& polygons, const tvBoxIndex& index);
    void cutHoles(const std::vector<size_t>& polygons, FactoryLog& log);
    size_t polygonAround(const std::vector<size_t>& polygons, const tvBoxIndex& index, const tvtCoordinate& c) const;
    std::string areaText(const Polygon& p) const { return "the area through " + pointText(p.outer.vertex(0)); }

    std::vector<Polygon> polygons_;
    std::vector<Point> points_;
    std::vector<EngineFeature> others_;
};

// The parent of each polygon: the smallest other one whose ring holds its ring.
void DonutFactory::nest(const std::vector<size_t>& polygons, const tvBoxIndex& index)
{
    for (size_t k = 0; k < polygons.size(); ++k) {
        Polygon& p = polygons_[polygons[k]];
        if (!p.valid)
            continue;
        tvRelateState state;
        for (std::uint32_t c : index.candidates(p.outer.boundingBox())) {
            const Polygon& q = polygons_[polygons[c]];
            if (c == k || !q.valid || std::fabs(q.outer.area()) <= std::fabs(p.outer.area()))
                continue;
            if (p.parent != SIZE_MAX && std::fabs(q.outer.area()) >= std::fabs(polygons_[p.parent].outer.area()))
                continue;
            if (tvRelate(state, p.outer, q.outer) & tvRelation1in2)
                p.parent = polygons[c];
        }
    }
}

// The polygons directly inside a polygon are its holes; those that share boundaries make one hole.
void DonutFactory::cutHoles(const std::vector<size_t>& polygons, FactoryLog& log)
{
    std::map<size_t, std::vector<Vertices>> children;
    for (size_t i : polygons)
        if (polygons_[i].valid && polygons_[i].parent != SIZE_MAX)
            children[polygons_[i].parent].push_back(polygons_[i].outer.vertices());
    const bool dropHoles = definition().hasFlag("DROP_HOLES");
    for (size_t i : polygons) {
        Polygon& p = polygons_[i];
        if (!p.valid)
            continue;
        p.dropped = dropHoles && p.parent != SIZE_MAX;
        std::vector<tvtRing> holes = p.holes;
        if (const auto found = children.find(i); found != children.end()) {
            const FaceNetwork outline(found->second, true, true);
            for (const NetworkCycle& cycle : outline.cycles()) {
                if (cycle.area >= 0)
                    continue;
                // Holes that touch each other in one point are holes of their own.
                for (const Vertices& part : simpleRings(cycle.vertices)) {
                    tvtRing hole;
                    if (signedArea(part) >= 0)
                        continue;
                    if (makeRing(part, hole))
                        holes.push_back(hole);
                    else
                        log.fault("Holes the " + name() + " could not cut",
                                  "The " + name() + " could not cut the hole through " + pointText(part.front()) +
                                      " into " + areaText(p) + ": its ring crosses itself");
                }
            }
        }
        p.donut.addRing(p.outer);
        for (const tvtRing& hole : holes)
            if (!p.donut.addRing(hole))
                log.fault("Holes the " + name() + " could not cut",
                          "The " + name() + " could not cut the hole through " + pointText(hole.vertex(0)) +
                              " into " + areaText(p) + ": the hole touches its boundary or another hole");
    }
}

// The smallest polygon that holds the point inside (not on a boundary, not in a hole), or SIZE_MAX.
size_t DonutFactory::polygonAround(const std::vector<size_t>& polygons, const tvBoxIndex& index,
                                   const tvtCoordinate& c) const
{
    size_t found = SIZE_MAX;
    for (std::uint32_t k : index.candidates(tvtBoundingBox(c, c))) {
        const Polygon& p = polygons_[polygons[k]];
        if (!p.valid || p.dropped || p.donut.locate(c) != 1)
            continue;
        if (found == SIZE_MAX || std::fabs(p.outer.area()) < std::fabs(polygons_[found].outer.area()))
            found = polygons[k];
    }
    return found;
}

bool DonutFactory::runGroup(const std::vector<size_t>& polygons, const std::vector<size_t>& points,
                            const Emit& emit, FactoryLog& log)
{
    tvBoxIndex index;
    for (size_t k = 0; k < polygons.size(); ++k) {
        Polygon& p = polygons_[polygons[k]];
        const std::vector<Vertices> rings = ringVertices(p.feature);
        p.valid = !rings.empty() && finite(rings.front()) && makeRing(withoutClosingCopy(rings.front()), p.outer);
        for (size_t r = 1; p.valid && r < rings.size(); ++r) {
            tvtRing hole;
            if (makeRing(withoutClosingCopy(rings[r]), hole))
                p.holes.push_back(hole);
        }
        if (p.valid) {
            index.insert(static_cast<std::uint32_t>(k), p.outer.boundingBox());
            continue;
        }
        log.fault("Features the " + name() + " took for no polygon",
                  "The " + name() + " was given a polygon of `" + p.feature.featureType() +
                      "' whose ring touches or crosses itself" + whereTo("LINE"));
        if (!emit("LINE", p.feature))
            return false;
    }
    nest(polygons, index);
    cutHoles(polygons, log);

    // Each point to the area around it, the first one there keeping it.
    std::vector<size_t> owner(points.size(), SIZE_MAX);
    for (size_t k = 0; k < points.size(); ++k) {
        const Point& point = points_[points[k]];
        const size_t around = polygonAround(polygons, index, featureVertices(point.feature).front());
        if (around != SIZE_MAX && polygons_[around].point == SIZE_MAX) {
            polygons_[around].point = points[k];
            owner[k] = around;
        }
    }
    const bool pip = definition().output("PIP") != nullptr;
    for (size_t k = 0; k < points.size(); ++k) {
        EngineFeature& point = points_[points[k]].feature;
        const tvtCoordinate at = featureVertices(point).front();
        if (owner[k] != SIZE_MAX) {
            const Polygon& p = polygons_[owner[k]];
            EngineFeature out;
            copyAttributes(out, point);
            copyAttributes(out, p.feature);
            out.setGeometryType(VKX_GEOM_POINT_IN_POLYGON);
            Vertices rings;
            for (std::uint32_t r = 0; r < p.donut.numRings(); ++r)
                for (const tvtCoordinate& c : p.donut.ring(r).vertices())
                    rings.push_back(c);
            addGeometryPart(out, p.donut.numRings() > 1 ? VKX_GEOM_DONUT : VKX_GEOM_POLYGON, rings);
            addGeometryPart(out, VKX_GEOM_POINT, {at});
            if (!emit("PIP", out))
                return false;
            continue;
        }
        const size_t around = polygonAround(polygons, index, at);
        if (around == SIZE_MAX)
            log.fault("Points of `" + point.featureType() + "' in no area",
                      "The " + name() + " found the point of `" + point.featureType() + "' at " + pointText(at) +
                          " in no area" + whereTo("POINT"));
        else
            log.fault("Points of `" + point.featureType() + "' in an area taken by another",
                      "The " + name() + " found the point of `" + point.featureType() + "' at " + pointText(at) +
                          " in " + areaText(polygons_[around]) + ", which goes with the point at " +
                          pointText(featureVertices(points_[polygons_[around].point].feature).front()) +
                          whereTo("POINT"));
        if (!emit("POINT", point))
            return false;
    }
    for (size_t i : polygons) {
        Polygon& p = polygons_[i];
        if (!p.valid || p.dropped || p.point != SIZE_MAX)
            continue;
        const char* tag = p.donut.numRings() > 1 ? "DONUT" : "POLYGON";
        if (pip)
            log.fault("Areas of the " + name() + " without a point",
                      "The " + name() + " found no point in " + areaText(p) + whereTo(tag));
        EngineFeature out = std::move(p.feature);
        setPolygon(out, p.donut);
        if (!emit(tag, out))
            return false;
    }
    return true;
}

class PIPComponentsFactory final : public FactoryBase {
public:
    using FactoryBase::FactoryBase;

    void take(EngineFeature&& feature, int) override { features_.push_back(std::move(feature)); }

    bool run(const Emit& emit, FactoryLog& log) override
    {
        for (EngineFeature& feature : features_) {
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
                    log.fault("Features the " + name() + " took for no point in polygon",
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
        features_.clear();
        return true;
    }

private:
    std::vector<EngineFeature> features_;
};

} // namespace

void FactoryLog::fault(const std::string& kind, const std::string& text)
{
    auto found = std::find_if(counts_.begin(), counts_.end(), [&](const auto& c) { return c.first == kind; });
    if (found == counts_.end())
        found = counts_.insert(counts_.end(), {kind, 0});
    const long count = ++found->second;
    if (count <= kShownPerKind)
        report_(VKX_LOG_WARN, text + (count == kShownPerKind ? " (further ones of this kind are only counted)" : ""));
}

std::vector<std::string> FactoryLog::summary() const
{
    std::vector<std::string> lines;
    for (const auto& [kind, count] : counts_)
        lines.push_back(kind + ": " + std::to_string(count));
    return lines;
}

int Factory::inputOf(const std::string& type) const
{
    for (size_t i = 0; i < definition_.inputs.size(); ++i)
        if (definition_.inputs[i] == type)
            return int(i);
    return -1;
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

bool FactoryPipeline::take(const EngineFeature& feature)
{
    for (const std::unique_ptr<Factory>& factory : factories_)
        if (const int input = factory->inputOf(feature.featureType()); input >= 0) {
            factory->take(EngineFeature(feature), input);
            return true;
        }
    return false;
}

bool FactoryPipeline::route(size_t after, EngineFeature& feature, const Sink& sink)
{
    for (size_t j = after; j < factories_.size(); ++j)
        if (const int input = factories_[j]->inputOf(feature.featureType()); input >= 0) {
            factories_[j]->take(std::move(feature), input);
            return true;
        }
    return sink(feature);
}

bool FactoryPipeline::finish(const Sink& sink)
{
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
        if (!factories_[i]->run(emit, log_))
            return false;
    }
    return true;
}

} // namespace vkxengine
