/*
 * Runs an external player for wave files and keeps its one process handle in a shared variable,
 * which playWaveAsync and stopSound touch only while holding soundMutex.
 */
#include "sound.h"

#include "process.h"
#include "programlookup.h"

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace vkxos {

namespace {

std::mutex soundMutex;
ProcessHandle playing;

std::string findPlayer()
{
    for (const char* player : {"aplay", "paplay", "pw-play"})
        if (std::string path = findProgram(player); !path.empty())
            return path;
    return {};
}

// The caller already holds soundMutex, which one thread cannot lock twice.
void stopLocked()
{
    playing.kill();
    playing = {};
}

} // namespace

bool playWaveAsync(const std::string& path)
{
    std::lock_guard lock(soundMutex);
    // Stopping comes before the checks, so an empty path or a missing player still silences the
    // old sound.
    stopLocked();
    const std::string player = findPlayer();
    if (player.empty() || path.empty())
        return false;
    playing = startProcess({player, path}, -1, false);
    return playing.valid();
}

void stopSound()
{
    std::lock_guard lock(soundMutex);
    stopLocked();
}

void beep()
{
    const int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (tty < 0)
        return;
    [[maybe_unused]] const ssize_t written = write(tty, "\a", 1);
    close(tty);
}

} // namespace vkxos
