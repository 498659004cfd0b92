#include "ItfValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Decimals beyond this carry no information a double holds.
constexpr int kMaxDecimals = 30;

} // namespace

bool itfInRange(double value, double minimum, double maximum)
{
    return std::isfinite(value) && value >= minimum && value <= maximum;
}

void itfAppendInteger(std::string& out, std::int64_t value)
{
    char text[24];
    out.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void itfAppendNumber(std::string& out, double value, int digits, int decimals, bool real, bool hex)
{
    if (hex) {
        const double whole = std::trunc(value);
        const auto magnitude = static_cast<std::uint64_t>(std::min(std::fabs(whole), 1.8e19));
        char text[24];
        char* end = std::to_chars(text, text + sizeof text, magnitude, 16).ptr;
        if (whole < 0)
            out += '-';
        out += "Ox";
        out.append(static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, digits - (end - text))), '0');
        out.append(text, end);
        return;
    }
    const int precision = real ? std::clamp(decimals, 0, kMaxDecimals) : 0;
    // the largest double has 309 digits before the point
    char text[360];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    out.append(text, result.ptr);
}

bool itfTextValue(std::string_view value, int maxLength, char blank, std::string& text, bool& changed)
{
    text.assign(value.substr(0, maxLength < 0 ? value.size() : static_cast<std::size_t>(maxLength)));
    changed = text.size() != value.size();
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20) {
            c = ' ';
            changed = true;
        }
    const std::size_t kept = text.find_last_not_of(' ') + 1;
    changed = changed || kept != text.size();
    text.resize(kept);
    std::replace(text.begin(), text.end(), ' ', blank);
    return !text.empty();
}

bool itfIsDate(std::string_view value)
{
    return value.size() == 8 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool itfLatin1ToUtf8(std::string_view latin1, std::string& utf8)
{
    // Most texts are ASCII: they are taken as they are, up to the first byte that is not.
    const auto plain = std::find_if(latin1.begin(), latin1.end(), [](char c) {
        return c == '\0' || static_cast<unsigned char>(c) >= 0x80;
    });
    utf8.assign(latin1.begin(), plain);
    bool clean = true;
    for (const char byte : latin1.substr(static_cast<std::size_t>(plain - latin1.begin()))) {
        const auto c = static_cast<unsigned char>(byte);
        if (c == 0) {
            utf8 += "\xEF\xBF\xBD";
            clean = false;
        } else if (c < 0x80) {
            utf8 += byte;
        } else {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return clean;
}

namespace {

// The code point of the UTF-8 character at text[at] and its length in bytes; length 0 when the bytes
// there are no valid, shortest-form character.
char32_t utf8Character(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    length = 0;
    std::size_t n = 0;
    char32_t c = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
        c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        c = lead & 0x07;
    } else {
        return 0;
    }
    if (at + n > text.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    length = n;
    return c;
}

} // namespace

bool itfUtf8ToLatin1(std::string_view utf8, std::string& latin1, std::string& problem)
{
    problem.clear();
    // Most texts are ASCII: they are taken as they are, up to the first byte that is not.
    const auto plain = std::find_if(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    latin1.assign(utf8.begin(), plain);
    for (auto at = static_cast<std::size_t>(plain - utf8.begin()); at < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            latin1 += utf8[at++];
            continue;
        }
        std::size_t length = 0;
        const char32_t c = utf8Character(utf8, at, length);
        if (length != 0 && c <= 0xFF) {
            latin1 += static_cast<char>(c);
            at += length;
            continue;
        }
        if (problem.empty()) {
            char text[24];
            if (length != 0)
                std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
            else
                std::snprintf(text, sizeof text, "the byte 0x%02X", lead);
            problem = text;
        }
        latin1 += '?';
        at += length != 0 ? length : 1;
    }
    return problem.empty();
}

bool itfIsOneWord(std::string_view text)
{
    return !text.empty() &&
           std::none_of(text.begin(), text.end(), [](char c) { return c == ' ' || static_cast<unsigned char>(c) < 0x20; });
}
