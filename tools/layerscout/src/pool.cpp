/*
 * Builds 30720 empty cells and a pointer set with one element for each block of 1024, 30 in all.
 * Each element reaches its hash value through block, slot and first cell, so these vectors must
 * not move once they are linked.
 */
#include "pool.h"

#include "kvtnumeric.h"

namespace kvt
{

PoolCell::PoolCell() : values{KVT_NAN, KVT_NAN, KVT_NAN} {}

std::uint32_t poolElementHash(const PoolElement* element)
{
    const double value = *element->block->slot->value;
    // Converting a not-a-number or an out-of-range double to an integer is undefined behaviour.
    constexpr double limit = 9223372036854775808.0; // 2^63
    // Written as a negation because a not-a-number fails both comparisons; -2^63 itself is
    // accepted, 2^63 is not.
    if (!(value >= -limit && value < limit)) {
        return 0;
    }
    const auto truncated = static_cast<std::int64_t>(value);
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(truncated));
}

StartupPool::StartupPool() : cells_(cellCount), index_(64, {poolElementHash})
{
    const std::size_t blockCount = cellCount / blockSize;
    // The loop stores addresses of elements just pushed; reserving the full count first prevents a
    // reallocation that would leave them dangling.
    slots_.reserve(blockCount);
    blocks_.reserve(blockCount);
    elements_.reserve(blockCount);
    for (std::size_t b = 0; b < blockCount; ++b) {
        const std::size_t first = b * blockSize;
        slots_.push_back(PoolSlot{&cells_[first].values[0]});
        blocks_.push_back(PoolBlock{first, &slots_.back()});
        elements_.push_back(PoolElement{&blocks_.back()});
        index_.insert(&elements_.back());
    }
}

const StartupPool STARTUP_POOL;

} // namespace kvt
