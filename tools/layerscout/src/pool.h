#pragma once
// The framework's start-up pool: 30720 cells of three doubles with index structures, built before the
// program runs and released at exit. Nothing in layerscout reads it.

#include "RWTValHashDictionary.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kvt
{

// A cell of three values, each the framework's "no value" (KVT_NAN) until set.
struct PoolCell {
    PoolCell();
    double values[3];
};

// An element of the pool's pointer set leads through a block and a slot to the value it is hashed by.
struct PoolSlot {
    const double* value;
};
struct PoolBlock {
    std::size_t firstCell;
    const PoolSlot* slot;
};
struct PoolElement {
    const PoolBlock* block;
};

// The element's value truncated toward zero, low 32 bits; 0 for a not-a-number or a value outside
// the 64-bit integer range.
std::uint32_t poolElementHash(const PoolElement* element);

class StartupPool
{
public:
    static constexpr std::size_t cellCount = 30720;
    static constexpr std::size_t blockSize = 1024;

    StartupPool();
    StartupPool(const StartupPool&) = delete;
    StartupPool& operator=(const StartupPool&) = delete;

    std::size_t cells() const { return cells_.size(); }
    const PoolCell& cell(std::size_t i) const { return cells_[i]; }
    std::size_t indexedElements() const { return index_.entries(); }

private:
    std::vector<PoolCell> cells_;
    std::vector<PoolSlot> slots_;
    std::vector<PoolBlock> blocks_;
    std::vector<PoolElement> elements_;
    RWTValHashSet<const PoolElement*, RWHashFunction<const PoolElement*>> index_;
};

extern const StartupPool STARTUP_POOL;

} // namespace kvt
