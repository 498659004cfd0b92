#pragma once
// TPipeThread: runs the engine as the piped child of a translation and hands each of its output
// lines to the main window, one synchronized call a line: status reports to the status bar, every
// other line to the message log. The thread alone starts, reads and closes the piped child.

#include "spawn.h"

#include "vcl/Classes.h"

#include <QString>

class QStatusBar;
class TSMemo;

// Terminate (an abort, or the window closing) before the engine has started keeps it from starting,
// or kills it as soon as it has, and no start-failure box is shown for the run.
class TPipeThread : public vcl::TThread {
public:
    // Not started yet: the caller sets OnTerminate and calls Start.
    TPipeThread(TSMemo* Memo, const TCommandLine& CommandLine, QStatusBar* StatusBar, bool Timings);

    // The engine is tried this often, this many milliseconds apart, before the start is given up.
    static constexpr int StartTries = 5;
    static constexpr int StartDelayMs = 100;
    static constexpr const char* StartFailure =
        "Unable to start the VKX -- check that VKX.EXE is in your path";

protected:
    void Execute() override;

private:
    bool startEngine();
    // Main thread: the current line to the status bar or to the log.
    void ShowStatusLine();
    void AddMessageLine();

    TSMemo* Memo_;
    TCommandLine CommandLine_;
    QStatusBar* StatusBar_;
    bool Timings_;
    QString Line_;
};
