/*
 * Defines a double column in SQL and decides which existing catalog types can stand in for it.
 * Both checks run through one list of types: acceptsType compares leading characters, adoptType
 * whole names, and only adoptType may go on to a text type, which changes sqlType.
 */
#include "tvdColumnFloat64.h"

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

tvdColumnFloat64::tvdColumnFloat64() : tvdColumnNumber(SQL_C_DOUBLE, tvTypeFloat64, SQL_DOUBLE)
{
    // Also the shortest text column adoptTextType takes unless setLength changes it: 4 is refused,
    // 5 passes.
    length = 5;
}

bool tvdColumnFloat64::appendDefinition(tvtString& text)
{
    if (cType == 0)
        return false;
    text.append(tvdIdentifier(sqlName));
    text.append(sqlType == SQL_DOUBLE ? " DOUBLE" : " FLOAT");
    appendNullability(text);
    return true;
}

bool tvdColumnFloat64::holds(const char* name, std::int16_t catalogScale,
                             bool (*matches)(const char*, const char*)) const
{
    const bool floating = sqlType == SQL_DOUBLE || sqlType == SQL_FLOAT;
    if (matches(name, "DECIMAL"))
        return true;
    // The scale must exceed 15: 15 is refused, 16 passes.
    if (matches(name, "NUMERIC"))
        return floating && catalogScale > 15;
    if (matches(name, "DOUBLE"))
        return floating;
    if (matches(name, "FLOAT"))
        return sqlType == SQL_DOUBLE;
    return false;
}

bool tvdColumnFloat64::acceptsType(const char* name, std::int32_t, std::int16_t catalogScale)
{
    return holds(name, catalogScale, tvdStartsWith);
}

bool tvdColumnFloat64::adoptType(const tvtString& name, std::int32_t catalogLength, std::int16_t catalogScale)
{
    return holds(name.c_str(), catalogScale, sameName) || adoptTextType(name, catalogLength);
}
