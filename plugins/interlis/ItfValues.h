#pragma once
// Values as a transfer file spells them: numbers in the layout of their model range, texts in ISO 8859-1
// with their blanks replaced, dates of eight digits. Nothing here depends on the process locale.

#include <cstdint>
#include <string>
#include <string_view>

// Every record of a transfer file ends with CR LF.
inline constexpr const char* itfLineEnd = "\r\n";

// One word of at least one character and no control character: a transfer identifier that can be
// written as it is.
bool itfIsOneWord(std::string_view text);

// Finite and within minimum to maximum.
bool itfInRange(double value, double minimum, double maximum);

// Appends the number: with hex, "Ox" (a capital O) and the integer part in hexadecimal digits, padded
// with zeros to digits; otherwise fixed-point with decimals when real, else rounded to an integer.
// True when the text written is known to be the value itself, nothing rounded away; false when it may
// not be.
bool itfAppendNumber(std::string& out, double value, int digits, int decimals, bool real, bool hex);
void itfAppendInteger(std::string& out, std::int64_t value);

// What writing a text changed beside replacing its blanks.
struct ItfTextChanges {
    bool cut = false;          // it was longer than maxLength
    unsigned char control = 0; // the first control character written as a blank; 0 when none was
};

// A text value as written: cut to maxLength characters (no cut when maxLength < 0); control characters
// (CR, LF, tab and the others below 0x20), which a transfer file cannot hold, become blanks; every
// blank, also at the end, becomes the blank character. False for the empty text.
bool itfTextValue(std::string_view value, int maxLength, char blank, std::string& text, ItfTextChanges& changes);

// A control character as a message names it: "a line break (LF)", "a tab", "the control character U+0001".
std::string itfControlName(unsigned char c);

// A text for a message, its control characters shown as escapes ("\n", "\t", "\x01"): a log line shows
// a line break as a blank, and a text that holds one would look like the text written for it.
std::string itfShownText(std::string_view text);

// Exactly eight digits.
bool itfIsDate(std::string_view value);

// A text of the transfer file (ISO 8859-1) as UTF-8, which features carry. A NUL byte, which no feature
// text can hold, becomes U+FFFD; answers false when one did.
bool itfLatin1ToUtf8(std::string_view latin1, std::string& utf8);

// A feature's UTF-8 text as ISO 8859-1. A character beyond U+00FF, and a byte that starts no valid
// UTF-8 character, becomes "?"; problem then names the first of them ("U+20AC", "the byte 0xE9") and
// the answer is false.
bool itfUtf8ToLatin1(std::string_view utf8, std::string& latin1, std::string& problem);
