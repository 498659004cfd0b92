// The five exports of the INTERLIS plug-in.
#include <new>

#include "InterlisGuard.h"
#include "InterlisReader.h"
#include "InterlisWriter.h"
#include "tvvkxConsole.h"
#include "vkxinterfaces.h"

namespace {
// The message whose text is its one parameter: what the class library tells goes to the log under it.
constexpr int kFreeTextNumber = 702000;
} // namespace

extern "C" {

VKX_EXPORT const char* VKX_apiVersion()
{
    return VKX_API_VERSION;
}

VKX_EXPORT int VKX_createReader(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys,
                                IVKXReader** out, const char* typeName, const char* keyword)
{
    // The constructor below gets only the two names, so these three objects are stored before it
    // runs; a call with a null out still stores them, then creates nothing.
    InterlisReader::readerSet() = {log, mapping, coordSys};
    tvSetConsole(log, kFreeTextNumber);
    if (out == nullptr)
        return 0;
    *out = nullptr;
    // The caller's pointer is already null here, so it stays null if the constructor throws; a
    // failed allocation gives null too, since nothrow raises no exception for it.
    return interlisGuarded(0, [&] {
        *out = new (std::nothrow) InterlisReader(typeName, keyword);
        return 0;
    });
}

VKX_EXPORT int VKX_createWriter(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys,
                                IVKXWriter** out, const char* typeName, const char* keyword)
{
    InterlisWriter::writerSet() = {log, mapping, coordSys};
    tvSetConsole(log, kFreeTextNumber);
    if (out == nullptr)
        return 0;
    *out = nullptr;
    return interlisGuarded(0, [&] {
        *out = new (std::nothrow) InterlisWriter(typeName, keyword);
        // Reached with or without a writer: the result is 0 even after a failed allocation, and a
        // null *out tells the two apart.
        return 0;
    });
}

VKX_EXPORT int VKX_destroyReader(IVKXReader** reader)
{
    if (reader != nullptr) {
        // Deleted here because the object came from this plug-in's own new. Clearing the caller's
        // pointer makes a second call harmless, as deleting null does nothing.
        delete *reader;
        *reader = nullptr;
    }
    return 0;
}

VKX_EXPORT int VKX_destroyWriter(IVKXWriter** writer)
{
    if (writer != nullptr) {
        delete *writer;
        *writer = nullptr;
    }
    return 0;
}
}
