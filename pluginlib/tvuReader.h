#pragma once
// Buffered text tokenizer and its reader over text in memory.
//
// tvuReader reads token by token, line by line or number by number; a subclass supplies the text piece
// by piece through fill(). Line ends may be LF, CR, CR LF or LF CR. Nothing throws: state() holds 0, 65
// (closed), 66 (end of the text, which hasError() does not count), 150 (a number was expected) or a
// subclass's code, and message() a text a subclass may add to it.
//
// What a subclass does: open clears closed_ and calls resetPosition(); fill() loads the piece of text
// behind the current buffer (start_ += count_, then count_, offset_ and state_ for the new piece) and
// returns false with state 66 at the end of the text.

#include <cstdint>
#include <memory>

#include "tvtCoordinate.h"
#include "tvtString.h"
#include "tvuStream.h"

class tvuReader {
public:
    static constexpr std::int32_t defaultBufferSize = 61440;

    tvuReader();
    tvuReader(const tvuReader&) = delete;
    tvuReader& operator=(const tvuReader&) = delete;

    virtual bool fill() = 0;
    virtual ~tvuReader() = default;
    // Only forward, as tvuInputStream::seek.
    virtual bool seek(std::int64_t position);
    virtual bool close() = 0;

    // Characters skipped before a token or number (blank, tab, line feed at first).
    void setSeparators(const char* separators) { separators_ = separators; }
    // Characters that end a token (blank, tab, comma, apostrophe, parentheses, line feed at first).
    void setDelimiters(const char* delimiters) { delimiters_ = delimiters; }

    int state() const { return state_; }
    const tvtString& message() const { return message_; }
    bool hasError() const { return state_ != tvsGood && state_ != tvsEndOfFile; }
    bool atEnd() const { return state_ == tvsEndOfFile || closed_; }
    bool isClosed() const { return closed_; }

    // The next character, 0 at the end of the text; peek leaves it unread.
    char peek();
    char get();

    bool skipSeparators();
    // Up to and including the next line end.
    bool skipLine();
    // Skips separators, then everything up to the next delimiter, which stays unread.
    bool skipToDelimiter();

    // Skips separators, then takes everything up to the next delimiter, which stays unread. False with
    // an empty token when the text (or the source) ends before a token begins.
    bool nextToken(tvtString& token);
    tvtString nextToken();
    // The characters up to the next line end, which is consumed. The last line of a text without a final
    // line end is still a line; false when no line is left.
    bool readLine(tvtString& line);
    tvtString readLine();

    // Numbers first skip separators (0 when that fails) and end at the first character that cannot
    // continue them, which stays unread. No digit: state 150 and 0. A number that ends the text is
    // returned with state 66.
    std::int32_t readInt();
    std::uint32_t readUnsigned();
    double readDouble();
    std::int32_t readHex();
    std::uint32_t readHexUnsigned();
    // x and y, and z when a number follows on the same run of separators. True when the state is 0.
    bool readCoordinate(tvtCoordinate& coordinate);

    std::int64_t position() const { return start_ + offset_; }
    bool skip(std::int64_t n);
    bool readBytes(void* destination, std::int32_t& n);

protected:
    // Position 0 with an empty buffer and a good state: what a subclass's open starts from.
    void resetPosition();
    // Sets the state and its text in one step.
    void setState(int state, const char* message = nullptr);

    bool closed_ = true;
    std::unique_ptr<char[]> buffer_;
    std::int32_t bufferSize_ = defaultBufferSize;
    std::int32_t count_ = -1;  // characters valid in the buffer
    std::int32_t offset_ = -1; // read offset in the buffer
    std::int64_t start_ = -1;  // position in the text of the buffer's first character
    tvtString separators_;
    tvtString delimiters_;
    int state_ = tvsGood;
    tvtString message_;

private:
    bool available();
    tvuWindow window() { return {start_, count_, offset_, state_}; }
    bool isSeparator(char c) const;
    bool isDelimiter(char c) const;
    bool openForReading();
    void consumeLineEnd(char first);
    // Takes characters while accept says so, at most limit of them; false when more would have followed.
    template <typename Accept> bool collect(tvtString& text, std::int32_t limit, Accept accept);
    std::uint32_t readDigits(bool& anyDigit);
    std::uint32_t readHexDigits(bool negativeAllowed, bool& negative);
};

// A reader over text in memory. The text is not copied as a whole and must outlive the reader.
class tvuArrayReader : public tvuReader {
public:
    tvuArrayReader(const char* text, std::int64_t length);
    explicit tvuArrayReader(const tvtString& text);
    // A temporary string would be gone before the first read.
    explicit tvuArrayReader(tvtString&& text) = delete;
    ~tvuArrayReader() override;

    bool fill() override;
    bool close() override;

    // Restarts over other text; false for a null address.
    bool set(const char* text, std::int64_t length);

private:
    const char* text_ = nullptr;
    std::int64_t length_ = 0;
};
