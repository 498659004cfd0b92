#pragma once
// Whether a dataset may be handed to a format's reader or writer. A file format's reader is given
// regular files only (each file of the dataset: each of its numbered volumes for a format that reads
// them, the model beside a transfer file; a folder, for a format that reads folders): a device would
// never end or flood the log with garbage, and opening a FIFO would block the run for good. A writer's
// destination files that exist must be regular files too: a writer replaces them, and a device or a
// FIFO must keep its place. A dataset that does not exist is left to the reader, which says so in its
// own words; a database's dataset is no file and is not looked at. Nothing here opens a dataset.
//
// The destination must not be the source: files are compared by device and inode, so that a link, a
// second name or a volume of the source's set is found whatever it is called.

#include <string>
#include <vector>

namespace vkxengine {

struct FormatEntry;

// The files a dataset is made of, as the format's reader and writer take them: the file the dataset
// names, and beside it the dataset's name with each of the format's file extensions in place of its
// own (as the writer spells it, and as the reader finds it: in the case of the dataset's extension
// first); for a set whose first volume is named name.001 (or is a link to one), also every numbered
// volume after it that exists beside the real first volume, up to one that another user put in a
// sticky folder everybody may write to, which the reader does not take. None for a database.
std::vector<std::string> datasetFiles(const FormatEntry& format, const std::string& dataset);

// Whether a dataset of a format kept in files or folders names nothing that exists: the reason a
// reader that cannot open it may not give.
bool datasetMissing(const FormatEntry* format, const std::string& dataset);
// False, with a message in error naming the format, the path and what it is, when the format's
// reader must not be handed the dataset. Without a format nothing is known and nothing refused.
bool readerMayOpen(const FormatEntry* format, const std::string& dataset, std::string& error);
// False, with a message naming the path, when a file of the destination exists and is no regular file,
// or is a link the writer may not follow (tvStagedFile::target).
bool writerMayWrite(const FormatEntry* format, const std::string& dataset, std::string& error);

// The one file that stands for a dataset of the format when it is locked (DestinationLock): the
// dataset's name, the first of its files for a format whose files come in a pair, the first volume for
// a numbered volume of a set; "" for a database.
std::string destinationKey(const FormatEntry& format, const std::string& dataset);
// What a run writing the dataset locks: destinationKey, and for a format whose files come in a pair
// every other file of the pair, so that a run of another format writing one of them under its own
// name (a SICAD file named like the model of a transfer file) meets the lock too. None for a database.
std::vector<std::string> destinationKeys(const FormatEntry& format, const std::string& dataset);

// A side file the engine writes itself (the log file, a mapping file): false, with a message naming
// what the file is for and the path, when it exists and is no regular file, or is a link that may not
// be followed.
bool sideFileMayBeWritten(const std::string& what, const std::string& path, std::string& error);

// The name a file goes by whatever it is called: its folder's canonical path and its name (a link's
// target for a link), for a file that need not exist yet.
std::string canonicalName(const std::string& file);

// A file named in two roles: the role and the name under which each side knows it.
struct NamedFile {
    std::string role; // "destination", "source", "log file"
    std::string path;
};
// "" when no file of one list is a file of the other (by device and inode, or for files that do not
// exist yet by canonical name), else a message naming both.
std::string sameFileIn(const std::vector<NamedFile>& written, const std::vector<NamedFile>& others);

} // namespace vkxengine
