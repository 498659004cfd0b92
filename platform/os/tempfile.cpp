#include "tempfile.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vkxos {

namespace {

bool isFolder(const char* path)
{
    struct stat info {};
    return path != nullptr && *path != '\0' && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

std::string tempFolder()
{
    const char* tmpdir = std::getenv("TMPDIR");
    return isFolder(tmpdir) ? withSlash(tmpdir) : std::string("/tmp/");
}

std::optional<TempFile> createTempFile(std::string_view prefix, std::string_view suffix,
                                       std::string_view folder)
{
    std::string pattern = folder.empty() ? tempFolder() : withSlash(std::string(folder));
    pattern.append(prefix).append("XXXXXX").append(suffix);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return TempFile{std::string(name.data()), fd};
}

std::string createTempFileName(std::string_view prefix, std::string_view suffix, std::string_view folder)
{
    auto file = createTempFile(prefix, suffix, folder);
    if (!file)
        return {};
    close(file->fd);
    return file->path;
}

} // namespace vkxos
