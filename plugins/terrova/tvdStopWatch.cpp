#include "tvdStopWatch.h"

#include <csignal>
#include <signal.h>

namespace
{

constexpr int watchedSignals[] = {SIGTERM, SIGINT};
volatile std::sig_atomic_t stopSignal = 0;
struct sigaction former[2];

struct sigaction& formerOf(int signal)
{
    return former[signal == SIGTERM ? 0 : 1];
}

// Notes the request, then does what the former handling did: its handler is called, a default
// handling (which ends the process) is given back and the signal raised again, an ignored signal stays
// ignored.
extern "C" void noteStop(int signal, siginfo_t* info, void* context)
{
    stopSignal = signal;
    const struct sigaction& before = formerOf(signal);
    if (before.sa_flags & SA_SIGINFO) {
        if (before.sa_sigaction != nullptr)
            before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler == SIG_DFL) {
        sigaction(signal, &before, nullptr);
        raise(signal);
    } else if (before.sa_handler != SIG_IGN) {
        before.sa_handler(signal);
    }
}

} // namespace

tvdStopWatch::tvdStopWatch()
{
    stopSignal = 0;
    struct sigaction action {};
    action.sa_sigaction = noteStop;
    action.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (const int signal : watchedSignals)
        sigaction(signal, &action, &formerOf(signal));
}

tvdStopWatch::~tvdStopWatch()
{
    for (const int signal : watchedSignals)
        sigaction(signal, &formerOf(signal), nullptr);
}

bool tvdStopWatch::requested() const
{
    return stopSignal != 0;
}
