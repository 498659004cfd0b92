#pragma once
// The files a run writes are its own for the run: a second run that would write one of them ends
// before it writes anything, instead of both interleaving their records in one file.
//
// The lock is an advisory lock on a small file of the user's runtime folder ($XDG_RUNTIME_DIR, else a
// private folder in the temporary folder), named after the destination's canonical path: nothing is
// put beside the destination, and the lock holds whatever happens to the destination's name while the
// run renames its new file over it. A released lock takes its file away; the system releases the lock
// when the run's process ends, however it ends (a killed run's file stays, and is taken again by the
// next run). Runs of other users are not seen.

#include <string>
#include <vector>

namespace vkxengine {

class DestinationLock {
public:
    DestinationLock() = default;
    DestinationLock(const DestinationLock&) = delete;
    DestinationLock& operator=(const DestinationLock&) = delete;
    ~DestinationLock();

    // Locks every file. False, with error naming the file, when one is in use by another run (the
    // files locked so far are released), or when no lock can be taken.
    bool lock(const std::vector<std::string>& files, std::string& error);
    void release();

    // The folder that holds the lock files, made private when it is missing; "" with error when it
    // cannot be used.
    static std::string lockFolder(std::string& error);

private:
    struct Held {
        int fd;
        std::string path;
    };
    std::vector<Held> held_;
};

// Removes the temporary files that writers of this user, killed before they could, left beside the
// files; call it holding their lock. Answers a line for each file that had some, to be logged.
std::vector<std::string> removeLeftStagedFiles(const std::vector<std::string>& files);

} // namespace vkxengine
