#include "ArcStroking.h"

#include "CoordSysManager.h"
#include "EngineFeature.h"
#include "GeometryWords.h"
#include "Text.h"
#include "tvShapeBuilder.h"
#include "tvvkxString.h"

#include <cmath>

namespace vkxengine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
// Metres of a degree of the earth's great circle (WGS 84's equator).
constexpr double kMetresPerDegree = 111319.49;

// The value of the role under the set's names; false when the feature has none.
bool roleValue(const EngineFeature& feature, const std::vector<RoleName>& names, GeometryRole role,
               double& value)
{
    for (const RoleName& name : names)
        if (name.role == role && feature.getAttribute(std::string(name.name).c_str(), value))
            return true;
    return false;
}

struct Arc {
    double x = 0, y = 0;
    double primary = 0, secondary = 0, rotation = 0;
    double from = 0, to = 0; // degrees, in the direction the vertices run
};

// A point with an arc's values under one reader's names (radius, start and sweep angle). The angles
// describe the arc counter-clockwise; a part of a line that runs the other way (a negative part radius)
// is taken from its end, so that the line goes on from the part before it.
bool arcOf(const EngineFeature& feature, Arc& arc)
{
    if (feature.getGeometryType() != VKX_GEOM_POINT || feature.numCoords() != 1 ||
        !feature.getCoordinate(0, arc.x, arc.y))
        return false;
    static const std::vector<std::vector<RoleName>> readers = sourceArcRoles();
    for (const std::vector<RoleName>& names : readers) {
        double start = 0, sweep = 0;
        if (!roleValue(feature, names, GeometryRole::PrimaryAxis, arc.primary) ||
            !roleValue(feature, names, GeometryRole::StartAngle, start) ||
            !roleValue(feature, names, GeometryRole::SweepAngle, sweep))
            continue;
        if (!roleValue(feature, names, GeometryRole::SecondaryAxis, arc.secondary) || !(arc.secondary > 0))
            arc.secondary = arc.primary;
        roleValue(feature, names, GeometryRole::Rotation, arc.rotation);
        double part = 0;
        const bool backwards = roleValue(feature, names, GeometryRole::PartRadius, part) && part < 0;
        arc.from = backwards ? start + sweep : start;
        arc.to = backwards ? start : start + sweep;
        const double values[] = {arc.x, arc.y, arc.primary, arc.secondary, arc.rotation, arc.from, arc.to};
        for (double v : values)
            if (!std::isfinite(v))
                return false;
        return arc.primary >= 0;
    }
    return false;
}

} // namespace

double millimetreIn(bool degrees)
{
    return degrees ? 0.001 / kMetresPerDegree : 0.001;
}

double millimetreOf(EngineCoordSysManager& systems, const std::string& system)
{
    tvvkxStringArray params;
    if (system.empty() || systems.fetchParameters(system.c_str(), params) != 0)
        return millimetreIn(false);
    for (int i = 0; i + 1 < params.entries(); i += 2)
        if (equalsIgnoreCase(params.elementAt(i), "UNITS"))
            return millimetreIn(equalsIgnoreCase(std::string_view(params.elementAt(i + 1)).substr(0, 3), "deg"));
    return millimetreIn(false);
}

ArcStrokes& ArcStrokes::run()
{
    static ArcStrokes strokes;
    return strokes;
}

void ArcStrokes::start(double sourceDeviation, double destinationDeviation, CountedWarnings::Report report)
{
    *this = ArcStrokes();
    sourceDeviation_ = sourceDeviation;
    destinationDeviation_ = destinationDeviation;
    warnings_ = CountedWarnings(std::move(report));
}

bool ArcStrokes::stroke(EngineFeature& feature, double deviation)
{
    Arc arc;
    if (!arcOf(feature, arc))
        return false;
    // An ellipse's points are those of a circle stretched along its axes: a segment of the circle of its
    // longer axis that keeps within the deviation keeps within it on the ellipse too.
    const double radius = std::max(arc.primary, arc.secondary);
    const double sweep = (arc.to - arc.from) * kDegree;
    const tvChordPlan plan = tvPlanChords(sweep, radius, deviation, tvShapeBuilder::maxChords);
    const long segments = std::max(1L, plan.chords);
    const double cosR = std::cos(arc.rotation * kDegree), sinR = std::sin(arc.rotation * kDegree);
    feature.resetCoords();
    for (long i = 0; i <= segments; ++i) {
        const double t = arc.from * kDegree + sweep * static_cast<double>(i) / static_cast<double>(segments);
        const double ex = arc.primary * std::cos(t), ey = arc.secondary * std::sin(t);
        feature.addCoordinate(arc.x + ex * cosR - ey * sinR, arc.y + ex * sinR + ey * cosR, 0.0);
    }
    feature.setGeometryType(VKX_GEOM_LINE);
    ++arcs_;
    farthest_ = std::max(farthest_, plan.distance);
    if (plan.capped)
        warnings_.warn("Arcs stroked further from their arc than asked",
                       "An arc of feature type `" + feature.featureType() + "' (radius " + formatNumber(radius) +
                           ") needs more than " + std::to_string(tvShapeBuilder::maxChords) +
                           " straight segments to keep within " + tvDistanceText(deviation) +
                           " of it: it is stroked into that many, which lie up to " + tvDistanceText(plan.distance) +
                           " from the arc");
    return true;
}

std::vector<std::string> ArcStrokes::summary() const
{
    std::vector<std::string> lines;
    if (arcs_ > 0)
        lines.push_back("Arcs stroked into straight segments by the engine: " + std::to_string(arcs_) + ", at most " +
                        tvDistanceText(farthest_) + " from their arcs");
    for (std::string& line : warnings_.summary())
        lines.push_back(std::move(line));
    return lines;
}

} // namespace vkxengine
