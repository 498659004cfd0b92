#include "ItfOutput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <vector>

#include "CheckedFile.h"
#include "InterlisDictionary.h"
#include "tvShapeBuilder.h"
#include "InterlisElement.h"
#include "InterlisKind.h"
#include "ItfValues.h"
#include "tvNumbers.h"
#include "tvRoom.h"
#include "tvtPolygon.h"
#include "tvuFeature.h"
#include "tvvkxFeature.h"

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

constexpr const char* kLineEnd = itfLineEnd;
// The blank and undefined characters a generated model may choose, the default first.
constexpr const char* kBlankCandidates = "_%#^~$|!&*+=?";
constexpr const char* kUndefinedCandidates = "@#%&*+=?!$^~|";
constexpr int kCannotWrite = 702100;
constexpr int kNoEnumerationValue = 702102;
constexpr int kNoSurface = 702109;
constexpr int kUnencodable = 702116;
constexpr int kIdentifierTaken = 702120;
constexpr int kHeightsDropped = 702121;
constexpr int kHoldsBlank = 702122;
constexpr int kVerticesMerged = 702124;
constexpr int kRounded = 702143;
constexpr int kRoundedCount = 702144;
constexpr int kTextIsUndefined = 702145;
constexpr int kUndefinedTextCount = 702146;
constexpr int kCoordinateRounded = 702148;
constexpr int kControlReplaced = 702155;
constexpr int kRangeUnwritable = 702156;
constexpr int kRoundedCoordinatesCount = 702149;
constexpr int kOutsideDomain = 702210;
constexpr int kRenumbered = 702211;
constexpr int kRenumberedCount = 702212;
constexpr int kArcsStrokedCount = 702160;
// Losses of one kind named one by one in each table; the rest are counted.
constexpr std::size_t kNamedPerTable = 3;

// The parameters of one message, read by the engine where they lie.
class ParameterView final : public IVKXStringArray {
public:
    explicit ParameterView(std::vector<const char*>& texts) : texts_(texts) {}

    void append(const IVKXString& text) override { append(text.c_str()); }
    void append(const char* text) override
    {
        owned_.emplace_back(text != nullptr ? text : "");
        texts_.push_back(owned_.back().c_str());
    }
    const char* elementAt(int index) const override
    {
        return index >= 0 && static_cast<std::size_t>(index) < texts_.size()
                   ? texts_[static_cast<std::size_t>(index)]
                   : "";
    }
    int entries() const override { return static_cast<int>(texts_.size()); }
    void clear() override { texts_.clear(); }
    int contains(const IVKXString& text) const override { return contains(text.c_str()); }
    int contains(const char* text) const override
    {
        return text != nullptr && std::any_of(texts_.begin(), texts_.end(),
                                              [&](const char* held) { return std::strcmp(held, text) == 0; });
    }
    // Parameters come one by one; a text of several is taken as one.
    void appendTokens(const char* text, const char*) override { append(text); }
    int removeAll(const IVKXString&) override { return 0; }
    int removeAll(const char*) override { return 0; }

private:
    std::vector<const char*>& texts_;
    std::deque<std::string> owned_;
};

// The engine's text appended to a string from a given place on, with room for what follows it.
class AppendInto final : public IVKXString {
public:
    AppendInto(std::string& target, std::size_t at) : target_(target), at_(at) {}

    const char* assign(const char* text) override { return assign(text, -1); }
    const char* data() const override { return target_.c_str() + at_; }
    const char* assign(const char* text, int n) override
    {
        const std::size_t length = text == nullptr ? 0
                                   : n < 0         ? std::strlen(text)
                                                   : strnlen(text, static_cast<std::size_t>(n));
        target_.resize(at_);
        // A huge text, and room for the rest of its record (a point, a line): the record is not moved again.
        if (length > tvRoomKept)
            target_.reserve(at_ + length + std::max<std::size_t>(length / 8, 65536));
        target_.append(text != nullptr ? text : "", length);
        return text;
    }
    const char* c_str() const override { return target_.c_str() + at_; }
    int length() const override { return static_cast<int>(target_.size() - at_); }

private:
    std::string& target_;
    std::size_t at_;
};

// Whether a text is written as it is but for its blanks: ISO 8859-1 as it is (ASCII), no control
// character, not empty and not longer than maxLength (none when below 0).
bool writtenAsItIs(std::string_view text, int maxLength)
{
    if (text.empty() || (maxLength >= 0 && text.size() > static_cast<std::size_t>(maxLength)))
        return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x80 && (byte > 0x20 || c == ' ');
    });
}

bool isPointKind(std::int32_t kind)
{
    return kind == KIND_COORD2 || kind == KIND_COORD3 || kind == KIND_AREA_STRAIGHTS || kind == KIND_AREA_ARCS;
}

bool isAscii(std::string_view text)
{
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t x = 0;
        std::memcpy(&x, text.data() + i, sizeof x);
        if ((x & 0x8080808080808080ULL) != 0)
            return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80)
            return false;
    return true;
}

// Whether the digits written are the value rounded, not the value itself. A difference of a few units
// of the value's last binary digit is the value as arithmetic left it, not a digit of its own.
bool roundedAway(double value, std::string_view written)
{
    double back = 0.0;
    std::from_chars(written.data(), written.data() + written.size(), back);
    const double magnitude = std::max(std::fabs(value), std::fabs(back));
    return std::fabs(back - value) > 4.0 * (std::nextafter(magnitude, HUGE_VAL) - magnitude);
}

// Whether three decimals hold the coordinate, one of at most a few hundred units.
bool heldByMillimetres(double value)
{
    const double thousandths = value * 1000.0;
    return std::fabs(thousandths - std::nearbyint(thousandths)) <= 1e-6;
}

// The shortest text that reads back as the value, without an exponent where it has fewer than 16
// integer digits: "40000", "-2.75", "10000000000".
std::string shortestText(double value)
{
    char text[400];
    const auto format = std::fabs(value) < 1e15 ? std::chars_format::fixed : std::chars_format::general;
    return std::string(text, std::to_chars(text, text + sizeof text, value, format).ptr);
}

} // namespace

void ItfOutput::resetObjectCounter()
{
    state() = ItfOutputState{};
}

void ItfOutput::logMessage(int number, std::initializer_list<LogParameter> params, int level)
{
    if (log_ == nullptr)
        return;
    std::vector<const char*> texts;
    for (const LogParameter& param : params)
        texts.push_back(param.c_str());
    ParameterView view(texts);
    log_->logMessage(number, view, level);
}

// --- numbers ---------------------------------------------------------------------------------------
// A value the transfer file cannot hold as it came (out of its range, a character Latin-1 lacks, no date,
// no value of its enumeration) is lost or changed: it is named in a WARN line, which the engine counts.

bool ItfOutput::writeNumber(std::string& out, double value, const InterlisElement& attribute,
                           const InterlisRange& range, bool* exact)
{
    if (!itfInRange(value, range.minimum, range.maximum)) {
        std::string minimum;
        std::string maximum;
        itfAppendNumber(minimum, range.minimum, range.digits, range.decimals, range.real != 0, false);
        itfAppendNumber(maximum, range.maximum, range.digits, range.decimals, range.real != 0, false);
        outOfRange(attribute, shortestText(value), minimum, maximum);
        return false;
    }
    const bool same = itfAppendNumber(out, value, range.digits, range.decimals, range.real != 0, range.hex != 0);
    if (exact != nullptr)
        *exact = same;
    out += ' ';
    return true;
}

// A value beyond its attribute's range: the attribute, the object and the value are named, and what
// becomes of it (an optional attribute is written undefined, a mandatory one refuses its object).
void ItfOutput::outOfRange(const InterlisElement& attribute, const std::string& value, const std::string& minimum,
                           const std::string& maximum)
{
    if (!writingObject_) {
        logMessage(kRangeUnwritable, {attribute.name().c_str(), value, minimum, maximum, "\n"}, VKX_LOG_WARN);
        return;
    }
    logMessage(702045,
               {attribute.name().c_str(), identifier_, featureType_.c_str(), value, minimum, maximum,
                attribute.optional() ? "it is written undefined" : "the object is not written"},
               VKX_LOG_WARN);
}

// --- values ----------------------------------------------------------------------------------------

// The feature's UTF-8 text as the transfer file's ISO 8859-1; a character it lacks is named.
void ItfOutput::encodeText(const char* value, const char* attribute, std::string& latin1)
{
    std::string problem;
    if (!itfUtf8ToLatin1(value, latin1, problem))
        logMessage(kUnencodable, {shownText(value), attribute, featureType_.c_str(), problem, "\n"},
                   VKX_LOG_WARN);
}

// A text as a message shows it (itfShownText); a huge one as it is, which the engine quotes by its start:
// it is not copied for that.
ItfOutput::LogParameter ItfOutput::shownText(const char* text)
{
    const std::string_view whole(text);
    if (whole.size() > tvRoomKept)
        return LogParameter(text);
    return LogParameter(itfShownText(whole));
}

bool ItfOutput::fetchText(tvuFeature& feature, const char* name)
{
    const auto* adapter = dynamic_cast<const tvvkxFeature*>(&feature);
    if (const IVKXFeature* engine = adapter != nullptr ? adapter->engineFeature() : nullptr) {
        AppendInto into(record_, record_.size());
        return engine->getAttribute(name, into) != 0;
    }
    if (!feature.getAttribute(name, value_))
        return false;
    record_.append(value_.c_str(), value_.length());
    tvGiveBackRoom(value_);
    return true;
}

ItfOutput::Value ItfOutput::writeText(tvuFeature& feature, const InterlisElement& attribute)
{
    const InterlisRange& range = attribute.range1();
    const int length = attribute.kind() == KIND_OID ? -1 : std::max(range.digits, range.decimals);
    // The text comes straight into the record; one that is written as it is but for its blanks is made
    // the written text there, so that a huge text is held once by the writer. Any other stays there while
    // it is encoded and made the written text (the messages quote it from there), which then takes its
    // place.
    const std::size_t at = record_.size();
    if (!fetchText(feature, attribute.name().c_str()))
        return Value::missing;
    const char* original = record_.c_str() + at;
    const std::string_view fetched(original, record_.size() - at);
    // What the written text tells of the characters a table needs, and of an undefined text.
    const auto note = [&](std::string_view written) {
        for (const char c : written)
            textBytes_[static_cast<unsigned char>(c)] = true;
        if (blankFixed_ && written.find(blankCharacter_) != std::string_view::npos)
            logMessage(kHoldsBlank, {original, std::string(1, blankCharacter_), "\n"});
        if (written.size() != 1)
            return;
        loneTexts_[static_cast<unsigned char>(written[0])] = true;
        if (undefinedFixed_ && written[0] == undefinedCharacter_ && ++plan_->undefinedTexts <= kNamedPerTable)
            logMessage(kTextIsUndefined, {original, attribute.name().c_str(), featureType_.c_str()},
                       VKX_LOG_WARN);
    };
    if (writtenAsItIs(fetched, length)) {
        note(fetched);
        std::replace(record_.begin() + static_cast<std::ptrdiff_t>(at), record_.end(), ' ', itfBlankMark);
        record_ += ' ';
        return Value::written;
    }
    std::string_view text = fetched;
    // ASCII is the same in ISO 8859-1
    if (!isAscii(text)) {
        encodeText(original, attribute.name().c_str(), latin1_);
        text = latin1_;
    }
    ItfTextChanges changes;
    const bool kept = itfTextValue(text, length, itfBlankMark, scratch_, changes);
    if (kept) {
        if (changes.cut || changes.control != 0) {
            std::string shown = scratch_;
            std::replace(shown.begin(), shown.end(), itfBlankMark, ' ');
            std::string written;
            itfLatin1ToUtf8(shown, written);
            written = itfShownText(written);
            const LogParameter quoted = shownText(original);
            if (changes.control != 0)
                logMessage(kControlReplaced,
                           {quoted, attribute.name().c_str(), featureType_.c_str(),
                            itfControlName(changes.control), written},
                           VKX_LOG_WARN);
            if (changes.cut)
                logMessage(
                    702063,
                    {quoted, written, attribute.name().c_str(), featureType_.c_str(), std::to_string(length)},
                    VKX_LOG_WARN);
        }
        note(scratch_);
    }
    record_.resize(at);
    if (record_.capacity() > tvRoomKept)
        record_.shrink_to_fit();
    tvGiveBackRoom(latin1_);
    if (!kept)
        return Value::missing;
    // Room for the rest of the record too (a point, a line), so that the record is not moved once more.
    if (scratch_.size() > tvRoomKept)
        record_.reserve(at + scratch_.size() + std::max<std::size_t>(scratch_.size() / 8, 65536));
    record_ += scratch_;
    record_ += ' ';
    tvGiveBackRoom(scratch_);
    return Value::written;
}

// An integer: a value with a fraction is written without it, and named.
ItfOutput::Value ItfOutput::writeInteger(tvuFeature& feature, const InterlisElement& attribute)
{
    double real = 0.0;
    if (!feature.getAttribute(attribute.name().c_str(), real))
        return Value::missing;
    const double whole = std::trunc(real);
    const InterlisRange& range = attribute.range1();
    const double minimum = attribute.hasRange1() ? range.minimum : -2147483648.0;
    const double maximum = attribute.hasRange1() ? range.maximum : 2147483647.0;
    if (!itfInRange(whole, std::max(minimum, -2147483648.0), std::min(maximum, 2147483647.0))) {
        std::string low;
        std::string high;
        itfAppendInteger(low, static_cast<std::int64_t>(std::max(minimum, -2147483648.0)));
        itfAppendInteger(high, static_cast<std::int64_t>(std::min(maximum, 2147483647.0)));
        outOfRange(attribute, shortestText(real), low, high);
        return Value::refused;
    }
    const std::size_t at = record_.size();
    itfAppendInteger(record_, static_cast<std::int32_t>(whole));
    record_ += ' ';
    if (whole != real)
        checkRounding(attribute, real, at);
    return Value::written;
}

ItfOutput::Value ItfOutput::writeReal(tvuFeature& feature, const InterlisElement& attribute)
{
    double value = 0.0;
    if (!feature.getAttribute(attribute.name().c_str(), value))
        return Value::missing;
    const std::size_t at = record_.size();
    bool exact = false;
    if (!writeNumber(record_, value, attribute, attribute.range1(), &exact))
        return Value::refused;
    // digits that are the value itself lost nothing
    if (!attribute.range1().hex && !exact)
        checkRounding(attribute, value, at);
    return Value::written;
}

// A value finer than the decimals its model declares is written rounded to them, and named: the
// first few of a table in a WARN line each, all in its statistics.
void ItfOutput::checkRounding(const InterlisElement& attribute, double value, std::size_t writtenAt)
{
    const std::string_view written(record_.data() + writtenAt, record_.size() - writtenAt - 1);
    if (!roundedAway(value, written))
        return;
    if (++plan_->rounded > kNamedPerTable)
        return;
    const int decimals = attribute.range1().real ? attribute.range1().decimals : 0;
    logMessage(kRounded, {attribute.name().c_str(), identifier_, featureType_.c_str(), shortestText(value),
                          std::to_string(decimals), written},
               VKX_LOG_WARN);
}

ItfOutput::Value ItfOutput::writeDate(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtString& value = value_;
    if (!feature.getAttribute(attribute.name().c_str(), value) || value.length() == 0)
        return Value::missing;
    if (!itfIsDate(value.c_str())) {
        logMessage(702044, {value.c_str(), "\n"}, VKX_LOG_WARN);
        return Value::refused;
    }
    record_ += value.c_str();
    record_ += ' ';
    return Value::written;
}

// A value name of the enumeration, or the text of one of its codes; anything else is no value.
ItfOutput::Value ItfOutput::writeEnumeration(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtString& value = value_;
    if (!feature.getAttribute(attribute.name().c_str(), value))
        return Value::missing;
    if (value == "@") {
        record_ += itfUndefinedMark;
        record_ += ' ';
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
        logMessage(kNoEnumerationValue, {value.c_str(), attribute.name().c_str(), featureType_.c_str(), "\n"},
                   VKX_LOG_WARN);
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
    if (writeCoordinates(record_, point, attribute, withZ, false, false))
        return Value::written;
    record_.resize(mark);
    return Value::refused;
}

// x, y and, with withZ, the height, each through the number writer; the height behind its mark when
// its table's dimension is still open. Coordinates the writer made (computed) are not the feature's:
// their rounding loses nothing of it.
bool ItfOutput::writeCoordinates(std::string& out, const tvtCoordinate& c, const InterlisElement& attribute,
                                 bool withZ, bool computed, bool computedHeight)
{
    if (decimalsOpen_ && !computed)
        settleDecimals(c);
    if (!withinDomain(c, attribute, withZ))
        return false;
    const bool check = nameRoundedCoordinates_ && !coordinateRounded_;
    std::size_t at = out.size();
    if (!writeNumber(out, c.x(), attribute, attribute.range1()))
        return false;
    if (check && !computed)
        checkCoordinateRounding(attribute, attribute.range1(), c.x(), out, at);
    at = out.size();
    if (!writeNumber(out, c.y(), attribute, attribute.range2()))
        return false;
    if (check && !computed)
        checkCoordinateRounding(attribute, attribute.range2(), c.y(), out, at);
    if (!withZ)
        return true;
    if (markHeight(attribute, c))
        out += itfHeightMark;
    at = out.size();
    if (!writeNumber(out, c.z(), attribute, attribute.range3()))
        return false;
    if (check && !computedHeight)
        checkCoordinateRounding(attribute, attribute.range3(), c.z(), out, at);
    return true;
}

// A coordinate outside its domain cannot be written, and written undefined it would be lost: the
// object is refused with a FATAL line, so that the run ends before the destination is replaced.
bool ItfOutput::withinDomain(const tvtCoordinate& c, const InterlisElement& attribute, bool withZ)
{
    const InterlisRange* ranges[] = {&attribute.range1(), &attribute.range2(), &attribute.range3()};
    const double values[] = {c.x(), c.y(), c.z()};
    const int axes = withZ ? 3 : 2;
    for (int axis = 0; axis < axes; ++axis) {
        if (itfInRange(values[axis], ranges[axis]->minimum, ranges[axis]->maximum))
            continue;
        // The domain's corners, as its model writes them.
        std::string minimum;
        std::string maximum;
        for (int i = 0; i < axes; ++i) {
            const InterlisRange& r = *ranges[i];
            itfAppendNumber(minimum, r.minimum, r.digits, r.decimals, r.real != 0, false);
            itfAppendNumber(maximum, r.maximum, r.digits, r.decimals, r.real != 0, false);
            if (i + 1 < axes) {
                minimum += ' ';
                maximum += ' ';
            }
        }
        outsideDomain_ = true;
        logMessage(kOutsideDomain,
                   {attribute.name().c_str(), identifier_, featureType_.c_str(), shortestText(values[axis]), minimum,
                    maximum},
                   VKX_LOG_FATAL);
        return false;
    }
    return true;
}

void ItfOutput::settleDecimals(const tvtCoordinate& c)
{
    const double x = std::fabs(c.x());
    const double y = std::fabs(c.y());
    if (!(x <= 360.0 && y <= 360.0) || (heldByMillimetres(x) && heldByMillimetres(y)))
        return;
    decimalsOpen_ = false;
    for (const auto& entry : dimensions_)
        dictionary_->setPlanarDecimals(entry.first, kDegreeDecimals);
}

// The first coordinate of a feature that the model's decimals round is named: for the first few
// features of a table in a WARN line each, all in its statistics.
void ItfOutput::checkCoordinateRounding(const InterlisElement& attribute, const InterlisRange& range, double value,
                                        const std::string& out, std::size_t writtenAt)
{
    if (coordinateRounded_ || range.hex)
        return;
    const std::string_view written(out.data() + writtenAt, out.size() - writtenAt - 1);
    if (!roundedAway(value, written))
        return;
    coordinateRounded_ = true;
    if (++plan_->roundedCoordinates > kNamedPerTable)
        return;
    logMessage(kCoordinateRounded, {attribute.name().c_str(), identifier_, featureType_.c_str(), shortestText(value),
                                    std::to_string(range.real ? range.decimals : 0), written},
               VKX_LOG_WARN);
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

// An undefined value: a point (an area's centroid) has a word per coordinate, each the undefined mark,
// as a reader takes them; its height goes with the heights of a table that is still to be told
// whether it has any.
void ItfOutput::writeUndefined(const InterlisElement& attribute)
{
    const std::int32_t kind = attribute.kind();
    const int words = !isPointKind(kind) ? 1
                      : kind == KIND_COORD2 || (kind != KIND_COORD3 && attribute.vertexKind() == KIND_COORD2)
                          ? 2
                          : 3;
    for (int word = 0; word < words; ++word) {
        if (word == 2 && dimensions_.count(attribute.id()) > 0)
            record_ += itfHeightMark;
        record_ += itfUndefinedMark;
        record_ += ' ';
    }
}

// --- surfaces ------------------------------------------------------------------------------------

ItfOutput::Value ItfOutput::writeSurface(tvuFeature& feature, const InterlisElement& attribute)
{
    tvtPolygon polygon;
    const bool built = feature.getShape(polygon, -1);
    // Corners closer than the coordinates' decimals tell apart: what was merged, and why a surface left
    // without area is not written.
    if (const tvuFeature::Merged& merged = feature.merged(); merged.vertices > 0)
        logMessage(kVerticesMerged,
                   {attribute.name().c_str(), featureType_.c_str(), std::to_string(merged.vertices),
                    std::to_string(merged.precision), std::to_string(merged.collapsed)},
                   VKX_LOG_WARN);
    if (!built) {
        // The surface is not written: a warning, counted per type.
        logMessage(kNoSurface, {featureType_.c_str(), attribute.name().c_str(), "\n"}, VKX_LOG_WARN);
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

std::string ItfOutput::countedIdentifier(TablePlan& plan)
{
    for (;;) {
        const std::int32_t number = ++state().objectCounter;
        if (!plan.identifiers.contains(static_cast<std::uint64_t>(number))) {
            plan.identifiers.insert(static_cast<std::uint64_t>(number));
            return std::to_string(number);
        }
    }
}

// The feature's own identifier when it is one word the table has not given out yet, else the next
// number of the counter.
void ItfOutput::chooseIdentifier(tvuFeature& feature, TablePlan& plan)
{
    ownIdentifier_.clear();
    tvtString& oid = value_;
    if (!feature.getAttribute("interlis_oid", oid) || !itfIsOneWord(std::string_view(oid.c_str(), oid.length()))) {
        identifier_ = countedIdentifier(plan);
        return;
    }
    encodeText(oid, "interlis_oid", ownIdentifier_);
    if (!plan.identifiers.contains(ownIdentifier_)) {
        plan.identifiers.insert(ownIdentifier_);
        identifier_ = ownIdentifier_;
        return;
    }
    identifier_ = countedIdentifier(plan);
    ++plan.renumbered;
    // The object's identifier changes: a warning, which the engine counts per type.
    logMessage(kIdentifierTaken, {oid.c_str(), plan.name, featureType_.c_str(), identifier_, "\n"}, VKX_LOG_WARN);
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
        // The reason the feature is refused, at the level of a refusal.
        if (value == Value::missing)
            logMessage(702027, {attribute.name().c_str(), featureType_.c_str(), "\n"}, VKX_LOG_ERROR);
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
        writeUndefined(*attribute);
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
        // A surface lives in its helper table, not in the object's record: an object that brings none
        // (its boundary lines come as features of their own) is written without it. A geometry that is
        // no surface would be lost: the object is refused.
        const Value value = writeSurface(feature, *surface);
        if (value == Value::refused && !surface->optional())
            return failed(*surface, value);
    }
    record_ += kLineEnd;
    return true;
}

bool ItfOutput::storeRecords(const TablePlan& plan)
{
    if (!tables_.append(plan.key, plan.firstLine, record_) ||
        (!helperRecords_.empty() && !tables_.append(helperKey_, helperFirstLine_, helperRecords_))) {
        logMessage(kCannotWrite, {tables_.error(), "\n"}, VKX_LOG_FATAL);
        return false;
    }
    tvGiveBackRoom(record_);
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
    if (pending_.plan != nullptr && !storePending())
        return false;
    settleDimensions();
    return true;
}

// Whether the height of a coordinate of the attribute waits for its table's dimension; notes what the
// coordinate says about that dimension.
bool ItfOutput::markHeight(const InterlisElement& attribute, const tvtCoordinate& c)
{
    if (dimensions_.empty())
        return false;
    if (attribute.id() != lastWatched_) {
        const auto found = dimensions_.find(attribute.id());
        lastWatched_ = attribute.id();
        lastDimension_ = found == dimensions_.end() ? nullptr : &found->second;
    }
    if (lastDimension_ == nullptr)
        return false;
    lastDimension_->coordinates = true;
    lastDimension_->heights = lastDimension_->heights || c.hasZ();
    return true;
}

// A watched geometry whose features brought coordinates, none of them with a height, becomes
// two-dimensional: its table and helper table leave their heights out when they are copied.
void ItfOutput::settleDimensions()
{
    for (const auto& [id, dimension] : dimensions_) {
        const InterlisElement* attribute = dictionary_->element(id);
        const InterlisElement* table = attribute == nullptr ? nullptr : dictionary_->element(attribute->parentId());
        const InterlisElement* topic = table == nullptr ? nullptr : dictionary_->element(table->parentId());
        if (topic == nullptr || !dimension.coordinates || dimension.heights)
            continue;
        dictionary_->makeTwoDimensional(id);
        const std::string key = std::string(topic->name().c_str()) + "_" + table->name().c_str();
        flatTables_.insert(key);
        flatTables_.insert(key + "_" + attribute->name().c_str());
    }
    dimensions_.clear();
    lastWatched_ = NO_ID;
    lastDimension_ = nullptr;
}

char ItfOutput::chooseBlankCharacter()
{
    for (const char* c = kBlankCandidates; *c != '\0'; ++c)
        if (!textBytes_[static_cast<unsigned char>(*c)])
            return blankCharacter_ = *c;
    return '\0';
}

char ItfOutput::chooseUndefinedCharacter()
{
    for (const char* c = kUndefinedCandidates; *c != '\0'; ++c)
        if (*c != blankCharacter_ && !loneTexts_[static_cast<unsigned char>(*c)])
            return undefinedCharacter_ = *c;
    return '\0';
}

bool ItfOutput::writeObject(tvuFeature& feature, const tvtString& featureType, const InterlisElement& table,
                            const tvtString& topic, const tvtString& tableName)
{
    featureType_ = featureType;
    topic_ = topic;
    table_ = tableName;
    TablePlan& plan = planOf(table);
    plan_ = &plan;
    coordinateRounded_ = outsideDomain_ = false;
    // messages about values name the object from here on
    struct Writing {
        bool& flag;
        explicit Writing(bool& f) : flag(f) { flag = true; }
        ~Writing() { flag = false; }
    } writing(writingObject_);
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
    if (!writeObjectRecord(feature, plan) || outsideDomain_)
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
        ok = tables_.copyTo(key, out, {blankCharacter_, undefinedCharacter_, flatTables_.count(key) == 0}) &&
             out.write(std::string("ETAB") + kLineEnd);
    // a failure of the transfer file itself is reported by its writer
    if (!ok && !out.failed())
        logMessage(kCannotWrite, {tables_.error(), "\n"}, VKX_LOG_FATAL);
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
    if (const auto plan = plans_.find(element); plan != plans_.end())
        tellCounts(plan->second);
    return true;
}

// What the table's objects lost, at close.
void ItfOutput::tellCounts(const TablePlan& plan)
{
    if (plan.flattened > 0)
        logMessage(kHeightsDropped, {plan.name, std::to_string(plan.flattened), "\n"});
    if (plan.rounded > 0)
        logMessage(kRoundedCount, {plan.name, std::to_string(plan.rounded)}, VKX_LOG_STATISTICS);
    if (plan.roundedCoordinates > 0)
        logMessage(kRoundedCoordinatesCount, {plan.name, std::to_string(plan.roundedCoordinates)}, VKX_LOG_STATISTICS);
    if (plan.undefinedTexts > 0)
        logMessage(kUndefinedTextCount, {plan.name, std::to_string(plan.undefinedTexts)}, VKX_LOG_STATISTICS);
    // What the new identifiers do to the references that name the objects by those they came with.
    if (plan.renumbered > 0) {
        logMessage(kRenumbered, {plan.name, std::to_string(plan.renumbered)}, VKX_LOG_WARN);
        logMessage(kRenumberedCount, {plan.name, std::to_string(plan.renumbered)}, VKX_LOG_STATISTICS);
    }
    if (plan.arcsStroked > 0)
        logMessage(kArcsStrokedCount,
                   {plan.name, std::to_string(plan.arcsStroked), tvDistanceText(plan.farthestStroke)},
                   VKX_LOG_STATISTICS);
}
