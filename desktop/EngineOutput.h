#pragma once
// What the main window makes of the engine's output lines: the status-bar text of a status report,
// the DGN seed values some lines carry, and the verdict on a finished run.

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

struct TChildEnd;

// The status-bar text of a status-report line. With timings the engine puts a 30-character prefix
// and the tag first, so a line longer than 38 characters shows from its 39th.
QString StatusLineText(const QString& Line, bool Timings);

// Seed values of the DGN writer: a line whose text (after a timing prefix and tag) begins with "*"
// and is longer than 3 characters carries a value after each of these names.
enum class TSeedSetting { OriginX, OriginY, UorsPerSub };

struct TSeedValue {
    TSeedSetting Setting;
    long double Value;
};

// The values found in Line, in the order of the names above. A value is the text starting one
// character after the name, at most 100 characters, trimmed; one that is not a number is left out.
std::vector<TSeedValue> SeedValuesOf(const QString& Line);

// The verdict on a run from its log (only a log of more than two lines is judged): "SUCCESSFUL" in
// the next-to-last line is a success; "FAILED" in either of the last two lines is a failure, which
// wins over the success.
struct TRunVerdict {
    bool Successful = false;
    bool Failed = false;
};

TRunVerdict VerdictOf(const QStringList& LogLines);

// The lines that end the log of an engine run that died without its verdict: ended by a signal (as
// the out-of-memory killer ends it) or with an exit code other than 0, and neither "SUCCESSFUL" nor
// "FAILED" in the last two lines. The first says how it ended, the second is What's "FAILED". None for
// a run that told its verdict, or ended with 0.
QStringList UnexpectedEndLines(const TChildEnd& End, const QStringList& LogLines, const QString& What);
// The error lines of an engine run (FATAL and ERROR, in order) without its verdict: why it failed.
QStringList ReasonLines(const std::vector<std::pair<int, QString>>& Lines);

// The status label's texts.
inline const QString ReadyStatus = QStringLiteral("Ready");
inline const QString TranslatingStatus = QStringLiteral("Translating...");
inline const QString SuccessfulStatus = QStringLiteral("Ready (Previous Translation Successful)");
inline const QString FailedStatus = QStringLiteral("Ready (Previous Translation Failed)");

// The status label after a run with this verdict.
QString StatusOfVerdict(const TRunVerdict& Verdict);
