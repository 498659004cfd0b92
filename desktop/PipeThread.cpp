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
        if (!Terminated() && StartPiped(CommandLine_) == 0) {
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
        if (Terminated())
            return;
        Line_ = StartFailure;
        // A run aborted or closed meanwhile is over: nobody waits for the box any more.
        Synchronize([this] {
            if (!Terminated())
                vcl::MessageDlg(Line_, vcl::TMsgDlgType::mtError, vcl::mbOK);
        });
        return;
    }
    for (int level; (level = ReadPipedLine(Line_, Timings_)) != lvEnded;) {
        if (level == lvWaiting)
            continue;
        if (level == lvStatusReport)
            Synchronize([this] { ShowStatusLine(); });
        else
            Synchronize([this] { AddMessageLine(); });
    }
    ClosePipes();
}

void TPipeThread::ShowStatusLine()
{
    const QString text = StatusLineText(Line_, Timings_);
    if (text.isEmpty())
        StatusBar_->clearMessage();
    else
        StatusBar_->showMessage(text);
}

void TPipeThread::AddMessageLine()
{
    Memo_->AddLine(Line_);
    FeedSeedValues(Line_);
}
