#pragma once
// Shapes made from simple inputs, with the checks of the shapes themselves: lines from two points,
// sub-lines, polygons from closed lines, circles, and line approximations of arcs and circles within a
// chord deviation. Every operation fills a shape the caller passes and returns false on failure, leaving
// a message text and code in the builder; a success leaves them as they were.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtString.h"

class tvtCurve;

// How finely an arc is cut into chords of equal sweep that keep within a deviation of it.
struct tvChordPlan {
    long chords = 0;       // none for an arc without a radius or a sweep
    double distance = 0.0; // the farthest a chord then lies from the arc
    // More chords were needed than a line takes: the chords lie further from the arc than asked, as far
    // as distance says.
    bool capped = false;
};
// The chords for an arc of the sweep (radians) and radius: as few as keep within the deviation, at most
// maxChords.
tvChordPlan tvPlanChords(double sweep, double radius, double deviation, long maxChords);
// How far a chord over the sweep (radians) of an arc of the radius lies from the arc at its middle.
double tvChordDistance(double radius, double chordSweep);
// A stroke's distance from its arc as the logs tell it: three significant digits, what a reader
// compares with a millimetre.
std::string tvDistanceText(double distance);

class tvShapeBuilder {
public:
    // Used when the given deviation is not positive; a deviation is never more than a quarter radius.
    static constexpr double defaultMaxDeviation = 0.5;
    // Beyond this many chords a deviation is too fine for the radius to be honoured: the stroke takes
    // this many, and the last stroke's plan says how far that leaves it from the arc.
    static constexpr long maxChords = 1000000;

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

    // How the last stroke of an arc or circle was cut: its chords and how far they lie from it.
    const tvChordPlan& lastStroke() const { return lastStroke_; }

    const tvtString& message() const { return message_; }
    int code() const { return code_; }

private:
    bool fail(const char* message, int code);

    tvtString message_;
    int code_ = 0;
    tvChordPlan lastStroke_;
};

// A new empty shape for the tv types 17, 32, 52, 56, 64, 68 and 80; null for any other code.
std::unique_ptr<tvtShape> tvCreateShape(std::int32_t type);

// For three curves meeting at a node (each taken at its start or its end): whether c0 leaves the node
// strictly inside the counter-clockwise sector from c1 to c2. False when c1 and c2 are parallel there.
bool tvDirectionBetween(const tvtCurve& c0, bool atStart0, const tvtCurve& c1, bool atStart1, const tvtCurve& c2,
                        bool atStart2);
