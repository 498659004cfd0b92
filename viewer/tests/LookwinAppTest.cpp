/*
 * Drives the viewer from start-up to exit and checks what a user would see of it. Command line
 * parsing is tested directly on its result; the fixture tests run a whole application against
 * scripted dialogs. A test hands over its reply with answers() before the step that prompts, then
 * compares asked(), the tab-separated record of the prompts shown, and boxes, the message texts
 * raised. A restart is simulated by ExitInstance, a reset of app and a second start, so what
 * survives has gone through stored state.
 */
#include "ViewerFixture.h"

#include "InfoDialog.h"
#include "Resource.h"
#include "registry.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using namespace viewertest;

TEST(StartCommandTest, FormsOfTheCommandLine)
{
    using Kind = StartCommand::Kind;
    struct Case {
        const char* line;
        Kind kind;
        const char* format;
        const char* dataset;
        const char* file;
    } cases[] = {
        {"", Kind::None, "", "", ""},
        {"@TESTFMT@/data/a b@c.tst", Kind::Source, "TESTFMT", "/data/a b@c.tst", ""},
        {"@@x", Kind::Source, "", "x", ""},
        {"@TESTFMT", Kind::None, "", "", ""},
        {"@", Kind::None, "", "", ""},
        {"/data/some file.zip", Kind::File, "", "", "/data/some file.zip"},
        {"-Embedding", Kind::None, "", "", ""},
        {"/Automation", Kind::None, "", "", ""},
    };
    for (const Case& c : cases) {
        // Names the command line in a failure message, since the expectations below are shared by
        // all rows.
        SCOPED_TRACE(c.line);
        const StartCommand command = ParseStartCommand(c.line);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.format, c.format);
        EXPECT_EQ(command.dataset, c.dataset);
        EXPECT_EQ(command.file, c.file);
    }
}

TEST_F(ViewerTest, NoArgumentOpensTheFrameWithoutDocumentOrPrompt)
{
    ASSERT_TRUE(start(""));
    EXPECT_TRUE(documents().empty());
    EXPECT_EQ(asked(), "");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    // The log sits beside the program when that folder can be written; a later test covers the
    // fallback.
    EXPECT_EQ(app->LogFilePath().toStdString(), (folder / "bin" / "vkxlook.log").string());
    EXPECT_TRUE(std::filesystem::exists(folder / "bin" / "vkxlook.log"));
    EXPECT_TRUE(frame()->isVisible());
}

TEST_F(ViewerTest, AtFormatAtDatasetPromptsPresetAndOpens)
{
    // The reply has to be in place before start(), because the prompt comes up during start-up.
    // Its fields are the verdict, the format and the dataset.
    answers("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(start(QString::fromStdString("@TESTFMT@" + dataset)));
    EXPECT_EQ(asked(), "source\tTESTFMT\t" + dataset + "\n");
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(document()->GetTitle().toStdString(), "TESTFMT - " + dataset);
    EXPECT_EQ(frame()->LastSourceFormat(), "TESTFMT");
    EXPECT_EQ(frame()->LastSourceDataset().toStdString(), dataset);
}

TEST_F(ViewerTest, CancelledPromptLeavesNoDocumentButRemembersThePair)
{
    answers("cancel\n");
    ASSERT_TRUE(start("@TESTFMT@/data/a b@c.tst"));
    EXPECT_TRUE(documents().empty());
    EXPECT_EQ(frame()->LastSourceDataset(), "/data/a b@c.tst");
    // A second reply for the second prompt. The record of prompts is not cleared in between, so
    // the expected text below holds both, and the equal lines show that cancelling kept the pair.
    answers("cancel\n");
    frame()->ExecuteCommand(mfc::ID_FILE_NEW);
    EXPECT_EQ(asked(), "source\tTESTFMT\t/data/a b@c.tst\nsource\tTESTFMT\t/data/a b@c.tst\n")
        << "View Dataset presets the remembered pair";
}

TEST_F(ViewerTest, AtFormatAloneIsAnEmptyCommandLine)
{
    ASSERT_TRUE(start("@TESTFMT"));
    EXPECT_TRUE(documents().empty());
    EXPECT_EQ(asked(), "");
    EXPECT_TRUE(boxes.isEmpty());
    // The format is not remembered either: without a second @ the whole argument is dropped, not
    // just the dataset.
    EXPECT_EQ(frame()->LastSourceFormat(), "");
}

TEST_F(ViewerTest, PlainFileNameIsOpenedThenPromptedAsDataset)
{
    answers("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(start(QString::fromStdString(dataset)));
    // The format field is empty because a bare file name carries none; only the dataset is preset.
    EXPECT_EQ(asked(), "source\t\t" + dataset + "\n");
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(dataset)});

    // No reply is supplied here, as a missing file ends in a message box before any prompt. The
    // document already open must stay, hence the count of one.
    const std::string missing = (folder / "missing.zip").string();
    app->OpenDocumentFile(QString::fromStdString(missing));
    EXPECT_EQ(boxes, QStringList{QString::fromStdString("Unable to open the document file " + missing + ".")});
    EXPECT_EQ(documents().size(), 1u);
}

TEST_F(ViewerTest, StartFailuresShowTheirTextAndEndStartUp)
{
    struct Case {
        const char* name;
        // Runs inside the loop just before the application is built, so each row's broken
        // environment is in effect for its own start only.
        std::function<void()> arrange;
        SessionFunctions functions;
        // Compared as a prefix of the message, which leaves room for further detail after it.
        std::string box;
    } cases[] = {
        {"session creation", [] {}, {[](IVKXSession**) { return 1; }, VKX_destroySession},
         "Error creating VKX Session"},
        {"session init", [&] { setenv("VKX_HOME", (folder / "nowhere/").c_str(), 1); }, {},
         "Unable to read the format registry `" + (folder / "nowhere/engineformats.db").string() + "'"},
        {"log file", [&] {
             // A regular file stands where the state folder should be, so no vkx folder can be
             // created beneath it. Together with a program path in a folder that does not exist,
             // both places for the log fail, and the message names the second one.
             std::ofstream(folder / "plain") << "a file, not a folder";
             setenv("XDG_STATE_HOME", (folder / "plain").c_str(), 1);
             app_path_ = (folder / "no-folder" / "vkxlook").string();
         },
         {}, "Unable to write the log file `" + (folder / "plain/vkx/vkxlook.log").string() + "'"},
        {"dialog object", [&] { setenv("VKX_DIALOG_SCRIPT", (folder / "no-script").c_str(), 1); }, {},
         "Unable to read the dialog script `" + (folder / "no-script").string() + "'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each row so that a path set by one arrange step does not carry over; an
        // empty path means the normal bin/vkxlook.
        app_path_.clear();
        c.arrange();
        app = std::make_unique<CLookwinApp>(c.functions);
        app->SetProgramPath(QString::fromStdString(app_path_.empty() ? (folder / "bin/vkxlook").string() : app_path_));
        // A complete source command, which would prompt if start-up went on; the empty record
        // below therefore proves that it stopped.
        app->m_lpCmdLine = "@TESTFMT@x";
        EXPECT_FALSE(app->InitInstance());
        // Must hold before boxes[0] is read, and stops the test if a failure raised no message or
        // more than one.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes[0].startsWith(QString::fromStdString(c.box))) << boxes[0].toStdString();
        EXPECT_EQ(asked(), "") << "no prompt after a failed start";
        app->ExitInstance();
        app.reset();
        // Undoes the row's changes: the next row again expects exactly one box and must fail only
        // for its own reason.
        boxes.clear();
        setenv("VKX_HOME", home.c_str(), 1);
        setenv("VKX_DIALOG_SCRIPT", script.c_str(), 1);
        setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    }
}

TEST_F(ViewerTest, LogFileGoesToTheStateFolderWhenTheProgramFolderIsNotWritable)
{
    // Built by hand to give it a program path in a folder that does not exist, so the log cannot
    // be created beside the program.
    app = std::make_unique<CLookwinApp>();
    app->SetProgramPath(QString::fromStdString((folder / "no-folder" / "vkxlook").string()));
    ASSERT_TRUE(app->InitInstance()) << boxes.join("|").toStdString();
    EXPECT_EQ(app->LogFilePath().toStdString(), (folder / "state/vkx/vkxlook.log").string());
    EXPECT_TRUE(std::filesystem::exists(folder / "state/vkx/vkxlook.log"));
}

TEST_F(ViewerTest, AboutAsksTheEnginesAboutBoxWithTheTitle)
{
    ASSERT_TRUE(start(""));
    frame()->ExecuteCommand(mfc::ID_APP_ABOUT);
    EXPECT_EQ(asked(), "about\tVKX Dataset Viewer\n");
}

TEST_F(ViewerTest, FailingSessionEndSkipsSavingTheRecentFiles)
{
    answers("accept\tTESTFMT\t" + dataset + "\n");
    // Really destroys the session and then reports failure through a nonzero result, so the
    // application sees an error without a session being left behind.
    const auto failingDestroy = [](IVKXSession** session) {
        VKX_destroySession(session);
        return 1;
    };
    ASSERT_TRUE(start(QString::fromStdString(dataset), {VKX_createSession, failingDestroy}));
    EXPECT_EQ(app->ExitInstance(), 0);
    app.reset();
    vkxos::Registry registry(vkxos::RegistryHive::CurrentUser);
    EXPECT_FALSE(registry.readString("vkxlook\\Recent File List", "File1").has_value());

    // The same run with the default session functions. It shows that the entry is written when the
    // session ends well, so its absence above comes from the failure.
    answers("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(start(QString::fromStdString(dataset)));
    EXPECT_EQ(app->ExitInstance(), 0);
    app.reset();
    EXPECT_EQ(registry.readString("vkxlook\\Recent File List", "File1").value_or(""), dataset);
    registry.deleteKey("vkxlook");
}

TEST_F(ViewerTest, RecentFilesAndDroppedFilesOpenAsDocumentFiles)
{
    answers("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(start(QString::fromStdString(dataset)));
    // Leaves no document open, so the count of one after the menu command can only come from the
    // recent file entry.
    app->CloseAllDocuments();
    frame()->showRecentFiles();
    EXPECT_EQ(frame()->CommandAction(mfc::ID_FILE_MRU_FILE1)->text().toStdString(), "&1 " + dataset);
    answers("accept\tTESTFMT\t" + dataset + "\n");
    EXPECT_TRUE(frame()->ExecuteCommand(mfc::ID_FILE_MRU_FILE1));
    EXPECT_EQ(documents().size(), 1u);

    const std::string other = (folder / "other.tst").string();
    std::ofstream(other) << kDataset;
    answers("accept\tTESTFMT\t" + other + "\n");
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(other))});
    // A drop reaches the window that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame(), &drop);
    EXPECT_EQ(documents().size(), 2u);
    EXPECT_EQ(app->RecentFiles().front().toStdString(), other);
    // The three prompts in order: the command line file has no format, the recent entry brings
    // back TESTFMT, and the dropped file again has none.
    EXPECT_EQ(asked(), "source\t\t" + dataset + "\nsource\tTESTFMT\t" + dataset + "\nsource\t\t" + other + "\n");

    // The file vanishes while its entry is still first in the list, so index 0 now points at
    // nothing on disk.
    std::filesystem::remove(other);
    app->OpenRecentFile(0);
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(dataset)}) << "a file that is gone leaves the list";
    EXPECT_EQ(boxes.size(), 1);
}

// A dataset file a document opened, by View Dataset or the command line alike, is a recent file; its
// entry opens a document asking the source prompt with that dataset and the format it was opened with,
// also after the program was ended and started again.
TEST_F(ViewerTest, ViewedDatasetsBecomeRecentFilesThatOpenAgainInTheirFormat)
{
    answers("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(start(QString::fromStdString("@TESTFMT@" + dataset)));
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(app->RecentFiles(), QStringList{QString::fromStdString(dataset)}) << "not the program's own path";
    const std::string other = (folder / "other.tst").string();
    std::ofstream(other) << kDataset;
    ASSERT_NE(viewDataset("accept\tCOPYFMT\t" + other + "\n"), nullptr);
    // Yields no document, so it must not enter the list either; the hidden third menu entry below
    // confirms that only two were kept.
    EXPECT_EQ(viewDataset("accept\tTESTFMT\tnot a file\n"), nullptr);
    app->CloseAllDocuments();
    frame()->showRecentFiles();
    frame()->UpdateCommandUI();
    QAction* latest = frame()->CommandAction(mfc::ID_FILE_MRU_FILE1);
    EXPECT_EQ(latest->text().toStdString(), "&1 " + other);
    EXPECT_TRUE(latest->isEnabled());
    EXPECT_EQ(frame()->CommandAction(mfc::ID_FILE_MRU_FILE1 + 1)->text().toStdString(), "&2 " + dataset);
    EXPECT_FALSE(frame()->CommandAction(mfc::ID_FILE_MRU_FILE1 + 2)->isVisible());

    answers("accept\tCOPYFMT\t" + other + "\n");
    latest->trigger();
    ASSERT_EQ(documents().size(), 1u);
    EXPECT_EQ(document()->GetTitle().toStdString(), "COPYFMT - " + other);
    // Only the end is compared, since the record also holds the earlier prompts.
    EXPECT_TRUE(asked().ends_with("source\tCOPYFMT\t" + other + "\n")) << asked();

    app->ExitInstance();
    app.reset();
    ASSERT_TRUE(start(""));
    frame()->showRecentFiles();
    answers("accept\tTESTFMT\t" + dataset + "\n");
    // After the restart the list is other, then dataset, so the second entry opens dataset and
    // moves it to the front. That pushes other into second place, which is why the same command
    // below opens other with COPYFMT.
    frame()->ExecuteCommand(mfc::ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(asked().ends_with("source\tTESTFMT\t" + dataset + "\n")) << asked();
    answers("accept\tCOPYFMT\t" + other + "\n");
    frame()->ExecuteCommand(mfc::ID_FILE_MRU_FILE1 + 1);
    EXPECT_TRUE(asked().ends_with("source\tCOPYFMT\t" + other + "\n")) << asked();
}

// File > Exit ends the program and every window it opened, the Info window with a query's features
// among them, as the program runs: its message loop ends.
TEST_F(ViewerTest, ExitEndsTheProgramWithTheInfoWindowOpen)
{
    answers("accept\tTESTFMT\t" + dataset + "\n");
    app = std::make_unique<CLookwinApp>();
    app->SetProgramPath(QString::fromStdString((folder / "bin" / "vkxlook").string()));
    app->m_lpCmdLine = QString::fromStdString("@TESTFMT@" + dataset);
    // Turns null when the dialog is destroyed, which lets the test tell a deleted window from a
    // hidden one after the loop has ended.
    QPointer<CInfoDialog> info;
    bool stuck = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Breaks a loop that does not end by itself, so the test fails through stuck instead of
    // hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    // Queued now and run once Run() processes events, as Run() does the start-up and then blocks.
    // The watchdog is started first because a failed ASSERT leaves only this lambda; without the
    // timer the loop would then go on with nobody to end it.
    QTimer::singleShot(0, &watchdog, [&] {
        watchdog.start(3000);
        ASSERT_NE(document(), nullptr);
        frame()->ExecuteCommand(lookwin::ID_INFO);
        info = frame()->GetInfoDialog();
        info->Query(document(), 15, 0, 1);
        ASSERT_TRUE(info->isVisible());
        frame()->ExecuteCommand(mfc::ID_APP_EXIT);
    });
    app->Run();
    watchdog.stop();
    EXPECT_FALSE(stuck) << "the message loop ran on after Exit";
    EXPECT_TRUE(info.isNull()) << "the Info window went with the program";
    // The frame object can still be asked after the loop, unlike the Info window: it is hidden,
    // not yet destroyed.
    EXPECT_FALSE(frame()->isVisible());
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}
