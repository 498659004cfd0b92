#pragma once
// Values as a transfer file spells them: numbers in the layout of their model range, texts with their
// blanks replaced, dates of eight digits. Nothing here depends on the process locale.

#include <cstdint>
#include <string>
#include <string_view>

// Finite and within minimum to maximum.
bool itfInRange(double value, double minimum, double maximum);

// Appends the number: with hex, "Ox" (a capital O) and the integer part in hexadecimal digits, padded
// with zeros to digits; otherwise fixed-point with decimals when real, else rounded to an integer.
void itfAppendNumber(std::string& out, double value, int digits, int decimals, bool real, bool hex);
void itfAppendInteger(std::string& out, std::int64_t value);

// A text value as written: cut to maxLength characters (no cut when maxLength < 0); CR, LF and tab
// become blanks; trailing blanks go; every blank becomes the blank character. False when nothing is
// left. changed tells whether anything but the blank replacement altered the value.
bool itfTextValue(std::string_view value, int maxLength, char blank, std::string& text, bool& changed);

// Exactly eight digits.
bool itfIsDate(std::string_view value);
