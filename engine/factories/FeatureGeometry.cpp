#include "FeatureGeometry.h"

#include "Delivery.h"
#include "tvvkxString.h"

#include <algorithm>
#include <cmath>

namespace vkxengine {

namespace {

tvtCoordinate coordinateAt(const EngineFeature& feature, int i)
{
    double x = 0, y = 0, z = 0;
    feature.getCoordinate(i, x, y, z);
    return feature.getDimension() == 3 ? tvtCoordinate(x, y, z) : tvtCoordinate(x, y);
}

void addVertices(EngineFeature& feature, const Vertices& vertices)
{
    for (const tvtCoordinate& c : vertices)
        feature.addCoordinate(c.x(), c.y(), c.z());
}

bool anyHeight(const Vertices& vertices)
{
    for (const tvtCoordinate& c : vertices)
        if (c.hasZ())
            return true;
    return false;
}

// The feature's coordinates as vertices, into the room out has already.
void fillVertices(const EngineFeature& feature, Vertices& out)
{
    out.clear();
    for (int i = 0; i < feature.numCoords(); ++i)
        out.push_back(coordinateAt(feature, i));
}

} // namespace

Vertices featureVertices(const EngineFeature& feature)
{
    Vertices vertices;
    fillVertices(feature, vertices);
    return vertices;
}

bool finite(const Vertices& vertices)
{
    return std::all_of(vertices.begin(), vertices.end(),
                       [](const tvtCoordinate& c) { return std::isfinite(c.x()) && std::isfinite(c.y()); });
}

bool lineVertices(const EngineFeature& feature, Vertices& out)
{
    if (feature.getGeometryType() == VKX_GEOM_LINE && feature.numCoords() >= 2) {
        fillVertices(feature, out);
        return finite(out);
    }
    EngineFeature arc(feature);
    if (!strokeArc(arc) || arc.numCoords() < 2)
        return false;
    // The stroke is flat: an arc of a line with heights keeps its centre's.
    double x = 0, y = 0, z = 0;
    feature.getCoordinate(0, x, y, z);
    out.clear();
    for (int i = 0; i < arc.numCoords(); ++i) {
        arc.getCoordinate(i, x, y);
        out.push_back(feature.getDimension() == 3 ? tvtCoordinate(x, y, z) : tvtCoordinate(x, y));
    }
    return finite(out);
}

std::vector<Vertices> ringVertices(const EngineFeature& feature)
{
    std::vector<Vertices> rings;
    const Vertices all = featureVertices(feature);
    for (size_t first = 0; first < all.size();) {
        size_t end = first + 1;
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
    tvtPolyline line;
    for (const tvtCoordinate& c : vertices)
        if (!line.addVertex(c) || line.isClosed())
            return false;
    if (!line.addVertex(vertices.front()) || !line.isClosed())
        return false;
    ring.assign(line);
    return !ring.isEmpty() && ring.area() != 0.0;
}

void setLine(EngineFeature& feature, const Vertices& vertices)
{
    feature.resetCoords();
    feature.setGeometryType(VKX_GEOM_LINE);
    feature.setDimension(anyHeight(vertices) ? 3 : 2);
    addVertices(feature, vertices);
}

void setPolygon(EngineFeature& feature, const tvtPolygon& polygon)
{
    feature.resetCoords();
    feature.setGeometryType(polygon.numRings() > 1 ? VKX_GEOM_DONUT : VKX_GEOM_POLYGON);
    bool heights = false;
    for (std::uint32_t i = 0; i < polygon.numRings(); ++i) {
        const Vertices ring = polygon.ring(i).vertices();
        heights = heights || anyHeight(ring);
        addVertices(feature, ring);
    }
    feature.setDimension(heights ? 3 : 2);
}

void setPoint(EngineFeature& feature, const tvtCoordinate& point)
{
    feature.resetCoords();
    feature.setGeometryType(VKX_GEOM_POINT);
    feature.setDimension(point.hasZ() ? 3 : 2);
    feature.addCoordinate(point.x(), point.y(), point.z());
}

std::vector<GeometryPart> geometryParts(const EngineFeature& feature)
{
    std::vector<GeometryPart> parts;
    const Vertices all = featureVertices(feature);
    for (size_t at = 0; at < all.size();) {
        const double count = all[at].y();
        if (!(count >= 0) || count > double(all.size() - at - 1))
            return {};
        GeometryPart part{int(all[at].x()), {}};
        part.vertices.assign(all.begin() + long(at + 1), all.begin() + long(at + 1 + size_t(count)));
        parts.push_back(std::move(part));
        at += 1 + size_t(count);
    }
    return parts;
}

void addGeometryPart(EngineFeature& feature, int code, const Vertices& vertices)
{
    feature.addCoordinate(code, double(vertices.size()), 0);
    addVertices(feature, vertices);
    if (anyHeight(vertices))
        feature.setDimension(3);
}

void setPart(EngineFeature& feature, const GeometryPart& part)
{
    feature.resetCoords();
    feature.setGeometryType(part.code);
    feature.setDimension(anyHeight(part.vertices) ? 3 : 2);
    addVertices(feature, part.vertices);
}

void copyAttributes(EngineFeature& target, const EngineFeature& source)
{
    tvvkxStringArray names;
    source.getAllAttributeNames(names);
    for (int i = 0; i < names.entries(); ++i)
        target.copyAttribute(source, names.elementAt(i), names.elementAt(i));
}

} // namespace vkxengine
