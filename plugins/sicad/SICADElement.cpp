#include "SICADElement.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "SICADRecord.h"
#include "SICADText.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isTokenEnd(char c)
{
    // Blank, tab, "*" and "=" in one test: all lie below 64.
    constexpr std::uint64_t ends = 1ULL << ' ' | 1ULL << '\t' | 1ULL << '*' | 1ULL << '=';
    const auto code = static_cast<unsigned char>(c);
    return code < 64 && (ends >> code & 1) != 0;
}

std::string_view firstToken(std::string_view line)
{
    std::size_t end = 0;
    while (end < line.size() && !isTokenEnd(line[end]))
        ++end;
    return line.substr(0, end);
}

std::string_view skipBlanks(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    return text.substr(i);
}

// A type names a record: it is not empty and holds no control character.
bool isUsableType(std::string_view type)
{
    if (type.empty())
        return false;
    for (char c : type)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

bool isCoordinateName(std::string_view name)
{
    return sicadIs(name, "X") || sicadIs(name, "XD") || sicadIs(name, "Y") || sicadIs(name, "YD");
}

} // namespace

SICADLineKind sicadLineKind(std::string_view line)
{
    if (line.empty())
        return SICADLineKind::blank;
    if (line[0] == '*')
        return SICADLineKind::separator;
    if (isBlank(line[0]))
        return SICADLineKind::blank;
    if (line[0] != 'E' && line[0] != 'S')
        return SICADLineKind::other;
    const std::string_view token = firstToken(line);
    if (sicadIs(token, "ETYP"))
        return SICADLineKind::element;
    if (sicadIs(token, "SATZTYP"))
        return SICADLineKind::typeRecord;
    return SICADLineKind::other;
}

bool sicadIsCoordinateLine(std::string_view line)
{
    const std::string_view name = firstToken(skipBlanks(line));
    return sicadIs(name, "X") || sicadIs(name, "XD");
}

namespace {

// "STU": decimal digits (at most 19), their low 32 bits; a negative level is 0.
unsigned levelOf(std::string_view value)
{
    std::size_t i = 0;
    const bool negative = !value.empty() && value[0] == '-';
    if (!value.empty() && (value[0] == '+' || value[0] == '-'))
        ++i;
    std::uint64_t number = 0;
    for (int digits = 0; i < value.size() && digits < 19 && value[i] >= '0' && value[i] <= '9'; ++i, ++digits)
        number = number * 10 + static_cast<std::uint64_t>(value[i] - '0');
    return negative ? 0u : static_cast<std::uint32_t>(number);
}

// The keyword and the type of a header line (after "=" or blanks), and the rest of the line; false
// when the line holds no usable type.
bool headerType(std::string_view line, bool& typeRecord, std::string_view& type, std::string_view& rest)
{
    const char* p = line.data();
    const char* const end = p + line.size();
    const char* q = p;
    while (q < end && !isTokenEnd(*q))
        ++q;
    typeRecord = sicadIs(std::string_view(p, static_cast<std::size_t>(q - p)), "SATZTYP");
    while (q < end && (isBlank(*q) || *q == '='))
        ++q;
    const char* const typeStart = q;
    while (q < end && !isTokenEnd(*q))
        ++q;
    type = std::string_view(typeStart, static_cast<std::size_t>(q - typeStart));
    rest = std::string_view(q, static_cast<std::size_t>(end - q));
    // A word followed by "=" is the first field of a header without its type ("ETYP= STU=1").
    return isUsableType(type) && !(q < end && *q == '=');
}

// The NAME=VALUE fields of a header line, separated by blanks, each handed to field; a word without
// "=" or without a name carries nothing.
template <typename Field> void walkFields(std::string_view fields, Field field)
{
    const char* q = fields.data();
    const char* const end = q + fields.size();
    for (;;) {
        while (q < end && isBlank(*q))
            ++q;
        if (q == end)
            return;
        const char* const word = q;
        const char* equals = nullptr;
        for (; q < end && !isBlank(*q); ++q)
            if (*q == '=' && !equals)
                equals = q;
        if (equals && equals != word)
            field(std::string_view(word, static_cast<std::size_t>(equals - word)),
                  std::string_view(equals + 1, static_cast<std::size_t>(q - equals - 1)));
    }
}

} // namespace

bool sicadScanHeader(std::string_view line, SICADHeaderView& header)
{
    header.fields.clear();
    header.level = 1;
    header.enumText = {};
    std::string_view fields;
    if (!headerType(line, header.isTypeRecord, header.type, fields))
        return false;
    if (!header.isTypeRecord)
        walkFields(fields, [&](std::string_view name, std::string_view value) {
            if (sicadIs(name, "STU"))
                header.level = levelOf(value);
            else if (sicadIs(name, "ENUM"))
                header.enumText = value;
            header.fields.emplace_back(name, value);
        });
    return true;
}

bool sicadParseHeader(std::string_view line, SICADElement& element)
{
    std::string_view type, fields;
    if (!headerType(line, element.isTypeRecord, type, fields))
        return false;
    element.type = type;
    if (element.isTypeRecord) {
        element.kind = type;
        return true;
    }
    element.kind = type.substr(0, 2);
    element.kindCode = sicadKindCode(element.type);
    // False for a field whose value is no number where its attribute is numeric: it is left out.
    const auto take = [&](std::string_view name, std::string_view value) {
        double number = 0.0;
        if (!value.empty() && sicadIsNumericName(name) && !sicadReadNumber(value, number)) {
            element.damage.push_back(
                {SICADDamage::Kind::notANumber, element.line, std::string(name), std::string(value)});
            return false;
        }
        if (sicadIs(name, "STU")) {
            element.level = levelOf(value);
        } else if (sicadIs(name, "ENUM")) {
            element.hasEnum = !value.empty();
            element.enumText.assign(value);
        }
        return true;
    };
    // Usually the entries are cut out of one copy of the line: the "=" and the blank after each
    // value become NULs.
    const bool plain = sicadIs(line.substr(0, 4), "ETYP") && (fields.empty() || isBlank(fields.front()));
    if (!plain) {
        element.fields.add("ETYP", type);
        walkFields(fields, [&](std::string_view name, std::string_view value) {
            if (take(name, value))
                element.fields.add(name, value);
        });
        return true;
    }
    char* const copy = element.fields.addLine(line);
    const auto cut = [&](std::string_view part) { copy[part.data() + part.size() - line.data()] = '\0'; };
    const auto inCopy = [&](std::string_view part) {
        return std::string_view(copy + (part.data() - line.data()), part.size());
    };
    const std::string_view keyword = line.substr(0, 4);
    cut(keyword);
    cut(type);
    element.fields.addInLine(copy, inCopy(keyword), inCopy(type));
    walkFields(fields, [&](std::string_view name, std::string_view value) {
        if (!take(name, value))
            return;
        cut(name);
        cut(value);
        element.fields.addInLine(copy, inCopy(name), inCopy(value));
    });
    return true;
}

void SICADElement::clear()
{
    isTypeRecord = false;
    type.clear();
    kind.clear();
    kindCode = sicadNoKind;
    level = 1;
    hasEnum = false;
    enumText.clear();
    fields.clear();
    attributes.clear();
    points.clear();
    fieldValues.clear();
    hasAttributeLines = false;
    volume = 0;
    offset = 0;
    line = 0;
    damage.clear();
    cutShort = nullptr;
}

bool sicadDecodesValue(std::string_view name, std::string_view raw)
{
    if (raw.empty() || raw[0] != 'Z')
        return false;
    const SICADCatalogue& catalogue = sicadAttributeCatalogue();
    const auto known = catalogue.find(std::string(name));
    return known != catalogue.end() ? sicadIsNumericColumn(known->second) : sicadIsHexForm(raw);
}

std::string sicadAttributeValue(std::string_view name, std::string_view raw)
{
    if (sicadDecodesValue(name, raw))
        return sicadFormat(sicadNumberValue(raw));
    return std::string(sicadUnquoted(raw));
}

void SICADBlockParser::damage(SICADDamage::Kind kind, std::string_view name, std::string_view value)
{
    element_.damage.push_back({kind, line_, std::string(name), std::string(value)});
}

// An X line whose Y line did not follow.
void SICADBlockParser::lonePartner()
{
    if (hasX_ && xValid_)
        element_.damage.push_back({SICADDamage::Kind::noPartner, xLine_, xIsXD_ ? "XD" : "X", xValue_});
    hasX_ = false;
}

const char* SICADBlockParser::cutShort() const
{
    if (hasX_)
        return "its X line has no Y line";
    if (element_.fieldValues.size() % 2 == 1)
        return "its FLD list holds an odd number of values";
    return nullptr;
}

void SICADBlockParser::finish()
{
    lonePartner();
    // The FLD list gives pairs: a value left over has no partner.
    const std::vector<double>& values = element_.fieldValues;
    if (values.size() % 2 == 1 && !std::isnan(values.back()))
        element_.damage.push_back({SICADDamage::Kind::noPartner, fieldLine_, "FLD", fieldText_});
    inList_ = false;
}

namespace {

// A line's points are those of the elements that follow it (and, but for an LI, its FLD list).
bool isLineElement(int kindCode)
{
    return kindCode == sicadLI || kindCode == sicadLY || kindCode == sicadSN;
}

} // namespace

void SICADBlockParser::fieldValue(std::string_view value)
{
    if (element_.kindCode == sicadLI) {
        if (fieldText_.empty())
            damage(SICADDamage::Kind::noPlaceInLine, "FLD lines", value);
        fieldText_.assign(value);
        return;
    }
    double number = 0.0;
    if (!sicadReadNumber(value, number)) {
        damage(SICADDamage::Kind::notANumber, "FLD", value);
        number = std::numeric_limits<double>::quiet_NaN();
    }
    element_.fieldValues.push_back(number);
    fieldLine_ = line_;
    fieldText_.assign(value);
}

// The first value of a name stays; a later line of the same name is named and left out.
void SICADBlockParser::addAttribute(std::string_view name, std::string_view value)
{
    if (const char* first = element_.attributes.find(name)) {
        element_.damage.push_back({SICADDamage::Kind::repeated, line_, std::string(name), std::string(value), first});
        return;
    }
    element_.attributes.add(name, value);
}

bool SICADBlockParser::feed(std::string_view line, std::uint64_t number, bool& consumed)
{
    consumed = true;
    line_ = number;
    if (inList_) {
        if (!line.empty() && isBlank(line[0])) {
            const std::string_view value = skipBlanks(line);
            if (!value.empty()) {
                fieldValue(value);
                return true;
            }
        }
        inList_ = false;
        if (skipBlanks(line).empty())
            return true; // the empty line that ends the list
    }
    switch (sicadLineKind(line)) {
    case SICADLineKind::separator:
        finish();
        return false;
    case SICADLineKind::element:
    case SICADLineKind::typeRecord:
        finish();
        consumed = false;
        return false;
    default:
        attributeLine(skipBlanks(line));
        return true;
    }
}

void SICADBlockParser::attributeLine(std::string_view line)
{
    std::size_t end = 0;
    while (end < line.size() && !isTokenEnd(line[end]))
        ++end;
    if (end == 0)
        return;
    const std::string_view name = line.substr(0, end);
    const std::string_view raw = skipBlanks(line.substr(end));
    element_.hasAttributeLines = true;
    double number = 0.0;
    if (sicadIs(name, "FLD")) {
        if (!raw.empty())
            fieldValue(raw);
        inList_ = true;
        return;
    }
    if (isCoordinateName(name)) {
        const bool valid = sicadReadNumber(raw, number);
        if (!valid)
            damage(SICADDamage::Kind::notANumber, name, raw);
        if (name[0] == 'X') {
            lonePartner();
            hasX_ = true;
            xValid_ = valid;
            x_ = number;
            xLine_ = line_;
            xIsXD_ = name.size() == 2;
            xValue_.assign(raw);
        } else if (hasX_) {
            if (xValid_ && valid) {
                const std::string pair = xValue_ + " " + std::string(raw);
                if (isLineElement(element_.kindCode))
                    element_.damage.push_back({SICADDamage::Kind::noPlaceInLine, xLine_, "X and Y lines", pair});
                else if (!element_.points.empty())
                    element_.damage.push_back({SICADDamage::Kind::furtherPair, xLine_, "", pair});
                else
                    element_.points.push_back({x_, number});
            }
            hasX_ = false;
        } else if (valid) {
            damage(SICADDamage::Kind::noPartner, name, raw);
        }
        return;
    }
    // A value in the "Z" form is a number or nothing, and so are the radius and the sweep an arc is
    // built from.
    if (sicadDecodesValue(name, raw)) {
        if (sicadReadNumber(raw, number))
            addAttribute(name, sicadFormat(number));
        else
            damage(SICADDamage::Kind::notANumber, name, raw);
        return;
    }
    // A number is looked for first: most values of numeric attributes are one, and text values are
    // then looked up by name.
    const std::string_view value = sicadUnquoted(raw);
    const bool arcValue = element_.kindCode == sicadBO && (sicadIs(name, "R") || sicadIs(name, "W"));
    if ((arcValue || !value.empty()) && !sicadReadNumber(value, number) &&
        (arcValue || sicadIsNumericName(name))) {
        damage(SICADDamage::Kind::notANumber, name, raw);
        return;
    }
    addAttribute(name, value);
}
