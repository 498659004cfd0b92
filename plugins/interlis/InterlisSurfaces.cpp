// Surfaces combined by the reader itself. With COMPLEX_FEATURE_HANDLING combine, a table with a
// SURFACE attribute is delivered one feature per object: its values and its surface, the outer ring
// and its holes joined from the boundary lines of the table's line table, which follows it in the
// file. An AREA table is collected the same way; its faces go to its objects in InterlisAreas.cpp. The
// engine then needs no factories to hand a surface on whole.

#include "InterlisTransferReader.h"

#include "tvNumbers.h"
#include "tvtCArc.h"
#include "tvtPolygon.h"
#include "tvuFeature.h"
#include "ItfValues.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes the values of an object that is only collected, not yet delivered.
class DiscardingFeature : public tvuFeature {
public:
    DiscardingFeature() : tvuFeature(nullptr) {}
    bool setFeatureType(const tvtString&) override { return true; }
    bool setAttribute(const char*, std::int32_t) override { return true; }
    bool setAttribute(const char*, double) override { return true; }
    bool setAttribute(const char*, const tvtString&) override { return true; }
    bool clearGeometry() override { return true; }
    bool setGeometryType(std::int32_t) override { return true; }
    bool setPoint(const tvtCoordinate&) override { return true; }
    bool setCoordinates(const tvCoordinateList&, std::int32_t) override { return true; }
    bool setShape(const tvtShape&) override { return true; }
    bool getFeatureType(tvtString&) override { return false; }
    std::uint32_t numCoordinates() override { return 0; }
    bool getAttribute(const char*, std::int32_t&) override { return false; }
    bool getAttribute(const char*, double&) override { return false; }
    bool getAttribute(const char*, tvtString&) override { return false; }
    bool getPoint(tvtCoordinate&, std::int32_t) override { return false; }
    bool getCoordinates(tvCoordinateList&, std::int32_t&, std::int32_t) override { return false; }
    std::unique_ptr<tvtShape> getShape(std::int32_t) override { return nullptr; }
    bool getShape(tvtShape&, std::int32_t) override { return false; }
};

bool samePoint(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

// Chains the lines into closed rings: each ring grows by the line that starts or ends where it ends.
// A chain that never closes is no ring; false then.
bool chainRings(std::vector<tvtPolyline> lines, std::vector<tvtRing>& rings)
{
    while (!lines.empty()) {
        tvtPolyline chain = std::move(lines.back());
        lines.pop_back();
        while (!chain.isClosed()) {
            const auto next = std::find_if(lines.begin(), lines.end(), [&](const tvtPolyline& line) {
                return samePoint(line.startPoint(), chain.endPoint()) || samePoint(line.endPoint(), chain.endPoint());
            });
            if (next == lines.end() || !chain.append(*next, samePoint(next->startPoint(), chain.endPoint())))
                return false;
            lines.erase(next);
        }
        rings.emplace_back(chain);
    }
    return true;
}

} // namespace

std::string InterlisTransferReader::objectKey(const Value& value)
{
    std::string key;
    if (value.kind == 0)
        itfAppendInteger(key, value.integer);
    else
        key = value.kind == 1 ? tvFormatDouble(value.real).c_str() : value.text;
    return key;
}

std::size_t InterlisTransferReader::surfaceAttribute() const
{
    for (std::size_t i = 0; i < attributes_.size(); ++i)
        if (interlisIsSurfaceKind(attributes_[i].kind()) || interlisIsAreaKind(attributes_[i].kind()))
            return i;
    return attributes_.size();
}

// A table with a surface or an area, or a line table met before it.
bool InterlisTransferReader::combinesBoundaries() const
{
    return combine_ && (surfaceAttribute() < attributes_.size() || tableKind_ == KIND_SURFACETABLE ||
                        tableKind_ == KIND_AREATABLE);
}

// The objects of the current table, then the boundaries of its line table; the walk stops at the first
// object after them. A failure ends the collection: what was read whole is delivered before it.
void InterlisTransferReader::collectSurfaces()
{
    surfaces_ = Surfaces();
    const auto isLineTable = [this] { return tableKind_ == KIND_SURFACETABLE || tableKind_ == KIND_AREATABLE; };
    // The line table follows its table in a transfer file; one that comes first is taken as well.
    if (isLineTable()) {
        surfaces_.lineTable = tableName_.c_str();
        surfaces_.areas = tableKind_ == KIND_AREATABLE;
        collectBoundaries();
        if (surfaces_.status == 0 && moreObjects_ && surfaceAttribute() < attributes_.size() &&
            lineTableName() == surfaces_.lineTable)
            collectObjects();
    } else {
        collectObjects();
        if (surfaces_.status == 0 && moreObjects_ && isLineTable() && surfaces_.lineTable == tableName_.c_str())
            collectBoundaries();
    }
    if (surfaces_.areas)
        assignAreas();
    else
        tellUnboundLines();
    surfaces_.delivering = true;
}

std::string InterlisTransferReader::lineTableName() const
{
    return std::string(tableName_.c_str()) + "_" + attributeNames_[surfaceAttribute()].c_str();
}

// The objects of the current table, with the values each holds.
void InterlisTransferReader::collectObjects()
{
    DiscardingFeature scratch;
    const std::int32_t table = tableId_;
    surfaces_.type = featureTypeNames_.front();
    surfaces_.names = attributeNames_;
    surfaces_.lineTable = lineTableName();
    surfaces_.areas = interlisIsAreaKind(attributes_[surfaceAttribute()].kind());
    if (surfaces_.areas)
        collectAreaCentroids();
    while (surfaces_.status == 0 && moreObjects_ && tableId_ == table) {
        if ((surfaces_.status = readObject(scratch)) != 0)
            break;
        std::string key = objectId_;
        if (model_.numericTids() && objectNumbered_) {
            key.clear();
            itfAppendInteger(key, objectNumber_);
        }
        surfaces_.objects.push_back(
            {std::move(key), objectId_, objectNumber_, objectNumbered_, remembered_, std::move(points_)});
        remembered_.clear();
        points_.clear();
        surfaces_.status = advanceToNextObject();
    }
}

// Boundary lines that name no object of their table are left out, and counted.
void InterlisTransferReader::tellUnboundLines()
{
    std::size_t unbound = 0;
    for (const auto& boundary : surfaces_.boundaries)
        if (std::none_of(surfaces_.objects.begin(), surfaces_.objects.end(),
                         [&](const SurfaceObject& object) { return object.key == boundary.first; }))
            unbound += boundary.second.size();
    if (unbound > 0)
        logMessage(702127, {std::to_string(unbound).c_str(), surfaces_.lineTable.c_str()}, VKX_LOG_WARN);
}

// The boundary lines of the current line table, by the identifier of the object they bound. Their own
// values (line attributes) have no place on a surface: that they are left out is said once.
void InterlisTransferReader::collectBoundaries()
{
    DiscardingFeature scratch;
    const std::int32_t lineTable = tableId_;
    bool valuesLeft = false;
    while (surfaces_.status == 0 && moreObjects_ && tableId_ == lineTable) {
        if ((surfaces_.status = readObject(scratch)) != 0)
            break;
        std::string owner;
        for (const Value& v : remembered_) {
            if (v.attribute == 0)
                owner = objectKey(v);
            valuesLeft = valuesLeft || (v.attribute > 0 && !interlisIsLineKind(attributes_[v.attribute].kind()));
        }
        std::vector<tvtPolyline>& lines = surfaces_.boundaries[owner];
        for (Line& line : lines_) {
            tvtPolyline joined;
            for (const auto& part : line.parts)
                appendPart(joined, *part);
            if (joined.numPoints() > 1)
                lines.push_back(std::move(joined));
            line.clear();
        }
        remembered_.clear();
        surfaces_.status = advanceToNextObject();
    }
    if (valuesLeft)
        logMessage(702124, {surfaces_.lineTable.c_str()}, VKX_LOG_WARN);
}

void InterlisTransferReader::appendPart(tvtPolyline& line, const tvtCurve& part)
{
    if (part.type() == tvTypeCircularArc) {
        tvtPolyline stroked;
        if (!strokeWithHeights(static_cast<const tvtCArc&>(part), arcDeviation_, stroked))
            return;
        line.append(stroked, true);
        if (!arcsStrokedTold_) {
            arcsStrokedTold_ = true;
            logMessage(702125, {surfaces_.lineTable.c_str()});
        }
        return;
    }
    line.append(static_cast<const tvtPolyline&>(part), true);
}

// The next collected object with its surface; false when none is left (the collection's failure, if
// any, is then the reader's).
bool InterlisTransferReader::deliverSurface(tvuFeature& feature)
{
    if (surfaces_.areas)
        return deliverArea(feature);
    if (surfaces_.next >= surfaces_.objects.size())
        return deliveryEnds();
    const SurfaceObject& object = surfaces_.objects[surfaces_.next++];
    setCollectedObject(feature, object, surfaces_.type);
    feature.setAttribute("interlis_type", tvtString("interlis_region"));
    tvtPolygon polygon;
    const auto found = surfaces_.boundaries.find(object.key);
    if (found == surfaces_.boundaries.end() || !surfaceOf(found->second, polygon)) {
        feature.clearGeometry();
        if (found != surfaces_.boundaries.end())
            logMessage(702126, {object.id.c_str(), surfaces_.lineTable.c_str()}, VKX_LOG_WARN);
        return true;
    }
    feature.setShape(polygon);
    return true;
}

// False: every collected object is delivered.
bool InterlisTransferReader::deliveryEnds()
{
    surfaces_.delivering = false;
    if (surfaces_.status != 0)
        failed_ = true;
    return false;
}

void InterlisTransferReader::setCollectedObject(tvuFeature& feature, const SurfaceObject& object,
                                                const tvtString& type)
{
    feature.setFeatureType(type);
    // The values under the names of their own table: the walk has moved on to the next one.
    setValues(feature, object.values, surfaces_.names);
    objectId_ = object.id;
    objectNumber_ = object.number;
    objectNumbered_ = object.numbered;
    setObjectId(feature);
}

// The largest ring is the outer one, the others its holes.
bool InterlisTransferReader::surfaceOf(const std::vector<tvtPolyline>& lines, tvtPolygon& polygon)
{
    std::vector<tvtRing> rings;
    if (!chainRings(lines, rings) || rings.empty())
        return false;
    std::sort(rings.begin(), rings.end(),
              [](const tvtRing& a, const tvtRing& b) { return std::fabs(a.area()) > std::fabs(b.area()); });
    for (const tvtRing& ring : rings)
        if (!polygon.addRing(ring))
            return false;
    return true;
}
