#pragma once
// Buffered binary streams and byte-order helpers.
//
// tvuInputStream and tvuOutputStream cut numbers, coordinates and boxes out of a fixed buffer, or lay
// them into it, reversing the byte order on request; a subclass supplies the data source or sink by
// filling or emptying the buffer. Neither throws: a failure is a message code in state() (65 closed,
// 66 end of data, which hasError() does not count, or a subclass's own code).
//
// What a subclass does:
// - open: clears closed_ and calls resetPosition() (the base starts its counts at -1, "no data yet");
// - input fill(position): called with the position just behind the bytes kept at the buffer's front
//   (count_ of them); sets state_ and offset_ to 0, start_ to position - count_, reads at most
//   bufferSize_ - count_ bytes from position into the buffer behind the kept ones and adds their number
//   to count_. When no byte comes it sets state_ to 66 and returns false; on an error its own code;
// - output flush: hands on fill_ bytes, adds them to flushed_, sets fill_ to 0 and returns true, or sets
//   state_ and returns false; close flushes and sets closed_.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "tvtCoordinate.h"
#include "tvtString.h"

// Message codes that streams, readers and writers leave in their state (texts in tvuMessage).
enum tvuStreamCode : int {
    tvsGood = 0,
    tvsOutOfMemory = 50,
    tvsIOError = 60,
    tvsFileClosed = 65,
    tvsEndOfFile = 66,
    tvsTypeMismatch = 150,
};

// True when this machine stores the low byte of a number first.
bool tvIsLittleEndian();

// Whether the numbers of a stream are byte-reversed on their way in or out.
class tvuByteOrder {
public:
    bool setSwap()
    {
        swap_ = true;
        return true;
    }
    // The data's byte order: 1 low byte first, 0 high byte first; swaps when it is not the host's.
    bool setSwap(int order)
    {
        swap_ = (order == 1) != tvIsLittleEndian();
        return true;
    }
    bool keepOrder()
    {
        swap_ = false;
        return true;
    }
    bool isSwapping() const { return swap_; }

protected:
    bool swap_ = false;
};

// The read position of a buffered source: the buffer holds count bytes of the data from start on, and
// the next byte to read lies at offset. Shared by tvuInputStream and tvuReader.
struct tvuWindow {
    std::int64_t& start;
    std::int32_t& count;
    std::int32_t& offset;
    int& state;

    // Only forward: inside the buffer the offset moves; beyond it the buffer is passed over and
    // fillNext loads the data from start on, until the position lies in the buffer or the data ends.
    bool seek(std::int64_t position, const std::function<bool()>& fillNext);
    // Copies n bytes out of buffer, calling more whenever the buffer is used up; when the data ends
    // first, n becomes the number copied and the result is false.
    bool read(const void* buffer, void* destination, std::int32_t& n, const std::function<bool()>& more);
};

// Lays n bytes into a buffer of size bytes that holds fill, calling flush whenever it is full; what
// remains when a flush fails (or frees no room) is dropped and the result is false.
bool tvPutBytes(void* buffer, std::int32_t size, std::int32_t& fill, const void* bytes, std::int32_t n,
                const std::function<bool()>& flush);

class tvuInputStream : public tvuByteOrder {
public:
    static constexpr std::int32_t defaultBufferSize = 30720;

    tvuInputStream();
    tvuInputStream(const tvuInputStream&) = delete;
    tvuInputStream& operator=(const tvuInputStream&) = delete;

    virtual bool fill(std::int64_t position) = 0;
    virtual ~tvuInputStream() = default;
    // Only forward: a position before the current one gives false and leaves the stream as it was.
    virtual bool seek(std::int64_t position);
    virtual void close() = 0;

    int state() const { return state_; }
    bool hasError() const { return state_ != tvsGood && state_ != tvsEndOfFile; }
    bool atEnd() const { return state_ == tvsEndOfFile || closed_; }
    bool isClosed() const { return closed_; }
    const tvtString& name() const { return name_; }
    // -1 before any data.
    std::int64_t position() const { return start_ < 0 ? -1 : start_ + offset_; }
    bool skip(std::int64_t n);

    // Copies n bytes; when the data ends first, n becomes the number copied and the result is false.
    bool readBytes(void* destination, std::int32_t& n);

    // Closed (state 65) and end-of-data results: -1/-1, 0/all ones, 0/-1, 0/all ones, 0/255, 0.0/-1.0.
    std::int32_t readInt32();
    std::uint32_t readUInt32();
    std::int16_t readInt16();
    std::uint16_t readUInt16();
    std::uint8_t readByte();
    double readDouble();

    // x, y and for dimension 3 z; a two-dimensional result carries no z. True when the state stayed 0.
    bool readCoordinate(tvtCoordinate& coordinate, int dimension);
    // The minimum corner, then the maximum corner.
    bool readBoundingBox(tvtBoundingBox& box, int dimension);
    // n coordinates in one pass over the buffer; true when the state stayed 0.
    bool readCoordinates(tvtCoordinate* coordinates, std::size_t n, int dimension);

protected:
    // Position 0 with an empty buffer and a good state: what a subclass's open starts from.
    void resetPosition();

    bool closed_ = true;
    std::unique_ptr<unsigned char[]> buffer_;
    std::int32_t bufferSize_ = defaultBufferSize;
    std::int32_t count_ = -1;  // bytes valid in the buffer
    std::int32_t offset_ = -1; // read offset in the buffer
    std::int64_t start_ = -1;  // position in the data of the buffer's first byte
    int state_ = tvsGood;
    tvtString name_;

private:
    bool refill();
    bool ensure(std::int32_t n);
    bool take(void* value, std::int32_t width);
    tvuWindow window() { return {start_, count_, offset_, state_}; }
    template <typename T> T readNumber(T closedValue, T endValue);
};

class tvuOutputStream : public tvuByteOrder {
public:
    static constexpr std::int32_t defaultBufferSize = 30720;

    tvuOutputStream();
    tvuOutputStream(const tvuOutputStream&) = delete;
    tvuOutputStream& operator=(const tvuOutputStream&) = delete;

    virtual ~tvuOutputStream() = default;
    virtual bool flush() = 0;
    virtual bool close() = 0;

    int state() const { return state_; }
    bool hasError() const { return state_ != tvsGood; }
    bool isClosed() const { return closed_; }
    const tvtString& name() const { return name_; }
    std::int64_t position() const { return flushed_ + fill_; }

    // A value that does not fit into the rest of the buffer is written after a flush, or dropped when
    // the flush fails. On a closed stream: state 65 and nothing written.
    bool writeInt32(std::int32_t value);
    bool writeUInt32(std::uint32_t value);
    bool writeInt16(std::int16_t value);
    bool writeUInt16(std::uint16_t value);
    bool writeByte(std::uint8_t value);
    bool writeDouble(double value);
    bool writeCoordinate(const tvtCoordinate& coordinate, int dimension);
    bool writeBoundingBox(const tvtBoundingBox& box, int dimension);
    // n coordinates laid into the buffer a block at a time; what remains when a flush fails is dropped.
    bool writeCoordinates(const tvtCoordinate* coordinates, std::size_t n, int dimension);

    // The characters without a terminator; null or n < 1 writes nothing. Written in pieces, flushing
    // whenever the buffer is full; what remains when a flush fails is dropped.
    bool write(const tvtString& text);
    bool write(const char* text);
    bool write(const void* bytes, std::int32_t n);

protected:
    bool closed_ = true;
    std::unique_ptr<unsigned char[]> buffer_;
    std::int32_t bufferSize_ = defaultBufferSize;
    std::int32_t fill_ = 0;     // bytes waiting in the buffer
    std::int64_t flushed_ = 0;  // bytes handed on before
    int state_ = tvsGood;
    tvtString name_;

private:
    bool put(const void* value, std::int32_t width);
};

// Byte-order helpers over a plain byte buffer. Each moves the cursor on by the value's width; order 1
// means low byte first, 0 high byte first. When the order is the machine's the bytes are copied as they
// lie in memory, otherwise reversed.
void tvPutDouble(double value, unsigned char*& cursor, int order);
void tvPutInt32(std::int32_t value, unsigned char*& cursor, int order);
void tvPutInt16(std::int16_t value, unsigned char*& cursor, int order);
void tvPutByte(std::uint8_t value, unsigned char*& cursor, int order);
void tvGetDouble(double& value, const unsigned char*& cursor, int order);
void tvGetInt32(std::int32_t& value, const unsigned char*& cursor, int order);
void tvGetInt16(std::int16_t& value, const unsigned char*& cursor, int order);
void tvGetByte(std::uint8_t& value, const unsigned char*& cursor, int order);

// x, y and for dimension 3 z as doubles; a two-dimensional coordinate carries no z.
void tvWriteCoordinate(const tvtCoordinate& coordinate, unsigned char*& cursor, int order, int dimension);
void tvReadCoordinate(tvtCoordinate& coordinate, const unsigned char*& cursor, int order, int dimension);
// The minimum corner, then the maximum corner.
void tvWriteBoundingBox(const tvtBoundingBox& box, unsigned char*& cursor, int order, int dimension);
void tvReadBoundingBox(tvtBoundingBox& box, const unsigned char*& cursor, int order, int dimension);
