#pragma once
// The geometry of engine features as the factories and the part joining work with it: vertex lists,
// rings of the library's shapes, and the parts of a point in polygon.
//
// A point in polygon (code 256, what a DonutFactory gives a polygon with the point inside it) keeps its
// parts as an aggregate does: per part a header coordinate (x the part's code, y its coordinate count),
// then the part's coordinates; the polygon first, then the point.
//
// The library's shapes compare coordinates to a thousandth of their unit: a millimetre in a projected
// system, about a hundred metres in degrees. The factories therefore work in units of their own, the
// coordinates' x and y times a power of two (WorkingScale): fine enough that a thousandth of it keeps a
// millimetre of the data, and exact both ways, so that every vertex given out is the one taken in.

#include "EngineFeature.h"
#include "FaceNetwork.h"
#include "tvtPolygon.h"

#include <vector>

namespace vkxengine {

class WorkingScale {
public:
    WorkingScale() = default;
    // The scale for coordinates of at most this size: 1 for a projected system's (a millimetre stays the
    // thousandth of a unit), finer for smaller numbers, so that a thousandth of the working unit is about
    // a billionth of the coordinates' size, and a billionth of a degree (a tenth of a millimetre) for
    // numbers that may be degrees.
    static WorkingScale forMagnitude(double largest);

    tvtCoordinate in(const tvtCoordinate& c) const { return scaled(c, factor_); }
    tvtCoordinate out(const tvtCoordinate& c) const { return scaled(c, 1 / factor_); }

private:
    static tvtCoordinate scaled(const tvtCoordinate& c, double by);
    double factor_ = 1; // a power of two
};

// The largest of the absolute x and y values of the feature's coordinates that are finite numbers.
double largestCoordinate(const EngineFeature& feature);

// Every coordinate of the feature, with its height where the feature has three dimensions.
Vertices featureVertices(const EngineFeature& feature, const WorkingScale& scale = {});
// Whether every x and y is a finite number.
bool finite(const Vertices& vertices);
// The line of a feature: a line's vertices, or an arc (a point with a reader's arc values) stroked as the
// engine strokes an arc for a line destination. False for anything else, and for coordinates that are no
// finite numbers.
bool lineVertices(const EngineFeature& feature, Vertices& out, const WorkingScale& scale = {});
// The rings of a polygon or donut: each ring ends where it returns to its first coordinate.
std::vector<Vertices> ringVertices(const EngineFeature& feature, const WorkingScale& scale = {});

// The ring through the vertices (without the closing copy), turned counter-clockwise; false when they
// touch or cross themselves, or enclose nothing.
bool makeRing(const Vertices& vertices, tvtRing& ring);
// Where c lies against a closed ring of vertices, as the library's ring tells it: 0 outside, 1 inside, 2
// on an edge, 3 on a vertex. box: the ring's.
int locateInRing(const Vertices& ring, const tvtBoundingBox& box, const tvtCoordinate& c);

void setLine(EngineFeature& feature, const Vertices& vertices, const WorkingScale& scale = {});
// A polygon, or a donut when it has more than one ring: the rings one after the other, each closed.
void setPolygon(EngineFeature& feature, const std::vector<Vertices>& rings, const WorkingScale& scale = {});

struct GeometryPart {
    int code = VKX_GEOM_UNDEFINED;
    Vertices vertices;
};
// The parts of an aggregate or point in polygon; empty when its counts do not fit its coordinates.
std::vector<GeometryPart> geometryParts(const EngineFeature& feature);
void addGeometryPart(EngineFeature& feature, int code, const Vertices& vertices, const WorkingScale& scale = {});

// The geometry of a part, with the feature's dimension.
void setPart(EngineFeature& feature, const GeometryPart& part);

// Every attribute of the source over those of the target (a name the target has takes the source's value).
void copyAttributes(EngineFeature& target, const EngineFeature& source);

} // namespace vkxengine
