#pragma once
// Topological relation of two curves, and of curves and polygons, as a set of relation bits.
//
// The curve relation sweeps over pairs of segments to find proper crossings, records where the curves
// touch and labels each touching vertex with the side of the other curve its curve lies on; a walk over
// the labels then finds crossings that pass through touching vertices, and containment follows from the
// labels or, failing them, from locating one point. Rings are counter-clockwise, so "left of a ring" is
// its inside.

#include <cstdint>

#include "tvtPolyline.h"
#include "tvtString.h"

class tvtPolygon;

// Relation bits of a first curve A to a second curve B; 0 ("ObjNil") when either is empty or invalid.
enum tvRelation : std::int32_t {
    tvRelationObjNil = 0,
    tvRelationDisjoint = 1,
    tvRelation1in2 = 2,        // A lies inside B
    tvRelation2in1 = 4,        // B lies inside A
    tvRelationVertexTouch = 8, // the curves touch in one point
    tvRelationVerticesTouch = 16,
    tvRelationIntersect = 32,
    tvRelationOverlap = 64, // the areas overlap
    tvRelationCommonSegment = 128,
};

// The working record of a relation: after one that reported VertexTouch it holds the touch point and
// the vertex index of the touch on either curve (-1 where the touch is no vertex of that curve).
class tvRelateState {
public:
    tvtCoordinate touchPoint() const { return touchPoint_; }
    // touchIndex(1) for the first curve, touchIndex(2) for the second; any other argument gives 0.
    std::int32_t touchIndex(int curve) const;

private:
    friend class tvRelateSweep;
    tvtCoordinate touchPoint_;
    std::int32_t touchIndexFirst_ = -1;
    std::int32_t touchIndexSecond_ = -1;
};

// Two curves (polylines or rings); 0 also for a curve without a segment.
std::int32_t tvRelate(tvRelateState& state, const tvtPolyline& a, const tvtPolyline& b);
// A curve to a polygon with holes.
std::int32_t tvRelateCurvePolygon(tvRelateState& state, const tvtPolyline& curve, const tvtPolygon& polygon);
// A polygon to a ring.
std::int32_t tvRelatePolygonCurve(tvRelateState& state, const tvtPolygon& polygon, const tvtRing& ring);
std::int32_t tvRelatePolygons(tvRelateState& state, const tvtPolygon& a, const tvtPolygon& b);
// "ObjNil " for 0, otherwise the names of the set bits in bit order, each followed by a blank.
tvtString tvRelationText(std::int32_t bits);
// No end point on the other segment (at n decimals), and each segment's ends on either side of the
// other.
bool tvSegmentsCrossStrictly(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                             const tvtCoordinate& p4, std::int8_t n);
