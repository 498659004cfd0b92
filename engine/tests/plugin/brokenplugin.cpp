// Deliberately broken plug-ins for the loader's tests: BROKEN_MISSING_EXPORT lacks VKX_destroyWriter,
// BROKEN_VERSION answers another interface version.
#include "vkxinterfaces.h"

extern "C" {

// The macro settles the answer at compile time, so each broken variant needs its own build.
VKX_EXPORT const char* VKX_apiVersion()
{
#ifdef BROKEN_VERSION
    return "2.0 19980101";
#else
    return VKX_API_VERSION;
#endif
}

// Reports success but hands out no reader, so a zero status alone does not prove that there is an
// object.
VKX_EXPORT int VKX_createReader(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXReader** out, const char*,
                                const char*)
{
    *out = nullptr;
    return 0;
}

VKX_EXPORT int VKX_createWriter(IVKXLogFile*, IVKXMappingFile*, IVKXCoordSysManager*, IVKXWriter** out, const char*,
                                const char*)
{
    *out = nullptr;
    return 0;
}

// Nothing to free, since no reader is ever made.
VKX_EXPORT int VKX_destroyReader(IVKXReader**)
{
    return 0;
}

#ifndef BROKEN_MISSING_EXPORT
VKX_EXPORT int VKX_destroyWriter(IVKXWriter**)
{
    return 0;
}
#endif
}
