/*
 * Makes uniquely named empty files and hands back the name with an open descriptor. createTempFile
 * builds a full path and leaves the choice of name to mkostemps, createTempFileAt draws names
 * itself since it works relative to a folder descriptor, and createTempFileName wraps the former
 * and keeps only the path.
 */
#include "tempfile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <random>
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
    // mkostemps overwrites the six X in place, hence the writable, null-ended copy. It needs the
    // suffix length to find them: with ".tmp" they end 4 characters before the end.
    const int fd = mkostemps(name.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    return TempFile{std::string(name.data()), fd};
}

std::optional<TempFile> createTempFileAt(int folderFd, std::string_view prefix, std::string_view suffix)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    // sizeof counts the closing null, so 63 - 2 = 61 is the index of the last character, '9'.
    std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
    for (int tries = 0; tries < 100; ++tries) {
        std::string name(prefix);
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(source)];
        name.append(suffix);
        // O_EXCL turns a name already taken, even by a link, into EEXIST, and the loop then draws
        // another.
        const int fd = openat(folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0)
            return TempFile{std::move(name), fd};
        if (errno != EEXIST)
            return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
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
