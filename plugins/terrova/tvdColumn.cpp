/*
 * Keeps the parts of a column that don't depend on its value type: names, the NULL indicator, the
 * NOT NULL suffix and CLI diagnostics as a failure.
 */
#include "tvdColumn.h"

#include <cstring>

#include "tvtShape.h"
#include "tvdConnection.h"
#include "tvdIdentifier.h"

tvdColumn::tvdColumn(std::int32_t cType, std::int32_t nativeType, std::int32_t sqlType)
    : cType(cType), tvType(nativeType), nativeType(nativeType), sqlType(sqlType)
{
}

void tvdColumn::setName(const char* text)
{
    attributeName = text;
    sqlName = tvdSqlName(attributeName, sqlNameLength);
}

bool tvdColumn::failWithDiagnostics(int code, db2cli::SQLHSTMT statement)
{
    const tvtString diagnostics = tvdCLIDiagnostics(statement, db2cli::SQL_HANDLE_STMT);
    message.setError(code, diagnostics.c_str());
    return false;
}

bool tvdColumn::storeNull()
{
    // Set before the test, so a refused null doesn't leave the previous value's length in the
    // bound indicator.
    indicator = db2cli::SQL_NULL_DATA;
    if (nullable)
        return true;
    message.setError(tvCodeNullValue);
    return false;
}

void tvdColumn::appendNullability(tvtString& text) const
{
    if (!nullable)
        text.append(" NOT NULL");
}

bool tvdStartsWith(const char* text, const char* word)
{
    // Only the word's length is compared: "DECIMAL(10,2)" matches "DECIMAL", a null text nothing.
    return text != nullptr && std::strncmp(text, word, std::strlen(word)) == 0;
}
