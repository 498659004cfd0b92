#include "SICADArc.h"

#include "tvShapeBuilder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

constexpr double kPi = 3.14159265358979323846;

double clampUnit(double value)
{
    return std::clamp(value, -1.0, 1.0);
}

double degrees(double radians)
{
    return radians * 180.0 / kPi;
}

SICADPoint onArc(const SICADPoint& centre, double radius, double angleDegrees)
{
    const double a = angleDegrees * kPi / 180.0;
    return {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)};
}

} // namespace

std::optional<double> sicadStartAngle(const SICADPoint& centre, double radius, const SICADPoint& start)
{
    const double ex = radius, ey = 0.0;
    const double sx = start.x - centre.x, sy = start.y - centre.y;
    const double lengths = std::hypot(ex, ey) * std::hypot(sx, sy);
    if (!(lengths > 0.0) || !std::isfinite(lengths))
        return std::nullopt;
    double angle = std::acos(clampUnit((ex * sx + ey * sy) / lengths));
    if (ex * sy - ey * sx < 0.0)
        angle = 2.0 * kPi - angle;
    return degrees(angle);
}

double sicadAdjustStartAngle(double angle, double sweep)
{
    if (angle < 0.0 && sweep < 0.0)
        angle += 360.0 + sweep;
    if (angle < 0.0 && sweep > 0.0)
        angle += 360.0;
    if (angle > 0.0 && sweep < 0.0)
        angle += sweep;
    return angle;
}

SICADArcGeometry sicadArcGeometry(const SICADArc& arc, bool stroke, double deviation)
{
    SICADArcGeometry geometry;
    if (!arc.centre || !arc.radius || arc.ends.size() < 2)
        return geometry;
    const double r = *arc.radius;
    const std::optional<double> start = sicadStartAngle(*arc.centre, r, arc.ends[0]);
    if (!start)
        return geometry;
    geometry.startAngle = sicadAdjustStartAngle(*start, arc.sweep);
    const double w = arc.sweep;
    if (!stroke || !(r > 0.0) || !std::isfinite(r) || !std::isfinite(w) || w == 0.0)
        return geometry;
    const double d = std::min(deviation > 0.0 ? deviation : 0.5, r * 0.25);
    const tvChordPlan plan = tvPlanChords(w * kPi / 180.0, r, d, sicadMaxArcPoints);
    if (plan.chords == 0 || plan.capped)
        return geometry;
    const unsigned n = static_cast<unsigned>(plan.chords);
    geometry.stroked = true;
    geometry.points.push_back(arc.ends[0]);
    if (n <= 2) {
        geometry.points.push_back(onArc(*arc.centre, r, *start + w / 2.0));
        geometry.distance = tvChordDistance(r, w / 2.0 * kPi / 180.0);
    } else {
        for (unsigned k = 1; k < n; ++k)
            geometry.points.push_back(onArc(*arc.centre, r, *start + k * w / n));
        geometry.distance = plan.distance;
    }
    geometry.points.push_back(arc.ends[1]);
    return geometry;
}

namespace {

// Half a unit of the last decimal the value is written with (its shortest form): the precision a
// coordinate was given in, 0.0005 for one given to the millimetre.
double givenPrecision(double value)
{
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        return 0.0;
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t point = text.find('.');
    const std::size_t decimals = point == std::string_view::npos ? 0 : text.size() - point - 1;
    return 0.5 * std::pow(10.0, -static_cast<double>(decimals));
}

struct Circle {
    SICADPoint centre;
    double radius = 0.0;
    bool counterClockwise = true; // the way from a over m to e
};

// The circle through three points, worked out from the first, so that large coordinates keep their
// precision; nothing for points on one line.
std::optional<Circle> circleThrough(const SICADPoint& a, const SICADPoint& m, const SICADPoint& e)
{
    const double bx = m.x - a.x, by = m.y - a.y, cx = e.x - a.x, cy = e.y - a.y;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double d = 2.0 * (bx * cy - by * cx);
    if (!(std::fabs(d) > 1e-12 * (b2 + c2)))
        return std::nullopt;
    Circle circle;
    circle.centre = {a.x + (cy * b2 - by * c2) / d, a.y + (bx * c2 - cx * b2) / d};
    circle.radius = std::hypot(a.x - circle.centre.x, a.y - circle.centre.y);
    circle.counterClockwise = d > 0.0;
    return circle;
}

bool within(const Circle& circle, const SICADPoint& p, double tolerance)
{
    return std::fabs(std::hypot(p.x - circle.centre.x, p.y - circle.centre.y) - circle.radius) <= tolerance;
}

} // namespace

std::optional<SICADArcFit> sicadArcThrough(const std::vector<SICADPoint>& points)
{
    if (points.size() < 3)
        return std::nullopt;
    const SICADPoint& a = points.front();
    const SICADPoint& e = points.back();
    // The inner points of a stroked arc lie on its circle; its end points are the ones given, on the
    // circle within the precision they were given in.
    double ends = std::numeric_limits<double>::infinity();
    for (const double value : {a.x, a.y, e.x, e.y})
        ends = std::min(ends, givenPrecision(value));
    std::optional<Circle> circle;
    const std::size_t inner = points.size() - 2;
    if (inner >= 3) {
        circle = circleThrough(points[1], points[1 + inner / 2], points[inner]);
        const double tight = circle ? 1e-6 * std::max(1.0, circle->radius) : 0.0;
        for (std::size_t i = 1; circle && i <= inner; ++i)
            if (!within(*circle, points[i], tight))
                circle.reset();
        if (circle && !(within(*circle, a, std::max(tight, ends)) && within(*circle, e, std::max(tight, ends))))
            circle.reset();
    }
    // Else the circle through the first, middle and last point, on which every point lies.
    if (!circle) {
        circle = circleThrough(a, points[points.size() / 2], e);
        const double tight = circle ? 1e-6 * std::max(1.0, circle->radius) : 0.0;
        for (std::size_t i = 0; circle && i < points.size(); ++i)
            if (!within(*circle, points[i], tight))
                circle.reset();
    }
    if (!circle)
        return std::nullopt;
    SICADArcFit fit;
    // A centre a billionth off a value of six decimals is that value: what rounding left in the fit.
    const auto tidy = [](double value) {
        const double rounded = std::round(value * 1e6) / 1e6;
        return std::fabs(rounded - value) <= 1e-9 ? rounded : value;
    };
    fit.centre = {tidy(circle->centre.x), tidy(circle->centre.y)};
    fit.radius = circle->radius;
    const double from = std::atan2(a.y - fit.centre.y, a.x - fit.centre.x);
    const double to = std::atan2(e.y - fit.centre.y, e.x - fit.centre.x);
    const double turn = degrees(std::fmod(to - from + 4.0 * kPi, 2.0 * kPi)); // counter-clockwise, [0, 360)
    if (circle->counterClockwise)
        fit.sweep = turn;
    else
        fit.sweep = turn == 0.0 ? 0.0 : turn - 360.0;
    if (fit.sweep == 0.0)
        return std::nullopt;
    // The ends may lie off the circle by as much as the precision they were given in: a sweep differs
    // from the one that was stroked by up to the angle that spans.
    fit.sweepTolerance = degrees(std::max(ends, 1e-6 * std::max(1.0, fit.radius)) / fit.radius) * 2.0;
    return fit;
}

std::optional<SICADPoint> sicadCentreFromEnds(const SICADPoint& start, const SICADPoint& end, double radius,
                                              double sweep)
{
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double chord = std::hypot(dx, dy);
    if (!(chord > 0.0) || !(radius > 0.0) || !std::isfinite(sweep) || chord > 2.0 * radius * (1.0 + 1e-6))
        return std::nullopt;
    const double half = std::min(chord / 2.0, radius);
    const double away = std::sqrt(radius * radius - half * half);
    const double side = (sweep > 0.0) == (std::fabs(sweep) < 180.0) ? 1.0 : -1.0;
    return SICADPoint{(start.x + end.x) / 2.0 - side * away * dy / chord, (start.y + end.y) / 2.0 + side * away * dx / chord};
}
