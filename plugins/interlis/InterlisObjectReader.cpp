// The data pass of the transfer reader: look-up features of a table's enumerations, then one feature per
// geometry attribute of every transfer object (one when it has none), a line of several parts giving
// one feature per part.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

#include "InterlisTransferReader.h"
#include "ItfValues.h"
#include "tvPrimitives.h"
#include "tvRoom.h"
#include "tvtCArc.h"
#include "tvtPolyline.h"
#include "tvuFeature.h"
#include "tvvkxFeature.h"

namespace {

enum class IntegerWord { number, tooLarge, none };

constexpr int kWarningsCounted = 702152;
constexpr int kStructureWarningsCounted = 702194;
constexpr int kObjectOutsideTable = 702195;
// Warnings named one by one in each table and message; the rest are counted.
constexpr std::size_t kNamedPerTable = 3;

// The word as a whole as a decimal integer of 32 bits.
IntegerWord readInteger(std::string_view word, std::int32_t& value)
{
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value, 10);
    if (result.ptr != last)
        return IntegerWord::none;
    if (result.ec == std::errc::result_out_of_range)
        return IntegerWord::tooLarge;
    return result.ec == std::errc() ? IntegerWord::number : IntegerWord::none;
}

// A word that is a plain decimal as a whole (itfScanPlainDecimal), read without the general parser.
bool parsePlainDecimal(std::string_view word, double& value)
{
    // a sign, 15 digits and a point at most, and a blank behind them where the scan stops
    char text[18];
    if (word.empty() || word.size() >= sizeof text)
        return false;
    std::memcpy(text, word.data(), word.size());
    text[word.size()] = ' ';
    double v = 0.0;
    if (itfScanPlainDecimal(text, v) != text + word.size())
        return false;
    value = v;
    return true;
}

const tvtString& typeText(const char* which)
{
    static const tvtString none("interlis_none"), point("interlis_point"), polyline("interlis_polyline"),
        arc("interlis_arc");
    switch (which[9]) {
    case 'n': return none;
    case 'p': return which[10] == 'o' && which[11] == 'i' ? point : polyline;
    default: return arc;
    }
}

bool isIntegerKind(std::int32_t kind)
{
    return kind == KIND_I16 || kind == KIND_I32 || kind == KIND_LIST || kind == KIND_HALIGNMENT ||
           kind == KIND_VALIGNMENT;
}

bool isRealKind(std::int32_t kind)
{
    return kind == KIND_DIM1 || kind == KIND_DIM2 || kind == KIND_RADIANS || kind == KIND_GRADS ||
           kind == KIND_DEGREES || kind == KIND_RANGE;
}

} // namespace

// A leading decimal number of the word, locale-independent; 0 when there is none.
double itfParseReal(std::string_view word)
{
    double value = 0.0;
    if (parsePlainDecimal(word, value))
        return value;
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    if (std::from_chars(first, last, value).ec != std::errc())
        return 0.0;
    return value;
}

bool itfReadReal(std::string_view word, double& value)
{
    if (parsePlainDecimal(word, value))
        return true;
    const char* first = word.data();
    const char* last = first + word.size();
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && std::isfinite(value);
}

// A structure record at the start of a line where a value was expected: the object's record ended
// early. The values left are missing and the record goes back to the record walk.
bool InterlisTransferReader::objectEndsAt(int code, const char* what)
{
    if (!wordStartsLine_ || !itfIsStructureRecord(code))
        return false;
    giveBack(code);
    objectCut_ = true;
    warn(702114, {objectId_.c_str(), tableText().c_str(), what, lineText().c_str()});
    return true;
}

// A value word that is no number leaves its attribute (or point) unset, and says so.
void InterlisTransferReader::unreadableNumber(const char* what)
{
    warn(702113, {wordText().c_str(), what, objectId_.c_str(), tableText().c_str(), lineText().c_str()});
}

void InterlisTransferReader::warn(int number, std::initializer_list<const char*> params)
{
    if (++warnings_[{number, tableText().c_str()}] <= kNamedPerTable)
        logMessage(number, params, VKX_LOG_WARN);
}

void InterlisTransferReader::warnStructure(int number, std::initializer_list<const char*> params)
{
    if (++warnings_[{number, std::string()}] <= kNamedPerTable)
        logMessage(number, params, VKX_LOG_WARN);
}

void InterlisTransferReader::reportWarnings()
{
    for (const auto& [key, count] : warnings_) {
        const std::string number = std::to_string(key.first);
        const std::string counted = std::to_string(count);
        if (key.second.empty())
            logMessage(kStructureWarningsCounted, {number.c_str(), counted.c_str()}, VKX_LOG_STATISTICS);
        else
            logMessage(kWarningsCounted, {number.c_str(), key.second.c_str(), counted.c_str()}, VKX_LOG_STATISTICS);
    }
    warnings_.clear();
}

// The read cannot go on: what was counted up to here is told, and every later call reports the stop.
int InterlisTransferReader::stopRead(int status)
{
    failed_ = true;
    reportCutLines();
    reportWarnings();
    return status;
}

// The current word for a message: the log takes UTF-8.
std::string InterlisTransferReader::wordText() const
{
    std::string text;
    itfLatin1ToUtf8(word_, text);
    return text;
}

void InterlisTransferReader::setObjectId(tvuFeature& feature)
{
    if (model_.numericTids()) {
        if (objectNumbered_)
            feature.setAttribute("interlis_oid", objectNumber_);
    } else
        setText(feature, "interlis_oid", objectId_);
}

void InterlisTransferReader::setText(tvuFeature& feature, const char* name, const std::string& text)
{
    // Straight into the engine's feature where there is one: a huge text is not copied once more.
    if (auto* adapter = dynamic_cast<tvvkxFeature*>(&feature)) {
        adapter->setText(name, text.c_str());
        return;
    }
    scratch_ = text.c_str();
    feature.setAttribute(name, scratch_);
}

void InterlisTransferReader::setRemembered(tvuFeature& feature)
{
    for (std::size_t i = 0; i < rememberedCount_; ++i) {
        const Value& v = remembered_[i];
        const char* name = attributeNames_[v.attribute].c_str();
        if (v.kind == 0)
            feature.setAttribute(name, v.integer);
        else if (v.kind == 1)
            feature.setAttribute(name, v.real);
        else
            setText(feature, name, v.text);
    }
}

std::size_t InterlisTransferReader::lineIndexOf(std::size_t attribute) const
{
    for (std::size_t k = 0; k < lineAttributes_.size(); ++k)
        if (lineAttributes_[k] == attribute)
            return k;
    return lineAttributes_.size();
}

int InterlisTransferReader::readFeature(tvuFeature& feature, std::int32_t& endOfData)
{
    endOfData = 0;
    if (failed_)
        return 702001;
    if (partsPending_) {
        Line& line = lines_[lineIndexOf(geometries_[subIndex_])];
        if (++partIndex_ < line.parts.size()) {
            // The attributes in the order of the first part: the object's values, its identifier, then
            // what the part itself tells. Features of one type then share one layout of names, which
            // the engine checks against the destination once instead of at every part.
            feature.setFeatureType(*currentType_);
            setRemembered(feature);
            setObjectId(feature);
            return setGeometry(feature, partIndex_);
        }
        partsPending_ = false;
        line.clear();
        nextSubFeature();
    }
    // The walk to the next object runs only now, after the last object went out whole: whatever stops
    // it is reported on this call, and no finished object is lost with it.
    if (advancePending_) {
        advancePending_ = false;
        if (const int status = advanceToNextObject(); status != 0)
            return stopRead(status);
    }
    while (!moreObjects_ && endeLine_ != 0)
        if (const int status = readPastEnde(); status != 0)
            return stopRead(status);
    rememberedCount_ = 0;
    if (!lookupDelivered_) {
        if (nextLookupFeature(feature) == 0)
            return 0;
        lookupDelivered_ = true;
    }
    if (!moreObjects_) {
        reportCutLines();
        reportWarnings();
        endOfData = 1;
        return 0;
    }
    if (featureTypeNames_.empty()) {
        // An object outside a table: there is nothing to read it against.
        logMessage(kObjectOutsideTable, {lineText().c_str()}, VKX_LOG_ERROR);
        logMessage(702049, {"OBJE"});
        return stopRead(702001);
    }
    currentType_ = &featureTypeNames_[subIndex_];
    feature.setFeatureType(*currentType_);
    if (subIndex_ == 0)
        if (const int status = readObject(feature); status != 0)
            return status;
    setObjectId(feature);

    const bool lineGeometry = !geometries_.empty() && interlisIsLineKind(attributes_[geometries_[subIndex_]].kind());
    if (lineGeometry && !lines_[lineIndexOf(geometries_[subIndex_])].parts.empty()) {
        Line& line = lines_[lineIndexOf(geometries_[subIndex_])];
        partsPending_ = true;
        partIndex_ = 0;
        if (const int status = setGeometry(feature, 0); status != 0)
            return status;
        if (line.parts.size() == 1) {
            partsPending_ = false;
            line.clear();
        }
    } else if (const int status = setGeometry(feature, 0); status != 0) {
        return status;
    }
    if (!partsPending_)
        nextSubFeature();
    return 0;
}

int InterlisTransferReader::readObject(tvuFeature& feature)
{
    if (nextWord() == ITF_FAILURE) {
        logMessage(702043, {"\n"});
        return 702043;
    }
    readText(objectId_, false, "interlis_oid");
    objectNumbered_ = model_.numericTids() && readIntegerValue("interlis_oid", objectNumber_);
    objectCut_ = false;
    for (std::size_t i = 0; i < attributes_.size(); ++i)
        if (const int status = readValue(feature, i); status != 0)
            return status;
    for (std::size_t k = 0; k < lineAttributes_.size(); ++k) {
        const InterlisAttribute& a = attributes_[lineAttributes_[k]];
        // Coordinates in degrees have more decimals than a projected system's: vertices that differ in
        // them stay apart.
        lines_[k].precision = static_cast<std::int8_t>(
            std::clamp(std::min(a.range1().decimals, a.range2().decimals), static_cast<int>(tvtShape::defaultPrecision), 9));
        if (!readLine(lines_[k], attributeNames_[lineAttributes_[k]].c_str(), a.vertexKind() == KIND_COORD2 ? 2 : 3,
                      arcDeviation_))
            return 702040;
    }
    return 0;
}

int InterlisTransferReader::readValue(tvuFeature& feature, std::size_t index)
{
    const InterlisAttribute& a = attributes_[index];
    const std::int32_t kind = a.kind();
    const char* name = attributeNames_[index].c_str();
    if (kind == KIND_COORD2 || kind == KIND_COORD3 || interlisIsAreaKind(kind)) {
        const int dims = kind == KIND_COORD2 || (interlisIsAreaKind(kind) && a.vertexKind() == KIND_COORD2) ? 2 : 3;
        tvtPoint& point = points_.emplace_back();
        if (!readPoint(point, dims)) {
            points_.pop_back();
            return 702042;
        }
        point.setPrecision(static_cast<std::int8_t>(std::min(a.range1().decimals, a.range2().decimals)));
        return 0;
    }
    const bool text = kind == KIND_TEXT || kind == KIND_DATE || (kind == KIND_OID && !model_.numericTids());
    if (!text && kind != KIND_OID && !isIntegerKind(kind) && !isRealKind(kind))
        return 0; // lines, surfaces and anything else take no word here
    if (objectCut_)
        return 0;
    // The value goes into the next remembered slot, which keeps the room of the texts it held before.
    if (rememberedCount_ == remembered_.size())
        remembered_.emplace_back();
    Value& v = remembered_[rememberedCount_];
    bool number = false;
    const int code = nextWord(v.real, number);
    if (code == ITF_FAILURE) {
        logMessage(702043, {"\n"});
        return 702043;
    }
    if (code == ITF_UNDEFINED || objectEndsAt(code, name))
        return 0;
    v.attribute = index;
    if (text) {
        v.kind = 2;
        readText(v.text, kind != KIND_OID, name);
        // A huge word is no longer needed as it stood in the file.
        if (word_.size() > tvRoomKept) {
            word_ = {};
            input_.giveBackRoom();
            tvGiveBackRoom(wordStore_);
        }
        setText(feature, name, v.text);
        // Only the parts of a line take the object's values again.
        if (lineAttributes_.empty())
            tvGiveBackRoom(v.text);
    } else if (isRealKind(kind)) {
        v.kind = 1;
        if (!number && !itfReadReal(word_, v.real)) {
            unreadableNumber(name);
            return 0;
        }
        checkRange(a, name, v.real);
        feature.setAttribute(name, v.real);
    } else {
        v.kind = 0;
        if (!readIntegerValue(name, v.integer))
            return 0;
        checkRange(a, name, v.integer);
        feature.setAttribute(name, v.integer);
    }
    ++rememberedCount_;
    return 0;
}

// The word as text: the model's blank character as a blank (not in identifiers), ISO 8859-1 as UTF-8.
void InterlisTransferReader::readText(std::string& text, bool blanks, const char* what)
{
    const char blank = static_cast<char>(model_.blankCode());
    const bool asciiBlank = static_cast<unsigned char>(blank) < 0x80;
    if (blanks && !asciiBlank) {
        // a blank character beyond ASCII is found among the file's bytes, before they become UTF-8
        wordStore_.assign(word_);
        std::replace(wordStore_.begin(), wordStore_.end(), blank, ' ');
        word_ = wordStore_;
    }
    if (!itfLatin1ToUtf8(word_, text))
        warn(702117, {what, objectId_.c_str(), tableText().c_str(), lineText().c_str()});
    if (blanks && asciiBlank)
        std::replace(text.begin(), text.end(), blank, ' ');
}

// The word as an integer of 32 bits. One beyond them, or no integer at all, leaves its attribute unset
// and is named: an attribute declared integer never carries anything else.
bool InterlisTransferReader::readIntegerValue(const char* what, std::int32_t& value)
{
    switch (readInteger(word_, value)) {
    case IntegerWord::number:
        return true;
    case IntegerWord::tooLarge:
        warn(702118, {wordText().c_str(), what, objectId_.c_str(), tableText().c_str(), lineText().c_str()});
        return false;
    default:
        unreadableNumber(what);
        return false;
    }
}

// A value outside the range its model declares is kept as read, and named.
void InterlisTransferReader::checkRange(const InterlisAttribute& a, const char* what, double value)
{
    std::string low;
    std::string high;
    if (a.kind() == KIND_LIST || a.kind() == KIND_HALIGNMENT || a.kind() == KIND_VALIGNMENT) {
        if (a.nameOf(static_cast<std::int32_t>(value)) != nullptr || a.enumeration().empty())
            return;
        itfAppendInteger(low, a.enumeration().begin()->first);
        itfAppendInteger(high, a.enumeration().rbegin()->first);
    } else {
        const InterlisRange& r = a.range1();
        if (!a.hasRange1() || (value >= r.minimum && value <= r.maximum))
            return;
        itfAppendNumber(low, r.minimum, r.digits, r.decimals, r.real != 0, false);
        itfAppendNumber(high, r.maximum, r.digits, r.decimals, r.real != 0, false);
    }
    logMessage(702119, {what, objectId_.c_str(), tableText().c_str(), wordText().c_str(), low.c_str(), high.c_str()});
}

void InterlisTransferReader::nextSubFeature()
{
    if (++subIndex_ >= featureTypeNames_.size())
        advancePending_ = true;
}

int InterlisTransferReader::advanceToNextObject()
{
    moreObjects_ = false;
    const int found = advanceTo(ITF_OBJE);
    if (found == 0) {
        logMessage(702049, {std::string(word_).c_str()});
        return 702001;
    }
    moreObjects_ = found != ITF_ENDE;
    subIndex_ = 0;
    pointCursor_ = 0;
    points_.clear();
    for (Line& line : lines_)
        line.clear();
    return 0;
}

int InterlisTransferReader::nextLookupFeature(tvuFeature& feature)
{
    for (std::size_t i = lookupAttribute_; i < attributes_.size(); ++i) {
        const InterlisAttribute& a = attributes_[i];
        const std::int32_t count = static_cast<std::int32_t>(a.enumeration().size());
        if (a.kind() != KIND_LIST || lookupValue_ >= count) {
            lookupValue_ = 0;
            continue;
        }
        const std::int32_t c = lookupValue_;
        tvtString type = topicName_;
        type += "_";
        type += tableName_;
        type += "_";
        type += attributeNames_[i];
        type += "_LUT";
        feature.setFeatureType(type);
        feature.clearGeometry();
        feature.setAttribute("interlis_type", typeText("interlis_none"));
        feature.setAttribute("interlis_code", c);
        const tvtString* value = a.nameOf(c);
        feature.setAttribute("interlis_value", value != nullptr ? *value : tvtString());
        if (c < count - 1) {
            lookupValue_ = c + 1;
            lookupAttribute_ = i;
        } else {
            lookupValue_ = 0;
            lookupAttribute_ = i + 1;
        }
        return 0;
    }
    return 999;
}

// The feature has its type, values and identifier already.
int InterlisTransferReader::setGeometry(tvuFeature& feature, std::size_t part)
{
    if (geometries_.empty()) {
        feature.clearGeometry();
        feature.setAttribute("interlis_type", typeText("interlis_none"));
        return 0;
    }
    const std::size_t g = geometries_[subIndex_];
    if (!interlisIsLineKind(attributes_[g].kind())) {
        feature.setAttribute("interlis_type", typeText("interlis_point"));
        if (pointCursor_ < points_.size() && !points_[pointCursor_].isEmpty())
            feature.setShape(points_[pointCursor_]);
        else
            feature.clearGeometry();
        ++pointCursor_;
        return 0;
    }
    const Line& line = lines_[lineIndexOf(g)];
    const tvtCurve* shape = part < line.parts.size() ? line.parts[part].get() : nullptr;
    if (bareLineParts()) {
        if (shape != nullptr)
            feature.setShape(*shape);
        else
            feature.clearGeometry();
        return 0;
    }
    feature.setAttribute("radius", part < line.radii.size() ? line.radii[part] : 0.0);
    if (shape == nullptr) {
        feature.clearGeometry();
        feature.setAttribute("interlis_type", typeText("interlis_polyline"));
        return 0;
    }
    if (shape->type() == tvTypeCircularArc) {
        const auto& arc = static_cast<const tvtCArc&>(*shape);
        feature.setAttribute("interlis_type", typeText("interlis_arc"));
        feature.setAttribute("ellipse_pax", arc.radius());
        feature.setAttribute("ellipse_sax", arc.radius());
        feature.setAttribute("ellipse_stangle", arc.startAngle());
        feature.setAttribute("ellipse_swangle", arc.sweepAngle());
        feature.setAttribute("ellipse_rot", 0.0);
    } else {
        feature.setAttribute("interlis_type", typeText("interlis_polyline"));
    }
    feature.setShape(*shape);
    // The arc's own point between its ends (its ARCP), which its angles do not tell, so that a writer
    // of the transfer format writes it again as it was.
    if (shape->type() == tvTypeCircularArc) {
        const auto& arc = static_cast<const tvtCArc&>(*shape);
        feature.setAttribute("ellipse_midangle",
                             std::atan2(arc.middle().y() - arc.center().y(), arc.middle().x() - arc.center().x()) *
                                 tvDegreesPerRadian);
    }
    return 0;
}
