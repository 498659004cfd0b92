/*
 * Moves numbers, coordinates and raw bytes between memory and buffered binary streams, in either
 * byte order. On input, take() asks ensure() for enough bytes, which calls refill() and through it
 * the subclass's fill(); on output, put() calls flush() when the buffer lacks room. Numbers are
 * reversed when swap_ is set, while raw bytes pass unchanged. The tvuWindow functions hold the
 * seek and read loops that tvuReader shares. The free functions at the end work on a caller's
 * cursor instead of a stream and do no bounds checks, so the caller provides the room.
 */
#include "tvuStream.h"

#include <algorithm>
#include <cstring>

#include "tvuBytes.h"

namespace {

void reverseBytes(unsigned char* bytes, std::int32_t width)
{
    std::reverse(bytes, bytes + width);
}

// Order 1 is little-endian; any other value counts as big-endian.
bool isHostOrder(int order)
{
    return (order == 1) == tvIsLittleEndian();
}

// The order argument of the buffer helpers for a stream that swaps or keeps the host's order.
int streamOrder(bool swap)
{
    // On a little-endian host, no swap gives 1 and swap gives 0; on a big-endian host it is the
    // other way round.
    return tvIsLittleEndian() != swap ? 1 : 0;
}

// Copies first and reverses inside the buffer, so the caller's value stays as it was. memcpy also
// lets the cursor stand at an unaligned address.
void putValue(const void* value, std::int32_t width, unsigned char*& cursor, int order)
{
    std::memcpy(cursor, value, static_cast<std::size_t>(width));
    if (!isHostOrder(order))
        reverseBytes(cursor, width);
    cursor += width;
}

void getValue(void* value, std::int32_t width, const unsigned char*& cursor, int order)
{
    // Reversal needs a copy because the source is const; width must not exceed these 8 bytes.
    unsigned char bytes[8];
    std::memcpy(bytes, cursor, static_cast<std::size_t>(width));
    if (!isHostOrder(order))
        reverseBytes(bytes, width);
    std::memcpy(value, bytes, static_cast<std::size_t>(width));
    cursor += width;
}

} // namespace

bool tvIsLittleEndian()
{
    const std::uint16_t one = 1;
    unsigned char first = 0;
    // The 16-bit value 1 has its 1 in the first byte on a little-endian host and a 0 there on a
    // big-endian one.
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// --- Buffer windows ------------------------------------------------------------------------------

bool tvuWindow::seek(std::int64_t position, const std::function<bool()>& fillNext)
{
    // Needs a good state from the start: once the end was reported, even a target inside the
    // buffer gives false.
    while (state == tvsGood) {
        const std::int64_t current = start + offset;
        if (position == current)
            return true;
        if (position < current)
            return false;
        // A target just behind the last buffered byte is accepted without loading; the next read
        // does that. With pieces of 100 bytes from 0, position 100 sets offset 100, while position
        // 250 drops two pieces and ends at start 200, offset 50.
        if (position - start <= count) {
            offset = static_cast<std::int32_t>(position - start);
            return true;
        }
        // The old piece is given up before the call, with count at 0, so a fill that adds count to
        // start itself does not move it twice.
        start += count;
        count = 0;
        offset = 0;
        // A source that gives nothing without saying so would keep this loop going.
        if ((!fillNext() || count == 0) && state == tvsGood)
            state = tvsEndOfFile;
    }
    return false;
}

// n returns the bytes delivered, also on failure: 10 wanted with 4 left gives false and n = 4.
bool tvuWindow::read(const void* buffer, void* destination, std::int32_t& n, const std::function<bool()>& more)
{
    const std::int32_t wanted = n;
    n = 0;
    const auto* in = static_cast<const unsigned char*>(buffer);
    auto* out = static_cast<unsigned char*>(destination);
    while (n < wanted) {
        // more() must leave at least one unread byte when it returns true, or the loop would copy
        // nothing and never advance.
        if (count - offset <= 0 && !more())
            return false;
        const std::int32_t piece = std::min(wanted - n, count - offset);
        std::memcpy(out + n, in + offset, static_cast<std::size_t>(piece));
        offset += piece;
        n += piece;
    }
    return true;
}

// Spreads the bytes over as many flushes as needed: with size 10, fill 8 and 5 bytes, 2 go in, the
// buffer is flushed and 3 follow. After false, some of the bytes may already be stored or flushed,
// so repeating the whole call could write them twice.
bool tvPutBytes(void* buffer, std::int32_t size, std::int32_t& fill, const void* bytes, std::int32_t n,
                const std::function<bool()>& flush)
{
    auto* out = static_cast<unsigned char*>(buffer);
    const auto* in = static_cast<const unsigned char*>(bytes);
    while (n > 0) {
        // The second test catches a flush that reports success but makes no room. A buffer that
        // has just become full is not flushed until another byte needs space.
        if (fill >= size && (!flush() || fill >= size))
            return false;
        const std::int32_t piece = std::min(n, size - fill);
        std::memcpy(out + fill, in, static_cast<std::size_t>(piece));
        fill += piece;
        in += piece;
        n -= piece;
    }
    return true;
}

// --- tvuInputStream ------------------------------------------------------------------------------

tvuInputStream::tvuInputStream() : buffer_(new unsigned char[defaultBufferSize]) {}

void tvuInputStream::resetPosition()
{
    count_ = 0;
    offset_ = 0;
    start_ = 0;
    state_ = tvsGood;
}

// Keeps the unread bytes at the buffer's front and asks the source for more behind them.
bool tvuInputStream::refill()
{
    if (start_ < 0)
        resetPosition();
    // With count_ 10 and offset_ 7, 3 bytes move to the front and start_ grows by 7, which leaves
    // the read position unchanged. memmove is needed since the two ranges can overlap.
    count_ -= offset_;
    if (count_ > 0)
        std::memmove(buffer_.get(), buffer_.get() + offset_, static_cast<std::size_t>(count_));
    start_ += offset_;
    offset_ = 0;
    const std::int32_t before = count_;
    // The argument is the source position just behind the bytes kept; fill() must add its bytes
    // after them and raise count_.
    if (!fill(start_ + count_))
        return false;
    if (count_ <= before) {
        state_ = tvsEndOfFile; // a source that answers true without a byte would loop for ever
        return false;
    }
    return true;
}

// True when n unread bytes lie in the buffer, refilling as often as the source allows.
bool tvuInputStream::ensure(std::int32_t n)
{
    // Lets a value that is split between two pieces be read whole. n must not exceed the buffer's
    // size. On failure the bytes already there stay unread.
    while (count_ - offset_ < n) {
        if (!refill())
            return false;
    }
    return true;
}

// Takes all width bytes or none; value is untouched on failure.
bool tvuInputStream::take(void* value, std::int32_t width)
{
    if (!ensure(width))
        return false;
    auto* bytes = static_cast<unsigned char*>(value);
    std::memcpy(bytes, buffer_.get() + offset_, static_cast<std::size_t>(width));
    if (swap_)
        reverseBytes(bytes, width);
    offset_ += width;
    return true;
}

bool tvuInputStream::seek(std::int64_t position)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    if (start_ < 0)
        resetPosition();
    // The window empties the buffer before it calls this, so the next piece belongs at start_
    // itself.
    return window().seek(position, [this] { return fill(start_); });
}

bool tvuInputStream::skip(std::int64_t n)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    // Before any data the position reads -1, yet skipping counts from the first byte.
    if (start_ < 0)
        resetPosition();
    return seek(position() + n);
}

bool tvuInputStream::readBytes(void* destination, std::int32_t& n)
{
    if (closed_) {
        n = 0;
        state_ = tvsFileClosed;
        return false;
    }
    // Called with the buffer used up, so refill() has nothing to keep. The bytes are delivered in
    // source order, whatever swap_ says.
    return window().read(buffer_.get(), destination, n, [this] { return refill(); });
}

// Both fallback values can also occur as data, so a caller must look at the state to recognise a
// failure. For readInt16, a closed stream gives 0 and missing bytes give -1.
template <typename T> T tvuInputStream::readNumber(T closedValue, T endValue)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return closedValue;
    }
    T value{};
    return take(&value, sizeof value) ? value : endValue;
}

std::int32_t tvuInputStream::readInt32()
{
    return readNumber<std::int32_t>(-1, -1);
}

std::uint32_t tvuInputStream::readUInt32()
{
    return readNumber<std::uint32_t>(0, 0xFFFFFFFFu);
}

std::int16_t tvuInputStream::readInt16()
{
    return readNumber<std::int16_t>(0, -1);
}

std::uint16_t tvuInputStream::readUInt16()
{
    return readNumber<std::uint16_t>(0, 0xFFFF);
}

std::uint8_t tvuInputStream::readByte()
{
    return readNumber<std::uint8_t>(0, 255);
}

double tvuInputStream::readDouble()
{
    return readNumber<double>(0.0, -1.0);
}

bool tvuInputStream::readCoordinate(tvtCoordinate& coordinate, int dimension)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    const double x = readDouble();
    const double y = readDouble();
    if (dimension == 3)
        coordinate = tvtCoordinate(x, y, readDouble());
    else
        coordinate = tvtCoordinate(x, y);
    // On a failed read the coordinate has already been overwritten, with -1.0 for each number that
    // could not be read.
    return state_ == tvsGood;
}

bool tvuInputStream::readCoordinates(tvtCoordinate* coordinates, std::size_t n, int dimension)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    // Three or two doubles of 8 bytes each.
    const std::int32_t width = dimension == 3 ? 24 : 16;
    while (n > 0) {
        if (!ensure(width))
            return false;
        // Decodes as many whole coordinates as the buffer holds. With 100 unread bytes and width
        // 24 that is 4, using 96 bytes; the remaining 4 are moved to the front by the next refill.
        // Coordinates decoded before a failure stay in the caller's array.
        const std::size_t piece = std::min(n, static_cast<std::size_t>((count_ - offset_) / width));
        const unsigned char* cursor = buffer_.get() + offset_;
        // The helper takes an absolute byte order, not a swap flag, hence the conversion.
        tvGetCoordinates(coordinates, piece, cursor, streamOrder(swap_), dimension);
        offset_ += static_cast<std::int32_t>(piece) * width;
        coordinates += piece;
        n -= piece;
    }
    return state_ == tvsGood;
}

bool tvuInputStream::readBoundingBox(tvtBoundingBox& box, int dimension)
{
    tvtCoordinate low;
    tvtCoordinate high;
    // box is not touched unless both corners were read.
    if (!readCoordinate(low, dimension) || !readCoordinate(high, dimension))
        return false;
    box.reset(low);
    box.extend(high);
    return true;
}

// --- tvuOutputStream -----------------------------------------------------------------------------

tvuOutputStream::tvuOutputStream() : buffer_(new unsigned char[defaultBufferSize]) {}

bool tvuOutputStream::put(const void* value, std::int32_t width)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    // A value is never split over a flush: it needs its whole width free, and the second test
    // refuses a flush that did not make enough room.
    if (bufferSize_ - fill_ < width && (!flush() || bufferSize_ - fill_ < width))
        return false;
    unsigned char* target = buffer_.get() + fill_;
    std::memcpy(target, value, static_cast<std::size_t>(width));
    // Reversed in the buffer, not in the caller's value.
    if (swap_)
        reverseBytes(target, width);
    fill_ += width;
    return true;
}

bool tvuOutputStream::writeInt32(std::int32_t value)
{
    return put(&value, 4);
}

bool tvuOutputStream::writeUInt32(std::uint32_t value)
{
    return put(&value, 4);
}

bool tvuOutputStream::writeInt16(std::int16_t value)
{
    return put(&value, 2);
}

bool tvuOutputStream::writeUInt16(std::uint16_t value)
{
    return put(&value, 2);
}

bool tvuOutputStream::writeByte(std::uint8_t value)
{
    return put(&value, 1);
}

bool tvuOutputStream::writeDouble(double value)
{
    return put(&value, 8);
}

bool tvuOutputStream::writeCoordinate(const tvtCoordinate& coordinate, int dimension)
{
    bool written = writeDouble(coordinate.x());
    // The write comes before && so that it is tried even when the one before failed; the result is
    // true when each one succeeded.
    written = writeDouble(coordinate.y()) && written;
    if (dimension == 3)
        written = writeDouble(coordinate.z()) && written;
    return written;
}

bool tvuOutputStream::writeCoordinates(const tvtCoordinate* coordinates, std::size_t n, int dimension)
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    const std::int32_t width = dimension == 3 ? 24 : 16;
    while (n > 0) {
        if (bufferSize_ - fill_ < width && (!flush() || bufferSize_ - fill_ < width))
            return false;
        // With 100 bytes free and width 16, 6 coordinates go in and 4 bytes stay unused until the
        // next flush. After false, earlier coordinates may already have been written.
        const std::size_t piece = std::min(n, static_cast<std::size_t>((bufferSize_ - fill_) / width));
        unsigned char* cursor = buffer_.get() + fill_;
        tvPutCoordinates(coordinates, piece, cursor, streamOrder(swap_), dimension);
        fill_ += static_cast<std::int32_t>(piece) * width;
        coordinates += piece;
        n -= piece;
    }
    return true;
}

bool tvuOutputStream::writeBoundingBox(const tvtBoundingBox& box, int dimension)
{
    // The upper corner is attempted even when the lower one failed.
    const bool low = writeCoordinate(box.min(), dimension);
    return writeCoordinate(box.max(), dimension) && low;
}

bool tvuOutputStream::write(const tvtString& text)
{
    // Passes the length along, so a null character inside the text does not end the output.
    return write(text.c_str(), static_cast<std::int32_t>(text.length()));
}

bool tvuOutputStream::write(const char* text)
{
    // A null pointer counts as nothing to write and succeeds; the terminating null is not written.
    return text == nullptr || write(text, static_cast<std::int32_t>(std::strlen(text)));
}

bool tvuOutputStream::write(const void* bytes, std::int32_t n)
{
    // Comes before the closed test, so writing nothing succeeds on a closed stream too.
    if (bytes == nullptr || n < 1)
        return true;
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    return tvPutBytes(buffer_.get(), bufferSize_, fill_, bytes, n, [this] { return flush(); });
}

// --- Byte-order helpers --------------------------------------------------------------------------

void tvPutDouble(double value, unsigned char*& cursor, int order)
{
    // Moves the cursor on by 8 bytes; the 32-bit and 16-bit versions move it by 4 and 2.
    putValue(&value, 8, cursor, order);
}

void tvPutInt32(std::int32_t value, unsigned char*& cursor, int order)
{
    putValue(&value, 4, cursor, order);
}

void tvPutInt16(std::int16_t value, unsigned char*& cursor, int order)
{
    putValue(&value, 2, cursor, order);
}

// A single byte has no order, so that argument is ignored.
void tvPutByte(std::uint8_t value, unsigned char*& cursor, int)
{
    *cursor++ = value;
}

void tvGetDouble(double& value, const unsigned char*& cursor, int order)
{
    getValue(&value, 8, cursor, order);
}

void tvGetInt32(std::int32_t& value, const unsigned char*& cursor, int order)
{
    getValue(&value, 4, cursor, order);
}

void tvGetInt16(std::int16_t& value, const unsigned char*& cursor, int order)
{
    getValue(&value, 2, cursor, order);
}

void tvGetByte(std::uint8_t& value, const unsigned char*& cursor, int)
{
    value = *cursor++;
}

// Writes 24 bytes for dimension 3 and 16 for any other value. The dimension is not stored, so the
// reading side must pass the same one or everything behind it is misread.
void tvWriteCoordinate(const tvtCoordinate& coordinate, unsigned char*& cursor, int order, int dimension)
{
    tvPutDouble(coordinate.x(), cursor, order);
    tvPutDouble(coordinate.y(), cursor, order);
    if (dimension == 3)
        tvPutDouble(coordinate.z(), cursor, order);
}

void tvReadCoordinate(tvtCoordinate& coordinate, const unsigned char*& cursor, int order, int dimension)
{
    double x = 0.0;
    double y = 0.0;
    tvGetDouble(x, cursor, order);
    tvGetDouble(y, cursor, order);
    if (dimension == 3) {
        double z = 0.0;
        tvGetDouble(z, cursor, order);
        coordinate = tvtCoordinate(x, y, z);
    } else {
        coordinate = tvtCoordinate(x, y);
    }
}

// Lower corner first, 32 or 48 bytes in all; tvReadBoundingBox relies on this order.
void tvWriteBoundingBox(const tvtBoundingBox& box, unsigned char*& cursor, int order, int dimension)
{
    tvWriteCoordinate(box.min(), cursor, order, dimension);
    tvWriteCoordinate(box.max(), cursor, order, dimension);
}

void tvReadBoundingBox(tvtBoundingBox& box, const unsigned char*& cursor, int order, int dimension)
{
    tvtCoordinate low;
    tvtCoordinate high;
    tvReadCoordinate(low, cursor, order, dimension);
    tvReadCoordinate(high, cursor, order, dimension);
    // reset() discards what box held before, so the result depends on the two corners read.
    box.reset(low);
    box.extend(high);
}
