#pragma once
// A binary output stream that collects what is written in one growable byte array in memory, whose
// address and length a geometry column binds as the value of an insert parameter. The array is kept
// across values and only grows, so a run of values of similar size allocates once; its address changes
// whenever it grows.

#include <cstdint>
#include <memory>

#include "tvuStream.h"

class tvuArrayOutputStream : public tvuOutputStream
{
public:
    static constexpr std::int32_t initialCapacity = 2048;

    tvuArrayOutputStream();

    // Starts a new value at position 0, keeping the array and its capacity; always true.
    bool reset();
    // Appends the waiting bytes to the array, growing it when needed; false (50) only when a larger
    // array cannot be had, and the waiting bytes then stay where they are.
    bool flush() override;
    bool close() override;
    // Flushes, then the array: its first position() bytes are what was written since the last reset.
    const unsigned char* data();

    std::int32_t capacity = initialCapacity;

private:
    std::unique_ptr<unsigned char[]> array;
};
