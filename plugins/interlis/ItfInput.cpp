#include "ItfInput.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

bool ItfInput::openFile(const char* path)
{
    close();
    file_ = std::fopen(path, "rb");
    if (file_ == nullptr)
        return false;
    buffer_.resize(bufferSize_ + 1);
    buffer_[0] = ' ';
    data_ = buffer_.data();
    // Only a regular file keeps its bytes where a mapping finds them; one no larger than a window is read
    // at once anyway.
    struct stat status {};
    const long page = sysconf(_SC_PAGESIZE);
    if (page > 0 && fstat(fileno(file_), &status) == 0 && S_ISREG(status.st_mode)) {
        const auto pageSize = static_cast<std::size_t>(page);
        windowSize_ = (bufferSize_ + pageSize - 1) / pageSize * pageSize;
        fileSize_ = static_cast<std::uint64_t>(status.st_size);
        mapping_ = fileSize_ > windowSize_;
    }
    return true;
}

// A window is mapped with one page more, which holds the byte after it: that byte becomes the blank
// behind the bytes in hand (in a private copy of its page), and the next window maps it afresh. The
// last window, where the file may end at a page boundary, is read through the buffer.
bool ItfInput::mapWindow()
{
    // The window before stays mapped until the next one comes, as a buffer keeps its memory: a word
    // handed out from it still points at readable bytes.
    unmap(previous_, previousLength_);
    previous_ = window_;
    previousLength_ = windowLength_;
    window_ = nullptr;
    windowLength_ = 0;
    // A file cut short since it was opened is read on through the buffer, which sees where it ends now.
    struct stat status {};
    if (fileSize_ - mapOffset_ <= windowSize_ || fstat(fileno(file_), &status) != 0 ||
        static_cast<std::uint64_t>(status.st_size) - mapOffset_ <= windowSize_ ||
        static_cast<std::uint64_t>(status.st_size) < mapOffset_)
        return false;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = windowSize_ + page;
    void* mapped = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fileno(file_),
                        static_cast<off_t>(mapOffset_));
    if (mapped == MAP_FAILED)
        return false;
    window_ = static_cast<char*>(mapped);
    windowLength_ = length;
    if (mprotect(window_ + windowSize_, page, PROT_READ | PROT_WRITE) != 0) {
        unmap(window_, windowLength_);
        return false;
    }
    window_[windowSize_] = ' ';
    data_ = window_;
    size_ = windowSize_;
    position_ = 0;
    mapOffset_ += windowSize_;
    return true;
}

void ItfInput::unmap(char*& window, std::size_t& length)
{
    if (window != nullptr)
        munmap(window, length);
    window = nullptr;
    length = 0;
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
    unmap(window_, windowLength_);
    unmap(previous_, previousLength_);
    mapping_ = false;
    fileSize_ = mapOffset_ = 0;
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
    if (mapping_) {
        if (mapWindow())
            return true;
        // The rest goes through the buffer, from where the windows stopped.
        mapping_ = false;
        data_ = buffer_.data();
        if (fseeko(file_, static_cast<off_t>(mapOffset_), SEEK_SET) != 0) {
            failed_ = true;
            size_ = position_ = 0;
            return false;
        }
    }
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
