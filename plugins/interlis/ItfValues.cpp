#include "ItfValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tvCodepage.h"
#include "tvNumbers.h"

namespace {

// Decimals beyond this carry no information a double holds.
constexpr int kMaxDecimals = 30;

} // namespace

bool itfInRange(double value, double minimum, double maximum)
{
    return std::isfinite(value) && value >= minimum && value <= maximum;
}

namespace {

constexpr std::uint64_t kPowersOfTen[] = {1ULL,
                                          10ULL,
                                          100ULL,
                                          1000ULL,
                                          10000ULL,
                                          100000ULL,
                                          1000000ULL,
                                          10000000ULL,
                                          100000000ULL,
                                          1000000000ULL,
                                          10000000000ULL,
                                          100000000000ULL,
                                          1000000000000ULL,
                                          10000000000000ULL,
                                          100000000000000ULL,
                                          1000000000000000ULL,
                                          10000000000000000ULL,
                                          100000000000000000ULL,
                                          1000000000000000000ULL,
                                          10000000000000000000ULL};
// The widest figure the quick form writes: all its digits fit one 64-bit integer.
constexpr int kQuickDecimals = 18;
constexpr std::uint64_t kQuickLimit = kPowersOfTen[19];

// The value with precision decimals as std::to_chars writes it in fixed form (the exact binary value
// rounded, a tie to the even digit, the sign of a negative zero kept), for values whose digits fit 64
// bits; false leaves any other to to_chars. Numbers are most of what a transfer file holds, and the
// general form costs many times more. exact tells whether the digits are the value itself.
bool appendFixedQuickly(std::string& out, double value, int precision, bool& exact)
{
    if (precision > kQuickDecimals)
        return false;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const bool negative = (bits >> 63) != 0;
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t(1) << 52) - 1);
    if (biased == 0x7FF)
        return false;
    int exponent = -1074;
    if (biased != 0) {
        mantissa |= std::uint64_t(1) << 52;
        exponent = biased - 1075;
    }
    // value = mantissa * 2^exponent; figure = value * 10^precision, rounded
    using Wide = unsigned __int128;
    const Wide scaled = Wide(mantissa) * kPowersOfTen[precision];
    Wide figure = 0;
    if (mantissa == 0) {
        exact = true;
    } else if (exponent >= 0) {
        if (exponent > 11)
            return false;
        figure = scaled << exponent;
        exact = true;
    } else if (exponent < -127) {
        // below 2^-74: far less than half a unit of the smallest decimal the quick form writes
        exact = false;
    } else {
        const int shift = -exponent;
        figure = scaled >> shift;
        const Wide rest = scaled - (figure << shift);
        const Wide half = Wide(1) << (shift - 1);
        if (rest > half || (rest == half && (figure & 1) != 0))
            ++figure;
        exact = rest == 0;
    }
    if (figure >= kQuickLimit)
        return false;
    const auto digits = static_cast<std::uint64_t>(figure);
    const std::uint64_t unit = kPowersOfTen[precision];
    char text[48];
    char* const end = text + sizeof text;
    char* p = end;
    if (precision > 0) {
        // the decimals with their leading zeros: the digits of unit + fraction, their leading one the point
        p = tvDigitsBefore(end, unit + digits % unit);
        *p = '.';
    }
    p = tvDigitsBefore(p, digits / unit);
    if (negative)
        *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
    return true;
}

} // namespace

void itfAppendInteger(std::string& out, std::int64_t value)
{
    char text[24];
    char* const end = text + sizeof text;
    // the magnitude of the smallest value is no int64_t
    const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char* p = tvDigitsBefore(end, magnitude);
    if (value < 0)
        *--p = '-';
    out.append(p, static_cast<std::size_t>(end - p));
}

bool itfAppendNumber(std::string& out, double value, int digits, int decimals, bool real, bool hex)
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
        out.append(text, static_cast<std::size_t>(end - text));
        return whole == value && std::fabs(whole) < 1.8e19;
    }
    const int precision = real ? std::clamp(decimals, 0, kMaxDecimals) : 0;
    bool exact = false;
    if (appendFixedQuickly(out, value, precision, exact))
        return exact;
    // the largest double has 309 digits before the point
    char text[360];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, precision);
    out.append(text, static_cast<std::size_t>(result.ptr - text));
    return false;
}

bool itfTextValue(std::string_view value, int maxLength, char blank, std::string& text, ItfTextChanges& changes)
{
    const std::size_t n = maxLength < 0 ? value.size() : std::min(value.size(), static_cast<std::size_t>(maxLength));
    changes = ItfTextChanges{};
    changes.cut = n != value.size();
    text.resize(n);
    // one pass: control characters and blanks to the blank character
    char* const out = text.data();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = value[i];
        if (static_cast<unsigned char>(c) > 0x20) {
            out[i] = c;
            continue;
        }
        if (c != ' ' && changes.control == 0)
            changes.control = static_cast<unsigned char>(c);
        out[i] = blank;
    }
    return n != 0;
}

std::string itfControlName(unsigned char c)
{
    switch (c) {
    case '\n':
        return "a line break (LF)";
    case '\r':
        return "a carriage return (CR)";
    case '\t':
        return "a tab";
    default: {
        char text[40];
        std::snprintf(text, sizeof text, "the control character U+%04X", static_cast<unsigned>(c));
        return text;
    }
    }
}

std::string itfShownText(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n')
            shown += "\\n";
        else if (c == '\r')
            shown += "\\r";
        else if (c == '\t')
            shown += "\\t";
        else if (byte < 0x20 || byte == 0x7F)
            shown.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
        else
            shown += c;
    }
    return shown;
}

bool itfIsDate(std::string_view value)
{
    return value.size() == 8 && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool itfLatin1ToUtf8(std::string_view latin1, std::string& utf8)
{
    return tvLatin1ToUtf8(latin1, utf8);
}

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
        const char32_t c = tvUtf8Character(utf8, at, length);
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
