/*
 * Writes the installation folder and the build text into caller buffers, both through fill. The
 * folder comes from $VKX_HOME when that is not empty, then from the program folder, and last from
 * a path relative to the current folder.
 */
#include "vkxenv.h"

#include "programlookup.h"

#include <cstdlib>
#include <cstring>
#include <string>

#ifndef VKX_BUILD_TEXT
#define VKX_BUILD_TEXT "VKX build (development)"
#endif

namespace {

void fill(char* buffer, const std::string& text)
{
    if (!buffer)
        return;
    // At most 1027 bytes are copied, which keeps buffer[n] inside the 1028; longer text is cut
    // without notice.
    const size_t n = std::min(text.size(), size_t(VKX_ENV_BUFFER_SIZE - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string withSlash(std::string dir)
{
    if (dir.empty() || dir.back() != '/')
        dir += '/';
    return dir;
}

} // namespace

extern "C" void VKX_home(char* buffer)
{
    const char* env = std::getenv("VKX_HOME");
    if (env && *env)
        fill(buffer, withSlash(env));
    else if (const std::string programs = vkxos::programFolder(); !programs.empty())
        fill(buffer, programs + "../share/vkx/");
    else
        fill(buffer, "./../share/vkx/");
}

extern "C" void VKX_buildString(char* buffer)
{
    fill(buffer, VKX_BUILD_TEXT);
}
