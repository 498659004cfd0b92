// The smallest plug-in the engine contract allows: a reader that delivers nothing and a writer that
// takes everything. It shows that a module built with the plug-in library exports the five functions
// and nothing else.
#include "vkxinterfaces.h"

#include <new>

namespace {

constexpr int kTinyId = 4242;

class TinyReader final : public IVKXReader {
public:
    int open(const char*, IVKXStringArray&) override { return 0; }
    int abort() override { return 0; }
    int close() override { return 0; }
    int id() override { return kTinyId; }
    int read(IVKXFeature&, int& endOfData) override
    {
        endOfData = 1;
        return 0;
    }
    int readSchema(IVKXFeature&, int& endOfSchema) override
    {
        endOfSchema = 1;
        return 0;
    }
};

class TinyWriter final : public IVKXWriter {
public:
    int open(const char*, IVKXStringArray&) override { return 0; }
    int abort() override { return 0; }
    int close() override { return 0; }
    int id() override { return kTinyId; }
    int write(const IVKXFeature&) override { return 0; }
};

} // namespace

extern "C" {

VKX_EXPORT const char* VKX_apiVersion()
{
    return VKX_API_VERSION;
}

VKX_EXPORT int VKX_createReader(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXReader** out,
                                const char*, const char*)
{
    if (out)
        *out = new (std::nothrow) TinyReader;
    return 0;
}

VKX_EXPORT int VKX_createWriter(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXWriter** out,
                                const char*, const char*)
{
    if (out)
        *out = new (std::nothrow) TinyWriter;
    return 0;
}

VKX_EXPORT int VKX_destroyReader(IVKXReader** reader)
{
    if (reader && *reader) {
        delete *reader;
        *reader = nullptr;
    }
    return 0;
}

VKX_EXPORT int VKX_destroyWriter(IVKXWriter** writer)
{
    if (writer && *writer) {
        delete *writer;
        *writer = nullptr;
    }
    return 0;
}
}
