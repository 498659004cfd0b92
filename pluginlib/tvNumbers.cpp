/*
 * Turns integers and doubles into text and back through std::to_chars and a plain digit loop,
 * neither of which looks at the locale, and builds small strings. The two integer formatters share
 * one template, and the two integer parsers share parseDigits, which keeps sign and digits apart
 * so that each can treat a minus in its own way. Text without a number is not reported: it parses
 * as 0.
 */
#include "tvNumbers.h"

#include <charconv>
#include <vector>

namespace {
constexpr int defaultDecimals = 6;
constexpr int maxParsedDigits = 10;

template <typename T> tvtString formatInteger(T n)
{
    // The longest result, -2147483648, takes 11 characters, which leaves room for the closing
    // null.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, n);
    *result.ptr = '\0';
    return tvtString(buffer, static_cast<std::uint32_t>(result.ptr - buffer));
}

bool isBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

struct ParsedDigits {
    bool negative = false;
    std::uint32_t low32 = 0; // the digits' value modulo 2^32
};

ParsedDigits parseDigits(const char* text)
{
    ParsedDigits parsed;
    if (text == nullptr)
        return parsed;
    while (isBlankOrTab(*text))
        ++text;
    if (*text == '+' || *text == '-')
        parsed.negative = *text++ == '-';
    std::uint64_t value = 0;
    // Leading zeros use up the ten digits too: "00000000012" gives 1. Ten digits reach at most
    // 9999999999, so value cannot overflow its 64 bits.
    for (int digits = 0; digits < maxParsedDigits && *text >= '0' && *text <= '9'; ++digits, ++text)
        value = value * 10 + static_cast<std::uint64_t>(*text - '0');
    parsed.low32 = static_cast<std::uint32_t>(value);
    return parsed;
}
} // namespace

tvtString tvFormatInt(std::int32_t n)
{
    return formatInteger(n);
}

tvtString tvFormatUnsigned(std::uint32_t n)
{
    return formatInteger(n);
}

tvtString tvFormatDouble(double value, int decimals, bool exponent)
{
    const int precision = decimals > 0 ? decimals : defaultDecimals;
    const auto format = exponent ? std::chars_format::scientific : std::chars_format::fixed;
    // The largest double has 309 integer digits; sign, point and exponent fit in the rest.
    std::vector<char> buffer(static_cast<std::size_t>(precision) + 330);
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size() - 1, value, format, precision);
    if (result.ec != std::errc())
        return tvtString();
    *result.ptr = '\0';
    return tvtString(buffer.data(), static_cast<std::uint32_t>(result.ptr - buffer.data()));
}

std::int32_t tvParseInt(const char* text)
{
    const ParsedDigits parsed = parseDigits(text);
    // Negated as unsigned, where wrapping is defined: "-1" becomes 4294967295 and then -1.
    const std::uint32_t bits = parsed.negative ? 0u - parsed.low32 : parsed.low32;
    return static_cast<std::int32_t>(bits);
}

std::uint32_t tvParseUnsigned(const char* text)
{
    const ParsedDigits parsed = parseDigits(text);
    return parsed.negative ? 0u : parsed.low32;
}

tvtString tvTrimRight(const tvtString& s)
{
    std::uint32_t length = s.length();
    while (length > 0 && s.c_str()[length - 1] == ' ')
        --length;
    return tvtString(s.c_str(), length);
}

tvtString tvBlanks(int n)
{
    tvtString blanks;
    // A negative n must not reach the cast, where -1 would become 4294967295.
    if (n > 0)
        blanks.reserve(static_cast<std::uint32_t>(n));
    for (int i = 0; i < n; ++i)
        blanks += ' ';
    return blanks;
}

tvtString tvRepeat(const tvtString& s, int n)
{
    tvtString repeated;
    for (int i = 0; i < n; ++i)
        repeated += s;
    return repeated;
}
