/*
 * Builds the main window with its menus, tool bar, log and status line, connects it to the
 * translation run and keeps the user's preferences between sessions. The constructor calls
 * FormCreate, whose order matters: widgets and menus first, then the stored settings, then the
 * units that need those settings, and the run's callbacks last. Translating and running a mapping
 * file go to Run, generating one goes to the generation functions, and both get the window's
 * controls and the pair DisableRunControls and EnableRunControls to mark the window busy.
 * Preferences are held partly in the MainUnit state and partly in the menu's check marks; the
 * preference handlers change them and then save everything at once. The close handler ends the
 * run, saves the settings and frees the unit's lists.
 */
#include "Main.h"

#include "About.h"
#include "Advanced.h"
#include "BoxLinks.h"
#include "CoordSel.h"
#include "EngineOutput.h"
#include "GalMaint.h"
#include "Generate.h"
#include "MapScan.h"
#include "ParamFile.h"
#include "PipeThread.h"
#include "Reg.h"
#include "RunFiles.h"
#include "Tsmcode.h"
#include "Xlatedlg.h"
#include "hider.h"
#include "spawn.h"

#include "vcl/Clipbrd.h"
#include "vcl/Forms.h"
#include "vcl/Registry.h"
#include "vcl/Sound.h"
#include "vcl/SysUtils.h"

#include <QAction>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vcl;

namespace {

const QString settingsKey = "VKX";
const QString settingsSection = "VKXPANEL";
// The window opens large enough for a log of this many lines of this many characters (a warning with
// its feature type and value is that long), within the screen.
constexpr int logColumns = 120;
constexpr int logRows = 24;
// Used both as the tool bar's fixed height and in DesignedSize, so the two cannot drift apart.
constexpr int toolBarHeight = 33;

// A label that reports clicks: the two blank labels of the tool bar switch the temporary files.
class ClickLabel : public QLabel {
public:
    ClickLabel(const char* name, QWidget* parent, std::function<void()> onClick)
        : QLabel(parent), onClick_(std::move(onClick))
    {
        setObjectName(name);
        // The label has no text, so without a minimum width there would be next to nothing to
        // click.
        setMinimumWidth(16);
    }

protected:
    // Acts on the press, with whichever mouse button, and does not wait for the release.
    void mousePressEvent(QMouseEvent*) override { onClick_(); }

private:
    std::function<void()> onClick_;
};

// The case of the extension does not matter: "A.VKX" counts as well as "a.vkx".
bool isMappingFileToDrop(const QString& fileName)
{
    const QString ext = ExtractFileExt(fileName);
    return SameText(ext, ".vkx") || SameText(ext, ".tmp");
}

// Takes ".vkw" in addition, but only at start-up: a dropped ".vkw" is treated as a source dataset.
bool isMappingFileToStart(const QString& fileName)
{
    return isMappingFileToDrop(fileName) || SameText(ExtractFileExt(fileName), ".vkw");
}

// Callers append names such as "wav" directly, so the folder has to end in a separator.
QString homeDir()
{
    QString home;
    GetVkxHome(home);
    return home;
}

} // namespace

// One state for the whole process: it outlives the window, which is why closeEvent frees the lists
// in it by hand.
MainUnitState& MainUnit()
{
    static MainUnitState unit;
    return unit;
}

void ResetMainUnit()
{
    MainUnit() = {};
}

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName("frmMain");
    setWindowTitle("VKX");
    FormCreate();
}

TfrmMain::~TfrmMain()
{
    // A window destroyed without closing (the dialog library's hidden form) still ends its run.
    Run.EndForClose();
    // The help handler and the audio notice both capture this window, so they must be taken back
    // before it is gone.
    if (Application().OnHelp)
        Application().OnHelp = nullptr;
    SetNoAudioOutputNotice(nullptr);
}

void TfrmMain::FormCreate()
{
    auto& unit = MainUnit();
    Application().OnHelp = [this](int command, long data, bool& callHelp) {
        return AppHelp(command, data, callHelp);
    };
    // Each new window starts by deleting temporary files; the switch in the tool bar is not among
    // the stored settings.
    unit.DeleteTempFiles = true;

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tool bar keeps to the top when the log is hidden and leaves the window's rest empty.
    layout->addWidget(createToolBar(), 0, Qt::AlignTop);
    mmoMessages = new TSMemo(client);
    mmoMessages->setObjectName("mmoMessages");
    mmoMessages->setReadOnly(true);
    mmoMessages->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmoMessages->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmoMessages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont logFont("Courier New");
    logFont.setStyleHint(QFont::Monospace);
    logFont.setPointSize(9);
    mmoMessages->setFont(logFont);
    // The filter lets the menu's Copy and Select All win over the log's own; see eventFilter.
    mmoMessages->installEventFilter(this);
    auto* logArea = new QVBoxLayout;
    logArea->setContentsMargins(8, 8, 8, 8);
    logArea->addWidget(mmoMessages);
    layout->addLayout(logArea);
    setCentralWidget(client);

    pnlStatusLine = statusBar();
    pnlStatusLine->setObjectName("pnlStatusLine");
    createMenus();
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Comes after the menus, because the size includes the menu bar's height. Without a screen an
    // empty size is passed, which means no limit.
    resize(DesignedSize(screen ? screen->availableGeometry().size() : QSize()));

    unit.GuiTitle.clear();
    // The hint " " empties the status line when the mouse rests on these.
    mmoMessages->setStatusTip(" ");
    mnuFile->setStatusTip(" ");
    pnlStatusLine->setStatusTip(" ");
    setStatusTip("  ");

    Application().HelpFile = homeDir() + "help/vkx.html";
    unit.RememberedArguments = std::make_unique<TStringList>();
    unit.GuiLines = std::make_unique<TStringList>();
    unit.DefaultMacros = std::make_unique<TStringList>();

    FindDialog1 = new TFindDialog(this);
    FindDialog1->setObjectName("FindDialog1");
    // Up/down and whole word are hidden because FindDialog1Find searches only downwards and looks
    // at no option but the match of case.
    FindDialog1->SetOptions(frDown | frHideWholeWord | frHideUpDown);
    FindDialog1->OnFind = [this] { FindDialog1Find(); };

    unit.FindFromTop = true;
    // Needs the menu items, whose check marks it sets, and comes after the designed size, which a
    // stored size replaces. The hidden formats and groups it reads are passed on in the lines
    // below, so it cannot move further down.
    LoadSettings();
    SetHiddenCoordSysGroups(unit.HiddenCoordSysGroups);
    SetCoordSysPickHook(PickCoordinateSystem);
    // Shared by pointer: the translation dialog's unit and the coordinate system menu work on the
    // same loaded list.
    unit.CoordSystems = std::make_shared<TCoordSystems>();
    unit.CoordSystems->Load();
    SetXlateCoordSystems(unit.CoordSystems);
    SetHiddenFormats(unit.HiddenSourceFormats, unit.HiddenDestFormats);
    InstallFunctionBuilder();
    setAcceptDrops(unit.AcceptDroppedFiles);
    // A machine without an audio output plays no sound; the user learns why, once.
    SetNoAudioOutputNotice([this](const QString& notice) { setSimpleText(notice); });
    wireRun();
}

// With digits 7 pixels wide, a 16 pixel scroll bar and a 1 pixel frame the width is 120 x 7 + 16 +
// 18 = 874.
QSize TfrmMain::DesignedSize(const QSize& Screen) const
{
    const QFontMetrics log(mmoMessages->font());
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The 16 is the 8 pixel margin on both sides of the log set in FormCreate; change the two
    // together.
    const int frame = 2 * mmoMessages->frameWidth() + 16; // the frame and the margins around the log
    const QSize wanted(log.horizontalAdvance(QString(logColumns, '0')) + scrollBar + frame,
                       log.lineSpacing() * logRows + scrollBar + frame + toolBarHeight +
                           menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    // Width and height are limited separately: on an 800 x 600 screen the limit is 720 x 540, so a
    // wanted width of 874 becomes 720 while a smaller height stays.
    return Screen.isEmpty() ? wanted : wanted.boundedTo(Screen * 9 / 10);
}

void TfrmMain::wireRun()
{
    // The list is positional and must follow the order of the fields in Controls. The timings mark
    // is passed as a callback, so each question gets the menu's state at that moment and not the
    // state at wiring.
    Run.Controls = {mmoMessages, pnlStatusLine, StatusLabel,
                    [this](bool enabled) { enabled ? EnableRunControls() : DisableRunControls(); },
                    [this] { return Timings1->isChecked(); }};
    Run.AskTranslation = [this](TXlateAnswers& answers) { return RunXlateForm(answers); };
    // Unpacks the run's request into the arguments of GenerateMappingFile, so that the run and
    // direct callers go the same way.
    Run.GenerateMappingFile = [this](const TGenerationRequest& request) {
        return GenerateMappingFile(request.SourceKeyword, request.DestFormat, request.SourceDataset,
                                   request.MappingFile, request.PrefixedPairs, request.Identifiers);
    };
}

// The panel must already have its layout, since the button is appended to it; the order of the
// calls is the order on the screen.
QToolButton* TfrmMain::addSpeedButton(QWidget* panel, const char* name, const QString& hint, int icon,
                                      void (TfrmMain::*handler)())
{
    auto* button = new QToolButton(panel);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    button->setToolTip(hint);
    // The hint also appears in the status line while the mouse is over the button.
    button->setStatusTip(hint);
    connect(button, &QToolButton::clicked, this, [this, handler] { (this->*handler)(); });
    panel->layout()->addWidget(button);
    return button;
}

QWidget* TfrmMain::createToolBar()
{
    auto* panel = new QWidget(this);
    panel->setObjectName("pnlToolBar");
    panel->setFixedHeight(toolBarHeight);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    OpenSpeed = addSpeedButton(panel, "OpenSpeed", "Translate Data", QStyle::SP_DialogOpenButton,
                               &TfrmMain::mnuFileTranslateClick);
    GenerateButton = addSpeedButton(panel, "GenerateButton", "Generate a Mapping File", QStyle::SP_FileIcon,
                                    &TfrmMain::Generate1Click);
    SaveSpeed = addSpeedButton(panel, "SaveSpeed", "Save Information Window", QStyle::SP_DialogSaveButton,
                               &TfrmMain::mnuFileSaveAsClick);
    CopySpeed = addSpeedButton(panel, "CopySpeed", "Copy Text Window", QStyle::SP_FileDialogDetailedView,
                               &TfrmMain::mnuEditCopyClick);
    FindButton = addSpeedButton(panel, "FindButton", "Find Text", QStyle::SP_FileDialogContentsView,
                                &TfrmMain::mnuEditFindClick);
    FindAgain =
        addSpeedButton(panel, "FindAgain", "Find Again", QStyle::SP_ArrowForward, &TfrmMain::FindDialog1Find);
    Registry = addSpeedButton(panel, "Registry", "View Semantic Mapping File Registry", QStyle::SP_DirIcon,
                              &TfrmMain::ViewGallery1Click);
    AbortSpeed = addSpeedButton(panel, "AbortSpeed", "Abort Translation", QStyle::SP_BrowserStop,
                                &TfrmMain::AbortSpeedClick);
    HelpButton = addSpeedButton(panel, "HelpButton", "View VKX Help", QStyle::SP_DialogHelpButton,
                                &TfrmMain::HelpTopics1Click);
    // Both start disabled: Find Again waits for a first hit, Abort for a run that calls
    // DisableRunControls.
    FindAgain->setEnabled(false);
    AbortSpeed->setEnabled(false);
    // Both labels call the same handler, so a click on either one switches the temporary files.
    Label1 = new ClickLabel("Label1", panel, [this] { TmpFileDeleteFlaggerClick(); });
    TmpFileDeleteFlagger =
        new ClickLabel("TmpFileDeleteFlagger", panel, [this] { TmpFileDeleteFlaggerClick(); });
    row->addWidget(Label1);
    row->addWidget(TmpFileDeleteFlagger);
    // The stretch takes the free width and pushes the status label to the right edge.
    row->addStretch();
    StatusLabel = new QLabel("Ready", panel);
    StatusLabel->setObjectName("StatusLabel");
    row->addWidget(StatusLabel);
    return panel;
}

// Each entry names the member that receives its action, so other methods can later enable or check
// the item. An entry without such a member is a separator, and the entry's order in the list is
// the order in the menu.
void TfrmMain::createMenus()
{
    struct Item {
        QAction** action;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        const char* hint;
        void (TfrmMain::*handler)();
    };
    const auto addItems = [this](QMenu* menu, std::initializer_list<Item> items) {
        for (const auto& item : items) {
            if (!item.action) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.caption);
            action->setObjectName(item.name);
            // An empty key sequence leaves the item without a shortcut.
            action->setShortcut(item.shortcut);
            action->setStatusTip(item.hint);
            if (item.handler)
                connect(action, &QAction::triggered, this, [this, action, handler = item.handler] {
                    // The handlers set the check marks themselves; undo the toolkit's own toggle.
                    if (action->isCheckable())
                        action->setChecked(!action->isChecked());
                    (this->*handler)();
                });
            *item.action = action;
        }
    };
    const Item separator{nullptr, nullptr, nullptr, {}, nullptr, nullptr};

    mnuFile = menuBar()->addMenu("&File");
    mnuFile->setObjectName("mnuFile");
    addItems(mnuFile,
             {{&mnuFileTranslate, "mnuFileTranslate", "&Translate...", QKeySequence("Ctrl+T"),
               "Translate a Dataset", &TfrmMain::mnuFileTranslateClick},
              {&mnuFileRun, "mnuFileRun", "&Run ...", QKeySequence("Ctrl+R"),
               "Run a Semantic Mapping File not in the Semantic Mapping File Registry",
               &TfrmMain::mnuFileRunClick},
              {&mnuFileSaveAs, "mnuFileSaveAs", "&Save as...", QKeySequence("Ctrl+S"),
               "Save Information Window Contents", &TfrmMain::mnuFileSaveAsClick},
              {&mnuView, "mnuView", "&View ...", QKeySequence("Ctrl+V"), "", &TfrmMain::mnuViewClick},
              {&CnvMenu, "CnvMenu", "&Vkxcanvas", QKeySequence("Ctrl+W"), "", &TfrmMain::CnvMenuClick},
              separator,
              {&mnuFileExit, "mnuFileExit", "E&xit", QKeySequence("Ctrl+F4"), "End the VKX Session",
               &TfrmMain::mnuFileExitClick}});

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->setObjectName("mnuEdit");
    addItems(edit, {{&mnuEditCopy, "mnuEditCopy", "&Copy", QKeySequence("Ctrl+C"),
                     "Copy Selected Text Window Contents to the Clipboard", &TfrmMain::mnuEditCopyClick},
                    {&mnuEditFind, "mnuEditFind", "&Find", QKeySequence("Ctrl+F"),
                     "Find Text in the Text Window", &TfrmMain::mnuEditFindClick},
                    {&FindNext1, "FindNext1", "Find &Next", QKeySequence("F3"), "Find the same text again",
                     &TfrmMain::FindDialog1Find},
                    separator,
                    {&SelectAll1, "SelectAll1", "Select &All", QKeySequence("Ctrl+A"),
                     "Select all text and copy it to the clipboard", &TfrmMain::SelectAll1Click}});
    // Disabled together with the FindAgain button until FindDialog1Find has had a hit.
    FindNext1->setEnabled(false);

    QMenu* mapping = menuBar()->addMenu("&Mapping File");
    mapping->setObjectName("mnuMappingFile");
    // Ctrl+V belongs to "&View ..." alone: a shortcut given to two items would start neither.
    addItems(mapping, {{&Generate1, "Generate1", "&Generate...", QKeySequence("Ctrl+G"),
                        "Generate a Semantic Mapping File for Further Editing", &TfrmMain::Generate1Click},
                       {&ViewGallery1, "ViewGallery1", "&View Registry", QKeySequence(),
                        "Add To, Delete From, and Browse the Semantic Mapping File Registry",
                        &TfrmMain::ViewGallery1Click}});

    QMenu* preferences = menuBar()->addMenu("&Preferences");
    preferences->setObjectName("mnuPreferences");
    QMenu* sounds = preferences->addMenu("&Sounds");
    sounds->setObjectName("Sounds1");
    addItems(sounds, {{&Off1, "Off1", "&Off", QKeySequence(), "Turn off sound", &TfrmMain::Off1Click},
                      {&Success1, "Success1", "&Success...", QKeySequence(),
                       "Select the sound to signal a successful translation", &TfrmMain::Success1Click},
                      {&Failure1, "Failure1", "&Failure...", QKeySequence(),
                       "Select the sound to signal a failed translation", &TfrmMain::Failure1Click}});
    preferences->addSeparator();
    addItems(preferences, {{&LogWindow1, "LogWindow1", "&Log Window", QKeySequence(),
                            "Enable / disable display of the log message window", &TfrmMain::LogWindow1Click},
                           separator,
                           {&Timings1, "Timings1", "&Timings", QKeySequence(),
                            "Display timestamp information in the log window", &TfrmMain::Timings1Click},
                           separator,
                           {&SourceFormats1, "SourceFormats1", "S&ource Formats...", QKeySequence(),
                            "Hide / make visible source formats", &TfrmMain::SourceFormats1Click},
                           {&DestinationFormats1, "DestinationFormats1", "&Destination Formats...",
                            QKeySequence(), "Hide / make visible destination formats", &TfrmMain::DestinationFormats1Click},
                           {&CoordinateSystems1, "CoordinateSystems1", "&Coordinate Systems...",
                            QKeySequence(), "Hide / make visible coordinate system groups",
                            &TfrmMain::CoordinateSystems1Click}});
    // Made checkable after the handlers were connected; that works because the handler asks
    // isCheckable at each click.
    for (QAction* item : {Off1, Success1, Failure1, LogWindow1, Timings1})
        item->setCheckable(true);
    // The log starts out visible, and toggleLogWindow reads this mark as the current state.
    // Setting it from code emits no triggered signal, so no handler runs and nothing is saved.
    LogWindow1->setChecked(true);

    QMenu* help = menuBar()->addMenu("&Help");
    help->setObjectName("mnuHelp");
    addItems(help, {{&HelpTopics1, "HelpTopics1", "&Help Topics", QKeySequence(), "View VKX Help",
                     &TfrmMain::HelpTopics1Click},
                    {&SearchForHelp1, "SearchForHelp1", "&Search Help", QKeySequence(), "Search VKX Help",
                     &TfrmMain::SearchForHelp1Click},
                    separator,
                    {&About1, "About1", "&About...", QKeySequence(), "Display Version and System Status",
                     &TfrmMain::About1Click}});

    // The window's help context: F1 asks for context 1.
    auto* contextHelp = new QAction(this);
    contextHelp->setObjectName("ContextHelp");
    contextHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // AppHelp recognises context 1 and opens the help finder instead.
    connect(contextHelp, &QAction::triggered, this, [] { Application().HelpContext(1); });
    // The action is in no menu, so it has to belong to the window for its shortcut to work.
    addAction(contextHelp);
}

// ---- start-up and dropped files ----

void TfrmMain::StartupFile(const QString& FileName)
{
    // DisableRunControls switches this item off, so a disabled item means a run is going on, and
    // the file is then ignored.
    if (!mnuFileRun->isEnabled())
        return;
    if (isMappingFileToStart(FileName)) {
        RunFile(FileName);
        return;
    }
    // Any other file is taken as a source dataset and preset for the translation dialog. The
    // format is cleared because the one remembered belongs to an earlier dataset.
    Xlatedlg().LastSourceDataset = FileName;
    Xlatedlg().LastSourceFormat.clear();
    mnuFileTranslateClick();
}

void TfrmMain::WMDropFiles(const QStringList& Files)
{
    // The Abort button is enabled only between DisableRunControls and EnableRunControls and serves
    // here as the sign of a busy window.
    if (AbortSpeed->isEnabled()) {
        MessageDlg("VKX is busy translating ... try again when the translation is complete",
                   TMsgDlgType::mtError, mbOK);
        return;
    }
    if (Files.isEmpty())
        return;
    // Only the first file decides: "a.vkx" with "b.shp" after it brings up the message, while
    // "b.shp" followed by "a.vkx" becomes the dataset text "b.shp,a.vkx".
    if (isMappingFileToDrop(Files.front())) {
        if (Files.size() == 1)
            RunFile(Files.front());
        else
            MessageDlg("Only 1 .vkx file may be dropped at a time", TMsgDlgType::mtError, mbOK);
        return;
    }
    Xlatedlg().LastSourceDataset = Files.join(',');
    Xlatedlg().LastSourceFormat.clear();
    mnuFileTranslateClick();
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (MainUnit().AcceptDroppedFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    // Addresses that are no local files are left out. If none remain, WMDropFiles gets an empty
    // list and does nothing.
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    event->acceptProposedAction();
    // Handled once the drop has finished, so a dialog it opens does not hold up the other program.
    QTimer::singleShot(0, this, [this, files] { WMDropFiles(files); });
}

// ---- running a mapping file ----

void TfrmMain::RunFile(const QString& FileName)
{
    // The next Run dialog starts at the file run last.
    cdOpenDialog.FileName = FileName;
    Run.RunFile(FileName);
}

void TfrmMain::mnuFileTranslateClick()
{
    Run.Translate();
}

// Reached through the callback set in wireRun: the run asks, the dialog fills in the answers, and
// false tells the run that there are none to use.
bool TfrmMain::RunXlateForm(TXlateAnswers& Answers)
{
    TfrmXlate dialog(this);
    return dialog.RunForm(Answers);
}

// Serves as the run's callback as well; it adds only the window's controls and leaves the work to
// RunMappingFileGeneration.
bool TfrmMain::GenerateMappingFile(const QString& SourceKeyword, const QString& DestFormat,
                                   const QString& SourceDataset, const QString& OutputFile,
                                   const TStringList& PrefixedPairs, const TStringList& Identifiers)
{
    TGenerationWindow window = generationWindow();
    return RunMappingFileGeneration(
        window, {SourceKeyword, DestFormat, SourceDataset, OutputFile, PrefixedPairs, Identifiers});
}

// The leading :: in the body picks the free function, which this method of the same name would
// otherwise hide.
void TfrmMain::RunCommandAndWait(const TCommandLine& CommandLine)
{
    TGenerationWindow window = generationWindow();
    ::RunCommandAndWait(window, CommandLine);
}

// Built anew for each call, so it takes the temporary file switch as it stands then.
TGenerationWindow TfrmMain::generationWindow()
{
    return {this,     StatusLabel, pnlStatusLine, mmoMessages, AbortSpeed, [this] { DisableRunControls(); },
            [this] { EnableRunControls(); }, MainUnit().DeleteTempFiles};
}

void TfrmMain::Generate1Click()
{
    TfrmGenerate dialog(this);
    dialog.RunForm(this);
}

void TfrmMain::ViewGallery1Click()
{
    TfrmGalMaint registry(this);
    registry.ShowModal();
}

// ---- settings ----

void TfrmMain::ReadSettings()
{
    auto& unit = MainUnit();
    const TRegIniFile settings(settingsKey);
    const auto read = [&](const char* name, const QString& defaultValue) {
        return settings.ReadString(settingsSection, name, defaultValue);
    };
    unit.SuccessSound = read("SUCCESS_SOUND", "");
    unit.FailureSound = read("FAILURE_SOUND", "");
    // Needs both sounds, so it comes after the second one has been read.
    showSettingsSoundMarks();
    unit.HiddenSourceFormats = read("HIDDEN_SOURCE", "");
    unit.HiddenDestFormats = read("HIDDEN_DEST", "");
    unit.HiddenCoordSysGroups = read("HIDDEN_CSYSGRP", "");
    // Each number is taken on its own, so a bad one does not keep the others from being read; the
    // size comes before hiding the log, which keeps it as the height to restore.
    const auto readNumber = [&](const char* name, const std::function<void(int)>& apply) {
        // "-1" stands for a missing value and changes nothing; neither does text such as "abc",
        // which TryStrToInt refuses.
        const QString text = read(name, "-1");
        int number = 0;
        if (text != "-1" && TryStrToInt(text, number))
            apply(number);
    };
    readNumber("HEIGHT", [this](int number) { resize(width(), number); });
    readNumber("WIDTH", [this](int number) { resize(number, height()); });
    readNumber("TOP", [this](int top) {
        // A stored position, even with only one of its two numbers, turns off the centring in
        // showEvent.
        centreOnShow_ = false;
        move(x(), top);
    });
    readNumber("LEFT", [this](int left) {
        centreOnShow_ = false;
        move(left, y());
    });
    // Works as "hide" only because createMenus left the log shown and its item checked. The toggle
    // is called and not the click handler, which would save the settings while they are still
    // being read.
    if (read("HIDE_LOG", "no") == "yes")
        toggleLogWindow();
    if (read("SHOW_TIMINGS", "no") == "yes")
        toggleTimings();
}

// Names and values alternate in the list. HIDE_LOG is the opposite of the menu's check mark. A
// window 600 high whose log was then hidden stores 600, not the height of the bare tool bar.
void TfrmMain::WriteSettings()
{
    const auto& unit = MainUnit();
    // One save for all values: each save of the settings file waits for the disk, and Exit would
    // otherwise wait for as many as there are values.
    TRegIniFile(settingsKey)
        .WriteStrings(settingsSection,
                      {"SUCCESS_SOUND", unit.SuccessSound, "FAILURE_SOUND", unit.FailureSound, "HIDDEN_SOURCE",
                       unit.HiddenSourceFormats, "HIDDEN_DEST", unit.HiddenDestFormats, "HIDDEN_CSYSGRP",
                       unit.HiddenCoordSysGroups, "HIDE_LOG", LogWindow1->isChecked() ? "no" : "yes",
                       "SHOW_TIMINGS", Timings1->isChecked() ? "yes" : "no",
                       // While the log is hidden the window is only a tool bar; the height to come
                       // back to is kept.
                       "HEIGHT", IntToStr(LogWindow1->isChecked() ? height() : unit.LogWindowHeight),
                       "WIDTH", IntToStr(width()), "TOP", IntToStr(y()), "LEFT", IntToStr(x())});
}

void TfrmMain::LoadSettings()
{
    try {
        // The order of reading matters when something throws: values read before the failure are
        // kept, and the remaining ones are not reached.
        ReadSettings();
    } catch (...) {
        // Settings are a convenience: what was read stays, the rest keeps its designed value.
    }
}

void TfrmMain::SaveSettings()
{
    try {
        WriteSettings();
    } catch (...) {
        // Settings are a convenience: a registry that cannot be written must not stop the program.
    }
}

// Off is checked only when both sounds are empty; with a success sound alone, Success is checked
// and the other two are not.
void TfrmMain::showSettingsSoundMarks()
{
    const auto& unit = MainUnit();
    Success1->setChecked(!unit.SuccessSound.isEmpty());
    Failure1->setChecked(!unit.FailureSound.isEmpty());
    Off1->setChecked(unit.SuccessSound.isEmpty() && unit.FailureSound.isEmpty());
}

// ---- run controls ----

void TfrmMain::DisableRunControls()
{
    // The state of mnuFileRun and of AbortSpeed is read elsewhere as the sign of a run, so both
    // must stay part of this switch. Exit is disabled too, but the window's own close button still
    // leads to closeEvent, which asks.
    for (QAction* item : {mnuFileTranslate, mnuFileSaveAs, mnuFileExit, Generate1, mnuFileRun})
        item->setEnabled(false);
    for (QToolButton* button : {SaveSpeed, OpenSpeed, GenerateButton})
        button->setEnabled(false);
    AbortSpeed->setEnabled(true);
    // The cursor goes on the viewport, the part of the log that lies under the mouse.
    mmoMessages->viewport()->setCursor(Qt::BusyCursor);
    // repaint draws at once, where update would wait for the event loop, which the caller may not
    // reach for a while.
    mmoMessages->repaint();
    repaint();
}

void TfrmMain::EnableRunControls()
{
    // The lists must match those in DisableRunControls: an item missing here would stay disabled
    // after the first run.
    for (QAction* item : {mnuFileTranslate, mnuFileSaveAs, mnuFileExit, Generate1, mnuFileRun})
        item->setEnabled(true);
    for (QToolButton* button : {SaveSpeed, OpenSpeed, GenerateButton})
        button->setEnabled(true);
    AbortSpeed->setEnabled(false);
    mmoMessages->viewport()->unsetCursor();
    mmoMessages->repaint();
    repaint();
}

void TfrmMain::AbortSpeedClick()
{
    Run.AskAbort();
}

// ---- commands on the log ----

void TfrmMain::setSimpleText(const QString& text)
{
    // An empty text clears the line, so callers can end a message with setSimpleText("").
    if (text.isEmpty())
        pnlStatusLine->clearMessage();
    else
        pnlStatusLine->showMessage(text);
}

void TfrmMain::mnuFileRunClick()
{
    TOpenDialog dialog;
    dialog.Filter = "Mapping files (*.vkx)|*.vkx|Text files (*.txt)|*.txt|Any file (*.*)|*.*";
    dialog.FilterIndex = 1;
    dialog.DefaultExt = "vkx";
    dialog.Title = "Select VKX file to run";
    dialog.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofShareAware;
    // The dialog is a local one; cdOpenDialog only remembers the file that RunFile ran last.
    dialog.FileName = cdOpenDialog.FileName;
    const bool chosen = dialog.Execute(this);
    // Lets the window redraw the place where the dialog was before a run starts; this happens
    // after Cancel as well.
    for (int i = 0; i < 2; ++i) {
        repaint();
        Application().ProcessMessages();
    }
    if (chosen)
        RunFile(dialog.FileName);
}

void TfrmMain::mnuFileSaveAsClick()
{
    if (mmoMessages->LineCount() == 0) {
        MessageDlg("No messages to save at this time!", TMsgDlgType::mtInformation, mbOK);
        return;
    }
    cdSaveDialog.Filter = "Text files (*.txt)|*.txt|Log files (*.log)|*.log|Any file (*.*)|*.*";
    cdSaveDialog.FilterIndex = 1;
    cdSaveDialog.DefaultExt = "txt";
    cdSaveDialog.Title = "Select file for text window contents";
    if (!cdSaveDialog.Execute(this))
        return;
    setSimpleText("Copying message display contents to file " + cdSaveDialog.FileName);
    // Draws the message now, because the save below does not return to the event loop.
    pnlStatusLine->repaint();
    try {
        TStringList(mmoMessages->Lines()).SaveToFile(cdSaveDialog.FileName);
    } catch (const EFileError& failure) {
        MessageDlg(QString::fromStdString(failure.what()), TMsgDlgType::mtError, mbOK);
    }
    // Reached after success and failure alike, so the message about copying never stays behind.
    setSimpleText("");
}

void TfrmMain::mnuViewClick()
{
    RunDetached({"vkxlook.exe"});
}

void TfrmMain::CnvMenuClick()
{
    RunDetached({"vkxcanvas.exe"});
}

void TfrmMain::mnuFileExitClick()
{
    // Goes through closeEvent like the window's close button, so the question and the saving
    // happen there once for both.
    close();
}

void TfrmMain::mnuEditCopyClick()
{
    const QString selection = mmoMessages->SelText();
    if (selection.isEmpty()) {
        MessageDlg("No selected messages to copy to the clipboard at this time!", TMsgDlgType::mtInformation,
                   mbOK);
        return;
    }
    ClipboardSetText(selection);
}

void TfrmMain::SelectAll1Click()
{
    mmoMessages->setFocus();
    mmoMessages->selectAll();
    // With an empty log the clipboard keeps what it held.
    if (const QString all = mmoMessages->SelText(); !all.isEmpty())
        ClipboardSetText(all);
}

void TfrmMain::mnuEditFindClick()
{
    FindDialog1->Execute();
}

// Serves the find dialog, Find Next and the tool bar button. It goes down the log line by line,
// stops at the first match in a line and continues on the line after it, so text that runs over a
// line end is not found.
void TfrmMain::FindDialog1Find()
{
    auto& unit = MainUnit();
    const QString text = FindDialog1->FindText();
    // A changed text starts again at the top. LastFindText is set only on a hit, so a text that
    // was not found still counts as new next time.
    if (text != unit.LastFindText)
        unit.FindFromTop = true;
    const int start = unit.FindFromTop ? 0 : mmoMessages->CaretLine() + 1;
    const auto sensitivity = FindDialog1->Options() & frMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int line = start; !text.isEmpty() && line < mmoMessages->LineCount(); ++line) {
        const qsizetype at = mmoMessages->Line(line).indexOf(text, 0, sensitivity);
        if (at < 0)
            continue;
        // The hit's line is shown two lines below the top of the log.
        mmoMessages->ScrollLines(0, -32767);
        mmoMessages->ScrollLines(0, line - 2);
        // The next search reads its starting line from the caret, so the caret must end up on the
        // hit's line.
        mmoMessages->SetCaretLine(line);
        mmoMessages->setFocus();
        mmoMessages->SetSel(mmoMessages->LineStart(line) + int(at), int(text.size()));
        unit.FindFromTop = false;
        unit.LastFindText = text;
        FindNext1->setEnabled(true);
        FindAgain->setEnabled(true);
        return;
    }
    // Also reached with an empty search text. The next search starts at the top, so pressing F3
    // once more after this message goes round to the first hit.
    MessageDlg("\"" + text + "\" was not found", TMsgDlgType::mtInformation, mbOK);
    unit.FindFromTop = true;
}

// ---- preferences ----

void TfrmMain::Off1Click()
{
    auto& unit = MainUnit();
    unit.SuccessSound.clear();
    unit.FailureSound.clear();
    Off1->setChecked(true);
    Success1->setChecked(false);
    Failure1->setChecked(false);
    SaveSettings();
}

// The sound is a reference to a field of the MainUnit state, so assigning it is enough for
// SaveSettings to store it. Cancel changes neither the sound nor the marks.
void TfrmMain::chooseSound(QString& sound, const QString& title, QAction* item)
{
    // The dialog object is shared with the Run command, which takes its starting file from it;
    // without putting the name back, Run would open at a wave file.
    const QString remembered = cdOpenDialog.FileName;
    cdOpenDialog.FileName = sound;
    // Without a sound so far the dialog opens in the "wav" folder of the program's home.
    cdOpenDialog.InitialDir = sound.isEmpty() ? homeDir() + "wav" : ExtractFileDir(sound);
    cdOpenDialog.Filter = "Wave files (*.wav)|*.wav";
    cdOpenDialog.FilterIndex = 1;
    cdOpenDialog.Title = title;
    cdOpenDialog.DefaultExt = "wav";
    if (cdOpenDialog.Execute(this)) {
        sound = cdOpenDialog.FileName;
        // Plays the chosen sound at once, so the user hears what was picked.
        PlaySoundAsync(sound);
        SaveSettings();
        Off1->setChecked(false);
        item->setChecked(true);
    }
    cdOpenDialog.FileName = remembered;
}

void TfrmMain::Success1Click()
{
    chooseSound(MainUnit().SuccessSound, "Select the sound to signal a successful translation", Success1);
}

void TfrmMain::Failure1Click()
{
    chooseSound(MainUnit().FailureSound, "Select the sound to signal a failed translation", Failure1);
}

void TfrmMain::toggleLogWindow()
{
    auto& unit = MainUnit();
    if (LogWindow1->isChecked()) {
        // Must be read before the resize below, as it is the height to come back to: a window 600
        // high shrinks to HiddenLogHeight and returns to 600. WriteSettings stores the same value
        // while the log is hidden.
        unit.LogWindowHeight = height();
        mmoMessages->hide();
        resize(width(), HiddenLogHeight);
        LogWindow1->setChecked(false);
    } else {
        mmoMessages->show();
        resize(width(), unit.LogWindowHeight);
        LogWindow1->setChecked(true);
    }
}

void TfrmMain::LogWindow1Click()
{
    toggleLogWindow();
    SaveSettings();
}

void TfrmMain::toggleTimings()
{
    Timings1->setChecked(!Timings1->isChecked());
}

void TfrmMain::Timings1Click()
{
    toggleTimings();
    SaveSettings();
}

void TfrmMain::TmpFileDeleteFlaggerClick()
{
    auto& unit = MainUnit();
    // One sound tells that the files will be deleted; a second one follows when they will be kept.
    MessageBeep(MB_OK);
    unit.DeleteTempFiles = !unit.DeleteTempFiles;
    QString text = "Deleting Temporary Mapping Files...";
    if (!unit.DeleteTempFiles) {
        MessageBeep(MB_ICONQUESTION);
        text = "Keeping Temporary Mapping Files...";
    }
    setSimpleText(text);
    // Recorded in the log too, because the status line shows its message only until the next one.
    mmoMessages->AddLine(text);
    repaint();
}

// ---- help ----

bool TfrmMain::AppHelp(int Command, long Data, bool& CallHelp)
{
    // Everything but context 1 is left alone with CallHelp unchanged. HELP_FINDER itself fails
    // this test, so the call below cannot lead back into the same branch.
    if (Command != HELP_CONTEXT || Data != 1)
        return false;
    CallHelp = false;
    Application().HelpCommand(HELP_FINDER, 0);
    return true;
}

// ---- categorize menus and the About box ----

namespace {

// The formats of formats.db that serve a side, as keys and display texts; a file that cannot be
// read gives the formats read so far.
void formatsOfSide(bool input, TStringList& Keys, TStringList& Items)
{
    TFormatList formats;
    try {
        formats.Load();
    } catch (const std::exception&) {
    }
    for (int i = 0; i < formats.Count(); ++i) {
        const TFormat& format = formats.Items(i);
        // Keys and texts are added in pairs, so the same index means the same format in both
        // lists. A format that serves both sides appears in both menus.
        if (input ? format.IsInput() : format.IsOutput()) {
            Keys.Add(format.ShortName);
            Items.Add(format.LongName);
        }
    }
}

} // namespace

// Hidden refers to a field of the MainUnit state, so the user's choice is in place when the
// settings are saved and the setters below pass it on. Cancel leaves before any of that.
void TfrmMain::categorize(QString& Hidden, const QString& Caption, const TStringList& Keys, const TStringList& Items)
{
    TfrmHider hider(this);
    if (!hider.RunForm(Hidden, Caption, Keys, Items))
        return;
    SaveSettings();
    const auto& unit = MainUnit();
    SetHiddenFormats(unit.HiddenSourceFormats, unit.HiddenDestFormats);
    SetHiddenCoordSysGroups(unit.HiddenCoordSysGroups);
}

void TfrmMain::SourceFormats1Click()
{
    TStringList keys, items;
    formatsOfSide(true, keys, items);
    categorize(MainUnit().HiddenSourceFormats, "Categorize Source Formats", keys, items);
}

void TfrmMain::DestinationFormats1Click()
{
    TStringList keys, items;
    formatsOfSide(false, keys, items);
    categorize(MainUnit().HiddenDestFormats, "Categorize Destination Formats", keys, items);
}

void TfrmMain::CoordinateSystems1Click()
{
    TStringList groups;
    // Without a loaded list the dialog is shown with no groups.
    if (MainUnit().CoordSystems)
        MainUnit().CoordSystems->Groups(groups);
    // A group has no separate key, so its name serves as both key and text.
    categorize(MainUnit().HiddenCoordSysGroups, "Categorize Coordinate System Groups", groups, groups);
}

void TfrmMain::About1Click()
{
    TAboutBox box(this);
    box.ShowModal();
}

void TfrmMain::HelpTopics1Click()
{
    Application().HelpCommand(HELP_FINDER, 0);
}

void TfrmMain::SearchForHelp1Click()
{
    Application().HelpCommand(HELP_PARTIALKEY, 0);
}

// ---- window ----

void TfrmMain::closeEvent(QCloseEvent* event)
{
    // Asks only while a run is active; any answer but Yes keeps the window open and the run going.
    if (Run.Active() &&
        MessageDlg(TTranslationRun::AbortQuestion, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes) {
        event->ignore();
        return;
    }
    // The run is ended before the settings are saved and the unit's lists are released.
    Run.EndForClose();
    Application().HelpCommand(HELP_QUIT, 0);
    SaveSettings();
    auto& unit = MainUnit();
    // MainUnit outlives the window, so its lists are freed here and not by the window's
    // destructor.
    unit.RememberedArguments.reset();
    unit.GuiLines.reset();
    unit.DefaultMacros.reset();
    event->accept();
}

void TfrmMain::showEvent(QShowEvent* event)
{
    // Centres the window on its first showing, unless a stored position was read. With the
    // screen's centre at (960, 540) and the window's own at (400, 300) it moves to (560, 240).
    if (centreOnShow_) {
        centreOnShow_ = false;
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
    }
    QMainWindow::showEvent(event);
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // The log would take Copy and Select All for itself; the menu's commands must run instead.
    if (watched == mmoMessages && event->type() == QEvent::ShortcutOverride) {
        // Returning true stops the event before the log can accept it, so Qt goes on to look for a
        // matching shortcut and finds the menu's Ctrl+C or Ctrl+A.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}
