#pragma once
// The plug-ins' feature over an engine feature. A reader attaches the engine feature it must fill
// (attachForWriting), a writer the one it must read (attachForReading); at most one is attached.
// Setters need a feature to write into, getters one to read from; without it they fail with 51.
//
// Geometry mapping (tv type to engine code): point 1; line string 2; ring 4 when closed, else 2;
// polygon 4, or 8 (donut) with holes; arc and circle 1, the centre, with the axis, rotation and angle
// attributes; anything else 0. Reading the other way builds the caller's kind of shape from the engine
// code; an aggregate (512) becomes a tvcComplex of its parts.

#include "tvuFeature.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class tvcComplex;

class tvvkxFeature : public tvuFeature {
public:
    explicit tvvkxFeature(const tvtString* attributeNames);

    // The reader side: this object fills the feature.
    void attachForWriting(IVKXFeature& feature);
    // The writer side: this object reads the feature.
    void attachForReading(const IVKXFeature& feature);
    // The feature attached for reading, else the one attached for writing, else null.
    const IVKXFeature* engineFeature() const;

    bool setFeatureType(const tvtString& type) override;
    bool setAttribute(const char* name, std::int32_t value) override;
    bool setAttribute(const char* name, double value) override;
    bool setAttribute(const char* name, const tvtString& value) override;
    // The same from the caller's text, with no copy of it on the way to the engine.
    bool setText(const char* name, const char* value);
    bool clearGeometry() override;
    // 32 point, 52 line, 54 arc (its five attributes 0.0), 64 and 80 polygon, 68 point with the circle's
    // three attributes 0.0, anything else no geometry; the coordinates are emptied.
    bool setGeometryType(std::int32_t type) override;
    bool setPoint(const tvtCoordinate& c) override;
    bool setCoordinates(const tvCoordinateList& list, std::int32_t type) override;
    bool setShape(const tvtShape& shape) override;
    bool getFeatureType(tvtString& type) override;
    // Needs no attached feature: 0 without one.
    std::uint32_t numCoordinates() override;
    bool getAttribute(const char* name, std::int32_t& value) override;
    bool getAttribute(const char* name, double& value) override;
    bool getAttribute(const char* name, tvtString& value) override;
    bool getPoint(tvtCoordinate& c, std::int32_t part) override;
    bool getCoordinates(tvCoordinateList& list, std::int32_t& type, std::int32_t part) override;
    std::unique_ptr<tvtShape> getShape(std::int32_t part) override;
    bool getShape(tvtShape& shape, std::int32_t part) override;

private:
    // Coordinates first to end (exclusive) of the engine's list, of engine kind `kind`.
    struct Part {
        int kind = 0;
        int first = 0;
        int end = 0;
    };

    IVKXFeature* writable();
    const IVKXFeature* readable();
    bool fail(int code, const char* argument = nullptr);
    void addCoordinate(const tvtCoordinate& c);
    void addVertices(const tvtPolyline& line);
    bool setArcAttributes(double radius, double rotation, double start, double sweep, bool withAngles);

    bool findPart(std::int32_t n, Part& part);
    // The header of the part at index h: its kind and the end of its coordinates, checked against end.
    bool partHeader(int h, int end, int& kind, int& partEnd);
    tvtCoordinate coordinateAt(int i) const;
    bool getDouble(AttributeName index, double& value);
    tvtShape* scratchForKind(int kind);
    bool buildShape(int kind, tvtShape& shape, int first, int end);
    bool buildCentred(tvtShape& shape, int first, int end);
    bool addVertex(tvtPolyline& line, const tvtCoordinate& c);
    bool buildLine(tvtPolyline& line, int first, int end);
    bool readRing(tvtPolyline& ring, int& index, int end);
    void countLeftOver(const tvtPolyline& ring, int index, int end);
    bool buildPolygon(int kind, tvtPolygon& polygon, int first, int end);
    bool buildComplex(tvcComplex& complex, int first, int end);
    void handOut(tvtShape& shape) const;
    // Fits the precision of the shapes built next to the part's coordinates.
    void fitPrecision(int first, int end);

    const IVKXFeature* read_ = nullptr;
    std::int8_t buildPrecision_ = tvtShape::defaultPrecision;
    IVKXFeature* written_ = nullptr;
    // The engine's answer to a text getter, kept so that no value needs a buffer of its own.
    tvvkxString text_;
};
