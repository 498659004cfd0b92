#include "DatasetCheck.h"

#include "FormatRegistry.h"
#include "tvFiles.h"
#include "tvStagedFile.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace vkxengine {

namespace {

// What the path is, as a message says it; "" when it does not exist or cannot be looked at.
std::string kindOf(const std::string& path, bool& folder, bool& regular)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {};
    folder = S_ISDIR(info.st_mode);
    regular = S_ISREG(info.st_mode);
    if (folder)
        return "a folder";
    if (regular)
        return "a regular file";
    if (S_ISCHR(info.st_mode))
        return "a character device";
    if (S_ISBLK(info.st_mode))
        return "a block device";
    if (S_ISFIFO(info.st_mode))
        return "a FIFO";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "no regular file";
}

// "" when the path is missing or of the kind the format takes, else what it is.
std::string unfitKind(const std::string& path, bool wantFolder)
{
    bool folder = false, regular = false;
    const std::string kind = kindOf(path, folder, regular);
    return kind.empty() || (wantFolder ? folder : regular) ? std::string() : kind;
}

bool exists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

// The name with another extension in place of its own, as the plug-ins make their files' names ("/"
// and "\" both end a folder).
std::string withExtension(const std::string& name, const std::string& extension)
{
    const size_t folderEnd = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && (folderEnd == std::string::npos || dot > folderEnd);
    return name.substr(0, hasExtension ? dot : name.size()) + extension;
}

std::string takes(const FormatEntry& format, const char* side)
{
    return ": the " + format.name + " " + side + (std::string(side) == "reader" ? " reads" : " writes") + " only " +
           (format.datasetKind == DatasetKind::folder ? "folders" : "regular files");
}

// "" when every file of the dataset is of the kind the format takes (or missing), else why not. A
// writer's files must also be reached through links it may follow.
std::string problemOf(const FormatEntry& format, const std::string& dataset, const char* role, const char* side)
{
    const bool wantFolder = format.datasetKind == DatasetKind::folder;
    const bool writer = std::string_view(side) == "writer";
    for (const std::string& file : datasetFiles(format, dataset)) {
        if (std::string target, refused; writer && !tvStagedFile::target(file, target, refused))
            return "The " + format.name + " " + role + " `" + dataset + "' is not written: " + refused;
        const std::string kind = unfitKind(file, wantFolder);
        if (kind.empty())
            continue;
        const std::string what = "The " + format.name + " " + role + " `" + dataset + "'";
        if (file == dataset)
            return what + " is " + kind + takes(format, side);
        if (format.fileExtensions.empty())
            return what + " goes on in `" + file + "', which is " + kind + takes(format, side);
        return what + " comes with `" + file + "', which is " + kind + takes(format, side);
    }
    return {};
}

} // namespace

std::vector<std::string> datasetFiles(const FormatEntry& format, const std::string& dataset)
{
    if (format.datasetKind == DatasetKind::database || dataset.empty())
        return {};
    // The dataset as named first: a name that is a device is refused even where only the files beside
    // it would be opened.
    std::vector<std::string> files{dataset};
    for (const std::string& extension : format.fileExtensions) {
        if (const std::string file = withExtension(dataset, extension); file != dataset)
            files.push_back(file);
        // The reader looks for the pair's file in the case of the dataset's extension first.
        if (const std::string file = tvFileBeside(dataset, extension);
            file != dataset && std::find(files.begin(), files.end(), file) == files.end())
            files.push_back(file);
    }
    if (format.datasetKind != DatasetKind::volumes)
        return files;
    // The reader goes on to the next number beside the real first volume (a link's target) until one
    // is missing, or is another user's planted in a sticky folder, which it does not take.
    const std::string first = tvRealVolume(dataset);
    if (tvIsFirstVolume(first))
        for (unsigned n = 2; exists(tvVolumeName(first, n)) && tvPlantedVolume(tvVolumeName(first, n), first).empty(); ++n)
            files.push_back(tvVolumeName(first, n));
    return files;
}

bool datasetMissing(const FormatEntry* format, const std::string& dataset)
{
    return format && format->datasetKind != DatasetKind::database && !dataset.empty() && !exists(dataset);
}

bool readerMayOpen(const FormatEntry* format, const std::string& dataset, std::string& error)
{
    if (!format)
        return true;
    std::string problem = problemOf(*format, dataset, "dataset", "reader");
    if (problem.empty())
        return true;
    error = std::move(problem);
    return false;
}

bool writerMayWrite(const FormatEntry* format, const std::string& dataset, std::string& error)
{
    if (!format)
        return true;
    std::string problem = problemOf(*format, dataset, "destination", "writer");
    if (problem.empty())
        return true;
    error = std::move(problem);
    return false;
}

std::string destinationKey(const FormatEntry& format, const std::string& dataset)
{
    if (format.datasetKind == DatasetKind::database || dataset.empty())
        return {};
    // The files of a pair take their names from the first one's.
    if (!format.fileExtensions.empty())
        return withExtension(dataset, format.fileExtensions.front());
    // A set's volumes go with its first.
    const std::string extension = std::filesystem::path(dataset).extension().string();
    const auto digit = [&](size_t i) { return std::isdigit(static_cast<unsigned char>(extension[i])) != 0; };
    if (format.datasetKind == DatasetKind::volumes && extension.size() == 4 && digit(1) && digit(2) &&
        digit(3))
        return dataset.substr(0, dataset.size() - 3) + "001";
    return dataset;
}

std::vector<std::string> destinationKeys(const FormatEntry& format, const std::string& dataset)
{
    const std::string key = destinationKey(format, dataset);
    if (key.empty())
        return {};
    std::vector<std::string> keys{key};
    for (const std::string& extension : format.fileExtensions)
        if (const std::string file = withExtension(dataset, extension); std::find(keys.begin(), keys.end(), file) == keys.end())
            keys.push_back(file);
    return keys;
}

bool sideFileMayBeWritten(const std::string& what, const std::string& path, std::string& error)
{
    if (std::string target, refused; !tvStagedFile::target(path, target, refused)) {
        error = "The " + what + " `" + path + "' is not written: " + refused;
        return false;
    }
    const std::string kind = unfitKind(path, false);
    if (kind.empty())
        return true;
    error = "The " + what + " `" + path + "' is " + kind + ": only a regular file can take it";
    return false;
}

std::string canonicalName(const std::string& file)
{
    char real[PATH_MAX];
    if (::realpath(file.c_str(), real) != nullptr)
        return real;
    // Not there (yet): its folder as the system finds it ("link/.." is the folder above the link's
    // target, not the folder the name shows), and its name.
    const std::filesystem::path path(file);
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (::realpath(folder.c_str(), real) != nullptr)
        return (std::filesystem::path(real) / path.filename()).string();
    std::error_code error;
    return std::filesystem::absolute(path, error).lexically_normal().string();
}

std::string sameFileIn(const std::vector<NamedFile>& written, const std::vector<NamedFile>& others)
{
    // Files that exist are one file when device and inode agree; one that does not exist yet is the
    // other when their canonical names agree.
    const auto same = [](const std::string& a, const std::string& b) {
        struct stat first {}, second {};
        const bool firstExists = ::stat(a.c_str(), &first) == 0, secondExists = ::stat(b.c_str(), &second) == 0;
        if (firstExists && secondExists)
            return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
        return firstExists == secondExists && canonicalName(a) == canonicalName(b);
    };
    for (const NamedFile& w : written) {
        for (const NamedFile& o : others) {
            if (!same(w.path, o.path))
                continue;
            return "The " + w.role + " `" + w.path + "' is the " + o.role + " `" + o.path +
                   "' (one file, whatever its names): the run would write over " +
                   (o.role == "source" ? "what it reads" : "its own " + o.role);
        }
    }
    return {};
}

} // namespace vkxengine
