#pragma once
// Character strings of the Tools.h++ style: the standard string under its old name, plus the
// case conversion the old class offered. Conversion is the C locale's: only a-z and A-Z change.

#include <string>
#include <string_view>

using RWCString = std::string;

// The text with every letter a to z turned into A to Z; other bytes are left alone.
RWCString rwToUpper(std::string_view text);
