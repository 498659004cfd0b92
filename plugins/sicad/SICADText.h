#pragma once
// Number text of SICAD sequential data: decimal numbers and the hexadecimal floating-point form
// ("Z" followed by a sign-and-exponent byte and fraction digits, base 16, exponent excess 64).
// Nothing here depends on the process locale.

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The digits after the "Z": the first two form the byte C (negative when C >= 128, exponent
// C mod 128 - 64), every further digit f_k adds f_k * 16^(exponent - k). A token shorter than two
// characters, or any character that is no hexadecimal digit, gives 0.
double sicadDecodeHex(std::string_view digits);
// True when the value is "Z" followed by two or more hexadecimal digits and nothing else.
bool sicadIsHexForm(std::string_view value);
// A decimal number after leading blanks and tabs; 0 for text that is no number.
double sicadParseNumber(std::string_view text);
// A coordinate or numeric value: the "Z" form when the value starts with "Z", else decimal.
double sicadNumberValue(std::string_view value);
// A coordinate or numeric value as the reader takes it from its line: the "Z" form ("Z" and two or
// more hexadecimal digits up to a blank or tab; the rest of the line is not looked at) or a decimal
// number with blanks or tabs around it and nothing else. False for any other text ("abc",
// "600000,5") and for a number beyond the range of a double ("1e309").
bool sicadReadNumber(std::string_view value, double& number);
// Six decimals, as "%f" writes them, or more where six would not read back as the same value.
std::string sicadFormat(double value);
void sicadAppendNumber(std::string& out, double value);
// The text sicadAppendNumber gives for most values (six decimals that hold the value) written to text,
// which has room for sicadQuickNumberRoom characters; its length, or 0 for a value that needs more.
inline constexpr std::size_t sicadQuickNumberRoom = 32;
std::size_t sicadQuickNumber(char* text, double value);
// The value without a closing apostrophe, and then without an opening one.
std::string_view sicadUnquoted(std::string_view value);
// CR and LF become blanks, so that a value never breaks its line.
std::string sicadOneLine(std::string text);

// Whether the text is the word; the length is known, so the comparison needs no library call.
template <std::size_t N> bool sicadIs(std::string_view text, const char (&word)[N])
{
    return text.size() == N - 1 && std::memcmp(text.data(), word, N - 1) == 0;
}
