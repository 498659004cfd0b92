#include "SICADText.h"

#include <algorithm>
#include <charconv>
#include <cmath>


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

double sicadParseNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    double value = 0.0;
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

std::string sicadFormat(double value)
{
    char buffer[400]; // the longest fixed form of a double (a tiny one) with sign and point
    auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    double back = 0.0;
    std::from_chars(buffer, written.ptr, back);
    // Six decimals where they hold the value; else as many as it takes to read the same value back.
    if (back != value && std::isfinite(value))
        written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, written.ptr);
}

std::string sicadUnquote(std::string value)
{
    if (!value.empty() && value.back() == '\'') {
        value.pop_back();
        if (!value.empty() && value.front() == '\'')
            value.erase(0, 1);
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
