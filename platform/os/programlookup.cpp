/*
 * Turns a bare program name into the path of an executable file, or into "" when there is none.
 * findProgram drops an ".exe" ending, tries the folder from programFolder, then the absolute
 * entries of PATH in order; the first hit ends the search. In each folder the exact name is
 * checked first, and the folder is listed only when that fails. The one shared state is the folder
 * that setProgramFolder stores and programFolder reads back on each lookup.
 */
#include "programlookup.h"

#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vkxos {

namespace {

bool isExecutableFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string withoutExeEnding(std::string_view name)
{
    // "VKX.EXE" becomes "VKX"; a name that is just ".exe" stays whole, since nothing would be left
    // to look up.
    constexpr std::string_view exe = ".exe";
    if (name.size() > exe.size() &&
        strncasecmp(name.data() + name.size() - exe.size(), exe.data(), exe.size()) == 0)
        name.remove_suffix(exe.size());
    return std::string(name);
}

// The entry of folder whose name equals name without regard to case, executable; "" when none.
std::string findIgnoringCase(const std::string& folder, const std::string& name)
{
    std::string found;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return found;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, name.c_str()) != 0)
            continue;
        const std::string path = folder + entry->d_name;
        // A match that is a folder or not executable does not end the loop, as another spelling
        // may still fit.
        if (isExecutableFile(path)) {
            found = path;
            break;
        }
    }
    closedir(dir);
    return found;
}

std::string findInFolder(std::string folder, const std::string& name)
{
    // programFolder gives "" when it cannot tell the folder; without this check that would become
    // "/" and the root folder would be searched.
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    if (isExecutableFile(folder + name))
        return folder + name;
    return findIgnoringCase(folder, name);
}

std::string& folderInstead()
{
    static std::string folder;
    return folder;
}

} // namespace

void setProgramFolder(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    folderInstead() = std::move(folder);
}

std::string programFolder()
{
    if (!folderInstead().empty())
        return folderInstead();
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    // readlink adds no terminating zero, so the length has to come from n.
    const std::string exe(path, size_t(n));
    const auto slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash + 1);
}

std::string findProgram(std::string_view name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string_view::npos)
        return isExecutableFile(std::string(name)) ? std::string(name) : std::string();
    const std::string bare = withoutExeEnding(name);
    if (std::string found = findInFolder(programFolder(), bare); !found.empty())
        return found;
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        // Empty and relative entries would search the current folder.
        if (folder.empty() || folder.front() != '/')
            continue;
        if (std::string found = findInFolder(std::string(folder), bare); !found.empty())
            return found;
    }
    return {};
}

} // namespace vkxos
