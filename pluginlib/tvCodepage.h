#pragma once
// Byte translation between code page 850 and ISO 8859-1, and accent stripping of Latin-1 text.

#include <array>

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
