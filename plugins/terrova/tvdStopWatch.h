#pragma once
// A stop asked of the process (SIGTERM or SIGINT: the translator's Abort, Ctrl+C) while the plug-in
// waits for a lock another session holds. The wait would otherwise last until the lock goes: the
// request is noted here and passed on to the handler that was there (the engine's, which then ends the
// run), so that the wait ends within its next step. While a watch lives both signals are noted; its
// end gives them their former handling back. One watch at a time.

class tvdStopWatch
{
public:
    tvdStopWatch();
    tvdStopWatch(const tvdStopWatch&) = delete;
    tvdStopWatch& operator=(const tvdStopWatch&) = delete;
    ~tvdStopWatch();

    // Whether a stop was asked for since the watch began.
    bool requested() const;
};
