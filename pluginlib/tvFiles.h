#pragma once
// Small file-system helpers: splitting and joining paths, new temporary files, creating the folders of
// a path, time-stamped log lines and a directory scan. None of them reports an error beyond a missing
// or empty result.

#include <cstddef>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

#include "tvtString.h"

// Drive ("C:", kept with its colon), folder (with its final separator), name and extension (with its
// full stop). Both "/" and "\" separate folders. Outputs that are null are not wanted; a null path
// gives empty parts.
void tvSplitPath(const char* path, tvtString* drive, tvtString* folder, tvtString* name, tvtString* extension);
void tvSplitPath(const tvtString& path, tvtString* drive, tvtString* folder, tvtString* name,
                 tvtString* extension);

// The drive letter and a colon (when a drive is given), the folder followed by "/" unless it ends in a
// separator, the name, and a full stop (unless the extension begins with one) and the extension.
tvtString tvMakePath(const tvtString& drive, const tvtString& folder, const tvtString& name,
                     const tvtString& extension);

// A new, empty, private file in the temporary folder, named "tv" and six chosen characters; "" when
// none could be made.
tvtString tvTempFileName();

// The folder of a path as the system takes it ("." for a bare name, "/" for a name in the root), and
// the path's last name; only "/" separates.
std::string tvFolderOf(const std::string& path);
std::string tvLastName(const std::string& path);

// The file beside a dataset with another extension in place of its own (a name without one gets it
// appended; "/" and "\" end a folder), spelt in the case of the dataset's own extension where such a
// file exists, else in the other case where that one does; the first spelling when neither exists.
// "PLAN.ITF" with ".ili" gives "PLAN.ILI", or "PLAN.ili" when only that lies beside it; a name in
// lower case, or without an extension, looks for the lower case first.
std::string tvFileBeside(const std::string& dataset, const std::string& extension);

// Numbered volumes of a set: name.001, name.002, ..., name.010, ..., name.1000. The name of volume n
// (from 1) of the set whose first volume is first, and whether a name is that of a first volume.
std::string tvVolumeName(const std::string& first, unsigned n);
bool tvIsFirstVolume(const std::string& name);
// The folder and name a set's further volumes take from its first volume: the file a link leads to
// (through every link, by its real path), else the name itself.
std::string tvRealVolume(const std::string& first);
// "" when the further volume may be taken into the set whose first volume is first; else why not, in
// words that follow its name: it belongs to a user other than the first volume's owner, this user and
// the folder's owner, in a sticky folder that everybody may write to, where anybody can put a file
// under the next free number.
std::string tvPlantedVolume(const std::string& volume, const std::string& first);

// The system's protected-links and protected-regular rules, which the engine applies itself whether or
// not the kernel does: in a sticky folder that everybody may write to (where anybody may put a link or
// a file under a name another user is about to write), a link is followed, and a file written into,
// only when it belongs to this user or to the folder's owner.
bool tvOpenToEverybody(const struct stat& folder);
bool tvMayFollowLink(const struct stat& link, const struct stat& folder);
bool tvMayWriteInto(const struct stat& file, const struct stat& folder);

// A path reached name by name as those rules let this user reach it: from "/" or the working folder,
// each folder opened without following a link, and a link followed (there, or at the end with
// followLast) only where tvMayFollowLink allows it. A link that is refused anywhere on the path ends
// the walk, not only one at its end, and nothing opened afterwards by the folder's descriptor can be
// led elsewhere by a link put on the path meanwhile. With followLast a link at the end is followed
// to its file; one that leads nowhere stays the last name.
class tvWalkedPath {
public:
    tvWalkedPath() = default;
    tvWalkedPath(const tvWalkedPath&) = delete;
    tvWalkedPath& operator=(const tvWalkedPath&) = delete;
    ~tvWalkedPath();

    // False with error() (and errorNumber(): ENOENT where a folder of the path is missing, ELOOP for a
    // link refused or too many links, ENOTDIR) when the path's folder cannot be reached.
    bool walk(const std::string& path, bool followLast);
    // The folder that holds the last name (opened with O_PATH), -1 before a walk succeeded.
    int folder() const { return folder_; }
    // The last name ("" for a path that ends in "/" or names a folder as "/" or "."), and the
    // folder's real path ("/" joined).
    const std::string& name() const { return name_; }
    const std::string& folderPath() const { return folderPath_; }
    // The folder's real path and the last name.
    std::string path() const;
    // Whether a link was followed on the way: path() then names another place than the path walked.
    bool followedLink() const { return followedLink_; }
    const std::string& error() const { return error_; }
    int errorNumber() const { return errorNumber_; }
    void reset();

private:
    bool fail(const std::string& where, int errorNumber);

    int folder_ = -1;
    std::string name_;
    std::string folderPath_;
    bool followedLink_ = false;
    std::string error_;
    int errorNumber_ = 0;
};

// Creates every missing folder along the path ("\" counts as "/"); what follows the last separator is a
// file name and is not created.
void tvMakeDirectories(const char* path);

// What a path is when it is no regular file ("a folder", "a FIFO", "a character device", "a block
// device", "a socket"); "" for a regular file and for a path that does not exist. Links are followed.
// A side file that a plug-in reads or copies (a model, a file to copy) is looked at first: a FIFO
// would block the run for good and a device would never end.
std::string tvNotRegularFile(const char* path);
// Reads a whole regular file of at most maxBytes into text: "" when it was read, else why not, in
// words that follow the path ("is a FIFO", "is larger than 1048576 bytes", "cannot be opened: ...").
// Opening never blocks, whatever the path names.
std::string tvReadRegularFile(const char* path, std::string& text, std::size_t maxBytes);

// Appends one line (ended by CR LF) to a log file; a name without a folder is placed in the
// installation's log folder (nothing is written when there is none). With time the line begins with
// "(", the local time as "Mon Dec 14 21:51:43 2026", and ") ". Without a file name the line goes to the
// engine's log (tvConsoleLine), never to standard output, which is the engine's tagged log.
void tvAppendLogLine(const char* fileName, const char* text, bool withTime);

// The names in a folder that match a pattern such as "data/*.itf" (shell wildcards, "\" accepted as a
// separator). The folder is released when the scan ends or is destroyed.
class tvDirectoryScan {
public:
    tvDirectoryScan() = default;
    tvDirectoryScan(const tvDirectoryScan&) = delete;
    tvDirectoryScan& operator=(const tvDirectoryScan&) = delete;
    ~tvDirectoryScan();

    bool findFirst(const char* pattern);
    bool findNext();
    // The current entry's name; false before a successful find.
    bool fileName(tvtString& name) const;
    // As above into a caller buffer of size bytes; false when the name does not fit.
    bool fileName(char* buffer, std::size_t size) const;

private:
    void release();

    DIR* dir_ = nullptr;
    tvtString pattern_;
    tvtString current_;
};
