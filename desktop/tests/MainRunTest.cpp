// Runs of mapping files through the main window against the stub engine: the Run command, start-up
// arguments, drops and the Translate road (its dialog and generation played by the test).
#include "Main.h"

#include "BoxLinks.h"
#include "Tsmcode.h"
#include "spawn.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace vcl;

namespace {

// Put in front of the existing PATH by SetUp, so a program looked up by name is found here before
// one installed on the machine.
const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";
const QString home = VKX_TEST_BINARY_DIR "/share/vkx/";
// Long enough for any start or end of a child on a loaded machine: tests wait on conditions, and
// this only bounds a wait that would otherwise never end.
constexpr int patienceMs = 60000;

// The Translate dialog and the generation, played by the test.
class RoadMain : public TfrmMain {
public:
    std::optional<TXlateAnswers> answers; // nothing = the dialog is cancelled
    QString generatedText;                // what the generation writes; nothing written when empty
    QStringList generations;

    // On a cancelled dialog Answers is left untouched and false is returned, so the caller has the
    // return value alone to go by.
    bool RunXlateForm(TXlateAnswers& Answers) override
    {
        if (!answers)
            return false;
        Answers = *answers;
        return true;
    }
    // The call is recorded before success is decided, so a failed generation counts too. Fields
    // are joined with '|': 0 to 3 are the strings in parameter order, 4 and 5 the two lists as
    // comma text. A test splits on '|' again, so no field may hold that character.
    bool GenerateMappingFile(const QString& SourceKeyword, const QString& DestFormat,
                             const QString& SourceDataset, const QString& OutputFile,
                             const TStringList& PrefixedPairs, const TStringList& Identifiers) override
    {
        generations.append(QStringList({SourceKeyword, DestFormat, SourceDataset, OutputFile}).join('|') +
                           "|" + PrefixedPairs.CommaText() + "|" + Identifiers.CommaText());
        if (generatedText.isEmpty())
            return false;
        QFile file(OutputFile);
        // Success needs the full UTF-8 byte count written; a file that cannot be opened or is cut
        // short counts as a failed generation.
        return file.open(QIODevice::WriteOnly) && file.write(generatedText.toUtf8()) == generatedText.toUtf8().size();
    }
};

class MainRunTest : public ::testing::Test {
protected:
    // The environment is complete before the window is built, so nothing the window does from its
    // constructor on can see the real temporary folder or record file name.
    void SetUp() override
    {
        ResetMainUnit();
        ResetSpawnUnit();
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR")};
        qputenv("PATH", (stubFolder + ":" + saved_[0]).toLocal8Bit());
        qputenv("VKX_HOME", home.toLocal8Bit());
        qputenv("VKX_STUB_RECORD", record().toLocal8Bit());
        QDir(folder_.path()).mkdir("tmp");
        qputenv("TMPDIR", temp().toLocal8Bit());
        form_ = std::make_unique<RoadMain>();
        connect();
    }
    // The window is closed and destroyed while PATH and TMPDIR still hold the test's values.
    // WriterBoxLinks is shared by the whole program, so the viewer link one test sets is emptied
    // here before the next test runs.
    void TearDown() override
    {
        ResetSpawnUnit();
        form_->close();
        form_.reset();
        WriterBoxLinks() = {};
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
        qunsetenv("VKX_STUB_RECORD");
    }
    // Keeps the history of the status bar, because its text is gone once a run ends. The lambda
    // appends to statusTexts, which is declared after form_ and so destroyed before it; resetting
    // form_ in TearDown keeps the window from outliving the list.
    void connect()
    {
        QObject::connect(form_->pnlStatusLine, &QStatusBar::messageChanged,
                         [this](const QString& text) { statusTexts.append(text); });
    }

    RoadMain& form() { return *form_; }
    QString record() const { return folder_.filePath("record.txt"); }
    QString temp() const { return folder_.filePath("tmp"); }
    QString path(const QString& name) const { return folder_.filePath(name); }

    QString write(const QString& name, const QString& text)
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }
    static QString read(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<none>");
    }
    // A record file that does not exist gives an empty list, so an empty result means that no stub
    // was started. Skipping empty parts drops the piece after the final line break.
    QStringList recordLines() const
    {
        return read(record()) == "<none>" ? QStringList() : read(record()).split('\n', Qt::SkipEmptyParts);
    }
    // A script step that holds the engine until the test ends: only a kill ends it sooner.
    QString holdUntilTheEnd() const { return "#STUB WAITFILE " + path("never") + "\n"; }
    // The temporary files the runs left.
    QStringList tempFiles() const { return QDir(temp()).entryList(QDir::Files, QDir::Name); }

    // Either sign is enough: the Abort button may already be disabled while the thread object
    // still exists, and a new step of the test must not begin in between.
    bool running() { return form().AbortSpeed->isEnabled() || !form().PipeThread.isNull(); }
    // Waits for the run under way to end with TranslationDone.
    void waitForRun()
    {
        // Returns at once when nothing is running, so it may also follow a request that ended
        // early. ASSERT_TRUE leaves this helper alone on a timeout; the calling test goes on to
        // its own checks.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !running(); }, patienceMs));
    }
    // The next arguments form gets OK pressed (after set has filled it).
    void answerArguments(std::function<void(TUserGuiList&)> set = nullptr)
    {
        // Must be queued before the call that opens the form, since that call does not return
        // until the form closes. The callback is captured by value because it runs after
        // answerArguments has returned.
        ui.answerModal([set](QDialog& dialog) {
            auto& form = static_cast<TfrmInterface&>(dialog);
            // Without a callback the form is accepted as it was filled, which is how a test checks
            // that defaults reach the parameter file.
            if (set)
                set(MainUnit().GuiItems);
            form.btnOkay->click();
            return form.ModalResult();
        });
    }
    void cancelArguments()
    {
        ui.answerModal([](QDialog& dialog) {
            static_cast<TfrmInterface&>(dialog).btnCancel->click();
            return static_cast<TfrmInterface&>(dialog).ModalResult();
        });
    }
    // The basic Translate request, which tests alter before use. A mapping of "*" asks for a
    // generated mapping file, a path names an existing one. PrefixedPairs and Identifiers go to
    // the generation, PlainPairs and ExtraLines to the parameter file. The pair lists alternate
    // name and value, and the source ends in a backslash to show how it is rewritten.
    TXlateAnswers translation(const QString& mapping)
    {
        TXlateAnswers a;
        a.SourceKeyword = "autocad";
        a.DestFormat = "IGDS";
        a.SourceDataset = "/data/in\\";
        a.DestDataset = path("out.dgn");
        a.MappingFile = mapping;
        a.ExtraLines = TStringList(QStringList{"autocad_IDs \"roads\" "});
        a.PrefixedPairs = TStringList(QStringList{"Source_EXPAND_BLOCKS", "yes"});
        a.Identifiers = TStringList(QStringList{"roads"});
        a.PlainPairs = TStringList(QStringList{"_EXPAND_BLOCKS", "yes"});
        return a;
    }

    test::IsolatedRegistry registry_;
    test::ScriptedUi ui;
    QTemporaryDir folder_;
    std::array<QByteArray, 2> saved_;
    std::unique_ptr<RoadMain> form_;
    QStringList statusTexts;
};

} // namespace

// Follows one Run command from the file dialog to the cleared status bar. The stub takes its
// orders from the #STUB lines of the same mapping file that the window reads its GUI lines from.
TEST_F(MainRunTest, RunCommandWritesTheParameterFileAndStartsTheEngine)
{
    const QString mapping = write("map file.vkx", "GUI TITLE Roads\n"
                                                  "GUI TEXT NAME Name:\n"
                                                  "GUI DIRNAME OUT Folder:\n"
                                                  "DEFAULT_MACRO NAME Ann Lee\n"
                                                  "#STUB PRINT |STATRP|Status only\n"
                                                  "#STUB PRINT |INFORM|Done\n");
    // Keeps the parameter file after the run, so that its text and permissions can be read below.
    MainUnit().DeleteTempFiles = false;
    ui.chooseFile(mapping);
    answerArguments([](TUserGuiList& items) { items[1].EditControl->setText("C:\\DATA\\"); });
    form().mnuFileRunClick();
    waitForRun();

    // ASSERT, because the next line takes element 0 of this list.
    ASSERT_EQ(tempFiles().size(), 1u);
    const QString parameterFile = temp() + "/" + tempFiles()[0];
    EXPECT_EQ(read(parameterFile),
              "MACRO NAME Ann Lee\r\nMACRO OUT C:\\DATA/\r\nINCLUDE " + mapping + "\r\n");
    // A record line is the argument list joined by tabs, so this proves both the arguments and
    // that the engine was started once.
    EXPECT_EQ(recordLines(), QStringList({"vkx\t" + parameterFile + "\tLOG_STANDARDOUT\tYES"}));
    struct stat info {};
    ASSERT_EQ(stat(parameterFile.toLocal8Bit().constData(), &info), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(form().cdOpenDialog.FileName, mapping) << "the next Run dialog starts at the file run last";
    // The STATRP line is missing here because it goes to the status bar alone, while the INFORM
    // line is logged without its tag.
    EXPECT_EQ(form().mmoMessages->Lines(), QStringList({"Reading Mapping File...", "Done"}));
    EXPECT_TRUE(statusTexts.contains("Status only"));
    EXPECT_TRUE(statusTexts.contains("Reading Mapping File..."));
    EXPECT_EQ(form().pnlStatusLine->currentMessage(), "") << "emptied when the run ends";
    EXPECT_EQ(ui.messages.size(), 0u);
}

// A password asked for a run reaches the engine on its standard input: the parameter file, kept here,
// names the macro in a comment line in its place, and no file in the temporary folder holds it.
TEST_F(MainRunTest, APasswordReachesTheEngineOnItsStandardInputAndLiesInNoFile)
{
    const QString mapping = write("map.vkx", "GUI TEXT NAME Name:\n"
                                             "GUI PASSWORD _TV_WR_Password Password:\n"
                                             "#STUB PRINT |INFORM|Done\n");
    // The parameter file has to outlive the run, or its comment line could not be compared.
    MainUnit().DeleteTempFiles = false;
    ui.chooseFile(mapping);
    answerArguments([](TUserGuiList& items) {
        items[0].EditControl->setText("Ann");
        items[1].EditControl->setText("s3cret pw");
    });
    form().mnuFileRunClick();
    waitForRun();

    ASSERT_EQ(tempFiles().size(), 1u);
    const QString parameterFile = temp() + "/" + tempFiles()[0];
    EXPECT_EQ(read(parameterFile),
              "MACRO NAME Ann\r\n# MACRO _TV_WR_Password: on standard input\r\nINCLUDE " + mapping + "\r\n");
    // A password adds the MACROS_STANDARDIN pair to the arguments, and the stub records what it
    // read in a second line. The line break stands there as the four characters \r\n, so the entry
    // stays on one record line.
    EXPECT_EQ(recordLines(), QStringList({"vkx\t" + parameterFile + "\tLOG_STANDARDOUT\tYES\tMACROS_STANDARDIN\tYES",
                                          "vkx\t<stdin>\tMACRO _TV_WR_Password s3cret pw\\r\\n"}));
    EXPECT_EQ(form().mmoMessages->Lines(), QStringList({"Reading Mapping File...", "Done"}));
}

TEST_F(MainRunTest, StartupArgumentAndDropRunTheFileAndDeleteTheParameterFile)
{
    const QString mapping = write("map.vkx", "#STUB PRINT |INFORM|Done\n");
    // Both ways in end in the same run; they differ here in the Timings menu item, which adds
    // LOG_TIMINGS YES to the arguments when checked.
    struct Case {
        const char* name;
        std::function<void()> start;
        bool timings;
    } cases[] = {
        {"start-up argument", [&] { form().StartupFile(mapping); }, false},
        {"drop", [&] { form().WMDropFiles({mapping}); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record of the previous case must go, or the check for exactly one line could count
        // that run as well.
        QFile::remove(record());
        form().Timings1->setChecked(c.timings);
        c.start();
        waitForRun();
        const QStringList lines = recordLines();
        ASSERT_EQ(lines.size(), 1);
        const QStringList argv = lines[0].split('\t');
        ASSERT_GE(argv.size(), 4);
        EXPECT_TRUE(QFileInfo(argv[1]).fileName().startsWith("vkx")) << argv[1].toStdString();
        EXPECT_EQ(argv.mid(2), c.timings ? QStringList({"LOG_STANDARDOUT", "YES", "LOG_TIMINGS", "YES"})
                                         : QStringList({"LOG_STANDARDOUT", "YES"}));
        EXPECT_TRUE(tempFiles().isEmpty()) << "the parameter file is deleted after the run";
        // The two lines are "Reading Mapping File..." and "Done". Without the clearing, the second
        // case would end with four.
        EXPECT_EQ(form().mmoMessages->LineCount(), 2) << "the log is cleared before each run";
    }
}

// The verdict is read from the end of the log, and the log needs at least three lines, counting
// "Reading Mapping File...". That is why the first script prints a blank line: the same verdict
// without it makes two lines and leaves plain "Ready". When a success line is followed by a
// failure line both sounds are played, in that order, and the failure sets the status.
TEST_F(MainRunTest, VerdictSetsTheStatusAndTheSound)
{
    MainUnit().SuccessSound = "/wav/ok.wav";
    MainUnit().FailureSound = "/wav/bad.wav";
    struct Case {
        const char* name;
        QStringList script;
        QString status;
        QStringList sounds;
    } cases[] = {
        {"successful",
         {"PRINT |INFORM|Translation was SUCCESSFUL", "PRINT "},
         "Ready (Previous Translation Successful)",
         {"/wav/ok.wav"}},
        {"failed in the last line wins",
         {"PRINT |INFORM|Translation was SUCCESSFUL", "PRINT |FATAL |Translation FAILED."},
         "Ready (Previous Translation Failed)",
         {"/wav/ok.wav", "/wav/bad.wav"}},
        {"failed before the last line",
         {"PRINT |ERROR |Translation FAILED.", "PRINT |INFORM|ended"},
         "Ready (Previous Translation Failed)",
         {"/wav/bad.wav"}},
        {"two lines are not judged", {"PRINT |INFORM|Translation was SUCCESSFUL"}, "Ready", {}},
        {"no verdict line", {"PRINT a", "PRINT b", "PRINT c"}, "Ready", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scripted user interface gathers sounds over the whole test, so they are emptied to
        // count this case alone.
        ui.sounds.clear();
        QString text;
        for (const auto& directive : c.script)
            text += "#STUB " + directive + "\n";
        form().RunFile(write("map.vkx", text));
        // RunFile returns while the run is still under way, so this text is seen before events are
        // processed and the result can replace it.
        EXPECT_EQ(form().StatusLabel->text(), "Translating...");
        waitForRun();
        EXPECT_EQ(form().StatusLabel->text(), c.status);
        QStringList sounds;
        for (const auto& sound : ui.sounds)
            sounds.append(sound.file);
        EXPECT_EQ(sounds, c.sounds);
        EXPECT_TRUE(form().mnuFileRun->isEnabled());
        EXPECT_TRUE(form().OpenSpeed->isEnabled());
        EXPECT_FALSE(form().AbortSpeed->isEnabled());
    }
}

TEST_F(MainRunTest, RunDisablesTheRunControlsUntilItEnds)
{
    // The sleep keeps the engine alive while the controls are checked. No events are processed
    // between RunFile and the checks, so the controls have to be disabled by RunFile itself.
    form().RunFile(write("map.vkx", "#STUB PRINT |INFORM|started\n#STUB SLEEP 300\n"));
    for (QAction* item : {form().mnuFileTranslate, form().mnuFileSaveAs, form().mnuFileExit, form().Generate1,
                          form().mnuFileRun})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    for (QToolButton* button : {form().SaveSpeed, form().OpenSpeed, form().GenerateButton})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(form().AbortSpeed->isEnabled());
    waitForRun();
    EXPECT_TRUE(form().mnuFileExit->isEnabled());
    EXPECT_TRUE(form().GenerateButton->isEnabled());
}

TEST_F(MainRunTest, AbortEndsTheRunWithItsThreeLines)
{
    form().RunFile(write("map.vkx", "#STUB PRINT |INFORM|started\n" + holdUntilTheEnd() + "#STUB PRINT never\n"));
    // Waiting for the second line proves that the engine's output has arrived and that it now
    // stands at the held step. An abort before that could leave "started" out of the log compared
    // below.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().mmoMessages->LineCount() == 2; }, patienceMs));
    // Queued before the click, because the click asks its question and acts on the answer before
    // it returns.
    ui.answerMessage(mrYes);
    form().AbortSpeedClick();
    waitForRun();
    EXPECT_EQ(form().mmoMessages->Lines(),
              QStringList({"Reading Mapping File...", "started", "Aborting Translation...", " ",
                           "Translation Aborted."}));
    // The log has five lines, enough to be judged, yet an aborted run gets no verdict.
    EXPECT_EQ(form().StatusLabel->text(), "Ready");
    EXPECT_TRUE(tempFiles().isEmpty());
}

// The question has lost its object once the run ends: it closes, the log says so after the run's own
// lines, and a Yes pressed into it changes nothing.
TEST_F(MainRunTest, AnEngineEndingWhileTheAbortQuestionIsOpenClosesIt)
{
    // The engine waits for this file, so creating it lets the test choose the moment at which the
    // run ends.
    const QString go = path("go");
    form().RunFile(write("map.vkx", "#STUB PRINT |INFORM|started\n#STUB WAITFILE " + go +
                                        "\n#STUB PRINT |INFORM|Translation was SUCCESSFUL\n#STUB PRINT |INFORM|ended\n"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().mmoMessages->LineCount() == 2; }, patienceMs));
    // While the question is open the engine ends and its run is done; then the user says Yes.
    const MessageHook scripted = SetMessageHook([&](const MessageRequest& request) {
        // This hook stands in for the open question. Opening the file for writing creates it and
        // releases the engine, and qWaitFor then processes events so that the run can finish
        // inside the question. Yes is returned only after that.
        EXPECT_EQ(request.text, "Abort Currently Running Translation?");
        QFile(go).open(QIODevice::WriteOnly);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !running(); }, patienceMs));
        return int(mrYes);
    });
    form().AbortSpeedClick();
    // The earlier hook must be put back here: the temporary one holds references to locals of this
    // test.
    SetMessageHook(scripted);
    EXPECT_EQ(form().mmoMessages->Lines(),
              QStringList({"Reading Mapping File...", "started", "Translation was SUCCESSFUL", "ended",
                           "The translation ended before Abort was answered: it was not aborted."}));
    EXPECT_EQ(form().StatusLabel->text(), "Ready (Previous Translation Successful)");
}

TEST_F(MainRunTest, EngineThatCannotStartGivesTheErrorBoxAndEndsTheRun)
{
    // Changed after the window was built and still effective, since the engine is looked up when a
    // run starts. TearDown restores PATH.
    qputenv("PATH", "/nonexistent");
    form().RunFile(write("map.vkx", "#STUB PRINT never\n"));
    waitForRun();
    // The failure is told twice, in a box and in the log, and the run then ends by the usual road:
    // controls enabled, parameter file deleted.
    EXPECT_EQ(ui.messageTexts(),
              QStringList({"Unable to start the VKX -- check that VKX.EXE is in your path"}));
    EXPECT_EQ(ui.messages[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(form().mmoMessages->Lines(),
              QStringList({"Reading Mapping File...", "Unable to start the VKX -- check that VKX.EXE is in your path"}))
        << "the log does not stop at reading the mapping file";
    EXPECT_EQ(form().StatusLabel->text(), "Ready");
    EXPECT_TRUE(form().mnuFileRun->isEnabled());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(MainRunTest, UnreadableMappingFileStartsNothing)
{
    // The file is refused inside RunFile, so the checks follow without a wait and no engine is
    // recorded.
    form().RunFile(path("absent.vkx"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.contains(path("absent.vkx"))) << ui.messages[0].text.toStdString();
    EXPECT_EQ(ui.messages[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(recordLines().isEmpty());
    EXPECT_TRUE(form().mnuFileRun->isEnabled());
    EXPECT_FALSE(running());
}

TEST_F(MainRunTest, CancelledArgumentsEndTheRequest)
{
    form().RunFile(write("map.vkx", "GUI TEXT A First:\n"));
    cancelArguments();
    // The first call already wrote map.vkx, so this one runs the same file, now with a scripted
    // Cancel. Both requests end before a parameter file or an engine exists.
    form().RunFile(path("map.vkx"));
    EXPECT_EQ(ui.modalDialogs.size(), 2u) << "the first run found no answer and was cancelled too";
    EXPECT_TRUE(recordLines().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_FALSE(running());
}

TEST_F(MainRunTest, AnswersAreRememberedForTheSameMappingFileOnly)
{
    // The two files hold the same GUI line, so only their paths can tell their answers apart.
    const QString first = write("first.vkx", "GUI TEXT A First:\n");
    const QString second = write("second.vkx", "GUI TEXT A First:\n");
    answerArguments([](TUserGuiList& items) { items[0].EditControl->setText("given"); });
    form().RunFile(first);
    waitForRun();
    QString shown;
    // Reads the field while the form is open and then cancels, so looking at the remembered answer
    // starts no further run.
    ui.answerModal([&](QDialog&) {
        shown = MainUnit().GuiItems[0].EditControl->text();
        return int(mrCancel);
    });
    form().RunFile(first);
    EXPECT_EQ(shown, "given");
    ui.answerModal([&](QDialog&) {
        shown = MainUnit().GuiItems[0].EditControl->text();
        return int(mrCancel);
    });
    form().RunFile(second);
    // Before this form opened, shown still held "given", so an empty text proves that the callback
    // ran and found no answer carried over.
    EXPECT_EQ(shown, "");
}

TEST_F(MainRunTest, LineBreakInAValueIsRefusedBeforeAnythingIsWritten)
{
    // No answer is queued yet, so this first call ends as cancelled and adds no message. The
    // single message counted below belongs to the second call.
    form().RunFile(write("map.vkx", "GUI TEXT DestDataset Output:\n"));
    // The parameter file holds one directive to a line. Written as it stands, this value would end
    // the MACRO line after "out" and make INCLUDE a directive of its own, so it is refused before
    // the file is created.
    answerArguments([](TUserGuiList& items) { items[0].EditControl->setText("out\nINCLUDE /etc/passwd"); });
    form().RunFile(path("map.vkx"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith("The value of DestDataset holds a line break"));
    EXPECT_EQ(ui.messages[0].type, TMsgDlgType::mtError);
    EXPECT_TRUE(tempFiles().isEmpty());
    EXPECT_TRUE(recordLines().isEmpty());
    EXPECT_EQ(form().StatusLabel->text(), "Ready");
    EXPECT_TRUE(form().mnuFileRun->isEnabled());
}

TEST_F(MainRunTest, ParameterFileThatCannotBeWrittenIsReportedAndTheWindowIsReady)
{
    // No ordinary file can be created in /proc, whatever rights the test has, so the creation
    // itself fails and the run ends inside RunFile.
    qputenv("TMPDIR", "/proc");
    form().RunFile(write("map.vkx", "#STUB PRINT never\n"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_TRUE(ui.messages[0].text.startsWith("Unable to create a temporary file"))
        << ui.messages[0].text.toStdString();
    EXPECT_EQ(form().StatusLabel->text(), "Ready");
    EXPECT_TRUE(form().mnuFileRun->isEnabled());
    EXPECT_FALSE(form().AbortSpeed->isEnabled());
    EXPECT_TRUE(recordLines().isEmpty());
}

TEST_F(MainRunTest, TranslateRoadGeneratesRunsAndCleansUp)
{
    // Keeping comes first so that both temporary files can be read; the second pass repeats the
    // request and checks that they are gone.
    for (const bool deleteTempFiles : {false, true}) {
        SCOPED_TRACE(deleteTempFiles ? "deleting temporary files" : "keeping temporary files");
        for (const QString& file : tempFiles())
            QFile::remove(temp() + "/" + file);
        MainUnit().DeleteTempFiles = deleteTempFiles;
        form().mmoMessages->ClearLines();
        // A line planted to show whether the log is cleared: it stays first when files are kept
        // and disappears when they are deleted.
        form().mmoMessages->AddLine("from an earlier run");
        form().answers = translation("*");
        // The pick list makes the arguments form open for a generated file as well. It is accepted
        // unchanged, so DEFAULT_MACRO supplies ft for UNITS.
        form().generatedText =
            "GUI PICKLIST UNITS m%ft Units:\nDEFAULT_MACRO UNITS ft\n#STUB PRINT |INFORM|Done\n";
        form().generations.clear();
        answerArguments();
        form().mnuFileTranslateClick();
        waitForRun();
        ASSERT_EQ(form().generations.size(), 1);
        const QStringList generation = form().generations[0].split('|');
        // The first three fields are the keyword, the format and the dataset. The dataset still
        // has its backslash here; it becomes a slash in the parameter file only.
        EXPECT_EQ(generation.mid(0, 3), QStringList({"autocad", "IGDS", "/data/in\\"}));
        EXPECT_EQ(generation.mid(4), QStringList({"Source_EXPAND_BLOCKS,yes", "roads"}));
        const QString generated = generation[3];
        EXPECT_EQ(QFileInfo(generated).absolutePath(), QFileInfo(temp()).absoluteFilePath());
        // Field 1 of the engine's record line is the parameter file. value() gives an empty string
        // when there is no such line, so a failed start shows up in the comparisons and does not
        // end the test process.
        const QString parameterFile = recordLines().value(0).split('\t').value(1);
        EXPECT_EQ(form().mmoMessages->Line(0),
                  deleteTempFiles ? "Reading Mapping File..." : "from an earlier run")
            << "the log is cleared only when temporary files are deleted";
        if (deleteTempFiles) {
            EXPECT_TRUE(tempFiles().isEmpty());
            continue;
        }
        // The generated mapping file and the parameter file that includes it.
        EXPECT_EQ(tempFiles().size(), 2);
        EXPECT_EQ(read(parameterFile), "MACRO _EXPAND_BLOCKS yes\r\n"
                                       "MACRO SourceDataset /data/in/\r\n"
                                       "MACRO DestDataset " +
                                           path("out.dgn") +
                                           "\r\n"
                                           "MACRO UNITS ft\r\n"
                                           "INCLUDE " +
                                           generated +
                                           "\r\n"
                                           "autocad_IDs \"roads\" \r\n");
        // The next pass reads the first record line, which must be its own.
        QFile::remove(record());
    }
}

TEST_F(MainRunTest, TranslateRoadWithARegistryMappingFileGeneratesNothing)
{
    const QString mapping =
        write("dwg2dgn.vkx", "GUI TEXT SourceDataset Source:\n#STUB PRINT |INFORM|Done\n");
    // A path in place of "*" skips the generation. The mapping file asks for SourceDataset, but
    // the request already gives it, so no form opens and none is scripted.
    form().answers = translation(mapping);
    form().mnuFileTranslateClick();
    waitForRun();
    EXPECT_TRUE(form().generations.isEmpty());
    EXPECT_TRUE(ui.modalDialogs.empty()) << "the dialog's datasets are not asked again";
    EXPECT_EQ(recordLines().size(), 1);
    EXPECT_TRUE(tempFiles().isEmpty());
}

// The coordinate systems a Translate request names stand in the log before the engine's lines, so
// that the pair the run takes is seen; a source system left unknown is told as such.
TEST_F(MainRunTest, TranslateRoadShowsItsCoordinateSystemsBeforeTheRun)
{
    const QString mapping = write("dwg2dgn.vkx", "#STUB PRINT |INFORM|Done\n");
    // An empty source is shown as Unknown with a note on the coordinates, an empty destination as
    // "same as source". With both empty there is nothing to tell and the log gets no extra line.
    const struct {
        const char* source;
        const char* dest;
        QStringList heading;
    } cases[] = {
        {"LV03", "LL84", {"Coordinate systems: from LV03 to LL84"}},
        {"", "LL84", {"Coordinate systems: from Unknown to LL84, the coordinates written as they are read"}},
        {"LV03", "", {"Coordinate systems: from LV03 to same as source"}},
        {"", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.dest);
        form().answers = translation(mapping);
        form().answers->SourceCoordSys = c.source;
        form().answers->DestCoordSys = c.dest;
        form().mnuFileTranslateClick();
        waitForRun();
        // Compares the whole log, so the heading must stand between the reading line and the
        // engine's output, and lines of the previous case must be gone.
        EXPECT_EQ(form().mmoMessages->Lines(), QStringList{"Reading Mapping File..."} + c.heading + QStringList{"Done"});
    }
}

TEST_F(MainRunTest, TranslateRoadEndsEarlyWithoutLeavingFiles)
{
    struct Case {
        const char* name;
        // Called inside the loop just before the click, so an answer queued by one case cannot be
        // used up by an earlier one.
        std::function<void()> arrange;
        QStringList messages;
    } cases[] = {
        {"dialog cancelled", [&] { form().answers.reset(); }, {}},
        {"mapping file missing",
         [&] { form().answers = translation(path("absent.vkx")); },
         {"Mapping file \"" + path("absent.vkx") +
          "\" could not be opened -- check to ensure that it exists"}},
        {"generation failed",
         [&] {
             form().answers = translation("*");
             // With no text, the test's generation returns false and writes no file.
             form().generatedText.clear();
         },
         {"Unable to generate mapping file for source dataset \"/data/in\\\" -- check that the format is "
          "correct and that the dataset is not corrupt"}},
        {"arguments cancelled",
         [&] {
             // Here the generation does write its file before the form is cancelled, so the empty
             // temporary folder proves that it was deleted.
             form().answers = translation("*");
             form().generatedText = "GUI TEXT A First:\n";
             cancelArguments();
         },
         {}},
        {"line break refused",
         [&] {
             form().answers = translation("*");
             // This value comes from the Translate dialog and not from the arguments form: the
             // line break check covers both sources.
             form().answers->DestDataset = "out\r\nINCLUDE x";
             form().generatedText = "#STUB PRINT never\n";
         },
         {"The value of DestDataset holds a line break"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        c.arrange();
        form().mnuFileTranslateClick();
        EXPECT_FALSE(running());
        QStringList messages = ui.messageTexts();
        // The expected text is a beginning, so the real message is cut to its length before
        // comparing. When no message is expected nothing is cut, and an unexpected one appears in
        // full in the failure.
        if (!messages.isEmpty() && !c.messages.isEmpty())
            messages[0] = messages[0].left(c.messages[0].size());
        EXPECT_EQ(messages, c.messages);
        EXPECT_TRUE(tempFiles().isEmpty()) << "the generated mapping file is deleted";
        EXPECT_TRUE(recordLines().isEmpty());
        EXPECT_EQ(form().StatusLabel->text(), "Ready");
        EXPECT_TRUE(form().OpenSpeed->isEnabled());
    }
}

// The engine replaces a destination only when its run succeeds: a run that fails leaves the old one,
// and the viewer shows the destination only once a run wrote it anew.
TEST_F(MainRunTest, GifDestinationStaysUntilARunWritesItAnewAndIsThenShown)
{
    const QString gif = write("MAP.GIF", "old picture");
    // Names the program to start for a finished GIF. TearDown empties the link again.
    WriterBoxLinks().GifViewer = [] { return QString("vkxlook"); };
    // The GUI line is put before the script so that the arguments form opens on each call; every
    // use below therefore queues an answer or a Cancel first.
    const auto translate = [&](const QString& script) {
        form().answers = translation(write("gif.vkx", "GUI TEXT A First:\n" + script));
        form().answers->DestDataset = gif;
        form().mnuFileTranslateClick();
        waitForRun();
    };

    cancelArguments();
    // The form is cancelled, so no engine starts and the wait inside translate returns at once.
    translate("");
    EXPECT_EQ(read(gif), "old picture") << "nothing is deleted before the arguments are given";

    answerArguments([](TUserGuiList& items) { items[0].EditControl->setText("a"); });
    translate("#STUB PRINT |FATAL |The GIF format is not known\n#STUB PRINT |ERROR |Translation FAILED\n"
              "#STUB PRINT |INFORM|Translation ended\n");
    EXPECT_EQ(form().StatusLabel->text(), "Ready (Previous Translation Failed)");
    EXPECT_EQ(read(gif), "old picture") << "a failed run leaves the destination";
    EXPECT_FALSE(read(record()).contains("vkxlook")) << read(record()).toStdString();

    // Removed so that a vkxlook line found below can come from the next run alone.
    QFile::remove(record());
    answerArguments([](TUserGuiList& items) { items[0].EditControl->setText("a"); });
    translate("#STUB WRITE " + gif + "\n");
    // The viewer is a process of its own and may write its record after the engine's run has
    // ended, so waitForRun is not enough here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return read(record()).contains("vkxlook"); }, patienceMs));
    EXPECT_TRUE(recordLines().contains("vkxlook\t" + gif)) << read(record()).toStdString();
}

TEST_F(MainRunTest, ClosingDuringARunEndsItWithoutAVerdict)
{
    form().show();
    form().RunFile(write("map.vkx", "#STUB PRINT |INFORM|started\n" + holdUntilTheEnd() + "#STUB PRINT never\n"));
    // The engine must have started and reached the held step, so that the close really meets a
    // living child process.
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().mmoMessages->LineCount() == 2; }, patienceMs));
    ui.answerMessage(mrYes);
    // The engine never ends by itself: the close returns only because it killed the engine.
    EXPECT_TRUE(form().close());
    EXPECT_FALSE(ChildRunning());
    EXPECT_TRUE(form().PipeThread.isNull());
    // Processes events for a moment, so that a result still waiting in the queue would reach the
    // window and change the label checked next.
    QTest::qWait(20);
    EXPECT_EQ(form().StatusLabel->text(), "Translating...") << "no verdict on a closing window";
    EXPECT_TRUE(tempFiles().isEmpty()) << "the parameter file goes with the run";
}

TEST_F(MainRunTest, ClosingWhileTheEngineCannotStartEndsTheTriesWithoutTheErrorBox)
{
    // No wait follows RunFile, so the start failure has not been reported when the window is
    // closed and the abort question still finds a run under way.
    qputenv("PATH", "/nonexistent");
    form().show();
    form().RunFile(write("map.vkx", "#STUB PRINT never\n"));
    ui.answerMessage(mrYes);
    EXPECT_TRUE(form().close());
    // The close has to end the thread before it returns, since the test does not wait for it.
    EXPECT_TRUE(form().PipeThread.isNull());
    EXPECT_EQ(ui.messageTexts(), QStringList({"Abort Currently Running Translation?"}))
        << "the start failure is not reported on a closing window";
    EXPECT_TRUE(tempFiles().isEmpty());
}
