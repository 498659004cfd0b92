/*
 * Reads an engine feature's coordinates into vertex lists and rings, and writes such lists back as
 * a line, a polygon, a donut or the parts of an aggregate. The scale stands at both borders:
 * reading multiplies x and y by its factor and writing divides by it, so a caller has to hand the
 * same scale to both. The set functions clear the feature's coordinates first, whereas the add
 * functions append to what is there. Input that does not fit comes back as false or an empty list.
 */
#include "FeatureGeometry.h"

#include "ArcStroking.h"
#include "tvPrimitives.h"
#include "tvvkxString.h"

#include <algorithm>
#include <cmath>

namespace vkxengine {

namespace {

// The shapes' own decimals, to which a ring tells where a point lies.
constexpr std::int8_t kRingDecimals = 3;

void addVertices(EngineFeature& feature, const Vertices& vertices, const WorkingScale& scale)
{
    for (const tvtCoordinate& v : vertices) {
        const tvtCoordinate c = scale.out(v);
        feature.addCoordinate(c.x(), c.y(), c.z());
    }
}

bool anyHeight(const Vertices& vertices)
{
    for (const tvtCoordinate& c : vertices)
        if (c.hasZ())
            return true;
    return false;
}

// The feature's coordinates as vertices, into the room out has already.
void fillVertices(const EngineFeature& feature, Vertices& out, const WorkingScale& scale)
{
    out.clear();
    // Decided once for the whole feature, so its vertices either all carry a height or none does;
    // anyHeight relies on that mark when the geometry is written back.
    const bool heights = feature.getDimension() == 3;
    for (int i = 0; i < feature.numCoords(); ++i) {
        double x = 0, y = 0, z = 0;
        feature.getCoordinate(i, x, y, z);
        out.push_back(scale.in(heights ? tvtCoordinate(x, y, z) : tvtCoordinate(x, y)));
    }
}

} // namespace

WorkingScale WorkingScale::forMagnitude(double largest)
{
    // A thousandth of the working unit is then no coarser than the decimals that keep a millimetre of
    // such coordinates (tvFittedPrecision: nine in degrees, three in a projected system's metres).
    constexpr int kMostDoublings = 40;
    WorkingScale scale;
    // Nine fitted decimals ask for 10^(9-3) = 1000000, and doubling from 1 stops at 2^20 =
    // 1048576; three ask for 10^0 = 1, and the factor stays 1. The bound on the doublings keeps
    // the factor at 2^40 or below.
    const double finest = tvPowerOfTen(tvFittedPrecision(largest, kRingDecimals) - kRingDecimals);
    for (int k = 0; k < kMostDoublings && scale.factor_ < finest; ++k)
        scale.factor_ *= 2;
    return scale;
}

tvtCoordinate WorkingScale::scaled(const tvtCoordinate& c, double by)
{
    if (by == 1)
        return c;
    // Heights stay in their own unit, and a vertex without one must not gain one here, since that
    // would turn the feature three-dimensional on the way out.
    return c.hasZ() ? tvtCoordinate(c.x() * by, c.y() * by, c.z()) : tvtCoordinate(c.x() * by, c.y() * by);
}

double largestCoordinate(const EngineFeature& feature)
{
    // Stays 0 for a feature without coordinates or with no finite ones. Infinities and NaN are
    // passed over, as they would spoil the maximum and the scale taken from it.
    double largest = 0;
    for (int i = 0; i < feature.numCoords(); ++i) {
        double x = 0, y = 0;
        feature.getCoordinate(i, x, y);
        if (std::isfinite(x))
            largest = std::max(largest, std::fabs(x));
        if (std::isfinite(y))
            largest = std::max(largest, std::fabs(y));
    }
    return largest;
}

Vertices featureVertices(const EngineFeature& feature, const WorkingScale& scale)
{
    Vertices vertices;
    fillVertices(feature, vertices, scale);
    return vertices;
}

bool finite(const Vertices& vertices)
{
    // Heights are not looked at, and an empty list passes.
    return std::all_of(vertices.begin(), vertices.end(),
                       [](const tvtCoordinate& c) { return std::isfinite(c.x()) && std::isfinite(c.y()); });
}

bool lineVertices(const EngineFeature& feature, Vertices& out, const WorkingScale& scale)
{
    if (feature.getGeometryType() == VKX_GEOM_LINE && feature.numCoords() >= 2) {
        fillVertices(feature, out, scale);
        return finite(out);
    }
    // Stroking replaces the geometry of the feature it is given, so it works on a copy and the
    // caller's arc stays as it is. A line of fewer than two coordinates comes this way too.
    EngineFeature arc(feature);
    ArcStrokes& strokes = ArcStrokes::run();
    if (!strokes.stroke(arc, strokes.sourceDeviation()) || arc.numCoords() < 2)
        return false;
    // The stroke is flat: an arc of a line with heights keeps its centre's.
    double x = 0, y = 0, z = 0;
    // Must be read from the unstroked feature: z is set once here, and the loop below overwrites
    // only x and y.
    feature.getCoordinate(0, x, y, z);
    out.clear();
    for (int i = 0; i < arc.numCoords(); ++i) {
        arc.getCoordinate(i, x, y);
        out.push_back(scale.in(feature.getDimension() == 3 ? tvtCoordinate(x, y, z) : tvtCoordinate(x, y)));
    }
    return finite(out);
}

std::vector<Vertices> ringVertices(const EngineFeature& feature, const WorkingScale& scale)
{
    std::vector<Vertices> rings;
    const Vertices all = featureVertices(feature, scale);
    for (size_t first = 0; first < all.size();) {
        size_t end = first + 1;
        // The comparison is exact, with no tolerance. For A B C A D E F D the search from index 0
        // stops at 3, giving the ring 0 to 3, and the next ring starts at 4. A last ring that
        // never returns to its start takes the remaining vertices and stays unclosed.
        while (end < all.size() && !(all[end].x() == all[first].x() && all[end].y() == all[first].y()))
            ++end;
        end = std::min(end + 1, all.size());
        rings.emplace_back(all.begin() + long(first), all.begin() + long(end));
        first = end;
    }
    return rings;
}

bool makeRing(const Vertices& vertices, tvtRing& ring)
{
    if (vertices.size() < 3)
        return false;
    // The polyline does the checking: each vertex must be accepted without closing the line, and
    // only the repeated first vertex may close it. A list that already ends with its closing copy
    // is therefore refused.
    tvtPolyline line;
    for (const tvtCoordinate& c : vertices)
        if (!line.addVertex(c) || line.isClosed())
            return false;
    if (!line.addVertex(vertices.front()) || !line.isClosed())
        return false;
    ring.assign(line);
    return !ring.isEmpty() && ring.area() != 0.0;
}

int locateInRing(const Vertices& ring, const tvtBoundingBox& box, const tvtCoordinate& c)
{
    // The box is the cheap test before the walk along the ring. A point with a height is held
    // against the box's heights as well, so one above or below it counts as outside.
    if (ring.empty() || !(c.hasZ() ? box.contains(c, kRingDecimals) : box.contains2D(c, kRingDecimals)))
        return 0;
    return tvLocateInRing(ring, c, kRingDecimals);
}

void setLine(EngineFeature& feature, const Vertices& vertices, const WorkingScale& scale)
{
    feature.resetCoords();
    feature.setGeometryType(VKX_GEOM_LINE);
    feature.setDimension(anyHeight(vertices) ? 3 : 2);
    addVertices(feature, vertices, scale);
}

void setPolygon(EngineFeature& feature, const std::vector<Vertices>& rings, const WorkingScale& scale)
{
    feature.resetCoords();
    feature.setGeometryType(rings.size() > 1 ? VKX_GEOM_DONUT : VKX_GEOM_POLYGON);
    // Known only after the last ring, so the dimension is set after the coordinates; one ring with
    // heights is enough. The rings are written as given, and closing them is up to the caller.
    bool heights = false;
    for (const Vertices& ring : rings) {
        heights = heights || anyHeight(ring);
        addVertices(feature, ring, scale);
    }
    feature.setDimension(heights ? 3 : 2);
}

std::vector<GeometryPart> geometryParts(const EngineFeature& feature)
{
    std::vector<GeometryPart> parts;
    // Read without a scale, because the headers are coordinates too and a factor would multiply
    // their codes and counts.
    const Vertices all = featureVertices(feature);
    for (size_t at = 0; at < all.size();) {
        const double count = all[at].y();
        // Written as a negation so that a NaN count fails as well. With five coordinates and a
        // header count of 3 at index 0, four remain, the part takes 1 to 3 and the next header is
        // at 4. One bad count discards the parts already read.
        if (!(count >= 0) || count > double(all.size() - at - 1))
            return {};
        GeometryPart part{int(all[at].x()), {}};
        part.vertices.assign(all.begin() + long(at + 1), all.begin() + long(at + 1 + size_t(count)));
        parts.push_back(std::move(part));
        at += 1 + size_t(count);
    }
    return parts;
}

void addGeometryPart(EngineFeature& feature, int code, const Vertices& vertices, const WorkingScale& scale)
{
    // The header bypasses the scale, as its numbers are no positions. The dimension is only ever
    // raised to 3 here, so a flat part after one with heights does not lower it.
    feature.addCoordinate(code, double(vertices.size()), 0);
    addVertices(feature, vertices, scale);
    if (anyHeight(vertices))
        feature.setDimension(3);
}

void setPart(EngineFeature& feature, const GeometryPart& part)
{
    feature.resetCoords();
    feature.setGeometryType(part.code);
    feature.setDimension(anyHeight(part.vertices) ? 3 : 2);
    addVertices(feature, part.vertices, {});
}

void copyAttributes(EngineFeature& target, const EngineFeature& source)
{
    tvvkxStringArray names;
    source.getAllAttributeNames(names);
    for (int i = 0; i < names.entries(); ++i)
        target.copyAttribute(source, names.elementAt(i), names.elementAt(i));
}

} // namespace vkxengine
