#include "SICADArc.h"

#include <algorithm>
#include <cmath>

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
    const double step = degrees(2.0 * std::acos(clampUnit((r - d) / r)));
    if (!(step > 0.0) || !std::isfinite(step))
        return geometry;
    const double count = std::trunc(std::fabs(w / step));
    if (!(count <= sicadMaxArcPoints))
        return geometry;
    const unsigned n = static_cast<unsigned>(count);
    geometry.stroked = true;
    geometry.points.push_back(arc.ends[0]);
    if (std::fabs(w) < step || n < 4) {
        geometry.points.push_back(onArc(*arc.centre, r, *start + w / 2.0));
    } else {
        for (unsigned k = 1; k < n; ++k)
            geometry.points.push_back(onArc(*arc.centre, r, *start + k * w / n));
    }
    geometry.points.push_back(arc.ends[1]);
    return geometry;
}

std::optional<SICADArcFit> sicadArcThrough(const std::vector<SICADPoint>& points)
{
    if (points.size() < 3)
        return std::nullopt;
    // Worked out from the first point, so that large coordinates keep their precision.
    const SICADPoint& a = points.front();
    const SICADPoint& m = points[points.size() / 2];
    const SICADPoint& e = points.back();
    const double bx = m.x - a.x, by = m.y - a.y, cx = e.x - a.x, cy = e.y - a.y;
    const double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    const double d = 2.0 * (bx * cy - by * cx);
    if (!(std::fabs(d) > 1e-12 * (b2 + c2)))
        return std::nullopt;
    SICADArcFit fit;
    fit.centre = {a.x + (cy * b2 - by * c2) / d, a.y + (bx * c2 - cx * b2) / d};
    fit.radius = std::hypot(a.x - fit.centre.x, a.y - fit.centre.y);
    const double tolerance = 1e-6 * std::max(1.0, fit.radius);
    for (const SICADPoint& p : points)
        if (!(std::fabs(std::hypot(p.x - fit.centre.x, p.y - fit.centre.y) - fit.radius) <= tolerance))
            return std::nullopt;
    const double from = std::atan2(a.y - fit.centre.y, a.x - fit.centre.x);
    const double to = std::atan2(e.y - fit.centre.y, e.x - fit.centre.x);
    double turn = degrees(std::fmod(to - from + 4.0 * kPi, 2.0 * kPi)); // counter-clockwise, [0, 360)
    if (d > 0.0)
        fit.sweep = turn;
    else
        fit.sweep = turn == 0.0 ? 0.0 : turn - 360.0;
    if (fit.sweep == 0.0)
        return std::nullopt;
    return fit;
}
