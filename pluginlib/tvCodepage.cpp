/*
 * Converts text bytes between character sets and checks or decodes UTF-8. The single-byte
 * conversions look each byte up and write it back in place, so the length of a string stays as it
 * was. The UTF-8 side rests on tvUtf8Character, which accepts one multi-byte character at a time;
 * tvIsUtf8 steps through a text with it, and tvUtf8OrLatin1 uses that verdict to keep the text or
 * convert it through tvLatin1ToUtf8.
 */
#include "tvCodepage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
constexpr unsigned char sub = 26;

// Code page 850 bytes 128-255 as ISO 8859-1 bytes.
constexpr unsigned char cp850High[128] = {
    199, 252, 233, 226, 228, 224, 229, 231, 234, 235, 232, 239, 238, 236, 196, 197,
    201, 230, 198, 244, 246, 242, 251, 249, 255, 214, 220, 248, 163, 216, 215, sub,
    225, 237, 243, 250, 241, 209, 170, 186, 191, 174, 172, 189, 188, 161, 171, 187,
    sub, sub, sub, sub, sub, 193, 194, 192, 169, sub, sub, sub, sub, 162, 165, sub,
    sub, sub, sub, sub, sub, sub, 227, 195, sub, sub, sub, sub, sub, sub, sub, 164,
    240, 208, 202, 203, 200, sub, 205, 206, 207, sub, sub, sub, sub, 166, 204, sub,
    211, 223, 212, 210, 245, 213, 181, 254, 222, 218, 219, 217, 253, 221, 175, 180,
    173, 177, sub, 190, 182, 167, 247, 184, 176, 168, 183, 185, 179, 178, sub, 160,
};

// ISO 8859-1 bytes 128-255 as code page 850 bytes (the C1 controls 128-159 have no counterpart).
constexpr unsigned char latin1High[128] = {
    sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub,
    sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub, sub,
    255, 173, 189, 156, 207, 190, 221, 245, 249, 184, 166, 174, 170, 240, 169, 238,
    248, 241, 253, 252, 239, 230, 244, 250, 247, 251, 167, 175, 172, 171, 243, 168,
    183, 181, 182, 199, 142, 143, 146, 128, 212, 144, 210, 211, 222, 214, 215, 216,
    209, 165, 227, 224, 226, 229, 153, 158, 157, 235, 233, 234, 154, 237, 232, 225,
    133, 160, 131, 198, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,
    208, 164, 149, 162, 147, 228, 148, 246, 155, 151, 163, 150, 129, 236, 231, 152,
};

// Entry b of high serves byte b + 128, so high[2] answers for byte 130. The lower half maps to
// itself.
tvTranslationTable tableWithHighHalf(const unsigned char (&high)[128])
{
    tvTranslationTable table{};
    for (int b = 0; b < 128; ++b) {
        table[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
        table[static_cast<std::size_t>(b) + 128] = high[b];
    }
    return table;
}

struct AccentGroup {
    const char* accented; // Latin-1 bytes, replaced in this order
    char plain;
};

constexpr AccentGroup accentGroups[] = {
    {"\xE1\xE0\xE2\xE4\xE3", 'a'}, {"\xE9\xE8\xEA\xEB", 'e'}, {"\xED\xEC\xEE\xEF", 'i'},
    {"\xF3\xF2\xF4\xF6\xF5", 'o'}, {"\xFA\xF9\xFB\xFC", 'u'},  {"\xFD\xFF", 'y'},
};

// Bytes in no group come back unchanged, accented capitals among them.
char plainLetterFor(char c)
{
    if (c == '\0')
        return c;
    for (const AccentGroup& group : accentGroups)
        for (const char* accented = group.accented; *accented != '\0'; ++accented)
            if (*accented == c)
                return group.plain;
    return c;
}
} // namespace

// The table must hold 256 entries, as any byte value may occur. The cast to unsigned char matters
// where char is signed: byte 0xE9 would otherwise index at -23.
tvtString& tvTranslate(const unsigned char* table, tvtString& s)
{
    if (table == nullptr)
        return s;
    char* text = s.c_str();
    for (std::uint32_t i = 0; i < s.length(); ++i)
        text[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
    return s;
}

tvTranslationTable tvCodePage850ToLatin1()
{
    return tableWithHighHalf(cp850High);
}

tvTranslationTable tvLatin1ToCodePage850()
{
    return tableWithHighHalf(latin1High);
}

tvtString& tvStripAccents(tvtString& s)
{
    // Every replacement is a plain ASCII letter, so one pass gives what group-by-group replacing gives.
    char* text = s.c_str();
    for (std::uint32_t i = 0; i < s.length(); ++i)
        text[i] = plainLetterFor(text[i]);
    return s;
}

// Takes the payload bits of the lead byte, then six bits from each following byte. For C3 A9 the
// lead gives 3, and 3 << 6 | 0x29 is 0xE9, with length 2.
char32_t tvUtf8Character(std::string_view text, std::size_t at, std::size_t& length)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    // Set first, so that each early return below already reports failure.
    length = 0;
    if (at >= text.size())
        return 0;
    const unsigned char lead = byte(0);
    std::size_t n = 0;
    char32_t c = 0;
    // C0 and C1 are left out since they could only begin an overlong form, and leads above F4
    // since they would pass U+10FFFF.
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
    // Must precede the loop, which would otherwise read beyond the end of a text cut within a
    // character.
    if (at + n > text.size())
        return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    // Indexed by the length n; the first two entries only fill up. E0 80 80 decodes to 0, below
    // 0x800, and is refused as overlong; ED A0 80 gives 0xD800, a surrogate, and is refused too.
    const char32_t shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < shortest[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    length = n;
    return c;
}

bool tvIsUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        // ASCII is stepped over here because tvUtf8Character answers length 0 for it, which would
        // read as an error.
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        std::size_t length = 0;
        tvUtf8Character(text, at, length);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// The old content of utf8 is replaced at once, so latin1 must not be a view of that string.
bool tvLatin1ToUtf8(std::string_view latin1, std::string& utf8)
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
            // Two bytes suffice for 0x80 to 0xFF: 0xE9 becomes 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return clean;
}

// The result is a view of text or of copy, so both must live, unchanged, as long as it is used.
// text must not be a view of copy, which is overwritten on the converting paths.
std::string_view tvUtf8OrLatin1(std::string_view text, std::string& copy, bool& heldNul)
{
    // Looked for in the original text, which is why the result of tvLatin1ToUtf8 can be ignored
    // below.
    heldNul = std::memchr(text.data(), '\0', text.size()) != nullptr;
    if (!tvIsUtf8(text)) {
        tvLatin1ToUtf8(text, copy);
        return copy;
    }
    if (!heldNul)
        return text;
    // Only valid UTF-8 with a NUL byte gets here. Replacing byte by byte is enough, as no
    // multi-byte character contains a zero byte.
    copy.clear();
    for (const char byte : text) {
        if (byte == '\0')
            copy += "\xEF\xBF\xBD";
        else
            copy += byte;
    }
    return copy;
}
