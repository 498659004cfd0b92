#pragma once
// Stateless geometric primitives on coordinates: comparisons to n decimals, per-axis extremes,
// distances, angles, orientation of three points and segment tests. All work in the x-y plane unless
// they say 3D.
//
// Cross products, segment distances and line intersections are computed relative to one of their points
// (difference form): the textbook sums of products lose about 1e-3 at projected coordinates in the
// millions, as much as the usual 3-decimal tolerance, so results would depend on where a shape lies.

#include <cmath>
#include <cstdint>
#include <vector>

#include "tvtCoordinate.h"

// The library's angle constants.
inline constexpr double tvPi = 3.14159265358979323846;
inline constexpr double tvRadiansPerDegree = tvPi / 180.0;
inline constexpr double tvDegreesPerRadian = 180.0 / tvPi;

// x, y, and z when both have it.
bool tvEqualPoints(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n);
bool tvEqualPoints2D(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n);
bool tvDifferentPoints(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n);
bool tvDifferentPoints2D(const tvtCoordinate& a, const tvtCoordinate& b, std::int8_t n);

double tvMinX(const tvtCoordinate& a, const tvtCoordinate& b);
double tvMinY(const tvtCoordinate& a, const tvtCoordinate& b);
double tvMinZ(const tvtCoordinate& a, const tvtCoordinate& b);
double tvMaxX(const tvtCoordinate& a, const tvtCoordinate& b);
double tvMaxY(const tvtCoordinate& a, const tvtCoordinate& b);
double tvMaxZ(const tvtCoordinate& a, const tvtCoordinate& b);
bool tvIsLessX(const tvtCoordinate& a, const tvtCoordinate& b);
bool tvIsLessY(const tvtCoordinate& a, const tvtCoordinate& b);
bool tvIsLessZ(const tvtCoordinate& a, const tvtCoordinate& b);
bool tvIsGreaterX(const tvtCoordinate& a, const tvtCoordinate& b);
bool tvIsGreaterY(const tvtCoordinate& a, const tvtCoordinate& b);
bool tvIsGreaterZ(const tvtCoordinate& a, const tvtCoordinate& b);
// b minus a.
double tvDeltaX(const tvtCoordinate& a, const tvtCoordinate& b);
double tvDeltaY(const tvtCoordinate& a, const tvtCoordinate& b);
double tvDeltaZ(const tvtCoordinate& a, const tvtCoordinate& b);
double tvDot2D(const tvtCoordinate& a, const tvtCoordinate& b);

// In line, those that a polyline takes for every vertex it is given.
namespace tvDetail {
// The two-dimensional cross product of the directions a->b and a->c.
inline double crossFrom(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& c)
{
    const double bx = b.x() - a.x();
    const double by = b.y() - a.y();
    const double cx = c.x() - a.x();
    const double cy = c.y() - a.y();
    return bx * cy - by * cx;
}

// (b - a) . (c - a) in the plane.
inline double dotFrom(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& c)
{
    return (b.x() - a.x()) * (c.x() - a.x()) + (b.y() - a.y()) * (c.y() - a.y());
}
} // namespace tvDetail

double tvDistance2D(const tvtCoordinate& a, const tvtCoordinate& b);
inline double tvSquaredDistance2D(const tvtCoordinate& a, const tvtCoordinate& b)
{
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    return dx * dx + dy * dy;
}
// A missing z counts as 0.
inline double tvSquaredDistance3D(const tvtCoordinate& a, const tvtCoordinate& b)
{
    const double dz = b.z() - a.z();
    return tvSquaredDistance2D(a, b) + dz * dz;
}
inline double tvDistance3D(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return std::sqrt(tvSquaredDistance3D(a, b));
}
inline double tvSquaredDistanceToSegment(const tvtCoordinate& p, const tvtCoordinate& a, const tvtCoordinate& b)
{
    if (tvDetail::dotFrom(a, p, b) <= 0.0)
        return tvSquaredDistance2D(p, a);
    if (tvDetail::dotFrom(b, p, a) <= 0.0)
        return tvSquaredDistance2D(p, b);
    const double cross = tvDetail::crossFrom(a, b, p);
    return cross * cross / tvSquaredDistance2D(a, b);
}

// Degrees clockwise from +y in [0, 360); -1 when a and b are exactly the same point in x and y.
double tvAzimuth(const tvtCoordinate& a, const tvtCoordinate& b);
// Slope in degrees; -360 when a equals b (3 decimals); +-90 straight up or down.
double tvInclination(const tvtCoordinate& a, const tvtCoordinate& b);
// Angle at v between the directions to a and b, radians in [0, pi]; -1 when a direction has length 0.
double tvAngle(const tvtCoordinate& v, const tvtCoordinate& a, const tvtCoordinate& b);
// Counter-clockwise angle at v from the direction to a to the direction to b, radians in [0, 2 pi).
double tvOrientedAngle(const tvtCoordinate& v, const tvtCoordinate& a, const tvtCoordinate& b);
// Signed area of the triangle a, b, c: positive when they turn counter-clockwise.
double tvCross(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& c);

bool tvIsLeft(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p, std::int8_t n);
bool tvIsLeftOrOn(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p, std::int8_t n);
bool tvIsCollinear(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p, std::int8_t n);
// The decimals that keep a millimetre of coordinates of numbers up to largest: 9 where they may be
// longitudes and latitudes (within 360), else about a billionth of their size (3 for a projected
// system's metres); at least coarsest, at most 9 unless coarsest is more.
std::int8_t tvFittedPrecision(double largest, std::int8_t coarsest);
// p lies within 10^-n of the segment a-b.
inline bool tvIsOnSegment(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& p, std::int8_t n)
{
    return tvSquaredDistanceToSegment(p, a, b) <= tvPowerOfTen(-2 * n);
}
// +1 left turn (or straight on with a longer second step), -1 right turn or turning back, 0 otherwise;
// compared at 3 decimals.
std::int16_t tvTurn(const tvtCoordinate& p0, const tvtCoordinate& p1, const tvtCoordinate& p2);
bool tvSegmentsCross(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                     const tvtCoordinate& p4);
bool tvSegmentsIntersect(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                         const tvtCoordinate& p4, std::int8_t n);
// Intersection of the lines p1p2 and p3p4 into out (two-dimensional); false for parallel lines (out
// unchanged) and for lines that meet outside one of the segments (out set).
bool tvIntersection(tvtCoordinate& out, const tvtCoordinate& p1, const tvtCoordinate& p2,
                    const tvtCoordinate& p3, const tvtCoordinate& p4, std::int8_t n);
bool tvSegmentBoxesOverlap2D(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                             const tvtCoordinate& p4, std::int8_t n);
bool tvSegmentBoxesOverlap3D(const tvtCoordinate& p1, const tvtCoordinate& p2, const tvtCoordinate& p3,
                             const tvtCoordinate& p4);
// 1 (a) or 2 (b): the candidate with the larger (leftmost) or smaller (rightmost) counter-clockwise angle
// at p1 measured from the direction back to p0; ties give 1.
int tvPickLeftmostTurn(const tvtCoordinate& p0, const tvtCoordinate& p1, const tvtCoordinate& a,
                       const tvtCoordinate& b);
int tvPickRightmostTurn(const tvtCoordinate& p0, const tvtCoordinate& p1, const tvtCoordinate& a,
                        const tvtCoordinate& b);
// The centre of the circle through three points that are not collinear: the intersection of the
// perpendicular bisectors of a-b and b-c (two-dimensional).
tvtCoordinate tvCircumcentre(const tvtCoordinate& a, const tvtCoordinate& b, const tvtCoordinate& c);
// Where p lies against a closed ring (its last vertex the first again), compared at n decimals: 0
// outside, 1 inside, 2 on an edge, 3 on a vertex. The caller has looked at the ring's box.
int tvLocateInRing(const std::vector<tvtCoordinate>& ring, const tvtCoordinate& p, std::int8_t n);
