#include "PartJoining.h"

#include "FeatureGeometry.h"
#include "GeometryWords.h"
#include "tvPrimitives.h"
#include "tvvkxString.h"

#include <algorithm>
#include <cmath>

namespace vkxengine {

namespace {

constexpr const char* kFamily = "INTERLIS";
constexpr const char* kIdentifier = "interlis_oid";
constexpr const char* kTypeAttribute = "interlis_type";
constexpr const char* kLineWord = "interlis_polyline";

// The name of the radius each part carries: the reader's part radius.
std::string partRadiusName()
{
    for (const RoleName& role : sourceRoles(kFamily, GeometryClass::Line))
        if (role.role == GeometryRole::PartRadius)
            return std::string(role.name);
    return "radius";
}

double distance(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The distance from the vertices' end to the nearer end of the next part's.
double gapAfter(const Vertices& vertices, const Vertices& next)
{
    return std::min(distance(vertices.back(), next.front()), distance(vertices.back(), next.back()));
}

bool isArc(const EngineFeature& part)
{
    return part.getGeometryType() == VKX_GEOM_POINT;
}

// An arc part has no heights of its own: in a line with heights they run evenly along it from the height
// where it starts to the height where the next part starts.
void giveHeights(Vertices& arc, double from, double to)
{
    double length = 0;
    for (size_t i = 1; i < arc.size(); ++i)
        length += distance(arc[i - 1], arc[i]);
    double along = 0;
    for (size_t i = 0; i < arc.size(); ++i) {
        along += i > 0 ? distance(arc[i - 1], arc[i]) : 0;
        arc[i].setZ(length > 0 ? from + (to - from) * along / length : from);
    }
}

// Whether a part goes on from the one before it: the parts of one line object meet end to end (an
// arc's computed ends within a rounding error of its neighbours'). Two objects that a transfer gives
// the same identifier, one after the other, meet only by chance: they stay two features.
bool meet(const tvtCoordinate (&before)[2], const tvtCoordinate (&part)[2])
{
    constexpr double kJoint = 0.001;
    for (const tvtCoordinate& a : before)
        for (const tvtCoordinate& b : part)
            if (distance(a, b) <= kJoint)
                return true;
    return false;
}

} // namespace

PartJoining::PartJoining() : partRadius_(partRadiusName())
{
    for (const RoleName& role : sourceRoles(kFamily, GeometryClass::Arc)) {
        arcValues_.emplace_back(role.name);
        if (role.role == GeometryRole::PrimaryAxis)
            arcRadius_ = role.name;
        else if (role.role == GeometryRole::StartAngle)
            arcStart_ = role.name;
        else if (role.role == GeometryRole::SweepAngle)
            arcSweep_ = role.name;
        else if (role.role == GeometryRole::Rotation)
            arcRotation_ = role.name;
    }
}

// The two ends of a part: a line's first and last vertex, an arc's from its centre, radius and angles
// (worked out, not stroked: it is asked of every part).
bool PartJoining::partEnds(const EngineFeature& part, tvtCoordinate (&ends)[2]) const
{
    double x = 0, y = 0;
    if (part.numCoords() < 1 || !part.getCoordinate(0, x, y))
        return false;
    if (part.getGeometryType() == VKX_GEOM_LINE) {
        ends[0] = tvtCoordinate(x, y);
        part.getCoordinate(part.numCoords() - 1, x, y);
        ends[1] = tvtCoordinate(x, y);
        return true;
    }
    double radius = 0, start = 0, sweep = 0, rotation = 0;
    if (!isArc(part) || !part.getAttribute(arcRadius_.c_str(), radius) || !part.getAttribute(arcStart_.c_str(), start) ||
        !part.getAttribute(arcSweep_.c_str(), sweep))
        return false;
    part.getAttribute(arcRotation_.c_str(), rotation);
    for (const int end : {0, 1}) {
        const double angle = (start + rotation + (end == 1 ? sweep : 0.0)) * tvRadiansPerDegree;
        ends[end] = tvtCoordinate(x + radius * std::cos(angle), y + radius * std::sin(angle));
    }
    return true;
}

bool PartJoining::goesOn(const EngineFeature& before, const EngineFeature& part) const
{
    tvtCoordinate a[2], b[2];
    return partEnds(before, a) && partEnds(part, b) && meet(a, b);
}

void PartJoining::learnSchema(const EngineFeature& schema)
{
    tvvkxString word;
    for (int i = 0; schema.getAttribute(("vkx_geometry{" + std::to_string(i) + "}").c_str(), word); ++i)
        if (const auto known = geometryWord(word.c_str());
            known && known->family == kFamily && (known->kind == GeometryClass::Line || known->kind == GeometryClass::Arc))
            types_.insert(schema.featureType());
    lastType_.clear();
    lastJoined_ = types_.count(lastType_) > 0;
}

bool PartJoining::pass(EngineFeature& feature, const Sink& sink)
{
    if (feature.featureType() != lastType_) {
        lastType_ = feature.featureType();
        lastJoined_ = types_.count(lastType_) > 0;
    }
    double radius = 0;
    const int id = lastJoined_ ? feature.attributeIndex(kIdentifier) : -1;
    if (!lastJoined_ || !feature.getAttribute(partRadius_.c_str(), radius) || id < 0)
        return flush(sink) && sink(feature);
    // The identifier as a text, as the parts of one object are told apart; taken before the feature moves.
    const std::string_view identifier = feature.attributeText(id, scratch_);
    if (count_ > 0 && (parts_.front().featureType() != feature.featureType() || identifier_ != identifier ||
                       !goesOn(parts_[count_ - 1], feature))) {
        if (!flush(sink))
            return false;
    }
    identifier_.assign(identifier);
    if (count_ == parts_.size())
        parts_.emplace_back();
    // Taken, not copied: the caller fills the feature anew for the next one.
    std::swap(parts_[count_++], feature);
    return true;
}

bool PartJoining::finish(const Sink& sink)
{
    return flush(sink);
}

bool PartJoining::flush(const Sink& sink)
{
    if (count_ == 0)
        return true;
    const size_t count = count_;
    count_ = 0;
    EngineFeature& first = parts_.front();
    if (count == 1) {
        // An arc alone keeps its values: a destination may keep it an arc.
        if (!isArc(first))
            first.removeAttribute(partRadius_);
        return sink(first);
    }
    // The first part, which carries the object's values, becomes the line; its slot is assigned anew with
    // the next object.
    join(count);
    first.removeAttribute(partRadius_);
    for (const std::string& name : arcValues_)
        first.removeAttribute(name);
    if (first.attributeIndex(kTypeAttribute) >= 0)
        first.setAttribute(kTypeAttribute, kLineWord);
    setLine(first, joined_);
    return sink(first);
}

// The parts' vertices in a row, each part turned to start where the one before it ended. A straight
// part's vertex is the joint, not the computed end of an arc beside it.
void PartJoining::join(size_t count)
{
    if (lines_.size() < count)
        lines_.resize(count);
    arcs_.assign(count, false);
    size_t n = 0;
    bool heights = false;
    for (size_t p = 0; p < count; ++p) {
        const EngineFeature& part = parts_[p];
        if (lineVertices(part, lines_[n])) {
            arcs_[n] = isArc(part);
            heights = heights || (!isArc(part) && part.getDimension() == 3);
            ++n;
        }
    }
    joined_.clear();
    for (size_t k = 0; k < n; ++k) {
        Vertices& line = lines_[k];
        if (joined_.empty()) {
            reversed_.assign(line.rbegin(), line.rend());
            if (arcs_[k] && k + 1 < n && gapAfter(reversed_, lines_[k + 1]) < gapAfter(line, lines_[k + 1]))
                line.swap(reversed_);
        } else if (distance(line.back(), joined_.back()) < distance(line.front(), joined_.back())) {
            std::reverse(line.begin(), line.end());
        }
        if (heights && arcs_[k]) {
            const double from = joined_.empty() ? (k + 1 < n ? lines_[k + 1].front().z() : 0) : joined_.back().z();
            giveHeights(line, from, k + 1 < n && !arcs_[k + 1] ? lines_[k + 1].front().z() : from);
        }
        if (joined_.empty()) {
            joined_.assign(line.begin(), line.end());
            continue;
        }
        if (!arcs_[k])
            joined_.back() = line.front();
        joined_.insert(joined_.end(), line.begin() + 1, line.end());
    }
}

} // namespace vkxengine
