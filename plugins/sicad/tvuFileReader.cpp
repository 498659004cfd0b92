#include "tvuFileReader.h"

#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
constexpr int tvsInvalidPointer = 51;
constexpr int tvsDoesNotExist = 61;

// Whether any of the bytes lies above ASCII, eight bytes at a time.
bool holdsHighByte(const char* p, std::size_t n)
{
    std::uint64_t any = 0;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        any |= word;
    }
    for (; n > 0; --n, ++p)
        any |= static_cast<unsigned char>(*p);
    return (any & 0x8080808080808080ULL) != 0;
}

// The first LF or CR in [p, end), sixteen characters at a time where the processor compares them
// so, else eight.
inline __attribute__((always_inline)) const char* findLineEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    for (; end - p >= 16; p += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const int found = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr)));
        if (found != 0)
            return p + __builtin_ctz(static_cast<unsigned>(found));
    }
#endif
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    constexpr std::uint64_t highs = 0x8080808080808080ULL;
    while (end - p >= 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        const std::uint64_t lf = word ^ (ones * '\n');
        const std::uint64_t cr = word ^ (ones * '\r');
        // A byte of lf or cr is 0 where the character is a line end; the lowest flag is exact.
        const std::uint64_t found = ((lf - ones) & ~lf & highs) | ((cr - ones) & ~cr & highs);
        if (found != 0) {
            if constexpr (std::endian::native == std::endian::little)
                return p + (__builtin_ctzll(found) >> 3);
            break;
        }
        p += 8;
    }
    while (p < end && *p != '\n' && *p != '\r')
        ++p;
    return p;
}

} // namespace

tvuFileReader::~tvuFileReader()
{
    close();
}

bool tvuFileReader::open(const char* fileName)
{
    if (!closed_)
        close();
    resetPosition();
    setState(tvsGood);
    fd_ = fileName ? ::open(fileName, O_RDONLY | O_CLOEXEC) : -1;
    if (fd_ < 0) {
        const std::string text = std::string("File does not exist : ") + (fileName ? fileName : "");
        setState(tvsDoesNotExist, text.c_str());
        return false;
    }
    closed_ = false;
    return true;
}

bool tvuFileReader::fill()
{
    if (fd_ < 0) {
        state_ = tvsFileClosed;
        return false;
    }
    offset_ = 0;
    state_ = tvsGood;
    start_ += count_;
    count_ = 0;
    ssize_t n;
    do
        n = ::read(fd_, buffer_.get(), static_cast<std::size_t>(bufferSize_));
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        state_ = tvsIOError;
        return false;
    }
    count_ = static_cast<std::int32_t>(n);
    if (n == 0) {
        state_ = tvsEndOfFile;
        return false;
    }
    heldNul_ = heldNul_ || std::memchr(buffer_.get(), '\0', static_cast<std::size_t>(n)) != nullptr;
    heldHigh_ = heldHigh_ || holdsHighByte(buffer_.get(), static_cast<std::size_t>(n));
    return true;
}

bool tvuFileReader::seek(std::int64_t offset)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    state_ = tvsGood;
    if (offset == start_ + offset_)
        return true;
    if (offset < 0) {
        state_ = tvsInvalidPointer;
        return false;
    }
    if (offset < start_ || offset - start_ > count_) {
        start_ = offset;
        count_ = 0;
        offset_ = 0;
        if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
            state_ = tvsIOError;
            return false;
        }
        // An offset past the end leaves an empty buffer at end of data; fill says so.
        return fill();
    }
    offset_ = static_cast<std::int32_t>(offset - start_);
    return true;
}

bool tvuFileReader::close()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        state_ = tvsGood;
    }
    closed_ = true;
    return true;
}

bool tvuFileReader::readTextLine(std::string& line)
{
    std::string_view view;
    if (!readTextLine(view, line))
        return false;
    if (view.data() != line.data())
        line.assign(view);
    return true;
}

bool tvuFileReader::readTextLine(std::string_view& line, std::string& scratch)
{
    // Most lines lie whole in the buffer, their line end and the character after it included.
    if (!closed_ && offset_ < count_) {
        const char* begin = buffer_.get() + offset_;
        const char* end = buffer_.get() + count_;
        const char* stop = findLineEnd(begin, end);
        if (end - stop >= 2) {
            line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
            offset_ = static_cast<std::int32_t>(stop - buffer_.get()) + (stop[0] == '\r' && stop[1] == '\n' ? 2 : 1);
            lineEnded_ = true;
            return true;
        }
    }
    line = {};
    scratch.clear();
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    bool any = false;
    bool copied = false;
    for (;;) {
        if (offset_ >= count_ && !fill()) {
            if (!any || state_ != tvsEndOfFile)
                return false;
            state_ = tvsGood;
            line = scratch;
            lineEnded_ = false;
            return true;
        }
        const char* begin = buffer_.get() + offset_;
        const char* end = buffer_.get() + count_;
        const char* stop = findLineEnd(begin, end);
        any = true;
        offset_ = static_cast<std::int32_t>(stop - buffer_.get());
        if (stop == end) {
            // The line goes on in the next piece of the file.
            scratch.append(begin, stop);
            copied = true;
            continue;
        }
        if (copied) {
            scratch.append(begin, stop);
            line = scratch;
        } else {
            line = std::string_view(begin, static_cast<std::size_t>(stop - begin));
        }
        const char first = *stop;
        ++offset_;
        lineEnded_ = true;
        // The partner of a CR may lie in the next piece: the line is copied out of the buffer before
        // the buffer is filled again.
        if (first == '\r' && offset_ >= count_) {
            if (!copied) {
                scratch.assign(line);
                line = scratch;
            }
            if (!fill()) {
                if (state_ == tvsEndOfFile)
                    state_ = tvsGood;
                return true;
            }
        }
        if (first == '\r' && offset_ < count_ && buffer_[offset_] == '\n')
            ++offset_;
        return true;
    }
}
