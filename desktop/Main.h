#pragma once
// The translator's main window: the message log with its tool bar, menus and status line, the
// translator's settings in the registry, start-up and dropped files, and the commands that act on
// the log (save, copy, find), the sounds, the log window, timings and the outside programs.

#include "Gui.h"
#include "Guiclass.h"
#include "TranslationRun.h"
#include "Xlatedlg.h"
#include "coordsys.h"
#include "spawn.h"

#include "vcl/Classes.h"
#include "vcl/Dialogs.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
struct TGenerationWindow;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;
class TSMemo;

// Unit variables of Main, one set per process.
struct MainUnitState {
    bool AcceptDroppedFiles = true; // the dialog library clears it before it creates the window
    bool DeleteTempFiles = false;   // set by FormCreate
    QString SuccessSound;
    QString FailureSound;
    // Hidden names, each written as "|" + name + "|".
    QString HiddenSourceFormats;
    QString HiddenDestFormats;
    QString HiddenCoordSysGroups;
    int LogWindowHeight = 0;
    QString LastFindText;
    bool FindFromTop = false;
    QString GuiTitle;
    // Created by FormCreate, freed when the window closes.
    std::unique_ptr<vcl::TStringList> GuiLines;
    std::unique_ptr<vcl::TStringList> DefaultMacros;
    std::unique_ptr<vcl::TStringList> RememberedArguments;

    // The engine run: one at a time.
    QString ParameterFileName;         // the parameter file of the current run
    bool MappingFileGenerated = false; // the current Translate request generated its mapping file
    QString GeneratedMappingFile;
    bool RunFromFile = false; // the current run came from RunFile (no dialog)
    QString TranslationDestDataset;
    QString LastScannedMappingFile;
    TUserGuiList GuiItems; // the arguments of the current run
    // The coordinate systems of coordsys.db, read when the window is created.
    std::shared_ptr<TCoordSystems> CoordSystems;
};

MainUnitState& MainUnit();
// Back to the state of the unit's initialization (for tests).
void ResetMainUnit();

class TfrmMain : public QMainWindow {
public:
    // Height of the window while the log is hidden.
    static constexpr int HiddenLogHeight = 140;
    // The size the window opens at when the settings give none: room for 24 log lines of 120
    // characters, within 9/10 of the screen's available size (none: no bound).
    QSize DesignedSize(const QSize& Screen) const;

    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Controls, named as the form names them (also their object names).
    TSMemo* mmoMessages = nullptr;
    QStatusBar* pnlStatusLine = nullptr;
    QLabel* StatusLabel = nullptr;
    QToolButton* OpenSpeed = nullptr;
    QToolButton* GenerateButton = nullptr;
    QToolButton* SaveSpeed = nullptr;
    QToolButton* CopySpeed = nullptr;
    QToolButton* FindButton = nullptr;
    QToolButton* FindAgain = nullptr;
    QToolButton* Registry = nullptr;
    QToolButton* AbortSpeed = nullptr;
    QToolButton* HelpButton = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* TmpFileDeleteFlagger = nullptr;
    vcl::TOpenDialog cdOpenDialog;
    vcl::TSaveDialog cdSaveDialog;
    vcl::TFindDialog* FindDialog1 = nullptr;

    // Menu items.
    QMenu* mnuFile = nullptr;
    QAction* mnuFileTranslate = nullptr;
    QAction* mnuFileRun = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuView = nullptr;
    QAction* CnvMenu = nullptr;
    QAction* mnuFileExit = nullptr;
    QAction* mnuEditCopy = nullptr;
    QAction* mnuEditFind = nullptr;
    QAction* FindNext1 = nullptr;
    QAction* SelectAll1 = nullptr;
    QAction* Generate1 = nullptr;
    QAction* ViewGallery1 = nullptr;
    QAction* Off1 = nullptr;
    QAction* Success1 = nullptr;
    QAction* Failure1 = nullptr;
    QAction* LogWindow1 = nullptr;
    QAction* Timings1 = nullptr;
    QAction* SourceFormats1 = nullptr;
    QAction* DestinationFormats1 = nullptr;
    QAction* CoordinateSystems1 = nullptr;
    QAction* HelpTopics1 = nullptr;
    QAction* SearchForHelp1 = nullptr;
    QAction* About1 = nullptr;

    // The engine run of the window's requests, wired to its controls.
    TTranslationRun Run;
    // The thread of the engine run in progress, if any; closing the window waits for it.
    QPointer<vcl::TThread>& PipeThread = Run.PipeThread;

    // A start-up argument: a mapping file (.vkx, .vkw, .tmp) is run, anything else becomes the
    // Translate dialog's source dataset. Nothing happens while "&Run ..." is disabled.
    void StartupFile(const QString& FileName);
    // Files dropped on the window (the rules of a drop).
    void WMDropFiles(const QStringList& Files);
    // Runs a mapping file without the Translate dialog (TTranslationRun::RunFile); the next Run
    // dialog starts at it.
    virtual void RunFile(const QString& FileName);

    // The Translate dialog: true with its answers, false when cancelled.
    virtual bool RunXlateForm(TXlateAnswers& Answers);
    // Writes a mapping file for the source dataset and the destination format into OutputFile; true
    // when it was written. A failed generation leaves OutputFile as it was.
    virtual bool GenerateMappingFile(const QString& SourceKeyword, const QString& DestFormat,
                                     const QString& SourceDataset, const QString& OutputFile,
                                     const vcl::TStringList& PrefixedPairs,
                                     const vcl::TStringList& Identifiers);

    // The application's help handler: a context request for context 1 opens the finder instead.
    bool AppHelp(int Command, long Data, bool& CallHelp);

    void ReadSettings();
    void WriteSettings();
    // As ReadSettings / WriteSettings, swallowing any failure.
    void LoadSettings();
    void SaveSettings();

    void EnableRunControls();
    void DisableRunControls();
    // Runs a piped child on the main thread, its lines shown as they come, until it ends.
    void RunCommandAndWait(const TCommandLine& CommandLine);

    // Menu and tool-bar handlers.
    virtual void mnuFileTranslateClick();
    void mnuFileRunClick();
    void mnuFileSaveAsClick();
    void mnuViewClick();
    void CnvMenuClick();
    void mnuFileExitClick();
    void mnuEditCopyClick();
    void mnuEditFindClick();
    void FindDialog1Find();
    void SelectAll1Click();
    virtual void Generate1Click();
    virtual void ViewGallery1Click();
    void Off1Click();
    void Success1Click();
    void Failure1Click();
    void LogWindow1Click();
    void Timings1Click();
    void SourceFormats1Click();
    void DestinationFormats1Click();
    void CoordinateSystems1Click();
    void About1Click();
    void HelpTopics1Click();
    void SearchForHelp1Click();
    void TmpFileDeleteFlaggerClick();
    void AbortSpeedClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createMenus();
    QWidget* createToolBar();
    QToolButton* addSpeedButton(QWidget* panel, const char* name, const QString& hint, int icon,
                                void (TfrmMain::*handler)());
    void toggleLogWindow();
    void toggleTimings();
    void chooseSound(QString& sound, const QString& title, QAction* item);
    void wireRun();
    void setSimpleText(const QString& text);
    TGenerationWindow generationWindow();
    void showSettingsSoundMarks();
    // Runs the hider on a hidden list; after OK the settings are saved and handed on.
    void categorize(QString& Hidden, const QString& Caption, const vcl::TStringList& Keys,
                    const vcl::TStringList& Items);

    // Centred on the screen when first shown, until the settings give a position.
    bool centreOnShow_ = true;
};
