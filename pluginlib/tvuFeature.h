#pragma once
// The plug-ins' view of one feature: a feature type, named integer, double and string attributes, and a
// geometry handed over as library shapes or as coordinate lists. A plug-in's format code works only with
// this class; tvvkxFeature implements it over the engine's feature.
//
// Nothing throws. An operation that fails returns false (or null) and leaves a library message code in
// message(): 51 no feature to act on, 52 part number past the last part, 61 attribute missing, 81 an arc
// or circle attribute missing, 150 the geometry and the shape asked for do not fit, 151 unsupported
// geometry kind, 160 a vertex or ring refused by a shape, 165 a ring refused by a polygon.
//
// Arcs and circles travel as a centre point with attributes; their names come from the owner, in the
// order primary axis, secondary axis, rotation, start angle, sweep angle (angles in degrees).

#include <cstdint>
#include <memory>
#include <vector>

#include "tvtCoordinate.h"
#include "tvtShape.h"
#include "tvtString.h"
#include "tvuMessage.h"

class tvtCArc;
class tvtCircle;
class tvtPoint;
class tvtPolygon;
class tvtPolyline;
class tvtRing;

using tvCoordinateList = std::vector<tvtCoordinate>;

class tvuFeature {
public:
    // Indexes into the owner's array of five attribute names.
    enum AttributeName { primaryAxis = 0, secondaryAxis = 1, rotation = 2, startAngle = 3, sweepAngle = 4 };
    static constexpr int attributeNameCount = 5;

    // attributeNames: the owner's array of five names; not owned, must outlive the feature.
    explicit tvuFeature(const tvtString* attributeNames);
    tvuFeature(const tvuFeature&) = delete;
    tvuFeature& operator=(const tvuFeature&) = delete;

    virtual bool setFeatureType(const tvtString& type) = 0;                                    // 0
    virtual bool setAttribute(const char* name, std::int32_t value) = 0;                       // 1
    virtual bool setAttribute(const char* name, double value) = 0;                             // 2
    virtual bool setAttribute(const char* name, const tvtString& value) = 0;                   // 3
    virtual bool clearGeometry() = 0;                                                          // 4
    virtual bool setGeometryType(std::int32_t type) = 0;                                       // 5
    virtual bool setPoint(const tvtCoordinate& c) = 0;                                         // 6
    virtual bool setCoordinates(const tvCoordinateList& list, std::int32_t type) = 0;          // 7
    virtual bool setShape(const tvtShape& shape) = 0;                                          // 8
    virtual bool getFeatureType(tvtString& type) = 0;                                          // 9
    virtual std::uint32_t numCoordinates() = 0;                                                // 10
    virtual bool getAttribute(const char* name, std::int32_t& value) = 0;                      // 11
    virtual bool getAttribute(const char* name, double& value) = 0;                            // 12
    virtual bool getAttribute(const char* name, tvtString& value) = 0;                         // 13
    // Part -1, and any part of a feature that is no aggregate, mean the whole feature.
    virtual bool getPoint(tvtCoordinate& c, std::int32_t part) = 0;                            // 14
    // Appends the part's coordinates to the list and gives its tv type.
    virtual bool getCoordinates(tvCoordinateList& list, std::int32_t& type, std::int32_t part) = 0; // 15
    // A new shape owned by the caller, or null.
    virtual std::unique_ptr<tvtShape> getShape(std::int32_t part) = 0;                        // 16
    // Fills the caller's shape, whose type says what to make of the part.
    virtual bool getShape(tvtShape& shape, std::int32_t part) = 0;                             // 17
    virtual ~tvuFeature();

    // Stores the spatial reference and precision and hands both to every scratch shape, so that each shape
    // the feature makes afterwards carries them.
    void setSpatialReference(std::int32_t spatialReference, std::int8_t precision);
    // The spatial reference alone: each shape's precision is fitted to its coordinates again (as for a
    // feature whose owner never chose one).
    void setSpatialReference(std::int32_t spatialReference);
    std::int32_t spatialReference() const { return spatialReference_; }
    std::int8_t precision() const { return precision_; }

    // The feature's own scratch shape of a single-shape type (32, 52, 56, 64, 68, 80), or null: a stored
    // shape can be read straight into it and then handed to setShape.
    tvtShape* scratchShape(std::int32_t type);

    // What building the last shape (getShape) changed of the coordinates it was given: vertices that
    // lay closer to a neighbour than the shape's precision tells apart, merged with it (a vertex that
    // closed a ring on its first from a distance, and those a ring closed early left behind, among them),
    // and the rings and lines that this left without area or length. A shape built without a change, and
    // a feature newly attached, have none of either.
    struct Merged {
        std::int32_t vertices = 0;
        std::int32_t collapsed = 0;
        std::int8_t precision = tvtShape::defaultPrecision; // of the shape built
    };
    const Merged& merged() const { return merged_; }

    tvuMessage& message() { return message_; }
    const tvuMessage& message() const { return message_; }

protected:
    // The name at the index, or null when the owner gave no names.
    const char* attributeName(AttributeName index) const;

    const tvtString* attributeNames_;
    // Reused by every read; each keeps whatever a failed read left in it.
    std::unique_ptr<tvtPolygon> polygon_;
    std::unique_ptr<tvtRing> ring_;
    std::unique_ptr<tvtCircle> circle_;
    std::unique_ptr<tvtCArc> arc_;
    std::unique_ptr<tvtPolyline> polyline_;
    std::unique_ptr<tvtPoint> point_;
    tvtCoordinate coordinate_;
    tvuMessage message_;
    std::int32_t spatialReference_ = 0;
    std::int8_t precision_ = tvtShape::defaultPrecision;
    bool precisionSet_ = false; // the owner chose the precision
    Merged merged_;
};
