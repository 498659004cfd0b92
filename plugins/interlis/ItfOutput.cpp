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
// The blank of a text in the table files; no other byte of a record is a control character.
constexpr char kBlankMark = '\x01';
// The blank characters a generated model may choose, the default first.
constexpr const char* kBlankCandidates = "_%#^~$|!&*+=?";
constexpr int kCannotWrite = 702100;
constexpr int kNoEnumerationValue = 702102;
constexpr int kNoSurface = 702109;
constexpr int kUnencodable = 702116;
constexpr int kIdentifierTaken = 702120;
constexpr int kHeightsDropped = 702121;
constexpr int kHoldsBlank = 702122;

bool isPointKind(std::int32_t kind)
{
    return kind == KIND_COORD2 || kind == KIND_COORD3 || kind == KIND_AREA_STRAIGHTS || kind == KIND_AREA_ARCS;
}

// One word of at least one character and no control character: a transfer identifier that can be
// written as it is.
bool isOneWord(const tvtString& text)
{
    const std::string_view view(text.c_str(), text.length());
    return !view.empty() && std::none_of(view.begin(), view.end(), [](char c) {
        return c == ' ' || static_cast<unsigned char>(c) < 0x20;
    });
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

// The feature's UTF-8 text as the transfer file's ISO 8859-1; a character it lacks is named.
void ItfOutput::encodeText(const tvtString& value, const char* attribute, std::string& latin1)
{
    std::string problem;
    if (!itfUtf8ToLatin1(std::string_view(value.c_str(), value.length()), latin1, problem))
        logMessage(kUnencodable, {value.c_str(), attribute, featureType_.c_str(), problem, "\n"});
}

ItfOutput::Value ItfOutput::writeText(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtString value;
    if (!feature.getAttribute(attribute.name().c_str(), value))
        return Value::missing;
    const InterlisRange& range = attribute.range1();
    const int length = attribute.kind() == KIND_OID ? -1 : std::max(range.digits, range.decimals);
    encodeText(value, attribute.name().c_str(), latin1_);
    bool changed = false;
    if (!itfTextValue(latin1_, length, kBlankMark, scratch_, changed))
        return Value::missing;
    if (changed) {
        std::string shown = scratch_;
        std::replace(shown.begin(), shown.end(), kBlankMark, ' ');
        std::string written;
        itfLatin1ToUtf8(shown, written);
        logMessage(702063, {value.c_str(), written, "\n"});
    }
    for (const char c : scratch_)
        textBytes_[static_cast<unsigned char>(c)] = true;
    if (blankFixed_ && scratch_.find(blankCharacter_) != std::string::npos)
        logMessage(kHoldsBlank, {value.c_str(), std::string(1, blankCharacter_), "\n"});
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
    flattened_ = flattened_ || (!withZ && point.hasZ() && point.z() != 0.0);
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
    const bool withZ = attribute.vertexKind() == KIND_COORD3;
    flattened_ = flattened_ || (!withZ && c.hasZ() && c.z() != 0.0);
    out += keyword;
    return writeNumber(out, c.x(), attribute.base(), attribute.range1()) &&
           writeNumber(out, c.y(), attribute.base(), attribute.range2()) &&
           (!withZ || writeNumber(out, c.z(), attribute.base(), attribute.range3())) && (out += kLineEnd, true);
}

// The arc as straight segments that stay within half a unit of the last decimal the vertices are
// written with.
bool ItfOutput::strokeWithinDecimals(const tvtCArc& arc, const InterlisElement& attribute, double z,
                                     std::vector<LinePoint>& points)
{
    const int decimals = std::clamp(attribute.range1().real ? attribute.range1().decimals : 0, 0, 9);
    std::vector<tvtCoordinate> stroked;
    tvShapeBuilder builder;
    if (!builder.strokeArcToList(arc, 0.5 * std::pow(10.0, -decimals), stroked))
        return false;
    for (const tvtCoordinate& c : stroked)
        points.push_back({tvtCoordinate(c.x(), c.y(), z), false});
    return true;
}

void ItfOutput::writeEmptyLine()
{
    record_ += kLineEnd;
    record_ += "ELIN";
}

// An arc given by its centre, its radius and its angles. The engine hands every such arc over
// counter-clockwise; a negative radius says that it runs clockwise, so it is written from its end.
ItfOutput::Value ItfOutput::arcPoints(tvuFeature& feature, const InterlisElement& attribute,
                                      const tvtCoordinate& centre, double radius, std::vector<LinePoint>& points)
{
    const ArcAngles angles = arcAngles(feature, radius);
    tvtCArc circle;
    if (!circle.setByAngles(centre, angles.radius, angles.start, angles.sweep)) {
        logMessage(702040, {featureType_.c_str(), "arc"});
        return Value::refused;
    }
    // An arc without heights keeps none: a continued line gives it the height it starts from.
    const auto at = [&](const tvtCoordinate& c) {
        return centre.hasZ() ? tvtCoordinate(c.x(), c.y(), centre.z()) : tvtCoordinate(c.x(), c.y());
    };
    if (attribute.kind() != KIND_LINE_STRAIGHTS) {
        points = {{at(circle.startPoint()), false}, {at(circle.midPoint()), true}, {at(circle.endPoint()), false}};
    } else if (!strokeWithinDecimals(circle, attribute, centre.z(), points)) {
        logMessage(702040, {featureType_.c_str(), "arc"});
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
    if (radius != 0.0 && list.size() == 1)
        return arcPoints(feature, attribute, list[0], radius, points);
    if (list.size() == 1) {
        logMessage(702040, {featureType_.c_str(), "point"});
        return Value::refused;
    }
    if (radius != 0.0 && list.size() == 2)
        logMessage(702051, {tvTypeName(type).c_str(), "2", numberText(radius)});
    // A stroked arc: its start, middle and end, in the line's own direction; three points that make no
    // arc stay the straight line they are.
    const std::size_t middle = (list.size() - 1) / 2;
    tvtCArc probe;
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
        if (!writeVertex(out, keyword, points[i].c, attribute))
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
    record_ += kLineEnd;
    lineOffset_ = record_.size();
    if (!writeVertices(record_, linePoints_, 0, attribute))
        return Value::refused;
    lineWritten_ = true;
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

ItfOutput::TablePlan& ItfOutput::planOf(const InterlisElement& table)
{
    const auto found = plans_.find(&table);
    if (found != plans_.end())
        return found->second;
    TablePlan plan;
    plan.key = std::string(topic_.c_str()) + "_" + table_.c_str();
    plan.name = plan.key;
    plan.firstLine = std::string("TABL ") + table_.c_str() + kLineEnd;
    for (const std::int32_t id : table.childIds())
        if (const InterlisElement* attribute = id == NO_ID ? nullptr : dictionary_->element(id))
            plan.attributes.push_back(attribute);
    return plans_.emplace(&table, std::move(plan)).first->second;
}

// --- identifiers -----------------------------------------------------------------------------------

bool ItfOutput::TablePlan::identifierTaken(const std::string& identifier) const
{
    if (ownIdentifiers.count(identifier) != 0)
        return true;
    // the counter's numbers are plain decimals without a leading zero
    std::int32_t number = 0;
    const char* end = identifier.data() + identifier.size();
    if (identifier.empty() || (identifier[0] == '0' && identifier.size() > 1) ||
        std::from_chars(identifier.data(), end, number).ptr != end || number <= 0)
        return false;
    return std::binary_search(counted.begin(), counted.end(), number);
}

std::string ItfOutput::countedIdentifier(TablePlan& plan)
{
    for (;;) {
        const std::int32_t number = ++state().objectCounter;
        std::string identifier = std::to_string(number);
        if (plan.ownIdentifiers.count(identifier) == 0) {
            plan.counted.push_back(number);
            return identifier;
        }
    }
}

// The feature's own identifier when it is one word the table has not given out yet, else the next
// number of the counter.
void ItfOutput::chooseIdentifier(tvuFeature& feature, TablePlan& plan)
{
    ownIdentifier_.clear();
    tvtString oid;
    if (!feature.getAttribute("interlis_oid", oid) || !isOneWord(oid)) {
        identifier_ = countedIdentifier(plan);
        return;
    }
    encodeText(oid, "interlis_oid", ownIdentifier_);
    if (!plan.identifierTaken(ownIdentifier_)) {
        plan.ownIdentifiers.insert(ownIdentifier_);
        identifier_ = ownIdentifier_;
        return;
    }
    identifier_ = countedIdentifier(plan);
    logMessage(kIdentifierTaken, {oid.c_str(), plan.name, featureType_.c_str(), identifier_, "\n"});
}

// --- objects ---------------------------------------------------------------------------------------

bool ItfOutput::writeObjectRecord(tvuFeature& feature, TablePlan& plan)
{
    chooseIdentifier(feature, plan);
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
    // be written leaves its block empty. A written line's block stays open for its continuation.
    for (const InterlisElement* line : lines) {
        const std::size_t mark = record_.size();
        const Value value = line == lines.back() && !geometryFailed ? writeLine(feature, *line) : Value::missing;
        if (value == Value::written) {
            lineAttribute_ = line;
            continue;
        }
        if (!line->optional())
            return failed(*line, value);
        record_.resize(mark);
        writeEmptyLine();
    }
    if (lineWritten_)
        return true;
    if (lines.empty() && surface != nullptr && !geometryFailed) {
        const Value value = writeSurface(feature, *surface);
        if (value != Value::written && !surface->optional())
            return failed(*surface, value);
    }
    record_ += kLineEnd;
    return true;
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
    if (pending_.plan != &plan || !feature.getAttribute("interlis_oid", oid) || !isOneWord(oid))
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
        }
        pending_.tail.insert(pending_.tail.end(), linePoints_.begin() + 1, linePoints_.end());
        // meanwhile the height before them
        if (!writeTail(pending_.heightBefore, false))
            return false;
    } else {
        if (!pending_.tail.empty() && !writeTail(linePoints_.front().c.z(), true))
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
// known (settled) they wait no longer.
bool ItfOutput::writeTail(double heightAfter, bool settled)
{
    pending_.record.resize(pending_.tailOffset);
    const double from = pending_.tailHasStart ? heightAfter : pending_.heightBefore;
    const std::vector<LinePoint>& tail = pending_.tail;
    for (std::size_t i = 0; i < tail.size(); ++i) {
        const double t = static_cast<double>(i + 1) / static_cast<double>(tail.size());
        const tvtCoordinate c(tail[i].c.x(), tail[i].c.y(), from + (heightAfter - from) * t);
        const char* keyword = pending_.tailHasStart && i == 0 ? "STPT " : tail[i].arcMiddle ? "ARCP " : "LIPT ";
        if (!writeVertex(pending_.record, keyword, c, *pending_.line))
            return false;
    }
    if (settled) {
        pending_.tail.clear();
        pending_.tailHasStart = false;
    }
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

bool ItfOutput::storePending()
{
    Pending pending = std::move(pending_);
    pending_ = Pending();
    record_ = std::move(pending.record);
    record_ += "ELIN";
    record_ += kLineEnd;
    helperRecords_.clear();
    if (pending.flattened)
        ++pending.plan->flattened;
    return storeRecords(*pending.plan);
}

bool ItfOutput::finish()
{
    return pending_.plan == nullptr || storePending();
}

char ItfOutput::chooseBlankCharacter()
{
    for (const char* c = kBlankCandidates; *c != '\0'; ++c)
        if (!textBytes_[static_cast<unsigned char>(*c)])
            return blankCharacter_ = *c;
    return '\0';
}

bool ItfOutput::writeObject(tvuFeature& feature, const InterlisElement& table, const tvtString& topic,
                            const tvtString& tableName)
{
    featureType_ = "";
    feature.getFeatureType(featureType_);
    topic_ = topic;
    table_ = tableName;
    TablePlan& plan = planOf(table);
    if (pending_.plan != nullptr) {
        bool continued = false;
        if (!continuesPending(feature, plan, continued))
            return false;
        if (continued)
            return true;
        if (!storePending())
            return false;
    }
    record_.clear();
    helperRecords_.clear();
    lineWritten_ = flattened_ = false;
    if (!writeObjectRecord(feature, plan))
        return false;
    if (lineWritten_ && !ownIdentifier_.empty()) {
        pending_ = Pending();
        pending_.plan = &plan;
        pending_.line = lineAttribute_;
        pending_.ownIdentifier = ownIdentifier_;
        pending_.record = std::move(record_);
        pending_.last = linePoints_.back().c;
        pending_.flattened = flattened_;
        if (lacksHeights(linePoints_, *lineAttribute_)) {
            pending_.tail = linePoints_;
            pending_.tailOffset = lineOffset_;
            pending_.tailHasStart = true;
        }
        return true;
    }
    if (flattened_)
        ++plan.flattened;
    if (lineWritten_) {
        record_ += "ELIN";
        record_ += kLineEnd;
    }
    return storeRecords(plan);
}

// --- tables at close -------------------------------------------------------------------------------

bool ItfOutput::copyTable(CheckedFile& out, const tvtString& topic, const tvtString& name)
{
    const std::string key = std::string(topic.c_str()) + "_" + name.c_str();
    bool ok = true;
    if (!tables_.contains(key))
        ok = out.write(std::string("TABL ") + name.c_str() + kLineEnd + "ETAB " + kLineEnd);
    else
        ok = tables_.copyTo(key, out, kBlankMark, blankCharacter_) && out.write(std::string("ETAB") + kLineEnd);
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
    if (!copyTable(out, topic, table))
        return false;
    if (const auto plan = plans_.find(element); plan != plans_.end() && plan->second.flattened > 0)
        logMessage(kHeightsDropped, {plan->second.name, std::to_string(plan->second.flattened), "\n"});
    return true;
}
