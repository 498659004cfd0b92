#pragma once
// SIGTERM and SIGINT during a translation (the translator's Abort, Ctrl+C): the run is not ended on the
// spot but stops at its next step, aborts its reader and writer, so that their temporary files go and
// the destination stays as it was, and ends with the FAILED verdict. While an object lives the two
// signals are caught; its end gives them back their former handling.

#include <csignal>

namespace vkxengine {

class StopSignals {
public:
    StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;
    ~StopSignals();

    // The signal that asked the run to stop, 0 while none has.
    static int caught();
    // Its name for a message ("SIGTERM").
    static const char* name(int signal);

private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

} // namespace vkxengine
