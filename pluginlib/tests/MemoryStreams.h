#pragma once
// Binary streams over bytes in memory, for tests of the streams themselves and of the record codecs.

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "tvuStream.h"

using Bytes = std::vector<unsigned char>;

// Hands out at most `chunk` bytes per fill, as a database large object or a pipe may. Without
// resetOnOpen the stream keeps the base's positions from before any open.
class MemoryInputStream : public tvuInputStream {
public:
    explicit MemoryInputStream(Bytes data, std::int32_t chunk = defaultBufferSize, bool resetOnOpen = true)
        : data_(std::move(data)), chunk_(chunk)
    {
        closed_ = false;
        if (resetOnOpen)
            resetPosition();
    }
    bool fill(std::int64_t position) override
    {
        state_ = tvsGood;
        offset_ = 0;
        start_ = position - count_;
        const std::int64_t room = std::min<std::int64_t>(bufferSize_ - count_, chunk_);
        const std::int64_t n =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(data_.size()) - position, 0, room);
        if (n == 0) {
            state_ = tvsEndOfFile;
            return false;
        }
        std::memcpy(buffer_.get() + count_, data_.data() + position, static_cast<std::size_t>(n));
        count_ += static_cast<std::int32_t>(n);
        return true;
    }
    void close() override { closed_ = true; }

private:
    Bytes data_;
    std::int32_t chunk_;
};

// A sink in memory; flushes can be made to fail.
class MemoryOutputStream : public tvuOutputStream {
public:
    MemoryOutputStream() { closed_ = false; }
    bool flush() override
    {
        if (failFlush) {
            state_ = tvsIOError;
            return false;
        }
        sink.insert(sink.end(), buffer_.get(), buffer_.get() + fill_);
        flushed_ += fill_;
        fill_ = 0;
        return true;
    }
    bool close() override
    {
        const bool flushed = flush();
        closed_ = true;
        return flushed;
    }
    Bytes sink;
    bool failFlush = false;
};

// Lays out expected bytes by hand, low byte first or high byte first.
class ByteBuilder {
public:
    explicit ByteBuilder(bool highFirst = false) : highFirst_(highFirst) {}
    ByteBuilder& byte(int v)
    {
        bytes.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    ByteBuilder& int16(std::int16_t v) { return put(&v, sizeof v); }
    ByteBuilder& int32(std::int32_t v) { return put(&v, sizeof v); }
    ByteBuilder& real(double v) { return put(&v, sizeof v); }
    ByteBuilder& xy(double x, double y) { return real(x).real(y); }
    ByteBuilder& append(const Bytes& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
    Bytes bytes;

private:
    ByteBuilder& put(const void* value, std::size_t n)
    {
        unsigned char b[8];
        std::memcpy(b, value, n);
        if (highFirst_ == tvIsLittleEndian())
            std::reverse(b, b + n);
        bytes.insert(bytes.end(), b, b + n);
        return *this;
    }
    bool highFirst_;
};
