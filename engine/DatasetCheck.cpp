#include "DatasetCheck.h"

#include "FormatRegistry.h"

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

// "" when the path is missing or of the kind the format reads, else what it is.
std::string unreadableKind(const std::string& path, bool wantFolder)
{
    bool folder = false, regular = false;
    const std::string kind = kindOf(path, folder, regular);
    return kind.empty() || (wantFolder ? folder : regular) ? std::string() : kind;
}

// The name of volume n (2, 3, ...) of a set whose first volume ends in ".001".
std::string volumeName(const std::string& first, unsigned n)
{
    std::string number = std::to_string(n);
    if (number.size() < 3)
        number.insert(0, 3 - number.size(), '0');
    return first.substr(0, first.size() - 3) + number;
}

std::string reads(const FormatEntry& format)
{
    return ": the " + format.name + " reader reads only " +
           (format.datasetKind == DatasetKind::folder ? "folders" : "regular files");
}

} // namespace

namespace {

// "" when the reader may open the dataset, else why not.
std::string problemOf(const FormatEntry& format, const std::string& dataset)
{
    if (format.datasetKind == DatasetKind::database || dataset.empty())
        return {};
    const bool wantFolder = format.datasetKind == DatasetKind::folder;
    if (const std::string kind = unreadableKind(dataset, wantFolder); !kind.empty())
        return "The " + format.name + " dataset `" + dataset + "' is " + kind + reads(format);
    if (format.datasetKind != DatasetKind::volumes || std::filesystem::path(dataset).extension() != ".001")
        return {};
    // The reader goes on to the next number until one is missing.
    for (unsigned n = 2;; ++n) {
        const std::string volume = volumeName(dataset, n);
        bool folder = false, regular = false;
        const std::string kind = kindOf(volume, folder, regular);
        if (kind.empty())
            return {};
        if (!regular)
            return "The " + format.name + " dataset `" + dataset + "' goes on in `" + volume +
                   "', which is " + kind + reads(format);
    }
}

} // namespace

bool readerMayOpen(const FormatEntry* format, const std::string& dataset, std::string& error)
{
    if (!format)
        return true;
    std::string problem = problemOf(*format, dataset);
    if (problem.empty())
        return true;
    error = std::move(problem);
    return false;
}

} // namespace vkxengine
