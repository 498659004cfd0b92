// Fuzzes the readers of the in-memory form of shapes and the compact member table. The first byte picks
// the shape the block is read as (low four bits), the dimension (bit 4: 3, else 2) and the byte order
// (bit 7: low byte first); the rest is the block, read with its exact length.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "tvShapeBuilder.h"
#include "tvfMinOBR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::int32_t types[] = {
        tvTypeGeometryCollection,   tvTypePoint,  tvTypePointCollection, tvTypeLineString,
        tvTypeLineStringCollection, tvTypeRing,   tvTypeRingSet,         tvTypePolygon,
        tvTypePolygonCollection,    tvTypeCircle, tvTypeCircularArc};
    if (size < 1)
        return 0;
    const std::int32_t type = types[(data[0] & 0x0F) % std::size(types)];
    std::unique_ptr<tvtShape> shape = tvfMinOBR::newMember(type);
    if (shape == nullptr)
        shape = tvCreateShape(type);
    const int dimension = data[0] & 0x10 ? 3 : 2;
    const int order = data[0] & 0x80 ? 1 : 0;
    // A copy of exactly the block's bytes, so that a read past them is seen.
    const std::vector<unsigned char> block(data + 1, data + size);
    std::int32_t read = 0;
    shape->readOBRHeader(block.data(), static_cast<std::int32_t>(block.size()), order, dimension, read);
    if (read < 0 || static_cast<std::size_t>(read) > block.size())
        __builtin_trap();
    return 0;
}
