/*
 * Turns values into text and gathers it in one buffer until a subclass hands it on. Every write
 * overload ends in the one taking bytes and a length, which refuses a closed writer and lets
 * tvPutBytes call the virtual flush whenever the buffer is full. The array writer's flush appends
 * the buffer to a growing block, the file writer's passes it to a descriptor; both move the count
 * from fill_ to total_, so position() stays right. A file writer must be opened or attached first,
 * an array writer is open from construction.
 */
#include "tvuWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <unistd.h>

#include "tvNumbers.h"

namespace {
const char* const lineEnd = "\r\n";
const char* const cantOpenFile = "Can't open file";
} // namespace

tvuWriter::tvuWriter() : buffer_(new char[defaultBufferSize]) {}

void tvuWriter::resetCounts()
{
    fill_ = 0;
    total_ = 0;
    error_ = tvsGood;
    errorText_ = "";
}

void tvuWriter::setError(int code, const char* text)
{
    error_ = code;
    errorText_ = text;
}

bool tvuWriter::write(const void* bytes, std::int32_t n)
{
    // Tested before closed_, so an empty write succeeds and sets no error even on a closed writer.
    if (bytes == nullptr || n < 1)
        return true;
    if (closed_) {
        setError(tvsFileClosed);
        return false;
    }
    return tvPutBytes(buffer_.get(), bufferSize_, fill_, bytes, n, [this] { return flush(); });
}

bool tvuWriter::write(char c)
{
    return write(&c, 1);
}

bool tvuWriter::write(const char* text)
{
    return text == nullptr || write(text, static_cast<std::int32_t>(std::strlen(text)));
}

bool tvuWriter::write(const tvtString& text)
{
    return write(text.c_str(), static_cast<std::int32_t>(text.length()));
}

bool tvuWriter::write(int n)
{
    return write(tvFormatInt(n));
}

bool tvuWriter::write(unsigned n)
{
    return write(tvFormatUnsigned(n));
}

bool tvuWriter::write(double value)
{
    return write(tvFormatDouble(value, decimals_, exponent_));
}

bool tvuWriter::writeCoordinate(const tvtCoordinate& coordinate)
{
    bool written = write(coordinate.x()) && write(' ') && write(coordinate.y());
    // z is tried even when x or y failed; the final && written keeps that earlier failure in the
    // result.
    if (coordinate.hasZ())
        written = write(' ') && write(coordinate.z()) && written;
    return written;
}

bool tvuWriter::writeLine(const char* text)
{
    const bool written = write(text);
    // The line end is written even when the text failed, which is why this write stands first in
    // the &&.
    return write(lineEnd) && written;
}

bool tvuWriter::writeLine(const tvtString& text)
{
    const bool written = write(text);
    return write(lineEnd) && written;
}

// --- tvuArrayWriter ------------------------------------------------------------------------------

tvuArrayWriter::tvuArrayWriter()
    : block_(new (std::nothrow) char[initialBlockSize]), blockSize_(block_ ? initialBlockSize : 0)
{
    if (block_)
        block_[0] = '\0';
    closed_ = false;
    resetCounts();
}

tvuArrayWriter::~tvuArrayWriter()
{
    // Closed here because flush is virtual: once the base destructor runs, this class's flush and
    // block are gone.
    tvuArrayWriter::close();
}

// Doubles the block, or makes it total + 2 x fill when doubling is not enough.
bool tvuArrayWriter::grow(std::int64_t needed)
{
    std::int64_t size = std::max<std::int64_t>(blockSize_ * 2, initialBlockSize);
    // Example: with a block of 2048, total_ 0 and 61440 bytes waiting, needed is 61441; doubling
    // gives only 4096, so the size becomes 0 + 122880 + 1 = 122881.
    if (size < needed)
        size = total_ + 2 * static_cast<std::int64_t>(fill_) + 1;
    std::unique_ptr<char[]> bigger(new (std::nothrow) char[static_cast<std::size_t>(size)]);
    if (!bigger) {
        setError(tvsOutOfMemory);
        return false;
    }
    if (total_ > 0)
        std::memcpy(bigger.get(), block_.get(), static_cast<std::size_t>(total_));
    block_ = std::move(bigger);
    blockSize_ = size;
    return true;
}

bool tvuArrayWriter::flush()
{
    // One byte more than the text, for the terminator that keeps text() safe before close().
    const std::int64_t needed = total_ + fill_ + 1;
    if (needed > blockSize_ && !grow(needed))
        return false;
    std::memcpy(block_.get() + total_, buffer_.get(), static_cast<std::size_t>(fill_));
    total_ += fill_;
    fill_ = 0;
    block_[total_] = '\0';
    return true;
}

bool tvuArrayWriter::close()
{
    if (closed_)
        return true;
    // Must come before closed_ is set, or write would refuse it. This 0 byte counts in position(),
    // unlike the terminator that flush adds.
    write('\0');
    const bool flushed = flush();
    closed_ = true;
    return flushed;
}

const char* tvuArrayWriter::text()
{
    if (fill_ > 0)
        flush();
    return block_ ? block_.get() : "";
}

// --- tvuFileWriter -------------------------------------------------------------------------------

tvuFileWriter::tvuFileWriter(const char* name)
{
    open(name);
}

tvuFileWriter::~tvuFileWriter()
{
    tvuFileWriter::close();
}

bool tvuFileWriter::open(const char* name)
{
    if (!closed_)
        close();
    resetCounts();
    // O_APPEND keeps what the file already holds; position() counts only the bytes written since
    // this open.
    fd_ = name == nullptr ? -1 : ::open(name, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        setError(tvsIOError, cantOpenFile);
        return false;
    }
    closed_ = false;
    return true;
}

bool tvuFileWriter::attach(int descriptor)
{
    if (!closed_)
        close();
    resetCounts();
    fd_ = descriptor < 0 ? -1 : ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
        setError(tvsIOError, cantOpenFile);
        return false;
    }
    closed_ = false;
    return true;
}

bool tvuFileWriter::flush()
{
    std::int32_t done = 0;
    while (done < fill_) {
        const ssize_t n = ::write(fd_, buffer_.get() + done, static_cast<std::size_t>(fill_ - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as a failure too, or the loop could spin forever. Example: 60 of
        // 100 bytes go out and the next write fails: total_ grows by 60, the other 40 move to the
        // front, and a later flush resumes with them.
        if (n <= 0) {
            // Keep what was not written at the buffer's front.
            std::memmove(buffer_.get(), buffer_.get() + done, static_cast<std::size_t>(fill_ - done));
            total_ += done;
            fill_ -= done;
            setError(tvsIOError, n < 0 ? std::strerror(errno) : "nothing could be written");
            return false;
        }
        done += static_cast<std::int32_t>(n);
    }
    total_ += fill_;
    fill_ = 0;
    return true;
}

bool tvuFileWriter::close()
{
    if (closed_)
        return true;
    flush();
    ::close(fd_);
    fd_ = -1;
    closed_ = true;
    return true;
}
