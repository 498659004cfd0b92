// The lines of the ITF output: a feature's line as STPT, LIPT and ARCP records, arcs in their own
// direction, and the parts of one line that arrive one by one joined into the object they came from.
#include <algorithm>
#include <cmath>
#include <optional>

#include "InterlisElement.h"
#include "InterlisKind.h"
#include "ItfOutput.h"
#include "ItfTableFiles.h"
#include "ItfValues.h"
#include "tvNumbers.h"
#include "tvPrimitives.h"
#include "tvShapeBuilder.h"
#include "tvtCArc.h"
#include "tvuFeature.h"

namespace {

// The angle attributes of an arc given by its centre; the rotation is also read under the name the
// reader gives it.
struct ArcAngles {
    double radius = 0.0;
    double start = 0.0;
    double sweep = 360.0;
};

ArcAngles arcAngles(tvuFeature& feature, double radius)
{
    ArcAngles angles;
    double axis = 0.0;
    angles.radius = std::fabs(feature.getAttribute("ellipse_pax", axis) ? axis : radius);
    double rotation = 0.0;
    if (!feature.getAttribute("ellipse_rotation", rotation))
        feature.getAttribute("ellipse_rot", rotation);
    if (rotation < 0)
        rotation += 360.0;
    feature.getAttribute("ellipse_stangle", angles.start);
    angles.start += rotation;
    feature.getAttribute("ellipse_swangle", angles.sweep);
    return angles;
}

// The point the arc was given through between its ends, where its reader kept its angle and it lies on
// the arc: a transfer's ARCP written again as it was read.
std::optional<tvtCoordinate> ownMiddle(tvuFeature& feature, const tvtCoordinate& centre, const ArcAngles& angles)
{
    double angle = 0.0;
    if (!feature.getAttribute("ellipse_midangle", angle) || !std::isfinite(angle))
        return std::nullopt;
    const double along = std::fmod((angles.sweep >= 0.0 ? angle - angles.start : angles.start - angle) + 720.0, 360.0);
    if (!(along > 0.0 && along < std::fabs(angles.sweep)))
        return std::nullopt;
    const double radians = angle / tvDegreesPerRadian;
    return tvtCoordinate(centre.x() + angles.radius * std::cos(radians), centre.y() + angles.radius * std::sin(radians));
}

} // namespace

// --- lines ----------------------------------------------------------------------------------------

bool ItfOutput::writeVertex(std::string& out, const char* keyword, const tvtCoordinate& c,
                            const InterlisElement& attribute, bool computed, bool computedHeight)
{
    const bool withZ = attribute.vertexKind() == KIND_COORD3;
    flattened_ = flattened_ || (!withZ && c.hasZ() && c.z() != 0.0);
    out += keyword;
    if (!writeCoordinates(out, c, attribute, withZ, computed, computed || computedHeight))
        return false;
    out += itfLineEnd;
    return true;
}

// The arc as straight segments that stay within half a unit of the last decimal the vertices are
// written with.
bool ItfOutput::strokeWithinDecimals(const tvtCArc& arc, const InterlisElement& attribute, const tvtCoordinate& centre,
                                     std::vector<LinePoint>& points)
{
    const int decimals = std::clamp(attribute.range1().real ? attribute.range1().decimals : 0, 0, 9);
    std::vector<tvtCoordinate> stroked;
    tvShapeBuilder builder;
    if (!builder.strokeArcToList(arc, 0.5 * std::pow(10.0, -decimals), stroked))
        return false;
    if (plan_ != nullptr) {
        ++plan_->arcsStroked;
        plan_->farthestStroke = std::max(plan_->farthestStroke, builder.lastStroke().distance);
    }
    for (const tvtCoordinate& c : stroked)
        points.push_back(
            {centre.hasZ() ? tvtCoordinate(c.x(), c.y(), centre.z()) : tvtCoordinate(c.x(), c.y()), false, true});
    return true;
}

void ItfOutput::writeEmptyLine()
{
    record_ += itfLineEnd;
    record_ += "ELIN";
}

// An arc given by its centre, its radius and its angles. The engine hands every such arc over
// counter-clockwise; a negative radius says that it runs clockwise, so it is written from its end.
ItfOutput::Value ItfOutput::arcPoints(tvuFeature& feature, const InterlisElement& attribute,
                                      const tvtCoordinate& centre, double radius, std::vector<LinePoint>& points)
{
    const ArcAngles angles = arcAngles(feature, radius);
    tvtCArc circle;
    // An arc in degrees is a small one: its points are told apart as finely as the coordinates.
    circle.setPrecision(tvFittedPrecision(std::max(std::fabs(centre.x()), std::fabs(centre.y())), circle.precision()));
    if (!circle.setByAngles(centre, angles.radius, angles.start, angles.sweep)) {
        logMessage(702040, {featureType_.c_str(), "arc"}, VKX_LOG_WARN);
        return Value::refused;
    }
    // An arc without heights keeps none: a continued line gives it the height it starts from.
    const auto at = [&](const tvtCoordinate& c) {
        return centre.hasZ() ? tvtCoordinate(c.x(), c.y(), centre.z()) : tvtCoordinate(c.x(), c.y());
    };
    if (attribute.kind() != KIND_LINE_STRAIGHTS) {
        points = {{at(circle.startPoint()), false, true},
                  {at(ownMiddle(feature, centre, angles).value_or(circle.midPoint())), true, true},
                  {at(circle.endPoint()), false, true}};
    } else if (!strokeWithinDecimals(circle, attribute, centre, points)) {
        logMessage(702040, {featureType_.c_str(), "arc"}, VKX_LOG_WARN);
        return Value::refused;
    }
    if (radius < 0.0)
        std::reverse(points.begin(), points.end());
    return Value::written;
}

// The vertices of the feature's line, in its own direction, its arcs by their middle points where the
// line type takes arcs (POLYLINE WITH (STRAIGHTS) takes no ARCP record: arcs become straight segments).
ItfOutput::Value ItfOutput::linePoints(tvuFeature& feature, const InterlisElement& attribute,
                                       std::vector<LinePoint>& points)
{
    points.clear();
    tvCoordinateList list;
    std::int32_t type = tvTypeVoid;
    if (!feature.getCoordinates(list, type, -1)) {
        logMessage(702040, {featureType_.c_str(), "aggregate"}, VKX_LOG_WARN);
        return Value::refused;
    }
    if (list.empty())
        return Value::missing;
    if (type != tvTypePoint && type != tvTypeLine && type != tvTypeLineString && type != tvTypePolygon) {
        logMessage(702040, {featureType_.c_str(), tvTypeName(type).c_str()}, VKX_LOG_WARN);
        return Value::refused;
    }
    double radius = 0.0;
    feature.getAttribute("radius", radius);
    if (radius != 0.0 && list.size() == 1)
        return arcPoints(feature, attribute, list[0], radius, points);
    if (list.size() == 1 && type == tvTypeLineString) {
        // A line whose vertices are all one point: written from that point to itself, as it came.
        points = {{list[0], false}, {list[0], false}};
        return Value::written;
    }
    if (list.size() == 1) {
        logMessage(702040, {featureType_.c_str(), "point"}, VKX_LOG_WARN);
        return Value::refused;
    }
    if (radius != 0.0 && list.size() == 2)
        logMessage(702051, {tvTypeName(type).c_str(), "2", tvFormatDouble(radius).c_str()});
    // A stroked arc: its start, middle and end, in the line's own direction; three points that make no
    // arc stay the straight line they are.
    const std::size_t middle = (list.size() - 1) / 2;
    tvtCArc probe;
    probe.setPrecision(
        tvFittedPrecision(std::max(std::fabs(list.front().x()), std::fabs(list.front().y())), probe.precision()));
    if (radius != 0.0 && list.size() > 2 && attribute.kind() != KIND_LINE_STRAIGHTS &&
        probe.set(list.front(), list[middle], list.back())) {
        points = {{list.front(), false}, {list[middle], true}, {list.back(), false}};
        return Value::written;
    }
    for (const tvtCoordinate& c : list)
        points.push_back({c, false});
    return Value::written;
}

bool ItfOutput::writeVertices(std::string& out, const std::vector<LinePoint>& points, std::size_t first,
                              const InterlisElement& attribute)
{
    for (std::size_t i = first; i < points.size(); ++i) {
        const char* keyword = i == 0 ? "STPT " : points[i].arcMiddle ? "ARCP " : "LIPT ";
        if (!writeVertex(out, keyword, points[i].c, attribute, points[i].computed))
            return false;
    }
    return true;
}

// The line's block up to its last vertex; its ELIN follows when the object is stored.
ItfOutput::Value ItfOutput::writeLine(tvuFeature& feature, const InterlisElement& attribute)
{
    const Value value = linePoints(feature, attribute, linePoints_);
    if (value != Value::written)
        return value;
    record_ += itfLineEnd;
    lineOffset_ = record_.size();
    if (!writeVertices(record_, linePoints_, 0, attribute))
        return Value::refused;
    lineWritten_ = true;
    return Value::written;
}

bool ItfOutput::sameVertex(const tvtCoordinate& a, const tvtCoordinate& b, const InterlisElement& attribute) const
{
    const auto tolerance = [](const InterlisRange& r) {
        return r.real ? 0.5 * std::pow(10.0, -std::clamp(r.decimals, 0, 15)) : 0.5;
    };
    return std::fabs(a.x() - b.x()) < tolerance(attribute.range1()) &&
           std::fabs(a.y() - b.y()) < tolerance(attribute.range2());
}

// A feature of the waiting object's table with its identifier is a part of its line: a part that
// starts where the line ends continues it. A part whose line cannot be written fails.
bool ItfOutput::continuesPending(tvuFeature& feature, const TablePlan& plan, bool& continued)
{
    continued = false;
    tvtString oid;
    if (pending_.plan != &plan || !feature.getAttribute("interlis_oid", oid) || !itfIsOneWord(std::string_view(oid.c_str(), oid.length())))
        return true;
    std::string identifier;
    encodeText(oid, "interlis_oid", identifier);
    if (identifier != pending_.ownIdentifier)
        return true;
    const InterlisElement& line = *pending_.line;
    const Value value = linePoints(feature, line, linePoints_);
    if (value == Value::refused)
        return false;
    if (value != Value::written || !sameVertex(linePoints_.front().c, pending_.last, line))
        return true;
    flattened_ = false;
    if (lacksHeights(linePoints_, line)) {
        if (pending_.tail.empty()) {
            pending_.tailOffset = pending_.record.size();
            pending_.heightBefore = pending_.last.z();
            pending_.heightKnown = pending_.last.hasZ();
        }
        pending_.tail.insert(pending_.tail.end(), linePoints_.begin() + 1, linePoints_.end());
        // meanwhile the height before them
        if (!writeTail(pending_.heightBefore, false, pending_.heightKnown))
            return false;
    } else {
        if (!pending_.tail.empty() &&
            !writeTail(linePoints_.front().c.z(), true, pending_.heightKnown || linePoints_.front().c.hasZ()))
            return false;
        std::string more;
        if (!writeVertices(more, linePoints_, 1, line))
            return false;
        pending_.record += more;
    }
    pending_.last = linePoints_.back().c;
    pending_.flattened = pending_.flattened || flattened_;
    continued = true;
    return true;
}

// Vertices without heights in a line with heights.
bool ItfOutput::lacksHeights(const std::vector<LinePoint>& points, const InterlisElement& line) const
{
    return line.vertexKind() == KIND_COORD3 && points.size() > 1 && !points[1].c.hasZ();
}

// Writes the vertices that wait for their heights, which run evenly from the height before them to
// heightAfter; at the start of the line they all take heightAfter. Once the height after them is
// known (settled) they wait no longer. Heights derived from no coordinate's height (known false) make
// no height of their own.
bool ItfOutput::writeTail(double heightAfter, bool settled, bool known)
{
    pending_.record.resize(pending_.tailOffset);
    const double from = pending_.tailHasStart ? heightAfter : pending_.heightBefore;
    const std::vector<LinePoint>& tail = pending_.tail;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const double t = static_cast<double>(i + 1) / static_cast<double>(tail.size());
        const tvtCoordinate c = known ? tvtCoordinate(tail[i].c.x(), tail[i].c.y(), from + (heightAfter - from) * t)
                                      : tvtCoordinate(tail[i].c.x(), tail[i].c.y());
        const char* keyword = pending_.tailHasStart && i == 0 ? "STPT " : tail[i].arcMiddle ? "ARCP " : "LIPT ";
        // the heights are made here
        if (!writeVertex(pending_.record, keyword, c, *pending_.line, tail[i].computed, true))
            return false;
    }
    if (settled) {
        pending_.tail.clear();
        pending_.tailHasStart = false;
    }
    return true;
}
