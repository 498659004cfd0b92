#include "ItfOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "CheckedFile.h"
#include "InterlisDictionary.h"
#include "InterlisElement.h"
#include "InterlisKind.h"
#include "ItfValues.h"
#include "tvNumbers.h"
#include "tvShapeBuilder.h"
#include "tvtCArc.h"
#include "tvtPolygon.h"
#include "tvuFeature.h"

namespace {

// State of the process: every writer numbers its objects from one counter.
struct ItfOutputState {
    std::int32_t objectCounter = 0;
};

ItfOutputState& state()
{
    static ItfOutputState s;
    return s;
}

constexpr const char* kLineEnd = "\r\n";
constexpr int kCannotWrite = 702100;
constexpr int kNoEnumerationValue = 702102;
constexpr int kNoSurface = 702109;

bool isPointKind(std::int32_t kind)
{
    return kind == KIND_COORD2 || kind == KIND_COORD3 || kind == KIND_AREA_STRAIGHTS || kind == KIND_AREA_ARCS;
}

// One word of at least one character: a transfer identifier that can be written as it is.
bool isOneWord(const tvtString& text)
{
    const std::string_view view(text.c_str(), text.length());
    return !view.empty() && view.find_first_of(" \t\r\n") == std::string_view::npos;
}

std::string numberText(double value)
{
    return tvFormatDouble(value).c_str();
}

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

} // namespace

void ItfOutput::resetObjectCounter()
{
    state() = ItfOutputState{};
}

void ItfOutput::logMessage(int number, std::initializer_list<std::string_view> params)
{
    if (log_ == nullptr)
        return;
    parameters_.clear();
    for (std::string_view param : params)
        parameters_.append(std::string(param).c_str());
    log_->logMessage(number, parameters_, VKX_LOG_INFORM);
}

// --- numbers ---------------------------------------------------------------------------------------

bool ItfOutput::writeNumber(std::string& out, double value, const InterlisAttribute& attribute,
                           const InterlisRange& range)
{
    if (!itfInRange(value, range.minimum, range.maximum)) {
        logMessage(702045, {attribute.name().c_str(), numberText(value), numberText(range.minimum),
                            numberText(range.maximum), "\n"});
        return false;
    }
    itfAppendNumber(out, value, range.digits, range.decimals, range.real != 0, range.hex != 0);
    out += ' ';
    return true;
}

// --- values ----------------------------------------------------------------------------------------

ItfOutput::Value ItfOutput::writeText(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtString value;
    if (!feature.getAttribute(attribute.name().c_str(), value))
        return Value::missing;
    const InterlisRange& range = attribute.range1();
    const int length = attribute.kind() == KIND_OID ? -1 : std::max(range.digits, range.decimals);
    bool changed = false;
    if (!itfTextValue(std::string_view(value.c_str(), value.length()), length, blankCharacter_, scratch_, changed))
        return Value::missing;
    if (changed)
        logMessage(702063, {value.c_str(), scratch_, "\n"});
    record_ += scratch_;
    record_ += ' ';
    return Value::written;
}

ItfOutput::Value ItfOutput::writeInteger(tvuFeature& feature, const InterlisElement& attribute)
{
    std::int32_t value = 0;
    if (!feature.getAttribute(attribute.name().c_str(), value))
        return Value::missing;
    const InterlisRange& range = attribute.range1();
    if (attribute.hasRange1() && (value < range.minimum || value > range.maximum)) {
        logMessage(702045, {attribute.baseName().c_str(), tvFormatInt(value).c_str(), numberText(range.minimum),
                            numberText(range.maximum), "\n"});
        return Value::refused;
    }
    itfAppendInteger(record_, value);
    record_ += ' ';
    return Value::written;
}

ItfOutput::Value ItfOutput::writeReal(tvuFeature& feature, const InterlisElement& attribute)
{
    double value = 0.0;
    if (!feature.getAttribute(attribute.name().c_str(), value))
        return Value::missing;
    return writeNumber(record_, value, attribute.base(), attribute.range1()) ? Value::written : Value::refused;
}

ItfOutput::Value ItfOutput::writeDate(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtString value;
    if (!feature.getAttribute(attribute.name().c_str(), value) || value.length() == 0)
        return Value::missing;
    if (!itfIsDate(value.c_str())) {
        logMessage(702044, {value.c_str(), "\n"});
        return Value::refused;
    }
    record_ += value.c_str();
    record_ += ' ';
    return Value::written;
}

// A value name of the enumeration, or the text of one of its codes; anything else is no value.
ItfOutput::Value ItfOutput::writeEnumeration(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtString value;
    if (!feature.getAttribute(attribute.name().c_str(), value))
        return Value::missing;
    if (value == "@") {
        record_ += "@ ";
        return Value::written;
    }
    std::int32_t code = attribute.codeOf(value.c_str());
    if (code < 0) {
        const char* end = value.c_str() + value.length();
        const auto parsed = std::from_chars(value.c_str(), end, code);
        if (parsed.ec != std::errc() || parsed.ptr != end || code < 0 || attribute.nameOf(code) == nullptr)
            code = -1;
    }
    if (code < 0) {
        logMessage(kNoEnumerationValue, {value.c_str(), attribute.name().c_str(), featureType_.c_str(), "\n"});
        return Value::missing;
    }
    itfAppendInteger(record_, code);
    record_ += ' ';
    return Value::written;
}

ItfOutput::Value ItfOutput::writePoint(tvuFeature& feature, const InterlisElement& attribute, int part)
{
    tvtCoordinate point;
    if (!feature.getPoint(point, part))
        return Value::missing;
    const bool withZ = attribute.kind() == KIND_COORD3 || (attribute.kind() != KIND_COORD2 && attribute.vertexKind() == KIND_COORD3);
    const std::size_t mark = record_.size();
    const bool ok = writeNumber(record_, point.x(), attribute.base(), attribute.range1()) &&
                    writeNumber(record_, point.y(), attribute.base(), attribute.range2()) &&
                    (!withZ || writeNumber(record_, point.z(), attribute.base(), attribute.range3()));
    if (!ok)
        record_.resize(mark);
    return ok ? Value::written : Value::refused;
}

ItfOutput::Value ItfOutput::writeValue(tvuFeature& feature, const InterlisElement& attribute, int& geometryPart,
                                       bool geometryFailed)
{
    switch (attribute.kind()) {
    case KIND_OID:
    case KIND_RANGE:
    case KIND_TEXT:
        return writeText(feature, attribute);
    case KIND_I16:
    case KIND_I32:
        return writeInteger(feature, attribute);
    case KIND_DIM1:
    case KIND_DIM2:
    case KIND_RADIANS:
    case KIND_GRADS:
    case KIND_DEGREES:
        return writeReal(feature, attribute);
    case KIND_COORD2:
    case KIND_COORD3:
    case KIND_AREA_STRAIGHTS:
    case KIND_AREA_ARCS:
        // after a refused geometry the later ones are not tried; they count as missing
        return geometryFailed ? Value::missing : writePoint(feature, attribute, geometryPart++);
    case KIND_DATE:
        return writeDate(feature, attribute);
    case KIND_LIST:
    case KIND_HALIGNMENT:
    case KIND_VALIGNMENT:
        return writeEnumeration(feature, attribute);
    default:
        return Value::written;
    }
}

// --- lines and surfaces ----------------------------------------------------------------------------

bool ItfOutput::writeVertex(std::string& out, const char* keyword, const tvtCoordinate& c,
                            const InterlisElement& attribute)
{
    out += keyword;
    return writeNumber(out, c.x(), attribute.base(), attribute.range1()) &&
           writeNumber(out, c.y(), attribute.base(), attribute.range2()) &&
           (attribute.vertexKind() != KIND_COORD3 || writeNumber(out, c.z(), attribute.base(), attribute.range3())) &&
           (out += kLineEnd, true);
}

// The arc as straight segments that stay within half a unit of the last decimal the vertices are
// written with.
bool ItfOutput::strokeWithinDecimals(const tvtCArc& arc, const InterlisElement& attribute, double z,
                                     std::vector<tvtCoordinate>& points)
{
    const int decimals = std::clamp(attribute.range1().real ? attribute.range1().decimals : 0, 0, 9);
    std::vector<tvtCoordinate> stroked;
    tvShapeBuilder builder;
    if (!builder.strokeArcToList(arc, 0.5 * std::pow(10.0, -decimals), stroked))
        return false;
    for (const tvtCoordinate& c : stroked)
        points.emplace_back(c.x(), c.y(), z);
    return true;
}

void ItfOutput::writeEmptyLine()
{
    record_ += kLineEnd;
    record_ += "ELIN";
}

ItfOutput::Value ItfOutput::writeLine(tvuFeature& feature, const InterlisElement& attribute)
{
    tvCoordinateList list;
    std::int32_t type = tvTypeVoid;
    if (!feature.getCoordinates(list, type, -1)) {
        logMessage(702040, {featureType_.c_str(), "aggregate"});
        return Value::refused;
    }
    if (list.empty())
        return Value::missing;
    if (type != tvTypePoint && type != tvTypeLine && type != tvTypeLineString && type != tvTypePolygon) {
        logMessage(702040, {featureType_.c_str(), tvTypeName(type).c_str()});
        return Value::refused;
    }
    double radius = 0.0;
    feature.getAttribute("radius", radius);
    // POLYLINE WITH (STRAIGHTS) takes no ARCP record: arcs are written as straight segments.
    const bool arcsAllowed = attribute.kind() != KIND_LINE_STRAIGHTS;

    std::vector<tvtCoordinate> points;
    bool arc = false;
    if (radius == 0.0) {
        if (list.size() == 1) {
            logMessage(702040, {featureType_.c_str(), "point"});
            return Value::refused;
        }
        points = list;
    } else if (list.size() == 1) {
        const ArcAngles angles = arcAngles(feature, radius);
        tvtCArc circle;
        if (!circle.setByAngles(list[0], angles.radius, angles.start, angles.sweep)) {
            logMessage(702040, {featureType_.c_str(), "arc"});
            return Value::refused;
        }
        const double z = list[0].z();
        if (arcsAllowed) {
            for (const tvtCoordinate& c : {circle.startPoint(), circle.midPoint(), circle.endPoint()})
                points.emplace_back(c.x(), c.y(), z);
            arc = true;
        } else if (!strokeWithinDecimals(circle, attribute, z, points)) {
            logMessage(702040, {featureType_.c_str(), "arc"});
            return Value::refused;
        }
    } else if (list.size() == 2) {
        logMessage(702051, {tvTypeName(type).c_str(), "2", numberText(radius)});
        points = list;
    } else {
        // start, middle and end of the arc, in the line's own direction; three points that make no arc
        // stay the straight line they are
        // A line type of straights only keeps every point as a vertex.
        const std::size_t middle = (list.size() - 1) / 2;
        tvtCArc probe;
        arc = arcsAllowed && probe.set(list.front(), list[middle], list.back());
        points = arc ? std::vector<tvtCoordinate>{list.front(), list[middle], list.back()} : list;
    }

    record_ += kLineEnd;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const char* keyword = i == 0 ? "STPT " : (arc && i == 1) ? "ARCP " : "LIPT ";
        if (!writeVertex(record_, keyword, points[i], attribute))
            return Value::refused;
    }
    record_ += "ELIN";
    return Value::written;
}

ItfOutput::Value ItfOutput::writeSurface(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtPolygon polygon;
    if (!feature.getShape(polygon, -1)) {
        logMessage(kNoSurface, {featureType_.c_str(), attribute.name().c_str(), "\n"});
        return Value::refused;
    }
    if (polygon.numRings() == 0)
        return Value::missing;
    helperKey_ = std::string(topic_.c_str()) + "_" + table_.c_str() + "_" + attribute.name().c_str();
    helperFirstLine_ = std::string("TABL ") + table_.c_str() + "_" + attribute.name().c_str() + kLineEnd;
    helperRecords_.clear();
    for (std::uint32_t r = 0; r < polygon.numRings(); ++r) {
        const tvtRing& ring = polygon.ring(r);
        helperRecords_ += "OBJE ";
        itfAppendInteger(helperRecords_, state().objectCounter++);
        helperRecords_ += ' ';
        helperRecords_ += identifier_;
        helperRecords_ += ' ';
        helperRecords_ += kLineEnd;
        for (std::uint32_t i = 0; i < ring.numPoints(); ++i)
            if (!writeVertex(helperRecords_, i == 0 ? "STPT " : "LIPT ", ring.vertex(i), attribute)) {
                helperRecords_.clear();
                return Value::refused;
            }
        helperRecords_ += "ELIN";
        helperRecords_ += kLineEnd;
    }
    return Value::written;
}

// --- objects ---------------------------------------------------------------------------------------

const InterlisElement* ItfOutput::knownTable(const tvtString& featureType, tvtString& topic, tvtString& table) const
{
    if (known_.element == nullptr || featureType != known_.featureType)
        return nullptr;
    topic = known_.topic;
    table = known_.table;
    return known_.element;
}

void ItfOutput::rememberTable(const tvtString& featureType, const InterlisElement& element, const tvtString& topic,
                              const tvtString& table)
{
    known_ = KnownTable{featureType, &element, topic, table};
}

const ItfOutput::TablePlan& ItfOutput::planOf(const InterlisElement& table)
{
    const auto found = plans_.find(&table);
    if (found != plans_.end())
        return found->second;
    TablePlan plan;
    plan.key = std::string(topic_.c_str()) + "_" + table_.c_str();
    plan.firstLine = std::string("TABL ") + table_.c_str() + kLineEnd;
    for (const std::int32_t id : table.childIds())
        if (const InterlisElement* attribute = id == NO_ID ? nullptr : dictionary_->element(id))
            plan.attributes.push_back(attribute);
    return plans_.emplace(&table, std::move(plan)).first->second;
}

bool ItfOutput::writeObjectRecord(tvuFeature& feature, const TablePlan& plan)
{
    tvtString oid;
    if (feature.getAttribute("interlis_oid", oid) && isOneWord(oid))
        identifier_.assign(oid.c_str(), oid.length());
    else
        identifier_ = std::to_string(++state().objectCounter);
    record_ += "OBJE ";
    record_ += identifier_;
    record_ += ' ';

    int geometryPart = 0;
    bool geometryFailed = false;
    std::vector<const InterlisElement*> lines;
    const InterlisElement* surface = nullptr;
    const auto failed = [&](const InterlisElement& attribute, Value value) {
        if (value == Value::missing)
            logMessage(702027, {attribute.name().c_str(), featureType_.c_str(), "\n"});
        return false;
    };
    for (const InterlisElement* attribute : plan.attributes) {
        if (interlisIsLineKind(attribute->kind())) {
            lines.push_back(attribute);
            continue;
        }
        if (interlisIsSurfaceKind(attribute->kind())) {
            surface = attribute;
            continue;
        }
        const Value value = writeValue(feature, *attribute, geometryPart, geometryFailed);
        if (value == Value::written)
            continue;
        geometryFailed = geometryFailed || (isPointKind(attribute->kind()) && value == Value::refused);
        if (!attribute->optional())
            return failed(*attribute, value);
        record_ += undefinedCharacter_;
        record_ += ' ';
    }

    // Every line attribute has its line block, the feature's line in the last one's; a line that cannot
    // be written leaves its block empty.
    for (const InterlisElement* line : lines) {
        const std::size_t mark = record_.size();
        const Value value = line == lines.back() && !geometryFailed ? writeLine(feature, *line) : Value::missing;
        if (value == Value::written)
            continue;
        if (!line->optional())
            return failed(*line, value);
        record_.resize(mark);
        writeEmptyLine();
    }
    if (lines.empty() && surface != nullptr && !geometryFailed) {
        const Value value = writeSurface(feature, *surface);
        if (value != Value::written && !surface->optional())
            return failed(*surface, value);
    }
    record_ += kLineEnd;
    return true;
}

bool ItfOutput::storeRecords(const TablePlan& plan)
{
    if (!tables_.append(plan.key, plan.firstLine, record_) ||
        (!helperRecords_.empty() && !tables_.append(helperKey_, helperFirstLine_, helperRecords_))) {
        logMessage(kCannotWrite, {tables_.error(), "\n"});
        return false;
    }
    return true;
}

bool ItfOutput::writeObject(tvuFeature& feature, const InterlisElement& table, const tvtString& topic,
                            const tvtString& tableName)
{
    featureType_ = "";
    feature.getFeatureType(featureType_);
    topic_ = topic;
    table_ = tableName;
    record_.clear();
    helperRecords_.clear();
    const TablePlan& plan = planOf(table);
    return writeObjectRecord(feature, plan) && storeRecords(plan);
}

// --- tables at close -------------------------------------------------------------------------------

bool ItfOutput::copyTable(CheckedFile& out, const tvtString& topic, const tvtString& name)
{
    const std::string key = std::string(topic.c_str()) + "_" + name.c_str();
    bool ok = true;
    if (!tables_.contains(key))
        ok = out.write(std::string("TABL ") + name.c_str() + kLineEnd + "ETAB " + kLineEnd);
    else
        ok = tables_.copyTo(key, out) && out.write(std::string("ETAB") + kLineEnd);
    // a failure of the transfer file itself is reported by its writer
    if (!ok && !out.failed())
        logMessage(kCannotWrite, {tables_.error(), "\n"});
    return ok;
}

bool ItfOutput::writeTable(CheckedFile& out, const tvtString& topic, const tvtString& table)
{
    const InterlisElement* element =
        dictionary_ == nullptr ? nullptr : dictionary_->elementByName((topic + "_" + table).c_str());
    if (element == nullptr) {
        logMessage(702047, {table.c_str(), topic.c_str(), "\n"});
        return false;
    }
    for (const std::int32_t id : element->childIds()) {
        const InterlisElement* attribute = dictionary_->element(id);
        if (attribute == nullptr)
            continue;
        const std::int32_t kind = attribute->kind();
        if (interlisIsSurfaceKind(kind) || kind == KIND_AREA_CENTROIDS || interlisIsAreaKind(kind))
            if (!copyTable(out, topic, table + "_" + attribute->name()))
                return false;
    }
    return copyTable(out, topic, table);
}
