/*
 * Cuts a character stream that arrives piece by piece into tokens, lines and numbers. The scanning
 * methods look at buffer_[offset_] after available() has said yes, because that call may load a
 * new piece and move offset_; seek and readBytes work on the same position fields through a
 * tvuWindow. Failures end up in state_, so a caller takes a value first and then asks state()
 * whether it counts. The array reader at the end supplies its pieces by copying from memory.
 */
#include "tvuReader.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Limit on the text collect() gathers for one number; a sign already in the text counts towards
// it.
constexpr std::int32_t maxNumberLength = 100;

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -1 marks a character that is no hex digit, so one function serves both as test and as
// conversion: 'B' gives 11, 'g' gives -1.
int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSign(char c)
{
    return c == '+' || c == '-';
}

bool holds(const tvtString& set, char c)
{
    // A null character is never a member, so one inside the text is neither a separator nor a
    // delimiter.
    return c != '\0' && std::memchr(set.c_str(), c, set.length()) != nullptr;
}

// Numbers in files are written with a decimal point whatever locale the host process chose.
double parseDouble(const char* text, bool& ok)
{
    // Created on the first call and kept for the life of the process.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    char* end = nullptr;
    const double value = strtod_l(text, &end, cLocale);
    // strtod leaves end at the start when nothing could be converted, as for "-" or ".".
    ok = end != text;
    return ok ? value : 0.0;
}

} // namespace

// The carriage return is in neither set, which is why nextToken has to deal with CR LF itself.
tvuReader::tvuReader()
    : buffer_(new char[defaultBufferSize]), separators_(" \t\n"), delimiters_(" \t,'()\n")
{
}

void tvuReader::resetPosition()
{
    count_ = 0;
    offset_ = 0;
    start_ = 0;
    state_ = tvsGood;
}

void tvuReader::setState(int state, const char* message)
{
    state_ = state;
    message_ = message;
}

bool tvuReader::openForReading()
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    // A negative start_ means that no position was set yet; reading then begins at position 0.
    if (start_ < 0)
        resetPosition();
    return true;
}

// True when an unread character lies in the buffer, loading the next piece when needed.
bool tvuReader::available()
{
    // May replace the buffer's contents, so an offset or character address taken before this call
    // is stale after it.
    if (!openForReading())
        return false;
    while (offset_ >= count_) {
        if (!fill())
            return false;
        if (count_ == 0 && state_ == tvsGood) {
            state_ = tvsEndOfFile; // a source that gives nothing without saying so
            return false;
        }
    }
    return true;
}

bool tvuReader::isSeparator(char c) const
{
    return holds(separators_, c);
}

bool tvuReader::isDelimiter(char c) const
{
    return holds(delimiters_, c);
}

bool tvuReader::seek(std::int64_t position)
{
    if (!openForReading())
        return false;
    return window().seek(position, [this] { return fill(); });
}

bool tvuReader::skip(std::int64_t n)
{
    // Counts from the first character when nothing was read yet.
    if (!openForReading())
        return false;
    // A negative n gives false and moves nothing, as seek refuses to go back.
    return seek(position() + n);
}

// n is the number wanted on entry and the number delivered on return, also when the result is
// false.
bool tvuReader::readBytes(void* destination, std::int32_t& n)
{
    if (!openForReading()) {
        n = 0;
        return false;
    }
    return window().read(buffer_.get(), destination, n, [this] { return available(); });
}

// A null character in the text gives the same result as the end; state() tells them apart.
char tvuReader::peek()
{
    return available() ? buffer_[offset_] : '\0';
}

char tvuReader::get()
{
    return available() ? buffer_[offset_++] : '\0';
}

bool tvuReader::skipSeparators()
{
    while (available() && isSeparator(buffer_[offset_]))
        ++offset_;
    // A type mismatch left by an earlier number also gives false here, even when a character is
    // waiting. Number methods called after it therefore return 0 until the state is set anew.
    return state_ == tvsGood;
}

// A line end is LF, CR, or either pair of the two; first is the character already taken.
void tvuReader::consumeLineEnd(char first)
{
    const char partner = first == '\n' ? '\r' : '\n';
    // available() loads the next piece if necessary, so a CR LF pair split between two pieces
    // still counts as one line end. On the last line this look ahead meets the end of the text and
    // changes the state.
    if (available() && buffer_[offset_] == partner)
        ++offset_;
}

bool tvuReader::skipLine()
{
    while (available()) {
        const char c = buffer_[offset_++];
        if (c == '\n' || c == '\r') {
            consumeLineEnd(c);
            break;
        }
    }
    // False after the last line, since the end of the text stays in the state; readLine treats
    // that case differently.
    return state_ == tvsGood;
}

bool tvuReader::skipToDelimiter()
{
    if (!skipSeparators())
        return false;
    while (available() && !isDelimiter(buffer_[offset_]))
        ++offset_;
    return state_ == tvsGood;
}

template <typename Accept> bool tvuReader::collect(tvtString& text, std::int32_t limit, Accept accept)
{
    while (available() && accept(buffer_[offset_])) {
        // Tested when one more acceptable character is waiting, so a run of exactly limit
        // characters passes. For a longer one the rest is skipped too: of 120 digits with limit
        // 100, 100 are stored and 20 dropped, and the next read starts behind the number instead
        // of inside it.
        if (static_cast<std::int32_t>(text.length()) >= limit) {
            while (available() && accept(buffer_[offset_]))
                ++offset_;
            return false;
        }
        text.append(buffer_[offset_++]);
    }
    return true;
}

bool tvuReader::nextToken(tvtString& token)
{
    token.assign("");
    if (!openForReading())
        return false;
    if (!skipSeparators())
        return false;
    // A delimiter that is no separator is not taken. With "a,b" the first call gives "a" and the
    // second an empty token with result true, still in front of the comma; the caller has to step
    // over it with get().
    while (available() && !isDelimiter(buffer_[offset_])) {
        token.append(buffer_[offset_++]);
    }
    // From "abc\r\n" the loop gathers "abc\r", as the line feed ends the token. The CR goes when a
    // line feed follows; otherwise it stays part of the token.
    if (token.length() > 0 && token.at(token.length() - 1) == '\r' && peek() == '\n')
        token = token.substring(0, static_cast<int>(token.length()) - 1);
    return true;
}

tvtString tvuReader::nextToken()
{
    tvtString token;
    nextToken(token);
    return token;
}

bool tvuReader::readLine(tvtString& line)
{
    line.assign("");
    if (!openForReading())
        return false;
    while (available()) {
        const char c = buffer_[offset_++];
        if (c == '\n' || c == '\r') {
            consumeLineEnd(c);
            break;
        }
        line.append(c);
    }
    // The end may have been met after a last line without a line end, or while looking for the
    // second half of a pair. The characters gathered are a line either way, so the state returns
    // to good and the next call reports the end.
    if (state_ == tvsEndOfFile && line.length() > 0) {
        state_ = tvsGood;
        return true;
    }
    return state_ == tvsGood;
}

tvtString tvuReader::readLine()
{
    tvtString line;
    readLine(line);
    return line;
}

// Decimal digits, accumulated modulo 2^32 as a 32-bit register would.
std::uint32_t tvuReader::readDigits(bool& anyDigit)
{
    std::uint32_t value = 0;
    anyDigit = false;
    while (available() && isDigit(buffer_[offset_])) {
        // Overflow wraps without an error: "4294967297" gives 1.
        value = value * 10u + static_cast<std::uint32_t>(buffer_[offset_++] - '0');
        anyDigit = true;
    }
    return value;
}

std::int32_t tvuReader::readInt()
{
    if (!skipSeparators())
        return 0;
    bool negative = false;
    // The sign is consumed even when no digit follows it.
    if (isSign(peek()))
        negative = get() == '-';
    bool anyDigit = false;
    const std::uint32_t value = readDigits(anyDigit);
    if (!anyDigit) {
        setState(tvsTypeMismatch);
        return 0;
    }
    // Negating as unsigned avoids signed overflow, so "-2147483648" comes out right.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::uint32_t tvuReader::readUnsigned()
{
    if (!skipSeparators())
        return 0;
    // The minus sign stays unread after the mismatch.
    if (peek() == '-') {
        setState(tvsTypeMismatch);
        return 0;
    }
    if (peek() == '+')
        get();
    bool anyDigit = false;
    const std::uint32_t value = readDigits(anyDigit);
    if (!anyDigit) {
        setState(tvsTypeMismatch);
        return 0;
    }
    return value;
}

double tvuReader::readDouble()
{
    if (!skipSeparators())
        return 0.0;
    tvtString text;
    if (isSign(peek()))
        text.append(get());
    // Accepts any mix of digits and points; parseDouble decides what it is worth.
    bool fits = collect(text, maxNumberLength, [](char c) { return isDigit(c) || c == '.'; });
    if (fits && (peek() == 'e' || peek() == 'E')) {
        text.append(get());
        if (isSign(peek()))
            text.append(get());
        // The e and its sign were appended without a limit check. A mantissa of 100 characters
        // followed by e and no digit passes collect with 101 characters, and the length test
        // catches it.
        fits = collect(text, maxNumberLength, isDigit) && text.length() <= maxNumberLength;
    }
    bool converted = false;
    const double value = fits ? parseDouble(text.c_str(), converted) : 0.0;
    if (!converted) {
        setState(tvsTypeMismatch);
        return 0.0;
    }
    return value;
}

std::uint32_t tvuReader::readHexDigits(bool negativeAllowed, bool& negative)
{
    negative = false;
    if (!skipSeparators())
        return 0;
    tvtString text;
    std::uint32_t signLength = 0;
    if (negativeAllowed && isSign(peek())) {
        negative = peek() == '-';
        text.append(get());
        signLength = 1;
    }
    const bool fits = collect(text, maxNumberLength, [](char c) { return hexValue(c) >= 0; });
    // Nothing behind the sign means that no digit was found.
    if (!fits || text.length() == signLength) {
        setState(tvsTypeMismatch);
        return 0;
    }
    std::uint32_t value = 0;
    // Digits beyond the eighth push the highest ones out: "123456789" gives 0x23456789. A prefix
    // is not understood: "0x1F" gives 0 and leaves the x unread.
    for (std::uint32_t i = signLength; i < text.length(); ++i)
        value = value * 16u + static_cast<std::uint32_t>(hexValue(text.at(i)));
    return value;
}

std::int32_t tvuReader::readHex()
{
    bool negative = false;
    const std::uint32_t value = readHexDigits(true, negative);
    // "-1F" gives -31, and "FFFFFFFF" gives -1.
    return static_cast<std::int32_t>(negative ? 0u - value : value);
}

std::uint32_t tvuReader::readHexUnsigned()
{
    bool negative = false;
    return readHexDigits(false, negative);
}

bool tvuReader::readCoordinate(tvtCoordinate& coordinate)
{
    const double x = readDouble();
    const double y = readDouble();
    // Stored before the state is tested, so the caller's coordinate changes even when the result
    // is false. For a text ending in "1 2" the state is 66 and both values are valid; hasError()
    // separates that from a bad number.
    coordinate = tvtCoordinate(x, y);
    if (!skipSeparators())
        return false;
    const char next = peek();
    // With the line feed among the separators, "1 2\n3 4" takes the 3 of the next line as z.
    if (isDigit(next) || next == '.' || isSign(next))
        coordinate = tvtCoordinate(x, y, readDouble());
    return state_ == tvsGood;
}

// --- tvuArrayReader ------------------------------------------------------------------------------

tvuArrayReader::tvuArrayReader(const char* text, std::int64_t length)
{
    set(text, length);
}

tvuArrayReader::tvuArrayReader(const tvtString& text)
{
    set(text.c_str(), text.length());
}

tvuArrayReader::~tvuArrayReader()
{
    tvuArrayReader::close();
}

bool tvuArrayReader::set(const char* text, std::int64_t length)
{
    // A null address closes the reader, so later reads report state 65.
    if (text == nullptr) {
        closed_ = true;
        return false;
    }
    text_ = text;
    length_ = std::max<std::int64_t>(length, 0);
    closed_ = false;
    resetPosition();
    message_ = "";
    return true;
}

bool tvuArrayReader::fill()
{
    // Moves past the old piece before its count is cleared. Once the text is used up count_ is 0,
    // so repeated calls leave start_ alone. A text of 100000 characters comes as pieces of 61440
    // and 38560.
    start_ += count_;
    count_ = 0;
    offset_ = 0;
    if (start_ >= length_) {
        state_ = tvsEndOfFile;
        return false;
    }
    count_ = static_cast<std::int32_t>(std::min<std::int64_t>(bufferSize_, length_ - start_));
    std::memcpy(buffer_.get(), text_ + start_, static_cast<std::size_t>(count_));
    state_ = tvsGood;
    return true;
}

bool tvuArrayReader::close()
{
    closed_ = true;
    return true;
}
