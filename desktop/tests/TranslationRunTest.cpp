// The engine run driven without a window: the run shows itself only on the controls it is handed.
#include "TranslationRun.h"

#include "Main.h"
#include "Tsmcode.h"
#include "spawn.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace vcl;

namespace {

// Goes in front of PATH in SetUp, so that a program looked up by name is found here first.
const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";
constexpr int patienceMs = 60000;

// Drives one TTranslationRun on bare controls. The mapping file a test hands to RunFile carries
// the script that the stub engine follows, and what the run does is read back from the log, the
// label, the status bar, the recorded sounds and the controls list.
class TranslationRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMainUnit();
        ResetSpawnUnit();
        // Taken before the lines below change them; TearDown puts them back by position, 0 for
        // PATH and 1 for TMPDIR.
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR")};
        qputenv("PATH", (stubFolder + ":" + saved_[0]).toLocal8Bit());
        // A folder apart from map.vkx and the marker files, so that tempFiles() sees only what was
        // put in TMPDIR.
        QDir(folder_.path()).mkdir("tmp");
        qputenv("TMPDIR", folder_.filePath("tmp").toLocal8Bit());
        MainUnit().DeleteTempFiles = true;
        // The run gets the addresses of the fixture's controls, and a callback that records each
        // enable or disable instead of acting on a window.
        run.Controls = {&log, &status, &label, [this](bool enabled) { controls.append(enabled); },
                        [] { return false; }};
    }
    void TearDown() override
    {
        // A failed ASSERT leaves a test early, perhaps with the engine still held on a file that
        // never comes. The run is ended first, before the units are reset and the environment goes
        // back.
        run.EndForClose();
        ResetSpawnUnit();
        ResetMainUnit();
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
    }
    // Writes each directive as a line of its own, so "EXIT 3" becomes "#STUB EXIT 3". The name is
    // the same at each call and opening truncates, so a new script replaces the one before it; the
    // file is closed as the function returns.
    QString mapping(const QStringList& directives)
    {
        QFile file(folder_.filePath("map.vkx"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto& directive : directives)
            file.write(("#STUB " + directive + "\n").toUtf8());
        return file.fileName();
    }
    // A run changes the controls twice, false at its start and true at its end. The count is
    // exact, so a test that runs again must clear the list first, or this never becomes true.
    bool ended() { return controls.size() == 2 && run.PipeThread.isNull(); }
    QStringList tempFiles() const { return QDir(folder_.filePath("tmp")).entryList(QDir::Files); }

    test::ScriptedUi ui;
    TSMemo log;
    QStatusBar status;
    QLabel label;
    QList<bool> controls; // each change of the run controls: false = a run started
    // Declared after the controls it points to, so that it is destroyed before them.
    TTranslationRun run;
    QTemporaryDir folder_;
    std::array<QByteArray, 2> saved_;
};

} // namespace

TEST_F(TranslationRunTest, RunsAMappingFileToItsVerdict)
{
    MainUnit().SuccessSound = "/wav/ok.wav";
    // The STATRP line is missing from the log expected below: only the two INFORM lines follow the
    // run's own first line.
    run.RunFile(mapping({"PRINT |STATRP|Reading features", "PRINT |INFORM|Translation was SUCCESSFUL",
                         "PRINT |INFORM|ended"}));
    // No events have been handled since RunFile, which therefore returns while the translation is
    // still under way.
    EXPECT_EQ(label.text(), "Translating...");
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, patienceMs));
    EXPECT_EQ(controls, QList<bool>({false, true}));
    EXPECT_EQ(log.Lines(), QStringList({"Reading Mapping File...", "Translation was SUCCESSFUL", "ended"}));
    EXPECT_EQ(label.text(), "Ready (Previous Translation Successful)");
    EXPECT_EQ(status.currentMessage(), "");
    ASSERT_EQ(ui.sounds.size(), 1u);
    EXPECT_EQ(ui.sounds[0].file, "/wav/ok.wav");
    EXPECT_TRUE(tempFiles().isEmpty());
}

// An engine that dies without its verdict (killed, as the out-of-memory killer kills it, or ended
// with an exit code other than 0) gets one: the log says how it ended and that the run FAILED. An
// engine that told its verdict, or ended with 0, is judged by its lines alone.
TEST_F(TranslationRunTest, AnEngineThatDiesWithoutItsVerdictEndsTheRunFailed)
{
    MainUnit().FailureSound = "/wav/failed.wav";
    // The script is what the engine does, end the log lines expected after "Reading Mapping
    // File...", and label the verdict shown when the run is over.
    const struct {
        const char* name;
        QStringList script;
        QStringList end;
        QString label;
    } cases[] = {
        {"killed", {"PRINT |INFORM|Writing SICAD output file...", "KILLSELF 9"},
         {"Writing SICAD output file...", "VKX ended unexpectedly: killed by signal 9 (Killed)", "Translation FAILED"},
         "Ready (Previous Translation Failed)"},
        {"exit code without a verdict", {"PRINT |INFORM|Writing SICAD output file...", "EXIT 3"},
         {"Writing SICAD output file...", "VKX ended unexpectedly with exit code 3", "Translation FAILED"},
         "Ready (Previous Translation Failed)"},
        {"its own verdict", {"PRINT |ERROR |Translation FAILED", "PRINT |INFORM|Translation ended", "EXIT 1"},
         {"Translation FAILED", "Translation ended"}, "Ready (Previous Translation Failed)"},
        {"exit code 0 without a verdict", {"PRINT |INFORM|Done"}, {"Done"}, "Ready"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the changes of the case before would count too, and ended() would see four
        // instead of two.
        controls.clear();
        ui.sounds.clear();
        run.RunFile(mapping(c.script));
        ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, patienceMs));
        // The log is not cleared between the cases, so this also checks that a new run starts it
        // afresh.
        EXPECT_EQ(log.Lines(), QStringList{"Reading Mapping File..."} + c.end);
        EXPECT_EQ(label.text(), c.label);
        // Only a failed run sounds here; the case that ends with plain "Ready" has no verdict and
        // stays silent.
        EXPECT_EQ(ui.sounds.size(), c.label.contains("Failed") ? 1u : 0u);
    }
}

TEST_F(TranslationRunTest, EngineLinesQueuedAtTheAbortComeBeforeTheAbortLines)
{
    // The engine writes its lines while the window is busy (no events handled), then is held.
    const QString go = folder_.filePath("go"), written = folder_.filePath("written");
    // The stub holds after its first line until the test creates the file go.
    QStringList script = {"PRINT |INFORM|started", "WAITFILE " + go};
    QStringList queued;
    for (int i = 1; i <= 1500; ++i) {
        queued.append(QString("queued %1").arg(i));
        script.append("PRINT |INFORM|" + queued.back());
    }
    // The file written tells the test that all 1500 lines are out. The second wait is for a file
    // nobody creates, so the engine is still running when Abort comes.
    script << "WRITE " + written << "WAITFILE " + folder_.filePath("never");
    run.RunFile(mapping(script));
    ASSERT_TRUE(QTest::qWaitFor([this] { return log.LineCount() == 2; }, patienceMs));
    // Opening for writing creates the empty file, and the temporary object closes it at once.
    QFile(go).open(QIODevice::WriteOnly);
    QElapsedTimer waited;
    waited.start();
    // Sleeps instead of using qWait, which would handle events and let the queued lines into the
    // log before the abort.
    while (!QFile::exists(written) && waited.elapsed() < patienceMs)
        QThread::msleep(10);
    ASSERT_TRUE(QFile::exists(written));
    run.Abort();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, patienceMs));
    // 2 lines from before the wait, the 1500 queued ones in their order, then the 3 abort lines:
    // 1505 in all.
    EXPECT_EQ(log.Lines(), QStringList({"Reading Mapping File...", "started"}) + queued +
                               QStringList({"Aborting Translation...", " ", "Translation Aborted."}));
    EXPECT_EQ(label.text(), "Ready");
}

// Abort asks the engine to stop, so that it can drop what its writer wrote: what it says as it stops
// reaches the log, but its verdict makes way for the abort lines, which end the log. An engine that
// does not stop is killed after the grace period.
TEST_F(TranslationRunTest, AbortAsksTheEngineToStopAndKillsOneThatDoesNot)
{
    const QString never = folder_.filePath("never");
    const struct {
        const char* name;
        QStringList script;
        QStringList lastLines;
    } cases[] = {
        {"stops",
         {"ONTERM |FATAL |The run was stopped by SIGTERM", "ONTERM |ERROR |Translation FAILED",
          "ONTERM |INFORM|Translation ended", "PRINT |INFORM|started", "WAITFILE " + never},
         {"started", "The run was stopped by SIGTERM"}},
        {"ignores the request", {"IGNORETERM", "PRINT |INFORM|started", "WAITFILE " + never}, {"started"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        controls.clear();
        run.RunFile(mapping(c.script));
        // The ONTERM and IGNORETERM directives stand before the PRINT in the scripts, so once
        // "started" is in the log the stub has its answer to the request ready.
        ASSERT_TRUE(QTest::qWaitFor([this] { return log.LineCount() == 2; }, patienceMs));
        QElapsedTimer aborted;
        aborted.start();
        run.Abort();
        ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, patienceMs));
        EXPECT_EQ(log.Lines(), QStringList({"Reading Mapping File..."}) + c.lastLines +
                                   QStringList({"Aborting Translation...", " ", "Translation Aborted."}));
        // A single last line marks the case that ignores the request. The 100 ms allow for timers
        // that are not exact.
        if (c.lastLines.size() == 1) {
            EXPECT_GE(aborted.elapsed(), KillGraceMs - 100) << "killed only after the grace period";
        }
        EXPECT_EQ(label.text(), "Ready");
    }
}

TEST_F(TranslationRunTest, AbortEndsTheRunAndClosingEndsItWithoutAVerdict)
{
    const QString never = folder_.filePath("never");
    // Serves both runs below. The last directive would add a line to the log if the engine ever
    // got past its wait.
    const QString held = mapping({"PRINT |INFORM|started", "WAITFILE " + never, "PRINT never"});
    run.RunFile(held);
    ASSERT_TRUE(QTest::qWaitFor([this] { return log.LineCount() == 2; }, patienceMs));
    EXPECT_TRUE(run.Active());
    run.Abort();
    ASSERT_TRUE(QTest::qWaitFor([this] { return ended(); }, patienceMs));
    EXPECT_EQ(log.Lines(), QStringList({"Reading Mapping File...", "started", "Aborting Translation...", " ",
                                        "Translation Aborted."}));
    EXPECT_EQ(label.text(), "Ready");

    controls.clear();
    run.RunFile(held);
    ASSERT_TRUE(QTest::qWaitFor([this] { return log.LineCount() == 2; }, patienceMs));
    // Unlike Abort, this has ended the run by the time it returns: the next two checks handle no
    // events in between.
    run.EndForClose();
    EXPECT_FALSE(run.Active());
    EXPECT_TRUE(run.PipeThread.isNull());
    // Gives anything still queued by the ended run a chance to arrive and spoil the checks that
    // follow.
    QTest::qWait(20);
    EXPECT_EQ(controls, QList<bool>({false})) << "no verdict and no controls for a closing window";
    EXPECT_EQ(label.text(), "Translating...");
    EXPECT_TRUE(tempFiles().isEmpty());
}
