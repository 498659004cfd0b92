#include "tvdColumnShape.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tvdIdentifier.h"
#include "tvfOBR.h"
#include "tvtCArc.h"
#include "tvtPolygon.h"
#include "tvtPolyline.h"
#include "tvuFeature.h"
#include "tvvkxFeature.h"

using namespace db2cli;

namespace
{

// What a feature's geometry that cannot be made, for no reason of its own, is.
constexpr int invalidGeometry = 166;

// The spatial types of the schema TERROVA a typed column is defined with.
struct SpatialType {
    std::int32_t tvType;
    const char* sqlType;
};

constexpr SpatialType spatialTypes[] = {
    {tvTypeGeometry, " TERROVA.GEOMETRY"}, {tvTypePoint, " TERROVA.POINT"},
    {tvTypeLineString, " TERROVA.LINESTRING"}, {tvTypeCircularArc, " TERROVA.CIRCULARARC"},
    {tvTypeCircle, " TERROVA.CIRCLE"}, {tvTypePolygon, " TERROVA.POLYGON"},
};

// Catalog type names and the column types each holds; 0 ends a list, -1 holds every type.
struct CatalogType {
    const char* name;
    std::int32_t holds[3];
};

constexpr CatalogType catalogTypes[] = {
    {"GEOMETRY", {-1, 0, 0}},
    {"POINT", {tvTypePoint, 0, 0}},
    {"CURVE", {tvTypeLineString, tvTypeCircularArc, 0}},
    {"LINESTRING", {tvTypeLineString, 0, 0}},
    {"CIRCULARARC", {tvTypeCircularArc, 0, 0}},
    {"SURFACE", {tvTypePolygon, tvTypeCircle, 0}},
    {"POLYGON", {tvTypePolygon, 0, 0}},
    {"CIRCLE", {tvTypeCircle, 0, 0}},
};

// Whether the feature carries the value; asked of the engine's feature, so that a missing one is no
// error.
bool carries(tvuFeature& feature, const char* name)
{
    const auto* adapter = dynamic_cast<const tvvkxFeature*>(&feature);
    const IVKXFeature* engine = adapter != nullptr ? adapter->engineFeature() : nullptr;
    double value = 0.0;
    return engine != nullptr && engine->getAttribute(name, value) != 0;
}

} // namespace

const char* tvdColumnShape::tvTypeText(std::int32_t tvType)
{
    switch (tvType) {
    case tvTypeGeometry:
        return nullptr;
    case tvTypePoint:
        return "tv_point";
    case tvTypeLineString:
        return "tv_polyline";
    case tvTypeCircularArc:
        return "tv_arc";
    case tvTypeRing:
    case tvTypePolygon:
        return "tv_polygon";
    case tvTypeCircle:
        return "tv_ellipse";
    default:
        return "tv_none";
    }
}

tvdColumnShape::tvdColumnShape(bool typedGeometry, bool companionGeometry)
    : tvdColumn(SQL_C_BINARY, tvTypeGeometry, SQL_BLOB), codec(tvCreateOBR100()), typedGeometry(typedGeometry),
      companionGeometry(companionGeometry)
{
}

tvdColumnShape::~tvdColumnShape()
{
    codec.reset();
}

void tvdColumnShape::setSpatialReference(std::int32_t number, std::int32_t decimals)
{
    spatialReference_ = number;
    precision_ = decimals;
}

bool tvdColumnShape::bind(bool warningFails)
{
    indicator = SQL_NULL_DATA;
    const SQLRETURN result = SQLBindParameter(
        statement, position, SQL_PARAM_INPUT, static_cast<SQLSMALLINT>(cType), static_cast<SQLSMALLINT>(sqlType),
        static_cast<SQLULEN>(length > 0 ? length : 0), static_cast<SQLSMALLINT>(scale),
        const_cast<unsigned char*>(boundValue), 0, &indicator);
    if (result == SQL_SUCCESS)
        return true;
    if (result == SQL_SUCCESS_WITH_INFO && !warningFails)
        return false; // the table reports it
    return failWithDiagnostics(warningFails ? 222 : 200, statement);
}

bool tvdColumnShape::bindParameter(SQLHSTMT handle, SQLUSMALLINT number)
{
    boundValue = encodeStream.data();
    if (boundValue == nullptr) {
        message.setError(tvsOutOfMemory);
        return false;
    }
    statement = handle;
    position = number;
    return bind(false);
}

bool tvdColumnShape::bindColumn(SQLHSTMT handle, SQLUSMALLINT number)
{
    statement = handle;
    position = number;
    return true;
}

bool tvdColumnShape::failEncoding(int code)
{
    indicator = SQL_NULL_DATA;
    message.setError(code);
    return false;
}

bool tvdColumnShape::setValue(const tvtShape* shape)
{
    if (shape == nullptr) {
        indicator = SQL_NULL_DATA;
        return true;
    }
    encodeStream.reset();
    codec->setOutputStream(&encodeStream);
    // A line string column stores a ring, or a polygon of one ring, as the line of the ring.
    std::unique_ptr<tvtPolyline> line;
    if (tvType == tvTypeLineString && shape->type() == tvTypePolygon) {
        const auto& polygon = static_cast<const tvtPolygon&>(*shape);
        if (polygon.numRings() != 1)
            return failEncoding(tvCodeTypeMismatch);
        line = std::make_unique<tvtPolyline>(polygon.ring(0));
    } else if (tvType == tvTypeLineString && shape->type() == tvTypeRing) {
        line = std::make_unique<tvtPolyline>(static_cast<const tvtRing&>(*shape));
    }
    if (!codec->write(line != nullptr ? *line : *shape))
        return failEncoding(codec->errorCode);
    const unsigned char* array = encodeStream.data();
    if (encodeStream.state() != tvsGood)
        return failEncoding(encodeStream.state());
    if (array != boundValue && statement != nullptr) {
        boundValue = array;
        if (!bind(true))
            return false;
    }
    boundValue = array;
    indicator = static_cast<SQLLEN>(encodeStream.position());
    return true;
}

// The shape a centre point stands for in this column: an arc or circle column makes its arc or circle
// of it; a column of any shape makes an arc or circle when the feature carries its angles or axis.
std::int32_t tvdColumnShape::centredType(tvuFeature& feature) const
{
    if (tvType == tvTypeCircularArc || tvType == tvTypeCircle)
        return tvType;
    if (tvType != tvTypeGeometry)
        return tvTypePoint;
    if (carries(feature, "tv_sweep"))
        return tvTypeCircularArc;
    return carries(feature, "tv_prim_axis") ? tvTypeCircle : tvTypePoint;
}

// An arc or circle travels as its centre point with attributes, which the whole geometry of the
// feature gives as a bare point. False when the feature's geometry cannot be made (the feature said why).
bool tvdColumnShape::shapeOf(tvuFeature& feature, std::unique_ptr<tvtShape>& shape) const
{
    feature.message().clear();
    shape = feature.getShape(-1);
    // A feature with coordinates gives no shape only when it cannot be made.
    if (shape == nullptr)
        return feature.message().code() == 0;
    if (shape->type() != tvTypePoint)
        return true;
    const std::int32_t centred = centredType(feature);
    if (centred == tvTypePoint)
        return true;
    tvtShape* made = feature.scratchShape(centred);
    shape.reset();
    if (made == nullptr || !feature.getShape(*made, -1))
        return false;
    shape = made->clone();
    return true;
}

bool tvdColumnShape::fromFeature(tvuFeature& feature)
{
    // A feature without coordinates has no geometry, whatever geometry type it names (a row read with
    // a NULL geometry comes back so): NULL, and nothing failed.
    if (feature.numCoordinates() == 0)
        return setValue(static_cast<const tvtShape*>(nullptr));
    if (precision_ < 0)
        feature.setSpatialReference(spatialReference_);
    else
        feature.setSpatialReference(spatialReference_, static_cast<std::int8_t>(precision_));
    std::unique_ptr<tvtShape> shape;
    if (!shapeOf(feature, shape)) {
        // The feature said why; the column passes it on.
        const int code = feature.message().code();
        message.setError(code != 0 ? code : invalidGeometry, feature.message().arguments());
        feature.message().clear();
    } else if (setValue(shape.get())) {
        return true;
    }
    indicator = SQL_NULL_DATA;
    message.logFeature(feature);
    return false;
}

bool tvdColumnShape::fetchValue()
{
    decodeStream.open(statement, position);
    decodeStream.loadFirstPiece();
    if (decodeStream.isNull())
        indicator = SQL_NULL_DATA;
    else
        indicator = decodeStream.totalLength() >= 0 ? decodeStream.totalLength() : 0;
    return !decodeStream.hasError();
}

bool tvdColumnShape::toFeature(tvuFeature& feature)
{
    const char* text = tvTypeText(tvType);
    if (text != nullptr)
        feature.setAttribute("tv_type", tvtString(text));
    // A value the CLI could not deliver is reported as the CLI's failure. The column's failures are its
    // own: its table names the column and the row.
    if (!fetchValue()) {
        message.setError(decodeStream.state(), decodeStream.name().c_str());
        return false;
    }
    if (isNull()) {
        feature.setGeometryType(tvType);
        return true;
    }
    // A header that fails before its type leaves type 0, which the geometry read refuses by name.
    codec->readHeader(&decodeStream);
    const char* stored = tvTypeText(codec->type());
    if (tvType == tvTypeGeometry && stored != nullptr)
        feature.setAttribute("tv_type", tvtString(stored));
    return readGeometry(feature, *codec, message);
}

bool tvdColumnShape::getValue(void* value)
{
    if (value == nullptr) {
        message.setError(tvCodeInvalidPointer);
        return false;
    }
    if (!fetchValue()) {
        message.setError(decodeStream.state(), decodeStream.name().c_str());
        return false;
    }
    if (isNull())
        return true;
    if (!codec->readFrom(&decodeStream, *static_cast<tvtShape*>(value))) {
        message.setError(codec->errorCode);
        return false;
    }
    return true;
}

bool tvdColumnShape::appendDefinition(tvtString& text)
{
    if (cType == 0)
        return false;
    text.append(tvdIdentifier(sqlName));
    const char* type = " TERROVA.GEOMETRY";
    if (typedGeometry) {
        type = nullptr;
        for (const SpatialType& spatial : spatialTypes)
            if (spatial.tvType == tvType)
                type = spatial.sqlType;
        if (type == nullptr) {
            message.setError(151, tvTypeName(tvType).c_str());
            return false;
        }
    }
    text.append(type);
    appendNullability(text);
    text.append(" COMPACT NOT LOGGED");
    if (companionGeometry) {
        tvtString companion("MI_");
        companion.append(tvtString(sqlName, 15));
        text.append(", ");
        text.append(tvdIdentifier(companion));
        text.append(" TERROVA.GEOMETRY");
        appendNullability(text);
        text.append(" COMPACT NOT LOGGED");
    }
    return true;
}

bool tvdColumnShape::acceptsType(const char* name, std::int32_t, std::int16_t)
{
    if (name == nullptr)
        return false;
    for (const CatalogType& catalog : catalogTypes) {
        if (std::string(name) != catalog.name)
            continue;
        for (const std::int32_t held : catalog.holds)
            if (held == -1 || (held != 0 && held == tvType))
                return true;
    }
    return false;
}

bool tvdColumnShape::adoptType(const tvtString& name, std::int32_t catalogLength, std::int16_t catalogScale)
{
    const std::string catalogName(name.c_str());
    if (acceptsType(name.c_str(), catalogLength, catalogScale) || catalogName == "BLOB")
        return true;
    if (catalogLength < length)
        return false;
    if (catalogName == "CHAR FOR BIT DATA")
        sqlType = SQL_BINARY;
    else if (catalogName == "VARCHAR FOR BIT DATA")
        sqlType = SQL_VARBINARY;
    else if (catalogName == "LONG VARCHAR FOR BIT DATA")
        sqlType = SQL_LONGVARBINARY;
    else
        return false;
    return true;
}

namespace
{

// A value at the precision its column stores, where it differs from that only by the noise of the
// arithmetic that made it (an arc is stored as three points; its centre, radius and angles are
// computed from them): a value of finer digits of its own keeps them.
double atPrecision(double value, int decimals)
{
    if (!std::isfinite(value) || decimals < 0 || decimals > 15)
        return value;
    const double scale = std::pow(10.0, decimals);
    const double rounded = std::round(value * scale) / scale;
    const double noise = std::max(std::pow(10.0, -(decimals + 3)), std::fabs(value) * 1e-12);
    return std::fabs(value - rounded) <= noise ? rounded : value;
}

// An arc reaches the feature as its centre with radius, start angle and sweep, the sweep signed by its
// direction (negative clockwise), all at the precision of the column.
bool giveArc(tvuFeature& feature, const tvtCArc& arc)
{
    const int decimals = arc.precision();
    const tvtCoordinate centre(atPrecision(arc.center().x(), decimals), atPrecision(arc.center().y(), decimals));
    const double radius = atPrecision(arc.radius(), decimals);
    double start = atPrecision(arc.startAngle(), decimals);
    if (start >= 360.0)
        start -= 360.0;
    const double sweep = atPrecision(arc.sweepAngle(), decimals);
    const double values[] = {radius, radius, 0.0, start, sweep};
    if (!feature.setShape(arc) || !feature.setPoint(centre))
        return false;
    for (int i = 0; i < 5; ++i)
        if (!feature.setAttribute(tvdArcAttributeNames[i], values[i]))
            return false;
    return true;
}

} // namespace

const char* const tvdArcAttributeNames[5] = {"tv_prim_axis", "tv_sec_axis", "tv_rotation", "tv_start", "tv_sweep"};

bool readGeometry(tvuFeature& feature, ItvfOBR& codec, tvuMessage& failures)
{
    const std::int32_t type = codec.type();
    tvtShape* shape = feature.scratchShape(type);
    if (shape == nullptr) {
        failures.setError(151, tvTypeName(type).c_str());
        return false;
    }
    shape->clear();
    if (!codec.readShape(*shape)) {
        failures.setError(codec.errorCode);
        return false;
    }
    if (type == tvTypeCircularArc)
        return giveArc(feature, static_cast<const tvtCArc&>(*shape));
    return feature.setShape(*shape);
}
