#pragma once
// Shapes made from simple inputs, with the checks of the shapes themselves: lines from two points,
// sub-lines, polygons from closed lines, circles, and line approximations of arcs and circles within a
// chord deviation. Every operation fills a shape the caller passes and returns false on failure, leaving
// a message text and code in the builder; a success leaves them as they were.

#include <cstdint>
#include <memory>
#include <vector>

#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtString.h"

class tvtCurve;

class tvShapeBuilder {
public:
    // Used when the given deviation is not positive; a deviation is never more than a quarter radius.
    static constexpr double defaultMaxDeviation = 0.5;

    bool makeLine(const tvtCoordinate& a, const tvtCoordinate& b, tvtPolyline& out);
    bool makeLine(const tvtPoint& p1, const tvtPoint& p2, tvtPolyline& out);
    // Vertices i to j of line, both included.
    bool subLine(const tvtPolyline& line, std::uint32_t i, std::uint32_t j, tvtPolyline& out);
    // The part of line from its vertex equal to a up to its vertex equal to b.
    bool subLine(const tvtPolyline& line, const tvtCoordinate& a, const tvtCoordinate& b, tvtPolyline& out);
    bool makePolygon(const tvtPolyline& line, tvtPolygon& out);
    // A circle of the polygon's area about its reference point.
    bool makeCircle(const tvtPolygon& polygon, tvtCircle& out);
    bool makeCircle(const tvtCArc& arc, tvtCircle& out);
    // An even number of chords, none further than the deviation from the arc, from the arc's start to
    // its end; an arc that fits in one chord gives its start, middle and end.
    bool strokeArc(const tvtCArc& arc, double maxDeviation, tvtPolyline& out);
    bool strokeCircle(const tvtCircle& circle, double maxDeviation, tvtPolygon& out);
    bool strokeArcToList(const tvtCArc& arc, double maxDeviation, std::vector<tvtCoordinate>& out);
    bool strokeCircleToList(const tvtCircle& circle, double maxDeviation, std::vector<tvtCoordinate>& out);

    const tvtString& message() const { return message_; }
    int code() const { return code_; }

private:
    bool fail(const char* message, int code);

    tvtString message_;
    int code_ = 0;
};

// A new empty shape for the tv types 17, 32, 52, 56, 64, 68 and 80; null for any other code.
std::unique_ptr<tvtShape> tvCreateShape(std::int32_t type);

// For three curves meeting at a node (each taken at its start or its end): whether c0 leaves the node
// strictly inside the counter-clockwise sector from c1 to c2. False when c1 and c2 are parallel there.
bool tvDirectionBetween(const tvtCurve& c0, bool atStart0, const tvtCurve& c1, bool atStart1, const tvtCurve& c2,
                        bool atStart2);
