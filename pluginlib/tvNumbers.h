#pragma once
// Numbers to and from text, and small text helpers, as every stored format of the plug-ins writes them.
//
// Formatting and parsing never depend on the process locale: a host that switches to a comma decimal
// must not change what a transfer or shape file holds.

#include <cstdint>
#include <cstring>

#include "tvtString.h"

// Writes the decimal digits of n so that they end at end, two at a time, and answers where they begin.
// In line: the writers put most of their numbers through it.
inline char* tvDigitsBefore(char* end, std::uint64_t n)
{
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                    "8081828384858687888990919293949596979899";
    while (n >= 100) {
        const std::uint64_t two = n % 100;
        n /= 100;
        end -= 2;
        std::memcpy(end, pairs + 2 * two, 2);
    }
    if (n >= 10) {
        end -= 2;
        std::memcpy(end, pairs + 2 * n, 2);
    } else {
        *--end = static_cast<char>('0' + n);
    }
    return end;
}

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
