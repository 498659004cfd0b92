/*
 * Drives the main window through its menus, dropped and startup files, settings, log, clipboard,
 * sounds, help and child processes, and checks what comes out. The window is built on the first
 * use of the fixture's form() and reads its settings then, so a test writes settings first.
 * Dialogs, sounds and help requests end up in a scripted UI, where answers are queued before the
 * action that asks for them and the requests are inspected afterwards. Child programs are stubs
 * found through PATH, steered by a script file and leaving a record file. Much state sits in
 * unit-wide globals, which the fixture resets for every test.
 */
#include "Main.h"

#include "Reg.h"
#include "Tsmcode.h"
#include "Xlatedlg.h"
#include "spawn.h"

#include "vcl/Clipbrd.h"
#include "vcl/Registry.h"
#include "vcl/Sound.h"
#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <QAction>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vcl;

namespace {

// SetUp puts this folder in front of PATH, so a program started by its bare name resolves to the
// stub before any installed one.
const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";
// The trailing slash is needed: tests append relative paths directly, as in home + "wav".
const QString home = VKX_TEST_BINARY_DIR "/share/vkx/";

// The size a window opens at on the screen the tests run on.
QSize designedSize(const TfrmMain& form)
{
    // The result depends on the screen of the machine, so tests compare with this call instead of
    // with fixed numbers.
    return form.DesignedSize(QGuiApplication::primaryScreen()->availableGeometry().size());
}
// Long enough for any start or end of a child on a loaded machine: tests wait on conditions, and
// this only bounds a wait that would otherwise never end.
constexpr int patienceMs = 60000;

// Records what the window hands to the engine-run commands.
class RecordingMain : public TfrmMain {
public:
    // Files in the order they were run. Nothing clears the list, so a test that needs a fresh one
    // builds a new window.
    QStringList runs;
    int translates = 0;

    // Records the file instead of running it (the runs themselves are tested with the engine run).
    void RunFile(const QString& FileName) override
    {
        cdOpenDialog.FileName = FileName;
        runs.append(FileName);
    }
    // The count only shows that the command was reached. Which dataset it would work on is read
    // from Xlatedlg(), which this override leaves as the caller set it.
    void mnuFileTranslateClick() override { ++translates; }
};

// Reads the piped child until its end, as the engine run does, handing lines to the log.
class ReadingThread : public TThread {
public:
    // The log is borrowed, not owned, so the memo has to exist for as long as the thread may still
    // hand over lines.
    explicit ReadingThread(TSMemo* log) : log_(log) {}

protected:
    void Execute() override
    {
        QString line;
        // The loop condition ends only on lvEnded. lvWaiting brings no line to log, so the loop
        // simply asks again. The memo is a widget and belongs to the GUI thread, hence
        // Synchronize; the lambda takes a copy of the line because the variable is reused by the
        // next read.
        for (int level; (level = ReadPipedLine(line, false)) != lvEnded;)
            if (level != lvWaiting)
                Synchronize([this, line] { log_->AddLine(line); });
        // Closed by the reader itself and only after the last read, so no read can meet a closed
        // pipe.
        ClosePipes();
    }

private:
    TSMemo* log_;
};

class MainTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These units keep their state in globals that outlive a window. Without the resets a test
        // would start with the sounds, formats or child of the test before it.
        ResetMainUnit();
        ResetXlatedlgUnit();
        ResetSpawnUnit();
        ResetRegUnit();
        // Saved before the next line changes it; TearDown puts this value back, so the stub folder
        // does not pile up in PATH from test to test.
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", (stubFolder + ":" + savedPath_).toLocal8Bit());
        qputenv("VKX_HOME", home.toLocal8Bit());
        // The record lies in the test's own temporary folder, so starts recorded by one test are
        // not counted by another.
        qputenv("VKX_STUB_RECORD", record().toLocal8Bit());
    }
    void TearDown() override
    {
        if (form_) {
            // Reset ahead of the close, because closing a window while a child runs brings up the
            // abort question, and a test may have left a child running without queueing an answer.
            ResetSpawnUnit();
            form_->close();
        }
        // The window goes while the registry and the scripted UI of the fixture still exist. A
        // test that has already dropped its window leaves a null pointer, which the check above
        // skips.
        form_.reset();
        ResetSpawnUnit();
        qputenv("PATH", savedPath_);
        qunsetenv("VKX_STUB_RECORD");
    }
    // Builds the window on first use, so everything that is to influence its start must be set
    // before the first call. After form_.reset() the next call builds a new one, which is how
    // tests play a second session.
    RecordingMain& form()
    {
        if (!form_)
            form_ = std::make_unique<RecordingMain>();
        return *form_;
    }
    // Goes straight to the registry and past the window, so it is meant for the time before form()
    // builds one.
    void setSetting(const char* name, const QString& value)
    {
        TRegIniFile("VKX").WriteString("VKXPANEL", name, value);
    }
    QString setting(const char* name) { return TRegIniFile("VKX").ReadString("VKXPANEL", name, "<none>"); }
    QString record() const { return folder_.filePath("record.txt"); }
    // Waits until the record holds at least the given number of lines, because the started
    // programs run on their own and write when they get to it. The number counts from the start of
    // the test: after one viewer and one editor the caller asks for 2, not 1.
    QString readRecord(int lines)
    {
        QString text;
        // The file is read afresh on each try, and one that does not exist yet counts as empty.
        // The outcome of the wait is dropped on purpose: after a timeout the caller compares the
        // text that did arrive, and the failure shows it.
        [[maybe_unused]] const bool complete = QTest::qWaitFor(
            [&] {
                QFile file(record());
                text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
                return text.count('\n') >= lines;
            },
            patienceMs);
        return text;
    }
    // A child script step that holds the child until the test ends: only a kill ends it sooner.
    QString holdUntilTheEnd() const { return "WAITFILE " + folder_.filePath("never"); }
    // Writes one "#STUB " line for each directive, so "PRINT started" becomes "#STUB PRINT
    // started", and returns the path to pass to the stub. The file is closed when this returns, so
    // the child finds it complete. The name is fixed: a second call in the same test replaces the
    // first script.
    QString script(const QStringList& directives)
    {
        const QString name = folder_.filePath("script.txt");
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto& directive : directives)
            file.write(("#STUB " + directive + "\n").toUtf8());
        return name;
    }
    void fillLog(const QStringList& lines)
    {
        for (const auto& line : lines)
            form().mmoMessages->AddLine(line);
    }

    // Members are destroyed in reverse order, so form_ stays last: the window must go before the
    // registry, the scripted UI and the folder.
    vcl::test::IsolatedRegistry registry_;
    vcl::test::ScriptedUi ui_;
    QTemporaryDir folder_;
    QByteArray savedPath_;
    std::unique_ptr<RecordingMain> form_;
};

// Separators become empty strings, so a comparison pins their positions along with the texts.
QStringList captions(const QWidget* menu)
{
    QStringList texts;
    for (const QAction* action : menu->actions())
        texts.append(action->isSeparator() ? QString() : action->text());
    return texts;
}

TEST_F(MainTest, ShowsEveryMenuAndToolBarItem)
{
    auto& f = form();
    QStringList titles;
    for (const QAction* menu : f.menuBar()->actions())
        titles.append(menu->text());
    EXPECT_EQ(titles, QStringList({"&File", "&Edit", "&Mapping File", "&Preferences", "&Help"}));
    // The search by object name goes through all levels, so the submenu Sounds1 is found in the
    // same way as the top-level menus.
    const auto menu = [&](const char* name) { return f.findChild<QMenu*>(name); };
    EXPECT_EQ(captions(menu("mnuFile")), QStringList({"&Translate...", "&Run ...", "&Save as...", "&View ...",
                                                      "&Vkxcanvas", "", "E&xit"}));
    EXPECT_EQ(captions(menu("mnuEdit")), QStringList({"&Copy", "&Find", "Find &Next", "", "Select &All"}));
    EXPECT_EQ(captions(menu("mnuMappingFile")), QStringList({"&Generate...", "&View Registry"}));
    EXPECT_EQ(captions(menu("mnuPreferences")),
              QStringList({"&Sounds", "", "&Log Window", "", "&Timings", "", "S&ource Formats...",
                           "&Destination Formats...", "&Coordinate Systems..."}));
    EXPECT_EQ(captions(menu("Sounds1")), QStringList({"&Off", "&Success...", "&Failure..."}));
    EXPECT_EQ(captions(menu("mnuHelp")), QStringList({"&Help Topics", "&Search Help", "", "&About..."}));

    // An empty shortcut stands for an action without one, since QKeySequence("") equals the empty
    // sequence. FindNext1 is the one row that starts disabled: there is no earlier search to
    // repeat yet.
    struct Item {
        const char* name;
        const char* shortcut;
        const char* hint;
        bool enabled;
    } items[] = {
        {"mnuFileTranslate", "Ctrl+T", "Translate a Dataset", true},
        {"mnuFileRun", "Ctrl+R", "Run a Semantic Mapping File not in the Semantic Mapping File Registry",
         true},
        {"mnuFileSaveAs", "Ctrl+S", "Save Information Window Contents", true},
        {"mnuView", "Ctrl+V", "", true},
        {"CnvMenu", "Ctrl+W", "", true},
        {"mnuFileExit", "Ctrl+F4", "End the VKX Session", true},
        {"mnuEditCopy", "Ctrl+C", "Copy Selected Text Window Contents to the Clipboard", true},
        {"mnuEditFind", "Ctrl+F", "Find Text in the Text Window", true},
        {"FindNext1", "F3", "Find the same text again", false},
        {"SelectAll1", "Ctrl+A", "Select all text and copy it to the clipboard", true},
        {"Generate1", "Ctrl+G", "Generate a Semantic Mapping File for Further Editing", true},
        {"ViewGallery1", "", "Add To, Delete From, and Browse the Semantic Mapping File Registry", true},
        {"Off1", "", "Turn off sound", true},
        {"Success1", "", "Select the sound to signal a successful translation", true},
        {"Failure1", "", "Select the sound to signal a failed translation", true},
        {"LogWindow1", "", "Enable / disable display of the log message window", true},
        {"Timings1", "", "Display timestamp information in the log window", true},
        {"SourceFormats1", "", "Hide / make visible source formats", true},
        {"DestinationFormats1", "", "Hide / make visible destination formats", true},
        {"CoordinateSystems1", "", "Hide / make visible coordinate system groups", true},
        {"HelpTopics1", "", "View VKX Help", true},
        {"SearchForHelp1", "", "Search VKX Help", true},
        {"About1", "", "Display Version and System Status", true},
    };
    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        const auto* action = f.findChild<QAction*>(item.name);
        // An assertion, because the lines after it dereference the action. The trace above names
        // the row that failed.
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->shortcut(), QKeySequence(item.shortcut));
        EXPECT_EQ(action->statusTip(), item.hint);
        EXPECT_EQ(action->isEnabled(), item.enabled);
    }
    EXPECT_TRUE(f.LogWindow1->isChecked());
    EXPECT_TRUE(f.Off1->isChecked());

    QStringList buttons;
    // The buttons come in the order of the panel's child list, so the comparison below checks
    // their order too. A disabled button is marked with " (off)".
    for (const auto* button : f.findChild<QWidget*>("pnlToolBar")->findChildren<QToolButton*>())
        buttons.append(button->objectName() + "=" + button->toolTip() +
                       (button->isEnabled() ? "" : " (off)"));
    EXPECT_EQ(buttons, QStringList({"OpenSpeed=Translate Data", "GenerateButton=Generate a Mapping File",
                                    "SaveSpeed=Save Information Window", "CopySpeed=Copy Text Window",
                                    "FindButton=Find Text", "FindAgain=Find Again (off)",
                                    "Registry=View Semantic Mapping File Registry",
                                    "AbortSpeed=Abort Translation (off)", "HelpButton=View VKX Help"}));
    for (const char* name : {"mmoMessages", "pnlStatusLine", "StatusLabel", "Label1", "TmpFileDeleteFlagger"})
        EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
    EXPECT_TRUE(f.mmoMessages->isReadOnly());
    EXPECT_TRUE(MainUnit().DeleteTempFiles);
    EXPECT_EQ(f.size(), designedSize(f));
}

// The window opens with room for a warning line of the log, as wide as the screen allows: the log
// shows 120 characters of a line and 24 lines, or fills 9/10 of a smaller screen.
TEST_F(MainTest, WindowOpensWithRoomForItsLogLines)
{
    auto& f = form();
    // Sized for a large screen given by hand, so the room for 120 characters and 24 lines does not
    // depend on the screen of the test machine.
    f.resize(f.DesignedSize({3840, 2160}));
    f.show();
    const QFontMetrics log(f.mmoMessages->font());
    EXPECT_GE(f.mmoMessages->viewport()->width(), log.horizontalAdvance(QString(120, '0')));
    EXPECT_GE(f.mmoMessages->viewport()->height(), log.lineSpacing() * 24);
    // 800 * 9 / 10 = 720 and 400 * 9 / 10 = 360.
    EXPECT_EQ(f.DesignedSize({800, 400}), QSize(720, 360)) << "a small screen is filled to 9/10";
}

// The first file decides. If it is a mapping file, by an ending compared without regard to case,
// it must be the only file, whatever the second one is. Otherwise all names are joined with commas
// into one dataset, even if a mapping file is among them. A .vkw file counts as a dataset here,
// whereas StartupFile runs it.
TEST_F(MainTest, DroppedFilesFollowTheDropRules)
{
    struct Case {
        const char* name;
        QStringList files;
        QStringList runs;
        QString source; // "" = the Translate command does not run
        QString error;
    } cases[] = {
        {"upper-case mapping file runs", {"/d/x.VKX"}, {"/d/x.VKX"}, "", ""},
        {"temporary mapping file runs", {"/d/x.tmp"}, {"/d/x.tmp"}, "", ""},
        {"workspace file is a dataset", {"/d/x.vkw"}, {}, "/d/x.vkw", ""},
        {"two mapping files", {"/d/a.vkx", "/d/b.vkx"}, {}, "", "Only 1 .vkx file may be dropped at a time"},
        {"only the first file counts",
         {"/d/a.vkx", "/d/b.dgn"},
         {},
         "",
         "Only 1 .vkx file may be dropped at a time"},
        {"datasets are joined", {"/d/a.dgn", "/d/b.dgn"}, {}, "/d/a.dgn,/d/b.dgn", ""},
        {"a dataset first", {"/d/a.dgn", "/d/b.vkx"}, {}, "/d/a.dgn,/d/b.vkx", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window starts with empty records. The messages and the two Xlatedlg() fields live
        // outside it and are set back by hand; the format gets a value first, so that finding it
        // empty later proves that the drop cleared it.
        form_.reset();
        ui_.messages.clear();
        Xlatedlg().LastSourceFormat = "IGDS";
        Xlatedlg().LastSourceDataset = "";
        form().WMDropFiles(c.files);
        EXPECT_EQ(form().runs, c.runs);
        EXPECT_EQ(form().translates, c.source.isEmpty() ? 0 : 1);
        EXPECT_EQ(Xlatedlg().LastSourceDataset, c.source);
        if (!c.source.isEmpty()) {
            EXPECT_EQ(Xlatedlg().LastSourceFormat, "") << "the format is guessed again";
        }
        EXPECT_EQ(ui_.messageTexts(), c.error.isEmpty() ? QStringList() : QStringList(c.error));
        if (!c.error.isEmpty()) {
            EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtError);
        }
    }
}

TEST_F(MainTest, DropsAreRefusedDuringARunAndArriveThroughTheWindow)
{
    auto& f = form();
    // Disabling the run controls is enough to make the window count as busy; no child is started
    // here.
    f.DisableRunControls();
    f.WMDropFiles({"/d/x.vkx"});
    EXPECT_TRUE(f.runs.isEmpty());
    EXPECT_EQ(ui_.messageTexts(),
              QStringList({"VKX is busy translating ... try again when the translation is complete"}));
    f.EnableRunControls();

    // The events keep only a pointer to this object, so it has to outlive both of them.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/d/a.dgn"), QUrl::fromLocalFile("/d/b.dgn")});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&f, &drop);
    // Waits on the count because the command may run only after sendEvent has returned.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.translates == 1; }, patienceMs));
    EXPECT_EQ(Xlatedlg().LastSourceDataset, "/d/a.dgn,/d/b.dgn");
}

TEST_F(MainTest, StartupFileRunsMappingFilesAndOpensTheRest)
{
    auto& f = form();
    for (const char* file : {"/d/a.vkx", "/d/b.VKW", "/d/c.tmp"})
        f.StartupFile(file);
    EXPECT_EQ(f.runs, QStringList({"/d/a.vkx", "/d/b.VKW", "/d/c.tmp"}));
    Xlatedlg().LastSourceFormat = "DWG";
    f.StartupFile("/d/roads.dgn");
    EXPECT_EQ(f.translates, 1);
    EXPECT_EQ(Xlatedlg().LastSourceDataset, "/d/roads.dgn");
    EXPECT_EQ(Xlatedlg().LastSourceFormat, "");
    // With the Run command disabled a startup file is ignored, whether mapping file or dataset, so
    // the counts below stay at 3 and 1.
    f.mnuFileRun->setEnabled(false);
    f.StartupFile("/d/later.vkx");
    f.StartupFile("/d/later.dgn");
    EXPECT_EQ(f.runs.size(), 3);
    EXPECT_EQ(f.translates, 1);
}

TEST_F(MainTest, SettingsAreReadValueByValue)
{
    setSetting("HEIGHT", "-1");
    setSetting("WIDTH", "-1");
    // Zero is a real position and must not be taken for a missing value.
    setSetting("TOP", "0");
    setSetting("SUCCESS_SOUND", "/sounds/ok.wav");
    setSetting("HIDDEN_SOURCE", "|DWG||IGDS|");
    setSetting("SHOW_TIMINGS", "yes");
    auto& f = form();
    EXPECT_EQ(f.size(), designedSize(f)) << "-1 keeps the designed size";
    EXPECT_EQ(f.y(), 0);
    f.show();
    EXPECT_EQ(f.y(), 0) << "a position from the settings is not centred away";
    EXPECT_TRUE(f.Timings1->isChecked());
    EXPECT_EQ(MainUnit().SuccessSound, "/sounds/ok.wav");
    EXPECT_EQ(MainUnit().HiddenSourceFormats, "|DWG||IGDS|");
    EXPECT_TRUE(f.Success1->isChecked());
    EXPECT_FALSE(f.Failure1->isChecked());
    EXPECT_FALSE(f.Off1->isChecked());

    form_.reset();
    // The globals still hold the values of the first window; without the reset the second one
    // could pass on leftovers instead of on what it reads.
    ResetMainUnit();
    setSetting("HEIGHT", "tall");
    setSetting("WIDTH", "700");
    setSetting("TOP", "15");
    setSetting("LEFT", "20");
    setSetting("SHOW_TIMINGS", "YES");
    // HEIGHT is no number and falls back to the designed height, while WIDTH still gives 700.
    EXPECT_EQ(form().size(), QSize(700, designedSize(form()).height())) << "a bad HEIGHT does not stop the values after it";
    EXPECT_EQ(form().pos(), QPoint(20, 15));
    EXPECT_FALSE(form().Timings1->isChecked()) << "only \"yes\" switches timings on";
}

// Two sessions: the first starts with the log hidden and must save 500, not its small height; the
// second starts small again and grows to 500 once the log is shown.
TEST_F(MainTest, HiddenLogStartsSmallAndRestoresTheHeightFromTheSettings)
{
    setSetting("HIDE_LOG", "yes");
    setSetting("HEIGHT", "500");
    auto& f = form();
    EXPECT_EQ(f.height(), TfrmMain::HiddenLogHeight);
    EXPECT_TRUE(f.mmoMessages->isHidden());
    EXPECT_FALSE(f.LogWindow1->isChecked());
    f.close();
    EXPECT_EQ(setting("HEIGHT"), "500") << "the height to restore is saved, not the hidden one";
    EXPECT_EQ(setting("HIDE_LOG"), "yes");
    form_.reset();
    // After this the registry is the only place the 500 can come from.
    ResetMainUnit();

    auto& again = form();
    EXPECT_EQ(again.height(), TfrmMain::HiddenLogHeight);
    again.LogWindow1->trigger();
    EXPECT_EQ(again.height(), 500);
    EXPECT_FALSE(again.mmoMessages->isHidden());
    EXPECT_TRUE(again.LogWindow1->isChecked());
    // Written by the switch itself, as the window has not been closed yet.
    EXPECT_EQ(setting("HIDE_LOG"), "no");
    EXPECT_EQ(setting("HEIGHT"), "500");
}

TEST_F(MainTest, ToolBarStaysAtTheTopWhenTheLogIsHidden)
{
    auto& f = form();
    f.show();
    auto* toolBar = f.findChild<QWidget*>("pnlToolBar");
    ASSERT_NE(toolBar, nullptr);
    // Measured relative to the window, so a move of the window on the screen does not disturb the
    // comparison.
    const int top = toolBar->mapTo(&f, QPoint(0, 0)).y();
    f.LogWindow1->trigger();
    ASSERT_TRUE(f.mmoMessages->isHidden());
    // Hiding the log only schedules a new layout; without this the old geometry would be measured
    // and the check would prove nothing.
    QApplication::processEvents();
    EXPECT_EQ(toolBar->mapTo(&f, QPoint(0, 0)).y(), top);
    EXPECT_EQ(toolBar->height(), 33);
    EXPECT_EQ(toolBar->width(), f.centralWidget()->width()) << "the tool bar still spans the window";
}

// Files that take another's place by renaming under folder (each save of a settings file is one).
class ReplacementCounter {
public:
    // An inotify watch covers a single directory, so the folder and each directory below it get
    // their own. Directories created later are not watched, so the settings file's folder must
    // exist by now. IN_NONBLOCK lets count() return when nothing has happened instead of waiting.
    explicit ReplacementCounter(const QString& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        QDirIterator dirs(folder, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        inotify_add_watch(fd_, folder.toLocal8Bit().constData(), IN_MOVED_TO);
        while (dirs.hasNext())
            inotify_add_watch(fd_, dirs.next().toLocal8Bit().constData(), IN_MOVED_TO);
    }
    ~ReplacementCounter() { close(fd_); }
    // Reading takes the events off the queue, so a second call counts only what has happened since
    // the first.
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        int events = 0;
        // One read may deliver several events of different length: a fixed header followed by len
        // bytes of name. With a header of 16 bytes and a len of 16, the next event starts 32 bytes
        // further on. On an empty queue read returns -1, which ends the loop.
        for (ssize_t n; (n = read(fd_, buffer, sizeof buffer)) > 0;)
            for (char* at = buffer; at < buffer + n; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
                ++events;
        return events;
    }

private:
    int fd_;
};

TEST_F(MainTest, ExitSavesTheSettingsOnceAndReturnsAtOnce)
{
    auto& f = form();
    f.show();
    f.Timings1->trigger(); // the settings file exists from here on
    // Created after the first save, so that one is not counted and the directories to watch
    // already exist.
    ReplacementCounter saves(registry_.folder());
    QElapsedTimer clock;
    clock.start();
    f.mnuFileExit->trigger();
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(saves.count(), 1) << "every save waits for the disk";
    EXPECT_EQ(setting("SHOW_TIMINGS"), "yes");
    // The close only hides the window; the fixture still owns the object, so its position can be
    // read.
    EXPECT_EQ(setting("LEFT"), QString::number(f.x()));
}

TEST_F(MainTest, SettingsAreWrittenAfterChangesAndOnClose)
{
    auto& f = form();
    f.Timings1->trigger();
    EXPECT_TRUE(f.Timings1->isChecked());
    // Already saved by the switch, before any close.
    EXPECT_EQ(setting("SHOW_TIMINGS"), "yes");
    f.resize(640, 480);
    f.move(30, 40);
    f.close();
    EXPECT_EQ(setting("WIDTH"), "640");
    EXPECT_EQ(setting("HEIGHT"), "480");
    EXPECT_EQ(setting("TOP"), "40");
    EXPECT_EQ(setting("LEFT"), "30");
    EXPECT_EQ(setting("HIDE_LOG"), "no");
    EXPECT_EQ(MainUnit().GuiLines, nullptr) << "the lists are freed by the close";
    // An assertion, because back() on an empty list is undefined.
    ASSERT_FALSE(ui_.help.empty());
    EXPECT_EQ(ui_.help.back().command, HELP_QUIT);
}

TEST_F(MainTest, FindFoldsCaseFindsOnAndStartsAgainAtTheTop)
{
    auto& f = form();
    f.show();
    fillLog({"first line", "the ABC line", "nothing here", "abc again", "tail"});
    f.FindDialog1->SetFindText("abc");
    // Entering a text is not enough; Find Again becomes available with the first search.
    EXPECT_FALSE(f.FindAgain->isEnabled());
    const auto findNext = [&] {
        f.FindDialog1Find();
        return f.mmoMessages->CaretLine();
    };
    EXPECT_EQ(findNext(), 1);
    EXPECT_EQ(f.mmoMessages->SelText(), "ABC");
    EXPECT_TRUE(f.FindAgain->isEnabled());
    EXPECT_TRUE(f.FindNext1->isEnabled());
    EXPECT_EQ(MainUnit().LastFindText, "abc");
    EXPECT_EQ(findNext(), 3) << "the next search starts after the caret's line";
    EXPECT_EQ(f.mmoMessages->SelText(), "abc");
    EXPECT_TRUE(ui_.messages.empty());
    findNext();
    EXPECT_EQ(ui_.messageTexts(), QStringList({"\"abc\" was not found"}));
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(findNext(), 1) << "after a miss the search starts at the top";

    f.FindDialog1->SetOptions(f.FindDialog1->Options() | frMatchCase);
    f.FindDialog1->SetFindText("line");
    EXPECT_EQ(findNext(), 0) << "a new text starts at the top";
    f.FindDialog1->SetFindText("abc");
    EXPECT_EQ(findNext(), 3) << "with match case only the lower-case line matches";
}

TEST_F(MainTest, SaveAsWritesEveryLineWithCrLf)
{
    auto& f = form();
    // With an empty log the command stops at the message and does not open the dialog.
    f.mnuFileSaveAsClick();
    EXPECT_EQ(ui_.messageTexts(), QStringList({"No messages to save at this time!"}));
    EXPECT_TRUE(ui_.fileRequests.empty());

    fillLog({"|INFORM|first", "", "last"});
    // Given without an ending; the file read back below shows that ".txt" was added.
    const QString file = folder_.filePath("log");
    ui_.chooseFile(file);
    f.mnuFileSaveAsClick();
    ASSERT_EQ(ui_.fileRequests.size(), 1u);
    EXPECT_EQ(ui_.fileRequests[0].kind, FileDialogRequest::Kind::Save);
    EXPECT_EQ(ui_.fileRequests[0].title, "Select file for text window contents");
    EXPECT_EQ(ui_.fileRequests[0].filter,
              "Text files (*.txt)|*.txt|Log files (*.log)|*.log|Any file (*.*)|*.*");
    QFile saved(file + ".txt");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is opened without the Text flag, so the bytes are compared as they are on disk. The
    // empty line in the middle appears as a lone CR LF, and the last line is ended too.
    EXPECT_EQ(saved.readAll(), QByteArray("|INFORM|first\r\n\r\nlast\r\n"));
    EXPECT_EQ(f.pnlStatusLine->currentMessage(), "");

    // The folder does not exist, so the file cannot be created. The error is message 2, after the
    // one about the empty log.
    ui_.chooseFile(folder_.filePath("missing/folder/log.txt"));
    f.mnuFileSaveAsClick();
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[1].type, TMsgDlgType::mtError);
    EXPECT_TRUE(ui_.messages[1].text.contains("missing/folder/log.txt"));
}

TEST_F(MainTest, CopyAndSelectAllFillTheClipboard)
{
    auto& f = form();
    fillLog({"one", "two"});
    // A known content, so the check below can show that a copy without a selection leaves the
    // clipboard alone.
    ClipboardSetText("before");
    f.mnuEditCopyClick();
    EXPECT_EQ(ui_.messageTexts(),
              QStringList({"No selected messages to copy to the clipboard at this time!"}));
    EXPECT_EQ(ClipboardText(), "before");
    f.mmoMessages->SetSel(f.mmoMessages->LineStart(1), 3);
    f.mnuEditCopyClick();
    EXPECT_EQ(ClipboardText(), "two");
    f.SelectAll1Click();
    // Selecting everything also copies it; the lines are joined with a newline and none follows
    // the last.
    EXPECT_EQ(ClipboardText(), "one\ntwo");
}

TEST_F(MainTest, SoundItemsKeepTheirMarksAndPlayTheChosenSound)
{
    auto& f = form();
    // The sound items borrow this dialog, so its file name is set beforehand to see that it comes
    // back.
    f.cdOpenDialog.FileName = "/maps/last.vkx";
    ui_.chooseFile("/sounds/ok.wav");
    f.Success1->trigger();
    EXPECT_EQ(MainUnit().SuccessSound, "/sounds/ok.wav");
    ASSERT_EQ(ui_.sounds.size(), 1u);
    EXPECT_EQ(ui_.sounds[0].file, "/sounds/ok.wav");
    // With no sound chosen yet the dialog starts in the program's own wav folder.
    EXPECT_EQ(ui_.fileRequests[0].initialDir, home + "wav");
    EXPECT_EQ(ui_.fileRequests[0].filter, "Wave files (*.wav)|*.wav");
    EXPECT_EQ(ui_.fileRequests[0].title, "Select the sound to signal a successful translation");
    EXPECT_EQ(f.cdOpenDialog.FileName, "/maps/last.vkx") << "the dialog's file name is given back";
    EXPECT_TRUE(f.Success1->isChecked());
    EXPECT_FALSE(f.Off1->isChecked());
    EXPECT_EQ(setting("SUCCESS_SOUND"), "/sounds/ok.wav");

    // Triggering a checkable action flips its mark by itself, so after a cancel the mark has to be
    // set back to match the empty sound.
    f.Failure1->trigger(); // cancelled
    EXPECT_FALSE(f.Failure1->isChecked());
    EXPECT_EQ(MainUnit().FailureSound, "");
    ui_.chooseFile("/sounds/bad.wav");
    f.Failure1->trigger();
    EXPECT_TRUE(f.Failure1->isChecked());
    EXPECT_TRUE(f.Success1->isChecked()) << "the two sounds are not exclusive";

    f.Success1->trigger(); // cancelled: starts in the current sound's folder
    EXPECT_EQ(ui_.fileRequests.back().initialDir, "/sounds");
    EXPECT_EQ(ui_.fileRequests.back().fileName, "/sounds/ok.wav");
    EXPECT_TRUE(f.Success1->isChecked());

    f.Off1->trigger();
    EXPECT_TRUE(f.Off1->isChecked());
    EXPECT_FALSE(f.Success1->isChecked());
    EXPECT_FALSE(f.Failure1->isChecked());
    EXPECT_EQ(MainUnit().SuccessSound, "");
    EXPECT_EQ(setting("FAILURE_SOUND"), "");
}

TEST_F(MainTest, WithoutAnAudioOutputTheStatusLineSaysSoOnce)
{
    auto& f = form();
    // Takes the recording hook out, so sounds reach the code that looks for an audio output. The
    // checks in this test do not leave it on failure, so the hook is put back at the end in any
    // case.
    const SoundHook recording = SetSoundHook(nullptr);
    SetAudioOutputProbe([] { return false; });
    ResetNoAudioOutputNotice();
    ui_.chooseFile("/wav/ok.wav");
    f.Success1Click();
    EXPECT_EQ(f.pnlStatusLine->currentMessage(), NoAudioOutputNotice);
    // Cleared so that a second notice, from the beep or from the next sound, would show.
    f.pnlStatusLine->clearMessage();
    MessageBeep(MB_OK);
    ui_.chooseFile("/wav/bad.wav");
    f.Failure1Click();
    EXPECT_EQ(f.pnlStatusLine->currentMessage(), "") << "said once";
    EXPECT_EQ(MainUnit().FailureSound, "/wav/bad.wav");
    SetAudioOutputProbe(nullptr);
    ResetNoAudioOutputNotice();
    f.pnlStatusLine->clearMessage();
    // The toolkit's own probe and player: heard, or the notice once.
    PlaySoundAsync(VKX_TEST_BINARY_DIR "/share/vkx/wav/ok.wav");
    // The machine may or may not have an audio output, so the expected text follows the real
    // probe.
    EXPECT_EQ(f.pnlStatusLine->currentMessage(), AudioOutputAvailable() ? "" : NoAudioOutputNotice);
    SetSoundHook(recording);
}

TEST_F(MainTest, TemporaryFilesSwitchBeepsAndSaysWhichModeIsOn)
{
    auto& f = form();
    f.show();
    QTest::mouseClick(f.TmpFileDeleteFlagger, Qt::LeftButton);
    EXPECT_FALSE(MainUnit().DeleteTempFiles);
    // Switching to keeping gives two beeps, switching back gives one, hence 3 in total after the
    // second click. The label works like the switch itself.
    ASSERT_EQ(ui_.sounds.size(), 2u);
    EXPECT_EQ(ui_.sounds[0].kind, SoundRequest::Kind::Beep);
    EXPECT_EQ(ui_.sounds[0].beepType, MB_OK);
    EXPECT_EQ(ui_.sounds[1].beepType, MB_ICONQUESTION);
    EXPECT_EQ(f.pnlStatusLine->currentMessage(), "Keeping Temporary Mapping Files...");
    QTest::mouseClick(f.Label1, Qt::LeftButton);
    EXPECT_TRUE(MainUnit().DeleteTempFiles);
    EXPECT_EQ(ui_.sounds.size(), 3u);
    EXPECT_EQ(f.mmoMessages->Lines(),
              QStringList({"Keeping Temporary Mapping Files...", "Deleting Temporary Mapping Files..."}));
}

TEST_F(MainTest, ViewerAndWorkflowEditorStartDetached)
{
    auto& f = form();
    f.mnuView->trigger();
    EXPECT_EQ(readRecord(1), "vkxlook\n");
    f.CnvMenu->trigger();
    EXPECT_EQ(readRecord(2), "vkxlook\nvkxcanvas\n");
    // Makes the start fail, as no program can be found; TearDown restores PATH.
    qputenv("PATH", "/nonexistent");
    f.mnuViewClick();
    EXPECT_TRUE(ui_.messages.empty()) << "a failed start is not reported";
}

TEST_F(MainTest, HelpOpensTheFinderAndSearches)
{
    auto& f = form();
    f.HelpTopics1Click();
    f.SearchForHelp1Click();
    Application().HelpContext(1);
    ASSERT_EQ(ui_.help.size(), 3u);
    EXPECT_EQ(ui_.help[0].command, HELP_FINDER);
    EXPECT_EQ(ui_.help[0].helpFile, home + "help/vkx.html");
    EXPECT_EQ(ui_.help[1].command, HELP_PARTIALKEY);
    EXPECT_EQ(ui_.help[1].data, 0);
    EXPECT_EQ(ui_.help[2].command, HELP_FINDER) << "context 1 opens the finder instead";
}

TEST_F(MainTest, AnsweringNoToTheAbortQuestionLeavesEverything)
{
    auto& f = form();
    f.show();
    // The child must really run, or the window would have nothing to ask about.
    ASSERT_EQ(StartPiped({"vkx", script({holdUntilTheEnd()})}), 0);
    f.DisableRunControls();
    ui_.answerMessage(mrNo);
    EXPECT_FALSE(f.close());
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].text, "Abort Currently Running Translation?");
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(ui_.messages[0].buttons, mbYes | mbNo);
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(ChildRunning());
    EXPECT_NE(MainUnit().GuiLines, nullptr);
    EXPECT_TRUE(ui_.help.empty()) << "no help quit, no settings saved";
    EXPECT_EQ(setting("HEIGHT"), "<none>");

    // Each question uses up one answer, so the abort button needs its own.
    ui_.answerMessage(mrNo);
    f.AbortSpeedClick();
    EXPECT_TRUE(ChildRunning());
    EXPECT_EQ(f.mmoMessages->LineCount(), 0);
}

TEST_F(MainTest, ClosingDuringARunKillsTheChildAndWaitsForTheThread)
{
    auto& f = form();
    f.show();
    ASSERT_EQ(StartPiped({"vkx", script({"PRINT started", holdUntilTheEnd(), "PRINT never"})}), 0);
    auto* thread = new ReadingThread(f.mmoMessages);
    bool terminated = false;
    // All three are set before Start, since the thread may finish at any time after it. The thread
    // deletes itself, so the pointer here must not be used once the window is closed.
    thread->OnTerminate = [&] { terminated = true; };
    thread->FreeOnTerminate = true;
    f.PipeThread = thread;
    thread->Start();
    ui_.answerMessage(mrYes);
    // The child never ends by itself: the close returns only because it killed the child.
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(f.PipeThread.isNull());
    EXPECT_FALSE(ChildRunning());
    // Gives a termination notice that is still queued the chance to arrive; without this the next
    // check would pass too early.
    QTest::qWait(20);
    EXPECT_FALSE(terminated) << "no verdict on a closing window";
    EXPECT_EQ(MainUnit().GuiLines, nullptr);
}

TEST_F(MainTest, AbortKillsTheChildAndTheRunsEndSaysSo)
{
    auto& f = form();
    ASSERT_EQ(StartPiped({"vkx", script({holdUntilTheEnd()})}), 0);
    ui_.answerMessage(mrYes);
    f.AbortSpeedClick();
    QString line;
    // No thread reads the pipe in this test, so it reads here itself until the kill shows up as
    // the end of the output.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ReadPipedLine(line, false) == lvEnded; }, patienceMs));
    ClosePipes();
    EXPECT_EQ(f.mmoMessages->LineCount(), 0) << "the lines the engine wrote before the kill come first";
    // Called by hand in place of the run's end; the abort lines enter the log only now.
    f.Run.TranslationDone();
    EXPECT_EQ(f.mmoMessages->Lines(), QStringList({"Aborting Translation...", " ", "Translation Aborted."}));
}

} // namespace
