#include "SICADText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tvNumbers.h"

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Digits beyond this many cannot change a double any more.
constexpr std::size_t kSignificantDigits = 20;

} // namespace

double sicadDecodeHex(std::string_view digits)
{
    if (digits.size() < 2)
        return 0.0;
    for (char c : digits)
        if (hexDigit(c) < 0)
            return 0.0;
    const int byte = hexDigit(digits[0]) * 16 + hexDigit(digits[1]);
    const bool negative = byte >= 128;
    const int exponent = byte % 128 - 64;
    double value = 0.0;
    const std::size_t last = std::min(digits.size(), kSignificantDigits + 2);
    for (std::size_t i = 2; i < last; ++i) {
        const int k = static_cast<int>(i) - 1;
        value += std::ldexp(static_cast<double>(hexDigit(digits[i])), 4 * (exponent - k));
    }
    return negative ? -value : value;
}

bool sicadIsHexForm(std::string_view value)
{
    if (value.size() < 3 || value[0] != 'Z')
        return false;
    for (char c : value.substr(1))
        if (hexDigit(c) < 0)
            return false;
    return true;
}

namespace {

// Digits with at most one point, fifteen digits and 22 decimals in all, and nothing after them but a
// blank or tab: both the digits and the power of ten are exact doubles, so one division rounds as the
// full conversion does. stop is where the digits end.
bool simpleDecimal(const char* p, const char* end, double& value, const char*& stop)
{
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    const char* const start = p;
    std::uint64_t digits = 0;
    while (p < end && static_cast<unsigned char>(*p - '0') <= 9)
        digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    const char* const point = p;
    if (p < end && *p == '.')
        for (++p; p < end && static_cast<unsigned char>(*p - '0') <= 9;)
            digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    const long decimals = point < p ? p - point - 1 : 0;
    const long count = (point - start) + decimals;
    if (count == 0 || count > 15 || (p < end && *p != ' ' && *p != '\t'))
        return false;
    value = static_cast<double>(digits) / powers[decimals];
    value = negative ? -value : value;
    stop = p;
    return true;
}

bool onlyBlanks(const char* p, const char* end)
{
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\t')
            return false;
    return true;
}

} // namespace

double sicadParseNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
    const char* stop = nullptr;
    if (simpleDecimal(text.data() + i, text.data() + text.size(), value, stop))
        return value;
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0.0;
}

double sicadNumberValue(std::string_view value)
{
    std::size_t i = 0;
    while (i < value.size() && (value[i] == ' ' || value[i] == '\t'))
        ++i;
    if (i < value.size() && value[i] == 'Z') {
        // The token after the "Z" ends at the first blank or tab.
        std::string_view digits = value.substr(i + 1);
        const std::size_t end = digits.find_first_of(" \t");
        return sicadDecodeHex(digits.substr(0, end));
    }
    return sicadParseNumber(value);
}

bool sicadReadNumber(std::string_view value, double& number)
{
    const char* p = value.data();
    const char* const end = p + value.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p < end && *p == 'Z') {
        const char* digitsEnd = ++p;
        while (digitsEnd < end && *digitsEnd != ' ' && *digitsEnd != '\t')
            ++digitsEnd;
        const std::string_view digits(p, static_cast<std::size_t>(digitsEnd - p));
        if (digits.size() < 2)
            return false;
        for (char c : digits)
            if (hexDigit(c) < 0)
                return false;
        number = sicadDecodeHex(digits);
        return true;
    }
    if (p < end && *p == '+' && end - p > 1 && p[1] != '-')
        ++p;
    double parsed = 0.0;
    const char* stop = nullptr;
    if (!simpleDecimal(p, end, parsed, stop)) {
        const auto result = std::from_chars(p, end, parsed);
        if (result.ec != std::errc())
            return false;
        stop = result.ptr;
    }
    if (!onlyBlanks(stop, end) || !std::isfinite(parsed))
        return false;
    number = parsed;
    return true;
}

std::size_t sicadQuickNumber(char* text, double value)
{
    // Below 2^33 a double lies closer than half a millionth to every decimal it is the nearest double
    // of: when the millionths nearest to it read back as it, they are what six decimals give.
    if (!(std::fabs(value) < 8589934592.0))
        return 0;
    // Rounded to the nearest integer, a tie to the even one, as nearbyint does in the default rounding
    // mode, without a library call: below 2^52 adding and taking away 2^52 leaves no fraction, and above
    // it a double has none.
    const double scaled = value * 1e6;
    double millionths = scaled;
    if (std::fabs(scaled) < 4503599627370496.0) {
        volatile double shifted = std::fabs(scaled) + 4503599627370496.0;
        millionths = std::copysign(shifted - 4503599627370496.0, scaled);
    }
    if (millionths / 1e6 != value)
        return 0;
    const auto n = static_cast<std::int64_t>(millionths);
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // The six decimals with their leading zeros (the digits of 10^6 + the decimals, whose leading one
    // becomes the point), the whole part before them, and the sign.
    char digits[sicadQuickNumberRoom];
    char* const end = digits + sizeof digits;
    char* p = tvDigitsBefore(end, 1000000 + magnitude % 1000000);
    *p = '.';
    p = tvDigitsBefore(p, magnitude / 1000000);
    if (std::signbit(value))
        *--p = '-';
    const auto length = static_cast<std::size_t>(end - p);
    std::memcpy(text, p, length);
    return length;
}

void sicadAppendNumber(std::string& out, double value)
{
    char quick[sicadQuickNumberRoom];
    if (const std::size_t length = sicadQuickNumber(quick, value)) {
        out.append(quick, length);
        return;
    }
    char buffer[400]; // the longest fixed form of a double (a tiny one) with sign and point
    if (std::fabs(value) < 4294967296.0) {
        // Below 2^32 the quick form misses only values whose six decimals do not read back as them:
        // the millionths nearest to such a value lie less than half a unit from its product with 10^6.
        out.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr);
        return;
    }
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    double back = 0.0;
    std::from_chars(buffer, written.ptr, back);
    // Six decimals where they hold the value; else as many as it takes to read the same value back.
    if (back != value && std::isfinite(value))
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    out.append(buffer, written.ptr);
}

std::string sicadFormat(double value)
{
    std::string text;
    sicadAppendNumber(text, value);
    return text;
}

std::string_view sicadUnquoted(std::string_view value)
{
    if (!value.empty() && value.back() == '\'') {
        value.remove_suffix(1);
        if (!value.empty() && value.front() == '\'')
            value.remove_prefix(1);
    }
    return value;
}

std::string sicadOneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}
