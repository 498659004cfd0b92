/*
 * Keeps a growable, NUL-terminated byte string that records a failed allocation in error_ instead
 * of throwing. Appending, inserting, replacing and left trimming go through replaceBytes, which
 * copies a source lying in the string's own buffer, asks grow for room and shifts the tail.
 * Substring searches share findBytes. Between calls text_ is not null, length_ stays below
 * capacity_ and text_[length_] is the terminator; a string without a buffer of its own points at
 * the shared noText with capacity 1.
 */
#include "tvtString.h"

#include <cstring>
#include <limits>
#include <new>

namespace
{

// Stands in for a buffer that could not be had, so that c_str() is never null. Never written with
// anything but its terminator and never freed.
char noText[1] = {0};

// Gives the non-const at() something to refer to when the index is out of range. All strings share
// this one character and it is zeroed on each call, so a value written through it is lost at the
// next such access.
char& scratchCharacter()
{
    static char scratch = 0;
    scratch = 0;
    return scratch;
}

// Maps A to Z only and ignores the locale; bytes above 127 pass through unchanged.
char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char asciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool sameCharacter(char a, char b, bool ignoreCase)
{
    return ignoreCase ? asciiLower(a) == asciiLower(b) : a == b;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// True for an empty text, since no character fails the test.
bool allCharactersIn(const char* text, std::uint32_t length, const char* allowed)
{
    for (std::uint32_t i = 0; i < length; ++i) {
        // The NUL test has to come first: strchr also finds the terminator of the allowed list, so
        // a NUL byte would otherwise count as allowed.
        if (text[i] == 0 || std::strchr(allowed, text[i]) == nullptr)
            return false;
    }
    return true;
}

// The longest text a buffer of 32-bit size can hold with its terminator.
constexpr std::uint32_t longestText = std::numeric_limits<std::uint32_t>::max() - 1;

std::uint32_t boundedLength(const char* text, std::uint32_t maxLength)
{
    // The cap keeps n + 1, the size callers allocate, from wrapping to 0 in 32 bits. strnlen reads
    // no further than the limit, so a text of at least maxLength bytes needs no terminator.
    return static_cast<std::uint32_t>(strnlen(text, maxLength < longestText ? maxLength : longestText));
}

std::uint32_t textLength(const char* text)
{
    return boundedLength(text, longestText);
}

// Returns the first match at or after from, or -1. An empty pattern never matches, which also
// keeps replaceAll from looping on one. In "banana", searching "ana" from 2 fails at 2 and matches
// at 3, the last start where three characters still fit.
int findBytes(const char* text, std::uint32_t length, const char* pattern, std::uint32_t patternLength,
              int from, bool ignoreCase)
{
    if (patternLength == 0 || from < 0 || static_cast<std::uint32_t>(from) >= length)
        return -1;
    for (std::uint32_t start = from; start + patternLength <= length; ++start) {
        std::uint32_t i = 0;
        while (i < patternLength && sameCharacter(text[start + i], pattern[i], ignoreCase))
            ++i;
        if (i == patternLength)
            return static_cast<int>(start);
    }
    return -1;
}

} // namespace

tvtString::tvtString()
{
    allocate(defaultBufferSize);
}

tvtString::tvtString(const char* text)
{
    if (text == nullptr) {
        allocate(defaultBufferSize);
        return;
    }
    const std::uint32_t n = textLength(text);
    // length_ is set only once the bytes are in place. When allocate fails the string is empty on
    // noText, with error_ telling it apart from a text that was really empty.
    if (allocate(n + 1)) {
        std::memcpy(text_, text, n);
        text_[n] = 0;
        length_ = n;
    }
}

tvtString::tvtString(const char* text, std::uint32_t maxLength)
{
    if (text == nullptr) {
        allocate(defaultBufferSize);
        return;
    }
    const std::uint32_t n = boundedLength(text, maxLength);
    if (allocate(n + 1)) {
        std::memcpy(text_, text, n);
        text_[n] = 0;
        length_ = n;
    }
}

// Copies at most maxLength characters. The source's error_ is not taken over; the new string
// records only its own allocation failure.
tvtString::tvtString(const tvtString& other, std::uint32_t maxLength)
{
    const std::uint32_t n = other.length_ < maxLength ? other.length_ : maxLength;
    if (n == 0) {
        allocate(defaultBufferSize);
        return;
    }
    if (allocate(n + 1)) {
        std::memcpy(text_, other.text_, n);
        text_[n] = 0;
        length_ = n;
    }
}

tvtString::tvtString(const tvtString& other) : tvtString(other, other.length_) {}

// Takes over the buffer without allocating, so it cannot fail. The source falls back to noText
// with capacity 1 and remains usable: its next append makes grow fetch a new buffer.
tvtString::tvtString(tvtString&& other) noexcept
    : text_(other.text_), capacity_(other.capacity_), length_(other.length_), error_(other.error_)
{
    other.text_ = noText;
    other.capacity_ = 1;
    other.length_ = 0;
    other.error_ = 0;
}

tvtString& tvtString::operator=(tvtString&& other) noexcept
{
    if (&other == this)
        return *this;
    // noText is static storage and must not reach delete[]; the same test guards each place that
    // frees a buffer.
    if (text_ != noText)
        delete[] text_;
    text_ = other.text_;
    capacity_ = other.capacity_;
    length_ = other.length_;
    error_ = other.error_;
    other.text_ = noText;
    other.capacity_ = 1;
    other.length_ = 0;
    other.error_ = 0;
    return *this;
}

tvtString::~tvtString()
{
    if (text_ != noText)
        delete[] text_;
}

// For constructors only: it overwrites text_ without freeing what was there. bufferSize includes
// the terminator and must be at least 1.
bool tvtString::allocate(std::uint32_t bufferSize)
{
    text_ = new (std::nothrow) char[bufferSize];
    if (text_ == nullptr) {
        text_ = noText;
        capacity_ = 1;
        error_ = outOfMemory;
        return false;
    }
    capacity_ = bufferSize;
    text_[0] = 0;
    return true;
}

// Room for n more characters: double the buffer for small steps, else widen it by exactly n.
bool tvtString::grow(std::uint32_t n)
{
    // Computed in 64 bits so that the sum cannot wrap. The comparison is strict because the
    // terminator needs a byte too: with capacity 16 and length 10, five more characters fit and
    // six do not.
    const std::uint64_t needed = std::uint64_t(length_) + n;
    if (needed < capacity_)
        return true;
    // Either branch leaves room for the terminator, as length_ is at most capacity_ - 1. From
    // capacity 16, adding 6 gives 32 and adding 40 gives 56.
    const std::uint64_t wanted = n < capacity_ ? 2 * std::uint64_t(capacity_) : std::uint64_t(capacity_) + n;
    char* bigger =
        wanted <= std::numeric_limits<std::uint32_t>::max() ? new (std::nothrow) char[wanted] : nullptr;
    if (bigger == nullptr) {
        // The old buffer and text are still intact here, so a failed grow loses nothing.
        error_ = outOfMemory;
        return false;
    }
    std::memcpy(bigger, text_, length_ + 1);
    if (text_ != noText)
        delete[] text_;
    text_ = bigger;
    capacity_ = static_cast<std::uint32_t>(wanted);
    return true;
}

// Tests the whole capacity, not just the text, since any byte of the buffer may move or be freed.
bool tvtString::ownsBytes(const char* bytes) const
{
    return bytes >= text_ && bytes < text_ + capacity_;
}

bool tvtString::appendBytes(const char* bytes, std::uint32_t n)
{
    return replaceBytes(length_, 0, bytes, n);
}

// Puts n bytes in place of count characters at position; the tail, terminator included, moves.
bool tvtString::replaceBytes(std::uint32_t position, std::uint32_t count, const char* bytes, std::uint32_t n)
{
    if (n > 0 && ownsBytes(bytes)) {
        // The source moves or vanishes while the buffer changes: work from a copy.
        tvtString copy;
        // The copy has its own buffer, so neither this append nor the call below takes this branch
        // again.
        copy.appendBytes(bytes, n);
        if (copy.error_ != 0) {
            error_ = copy.error_;
            return false;
        }
        return replaceBytes(position, count, copy.text_, n);
    }
    // Callers guarantee position + count <= length_. Growing comes before any byte moves, so on
    // failure the text is unchanged.
    if (n > count && !grow(n - count))
        return false;
    // Replacing 1 character at position 2 of "abcdef" with 3 moves 4 bytes, "def" and the
    // terminator, from offset 3 to 5, and the length becomes 6 - 1 + 3 = 8. The ranges can
    // overlap, hence memmove.
    std::memmove(text_ + position + n, text_ + position + count, length_ - position - count + 1);
    if (n > 0)
        std::memcpy(text_ + position, bytes, n);
    length_ = length_ - count + n;
    return true;
}

char& tvtString::at(int index)
{
    return index < 0 ? scratchCharacter() : at(static_cast<unsigned>(index));
}

char& tvtString::at(unsigned index)
{
    return index < length_ ? text_[index] : scratchCharacter();
}

char tvtString::at(int index) const
{
    return index < 0 ? 0 : at(static_cast<unsigned>(index));
}

char tvtString::at(unsigned index) const
{
    return index < length_ ? text_[index] : 0;
}

// n counts characters without the terminator. Nothing is returned, so a failure shows only in
// error_; the buffer never shrinks.
void tvtString::reserve(std::uint32_t n)
{
    if (n > length_)
        grow(n - length_);
}

bool tvtString::isDigits() const
{
    return allCharactersIn(text_, length_, "0123456789");
}

bool tvtString::isNumber() const
{
    // Tests the characters, not their arrangement: "-1.5e3" passes, but so does "e-+". A capital E
    // is not in the set.
    return allCharactersIn(text_, length_, "0123456789.+-e");
}

tvtString& tvtString::assign(const char* text)
{
    if (text == nullptr) {
        length_ = 0;
        text_[0] = 0;
        return *this;
    }
    const std::uint32_t n = textLength(text);
    // A text that fits the buffer moves into it in place (a tail of this very string always fits): most
    // assignments reuse a buffer.
    if (n < capacity_) {
        std::memmove(text_, text, n + 1);
        length_ = n;
        return *this;
    }
    // Only a text too long for the buffer gets here, so it cannot lie inside this string and
    // clearing first does not destroy it. If growing fails, the string stays empty.
    length_ = 0;
    text_[0] = 0;
    appendBytes(text, n);
    return *this;
}

tvtString& tvtString::assign(const tvtString& other)
{
    if (&other == this)
        return *this;
    // Strict, to leave a byte for the terminator. memcpy is enough because two different strings
    // do not share a text buffer.
    if (other.length_ < capacity_) {
        std::memcpy(text_, other.text_, other.length_);
        text_[other.length_] = 0;
        length_ = other.length_;
        return *this;
    }
    length_ = 0;
    text_[0] = 0;
    appendBytes(other.text_, other.length_);
    return *this;
}

tvtString operator+(const tvtString& a, const tvtString& b)
{
    tvtString sum(a);
    sum.append(b);
    return sum;
}

tvtString& tvtString::append(const tvtString& other)
{
    if (other.length_ > 0)
        appendBytes(other.text_, other.length_);
    return *this;
}

tvtString& tvtString::append(const char* text)
{
    if (text != nullptr)
        appendBytes(text, textLength(text));
    return *this;
}

// A negative n appends the whole text, a positive one at most n characters, stopping earlier at a
// NUL.
tvtString& tvtString::append(const char* text, int n)
{
    if (text == nullptr || n == 0)
        return *this;
    appendBytes(text, n < 0 ? textLength(text) : boundedLength(text, static_cast<std::uint32_t>(n)));
    return *this;
}

tvtString& tvtString::append(char c)
{
    // A NUL is dropped, as it would end the text early for readers of the C string.
    if (c != 0)
        appendBytes(&c, 1);
    return *this;
}

tvtString& tvtString::insert(std::uint32_t position, const char* text)
{
    // A position equal to length_ is allowed and appends; anything beyond leaves the string
    // unchanged.
    if (text != nullptr && position <= length_)
        replaceBytes(position, 0, text, textLength(text));
    return *this;
}

tvtString& tvtString::insert(std::uint32_t position, const tvtString& other)
{
    if (position <= length_)
        replaceBytes(position, 0, other.text_, other.length_);
    return *this;
}

tvtString& tvtString::replace(std::uint32_t position, std::uint32_t count, const char* text)
{
    // Unlike insert, the end position is refused, as there is no character there to replace.
    if (position >= length_)
        return *this;
    if (count > length_ - position)
        count = length_ - position;
    // A null text counts as empty, so the range is simply deleted. The count was clamped above to
    // meet the precondition of replaceBytes.
    replaceBytes(position, count, text, text != nullptr ? textLength(text) : 0);
    return *this;
}

tvtString& tvtString::replace(std::uint32_t position, std::uint32_t count, const tvtString& other)
{
    return replace(position, count, other.text_);
}

tvtString& tvtString::replaceAll(const char* oldText, const char* newText)
{
    if (oldText == nullptr)
        return *this;
    // Copies, since either text may lie inside this string.
    const tvtString from(oldText);
    const tvtString to(newText);
    // A failed copy looks like an empty text; going on with an empty replacement would delete the
    // matches instead of replacing them.
    if (from.error_ != 0 || to.error_ != 0) {
        error_ = outOfMemory;
        return *this;
    }
    // Equal lengths of one allow overwriting in place, with no tail to move.
    if (from.length_ == 1 && to.length_ == 1) {
        for (std::uint32_t i = 0; i < length_; ++i) {
            if (text_[i] == from.text_[0])
                text_[i] = to.text_[0];
        }
        return *this;
    }
    int position = findBytes(text_, length_, from.text_, from.length_, 0, false);
    while (position >= 0) {
        if (!replaceBytes(position, from.length_, to.text_, to.length_))
            break;
        // Resumes behind the inserted text, so a replacement containing the pattern is not matched
        // again: "aba" with "a" to "aa" goes through "aaba" to "aabaa" and stops. If a step runs
        // out of memory, the replacements already made stay.
        position = findBytes(text_, length_, from.text_, from.length_,
                             static_cast<int>(position + to.length_), false);
    }
    return *this;
}

tvtString& tvtString::toLower()
{
    for (std::uint32_t i = 0; i < length_; ++i)
        text_[i] = asciiLower(text_[i]);
    return *this;
}

tvtString& tvtString::toUpper()
{
    for (std::uint32_t i = 0; i < length_; ++i)
        text_[i] = asciiUpper(text_[i]);
    return *this;
}

tvtString& tvtString::trimRight()
{
    while (length_ > 0 && isBlank(text_[length_ - 1]))
        --length_;
    text_[length_] = 0;
    return *this;
}

tvtString& tvtString::trimLeft()
{
    std::uint32_t blanks = 0;
    while (blanks < length_ && isBlank(text_[blanks]))
        ++blanks;
    // With n = 0 the null source is neither tested for ownership nor copied; only the tail moves
    // down.
    if (blanks > 0)
        replaceBytes(0, blanks, nullptr, 0);
    return *this;
}

// A start outside the text or a count below 1 gives an empty string, and a count past the end is
// cut to what remains: substring(4, 10) of "abcdef" is "ef".
tvtString tvtString::substring(int position, int count) const
{
    tvtString part;
    if (position < 0 || count <= 0 || static_cast<std::uint32_t>(position) >= length_)
        return part;
    const std::uint32_t rest = length_ - position;
    part.appendBytes(text_ + position, static_cast<std::uint32_t>(count) < rest ? count : rest);
    return part;
}

int tvtString::find(char c, int from, bool ignoreCase) const
{
    return findBytes(text_, length_, &c, 1, from, ignoreCase);
}

int tvtString::find(const tvtString& pattern, int from, bool ignoreCase) const
{
    return findBytes(text_, length_, pattern.text_, pattern.length_, from, ignoreCase);
}

bool tvtString::contains(const tvtString& other) const
{
    return length_ > 0 && other.length_ > 0 && find(other) >= 0;
}

bool tvtString::equals(const tvtString& other, bool ignoreCase) const
{
    if (other.length_ != length_)
        return false;
    for (std::uint32_t i = 0; i < length_; ++i) {
        if (!sameCharacter(text_[i], other.text_[i], ignoreCase))
            return false;
    }
    return true;
}

bool tvtString::operator==(const tvtString& other) const
{
    return length_ == other.length_ && std::memcmp(text_, other.text_, length_) == 0;
}

bool tvtString::operator==(const char* text) const
{
    // Measuring at most length_ + 1 characters is enough to detect a longer text: against "abc",
    // "abcdef" measures 4, not 3. A null text is unequal even to an empty string.
    return text != nullptr && boundedLength(text, length_ + 1) == length_ &&
           std::memcmp(text_, text, length_) == 0;
}

int tvtString::compare(const char* text) const
{
    // strncmp compares as unsigned char and stops at the first NUL of either side.
    return std::strncmp(text_, text != nullptr ? text : "", std::uint64_t(length_) + 1);
}
