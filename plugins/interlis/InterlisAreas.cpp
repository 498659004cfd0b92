// Areas combined by the reader itself. With COMPLEX_FEATURE_HANDLING combine, the objects of a table
// with an AREA attribute are collected with their boundary lines as a surface table's are
// (InterlisSurfaces.cpp); the lines form a network whose faces go to the objects whose centroid lies
// in them. Each object is then delivered as the table's features are, the area in its centroid's place.

#include "InterlisTransferReader.h"

#include "tvNumbers.h"
#include "tvuFeature.h"

namespace {

bool isPointKind(std::int32_t kind)
{
    return !interlisIsLineKind(kind);
}

} // namespace

// The table's geometries as they are delivered, and where the centroid stands among the points.
void InterlisTransferReader::collectAreaCentroids()
{
    surfaces_.types = featureTypeNames_;
    surfaces_.geometryKinds.clear();
    surfaces_.areaPoint = 0;
    bool areaSeen = false;
    for (std::size_t g : geometries_) {
        const std::int32_t kind = attributes_[g].kind();
        surfaces_.geometryKinds.push_back(kind);
        areaSeen = areaSeen || g == surfaceAttribute();
        if (!areaSeen && isPointKind(kind))
            ++surfaces_.areaPoint;
        // Only the points of an object are kept while its areas are built, so its other lines go.
        if (g != surfaceAttribute() && !isPointKind(kind))
            logMessage(702132, {tableName_.c_str(), attributeNames_[g].c_str()}, VKX_LOG_WARN);
    }
}

// Each face to the object whose centroid lies inside it; the first object keeps a face two centroids
// share.
void InterlisTransferReader::assignAreas()
{
    std::vector<tvtPolyline> lines;
    for (auto& [owner, bounding] : surfaces_.boundaries)
        for (tvtPolyline& line : bounding)
            lines.push_back(std::move(line));
    surfaces_.boundaries.clear();
    surfaces_.faces.build(lines);
    std::vector<std::size_t> owners(surfaces_.faces.size(), surfaces_.objects.size());
    for (std::size_t i = 0; i < surfaces_.objects.size(); ++i) {
        SurfaceObject& object = surfaces_.objects[i];
        const bool hasCentroid = surfaces_.areaPoint < object.points.size() && !object.points[surfaces_.areaPoint].isEmpty();
        const std::size_t face =
            hasCentroid ? surfaces_.faces.faceAt(object.points[surfaces_.areaPoint].coordinate()) : owners.size();
        if (face == owners.size()) {
            logMessage(702128, {object.id.c_str(), surfaces_.lineTable.c_str()}, VKX_LOG_WARN);
        } else if (owners[face] < surfaces_.objects.size()) {
            logMessage(702130, {surfaces_.objects[owners[face]].id.c_str(), object.id.c_str(), surfaces_.lineTable.c_str()},
                       VKX_LOG_WARN);
        } else {
            owners[face] = i;
            object.face = face;
        }
    }
    tellAreaFaults(owners);
}

// Faces no centroid claims, and lines that bound no face.
void InterlisTransferReader::tellAreaFaults(const std::vector<std::size_t>& owners)
{
    for (std::size_t k = 0; k < owners.size(); ++k) {
        if (owners[k] < surfaces_.objects.size())
            continue;
        const tvtCoordinate& corner = surfaces_.faces.face(k).ring(0).vertex(0);
        const std::string at = std::string(tvFormatDouble(corner.x(), 3).c_str()) + " " + tvFormatDouble(corner.y(), 3).c_str();
        logMessage(702129, {surfaces_.lineTable.c_str(), at.c_str()}, VKX_LOG_WARN);
    }
    const std::size_t loose = surfaces_.faces.looseLines() + surfaces_.faces.invalidFaces();
    if (loose > 0)
        logMessage(702131, {std::to_string(loose).c_str(), surfaces_.lineTable.c_str()}, VKX_LOG_WARN);
}

// One feature per geometry attribute of each collected object, in the table's order.
bool InterlisTransferReader::deliverArea(tvuFeature& feature)
{
    if (surfaces_.next >= surfaces_.objects.size() || surfaces_.types.empty())
        return deliveryEnds();
    const SurfaceObject& object = surfaces_.objects[surfaces_.next];
    const std::size_t geometry = surfaces_.nextGeometry;
    if (++surfaces_.nextGeometry >= surfaces_.types.size()) {
        surfaces_.nextGeometry = 0;
        ++surfaces_.next;
    }
    setCollectedObject(feature, object, surfaces_.types[geometry]);
    setAreaGeometry(feature, object, geometry);
    return true;
}

// The area where the centroid found one, else the point; a line of an area table is not kept.
void InterlisTransferReader::setAreaGeometry(tvuFeature& feature, const SurfaceObject& object, std::size_t geometry)
{
    const std::int32_t kind = surfaces_.geometryKinds[geometry];
    if (interlisIsAreaKind(kind) && object.face < surfaces_.faces.size()) {
        feature.setAttribute("interlis_type", tvtString("interlis_region"));
        feature.setShape(surfaces_.faces.face(object.face));
        return;
    }
    feature.clearGeometry();
    if (!isPointKind(kind)) {
        feature.setAttribute("interlis_type", tvtString("interlis_polyline"));
        return;
    }
    std::size_t point = 0;
    for (std::size_t g = 0; g < geometry; ++g)
        point += isPointKind(surfaces_.geometryKinds[g]) ? 1 : 0;
    feature.setAttribute("interlis_type", tvtString("interlis_point"));
    if (point < object.points.size() && !object.points[point].isEmpty())
        feature.setShape(object.points[point]);
}
