#pragma once
// The plug-in library's growable 8-bit character string.
//
// Never throws: when the buffer cannot grow, error() becomes 50 ("Out of memory.") and the operation that
// asked leaves the string unchanged (assignments leave it empty). Out-of-range positions are ignored.
// Invariant: length() < buffer size, and the text is always NUL-terminated.

#include <cstdint>

class tvtString
{
public:
    // Buffer size of a new empty string, terminator included.
    static constexpr std::uint32_t defaultBufferSize = 51;
    // error() after a growth that could not be had.
    static constexpr int outOfMemory = 50;

    tvtString();
    // A null pointer gives the empty string; otherwise the buffer fits the text exactly.
    tvtString(const char* text);
    // At most maxLength characters of text.
    tvtString(const char* text, std::uint32_t maxLength);
    tvtString(const tvtString& other, std::uint32_t maxLength);
    // A copy of a non-empty string fits it exactly, so its first append grows it.
    tvtString(const tvtString& other);
    // Takes the other's buffer; the other is left empty, with no buffer of its own until it grows.
    tvtString(tvtString&& other) noexcept;
    tvtString& operator=(const tvtString& other) { return assign(other); }
    tvtString& operator=(tvtString&& other) noexcept;
    tvtString& operator=(const char* text) { return assign(text); }
    virtual ~tvtString();

    const char* c_str() const { return text_; }
    char* c_str() { return text_; }

    // Outside 0 .. length()-1 the reference forms hand out one scratch character shared by all strings,
    // reset to 0 each time, so a write through an earlier one never shows in a later read.
    char& at(int index);
    char& at(unsigned index);
    char at(int index) const;
    char at(unsigned index) const;

    std::uint32_t length() const { return length_; }
    // Room for characters, terminator excluded.
    std::uint32_t capacity() const { return capacity_ - 1; }
    void reserve(std::uint32_t n);
    int error() const { return error_; }

    bool isDigits() const;
    bool isNumber() const;

    tvtString& assign(const char* text);
    tvtString& assign(const tvtString& other);

    tvtString& append(const tvtString& other);
    tvtString& append(const char* text);
    // n < 0 or n beyond the text takes the whole text; n == 0 appends nothing.
    tvtString& append(const char* text, int n);
    tvtString& append(char c);
    tvtString& operator+=(const tvtString& other) { return append(other); }
    tvtString& operator+=(const char* text) { return append(text); }
    tvtString& operator+=(char c) { return append(c); }

    tvtString& insert(std::uint32_t position, const char* text);
    tvtString& insert(std::uint32_t position, const tvtString& other);
    tvtString& replace(std::uint32_t position, std::uint32_t count, const char* text);
    tvtString& replace(std::uint32_t position, std::uint32_t count, const tvtString& other);
    // Each search resumes behind the text just put in, so a replacement holding the old text ends.
    tvtString& replaceAll(const char* oldText, const char* newText);

    tvtString& toLower();
    tvtString& toUpper();
    tvtString& trimRight();
    tvtString& trimLeft();
    tvtString substring(int position, int count) const;

    int find(char c, int from = 0, bool ignoreCase = false) const;
    int find(const tvtString& pattern, int from = 0, bool ignoreCase = false) const;
    bool contains(const tvtString& other) const;
    bool equals(const tvtString& other, bool ignoreCase = false) const;

    bool operator==(const tvtString& other) const;
    bool operator!=(const tvtString& other) const { return !(*this == other); }
    // A null pointer is never equal.
    bool operator==(const char* text) const;
    bool operator!=(const char* text) const { return !(*this == text); }
    // Unsigned byte order, stopping at the first difference or NUL; a null pointer counts as "".
    bool operator<(const char* text) const { return compare(text) < 0; }
    bool operator<=(const char* text) const { return compare(text) <= 0; }
    bool operator>(const char* text) const { return compare(text) > 0; }
    bool operator>=(const char* text) const { return compare(text) >= 0; }

private:
    bool allocate(std::uint32_t bufferSize);
    bool grow(std::uint32_t n);
    bool appendBytes(const char* bytes, std::uint32_t n);
    bool replaceBytes(std::uint32_t position, std::uint32_t count, const char* bytes, std::uint32_t n);
    bool ownsBytes(const char* bytes) const;
    int compare(const char* text) const;

    char* text_;             // owned, except the shared empty text left by a failed allocation
    std::uint32_t capacity_; // buffer size, terminator included
    std::uint32_t length_ = 0;
    int error_ = 0;
};

tvtString operator+(const tvtString& a, const tvtString& b);
