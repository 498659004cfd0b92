/*
 * Answers spatial searches over a feature store. parse checks a query feature and keeps its kind,
 * box or point and limit; select then returns matching indices, by envelope alone for a box
 * search, and by envelope first and exact distance second for a closest search. The exact distance
 * comes from distanceTo, which breaks aggregates into parts and polygons into rings and measures
 * each coordinate chain. parse has to succeed before select gives a meaningful result.
 */
#include "SearchConstraint.h"

#include "tvvkxString.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace vkxengine {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

double segmentDistance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    const double length2 = dx * dx + dy * dy;
    // t is the position of the point's projection along the segment, clamped so that points beyond
    // an end measure to that end. For (5, 3) and the segment (0, 0) to (10, 0), t is 50 / 100 =
    // 0.5 and the distance 3; for (12, 0), t is 1.2, clamped to 1, and the distance 2. Coinciding
    // ends would divide by zero, so t is 0 there.
    double t = length2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The nearest vertex or segment of the coordinate chain; crossings of a ray to the right counted
// into inside (even-odd).
double chainDistance(const EngineFeature& chain, double x, double y, bool segments, bool& inside)
{
    double best = kInfinity;
    double ax = 0, ay = 0;
    for (int i = 0; i < chain.numCoords(); ++i) {
        double bx = 0, by = 0;
        chain.getCoordinate(i, bx, by);
        // The first coordinate has no segment before it and is measured as a point, which also
        // gives a chain of a single coordinate its distance.
        if (!segments || i == 0) {
            best = std::min(best, std::hypot(x - bx, y - by));
        } else {
            best = std::min(best, segmentDistance(x, y, ax, ay, bx, by));
            // The strict comparison on both ends counts a vertex lying level with the point for
            // only one of two edges that pass through it, and it skips horizontal edges, so by -
            // ay is never zero here. The chain is not closed by this loop: a ring must repeat its
            // first coordinate for its last edge to count.
            if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay))
                inside = !inside;
        }
        ax = bx;
        ay = by;
    }
    return best;
}

} // namespace

double distanceTo(const EngineFeature& feature, double x, double y)
{
    if (feature.numCoords() == 0)
        return kInfinity;
    const int code = feature.getGeometryType();
    bool inside = false;
    // Parts go through distanceTo again, so each is measured by its own geometry type and nested
    // aggregates work too.
    if (code == VKX_GEOM_AGGREGATE) {
        EngineFeatureVector parts;
        if (feature.splitAggregate(parts, 0) != 0)
            return kInfinity;
        double best = kInfinity;
        for (int i = 0; i < parts.entries(); ++i)
            best = std::min(best, distanceTo(*static_cast<EngineFeature*>(parts.elementAt(i)), x, y));
        return best;
    }
    if (code == VKX_GEOM_POLYGON || code == VKX_GEOM_DONUT) {
        EngineFeatureVector rings;
        if (feature.getDonutParts(rings) != 0)
            return kInfinity;
        // All rings toggle the same flag, so a point in a hole counts as outside. With an outer
        // square from 0 to 10 and a hole from 4 to 6, the point (5, 5) toggles twice, and the
        // result is 1, the distance to the hole's edge.
        double best = kInfinity;
        for (int i = 0; i < rings.entries(); ++i)
            best = std::min(best, chainDistance(*static_cast<EngineFeature*>(rings.elementAt(i)), x, y, true, inside));
        return inside ? 0.0 : best;
    }
    const bool segments = code == VKX_GEOM_LINE;
    return chainDistance(feature, x, y, segments, inside);
}

bool SearchConstraint::parse(const IVKXFeature& query, std::string& error)
{
    tvvkxString type;
    if (!query.getAttribute("vkx_search_type", type)) {
        error = "The search names no vkx_search_type";
        return false;
    }
    // Refuses NaN and infinite coordinates as well as unreadable ones, since comparisons in select
    // would be meaningless with them.
    const auto coordinate = [&](int index, double& x, double& y) {
        return query.getCoordinate(index, x, y) != 0 && std::isfinite(x) && std::isfinite(y);
    };
    if (std::strcmp(type.c_str(), "vkx_envelope_intersects") == 0) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (query.numCoords() != 2 || !coordinate(0, x1, y1) || !coordinate(1, x2, y2)) {
            error = "An envelope search needs two corner coordinates";
            return false;
        }
        kind_ = Kind::Envelope;
        // Sorts the corners into minimum x, minimum y, maximum x, maximum y: (5, 1) and (2, 7)
        // become 2, 1, 5, 7.
        box_ = {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        return true;
    }
    if (std::strcmp(type.c_str(), "vkx_closest") == 0) {
        if (query.numCoords() != 1 || !coordinate(0, x_, y_)) {
            error = "A closest search needs one coordinate";
            return false;
        }
        // Written as a negated comparison so that NaN is refused too; maxDistance_ < 0 would let
        // it through.
        if (!query.getAttribute("vkx_max_distance", maxDistance_) || !(maxDistance_ >= 0)) {
            error = "A closest search needs a vkx_max_distance of 0 or more";
            return false;
        }
        kind_ = Kind::Closest;
        return true;
    }
    error = std::string("The search type `") + type.c_str() + "' is not known";
    return false;
}

std::vector<size_t> SearchConstraint::select(const FeatureStore& features) const
{
    std::vector<size_t> found;
    if (kind_ == Kind::Envelope) {
        for (size_t i = 0; i < features.size(); ++i)
            if (features.envelope(i).meets(box_))
                found.push_back(i);
        return found;
    }
    // The square around the search circle, a cheap test before a feature is fetched and measured.
    // It lets through more than the circle: with a limit of 5, a point 4 away on both axes meets
    // the square but lies about 5.66 away, so the exact distance still decides.
    const Envelope reach{x_ - maxDistance_, y_ - maxDistance_, x_ + maxDistance_, y_ + maxDistance_};
    std::vector<std::pair<double, size_t>> near;
    EngineFeature candidate;
    for (size_t i = 0; i < features.size(); ++i) {
        if (!features.envelope(i).meets(reach))
            continue;
        features.get(i, candidate);
        const double distance = distanceTo(candidate, x_, y_);
        if (distance <= maxDistance_)
            near.emplace_back(distance, i);
    }
    // Compares distances only; a plain sort could reorder features that are equally near.
    std::stable_sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [distance, index] : near)
        found.push_back(index);
    return found;
}

} // namespace vkxengine
