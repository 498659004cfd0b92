#include "PipeThread.h"

#include "BoxLinks.h"
#include "EngineOutput.h"
#include "Tsmcode.h"

#include "vcl/Dialogs.h"

#include <QStatusBar>

TPipeThread::TPipeThread(TSMemo* Memo, const TCommandLine& CommandLine, QStatusBar* StatusBar, bool Timings)
    : Memo_(Memo), CommandLine_(CommandLine), StatusBar_(StatusBar), Timings_(Timings)
{
    FreeOnTerminate = true;
}

bool TPipeThread::startEngine()
{
    for (int attempt = 0; attempt < StartTries && !Terminated(); ++attempt) {
        msleep(StartDelayMs);
        if (!Terminated() && StartPiped(CommandLine_, StandardInput) == 0) {
            engineStarted_ = true;
            // An abort that came while the engine was starting ends it at once.
            if (Terminated())
                KillChild();
            return true;
        }
    }
    return false;
}

void TPipeThread::Execute()
{
    if (!startEngine()) {
        if (!Terminated())
            reportStartFailure();
        return;
    }
    std::vector<EngineLine> lines;
    for (bool ended = false; !ended;) {
        const int level = ReadPipedLine(Line_, Timings_);
        if (level == lvEnded)
            break;
        if (level == lvWaiting)
            continue;
        lines.push_back({level, Line_});
        ended = takeArrivedLines(lines);
        Synchronize([this, &lines] { handLines(lines); });
        lines.clear();
    }
    // The output can end before the engine does; until it has ended, an abort still reaches it.
    while (!(engineEnd_ = WaitChildEnd(StartDelayMs)).Ended) {
    }
    ClosePipes();
}

bool TPipeThread::takeArrivedLines(std::vector<EngineLine>& Lines)
{
    while (Lines.size() < size_t(MaxLinesPerCall)) {
        const int level = ReadPipedLineNow(Line_, Timings_);
        if (level == lvEnded)
            return true;
        if (level == lvWaiting)
            return false;
        Lines.push_back({level, Line_});
    }
    return false;
}

void TPipeThread::reportStartFailure()
{
    Line_ = StartFailure;
    // A run aborted or closed meanwhile is over: nobody waits for the box any more. The log says
    // so too, where the run's other lines stand.
    Synchronize([this] {
        if (Terminated())
            return;
        Memo_->AddLine(Line_);
        vcl::MessageDlg(Line_, vcl::TMsgDlgType::mtError, vcl::mbOK);
    });
}

void TPipeThread::handLines(const std::vector<EngineLine>& Lines)
{
    // Neighbouring log lines go into the log in one edit; a status report between them keeps its place.
    QStringList logLines;
    for (const EngineLine& line : Lines) {
        if (line.Level != lvStatusReport) {
            verdictLeftOut_ = verdictLeftOut_ || (leaveOutVerdict_ && line.Text.contains("FAILED"));
            if (!verdictLeftOut_)
                logLines.append(line.Text);
            continue;
        }
        AddMessageLines(logLines);
        logLines.clear();
        ShowStatusLine(line.Text);
    }
    AddMessageLines(logLines);
}

void TPipeThread::ShowStatusLine(const QString& Line)
{
    const QString text = StatusLineText(Line, Timings_);
    if (text.isEmpty())
        StatusBar_->clearMessage();
    else
        StatusBar_->showMessage(text);
}

void TPipeThread::AddMessageLines(const QStringList& Lines)
{
    Memo_->AddLines(Lines);
    for (const QString& line : Lines)
        FeedSeedValues(line);
}
