#pragma once
// The words of a transfer file, read through a large buffer from a file or taken from memory. Blanks,
// line feeds and carriage returns separate them (so CR LF, LF and a lone CR are all line ends).

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

class ItfInput {
public:
    // bufferSize: the bytes of a file read at once (tests take small ones).
    explicit ItfInput(std::size_t bufferSize = 1 << 20) : bufferSize_(bufferSize) {}
    ItfInput(const ItfInput&) = delete;
    ItfInput& operator=(const ItfInput&) = delete;
    ~ItfInput() { close(); }

    bool openFile(const char* path);
    void openText(std::string text);
    void close();
    bool isOpen() const { return file_ != nullptr || memory_; }
    // Neither at the end nor failed.
    bool readable();

    // Skips blanks and line feeds, then takes characters up to a blank or line feed, which is consumed.
    // False when the input ends before a word begins. The word stays valid until the next call.
    bool readWord(std::string_view& word);
    // Whether the last word of readWord was the first of its line.
    bool wordStartsLine() const { return wordStartsLine_; }
    // The line of the input, from 1, that the last word of readWord stands on.
    std::uint64_t wordLine() const { return wordLine_; }

private:
    bool refill();
    void passSeparator(char c);

    std::FILE* file_ = nullptr;
    bool memory_ = false;
    bool failed_ = false;
    bool wordStartsLine_ = true;
    bool atLineStart_ = true; // nothing but blanks since the last line end
    bool afterReturn_ = false; // the last character was a carriage return: a line feed now ends no line
    std::uint64_t lineEnds_ = 0;
    std::uint64_t wordLine_ = 1;
    std::size_t bufferSize_;
    std::vector<char> buffer_;
    std::string spill_; // a word that runs over the end of the buffer
    std::size_t position_ = 0;
    std::size_t size_ = 0;
};
