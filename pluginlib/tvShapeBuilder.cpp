/*
 * Builds lines, polygons and circles from simpler shapes and cuts arcs and circles into chords.
 * The builder's methods check their input, fill the caller's shape or list and report a refusal
 * through fail, which keeps the message and code. For a stroke, tvPlanChords finds the number of
 * chords, arcVertices or circleVertices makes it even and places the vertices, and the stroke
 * methods hand these on, leaving the plan in lastStroke_. Two free functions stand apart from the
 * builder: one makes an empty shape for a type code, the other compares the directions of curves
 * at a node.
 */
#include "tvShapeBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "tvPrimitives.h"
#include "tvcComplex.h"

namespace {
// The deviation of a stroke: the given one when positive, else the default, never more than a quarter
// radius.
double strokeDeviation(double radius, double maxDeviation)
{
    // For radius 1 and no deviation given, the default 0.5 is cut to 0.25; for radius 100 it stays
    // 0.5.
    const double deviation = maxDeviation > 0.0 ? maxDeviation : tvShapeBuilder::defaultMaxDeviation;
    return std::min(deviation, radius * 0.25);
}

// Rounds up, so chords only get shorter and the deviation still holds: 5 becomes 6. The cap
// maxChords is even itself, so rounding cannot pass it.
long evenChords(long n)
{
    return n % 2 == 1 ? n + 1 : n;
}

tvtCoordinate pointOnCircle(const tvtCoordinate& centre, double radius, double angle)
{
    return tvtCoordinate(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
}
} // namespace

// The height of the arc above its chord: radius 10 and a quarter turn give 10 * (1 - cos 45°),
// about 2.93. The sign of the sweep does not matter.
double tvChordDistance(double radius, double chordSweep)
{
    return radius * (1.0 - std::cos(std::fabs(chordSweep) / 2.0));
}

std::string tvDistanceText(double distance)
{
    // Three digits with sign, point and exponent fit easily, so the result needs no error check.
    // to_chars writes no terminating zero, hence the string is built up to result.ptr. 0.012345
    // becomes "0.0123".
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, distance, std::chars_format::general, 3);
    return std::string(buffer, result.ptr);
}

// Solves tvChordDistance for the sweep of one chord, then rounds the count up. Radius 10,
// deviation 1 and a half turn: 2 * acos(0.9) is about 0.902, 3.1416 / 0.902 is about 3.48, so 4
// chords, which then lie about 0.76 from the arc.
tvChordPlan tvPlanChords(double sweep, double radius, double deviation, long maxChords)
{
    tvChordPlan plan;
    // Written as a negation so that a NaN radius is refused too. The plan returned has no chords,
    // which the stroking code takes as failure.
    if (!(radius > 0.0) || !std::isfinite(radius) || !std::isfinite(sweep) || sweep == 0.0)
        return plan;
    const double chordAngle = 2.0 * std::acos(std::clamp((radius - deviation) / radius, -1.0, 1.0));
    const double chords = std::ceil(std::fabs(sweep) / chordAngle);
    // Decided before the cast to long: a deviation too small to change the quotient gives a chord
    // angle of 0 and an infinite count, which must not be cast. The negated comparison also
    // catches NaN.
    plan.capped = !(chords <= static_cast<double>(maxChords));
    plan.chords = plan.capped ? maxChords : std::max(1L, static_cast<long>(chords));
    plan.distance = tvChordDistance(radius, sweep / static_cast<double>(plan.chords));
    return plan;
}

namespace {
// The stroked vertices of an arc, start and end included. ownPoints tells that the arc fits one chord
// and its own three points are used. The plan says how far the chords lie from the arc.
std::vector<tvtCoordinate> arcVertices(const tvtCArc& arc, double maxDeviation, bool& ownPoints, tvChordPlan& plan)
{
    const double sweep = arc.sweepRadians();
    const double radius = arc.radius();
    plan = tvPlanChords(sweep, radius, strokeDeviation(radius, maxDeviation), tvShapeBuilder::maxChords);
    ownPoints = plan.chords == 1;
    if (plan.chords == 0)
        return {};
    // The arc's own middle point splits the single chord, so the plan is rewritten to two chords
    // of half the sweep.
    if (ownPoints) {
        plan.chords = 2;
        plan.distance = tvChordDistance(radius, sweep / 2.0);
        return {arc.startPoint(), arc.middle(), arc.endPoint()};
    }
    // The plan must describe the chords really drawn, so count and distance are set again after
    // rounding.
    const long chords = evenChords(plan.chords);
    plan.chords = chords;
    plan.distance = tvChordDistance(radius, sweep / static_cast<double>(chords));
    const double step = sweep / static_cast<double>(chords);
    const double start = arc.startAngleRadians();
    // Both ends are copied from the arc instead of computed, so rounding in cos and sin cannot
    // move them off the points where other curves join. The loop places just the vertices between;
    // a negative sweep makes the step negative and runs clockwise.
    std::vector<tvtCoordinate> vertices{arc.startPoint()};
    for (long k = 1; k < chords; ++k)
        vertices.push_back(pointOnCircle(arc.center(), radius, start + static_cast<double>(k) * step));
    vertices.push_back(arc.endPoint());
    return vertices;
}

// The stroked vertices of a circle, from its east point round to a copy of it.
std::vector<tvtCoordinate> circleVertices(const tvtCircle& circle, double maxDeviation, tvChordPlan& plan)
{
    const double radius = circle.radius();
    // No case for a single chord is needed: with the deviation held to a quarter radius, a full
    // turn takes at least 5 chords, 6 once made even.
    plan = tvPlanChords(2.0 * tvPi, radius, strokeDeviation(radius, maxDeviation), tvShapeBuilder::maxChords);
    if (plan.chords == 0)
        return {};
    const long chords = evenChords(plan.chords);
    plan.chords = chords;
    plan.distance = tvChordDistance(radius, 2.0 * tvPi / static_cast<double>(chords));
    const double step = 2.0 * tvPi / static_cast<double>(chords);
    std::vector<tvtCoordinate> vertices{tvtCoordinate(circle.center().x() + radius, circle.center().y())};
    for (long k = 1; k < chords; ++k)
        vertices.push_back(pointOnCircle(circle.center(), radius, static_cast<double>(k) * step));
    // A copy closes the ring exactly; a point computed at a full turn could differ in its last
    // digits.
    vertices.push_back(vertices.front());
    return vertices;
}

// A circle without a positive radius has no chords at all.
bool strokable(const tvtCircle& circle)
{
    return !circle.isEmpty() && circle.radius() > 0.0 && std::isfinite(circle.radius());
}
} // namespace

// Returns false so that a caller can record the failure and leave in one statement.
bool tvShapeBuilder::fail(const char* message, int code)
{
    message_ = message;
    code_ = code;
    return false;
}

bool tvShapeBuilder::makeLine(const tvtCoordinate& a, const tvtCoordinate& b, tvtPolyline& out)
{
    // The precision already set in out decides whether the points count as equal, so a caller sets
    // it first, as the overload for tvtPoint does.
    if (tvEqualPoints(a, b, out.precision()))
        return fail("Equal input points", tvCodeUncleanGeometry);
    out.clear();
    out.addVertex(a);
    out.addVertex(b);
    // The count stands in for the results of both addVertex calls: a refused vertex leaves fewer
    // than two.
    if (out.numPoints() != 2)
        return fail("Cannot add vertex to line", out.lastMessage());
    return true;
}

bool tvShapeBuilder::makeLine(const tvtPoint& p1, const tvtPoint& p2, tvtPolyline& out)
{
    out.setPrecision(std::min(p1.precision(), p2.precision()));
    return makeLine(p1.point(), p2.point(), out);
}

bool tvShapeBuilder::subLine(const tvtPolyline& line, std::uint32_t i, std::uint32_t j, tvtPolyline& out)
{
    if (line.isEmpty())
        return fail("Polyline is not valid", tvCodeNullValue);
    // Together the two tests keep i in range as well and ensure at least two vertices.
    if (j >= line.numPoints() || i >= j)
        return fail("Invalid vertex index", tvCodeIndexOutOfRange);
    // Clearing comes before line is read, so out must not be the same object as line.
    out.clear();
    for (std::uint32_t v = i; v <= j; ++v)
        if (!out.addVertex(line.vertex(v)))
            return fail("Cannot add vertex to line", out.lastMessage());
    return true;
}

bool tvShapeBuilder::subLine(const tvtPolyline& line, const tvtCoordinate& a, const tvtCoordinate& b,
                             tvtPolyline& out)
{
    if (line.isEmpty())
        return fail("Polyline is not valid", tvCodeNullValue);
    out.setPrecision(line.precision());
    out.clear();
    bool found = false;
    for (std::uint32_t v = 0; v < line.numPoints(); ++v) {
        const tvtCoordinate& vertex = line.vertex(v);
        // Vertices are skipped up to the first one equal to a, then taken up to the next one equal
        // to b. On P0 P1 P2 P3, a = P1 and b = P3 give three vertices; a = P3 and b = P1 fail, as
        // the search does not turn back.
        if (!found && !tvEqualPoints(vertex, a, line.precision()))
            continue;
        found = true;
        if (!out.addVertex(vertex)) {
            // The code is fetched before clear, so that clearing cannot change it.
            const int code = out.lastMessage();
            out.clear();
            return fail("Cannot vertex to line", code);
        }
        if (tvEqualPoints(vertex, b, line.precision()))
            break;
    }
    // The loop also ends when line runs out, so the last vertex taken is compared with b to tell
    // whether b was reached. When a equals b, a single vertex was taken, and that is no line.
    if (found && !tvDifferentPoints(out.endPoint(), b, out.precision())) {
        if (out.numPoints() >= 2)
            return true;
        out.clear();
        return fail("Invalid subLine points", tvCodeUncleanGeometry);
    }
    out.clear();
    return fail("Invalid subLine points", tvCodeVertexNotOnLine);
}

bool tvShapeBuilder::makePolygon(const tvtPolyline& line, tvtPolygon& out)
{
    if (line.isEmpty())
        return fail("Polyline is not valid", tvCodeNullValue);
    if (!line.isClosed())
        return fail("Input line not closed", tvCodeUncleanGeometry);
    // Cleared after the checks, so a refused line leaves out as it was.
    out.clear();
    out.setPrecision(line.precision());
    if (!out.addRing(tvtRing(line)))
        return fail("Cannot add line to polygon", out.lastMessage());
    return true;
}

bool tvShapeBuilder::makeCircle(const tvtPolygon& polygon, tvtCircle& out)
{
    if (polygon.isEmpty() || !polygon.isValid())
        return fail("Polygon is not valid", tvCodeNullValue);
    // The area formula solved for the radius: an area of 4 pi gives radius 2.
    out.setRadius(std::sqrt(polygon.area() / tvPi));
    out.setCenter(polygon.point());
    return true;
}

bool tvShapeBuilder::makeCircle(const tvtCArc& arc, tvtCircle& out)
{
    if (arc.isEmpty())
        return fail("Arc is not valid", tvCodeNullValue);
    if (!arc.isClosed())
        return fail("Input arc not closed", tvCodeUncleanGeometry);
    out.setRadius(arc.radius());
    out.setCenter(arc.center());
    return true;
}

bool tvShapeBuilder::strokeArc(const tvtCArc& arc, double maxDeviation, tvtPolyline& out)
{
    if (arc.isEmpty())
        return fail("Input arc is not valid", tvCodeNullValue);
    out.clear();
    bool ownPoints = false;
    // lastStroke_ is replaced here even if the line then refuses a vertex.
    const std::vector<tvtCoordinate> vertices = arcVertices(arc, maxDeviation, ownPoints, lastStroke_);
    for (const tvtCoordinate& v : vertices)
        out.addVertex(v);
    if (!vertices.empty() && out.numPoints() == vertices.size())
        return true;
    // With the arc's own points the line tells why it refused one.
    return fail("Cannot add vertex to line", ownPoints ? out.lastMessage() : tvCodeUncleanGeometry);
}

bool tvShapeBuilder::strokeArcToList(const tvtCArc& arc, double maxDeviation, std::vector<tvtCoordinate>& out)
{
    if (arc.isEmpty())
        return fail("Input arc is not valid", tvCodeNullValue);
    bool ownPoints = false;
    // An arc that yields no chords leaves the list empty, whereas an empty arc returns earlier and
    // leaves the list alone.
    out = arcVertices(arc, maxDeviation, ownPoints, lastStroke_);
    return !out.empty() || fail("Cannot add vertex to line", tvCodeUncleanGeometry);
}

bool tvShapeBuilder::strokeCircle(const tvtCircle& circle, double maxDeviation, tvtPolygon& out)
{
    if (!strokable(circle))
        return fail("Input arc is not valid", tvCodeNullValue);
    out.clear();
    const std::vector<tvtCoordinate> vertices = circleVertices(circle, maxDeviation, lastStroke_);
    tvtRing ring;
    for (const tvtCoordinate& v : vertices)
        ring.addVertex(v);
    if (vertices.empty() || ring.numPoints() != vertices.size())
        return fail("Cannot add vertex to ring", tvCodeUncleanGeometry);
    // The ring goes in once it is complete, so a refused vertex leaves out empty rather than
    // partly filled.
    out.addRing(ring);
    return true;
}

bool tvShapeBuilder::strokeCircleToList(const tvtCircle& circle, double maxDeviation,
                                        std::vector<tvtCoordinate>& out)
{
    if (!strokable(circle))
        return fail("Input arc is not valid", tvCodeNullValue);
    out = circleVertices(circle, maxDeviation, lastStroke_);
    return !out.empty() || fail("Cannot add vertex to ring", tvCodeUncleanGeometry);
}

// The caller owns the new shape and must expect null, which is what a type without a case here
// gives.
std::unique_ptr<tvtShape> tvCreateShape(std::int32_t type)
{
    switch (type) {
    case tvTypeGeometryCollection:
        return std::make_unique<tvcComplex>();
    case tvTypePoint:
        return std::make_unique<tvtPoint>();
    case tvTypeLineString:
        return std::make_unique<tvtPolyline>();
    case tvTypeCircularArc:
        return std::make_unique<tvtCArc>();
    case tvTypeRing:
        return std::make_unique<tvtRing>();
    case tvTypeCircle:
        return std::make_unique<tvtCircle>();
    case tvTypePolygon:
        return std::make_unique<tvtPolygon>();
    default:
        return nullptr;
    }
}

bool tvDirectionBetween(const tvtCurve& c0, bool atStart0, const tvtCurve& c1, bool atStart1, const tvtCurve& c2,
                        bool atStart2)
{
    const auto direction = [](const tvtCurve& c, bool atStart) {
        return atStart ? c.startDirection() : c.endDirection();
    };
    const tvtCoordinate d0 = direction(c0, atStart0);
    const tvtCoordinate d1 = direction(c1, atStart1);
    const tvtCoordinate d2 = direction(c2, atStart2);
    // The cross product is zero for equal and for opposite directions, such as (1, 0) and (-2, 0),
    // and for a direction of no length. The comparison is exact, without a tolerance.
    if (d1.x() * d2.y() - d1.y() * d2.x() == 0.0)
        return false;
    // Due west is pi, whatever the sign of a zero y: atan2 gives -pi for -0, and a sector that wraps
    // past pi must still hold a curve leaving due west.
    const auto angle = [](const tvtCoordinate& d) {
        const double a = std::atan2(d.y(), d.x());
        return a == -tvPi ? tvPi : a;
    };
    const double a0 = angle(d0);
    const double a1 = angle(d1);
    const double a2 = angle(d2);
    // Angles lie above -pi and up to pi, so with a1 below a2 the sector is one plain interval. The
    // strict comparisons keep out a c0 that runs along c1 or c2.
    if (a1 < a2)
        return a1 < a0 && a0 < a2;
    // Here the sector crosses due west and falls into two pieces. With c1 to the north-west (about
    // 2.36) and c2 to the south-west (about -2.36), a c0 due west (pi) is in the first piece,
    // while one due east (0) is in neither.
    return (a1 < a0 && a0 <= tvPi) || (-tvPi < a0 && a0 < a2);
}
