/*
 * Splits INTERLIS text into tokens, one for each nextToken() call, moving position_ forward
 * through text_. Ordinary text goes through scanToken(), which tries line ends, blanks, comment
 * and explanation openers, names, and then marks and numbers. An opener sets inComment_ or
 * inExplanation_, and while either is set, calls go to scanInMode() instead. The return value
 * gives only the kind of token; its content stays in members such as tokenText_, longText_,
 * integerValue_ or realValue_, which later tokens overwrite, so read them before asking for the
 * next token.
 */
#include "InterlisScanner.h"

#include <algorithm>

#include <charconv>
#include <cstring>
#include <limits>

namespace {

// The position in this list gives the token code: keywordCode() counts up from TOKEN_NO, so "END"
// at index 2 is TOKEN_NO + 2. The token constants must keep the same order, and a word added in
// the middle shifts all codes after it.
const char* const keywords[] = {
    "NO", "ANY", "END", "FIX", "I16", "I32", "TID", "ARCS", "AREA", "BASE", "CODE", "DIM1", "DIM2", "DATE",
    "FONT", "FREE", "ISO8", "TEXT", "VIEW", "WITH", "BLANK", "GRADS", "IDENT", "MODEL", "TABLE", "TOPIC",
    "COORD2", "COORD3", "DOMAIN", "FORMAT", "LAYOUT", "ROMAN8", "VERTEX", "CIRCLES", "CONTOUR", "DEFAULT",
    "DEGREES", "RADIANS", "SURFACE", "TIDSIZE", "WITHOUT", "CONTINUE", "LINEATTR", "LINESIZE", "OPTIONAL",
    "OVERLAPS", "POLYLINE", "TRANSFER", "PERIPHERY", "STRAIGHTS", "UNDEFINED", "HALIGNMENT", "VALIGNMENT",
    "VERTEXINFO", "DERIVATIVES", "OVERLAPPING",
};

// The Latin-1 letters besides A to Z and a to z.
bool isLatin1Letter(unsigned char c)
{
    static const unsigned char letters[] = {0xC4, 0xC5, 0xC6, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xDF, 0xE0, 0xE1,
                                            0xE2, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
                                            0xEE, 0xEF, 0xF1, 0xF2, 0xF3, 0xF4, 0xF6, 0xF9, 0xFA, 0xFB, 0xFC,
                                            0xFF};
    return std::memchr(letters, c, sizeof letters) != nullptr;
}

// Plain ASCII ranges keep these tests independent of the locale. They take unsigned char because a
// plain char above 127 may be negative.
bool isAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(unsigned char c) { return isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
bool isSign(unsigned char c) { return c == '+' || c == '-'; }
bool isBlank(unsigned char c) { return c == ' ' || c == '\t'; }

// CR LF and a lone CR become LF, so every rule sees one kind of line end.
std::string normaliseLineEnds(std::string text)
{
    // For example "a\r\nb\rc" becomes "a\nb\nc". Positions used later refer to this shorter text,
    // while the number of lines stays the same.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Gives 0 when at is at or past the end, so callers can probe beyond a sign or a point without
// checking the length first.
std::size_t digitRun(const std::string& text, std::size_t at)
{
    std::size_t n = 0;
    while (at + n < text.size() && isDigit(static_cast<unsigned char>(text[at + n])))
        ++n;
    return n;
}

} // namespace

InterlisScanner::InterlisScanner(std::string text) : text_(normaliseLineEnds(std::move(text))) {}

// Compares whole words with their case, so "End" is not a keyword. The result 0 means no match,
// which scanToken() relies on to treat the word as a name.
std::int32_t InterlisScanner::keywordCode(const char* text, std::size_t length)
{
    std::int32_t code = TOKEN_NO;
    for (const char* k : keywords) {
        if (std::strlen(k) == length && std::memcmp(k, text, length) == 0)
            return code;
        ++code;
    }
    return 0;
}

// A letter: an ASCII or Latin-1 letter (one byte), or the same Latin-1 letter written in UTF-8 (two
// bytes, C3 and a continuation byte), so that models saved as UTF-8 keep whole names.
std::size_t InterlisScanner::letterLength(std::size_t at) const
{
    const unsigned char c = byteAt(at);
    if (at >= text_.size())
        return 0;
    if (isAsciiLetter(c) || isLatin1Letter(c))
        return 1;
    const unsigned char next = byteAt(at + 1);
    // The lead byte C3 is not in the Latin-1 table, so the one-byte test above does not take it by
    // itself. Adding 0x40 to the second byte gives the Latin-1 code: C3 A4 becomes E4, which is in
    // the table.
    if (c == 0xC3 && next >= 0x80 && next <= 0xBF && isLatin1Letter(static_cast<unsigned char>(next + 0x40)))
        return 2;
    return 0;
}

// Digits and underscores may continue a name but not start one. The length is in bytes, so a UTF-8
// letter counts as two.
std::size_t InterlisScanner::nameLength(std::size_t at) const
{
    std::size_t n = letterLength(at);
    if (n == 0)
        return 0;
    while (at + n < text_.size()) {
        const unsigned char c = byteAt(at + n);
        if (isDigit(c) || c == '_') {
            ++n;
            continue;
        }
        const std::size_t letter = letterLength(at + n);
        if (letter == 0)
            break;
        n += letter;
    }
    return n;
}

// The longest of the integer, real and hexadecimal rules at the position; 0 when none matches.
std::size_t InterlisScanner::numberLength(std::size_t at, std::int32_t& token, bool& isHex) const
{
    isHex = false;
    std::size_t best = 0;
    if (byteAt(at) == '0' && (byteAt(at + 1) == 'x' || byteAt(at + 1) == 'X')) {
        std::size_t n = 2;
        while (at + n < text_.size() && isHexDigit(byteAt(at + n)))
            ++n;
        // At least one hexadecimal digit must follow the prefix; a bare "0x" falls through to the
        // decimal rule, which takes just the "0". For "0x1F" that rule also finds only "0", which
        // is shorter than 4, so the hexadecimal match stands.
        if (n > 2) {
            best = n;
            token = TOKEN_INTEGER;
            isHex = true;
        }
    }
    const std::size_t sign = isSign(byteAt(at)) ? 1 : 0;
    const std::size_t whole = digitRun(text_, at + sign);
    if (whole == 0)
        return best;
    std::size_t n = sign + whole;
    if (n > best) {
        best = n;
        token = TOKEN_INTEGER;
        isHex = false;
    }
    bool real = false;
    if (byteAt(at + n) == '.') {
        const std::size_t fraction = digitRun(text_, at + n + 1);
        // The point belongs to the number only when a digit follows. In the range "1..5" the
        // number is therefore "1", and ".." is left to punctuation().
        if (fraction > 0) {
            n += 1 + fraction;
            real = true;
        }
    }
    // A scale needs a capital S, an optional sign and at least one digit: "1.5S-3" is one real of
    // length 6, while "12S" gives the integer "12" and leaves the S for the next token.
    if (byteAt(at + n) == 'S') {
        const std::size_t scaleSign = isSign(byteAt(at + n + 1)) ? 1 : 0;
        const std::size_t scale = digitRun(text_, at + n + 1 + scaleSign);
        if (scale > 0) {
            n += 1 + scaleSign + scale;
            real = true;
        }
    }
    if (real && n > best) {
        best = n;
        token = TOKEN_REAL;
        isHex = false;
    }
    return best;
}

std::int32_t InterlisScanner::punctuation(std::size_t at, std::size_t& length) const
{
    const unsigned char c = byteAt(at);
    const unsigned char next = byteAt(at + 1);
    // The two-character marks are tested before the single ones; otherwise ".." would come out as
    // two periods. A '-' without '>' is no mark, and length is then set to 0.
    length = 2;
    if (c == '.' && next == '.')
        return TOKEN_DOTDOT;
    if (c == '-' && next == '>')
        return TOKEN_ARROW;
    length = 1;
    switch (c) {
    case '.': return TOKEN_PERIOD;
    case ',': return TOKEN_COMMA;
    case ':': return TOKEN_COLON;
    case ';': return TOKEN_SEMICOLON;
    case '=': return TOKEN_EQUALS;
    case '*': return TOKEN_STAR;
    case '>': return TOKEN_GREATER;
    case '(': return TOKEN_LPAREN;
    case ')': return TOKEN_RPAREN;
    case '[': return TOKEN_LBRACKET;
    case ']': return TOKEN_RBRACKET;
    default: break;
    }
    length = 0;
    return 0;
}

void InterlisScanner::setInteger(std::size_t at, std::size_t length, bool isHex)
{
    const char* first = text_.data() + at;
    const char* last = first + length;
    // Counts the characters as written, including a sign or the "0x": "-12" gives 3.
    digits_ = static_cast<std::int32_t>(length);
    decimals_ = exponentDigits_ = 0;
    scaled_ = false;
    hex_ = isHex;
    bool negative = false;
    if (isHex) {
        // std::from_chars accepts neither a "0x" prefix nor a plus sign, and no minus for an
        // unsigned type, so first is moved past them.
        first += 2;
    } else if (isSign(static_cast<unsigned char>(*first))) {
        negative = *first == '-';
        ++first;
    }
    std::uint64_t magnitude = 0;
    auto result = std::from_chars(first, last, magnitude, isHex ? 16 : 10);
    // The negative side reaches one further, to 2^63. Larger values are held at the limit:
    // 9223372036854775808 becomes 9223372036854775807, but with a minus sign it is kept exactly.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : std::numeric_limits<std::int64_t>::max();
    if (result.ec == std::errc::result_out_of_range || magnitude > limit)
        magnitude = limit;
    // Negating in unsigned arithmetic avoids the signed overflow that 2^63 would cause.
    integerValue_ = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

void InterlisScanner::setReal(std::size_t at, std::size_t length)
{
    const std::string text = text_.substr(at, length);
    const std::size_t point = text.find('.');
    const std::size_t scale = text.find('S');
    const std::int32_t n = static_cast<std::int32_t>(length);
    // The widths come from character positions, so a leading sign is counted. "-12.345S6" has its
    // point at 3 and S at 7, which gives digits_ 3, decimals_ 7 - 1 - 3 = 3 and exponentDigits_ 9
    // - 1 - 7 = 1.
    digits_ = point == std::string::npos ? 0 : static_cast<std::int32_t>(point);
    if (scale != std::string::npos)
        decimals_ = static_cast<std::int32_t>(scale) - 1 - digits_;
    else
        decimals_ = n - 1 - static_cast<std::int32_t>(point);
    exponentDigits_ = scale == std::string::npos ? 0 : n - 1 - static_cast<std::int32_t>(scale);
    scaled_ = scale != std::string::npos;
    hex_ = false;
    std::string number = text;
    // std::from_chars knows the exponent only as 'e'. The replacement comes before the plus sign
    // is erased, because erasing would shift the index held in scale.
    if (scaled_)
        number[scale] = 'e';
    if (!number.empty() && number[0] == '+')
        number.erase(0, 1);
    double value = 0.0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        value = number[0] == '-' ? -std::numeric_limits<double>::max() : std::numeric_limits<double>::max();
    realValue_ = value;
}

// Inside a comment only the line end counts; inside an explanation the closing "//", a "!!" that
// starts a comment, and the line end.
std::int32_t InterlisScanner::scanInMode()
{
    while (position_ < text_.size()) {
        const char c = text_[position_];
        if (c == '\n') {
            ++position_;
            // The line end is consumed along with the comment, so no TOKEN_NEWLINE follows it.
            if (inComment_) {
                inComment_ = false;
                return TOKEN_COMMENT;
            }
            // An explanation may run over several lines; each line end becomes one space in
            // longText_.
            longText_.append(' ');
            continue;
        }
        if (!inComment_ && c == '/' && byteAt(position_ + 1) == '/') {
            position_ += 2;
            inExplanation_ = false;
            return TOKEN_EXPLANATION;
        }
        if (!inComment_ && c == '!' && byteAt(position_ + 1) == '!') {
            position_ += 2;
            // inExplanation_ stays set, so the call after this comment's token goes on with the
            // explanation.
            inComment_ = true;
            longText_ = "";
            continue;
        }
        longText_.append(c);
        ++position_;
    }
    // The mode flags are left as they are at the end of the text, so further calls return
    // TOKEN_END again.
    return TOKEN_END;
}

std::int32_t InterlisScanner::scanToken()
{
    while (position_ < text_.size()) {
        const std::size_t at = position_;
        const unsigned char c = byteAt(at);
        if (c == '\n') {
            ++position_;
            return TOKEN_NEWLINE;
        }
        if (isBlank(c)) {
            while (position_ < text_.size() && isBlank(byteAt(position_)))
                ++position_;
            continue;
        }
        // Has to come before the mark and number rules, since a single '/' or '!' is no mark and
        // would end up as TOKEN_OTHER.
        if ((c == '/' && byteAt(at + 1) == '/') || (c == '!' && byteAt(at + 1) == '!')) {
            position_ += 2;
            (c == '/' ? inExplanation_ : inComment_) = true;
            longText_ = "";
            return scanInMode();
        }
        if (const std::size_t name = nameLength(at); name > 0) {
            position_ += name;
            // A keyword returns without touching tokenText_, which then still holds the text of an
            // earlier token.
            if (const std::int32_t keyword = keywordCode(text_.data() + at, name); keyword != 0)
                return keyword;
            tokenText_ = tvtString(text_.data() + at, static_cast<std::uint32_t>(name));
            return TOKEN_NAME;
        }
        std::int32_t numberToken = 0;
        bool isHex = false;
        const std::size_t number = numberLength(at, numberToken, isHex);
        std::size_t punctuationLength = 0;
        const std::int32_t mark = punctuation(at, punctuationLength);
        // A mark and a number cannot both match here: '-' is a mark only before '>' and starts a
        // number only before a digit.
        if (mark != 0 && punctuationLength >= number) {
            position_ += punctuationLength;
            return mark;
        }
        if (number > 0) {
            position_ += number;
            if (numberToken == TOKEN_REAL)
                setReal(at, number);
            else
                setInteger(at, number, isHex);
            return numberToken;
        }
        // Taking one byte for an unknown character guarantees progress; otherwise the next call
        // would meet the same byte again.
        ++position_;
        tokenText_ = tvtString(text_.data() + at, 1);
        return TOKEN_OTHER;
    }
    return TOKEN_END;
}

std::int32_t InterlisScanner::nextToken()
{
    if (inComment_ || inExplanation_)
        return scanInMode();
    return scanToken();
}

// Counts the line ends before position_, which lies just after the last token, so once a
// TOKEN_NEWLINE is returned this already gives the next line. Each call counts from the start of
// the text, so its cost grows with the position.
std::size_t InterlisScanner::lineNumber() const
{
    const auto end = text_.begin() + static_cast<std::ptrdiff_t>(std::min(position_, text_.size()));
    return 1 + static_cast<std::size_t>(std::count(text_.begin(), end, '\n'));
}
