#pragma once
// Numbers to and from text, and small text helpers, as every stored format of the plug-ins writes them.
//
// Formatting and parsing never depend on the process locale: a host that switches to a comma decimal
// must not change what a transfer or shape file holds.

#include <cstdint>

#include "tvtString.h"

tvtString tvFormatInt(std::int32_t n);
tvtString tvFormatUnsigned(std::uint32_t n);
// decimals > 0: that many decimals, fixed ("%.Nf") or with exponent ("%.Ne"); decimals <= 0: six ("%f").
tvtString tvFormatDouble(double value, int decimals = 0, bool exponent = false);

// Leading blanks and tabs, one optional sign, then at most 10 digits up to the first non-digit; null
// gives 0. Values beyond 32 bits wrap as a 32-bit accumulation would.
std::int32_t tvParseInt(const char* text);
// As tvParseInt, but a leading "-" gives 0.
std::uint32_t tvParseUnsigned(const char* text);

// A copy without trailing blanks (the blank character only, tabs stay).
tvtString tvTrimRight(const tvtString& s);
tvtString tvBlanks(int n);
// Empty for n <= 0.
tvtString tvRepeat(const tvtString& s, int n);
