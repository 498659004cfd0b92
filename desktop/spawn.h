#pragma once
// Starting the suite's other programs: detached programs that run on their own, and one piped child
// at a time whose standard output and standard error are read line by line and classified by the
// engine's tags. How the piped child ended is read only to tell an engine that died without its
// verdict (WaitChildEnd).

#include <QByteArray>
#include <QString>
#include <QStringList>

// A command line: the program's bare name ("VKX", "vkxlook.exe"), then the arguments. Arguments are
// passed as they stand, never through a shell, so blanks and quotes in a value cannot split it or
// add arguments. The program is found by the program search (own folder, then PATH).
using TCommandLine = QStringList;

// Levels of ReadPipedLine: the translator's own numbers, not the engine's log levels.
enum : int {
    lvStatusReport = 0, // "|STATRP|"
    lvInform = 1,       // "|INFORM|", and lines without a tag
    lvStatistics = 2,   // "|STATS |"
    lvWarning = 3,      // "|WARN  |"
    lvFatal = 4,        // "|FATAL |"
    lvError = 5,        // "|ERROR |"
    lvWaiting = -1,     // nothing complete arrived; the child may still write
    lvEnded = -2,       // the output has ended (or no child was started)
};

// Starts a program that runs on its own; 0 = started, 1 = failed. Never waited for.
int RunDetached(const TCommandLine& CommandLine);
// Starts the piped child; 0 = started, 1 = failed (not found, not startable, or a piped child is
// already running: its output would be lost). Input is what the child reads on its standard input
// (passwords, which no command line or file may show), then its end.
int StartPiped(const TCommandLine& CommandLine, const QByteArray& Input = {});
// The next line of the piped child without its line end, and its level. Only whole lines are
// returned; once the output has ended, a rest without a line end comes as a last line, then
// lvEnded. Waits about 500 ms before answering lvWaiting. Without KeepTags a leading tag is removed.
int ReadPipedLine(QString& Line, bool KeepTags);
// As ReadPipedLine, without waiting: lvWaiting at once when no whole line has arrived yet.
int ReadPipedLineNow(QString& Line, bool KeepTags);
// How the piped child ended.
struct TChildEnd {
    bool Ended = false; // false: it had not ended within the wait
    int Signal = 0;     // the signal that ended it; 0 when it exited
    int ExitCode = 0;
};
// Waits up to TimeoutMs (forever when negative) for the piped child to end, after lvEnded and before
// ClosePipes (until then KillChild reaches it).
TChildEnd WaitChildEnd(int TimeoutMs);
// Closes the pipe and clears the running flag; call after lvEnded.
void ClosePipes();
// True from a successful StartPiped until ClosePipes.
bool ChildRunning();
// Ends the piped child with its process group while it runs: SIGTERM first, so that the engine can
// abort its writer and remove its temporary files, then SIGKILL when it has not ended after
// KillGraceMs. Never waits; the reader then sees the end. True when the child was still running and
// got the signal.
bool KillChild();
inline constexpr int KillGraceMs = 3000;

// The level a line's first tag gives it (searched in the order of the levels), else lvInform.
int LineLevel(const QString& Line);
// The line without a leading tag; a line of no more than a tag is kept whole.
QString WithoutLeadingTag(const QString& Line);

// Ends a piped child and returns the unit to its state at start (for tests).
void ResetSpawnUnit();
