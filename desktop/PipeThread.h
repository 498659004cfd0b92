#pragma once
// TPipeThread: runs the engine as the piped child of a translation and hands its output lines to the
// main window: each synchronized call takes every whole line that has arrived by then (at most
// MaxLinesPerCall, so the window keeps handling events), and the window handles them one by one in
// order: status reports to the status bar, every other line to the message log. The thread alone
// starts, reads and closes the piped child.

#include "spawn.h"

#include "vcl/Classes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <vector>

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
    // Lines handed over in one synchronized call at most.
    static constexpr int MaxLinesPerCall = 1000;

    // What the engine reads on its standard input (the run's passwords); set before Start.
    QByteArray StandardInput;

    // True once the engine has been started; it stays true after the engine ended.
    bool EngineStarted() const { return engineStarted_; }
    // How the engine ended, once the thread has ended.
    const TChildEnd& EngineEnd() const { return engineEnd_; }
    // Main thread, after an abort: the translator's abort lines are the run's verdict, so the engine's
    // own (its line holding "FAILED" and what follows it) stays out of the log.
    void LeaveOutVerdict() { leaveOutVerdict_ = true; }

protected:
    void Execute() override;

private:
    struct EngineLine {
        int Level;
        QString Text;
    };

    bool startEngine();
    // Adds to Lines every whole line that has arrived, up to MaxLinesPerCall; true at the end of
    // the output.
    bool takeArrivedLines(std::vector<EngineLine>& Lines);
    // Main thread: the lines in order, each to the status bar or to the log.
    void handLines(const std::vector<EngineLine>& Lines);
    void ShowStatusLine(const QString& Line);
    void AddMessageLines(const QStringList& Lines);
    void reportStartFailure();

    TSMemo* Memo_;
    TCommandLine CommandLine_;
    QStatusBar* StatusBar_;
    bool Timings_;
    QString Line_;
    std::atomic<bool> engineStarted_{false};
    TChildEnd engineEnd_;
    // Main thread only.
    bool leaveOutVerdict_ = false;
    bool verdictLeftOut_ = false;
};
