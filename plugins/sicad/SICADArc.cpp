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
