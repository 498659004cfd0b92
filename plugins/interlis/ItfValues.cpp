#include "ItfValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
        if (c == '\r' || c == '\n' || c == '\t') {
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
