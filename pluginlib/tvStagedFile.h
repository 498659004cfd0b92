#pragma once
// Output that is complete or absent. A staged file is written to a private temporary file in its
// destination's folder and takes the destination's name only on commit: until then a reader of the
// destination sees the old file whole, and a failed, aborted or killed writer leaves it as it was.
// The temporary file is named after the destination ("plan.sqd" is staged as
// "plan.sqd.vkxtmp-XXXXXX"), so that one left by a killed process can be told for what it is.
//
// Only a regular file is ever replaced: a destination that is a device, FIFO, socket or folder is
// refused when the file is made and again before the rename. A destination that is a symbolic link is
// written through it (the link stays and its target gets the new content) where the system's
// protected-links rule would follow it; a link another user put in a sticky folder open to everybody
// is refused, and so is another user's file there (the protected-regular rule). The rule holds for every
// name of the path, not only the last: the path is walked name by name (tvWalkedPath), and the
// temporary file, the look at the old file and the rename all go through the folder the walk
// opened. A committed file is flushed to the disk before the rename. It takes the permissions, access
// ACL, owner and group of the file it replaces (owner and group as far as the user may set them), all
// from the one look at that file which also decided that it may be replaced; a new file has the mode
// its maker chose, else the mode a new file gets (0666 less the process's umask).

#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tvFiles.h"

class tvStagedFile {
public:
    // What a staged file's name holds between its destination's name and six chosen characters.
    static constexpr const char* kMarker = ".vkxtmp-";
    // No mode chosen: 0666 less the process's umask.
    static constexpr mode_t kDefaultMode = static_cast<mode_t>(-1);

    tvStagedFile() = default;
    tvStagedFile(const tvStagedFile&) = delete;
    tvStagedFile& operator=(const tvStagedFile&) = delete;
    // Removes the temporary file unless it was committed.
    ~tvStagedFile();

    // Makes the temporary file beside the destination; false, with error() naming the path, when it
    // cannot be made. The destination itself is not touched. A destination that does not exist yet
    // is made with newMode when one is given (a file that may hold a password stays private), else
    // with the mode a new file gets; a file replaced keeps its own.
    bool create(const std::string& destination, mode_t newMode = kDefaultMode);
    // Open for writing (and reading) until commit or discard; -1 when there is no file.
    int descriptor() const { return fd_; }
    // Writes all the bytes; false with error() when the file refused one.
    bool write(const void* bytes, std::size_t size);

    // Flushes the file to the disk and closes it (the first half of a commit); false with error().
    bool finish();
    // Renames the finished file over the destination; false with error(), and the temporary file
    // removed, when it cannot be (the destination then stays as it was).
    bool rename();
    // finish, then rename.
    bool commit();
    // Removes the temporary file; the destination stays as it was.
    void discard();

    // The file a destination names: the name itself, or, where a link on its path was followed, the
    // file it leads to (by its folder's real name; a link at the end that leads nowhere stays the
    // name). A link anywhere on the path is followed, and a file there replaced, only where the
    // system's protected-links and protected-regular rules would let it: outside a sticky folder that
    // everybody may write to, or when the link or file belongs to this user or to the folder's owner.
    // False, with error naming the link or file and why, otherwise. A folder of the path that does not
    // exist (or is a plain file) leaves the name as it is.
    static bool target(const std::string& destination, std::string& file, std::string& error);

    // Removes the temporary files of the destination that a process of this user, killed before it
    // could, left beside it, and answers how many went. Call it only while no other process of this
    // user writes the destination (the engine holds the destination's lock for the run): a live
    // writer's temporary file would go too. Other users' files stay.
    static int removeLeftovers(const std::string& destination);

    bool staged() const { return !temporary_.empty(); }
    bool committed() const { return committed_; }
    // The path the file is committed to (a link's target for a link), and the temporary file's.
    const std::string& destination() const { return destination_; }
    const std::string& temporaryPath() const { return temporary_; }
    // "`path': reason" of the last failure; empty while nothing failed.
    const std::string& error() const { return error_; }

private:
    bool fail(const std::string& path, int errorNumber);

    int fd_ = -1;
    tvWalkedPath folder_; // the destination's folder and its last name, from create on
    std::string destination_;
    std::string temporary_;     // as a path, for messages
    std::string temporaryName_; // in the folder
    std::string error_;
    mode_t newMode_ = kDefaultMode;
    bool committed_ = false;
};

// The files of one output, committed together: every file is flushed to the disk before the first
// is renamed, so that a full disk or a failing write leaves every destination as it was (only a
// rename refused after others were done leaves those done). Files that were not committed are
// removed when the set is destroyed.
class tvStagedFiles {
public:
    // A new staged file of the set; null, with error(), when it cannot be made.
    tvStagedFile* create(const std::string& destination);
    // Finishes every file, then renames each in the order they were made. False with error(), the
    // files not yet renamed removed, when any fails.
    bool commitAll();
    void discardAll();
    bool empty() const { return files_.empty(); }
    const std::string& error() const { return error_; }

private:
    std::vector<std::unique_ptr<tvStagedFile>> files_;
    std::string error_;
};
