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

// The plain letter of an accented lower-case Latin letter (a code point from U+00E0 on), else 0.
char plainLetter(unsigned code)
{
    if (code >= 0xE0 && code <= 0xE5)
        return 'a';
    if (code >= 0xE8 && code <= 0xEB)
        return 'e';
    if (code >= 0xEC && code <= 0xEF)
        return 'i';
    if (code >= 0xF2 && code <= 0xF6)
        return 'o';
    if (code >= 0xF9 && code <= 0xFC)
        return 'u';
    if (code == 0xFD || code == 0xFF)
        return 'y';
    return 0;
}

// The length of the well-formed UTF-8 character at `at` (2 to 4 bytes), or 0 when the bytes there
// form none.
std::size_t utf8Length(const unsigned char* text, std::size_t at, std::size_t size)
{
    const unsigned char lead = text[at];
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || at + length > size || text[at + 1] < low || text[at + 1] > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (text[at + i] < 0x80 || text[at + i] > 0xBF)
            return 0;
    return length;
}

} // namespace

// Names are UTF-8: a character is kept whole or not at all. A byte that begins no UTF-8 character is
// taken as the Latin-1 letter older mapping files held, and loses its accent the same way.
tvtString tvdSqlName(const tvtString& name, std::uint32_t maxLength)
{
    const auto* text = reinterpret_cast<const unsigned char*>(name.c_str());
    const std::size_t size = name.length();
    tvtString result;
    for (std::size_t at = 0; at < size;) {
        std::size_t length = text[at] < 0x80 ? 1 : utf8Length(text, at, size);
        unsigned code = text[at];
        if (length == 2)
            code = ((text[at] & 0x1Fu) << 6) | (text[at + 1] & 0x3Fu);
        const char plain = length <= 2 ? plainLetter(code) : 0;
        const std::size_t taken = length == 0 ? 1 : length;
        const std::size_t added = plain != 0 ? 1 : taken;
        if (result.length() + added > maxLength)
            break;
        if (plain != 0)
            result.append(plain);
        else
            result.append(reinterpret_cast<const char*>(text + at), static_cast<int>(taken));
        at += taken;
    }
    return result.toUpper();
}
