/*
 * Collects written bytes in two stages: they wait in the inherited buffer_, and flush() moves them
 * behind the flushed_ bytes already in the array. close() and data() both go through flush(), and
 * reset() rewinds the counters so that the next value overwrites the array from its start.
 */
#include "tvuArrayOutputStream.h"

#include <cstring>
#include <new>

tvuArrayOutputStream::tvuArrayOutputStream() : array(new unsigned char[initialCapacity])
{
    reset();
}

bool tvuArrayOutputStream::reset()
{
    if (!closed_)
        close();
    fill_ = 0;
    flushed_ = 0;
    state_ = tvsGood;
    closed_ = false;
    return true;
}

// Grows by doubling, or to twice what waits when doubling is not enough.
bool tvuArrayOutputStream::flush()
{
    const std::int64_t need = flushed_ + fill_;
    if (need > capacity) {
        std::int64_t grown = static_cast<std::int64_t>(capacity) * 2;
        // With capacity 2048 and 2000 bytes flushed, 100 waiting bytes give 4096, while 3000 need
        // 5000 and give 2000 + 6000 = 8000.
        if (grown < need)
            grown = flushed_ + 2 * static_cast<std::int64_t>(fill_);
        if (grown > INT32_MAX) {
            state_ = tvsOutOfMemory;
            return false;
        }
        std::unique_ptr<unsigned char[]> larger(new (std::nothrow) unsigned char[static_cast<std::size_t>(grown)]);
        if (larger == nullptr) {
            state_ = tvsOutOfMemory;
            return false;
        }
        std::memcpy(larger.get(), array.get(), static_cast<std::size_t>(flushed_));
        // This frees the old array, so the flushed bytes must be copied before it, and pointers
        // from data() go stale.
        array = std::move(larger);
        capacity = static_cast<std::int32_t>(grown);
    }
    std::memcpy(array.get() + flushed_, buffer_.get(), static_cast<std::size_t>(fill_));
    flushed_ += fill_;
    fill_ = 0;
    return true;
}

bool tvuArrayOutputStream::close()
{
    const bool flushed = flush();
    closed_ = true;
    return flushed;
}

const unsigned char* tvuArrayOutputStream::data()
{
    flush();
    return array.get();
}
