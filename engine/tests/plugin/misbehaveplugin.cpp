// A plug-in that misbehaves on purpose, for the engine's tests: its reader's open (or its create, for
// the reader type THROW_CREATE) throws, aborts, crashes or overflows its stack as the dataset's name
// says: "throw", "abort", "crash", "overflow"; any other dataset opens and delivers nothing.
#include "vkxinterfaces.h"

#include <cstdlib>
#include <cstring>
#include <csignal>
#include <stdexcept>

namespace {

// Recurses until the stack runs out; the volatile bound keeps the compiler from seeing it never ends.
volatile int overflowDepth = 1 << 30;

int overflow(int depth)
{
    volatile char frame[1024];
    frame[depth % sizeof frame] = char(depth);
    return depth < overflowDepth ? overflow(depth + 1) + frame[0] : 0;
}

class MisbehavingReader final : public IVKXReader {
public:
    int open(const char* dataset, IVKXStringArray&) override
    {
        if (std::strcmp(dataset, "throw") == 0)
            throw std::runtime_error("the misbehaving reader threw");
        if (std::strcmp(dataset, "abort") == 0)
            std::abort();
        if (std::strcmp(dataset, "crash") == 0)
            std::raise(SIGSEGV);
        if (std::strcmp(dataset, "overflow") == 0)
            return overflow(0);
        return 0;
    }
    int abort() override { return 0; }
    int close() override { return 0; }
    int id() override { return 1; }
    int read(IVKXFeature&, int& end) override
    {
        end = 1;
        return 0;
    }
    int readSchema(IVKXFeature&, int& end) override
    {
        end = 1;
        return 0;
    }
};

} // namespace

extern "C" {

VKX_EXPORT const char* VKX_apiVersion()
{
    return VKX_API_VERSION;
}

VKX_EXPORT int VKX_createReader(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXReader** out,
                                const char* type, const char*)
{
    if (std::strcmp(type, "THROW_CREATE") == 0)
        throw std::runtime_error("the misbehaving plug-in threw while creating");
    *out = new MisbehavingReader;
    return 0;
}

VKX_EXPORT int VKX_createWriter(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXWriter** out, const char*,
                                const char*)
{
    *out = nullptr;
    return 0;
}

VKX_EXPORT int VKX_destroyReader(IVKXReader** reader)
{
    delete *reader;
    *reader = nullptr;
    return 0;
}

VKX_EXPORT int VKX_destroyWriter(IVKXWriter**)
{
    return 0;
}
}
