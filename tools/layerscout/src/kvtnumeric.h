#pragma once
// The framework's numeric header. Both values are compile-time constants, so that a constant of
// another unit built from them at start-up never sees them unset.

#include <bit>
#include <cstdint>

namespace kvt
{

// Built as pi times one half, as the framework always has.
inline constexpr double KVT_HALF_PI = std::bit_cast<double>(UINT64_C(0x400921FB54442D18)) * 0.5;

// A quiet not-a-number with the sign bit set: the framework's "no value".
inline constexpr double KVT_NAN = std::bit_cast<double>(UINT64_C(0xFFF8000000000000));

} // namespace kvt
