#include "tvdColumnString.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <new>

#include "tvdIdentifier.h"
#include "tvfOBR.h"
#include "tvuStream.h"
#include "tvtShape.h"
#include "tvuFeature.h"

using namespace db2cli;

namespace
{

void appendNumber(tvtString& text, std::int32_t n)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    text.append(digits, static_cast<int>(end - digits));
}

// The length of the longest prefix of at most n bytes that does not end inside a UTF-8 character.
std::int32_t utf8Prefix(const char* text, std::int32_t n)
{
    const auto continuation = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; };
    if (text[n] == 0 || !continuation(text[n]))
        return n;
    std::int32_t start = n;
    while (start > 0 && n - start < 3 && continuation(text[start]))
        --start;
    return start;
}

// The decimals a number text holds beyond its last non-zero one, an exponent counted in ("1.5e-3"
// holds four); 0 for a text that is no plain number, which the database judges.
std::int32_t fractionDigits(const char* text)
{
    const char* c = text;
    if (*c == '-' || *c == '+')
        ++c;
    while (*c >= '0' && *c <= '9')
        ++c;
    std::int32_t digits = 0, significant = 0;
    if (*c == '.')
        for (++c; *c >= '0' && *c <= '9'; ++c) {
            ++digits;
            if (*c != '0')
                significant = digits;
        }
    std::int32_t exponent = 0;
    if (*c == 'e' || *c == 'E') {
        const auto parsed = std::from_chars(c[1] == '+' ? c + 2 : c + 1, c + std::strlen(c), exponent);
        if (parsed.ec != std::errc() || *parsed.ptr != 0)
            return 0;
        c = parsed.ptr;
    }
    if (*c != 0)
        return 0;
    return std::max(0, significant - exponent);
}

} // namespace

tvdColumnString::tvdColumnString() : tvdColumn(SQL_C_CHAR, tvTypeString, SQL_CHAR) {}

bool tvdColumnString::isCharacterType() const
{
    return tvType == tvTypeString || tvType == tvTypeVarchar || tvType == tvTypeLongVarchar;
}

std::int32_t tvdColumnString::fetchBufferSize() const
{
    if (tvType == tvTypeDecimal)
        return std::max(length, 0) + 2;
    // A database that counts the width of a character column in characters sends up to four bytes of
    // UTF-8 for each.
    return isCharacterType() ? std::max(length, 0) * maxBytesPerCharacter + 1 : std::max(length, 0) + 1;
}

bool tvdColumnString::allocate(std::int32_t size)
{
    buffer.reset(new (std::nothrow) char[static_cast<std::size_t>(std::max(size, 1))]());
    bufferSize = buffer != nullptr ? std::max(size, 1) : 0;
    if (buffer == nullptr) {
        message.setError(tvsOutOfMemory);
        return false;
    }
    return true;
}

bool tvdColumnString::bind()
{
    const SQLRETURN result = SQLBindParameter(statement, position, SQL_PARAM_INPUT, static_cast<SQLSMALLINT>(cType),
                                              static_cast<SQLSMALLINT>(sqlType), static_cast<SQLULEN>(std::max(length, 0)),
                                              static_cast<SQLSMALLINT>(scale), buffer.get(), 0, &indicator);
    if (!SQL_SUCCEEDED(result))
        return failWithDiagnostics(200, statement);
    return true;
}

bool tvdColumnString::bindParameter(SQLHSTMT handle, SQLUSMALLINT number)
{
    statement = handle;
    position = number;
    if (!allocate(length + 1))
        return false;
    indicator = SQL_NULL_DATA;
    return bind();
}

bool tvdColumnString::bindColumn(SQLHSTMT handle, SQLUSMALLINT number)
{
    if (!allocate(fetchBufferSize()))
        return false;
    indicator = SQL_NULL_DATA;
    const SQLRETURN result =
        SQLBindCol(handle, number, static_cast<SQLSMALLINT>(cType), buffer.get(), bufferSize, &indicator);
    if (!SQL_SUCCEEDED(result))
        return failWithDiagnostics(200, handle);
    return true;
}

bool tvdColumnString::fromFeature(tvuFeature& feature)
{
    if (feature.getAttribute(attributeName.c_str(), scratch))
        return setValue(scratch.c_str());
    feature.message().clear();
    return setValue(static_cast<const char*>(nullptr));
}

bool tvdColumnString::setValue(const char* text)
{
    if (!directValues) {
        if (text == nullptr) {
            message.setError(tvCodeInvalidPointer);
            return false;
        }
        collected.push_back(std::make_unique<std::string>(text));
        return true;
    }
    rounded = false;
    if (text == nullptr || (!isCharacterType() && *text == 0))
        return storeNull();
    rounded = tvType == tvTypeDecimal && fractionDigits(text) > scale;
    return storeText(text);
}

// Character columns cut the text to their length in bytes, between two UTF-8 characters; the others grow their buffer to the whole text and
// bind it again, leaving the judgement of a longer text to the database.
bool tvdColumnString::storeText(const char* text)
{
    std::int32_t n = static_cast<std::int32_t>(std::strlen(text));
    if (isCharacterType()) {
        n = utf8Prefix(text, std::min(n, std::max(length, 0)));
        if (bufferSize < n + 1 && !allocate(length + 1))
            return false;
    } else if (bufferSize < n + 1) {
        if (!allocate(n + 1))
            return false;
        if (statement != nullptr && !bind())
            return false;
    }
    std::memcpy(buffer.get(), text, static_cast<std::size_t>(n));
    buffer[static_cast<std::size_t>(n)] = 0;
    indicator = n;
    return true;
}

bool tvdColumnString::toFeature(tvuFeature& feature)
{
    const char* value = isNull() ? "" : text();
    auto length = static_cast<int>(std::strlen(value));
    // A CHAR column pads its texts with blanks to its width: they are the database's, not the text's. A
    // VARCHAR column keeps a text as it was stored, its trailing blanks too.
    if (tvType == tvTypeString && sqlType == SQL_CHAR)
        while (length > 0 && value[length - 1] == ' ')
            --length;
    feature.setAttribute(attributeName.c_str(), tvtString(value, static_cast<std::uint32_t>(length)));
    return true;
}

bool tvdColumnString::getValue(void* value)
{
    if (value == nullptr) {
        message.setError(tvCodeInvalidPointer);
        return false;
    }
    *static_cast<tvtString*>(value) = text();
    return true;
}

bool tvdColumnString::takeCollectedValue()
{
    if (collected.empty())
        return false;
    return storeText(collected.back()->c_str());
}

void tvdColumnString::dropCollectedValue()
{
    if (!collected.empty())
        collected.pop_back();
}

bool tvdColumnString::appendDefinition(tvtString& text)
{
    if (cType == 0)
        return false;
    text.append(tvdIdentifier(sqlName));
    if (tvType == tvTypeDecimal) {
        text.append(" DECIMAL(");
        appendNumber(text, length);
        text.append(',');
        appendNumber(text, scale);
        text.append(')');
    } else if (sqlType == SQL_VARCHAR) {
        text.append(" VARCHAR(");
        appendNumber(text, length);
        text.append(')');
    } else {
        text.append(" CHAR(");
        appendNumber(text, length);
        text.append(") ");
    }
    appendNullability(text);
    return true;
}

bool tvdColumnString::acceptsType(const char* name, std::int32_t catalogLength, std::int16_t catalogScale)
{
    if (catalogLength < length) {
        message.setError(tvCodeTypeMismatch);
        return false;
    }
    if (tvType == tvTypeDecimal)
        return tvdStartsWith(name, "DECIMAL") || (tvdStartsWith(name, "NUMERIC") && catalogScale >= scale);
    return (tvType == tvTypeString && tvdStartsWith(name, "CHARACTER")) ||
           (tvType == tvTypeVarchar && tvdStartsWith(name, "VARCHAR")) ||
           (tvType == tvTypeLongVarchar && tvdStartsWith(name, "LONG VARCHAR"));
}

bool tvdColumnString::adoptType(const tvtString& name, std::int32_t catalogLength, std::int16_t catalogScale)
{
    const std::string catalogName(name.c_str());
    if (tvType == tvTypeDecimal) {
        if (catalogName == "DECIMAL")
            return true;
        if (catalogName == "NUMERIC" && catalogLength >= length && catalogScale >= scale)
            return true;
    }
    if (catalogLength < length)
        return false;
    if (catalogName == "CHARACTER")
        sqlType = SQL_CHAR;
    else if (catalogName == "VARCHAR")
        sqlType = SQL_VARCHAR;
    else if (catalogName == "LONG VARCHAR")
        sqlType = SQL_LONGVARCHAR;
    else
        return false;
    return true;
}
