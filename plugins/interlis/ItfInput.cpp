#include "ItfInput.h"

namespace {
constexpr std::size_t bufferSize = 1 << 20;
}

bool ItfInput::openFile(const char* path)
{
    close();
    file_ = std::fopen(path, "rb");
    if (file_ == nullptr)
        return false;
    buffer_.resize(bufferSize);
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

int ItfInput::peek()
{
    if (position_ >= size_ && !refill())
        return -1;
    return static_cast<unsigned char>(buffer_[position_]);
}

int ItfInput::get()
{
    int c = peek();
    if (c < 0)
        return c;
    ++position_;
    if (c == '\r') {
        if (peek() == '\n')
            ++position_;
        return '\n';
    }
    return c;
}

bool ItfInput::readWord(std::string& word)
{
    word.clear();
    int c = get();
    while (c == ' ' || c == '\n') {
        atLineStart_ = atLineStart_ || c == '\n';
        c = get();
    }
    if (c < 0)
        return false;
    wordStartsLine_ = atLineStart_;
    atLineStart_ = false;
    // Most words are short runs inside the buffer: take them in one piece.
    for (;;) {
        std::size_t end = position_;
        while (end < size_ && buffer_[end] != ' ' && buffer_[end] != '\n' && buffer_[end] != '\r')
            ++end;
        if (c >= 0) {
            word.push_back(static_cast<char>(c));
            c = -1;
        }
        word.append(buffer_.data() + position_, end - position_);
        position_ = end;
        if (position_ < size_ || !refill()) {
            atLineStart_ = get() == '\n'; // the separator, or nothing at the end
            return true;
        }
    }
}
