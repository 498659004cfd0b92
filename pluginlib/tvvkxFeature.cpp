#include "tvvkxFeature.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <typeinfo>

#include "tvPrimitives.h"
#include "tvcComplex.h"
#include "tvtCArc.h"
#include "tvtPoint.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvvkxString.h"

namespace {

constexpr int codeNoFeature = 51;
constexpr int codeNoSuchPart = 52;
constexpr int codeMissingAttribute = 61;
constexpr int codeMissingArcAttribute = 81;
constexpr int codeTypeMismatch = 150;
constexpr int codeUnsupportedType = 151;
constexpr int codeRefusedVertex = 160;
constexpr int codeRefusedRing = 165;

// An engine number truncated to an integer; a value no int can hold (or not a number) gives the
// smallest int, which no kind or count takes.
int truncated(double v)
{
    if (!(v > static_cast<double>(std::numeric_limits<int>::min()) &&
          v < static_cast<double>(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The shape as its class when its type code says it is one (a type code can be set on any shape).
template <typename T> T* as(tvtShape& shape, std::int32_t type)
{
    return shape.type() == type ? dynamic_cast<T*>(&shape) : nullptr;
}

template <typename T> const T* as(const tvtShape& shape, std::int32_t type)
{
    if (shape.type() != type)
        return nullptr;
    // A shape of the class itself, the common case, needs no search of its class tree.
    if (typeid(shape) == typeid(T))
        return static_cast<const T*>(&shape);
    return dynamic_cast<const T*>(&shape);
}

} // namespace

tvvkxFeature::tvvkxFeature(const tvtString* attributeNames) : tvuFeature(attributeNames) {}

void tvvkxFeature::attachForWriting(IVKXFeature& feature)
{
    written_ = &feature;
    read_ = nullptr;
}

void tvvkxFeature::attachForReading(const IVKXFeature& feature)
{
    read_ = &feature;
    written_ = nullptr;
    // Nothing of another feature's shape was merged in this one.
    merged_ = Merged{};
}

const IVKXFeature* tvvkxFeature::engineFeature() const
{
    return read_ != nullptr ? read_ : written_;
}

bool tvvkxFeature::fail(int code, const char* argument)
{
    message_.setError(code, argument);
    return false;
}

IVKXFeature* tvvkxFeature::writable()
{
    if (written_ == nullptr)
        fail(codeNoFeature);
    return written_;
}

const IVKXFeature* tvvkxFeature::readable()
{
    if (read_ == nullptr)
        fail(codeNoFeature);
    return read_;
}

// --- setters --------------------------------------------------------------------------------------

bool tvvkxFeature::setFeatureType(const tvtString& type)
{
    if (writable() == nullptr)
        return false;
    written_->setFeatureType(type.c_str());
    return true;
}

bool tvvkxFeature::setAttribute(const char* name, std::int32_t value)
{
    if (writable() == nullptr)
        return false;
    written_->setAttribute(name, static_cast<int>(value));
    return true;
}

bool tvvkxFeature::setAttribute(const char* name, double value)
{
    if (writable() == nullptr)
        return false;
    written_->setAttribute(name, value);
    return true;
}

bool tvvkxFeature::setAttribute(const char* name, const tvtString& value)
{
    return setText(name, value.c_str());
}

bool tvvkxFeature::setText(const char* name, const char* value)
{
    if (writable() == nullptr)
        return false;
    written_->setAttribute(name, value);
    return true;
}

bool tvvkxFeature::clearGeometry()
{
    if (writable() == nullptr)
        return false;
    written_->setGeometryType(VKX_GEOM_UNDEFINED);
    return true;
}

// Axis, rotation and, for an arc, the two angles, as doubles under the owner's names.
bool tvvkxFeature::setArcAttributes(double radius, double rotation, double start, double sweep, bool withAngles)
{
    if (attributeNames_ == nullptr)
        return fail(codeNoFeature, "attribute name");
    written_->setAttribute(attributeName(primaryAxis), radius);
    written_->setAttribute(attributeName(secondaryAxis), radius);
    written_->setAttribute(attributeName(AttributeName::rotation), rotation);
    if (withAngles) {
        written_->setAttribute(attributeName(startAngle), start);
        written_->setAttribute(attributeName(sweepAngle), sweep);
    }
    return true;
}

bool tvvkxFeature::setGeometryType(std::int32_t type)
{
    if (writable() == nullptr)
        return false;
    bool ok = true;
    switch (type) {
    case tvTypePoint:
        written_->setGeometryType(VKX_GEOM_POINT);
        break;
    case tvTypeLineString:
        written_->setGeometryType(VKX_GEOM_LINE);
        break;
    case tvTypeArc:
        written_->setGeometryType(VKX_GEOM_POINT);
        ok = setArcAttributes(0.0, 0.0, 0.0, 0.0, true);
        break;
    case tvTypeRing:
    case tvTypePolygon:
        written_->setGeometryType(VKX_GEOM_POLYGON);
        break;
    case tvTypeCircle:
        written_->setGeometryType(VKX_GEOM_POINT);
        ok = setArcAttributes(0.0, 0.0, 0.0, 0.0, false);
        break;
    default:
        written_->setGeometryType(VKX_GEOM_UNDEFINED);
        break;
    }
    written_->resetCoords();
    return ok;
}

void tvvkxFeature::addCoordinate(const tvtCoordinate& c)
{
    written_->addCoordinate(c.x(), c.y(), c.hasZ() ? c.z() : 0.0);
}

void tvvkxFeature::addVertices(const tvtPolyline& line)
{
    const std::uint32_t count = line.numPoints();
    for (std::uint32_t i = 0; i < count; ++i)
        addCoordinate(line.vertex(i));
}

bool tvvkxFeature::setPoint(const tvtCoordinate& c)
{
    if (writable() == nullptr)
        return false;
    written_->setGeometryType(VKX_GEOM_POINT);
    written_->resetCoords();
    written_->setDimension(c.hasZ() ? 3 : 2);
    addCoordinate(c);
    return true;
}

bool tvvkxFeature::setCoordinates(const tvCoordinateList& list, std::int32_t type)
{
    if (writable() == nullptr)
        return false;
    written_->resetCoords();
    int code = VKX_GEOM_UNDEFINED;
    if (!list.empty()) {
        switch (type) {
        case tvTypePoint:
            code = VKX_GEOM_POINT;
            break;
        case tvTypeLineString:
            code = VKX_GEOM_LINE;
            break;
        case tvTypeRing:
            code = VKX_GEOM_POLYGON;
            break;
        case tvTypePolygon:
            code = VKX_GEOM_DONUT;
            break;
        default:
            break;
        }
    }
    written_->setGeometryType(code);
    for (const tvtCoordinate& c : list)
        addCoordinate(c);
    return true;
}

bool tvvkxFeature::setShape(const tvtShape& shape)
{
    if (writable() == nullptr)
        return false;
    written_->setDimension(shape.point().hasZ() ? 3 : 2);
    written_->resetCoords();
    if (const auto* point = as<tvtPoint>(shape, tvTypePoint)) {
        written_->setGeometryType(VKX_GEOM_POINT);
        addCoordinate(point->coordinate());
    } else if (const auto* line = as<tvtPolyline>(shape, tvTypeLineString)) {
        written_->setGeometryType(VKX_GEOM_LINE);
        addVertices(*line);
    } else if (const auto* arc = as<tvtCArc>(shape, tvTypeCircularArc)) {
        written_->setGeometryType(VKX_GEOM_POINT);
        addCoordinate(arc->center());
        // The engine knows only counter-clockwise sweeps: a clockwise arc is written from its end.
        double start = arc->startAngle();
        double sweep = arc->sweepAngle();
        if (sweep < 0.0) {
            start += sweep;
            sweep = -sweep;
        }
        return setArcAttributes(arc->radius(), 0.0, start, sweep, true);
    } else if (const auto* ring = as<tvtRing>(shape, tvTypeRing)) {
        written_->setGeometryType(ring->isClosed() ? VKX_GEOM_POLYGON : VKX_GEOM_LINE);
        addVertices(*ring);
    } else if (const auto* circle = as<tvtCircle>(shape, tvTypeCircle)) {
        written_->setGeometryType(VKX_GEOM_POINT);
        addCoordinate(circle->center());
        return setArcAttributes(circle->radius(), 0.0, 0.0, 0.0, false);
    } else if (const auto* polygon = as<tvtPolygon>(shape, tvTypePolygon)) {
        written_->setGeometryType(polygon->numRings() < 2 ? VKX_GEOM_POLYGON : VKX_GEOM_DONUT);
        for (std::uint32_t i = 0; i < polygon->numRings(); ++i)
            addVertices(polygon->ring(i));
    } else {
        written_->setGeometryType(VKX_GEOM_UNDEFINED);
    }
    return true;
}

// --- getters --------------------------------------------------------------------------------------

bool tvvkxFeature::getFeatureType(tvtString& type)
{
    if (readable() == nullptr)
        return false;
    read_->getFeatureType(text_);
    type = text_.string();
    return true;
}

std::uint32_t tvvkxFeature::numCoordinates()
{
    const IVKXFeature* feature = engineFeature();
    return feature == nullptr ? 0 : static_cast<std::uint32_t>(feature->numCoords());
}

bool tvvkxFeature::getAttribute(const char* name, std::int32_t& value)
{
    if (readable() == nullptr)
        return false;
    int v = 0;
    if (read_->getAttribute(name, v) == 0)
        return fail(codeMissingAttribute);
    value = v;
    return true;
}

bool tvvkxFeature::getAttribute(const char* name, double& value)
{
    if (readable() == nullptr)
        return false;
    if (read_->getAttribute(name, value) == 0)
        return fail(codeMissingAttribute);
    return true;
}

namespace {

// The engine's text written straight into the caller's string: a huge value is copied once, and no
// copy of it stays behind in the feature.
class TextInto final : public IVKXString {
public:
    explicit TextInto(tvtString& target) : target_(target) {}
    const char* assign(const char* text) override
    {
        target_.assign(text != nullptr ? text : "");
        return text;
    }
    const char* data() const override { return target_.c_str(); }
    const char* assign(const char* text, int n) override
    {
        target_.assign("");
        if (text != nullptr && n > 0)
            target_.append(text, n);
        return text;
    }
    const char* c_str() const override { return target_.c_str(); }
    int length() const override { return static_cast<int>(target_.length()); }

private:
    tvtString& target_;
};

} // namespace

bool tvvkxFeature::getAttribute(const char* name, tvtString& value)
{
    if (readable() == nullptr)
        return false;
    TextInto into(value);
    if (read_->getAttribute(name, into) == 0)
        return fail(codeMissingAttribute);
    return true;
}

tvtCoordinate tvvkxFeature::coordinateAt(int i) const
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    if (read_->getDimension() == 3) {
        read_->getCoordinate(i, x, y, z);
        return tvtCoordinate(x, y, z);
    }
    read_->getCoordinate(i, x, y);
    return tvtCoordinate(x, y);
}

bool tvvkxFeature::partHeader(int h, int end, int& kind, int& partEnd)
{
    const int count = truncated(read_->getYCoordinate(h));
    // A count that is negative or runs past the list would loop for ever or read outside the list.
    if (count < 0 || count > end - h - 1)
        return fail(codeNoSuchPart);
    kind = truncated(read_->getXCoordinate(h));
    partEnd = h + 1 + count;
    return true;
}

bool tvvkxFeature::findPart(std::int32_t n, Part& part)
{
    if (readable() == nullptr)
        return false;
    part.kind = read_->getGeometryType();
    part.first = 0;
    part.end = read_->numCoords();
    if (part.kind != VKX_GEOM_AGGREGATE || n == -1)
        return true;
    const int count = part.end;
    int h = 0;
    for (std::int32_t i = 0; h < count; ++i) {
        int kind = 0;
        int partEnd = 0;
        if (!partHeader(h, count, kind, partEnd))
            return false;
        if (i == n) {
            part = Part{kind, h + 1, partEnd};
            return true;
        }
        h = partEnd;
    }
    return fail(codeNoSuchPart);
}

bool tvvkxFeature::getPoint(tvtCoordinate& c, std::int32_t part)
{
    Part p;
    if (!findPart(part, p))
        return false;
    if (p.kind != VKX_GEOM_POINT)
        return fail(codeTypeMismatch);
    if (p.first >= p.end)
        return fail(codeNoSuchPart);
    c = coordinateAt(p.first);
    return true;
}

bool tvvkxFeature::getCoordinates(tvCoordinateList& list, std::int32_t& type, std::int32_t part)
{
    Part p;
    if (!findPart(part, p))
        return false;
    switch (p.kind) {
    case VKX_GEOM_UNDEFINED:
        type = tvTypeVoid;
        return true;
    case VKX_GEOM_POINT:
        type = tvTypePoint;
        break;
    case VKX_GEOM_LINE:
        type = tvTypeLineString;
        break;
    case VKX_GEOM_POLYGON:
    case VKX_GEOM_DONUT:
        type = tvTypePolygon;
        break;
    default:
        return fail(codeUnsupportedType, "PIP/AGGREGATE");
    }
    for (int i = p.first; i < p.end; ++i)
        list.push_back(coordinateAt(i));
    return true;
}

void tvvkxFeature::handOut(tvtShape& shape) const
{
    shape.setSpatialReference(spatialReference_);
    shape.setPrecision(buildPrecision_);
}

// A shape handed to a writer keeps the vertices the engine gave it. Three decimals keep a millimetre of a
// projected system's coordinates, but merge vertices of longitudes and latitudes a hundred metres apart:
// coordinates of smaller numbers are compared to more decimals (about a billionth of their size), unless
// the owner chose a precision.
void tvvkxFeature::fitPrecision(int first, int end)
{
    buildPrecision_ = precision_;
    if (precisionSet_)
        return;
    double largest = 0.0;
    for (int i = first; i < end; ++i) {
        const tvtCoordinate c = coordinateAt(i);
        for (const double v : {c.x(), c.y()})
            if (std::isfinite(v))
                largest = std::max(largest, std::fabs(v));
    }
    buildPrecision_ = tvFittedPrecision(largest, precision_);
    for (tvtShape* shape : {static_cast<tvtShape*>(polygon_.get()), static_cast<tvtShape*>(ring_.get()),
                            static_cast<tvtShape*>(circle_.get()), static_cast<tvtShape*>(arc_.get()),
                            static_cast<tvtShape*>(polyline_.get()), static_cast<tvtShape*>(point_.get())})
        shape->setPrecision(buildPrecision_);
}

std::unique_ptr<tvtShape> tvvkxFeature::getShape(std::int32_t part)
{
    merged_ = Merged{};
    Part p;
    if (!findPart(part, p) || p.kind == VKX_GEOM_UNDEFINED)
        return nullptr;
    fitPrecision(p.first, p.end);
    merged_ = Merged{0, 0, buildPrecision_};
    if (p.kind == VKX_GEOM_AGGREGATE) {
        auto complex = std::make_unique<tvcComplex>();
        handOut(*complex);
        if (!buildComplex(*complex, p.first, p.end))
            return nullptr;
        return complex;
    }
    tvtShape* scratch = scratchForKind(p.kind);
    if (scratch == nullptr) {
        fail(codeUnsupportedType, "PIP/NOTYPE");
        return nullptr;
    }
    if (!buildShape(p.kind, *scratch, p.first, p.end))
        return nullptr;
    return scratch->clone();
}

// The scratch shape a part of this engine kind is built into; a polygon keeps a donut's holes.
tvtShape* tvvkxFeature::scratchForKind(int kind)
{
    switch (kind) {
    case VKX_GEOM_POINT:
        return point_.get();
    case VKX_GEOM_LINE:
        return polyline_.get();
    case VKX_GEOM_POLYGON:
    case VKX_GEOM_DONUT:
        return polygon_.get();
    default:
        return nullptr;
    }
}

bool tvvkxFeature::getShape(tvtShape& shape, std::int32_t part)
{
    merged_ = Merged{};
    Part p;
    if (!findPart(part, p))
        return false;
    // The caller's shape is built to the precision of the scratch shapes: rings in degrees stay rings.
    fitPrecision(p.first, p.end);
    shape.setPrecision(buildPrecision_);
    merged_ = Merged{0, 0, buildPrecision_};
    return buildShape(p.kind, shape, p.first, p.end);
}

// --- building shapes from coordinates --------------------------------------------------------------

bool tvvkxFeature::buildShape(int kind, tvtShape& shape, int first, int end)
{
    auto* line = as<tvtPolyline>(shape, tvTypeLineString);
    if (line == nullptr)
        line = as<tvtRing>(shape, tvTypeRing);
    auto* polygon = as<tvtPolygon>(shape, tvTypePolygon);
    switch (kind) {
    case VKX_GEOM_UNDEFINED:
        return true;
    case VKX_GEOM_POINT:
        return buildCentred(shape, first, end);
    case VKX_GEOM_LINE:
        return line != nullptr && buildLine(*line, first, end);
    case VKX_GEOM_POLYGON:
        if (line != nullptr) {
            int index = first;
            if (!readRing(*line, index, end))
                return false;
            countLeftOver(*line, index, end);
            return true;
        }
        [[fallthrough]];
    case VKX_GEOM_DONUT:
        if (polygon == nullptr)
            return fail(codeTypeMismatch);
        return buildPolygon(kind, *polygon, first, end);
    case VKX_GEOM_AGGREGATE:
        if (auto* complex = as<tvcComplex>(shape, tvTypeGeometryCollection))
            return buildComplex(*complex, first, end);
        return fail(codeTypeMismatch);
    default:
        return fail(codeUnsupportedType, "PIP/NOTYPE");
    }
}

bool tvvkxFeature::getDouble(AttributeName index, double& value)
{
    if (attributeNames_ == nullptr || read_->getAttribute(attributeName(index), value) == 0)
        return fail(codeMissingArcAttribute);
    return true;
}

// A point, or an arc or circle about a centre point with its attributes.
bool tvvkxFeature::buildCentred(tvtShape& shape, int first, int end)
{
    auto* point = as<tvtPoint>(shape, tvTypePoint);
    auto* arc = as<tvtCArc>(shape, tvTypeCircularArc);
    auto* circle = as<tvtCircle>(shape, tvTypeCircle);
    if (point == nullptr && arc == nullptr && circle == nullptr)
        return fail(codeUnsupportedType);
    if (first >= end)
        return fail(codeNoSuchPart);
    const tvtCoordinate centre = coordinateAt(first);
    if (point != nullptr) {
        point->set(centre);
        return true;
    }
    double primary = 0.0;
    double secondary = 0.0;
    if (!getDouble(primaryAxis, primary) || !getDouble(secondaryAxis, secondary))
        return false;
    const double radius = (primary + secondary) / 2.0;
    if (circle != nullptr) {
        circle->set(centre, radius);
        return true;
    }
    double start = 0.0;
    double sweep = 0.0;
    if (!getDouble(startAngle, start) || !getDouble(sweepAngle, sweep))
        return false;
    if (!arc->setByAngles(centre, radius, start, sweep))
        return fail(codeRefusedVertex);
    return true;
}

namespace {

bool samePlace(const tvtCoordinate& a, const tvtCoordinate& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

} // namespace

// Adds the vertex, and counts it as merged when the line keeps no vertex of its own where it lies: it
// lay closer to the vertex before than the line's precision tells apart, or closed the line on its
// first vertex from a distance. A vertex given twice over is no change.
bool tvvkxFeature::addVertex(tvtPolyline& line, const tvtCoordinate& c)
{
    const std::uint32_t before = line.numPoints();
    if (!line.addVertex(c))
        return false;
    if (before > 0 && !samePlace(c, line.vertex(line.numPoints() - 1)))
        ++merged_.vertices;
    return true;
}

bool tvvkxFeature::buildLine(tvtPolyline& line, int first, int end)
{
    line.clear();
    const std::int32_t mergedBefore = merged_.vertices;
    for (int i = first; i < end; ++i)
        if (!addVertex(line, coordinateAt(i)))
            return fail(codeRefusedVertex);
    if (merged_.vertices > mergedBefore && line.numPoints() < 2)
        ++merged_.collapsed;
    return true;
}

// Vertices from index on until the ring closes or the coordinates end; an open ring is closed with its
// start point. index is left behind the last vertex used.
bool tvvkxFeature::readRing(tvtPolyline& ring, int& index, int end)
{
    ring.clear();
    const std::int32_t mergedBefore = merged_.vertices;
    while (index < end && !ring.isClosed())
        if (!addVertex(ring, coordinateAt(index++)))
            return fail(codeRefusedVertex);
    if (!ring.isClosed() && (ring.numPoints() == 0 || !ring.addVertex(ring.startPoint())))
        return fail(codeRefusedVertex);
    // A ring needs three corners besides its closing vertex.
    if (merged_.vertices > mergedBefore && ring.numPoints() < 4)
        ++merged_.collapsed;
    return true;
}

// The coordinates of a part of one ring that the ring, closed before them, leaves out; those that
// repeat its closing vertex are no change.
void tvvkxFeature::countLeftOver(const tvtPolyline& ring, int index, int end)
{
    for (; index < end; ++index)
        if (!samePlace(coordinateAt(index), ring.endPoint()))
            ++merged_.vertices;
}

// Kind 4 takes one ring, kind 8 rings one after another up to end.
bool tvvkxFeature::buildPolygon(int kind, tvtPolygon& polygon, int first, int end)
{
    int index = first;
    if (kind == VKX_GEOM_POLYGON) {
        if (!readRing(*ring_, index, end))
            return false;
        countLeftOver(*ring_, index, end);
        polygon.clear();
        if (!polygon.addRing(*ring_))
            return fail(codeRefusedRing);
        return true;
    }
    polygon.clear();
    while (index < end) {
        if (!readRing(*ring_, index, end))
            return false;
        if (!polygon.addRing(*ring_))
            return fail(codeRefusedRing);
    }
    return true;
}

// Parts one after another: a header coordinate (x the part's kind, y its coordinate count), then the
// part's coordinates. A part that fails to build is added cleared; an undefined or point-in-polygon part
// is skipped; an unknown kind ends the build.
bool tvvkxFeature::buildComplex(tvcComplex& complex, int first, int end)
{
    complex.clear();
    int h = first;
    while (h < end) {
        int kind = 0;
        int partEnd = 0;
        if (!partHeader(h, end, kind, partEnd))
            return false;
        const int partFirst = h + 1;
        h = partEnd;
        if (kind == VKX_GEOM_UNDEFINED || kind == VKX_GEOM_POINT_IN_POLYGON) {
            fail(codeUnsupportedType, "PIP/UNDEFINED");
            continue;
        }
        std::unique_ptr<tvcComplex> nested;
        tvtShape* part = scratchForKind(kind);
        if (kind == VKX_GEOM_AGGREGATE) {
            nested = std::make_unique<tvcComplex>();
            handOut(*nested);
            part = nested.get();
        }
        if (part == nullptr)
            return fail(codeUnsupportedType, ("type(" + std::to_string(kind) + ")").c_str());
        if (!buildShape(kind, *part, partFirst, partEnd))
            part->clear();
        complex.add(*part);
    }
    return true;
}
