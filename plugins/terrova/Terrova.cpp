// The five exports of the Terrova plug-in.
#include "tvReader.h"
#include "tvWriter.h"
#include "tvvkxConsole.h"
#include "tvvkxSettings.h"

#include <new>

namespace {
// The message whose text is its one parameter: what the class library tells goes to the log under it.
constexpr std::int32_t kFreeTextNumber = 707041;
} // namespace

extern "C" {

VKX_EXPORT const char* VKX_apiVersion()
{
    return VKX_API_VERSION;
}

VKX_EXPORT int VKX_createReader(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys,
                                IVKXReader** reader, const char* typeName, const char* keyword)
{
    // Module, log, mapping and coordinate system are handed over before the constructor runs, and
    // also when reader is null.
    tvvkxSetModule(tvvkxReaderModule(), log, mapping, coordSys);
    tvSetConsole(log, kFreeTextNumber);
    if (reader) {
        // No exception may leave an extern "C" function. A failed allocation or a throwing
        // constructor leaves *reader null while the call still returns 0, so the caller has to
        // test the pointer.
        try {
            *reader = new tvReader(typeName ? typeName : "", keyword ? keyword : "");
        } catch (...) {
            *reader = nullptr;
        }
    }
    return 0;
}

VKX_EXPORT int VKX_destroyReader(IVKXReader** reader)
{
    // Deleting null does nothing and the pointer is cleared, so a second call with the same
    // variable has no effect.
    if (reader) {
        delete *reader;
        *reader = nullptr;
    }
    return 0;
}

VKX_EXPORT int VKX_createWriter(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys,
                                IVKXWriter** writer, const char* typeName, const char* keyword)
{
    tvvkxSetModule(tvvkxWriterModule(), log, mapping, coordSys);
    tvSetConsole(log, kFreeTextNumber);
    if (writer) {
        // As for the reader, failure shows only as a null *writer, not in the return value.
        try {
            *writer = new tvWriter(typeName ? typeName : "", keyword ? keyword : "");
        } catch (...) {
            *writer = nullptr;
        }
    }
    return 0;
}

VKX_EXPORT int VKX_destroyWriter(IVKXWriter** writer)
{
    if (writer) {
        delete *writer;
        *writer = nullptr;
    }
    return 0;
}
}
