// Fuzzes the transfer reader: the input is a model text, a NUL byte and a transfer text. Both the
// schema and the data pass run to their end, once with arcs kept and combining off, once stroked and
// combined.
#include <cstddef>
#include <cstdint>
#include <string>

#include "InterlisTransferReader.h"
#include "MemoryFeature.h"
#include "tvvkxFeature.h"

namespace {

void readAll(const std::string& model, const std::string& transfer, bool stroke, bool combine)
{
    InterlisTransferReader reader(nullptr);
    reader.setOptions(stroke, combine, tvArcDeviation{0.5, false});
    if (!reader.openText(model, transfer))
        return;
    tvtString names[5] = {"ellipse_pax", "ellipse_sax", "ellipse_rot", "ellipse_stangle", "ellipse_swangle"};
    tvvkxFeature feature(names);
    std::int32_t first = 1;
    for (int i = 0; i < 10000; ++i) {
        MemoryFeature f;
        feature.attachForWriting(f);
        std::int32_t end = 0;
        if (reader.readSchemaFeature(feature, first, end) != 0 || end)
            break;
    }
    for (int i = 0; i < 100000; ++i) {
        MemoryFeature f;
        feature.attachForWriting(f);
        std::int32_t end = 0;
        if (reader.readFeature(feature, end) != 0 || end)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');
    const std::string model = input.substr(0, split);
    const std::string transfer = split == std::string::npos ? std::string() : input.substr(split + 1);
    readAll(model, transfer, false, false);
    readAll(model, transfer, true, true);
    return 0;
}
