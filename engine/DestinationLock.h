#pragma once
// The files a run writes are its own for the run: a second run that would write them ends before it
// writes anything, instead of both interleaving their records in one file or one taking away the
// other's staged file.
//
// One lock per destination, held on a small file beside it in its real folder ("plan.sqd.vkxlock"
// beside "plan.sqd"), so that every name of the destination (a link to it, "link/../plan.sqd", a bind
// mount of its folder) meets the one lock, whatever the environment of the run. The lock is an
// advisory lock that the system releases when the run's process ends, however it ends; a released
// lock takes its file away (a killed run's stays, and is taken again by the next run). Runs of other
// users meet the lock too. In a sticky folder, where no user may replace another's files, each user
// locks a file of his own, so that nobody else can hold a destination's lock for him.
//
// A destination whose folder does not exist yet (a writer may make it) is locked in the nearest folder
// that exists, under its path from there; every lock also looks at the folders above its own for such
// a lock, so that a run into a folder made meanwhile still meets it. A destination where this run can
// make no file (below a plain file, in a folder it may not write to) is written by no run of it and
// needs no lock: its writer then says what keeps it from writing.

#include <string>
#include <vector>

namespace vkxengine {

class DestinationLock {
public:
    DestinationLock() = default;
    DestinationLock(const DestinationLock&) = delete;
    DestinationLock& operator=(const DestinationLock&) = delete;
    ~DestinationLock();

    // Locks the destination (the file that stands for a dataset, destinationKey); "" locks nothing.
    // False, with error naming the destination, when another run holds it or no lock can be taken.
    bool lock(const std::string& destination, std::string& error);
    // Locks every file (destinationKeys), all or none.
    bool lock(const std::vector<std::string>& destinations, std::string& error);
    void release();

private:
    struct Held {
        int folder = -1; // the folder that holds the lock file
        int fd = -1;     // the locked file
        std::string name;
    };
    bool lockOne(const std::string& destination, std::string& error);
    void release(Held& held);

    std::vector<Held> held_;
};

// Removes the temporary files that writers of this user, killed before they could, left beside the
// files; call it holding their lock. Answers a line for each file that had some, to be logged.
std::vector<std::string> removeLeftStagedFiles(const std::vector<std::string>& files);

} // namespace vkxengine
