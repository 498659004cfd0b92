#pragma once
// Private temporary files. Files are made by the mkstemp family: the name is chosen and the file
// created in one step, with mode 0600, so no other user can read it or slip another file in its place.
// A name is never deleted and recreated; callers write to the file that was made for them.

#include <optional>
#include <string>
#include <string_view>

namespace vkxos {

// The temporary folder, ending in "/": $TMPDIR when it names a folder, else "/tmp/".
std::string tempFolder();

// A newly created, empty temporary file and a descriptor open on it for reading and writing
// (close-on-exec). The caller closes the descriptor.
struct TempFile {
    std::string path;
    int fd = -1;
};

// Creates folder + prefix + six chosen characters + suffix. An empty folder means tempFolder().
// Nothing when the file cannot be made (errno tells why).
std::optional<TempFile> createTempFile(std::string_view prefix, std::string_view suffix = {},
                                       std::string_view folder = {});

// As createTempFile, in the folder open on folderFd (a descriptor that may be opened with O_PATH): the
// folder is not looked up again by its name, which another user might meanwhile make lead elsewhere.
// The path is the new file's name in that folder.
std::optional<TempFile> createTempFileAt(int folderFd, std::string_view prefix, std::string_view suffix = {});

// As createTempFile, closing the descriptor: the name of the new empty file, or "" on failure.
std::string createTempFileName(std::string_view prefix, std::string_view suffix = {},
                               std::string_view folder = {});

} // namespace vkxos
