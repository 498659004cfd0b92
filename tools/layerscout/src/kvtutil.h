#pragma once
// Small text builders of the framework, its integer parser, its number patterns and its home folder.

#include "RWCRegexp.h"
#include "statinfo.h"

#include <string_view>

namespace kvt
{

extern const RWCRegexp KVT_DECIMAL_PATTERN;
extern const RWCRegexp KVT_EXPONENT_PATTERN;
extern const RWCRegexp KVT_INTEGER_PATTERN;

// Reads a decimal long as strtol does; a trailing "." or ".0" is accepted. An empty text gives message
// 257001 (value untouched); any other rest gives 257002 with the whole text (value holds the digits).
Status parseInteger(const RWCString& text, long& value);

// The decimal text of n, by value, so that two numbers in one expression both show.
RWCString intToText(long n);

// Every occurrence of pattern replaced, searching on after each inserted replacement. An empty pattern
// leaves the text unchanged.
RWCString replaceAll(RWCString text, std::string_view pattern, std::string_view replacement);

RWCString replaceChar(RWCString text, char from, char to);

// The path in backslash form, doubled separators folded; a leading "\\" of a network path is kept.
RWCString normalizePath(const RWCString& path);

// The framework home folder: empty unless a host sets it. The layerscout program sets it to the
// installation folder, whose messages folder holds the catalogue.
RWCString frameworkHome();
void setFrameworkHome(const RWCString& home);

} // namespace kvt
