#include "vkxenv.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#ifndef VKX_BUILD_TEXT
#define VKX_BUILD_TEXT "VKX build (development)"
#endif

namespace {

void fill(char* buffer, const std::string& text)
{
    if (!buffer)
        return;
    const size_t n = std::min(text.size(), size_t(VKX_ENV_BUFFER_SIZE - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    std::string exe(path, size_t(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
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
    else
        fill(buffer, programFolder() + "/../share/vkx/");
}

extern "C" void VKX_buildString(char* buffer)
{
    fill(buffer, VKX_BUILD_TEXT);
}
