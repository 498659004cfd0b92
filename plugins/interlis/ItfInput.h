#pragma once
// The characters of a transfer file, read through a large buffer from a file or taken from memory.
// A carriage return before a line feed is dropped; a lone carriage return reads as a line feed.

#include <cstdio>
#include <string>
#include <vector>


class ItfInput {
public:
    ItfInput() = default;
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
    // False when the input ends before a word begins.
    bool readWord(std::string& word);
    // Whether the last word of readWord was the first of its line.
    bool wordStartsLine() const { return wordStartsLine_; }

private:
    int peek();
    int get();
    bool refill();

    std::FILE* file_ = nullptr;
    bool memory_ = false;
    bool failed_ = false;
    bool wordStartsLine_ = true;
    bool atLineStart_ = true; // nothing but blanks since the last line end
    std::vector<char> buffer_;
    std::size_t position_ = 0;
    std::size_t size_ = 0;
};
