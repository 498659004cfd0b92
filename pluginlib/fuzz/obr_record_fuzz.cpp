// Fuzzes the OBR shape record reader. The first byte picks the shape the record is read as and the
// byte order; the rest is the record.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "../tests/MemoryStreams.h"
#include "tvShapeBuilder.h"
#include "tvfOBR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::int32_t types[] = {tvTypePoint,  tvTypeLine,    tvTypeLineString, tvTypeRing,
                                         tvTypeCircularArc, tvTypeCircle, tvTypePolygon, tvTypeGeometryCollection};
    if (size < 1)
        return 0;
    const std::int32_t type = types[data[0] % std::size(types)];
    auto shape = tvCreateShape(type);
    if (!shape)
        return 0;
    MemoryInputStream in(Bytes(data + 1, data + size), 1 + data[0] % 64 * 997);
    if (data[0] & 0x80)
        in.setSwap();
    tvfOBRRecord record;
    record.setType(type);
    record.read(in, *shape);
    return 0;
}
