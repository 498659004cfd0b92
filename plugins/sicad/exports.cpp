// The five entry points the engine binds. No exception leaves them; a create that fails answers 1
// with a null object.
#include "SICADGuard.h"
#include "SICADMessages.h"
#include "SICADReader.h"
#include "SICADWriter.h"
#include "tvvkxConsole.h"
#include "vkxinterfaces.h"

namespace {

struct EngineObjects {
    IVKXLogFile* log = nullptr;
    IVKXMappingFile* mapping = nullptr;
    IVKXCoordSysManager* coordSys = nullptr;
};

// The engine objects of the last create of each kind.
EngineObjects readerObjects;
EngineObjects writerObjects;

} // namespace

extern "C" {

VKX_EXPORT const char* VKX_apiVersion()
{
    return VKX_API_VERSION;
}

VKX_EXPORT int VKX_createReader(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys,
                                IVKXReader** out, const char* typeName, const char* keyword)
{
    // Without a place for the object nothing is created or changed. Otherwise the caller's pointer
    // is nulled first, so it stays null if the construction below fails.
    if (!out)
        return 1;
    *out = nullptr;
    readerObjects = {log, mapping, coordSys};
    tvSetConsole(log, sicadWriterBase + sicadWriterFreeText);
    // A null type name or keyword becomes an empty text, since the constructor takes both as C
    // strings. The 0 is reached only once the object exists.
    return sicadGuarded(1, [&] {
        *out = new SICADReader(log, mapping, typeName ? typeName : "", keyword ? keyword : "");
        return 0;
    });
}

VKX_EXPORT int VKX_destroyReader(IVKXReader** reader)
{
    // Both a null argument and a null object are accepted; nulling the caller's pointer makes a
    // second destroy do nothing.
    if (reader) {
        delete *reader;
        *reader = nullptr;
    }
    return 0;
}

VKX_EXPORT int VKX_createWriter(IVKXLogFile* log, IVKXMappingFile* mapping, IVKXCoordSysManager* coordSys,
                                IVKXWriter** out, const char* typeName, const char* keyword)
{
    if (!out)
        return 1;
    *out = nullptr;
    writerObjects = {log, mapping, coordSys};
    tvSetConsole(log, sicadWriterBase + sicadWriterFreeText);
    return sicadGuarded(1, [&] {
        *out = new SICADWriter(log, mapping, coordSys, typeName ? typeName : "", keyword ? keyword : "");
        return 0;
    });
}

VKX_EXPORT int VKX_destroyWriter(IVKXWriter** writer)
{
    // Destroying does not call close: the writer's destructor is defaulted, so the statistics on
    // lost heights appear only if the engine closes the writer first.
    if (writer) {
        delete *writer;
        *writer = nullptr;
    }
    return 0;
}
}
