// Fuzzes the geometry blob decoder: the header, the record of the type it names, and for a collection
// its parts one by one. The value arrives in pieces of a size taken from its length, as a large object
// read piece by piece does.
#include <cstddef>
#include <cstdint>

#include "../../../pluginlib/tests/MemoryStreams.h"
#include "tvfOBR100.h"
#include "tvtShape.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::int32_t piece = 1 + static_cast<std::int32_t>(size % 61) * 503;
    {
        MemoryInputStream in(Bytes(data, data + size), piece);
        tvfOBR100 codec;
        codec.readNewFrom(&in);
    }
    MemoryInputStream in(Bytes(data, data + size), piece);
    tvfOBR100 codec;
    if (!codec.readHeader(&in))
        return 0;
    codec.dimension();
    if (codec.isCollection()) {
        const std::uint32_t parts = codec.numParts();
        for (std::uint32_t i = 0; i < parts && i < 64; ++i)
            codec.newPart(static_cast<std::int32_t>(i));
    } else {
        codec.newShape();
    }
    return 0;
}
