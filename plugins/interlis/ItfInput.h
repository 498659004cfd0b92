#pragma once
// The words of a transfer file, read through a large buffer from a file or taken from memory. Blanks,
// line feeds and carriage returns separate them (so CR LF, LF and a lone CR are all line ends).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tvFiles.h"
#include "tvRoom.h"

// A plain decimal at p: an optional sign, digits, and a point followed by at least one digit, at most 15
// digits in all. Such a number is an exact integer divided by an exact power of ten, so one rounding
// gives the same value as the general parser. Returns where the number stops, or null when p holds
// none; the caller sees whether the word ends there. The bytes from p must end in one that is neither a
// digit nor a point.
inline const char* itfScanPlainDecimal(const char* p, double& value)
{
    static constexpr double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13,
                                        1e14, 1e15};
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    // Past 15 digits the sum is not used, so its overflow does not matter.
    std::uint64_t digits = 0;
    const char* const first = p;
    for (unsigned d; (d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9; ++p)
        digits = digits * 10 + d;
    auto count = static_cast<std::size_t>(p - first);
    std::size_t fraction = 0;
    if (*p == '.') {
        const char* const point = ++p;
        for (unsigned d; (d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0')) <= 9; ++p)
            digits = digits * 10 + d;
        fraction = static_cast<std::size_t>(p - point);
        if (fraction == 0)
            return nullptr;
        count += fraction;
    }
    if (count == 0 || count > 15)
        return nullptr;
    value = static_cast<double>(digits) / powers[fraction];
    if (negative)
        value = -value;
    return p;
}

class ItfInput {
public:
    // bufferSize: the bytes of a file read at once (tests take small ones).
    explicit ItfInput(std::size_t bufferSize = 1 << 20) : bufferSize_(bufferSize > 0 ? bufferSize : 1) {}
    ItfInput(const ItfInput&) = delete;
    ItfInput& operator=(const ItfInput&) = delete;
    ~ItfInput() { close(); }

    // Opened as the protected-links rules let this user reach it (tvOpenToRead): false with errno, and
    // refusal() saying why when those rules refused it.
    bool openFile(const char* path, tvReadAs as = tvReadAs::named);
    const std::string& refusal() const { return refusal_; }
    void openText(std::string text);
    void close();
    bool isOpen() const { return file_ != nullptr || memory_; }
    // Neither at the end nor failed.
    bool readable();

    // Skips blanks and line feeds, then takes characters up to a blank or line feed, which is consumed.
    // Gives back the room a word that ran over the end of the buffer made the spill take, once such a
    // word is no longer needed (it empties the spill: the last word handed out goes with it).
    void giveBackRoom() { tvGiveBackRoom(spill_); }
    // False when the input ends before a word begins. The word stays valid until the next call.
    bool readWord(std::string_view& word)
    {
        return readWordWith(word, [](const char* p, const char*) { return wordEnd(p); });
    }
    // The same, and number tells whether the word is a plain decimal (itfScanPlainDecimal), whose value
    // is then in value: most words of a transfer file are coordinates, read in the same pass.
    bool readWord(std::string_view& word, double& value, bool& number)
    {
        number = false;
        return readWordWith(word, [&](const char* p, const char* end) {
            const char* q = itfScanPlainDecimal(p, value);
            // At the end of the bytes in hand the word may go on in the next ones.
            if (q != nullptr && q != end && isSeparator(*q)) {
                number = true;
                return q;
            }
            return wordEnd(p);
        });
    }
    // Two plain decimal words of more than one byte each (itfScanPlainDecimal) and, with next, the word
    // after them, as calls of readWord would give them; word is the last word taken. When one of the two
    // is no such number, or the buffer ends before the last word does, nothing is taken and the answer
    // is false.
    bool readNumberPair(double& x, double& y, std::string_view& word, bool next = true);
    // Whether the last word of readWord was the first of its line.
    bool wordStartsLine() const { return wordStartsLine_; }
    // The line of the input, from 1, that the last word of readWord stands on.
    std::uint64_t wordLine() const { return wordLine_; }

private:
    // Blank, line feed and carriage return: the only characters that separate words.
    static bool isSeparator(char c) { return c == ' ' || c == '\n' || c == '\r'; }
    // Where the word at p ends: at its separator, or at the blank behind the bytes in hand.
    static const char* wordEnd(const char* p)
    {
        for (;; ++p) {
            const char c = *p;
            if (static_cast<unsigned char>(c) <= ' ' && isSeparator(c))
                return p;
        }
    }
    template <typename Scan> [[gnu::always_inline]] bool readWordWith(std::string_view& word, Scan scan);
    // Where the input stands between two words: the next byte, and what the separators passed tell.
    struct Cursor {
        const char* p;
        std::uint64_t lineEnds;
        bool startsLine;
        bool afterReturn;
    };
    // Passes the separators at the cursor; false at the end of the bytes in hand.
    [[gnu::always_inline]] bool skipSeparators(Cursor& at) const;
    // Takes the separator after a word that ends at q.
    [[gnu::always_inline]] static void passEnd(Cursor& at, const char* q);
    // Hands out the word from the cursor to q and moves the input past its separator.
    [[gnu::always_inline]] void takeWord(Cursor& at, const char* q, std::string_view& word);
    bool refill();
    void passSeparator(char c);
    // readWord where the buffer ends before the word does, or before one begins.
    bool readWordAcross(std::string_view& word);

    std::FILE* file_ = nullptr;
    std::string refusal_;
    bool memory_ = false;
    bool failed_ = false;
    bool wordStartsLine_ = true;
    bool atLineStart_ = true; // nothing but blanks since the last line end
    bool afterReturn_ = false; // the last character was a carriage return: a line feed now ends no line
    std::uint64_t lineEnds_ = 0;
    std::uint64_t wordLine_ = 1;
    std::size_t bufferSize_;
    // The bytes in hand, data_[0] to data_[size_ - 1], and a blank behind them at data_[size_], so that
    // the scan of a word stops at the end without a test of its own.
    std::vector<char> buffer_;
    const char* data_ = " ";
    std::string spill_; // a word that runs over the end of the buffer
    std::size_t position_ = 0;
    std::size_t size_ = 0;
};

inline bool ItfInput::skipSeparators(Cursor& at) const
{
    const char* const end = data_ + size_;
    for (;; ++at.p) {
        const char c = *at.p;
        if (static_cast<unsigned char>(c) > ' ')
            return true;
        if (c == ' ') {
            if (at.p == end)
                return false;
            at.afterReturn = false;
        } else if (c == '\n') {
            if (!at.afterReturn)
                ++at.lineEnds;
            at.afterReturn = false;
            at.startsLine = true;
        } else if (c == '\r') {
            ++at.lineEnds;
            at.afterReturn = true;
            at.startsLine = true;
        } else {
            return true;
        }
    }
}

// The separator after the word: is the word the last of its line?
inline void ItfInput::passEnd(Cursor& at, const char* q)
{
    const char c = *q;
    at.afterReturn = c == '\r';
    at.startsLine = c != ' ';
    at.lineEnds += c != ' ' ? 1 : 0;
    at.p = q + 1;
}

inline void ItfInput::takeWord(Cursor& at, const char* q, std::string_view& word)
{
    wordStartsLine_ = at.startsLine;
    wordLine_ = at.lineEnds + 1;
    word = std::string_view(at.p, static_cast<std::size_t>(q - at.p));
    passEnd(at, q);
    afterReturn_ = at.afterReturn;
    atLineStart_ = at.startsLine;
    lineEnds_ = at.lineEnds;
    position_ = static_cast<std::size_t>(at.p - data_);
}

// The common case in line: a word and its separators inside the buffer. scan(p, end) gives the end of the
// word that begins at p, end at the latest.
template <typename Scan> inline bool ItfInput::readWordWith(std::string_view& word, Scan scan)
{
    Cursor at{data_ + position_, lineEnds_, atLineStart_, afterReturn_};
    const char* const end = data_ + size_;
    const char* const q = skipSeparators(at) ? scan(at.p, end) : end;
    if (q == end) {
        // The buffer ends before the word does, or before one begins: what was passed is taken, and the
        // rest goes the long way.
        atLineStart_ = at.startsLine;
        afterReturn_ = at.afterReturn;
        lineEnds_ = at.lineEnds;
        position_ = static_cast<std::size_t>(at.p - data_);
        return readWordAcross(word);
    }
    takeWord(at, q, word);
    return true;
}

// In line where a line's vertices are read: the cursor then stays in registers from one pair to the next.
[[gnu::always_inline]] inline bool ItfInput::readNumberPair(double& x, double& y, std::string_view& word, bool next)
{
    Cursor at{data_ + position_, lineEnds_, atLineStart_, afterReturn_};
    const char* const end = data_ + size_;
    const char* q = nullptr;
    for (double* value : {&x, &y}) {
        if (!skipSeparators(at))
            return false;
        q = itfScanPlainDecimal(at.p, *value);
        if (q == nullptr || q == end || q - at.p < 2 || !isSeparator(*q))
            return false;
        if (value == &y && !next)
            break;
        passEnd(at, q);
    }
    if (next) {
        if (!skipSeparators(at))
            return false;
        q = wordEnd(at.p);
        if (q == end)
            return false;
    }
    takeWord(at, q, word);
    return true;
}
