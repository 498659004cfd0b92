#pragma once
// The geometry of engine features as the factories and the part joining work with it: vertex lists,
// rings of the library's shapes, and the parts of a point in polygon.
//
// A point in polygon (code 256, what a DonutFactory gives a polygon with the point inside it) keeps its
// parts as an aggregate does: per part a header coordinate (x the part's code, y its coordinate count),
// then the part's coordinates; the polygon first, then the point.

#include "EngineFeature.h"
#include "FaceNetwork.h"
#include "tvtPolygon.h"

#include <vector>

namespace vkxengine {

// Every coordinate of the feature, with its height where the feature has three dimensions.
Vertices featureVertices(const EngineFeature& feature);
// Whether every x and y is a finite number.
bool finite(const Vertices& vertices);
// The line of a feature: a line's vertices, or an arc (a point with a reader's arc values) stroked as the
// engine strokes an arc for a line destination. False for anything else, and for coordinates that are no
// finite numbers.
bool lineVertices(const EngineFeature& feature, Vertices& out);
// The rings of a polygon or donut: each ring ends where it returns to its first coordinate.
std::vector<Vertices> ringVertices(const EngineFeature& feature);

// The ring through the vertices (without the closing copy), turned counter-clockwise; false when they
// touch or cross themselves, or enclose nothing.
bool makeRing(const Vertices& vertices, tvtRing& ring);

void setLine(EngineFeature& feature, const Vertices& vertices);
// A polygon, or a donut when it has holes.
void setPolygon(EngineFeature& feature, const tvtPolygon& polygon);
void setPoint(EngineFeature& feature, const tvtCoordinate& point);

struct GeometryPart {
    int code = VKX_GEOM_UNDEFINED;
    Vertices vertices;
};
// The parts of an aggregate or point in polygon; empty when its counts do not fit its coordinates.
std::vector<GeometryPart> geometryParts(const EngineFeature& feature);
void addGeometryPart(EngineFeature& feature, int code, const Vertices& vertices);

// The geometry of a part, with the feature's dimension.
void setPart(EngineFeature& feature, const GeometryPart& part);

// Every attribute of the source over those of the target (a name the target has takes the source's value).
void copyAttributes(EngineFeature& target, const EngineFeature& source);

} // namespace vkxengine
