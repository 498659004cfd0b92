#include "SICADElement.h"

#include "SICADRecord.h"
#include "SICADText.h"
#include "tvNumbers.h"

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isTokenEnd(char c)
{
    return isBlank(c) || c == '=' || c == '*';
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
    return name == "X" || name == "XD" || name == "Y" || name == "YD";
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
    if (token == "ETYP")
        return SICADLineKind::element;
    if (token == "SATZTYP")
        return SICADLineKind::typeRecord;
    return SICADLineKind::other;
}

bool sicadIsCoordinateLine(std::string_view line)
{
    const std::string_view name = firstToken(skipBlanks(line));
    return name == "X" || name == "XD";
}

bool sicadScanHeader(std::string_view line, SICADHeaderView& header)
{
    const std::string_view keyword = firstToken(line);
    header.isTypeRecord = keyword == "SATZTYP";
    std::string_view rest = line.substr(keyword.size());
    // The type follows after "=" or blanks.
    std::size_t i = 0;
    while (i < rest.size() && (isBlank(rest[i]) || rest[i] == '='))
        ++i;
    rest = rest.substr(i);
    std::size_t end = 0;
    while (end < rest.size() && !isTokenEnd(rest[end]))
        ++end;
    header.type = rest.substr(0, end);
    header.fieldCount = 0;
    header.more.clear();
    header.level = 1;
    header.enumText = {};
    if (!isUsableType(header.type))
        return false;
    if (header.isTypeRecord)
        return true;
    rest = rest.substr(end);
    // NAME=VALUE fields separated by blanks; a word without "=" carries nothing.
    while (!(rest = skipBlanks(rest)).empty()) {
        std::size_t wordEnd = 0;
        while (wordEnd < rest.size() && !isBlank(rest[wordEnd]))
            ++wordEnd;
        const std::string_view word = rest.substr(0, wordEnd);
        rest = rest.substr(wordEnd);
        const std::size_t equals = word.find('=');
        if (equals == std::string_view::npos || equals == 0)
            continue;
        const std::string_view name = word.substr(0, equals);
        const std::string_view value = word.substr(equals + 1);
        if (name == "STU")
            header.level = tvParseUnsigned(std::string(value).c_str());
        else if (name == "ENUM")
            header.enumText = value;
        if (header.fieldCount < header.fields.size())
            header.fields[header.fieldCount++] = {name, value};
        else
            header.more.emplace_back(name, value);
    }
    return true;
}

bool sicadParseHeader(std::string_view line, SICADElement& element)
{
    SICADHeaderView header;
    if (!sicadScanHeader(line, header))
        return false;
    element.isTypeRecord = header.isTypeRecord;
    element.type = header.type;
    element.kind = element.isTypeRecord ? element.type : element.type.substr(0, 2);
    if (element.isTypeRecord)
        return true;
    element.kindCode = sicadKindCode(element.type);
    element.level = header.level;
    element.hasEnum = !header.enumText.empty();
    element.enumText = header.enumText;
    // Room for the attribute lines too: the fields become the feature's attributes.
    element.fields.reserve(header.fieldCount + header.more.size() + 9);
    element.fields.emplace_back("ETYP", element.type);
    header.forEachField([&](std::string_view name, std::string_view value) {
        element.fields.emplace_back(std::string(name), std::string(value));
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
    offset = 0;
    line = 0;
}

std::string sicadAttributeValue(std::string_view name, std::string_view raw)
{
    if (!raw.empty() && raw[0] == 'Z') {
        const SICADCatalogue& catalogue = sicadAttributeCatalogue();
        const auto known = catalogue.find(std::string(name));
        const bool decode = known != catalogue.end() ? sicadIsNumericColumn(known->second) : sicadIsHexForm(raw);
        if (decode)
            return sicadFormat(sicadNumberValue(raw));
    }
    return sicadUnquote(std::string(raw));
}

bool SICADBlockParser::feed(std::string_view line, bool& consumed)
{
    consumed = true;
    if (inList_) {
        if (!line.empty() && isBlank(line[0])) {
            const std::string_view value = skipBlanks(line);
            if (!value.empty()) {
                element_.fieldValues.push_back(sicadNumberValue(value));
                return true;
            }
        }
        inList_ = false;
        if (skipBlanks(line).empty())
            return true; // the empty line that ends the list
    }
    switch (sicadLineKind(line)) {
    case SICADLineKind::separator:
        return false;
    case SICADLineKind::element:
    case SICADLineKind::typeRecord:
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
    if (name == "FLD") {
        if (!raw.empty())
            element_.fieldValues.push_back(sicadNumberValue(raw));
        inList_ = true;
        return;
    }
    if (isCoordinateName(name)) {
        if (name[0] == 'X') {
            x_ = sicadNumberValue(raw);
            hasX_ = true;
        } else if (hasX_) {
            element_.points.push_back({x_, sicadNumberValue(raw)});
            hasX_ = false;
        }
        return;
    }
    element_.attributes.emplace_back(name, sicadAttributeValue(name, raw));
}
