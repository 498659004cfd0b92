/*
 * Packs coordinates into a raw byte buffer and reads numbers and coordinates back, reversing the
 * bytes when the order asked for differs from the host's. The free block functions check no
 * bounds: the caller's buffer must hold the whole block. The reader puts a length check in front
 * of each read, and it moves its position only after that check succeeds.
 */
#include "tvuBytes.h"

#include <cstring>

#include "tvuStream.h"

namespace {

// An order other than 1 counts as high byte first. The swap is decided once per block, so the
// loops below only test a flag.
bool isHostOrder(int order)
{
    return (order == 1) == tvIsLittleEndian();
}

// The bits travel through memcpy because the buffer position need not be aligned for a double.
void putDouble(double value, unsigned char* at, bool swap)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    if (swap)
        bits = __builtin_bswap64(bits);
    std::memcpy(at, &bits, 8);
}

double getDouble(const unsigned char* at, bool swap)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, at, 8);
    if (swap)
        bits = __builtin_bswap64(bits);
    double value = 0.0;
    std::memcpy(&value, &bits, 8);
    return value;
}

} // namespace

void tvPutCoordinates(const tvtCoordinate* coordinates, std::size_t n, unsigned char*& cursor, int order,
                      int dimension)
{
    const bool swap = !isHostOrder(order);
    unsigned char* at = cursor;
    for (std::size_t i = 0; i < n; ++i) {
        const tvtCoordinate& c = coordinates[i];
        putDouble(c.x(), at, swap);
        putDouble(c.y(), at + 8, swap);
        if (dimension == 3) {
            putDouble(c.z(), at + 16, swap);
            at += 24;
        } else {
            at += 16;
        }
    }
    cursor = at;
}

void tvGetCoordinates(tvtCoordinate* coordinates, std::size_t n, const unsigned char*& cursor, int order,
                      int dimension)
{
    const bool swap = !isHostOrder(order);
    const unsigned char* at = cursor;
    for (std::size_t i = 0; i < n; ++i) {
        if (dimension == 3) {
            coordinates[i] =
                tvtCoordinate(getDouble(at, swap), getDouble(at + 8, swap), getDouble(at + 16, swap));
            at += 24;
        } else {
            coordinates[i] = tvtCoordinate(getDouble(at, swap), getDouble(at + 8, swap));
            at += 16;
        }
    }
    cursor = at;
}

// The failure lasts because has() tests ok_ first. A negative n fails as well, so skip() can never
// move the reader backwards.
bool tvuByteReader::take(std::int64_t n)
{
    if (!has(n)) {
        ok_ = false;
        return false;
    }
    return true;
}

template <typename T> bool tvuByteReader::getNumber(T& value, void (*get)(T&, const unsigned char*&, int))
{
    if (!take(sizeof(T)))
        return false;
    // The getter advances this copy of the cursor, not the reader; position_ is moved separately
    // by the size of the type.
    const unsigned char* at = cursor();
    get(value, at, order_);
    position_ += static_cast<std::int64_t>(sizeof(T));
    return true;
}

bool tvuByteReader::getDouble(double& value)
{
    return getNumber(value, tvGetDouble);
}

bool tvuByteReader::getInt32(std::int32_t& value)
{
    return getNumber(value, tvGetInt32);
}

bool tvuByteReader::getInt16(std::int16_t& value)
{
    return getNumber(value, tvGetInt16);
}

bool tvuByteReader::getByte(std::uint8_t& value)
{
    if (!take(1))
        return false;
    value = data_[position_++];
    return true;
}

bool tvuByteReader::getCoordinate(tvtCoordinate& coordinate, int dimension)
{
    return getCoordinates(&coordinate, 1, dimension);
}

bool tvuByteReader::getCoordinates(tvtCoordinate* coordinates, std::size_t n, int dimension)
{
    const std::int64_t width = dimension == 3 ? 24 : 16;
    // Dividing the bytes left avoids an overflow in n times width. With 50 bytes left and
    // dimension 3, 50 / 24 gives 2, so a request for 3 coordinates fails before any is written.
    if (!ok_ || n > static_cast<std::size_t>(remaining() / width)) {
        ok_ = false;
        return false;
    }
    const unsigned char* at = cursor();
    tvGetCoordinates(coordinates, n, at, order_, dimension);
    position_ += width * static_cast<std::int64_t>(n);
    return true;
}

bool tvuByteReader::skip(std::int64_t n)
{
    if (!take(n))
        return false;
    position_ += n;
    return true;
}
