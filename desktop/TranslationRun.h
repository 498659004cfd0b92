#pragma once
// TTranslationRun: the engine run of the translator, from a request to its verdict. A mapping file
// given by name (Run command, start-up argument, drop) or the Translate dialog's answers become a
// scan of the mapping file, its arguments form, a private parameter file and the engine as the piped
// child of a TPipeThread; its lines reach the log and the status line, and when it ends the
// temporary files go, the verdict sets the run state and the sound, and the run controls come back.
// The run knows the window only by the controls it is handed, so it runs without one; its state is
// the Main unit's run-state variables (Main.h).

#include "ParamFile.h"
#include "Xlatedlg.h"

#include "vcl/Classes.h"
#include "vcl/Dialogs.h"

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QStatusBar;
class TSMemo;

// What a run shows and switches.
struct TRunControls {
    TSMemo* Log = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusLabel = nullptr;
    // false when a run starts (the run commands go, abort comes), true when it has ended.
    std::function<void(bool)> SetRunControlsEnabled;
    // The Timings option, read as a run starts.
    std::function<bool()> Timings;
};

class TTranslationRun {
public:
    TTranslationRun() = default;
    explicit TTranslationRun(TRunControls Controls) : Controls(std::move(Controls)) {}
    // A run still going ends as for a closing window.
    ~TTranslationRun();
    TTranslationRun(const TTranslationRun&) = delete;
    TTranslationRun& operator=(const TTranslationRun&) = delete;

    // The Translate dialog: true with its answers, false when cancelled.
    std::function<bool(TXlateAnswers&)> AskTranslation;
    // Writes the mapping file the request names; true when it was written.
    std::function<bool(const TGenerationRequest&)> GenerateMappingFile;

    // Runs a mapping file without the Translate dialog: its arguments are asked, then the engine runs
    // it. A file that cannot be read gives the error box and starts nothing.
    void RunFile(const QString& FileName);
    // The Translate road: the dialog, the generation of a mapping file when none was chosen, the
    // arguments, the run. A road that ends before the engine starts leaves no file behind.
    void Translate();

    // Collects the GUI and DEFAULT_MACRO lines of a mapping file; another file than the one scanned
    // last forgets the remembered arguments. Throws vcl::EFileError when the file cannot be read.
    void ScanMappingFile(const QString& FileName);
    // The arguments of the current run from the GUI lines, leaving out those Macros sets.
    void BuildUserGuiList(const vcl::TStringList& Macros);
    // Asks the arguments and appends them to Macros; vcl::mrOk, or vcl::mrCancel to end the request.
    int AskMappingFileArguments(vcl::TStringList& Macros);
    // Writes the parameter file and starts the engine's thread; TranslationDone ends the run. The
    // heading's lines stand in the log before the engine's.
    void StartTranslation(const vcl::TStringList& Macros, const vcl::TStringList& ExtraLines,
                          const QString& MappingFile, const QStringList& Heading = {});
    // The thread's termination handler: temporary files, the GIF viewer, the verdict, the controls. An
    // engine that died without its verdict (not an abort) ends the log with how it ended and FAILED.
    void TranslationDone();

    // True while the engine runs or the run's thread has not ended.
    bool Active() const;
    // An abort the user confirmed: the engine is asked to stop (or kept from starting); the thread
    // takes what the engine writes up to its end but for its verdict ("... FAILED" and what follows),
    // and TranslationDone ends the log with the abort lines, so they are the run's last and no
    // verdict of the engine stands before them. An engine that ended by itself meanwhile (while the
    // question was open) is not aborted: its run and verdict stand.
    void Abort();
    // The Abort button: the question AbortQuestion, and Abort on Yes. A run that ends while it is
    // asked closes the question (its answer then changes nothing), and the log says that the run
    // ended before the answer.
    void AskAbort();
    // Ends a run for a closing window: the engine is killed (or never started), the thread joined and
    // the temporary files removed; no verdict, sound or control change follows.
    void EndForClose();

    // The controls the run shows itself on; set before the first run.
    TRunControls Controls;
    // The thread of the run in progress, if any.
    QPointer<vcl::TThread> PipeThread;

    static constexpr const char* ReadingMappingFile = "Reading Mapping File...";
    static constexpr const char* AbortQuestion = "Abort Currently Running Translation?";
    static constexpr const char* EndedBeforeAbortAnswer = "The translation ended before Abort was answered: it was not aborted.";

private:
    void setStatusLine(const QString& text);
    void playVerdict();
    // The log's last three lines, which hold the verdict.
    QStringList lastLogLines() const;
    // Ends a request that stops before the engine runs: its generated mapping file goes when
    // temporary files are deleted.
    void dropGeneratedMappingFile();
    void removeRunTempFiles();
    // An error after the run controls were disabled: reported, and the window is ready again.
    void abandonRun(const QString& error);

    // The run in progress was aborted: its log is to end with the abort lines.
    bool aborted_ = false;
    // The Abort question while it is shown.
    vcl::TMessageWithdrawal* abortQuestion_ = nullptr;
    // The destination's FileVersion as the run started.
    QString gifBefore_;
};
