#include "ItfInput.h"

#include <unistd.h>

bool ItfInput::openFile(const char* path, tvReadAs as)
{
    close();
    const int fd = tvOpenToRead(path, as, refusal_);
    file_ = fd < 0 ? nullptr : ::fdopen(fd, "rb");
    if (file_ == nullptr) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    buffer_.resize(bufferSize_ + 1);
    buffer_[0] = ' ';
    data_ = buffer_.data();
    return true;
}

void ItfInput::openText(std::string text)
{
    close();
    buffer_.assign(text.begin(), text.end());
    size_ = buffer_.size();
    buffer_.push_back(' ');
    data_ = buffer_.data();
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
    data_ = " ";
}

bool ItfInput::refill()
{
    if (file_ == nullptr || failed_)
        return false;
    position_ = 0;
    size_ = std::fread(buffer_.data(), 1, bufferSize_, file_);
    buffer_[size_] = ' ';
    if (size_ == 0 && std::ferror(file_))
        failed_ = true;
    return size_ > 0;
}

bool ItfInput::readable()
{
    return !failed_ && (position_ < size_ || refill());
}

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

bool ItfInput::readWordAcross(std::string_view& word)
{
    for (;; ++position_) {
        if (position_ >= size_ && !refill())
            return false;
        const char c = data_[position_];
        if (!isSeparator(c))
            break;
        passSeparator(c);
    }
    wordStartsLine_ = atLineStart_;
    wordLine_ = lineEnds_ + 1;
    afterReturn_ = false;
    // A word inside the buffer is handed out where it is; one that runs over its end is gathered in the
    // spill.
    spill_.clear();
    for (;;) {
        const char* begin = data_ + position_;
        const char* end = data_ + size_;
        const char* p = begin;
        while (p < end && !isSeparator(*p))
            ++p;
        position_ = static_cast<std::size_t>(p - data_);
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
    passSeparator(data_[position_++]);
    return true;
}
