#pragma once
// Arcs of SICAD data: a centre, a radius R, a sweep W in degrees (counter-clockwise when positive)
// and the start and end points. The start angle is measured from the direction east of the centre;
// a stroked arc becomes a line through the start point, evenly spaced inner points and the end point.

#include <optional>
#include <vector>

#include "SICADElement.h"

struct SICADArc {
    std::optional<SICADPoint> centre;
    std::optional<double> radius;
    double sweep = 0.0;
    std::vector<SICADPoint> ends; // start and end point, in the order they came
};

// An arc that needs more segments than this cannot be drawn: it stands as its end points' chord.
constexpr unsigned sicadMaxArcPoints = 100000;

struct SICADArcGeometry {
    bool stroked = false;            // false: the arc stands as its centre point (when it has one)
    std::vector<SICADPoint> points;  // stroked: start, inner points, end
    double startAngle = 0.0;         // degrees, adjusted by the sweep as the attribute is written
    double distance = 0.0;           // stroked: the farthest a segment lies from the arc
};

// The start angle in degrees, or nothing when the start point or the east point coincides with the
// centre.
std::optional<double> sicadStartAngle(const SICADPoint& centre, double radius, const SICADPoint& start);
// The attribute's start angle: a negative angle is taken by a full turn plus the sweep (negative
// sweep) or a full turn (positive sweep), then a positive angle with a negative sweep by the sweep.
double sicadAdjustStartAngle(double angle, double sweep);
// Strokes the arc when asked and when it can be (a centre, a radius above 0, two end points, a start
// angle, a finite sweep other than 0) into as few segments of equal sweep as keep within the deviation
// (0.5 when it is not above 0, at most a quarter of the radius), at most sicadMaxArcPoints: an arc
// that two segments keep within it gets its middle point alone.
SICADArcGeometry sicadArcGeometry(const SICADArc& arc, bool stroke, double deviation);

// The arc a stroked arc's line lies on, swept (in degrees, signed) from the first to the last point the
// way the inner points lie. A stroked arc's inner points were worked out on its circle, but its end
// points are the ones given, which lie on the circle only within the precision they were given in
// (half a millimetre for coordinates given to the millimetre): with three inner points or more the
// circle is the one through them, the ends within that precision of it. Else it is the circle through
// the first, middle and last point.
struct SICADArcFit {
    SICADPoint centre;
    double radius = 0.0;
    double sweep = 0.0;
    double sweepTolerance = 0.0; // degrees by which the stroked sweep may differ from this one
};
// Nothing for fewer than three points, collinear ones, a line that ends where it starts, or a point
// off the circle by more than a millionth of the radius (or of one unit for small arcs), the ends by
// more than the precision they were given in.
std::optional<SICADArcFit> sicadArcThrough(const std::vector<SICADPoint>& points);

// The centre of the arc of the given radius from start to end, swept (in degrees, signed) as given:
// on the chord's left for a counter-clockwise sweep of less than a half turn, on its right for more,
// the other way round for a clockwise one. Nothing when the ends coincide or lie further apart than
// the diameter (by more than a millionth of it).
std::optional<SICADPoint> sicadCentreFromEnds(const SICADPoint& start, const SICADPoint& end, double radius,
                                              double sweep);
