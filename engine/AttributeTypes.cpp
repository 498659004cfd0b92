/*
 * Reads a type name into a kind with its sizes, and turns that into the type word of a destination
 * form. valueType tries plain words first, then words with sizes in brackets, and a name that
 * matches neither stays the default text. destinationType chooses by form and kind, while
 * declaredTextLength reads a length back from a type word through the same bracket parser. Nothing
 * is kept between calls.
 */
#include "AttributeTypes.h"

#include "Text.h"

#include <cctype>

namespace vkxengine {

namespace {

std::string lower(std::string_view text)
{
    std::string result(trim(text));
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// "name(a)" or "name(a,b)": the numbers, false when the text is not of that form.
bool parenthesised(const std::string& type, std::string_view name, int& first, int& second)
{
    // The bracket must follow the name at once, and the name must begin the text, so "varchar(40)"
    // does not match "char". The size is tested before the character after the name is read.
    if (!type.starts_with(name) || type.size() <= name.size() || type[name.size()] != '(' ||
        type.back() != ')')
        return false;
    const std::string inner = type.substr(name.size() + 1, type.size() - name.size() - 2);
    // For "decimal(6,2)" the inner text is "6,2", giving first 6 and second 2. Without a comma the
    // whole inner text is the first number and second stays 0. The numbers count only when the
    // result is true, as a failed match may have changed them.
    const size_t comma = inner.find(',');
    second = 0;
    if (!parseNumber(inner.substr(0, comma), first) || first <= 0)
        return false;
    return comma == std::string::npos || (parseNumber(inner.substr(comma + 1), second) && second >= 0);
}

std::string withSize(const char* word, int first)
{
    return std::string(word) + "(" + formatNumber(first) + ")";
}

std::string withSize(const char* word, int first, int second)
{
    return std::string(word) + "(" + formatNumber(first) + "," + formatNumber(second) + ")";
}

} // namespace

ValueType valueType(std::string_view typeName)
{
    const std::string type = lower(typeName);
    ValueType result;
    int first = 0, second = 0;
    if (type == "integer" || type == "int" || type == "long")
        result.kind = ValueType::Integer;
    else if (type == "smallint")
        result.kind = ValueType::SmallInteger;
    else if (type == "boolean" || type == "logical")
        result.kind = ValueType::Boolean;
    else if (type == "float" || type == "double" || type == "real")
        result.kind = ValueType::Real;
    else if (type == "date")
        result.kind = ValueType::Date;
    else if (parenthesised(type, "decimal", first, second) || parenthesised(type, "number", first, second))
        result = {ValueType::Decimal, first, second};
    else if (parenthesised(type, "char", first, second) || parenthesised(type, "varchar", first, second))
        result = {ValueType::Text, first, 0};
    else
        result.known = false;
    return result;
}

std::string destinationType(std::string_view form, const ValueType& type, std::string_view sourceName,
                            bool lengthInCharacters)
{
    const bool interlis = equalsIgnoreCase(form, "INTERLIS");
    const bool terrova = equalsIgnoreCase(form, "TERROVA");
    // Any other form gets the source's own name back, whatever the type holds.
    if (!interlis && !terrova && !equalsIgnoreCase(form, "SICAD"))
        return std::string(sourceName);
    switch (type.kind) {
    case ValueType::Integer:
        return terrova ? "INTEGER" : "integer";
    case ValueType::SmallInteger:
        return terrova ? "SMALLINT" : "smallint";
    case ValueType::Boolean:
        return terrova ? "BOOLEAN" : interlis ? "logical" : "integer";
    case ValueType::Real:
        // The INTERLIS "float" keeps three decimals: six, as text formats write them, and room for
        // the integer part.
        return terrova ? "DOUBLE" : interlis ? "decimal(17,6)" : "float";
    // The scale is written even when the source gave none: "number(16)" becomes "NUMBER(16,0)" for
    // Terrova.
    case ValueType::Decimal:
        return terrova    ? withSize("NUMBER", type.length, type.scale)
               : interlis ? withSize("decimal", type.length, type.scale)
                          : withSize("number", type.length, type.scale);
    case ValueType::Date:
        // The INTERLIS date is eight digits; elsewhere a date is kept as its text, whatever its form.
        return interlis ? "date" : terrova ? "CHAR(10)" : "char(10)";
    case ValueType::Text:
        break;
    }
    // Only texts get here, unknown type names among them. A length of 40 gives CHAR(80) when
    // counted in characters, otherwise CHAR(40).
    if (terrova)
        return withSize("CHAR", lengthInCharacters ? 2 * type.length : type.length);
    return withSize("char", type.length);
}

int declaredTextLength(std::string_view typeWord)
{
    int first = 0, second = 0;
    // 0 cannot be mistaken for a declared length, since parenthesised refuses sizes below 1.
    return parenthesised(lower(typeWord), "char", first, second) ? first : 0;
}

} // namespace vkxengine
