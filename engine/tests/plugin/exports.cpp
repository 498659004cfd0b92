// The five exports of the test plug-in.
#include "TestFormat.h"

#include <new>
#include <string>

using namespace testformat;

extern "C" {

VKX_EXPORT const char* VKX_apiVersion()
{
    return VKX_API_VERSION;
}

VKX_EXPORT int VKX_createReader(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager*, IVKXReader** out,
                                const char* typeName, const char* keyword)
{
    // The objects get no log or mapping file of their own and look them up here, so the set must
    // be filled before open.
    readerSet() = {log, mapping};
    const std::string type = typeName ? typeName : "";
    // The status is 0 even when no object was made: a failed allocation gives null through
    // nothrow, just as NOREADER does.
    if (out)
        *out = type == "NOREADER" ? nullptr : new (std::nothrow) Reader(type, keyword ? keyword : "");
    return 0;
}

VKX_EXPORT int VKX_createWriter(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager*, IVKXWriter** out,
                                const char* typeName, const char* keyword)
{
    writerSet() = {log, mapping};
    const std::string type = typeName ? typeName : "";
    if (out)
        *out = type == "NOWRITER" ? nullptr : new (std::nothrow) Writer(type, keyword ? keyword : "");
    return 0;
}

VKX_EXPORT int VKX_destroyReader(IVKXReader** reader)
{
    // Deleting null does nothing, and clearing the caller's pointer makes a second call harmless.
    if (reader) {
        delete *reader;
        *reader = nullptr;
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
