/*
 * Defines an integer column in SQL and decides which existing catalog types can stand in for it.
 * The answer depends on sqlType and, for booleans, on tvType, so both must be set before the
 * checks run. Adopting a text type replaces sqlType, which changes later answers.
 */
#include "tvdColumnInt32.h"

#include <cstring>

#include "tvdIdentifier.h"
#include "tvtShape.h"

using namespace db2cli;

namespace
{

bool sameName(const char* text, const char* word)
{
    return text != nullptr && std::strcmp(text, word) == 0;
}

} // namespace

tvdColumnInt32::tvdColumnInt32() : tvdColumnNumber(SQL_C_LONG, tvTypeInt32, SQL_INTEGER) {}

bool tvdColumnInt32::appendDefinition(tvtString& text)
{
    if (cType == 0)
        return false;
    text.append(tvdIdentifier(sqlName));
    text.append(sqlType == SQL_INTEGER ? " INTEGER" : " SMALLINT");
    appendNullability(text);
    return true;
}

bool tvdColumnInt32::holds(const char* name, std::int32_t catalogLength, std::int16_t catalogScale,
                           bool (*matches)(const char*, const char*))
{
    const bool integer = sqlType == SQL_INTEGER;
    const bool small = sqlType == SQL_SMALLINT;
    const bool boolean = tvType == tvTypeBool;
    // Digits left of the decimal point: length 12 with scale 2 gives 10, too few for an integer
    // column but enough for a small one.
    const std::int32_t digits = catalogLength - catalogScale;
    if (matches(name, "INTEGER"))
        return integer || small || boolean;
    if (matches(name, "SMALLINT"))
        return small || boolean;
    if (matches(name, "DOUBLE"))
        return integer || small || boolean;
    // An integer column is refused here, unless its tvType is boolean, though DOUBLE takes it.
    if (matches(name, "FLOAT"))
        return small || boolean;
    if (matches(name, "DECIMAL"))
        return true;
    if (matches(name, "NUMERIC"))
        return (integer && digits > 10) || (small && digits > 5) || (boolean && digits > 1);
    return false;
}

bool tvdColumnInt32::acceptsType(const char* name, std::int32_t catalogLength, std::int16_t catalogScale)
{
    return holds(name, catalogLength, catalogScale, tvdStartsWith);
}

bool tvdColumnInt32::adoptType(const tvtString& name, std::int32_t catalogLength, std::int16_t catalogScale)
{
    // The text types are tried only after holds refuses, so a numeric match leaves sqlType
    // unchanged.
    return holds(name.c_str(), catalogLength, catalogScale, sameName) || adoptTextType(name, catalogLength);
}
