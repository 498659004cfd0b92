#pragma once
// Blocks of coordinates in a byte buffer, and a bounded reader of numbers from a buffer.
//
// Coordinates are packed as d doubles each (x, y, and z when d is 3) in the byte order given: 1 low byte
// first, 0 high byte first. A whole block is laid out or taken in one pass, not number by number.

#include <cstddef>
#include <cstdint>

#include "tvtCoordinate.h"

// Lays n coordinates at cursor (8·d·n bytes) and moves the cursor behind them.
void tvPutCoordinates(const tvtCoordinate* coordinates, std::size_t n, unsigned char*& cursor, int order,
                      int dimension);
// Takes n coordinates from cursor and moves the cursor behind them; two-dimensional ones carry no z.
void tvGetCoordinates(tvtCoordinate* coordinates, std::size_t n, const unsigned char*& cursor, int order,
                      int dimension);

// Reads numbers in a given byte order out of a buffer of known length. A read that would pass the end
// takes nothing and fails, and so does every read after it.
class tvuByteReader {
public:
    tvuByteReader(const unsigned char* data, std::int64_t length, int order)
        : data_(data), length_(length < 0 || data == nullptr ? 0 : length), order_(order)
    {
    }

    bool getDouble(double& value);
    bool getInt32(std::int32_t& value);
    bool getInt16(std::int16_t& value);
    bool getByte(std::uint8_t& value);
    bool getCoordinate(tvtCoordinate& coordinate, int dimension);
    bool getCoordinates(tvtCoordinate* coordinates, std::size_t n, int dimension);
    bool skip(std::int64_t n);

    // Whether n more bytes lie in the buffer.
    bool has(std::int64_t n) const { return ok_ && n >= 0 && n <= length_ - position_; }
    bool ok() const { return ok_; }
    std::int64_t position() const { return position_; }
    std::int64_t remaining() const { return length_ - position_; }
    int order() const { return order_; }
    const unsigned char* cursor() const { return data_ + position_; }

private:
    // True when n bytes remain; otherwise the reader fails for good.
    bool take(std::int64_t n);
    template <typename T> bool getNumber(T& value, void (*get)(T&, const unsigned char*&, int));

    const unsigned char* data_;
    std::int64_t length_;
    std::int64_t position_ = 0;
    int order_;
    bool ok_ = true;
};
