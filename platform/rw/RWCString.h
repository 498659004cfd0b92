#pragma once
// Character strings of the Tools.h++ style: the standard string under its old name, plus the
// case conversion and line reading the old class offered. Conversion is the C locale's: only a-z and
// A-Z change.

#include <istream>
#include <string>
#include <string_view>

using RWCString = std::string;

// The text with every letter a to z turned into A to Z; other bytes are left alone.
RWCString rwToUpper(std::string_view text);

// Reads one line into text, accepting LF, CR LF and a lone CR as its end; the end is not kept.
// Answers false at the end of the stream when nothing was read.
bool rwReadLine(std::istream& in, RWCString& text);
