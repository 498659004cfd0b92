/*
 * Formats integers through a lookup table or QString::number, and doubles through std::to_chars
 * into a stack buffer.
 */
#include "NumberText.h"

#include <array>
#include <charconv>

QString IntToText(long n)
{
    static const std::array<QString, 256> table = [] {
        std::array<QString, 256> texts;
        for (int i = 0; i < 256; ++i)
            texts[size_t(i)] = QString::number(i);
        return texts;
    }();
    if (n >= 0 && n <= 255)
        return table[size_t(n)];
    return QString::number(n);
}

QString FixedToText(double value, int decimals)
{
    // The largest double has 309 digits before the point, so with sign and point 89 decimals still
    // fit. If to_chars runs out of room, the text is empty.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    const size_t length = result.ec == std::errc() ? size_t(result.ptr - text) : 0;
    return QString::fromLatin1(text, qsizetype(std::min<size_t>(length, 99)));
}
