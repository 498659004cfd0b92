#include "tvdIdentifier.h"

tvtString tvdIdentifier(const char* name)
{
    tvtString result("\"");
    for (const char* c = name ? name : ""; *c; ++c) {
        if (*c == '"')
            result.append('"');
        result.append(*c);
    }
    return result.append('"');
}

tvtString tvdIdentifier(const tvtString& name)
{
    return tvdIdentifier(name.c_str());
}

tvtString tvdQualifiedName(const tvtString& schema, const tvtString& table)
{
    return tvdIdentifier(schema).append(".").append(tvdIdentifier(table));
}

namespace {

char plainLetter(unsigned char c)
{
    if (c >= 0xE0 && c <= 0xE5)
        return 'a';
    if (c >= 0xE8 && c <= 0xEB)
        return 'e';
    if (c >= 0xEC && c <= 0xEF)
        return 'i';
    if (c >= 0xF2 && c <= 0xF6)
        return 'o';
    if (c >= 0xF9 && c <= 0xFC)
        return 'u';
    if (c == 0xFD || c == 0xFF)
        return 'y';
    return static_cast<char>(c);
}

} // namespace

tvtString tvdSqlName(const tvtString& name, std::uint32_t maxLength)
{
    tvtString result(name, maxLength);
    for (std::uint32_t i = 0; i < result.length(); ++i)
        result.at(i) = plainLetter(static_cast<unsigned char>(result.at(i)));
    return result.toUpper();
}
