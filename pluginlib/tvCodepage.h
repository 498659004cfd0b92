#pragma once
// Byte translation between code page 850 and ISO 8859-1, accent stripping of Latin-1 text, and the
// UTF-8 that features carry beside ISO 8859-1.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "tvtString.h"

using tvTranslationTable = std::array<unsigned char, 256>;

// Replaces, in place, every byte of s by table[byte]; a null table leaves s unchanged.
tvtString& tvTranslate(const unsigned char* table, tvtString& s);

// Bytes 0-127 map to themselves; above, each character maps to the same character of the other set, or
// to 26 (SUB) where the other set lacks it. The no-break space maps 255 <-> 160 both ways, so a round
// trip keeps it.
tvTranslationTable tvCodePage850ToLatin1();
tvTranslationTable tvLatin1ToCodePage850();

// Replaces the accented Latin-1 lower-case vowels and y by their plain letters, in place; returns s.
tvtString& tvStripAccents(tvtString& s);

// UTF-8, which features carry, and ISO 8859-1, which files of other programs may hold.
// The code point of the UTF-8 character of two to four bytes at text[at] and its length in bytes;
// length 0 (and 0) when the bytes there are no valid, shortest-form character of that kind (an ASCII
// byte included).
char32_t tvUtf8Character(std::string_view text, std::size_t at, std::size_t& length);
// Whether the text is UTF-8 throughout (ASCII, a NUL byte among it, is).
bool tvIsUtf8(std::string_view text);
// ISO 8859-1 text as UTF-8. A NUL byte, which no feature text can hold, becomes U+FFFD; false when
// there was one.
bool tvLatin1ToUtf8(std::string_view latin1, std::string& utf8);
// A text that may be UTF-8 or ISO 8859-1 as UTF-8: taken as it stands when it is valid UTF-8, else as
// ISO 8859-1; a NUL byte becomes U+FFFD either way, and heldNul tells whether there was one. The
// answer is the text itself when it is UTF-8 without a NUL byte (as it mostly is), else copy.
std::string_view tvUtf8OrLatin1(std::string_view text, std::string& copy, bool& heldNul);
