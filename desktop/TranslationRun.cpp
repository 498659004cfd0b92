#include "TranslationRun.h"

#include "BoxLinks.h"
#include "EngineOutput.h"
#include "Generate.h"
#include "Gui.h"
#include "Main.h"
#include "MapScan.h"
#include "PipeThread.h"
#include "RunFiles.h"
#include "Tsmcode.h"
#include "spawn.h"

#include "vcl/Dialogs.h"
#include "vcl/Sound.h"
#include "vcl/SysUtils.h"

#include <QLabel>
#include <QStatusBar>

#include <utility>

using namespace vcl;

namespace {

// The Main unit with the lists a run fills; the window creates them, a run without one makes them.
MainUnitState& runUnit()
{
    auto& unit = MainUnit();
    for (auto* list : {&unit.GuiLines, &unit.DefaultMacros, &unit.RememberedArguments})
        if (!*list)
            *list = std::make_unique<TStringList>();
    return unit;
}

} // namespace

TTranslationRun::~TTranslationRun()
{
    EndForClose();
}

void TTranslationRun::RunFile(const QString& FileName)
{
    auto& unit = MainUnit();
    unit.RunFromFile = true;
    unit.MappingFileGenerated = false;
    try {
        ScanMappingFile(FileName);
    } catch (const EFileError& failure) {
        MessageDlg(QString::fromStdString(failure.what()), TMsgDlgType::mtError, mbOK);
        return;
    }
    TStringList macros;
    const TStringList extraLines;
    BuildUserGuiList(macros);
    if (AskMappingFileArguments(macros) != mrCancel)
        StartTranslation(macros, extraLines, FileName);
}

void TTranslationRun::Translate()
{
    auto& unit = MainUnit();
    unit.MappingFileGenerated = false;
    unit.RunFromFile = false;
    TXlateAnswers request;
    if (!AskTranslation || !AskTranslation(request))
        return;
    unit.TranslationDestDataset = request.DestDataset;
    if (request.MappingFile == "*") {
        unit.MappingFileGenerated = true;
        try {
            MakeTempFile(unit.GeneratedMappingFile);
        } catch (const ETempFileError& failure) {
            unit.MappingFileGenerated = false;
            MessageDlg(QString::fromStdString(failure.what()), TMsgDlgType::mtError, mbOK);
            return;
        }
        request.MappingFile = unit.GeneratedMappingFile;
        GenerateUnit().LastFailure.clear();
        if (!GenerateMappingFile ||
            !GenerateMappingFile({request.SourceKeyword, request.DestFormat, request.SourceDataset,
                                  request.MappingFile, request.PrefixedPairs, request.Identifiers}))
            DeleteFile(request.MappingFile);
    }
    if (!FileExists(request.MappingFile)) {
        // What the engine said is the reason; without it the format or the dataset is the likely one.
        const QString& reason = GenerateUnit().LastFailure;
        const QString unable = "Unable to generate mapping file for source dataset \"" + request.SourceDataset + "\"";
        MessageDlg(!unit.MappingFileGenerated
                       ? "Mapping file \"" + request.MappingFile + "\" could not be opened -- check to ensure that it exists"
                   : reason.isEmpty() ? unable + " -- check that the format is correct and that the dataset is not corrupt"
                                      : unable + ":\n" + reason,
                   TMsgDlgType::mtError, mbOK);
        dropGeneratedMappingFile();
        return;
    }
    try {
        ScanMappingFile(request.MappingFile);
    } catch (const EFileError& failure) {
        MessageDlg(QString::fromStdString(failure.what()), TMsgDlgType::mtError, mbOK);
        dropGeneratedMappingFile();
        return;
    }
    FixTrailingBackslash(request.SourceDataset);
    FixTrailingBackslash(request.DestDataset);
    TStringList& macros = request.PlainPairs;
    macros.Add("SourceDataset");
    macros.Add(request.SourceDataset);
    macros.Add("DestDataset");
    macros.Add(request.DestDataset);
    BuildUserGuiList(macros);
    if (AskMappingFileArguments(macros) == mrCancel) {
        dropGeneratedMappingFile();
        return;
    }
    // The pair the run takes, where the user can see it before the engine's lines.
    const QString pair = CoordSysPairLine(request.SourceCoordSys, request.DestCoordSys);
    StartTranslation(macros, request.ExtraLines, request.MappingFile, pair.isEmpty() ? QStringList() : QStringList{pair});
}

void TTranslationRun::ScanMappingFile(const QString& FileName)
{
    auto& unit = runUnit();
    if (FileName != unit.LastScannedMappingFile) {
        unit.LastScannedMappingFile = FileName;
        unit.RememberedArguments->Clear();
    }
    unit.GuiLines->Clear();
    unit.DefaultMacros->Clear();
    TMappingFileScan scan = ScanMappingFileText(FileName);
    *unit.GuiLines = std::move(scan.GuiLines);
    *unit.DefaultMacros = std::move(scan.DefaultMacros);
}

void TTranslationRun::BuildUserGuiList(const TStringList& Macros)
{
    auto& unit = runUnit();
    ::BuildUserGuiList(*unit.GuiLines, Macros, unit.GuiTitle, unit.GuiItems);
}

int TTranslationRun::AskMappingFileArguments(TStringList& Macros)
{
    auto& unit = runUnit();
    return ::AskMappingFileArguments(unit.GuiItems, Macros, *unit.RememberedArguments, *unit.DefaultMacros,
                                     unit.GuiTitle);
}

void TTranslationRun::StartTranslation(const TStringList& Macros, const TStringList& ExtraLines,
                                       const QString& MappingFile, const QStringList& Heading)
{
    auto& unit = MainUnit();
    const TParameterFile parameters{Macros, MappingFile, ExtraLines};
    // Refused before anything is written: a line break would let a value pass as a line of its own.
    if (const QString refusal = ParameterFileRefusal(parameters); !refusal.isEmpty()) {
        abandonRun(refusal);
        return;
    }
    if (unit.DeleteTempFiles)
        Controls.Log->ClearLines();
    Controls.SetRunControlsEnabled(false);
    try {
        unit.ParameterFileName = WriteParameterFile(parameters);
    } catch (const ETempFileError& failure) {
        abandonRun(QString::fromStdString(failure.what()));
        return;
    }
    setStatusLine(ReadingMappingFile);
    Controls.Log->AddLine(ReadingMappingFile);
    Controls.Log->AddLines(Heading);
    Controls.StatusLabel->setText(TranslatingStatus);
    // The engine replaces a destination only when its run succeeds, so nothing is cleared before it:
    // the viewer shows a GIF destination only when the run wrote it anew.
    gifBefore_ = unit.RunFromFile ? QString() : FileVersion(unit.TranslationDestDataset);

    const bool timings = Controls.Timings && Controls.Timings();
    TCommandLine command = {"VKX", unit.ParameterFileName, "LOG_STANDARDOUT", "YES"};
    if (timings)
        command << "LOG_TIMINGS"
                << "YES";
    const QByteArray secrets = SecretMacroInput(Macros);
    AddMacroInputOption(command, secrets);
    auto* thread = new TPipeThread(Controls.Log, command, Controls.StatusBar, timings);
    thread->StandardInput = secrets;
    thread->OnTerminate = [this] { TranslationDone(); };
    aborted_ = false;
    PipeThread = thread;
    thread->Start();
}

void TTranslationRun::TranslationDone()
{
    auto& unit = MainUnit();
    const bool aborted = std::exchange(aborted_, false);
    if (aborted) {
        Controls.Log->AddLine("Aborting Translation...");
        Controls.Log->AddLine(" ");
        Controls.Log->AddLine("Translation Aborted.");
    } else if (const auto* pipe = dynamic_cast<const TPipeThread*>(PipeThread.data()); pipe && pipe->EngineStarted()) {
        // An engine that died has no verdict of its own: the log gives it one.
        Controls.Log->AddLines(UnexpectedEndLines(pipe->EngineEnd(), lastLogLines(), "Translation"));
    }
    setStatusLine("");
    dropGeneratedMappingFile();
    if (!unit.RunFromFile && IsGifDestination(unit.TranslationDestDataset) &&
        FileVersion(unit.TranslationDestDataset) != gifBefore_)
        if (const QString viewer = GifViewerProgram(); !viewer.isEmpty())
            RunDetached({viewer, unit.TranslationDestDataset});
    if (unit.DeleteTempFiles)
        DeleteFile(unit.ParameterFileName);
    Controls.StatusLabel->setText(ReadyStatus);
    playVerdict();
    // The question whether to abort has lost its object; the log tells why it went.
    if (abortQuestion_) {
        Controls.Log->AddLine(EndedBeforeAbortAnswer);
        abortQuestion_->Withdraw();
    }
    Controls.SetRunControlsEnabled(true);
}

QStringList TTranslationRun::lastLogLines() const
{
    // The verdict reads the last lines only; a long log is not copied for it.
    TSMemo* log = Controls.Log;
    QStringList lines;
    for (int line = std::max(0, log->LineCount() - 3); line < log->LineCount(); ++line)
        lines.append(log->Line(line));
    return lines;
}

void TTranslationRun::playVerdict()
{
    const auto& unit = MainUnit();
    const TRunVerdict verdict = VerdictOf(lastLogLines());
    if (verdict.Successful) {
        if (!unit.SuccessSound.isEmpty())
            PlaySoundAsync(unit.SuccessSound);
        Controls.StatusLabel->setText(SuccessfulStatus);
    }
    if (verdict.Failed) {
        if (!unit.FailureSound.isEmpty())
            PlaySoundAsync(unit.FailureSound);
        Controls.StatusLabel->setText(FailedStatus);
    }
}

bool TTranslationRun::Active() const
{
    return ChildRunning() || (PipeThread && PipeThread->isRunning());
}

void TTranslationRun::Abort()
{
    if (!Active() || aborted_)
        return;
    auto* pipe = dynamic_cast<TPipeThread*>(PipeThread.data());
    if (pipe && !pipe->EngineStarted()) {
        // A thread still trying to start the engine must not start it after all.
        PipeThread->Terminate();
        KillChild();
    } else if (!KillChild()) {
        return;
    }
    aborted_ = true;
    // The abort lines end the log (TranslationDone) in place of the engine's verdict, which would
    // stand before them.
    if (pipe)
        pipe->LeaveOutVerdict();
}

void TTranslationRun::AskAbort()
{
    TMessageWithdrawal question;
    abortQuestion_ = &question;
    const int answer = MessageDlg(AbortQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo, question);
    abortQuestion_ = nullptr;
    if (answer == mrYes)
        Abort();
}

void TTranslationRun::EndForClose()
{
    if (!Active() && !PipeThread)
        return;
    // A thread still trying to start the engine must not start it, nor report that it could not.
    if (PipeThread)
        PipeThread->Terminate();
    KillChild();
    // The run's thread ends once it sees the end of the output. Its verdict, sound and controls
    // belong to a window that is going away, so its termination handling is dropped.
    if (PipeThread) {
        PipeThread->OnTerminate = nullptr;
        PipeThread->WaitFor();
        delete PipeThread.data();
        // The run's temporary files may hold passwords: they go as at the end of any run.
        removeRunTempFiles();
    }
}

void TTranslationRun::setStatusLine(const QString& text)
{
    if (text.isEmpty())
        Controls.StatusBar->clearMessage();
    else
        Controls.StatusBar->showMessage(text);
}

void TTranslationRun::dropGeneratedMappingFile()
{
    auto& unit = MainUnit();
    if (unit.MappingFileGenerated && unit.DeleteTempFiles)
        DeleteFile(unit.GeneratedMappingFile);
}

void TTranslationRun::removeRunTempFiles()
{
    dropGeneratedMappingFile();
    if (MainUnit().DeleteTempFiles)
        DeleteFile(MainUnit().ParameterFileName);
}

void TTranslationRun::abandonRun(const QString& error)
{
    MessageDlg(error, TMsgDlgType::mtError, mbOK);
    dropGeneratedMappingFile();
    setStatusLine("");
    Controls.StatusLabel->setText(ReadyStatus);
    Controls.SetRunControlsEnabled(true);
}
