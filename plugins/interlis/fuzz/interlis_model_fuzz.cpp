// Fuzzes the model file parser (scanner and parser) and walks the model it built.
#include <cstddef>
#include <cstdint>

#include "InterlisModel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InterlisModel model(nullptr);
    model.openModelText(reinterpret_cast<const char*>(data), size);
    model.parse();
    const InterlisDictionary& dict = model.dictionary();
    for (std::int32_t id = dict.firstTable(dict.rootId()); id != NO_ID; id = dict.nextTable(id))
        dict.childCount(id);
    return 0;
}
