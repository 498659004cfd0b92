// Fuzzes both readers of the text form of shapes: the library reader and the standard-stream reader.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "tvWKT.h"
#include "tvtShape.h"
#include "tvuReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        tvuArrayReader reader(text.c_str(), static_cast<std::int64_t>(text.size()));
        tvWKTContext context;
        context.readShape(reader);
    }
    {
        std::istringstream in(text);
        tvWKTContext context;
        context.readShape(in);
    }
    return 0;
}
