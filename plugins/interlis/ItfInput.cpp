#include "ItfInput.h"

#include <array>

bool ItfInput::openFile(const char* path)
{
    close();
    file_ = std::fopen(path, "rb");
    if (file_ == nullptr)
        return false;
    buffer_.resize(bufferSize_);
    return true;
}

void ItfInput::openText(std::string text)
{
    close();
    buffer_.assign(text.begin(), text.end());
    size_ = buffer_.size();
    memory_ = true;
}

void ItfInput::close()
{
    if (file_ != nullptr)
        std::fclose(file_);
    file_ = nullptr;
    memory_ = false;
    failed_ = false;
    wordStartsLine_ = atLineStart_ = true;
    afterReturn_ = false;
    lineEnds_ = 0;
    wordLine_ = 1;
    position_ = size_ = 0;
}

bool ItfInput::refill()
{
    if (file_ == nullptr || failed_)
        return false;
    position_ = 0;
    size_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
    if (size_ == 0 && std::ferror(file_))
        failed_ = true;
    return size_ > 0;
}

bool ItfInput::readable()
{
    return !failed_ && (position_ < size_ || refill());
}

namespace {

// Blank, line feed and carriage return: the only characters that separate words.
constexpr std::array<bool, 256> separators = [] {
    std::array<bool, 256> table{};
    table[' '] = table['\n'] = table['\r'] = true;
    return table;
}();

bool isSeparator(char c)
{
    return separators[static_cast<unsigned char>(c)];
}

} // namespace

// A carriage return, a line feed, or the two as a pair, end one line.
void ItfInput::passSeparator(char c)
{
    if (c == '\n' && !afterReturn_)
        ++lineEnds_;
    else if (c == '\r')
        ++lineEnds_;
    afterReturn_ = c == '\r';
    if (c != ' ')
        atLineStart_ = true;
}

bool ItfInput::readWord(std::string_view& word)
{
    for (;; ++position_) {
        if (position_ >= size_ && !refill())
            return false;
        const char c = buffer_[position_];
        if (!isSeparator(c))
            break;
        passSeparator(c);
    }
    wordStartsLine_ = atLineStart_;
    wordLine_ = lineEnds_ + 1;
    afterReturn_ = false;
    // Most words lie inside the buffer and are handed out where they are; one that runs over its end
    // is gathered in the spill.
    spill_.clear();
    for (;;) {
        const char* begin = buffer_.data() + position_;
        const char* end = buffer_.data() + size_;
        const char* p = begin;
        while (p < end && !isSeparator(*p))
            ++p;
        position_ = static_cast<std::size_t>(p - buffer_.data());
        if (p < end && spill_.empty()) {
            word = std::string_view(begin, static_cast<std::size_t>(p - begin));
            break;
        }
        spill_.append(begin, p);
        word = spill_;
        if (p < end)
            break;
        if (!refill()) {
            atLineStart_ = false;
            return true;
        }
    }
    // The separator after the word: is the word the last of its line? (The line feed of a carriage return
    // and line feed is left to the next call, which passes over it: looking at it now could refill the
    // buffer under the word.)
    atLineStart_ = false;
    passSeparator(buffer_[position_++]);
    return true;
}
