/*
 * Runs TPipeThread against a stub engine and checks where its output goes. SetUp puts the stub's
 * folder first in PATH, script writes the stub's directives into the parameter file, and run
 * starts the thread and waits for its termination handler. Tagged lines then reach the status bar
 * or the log, and certain values are also passed to the functions in WriterBoxLinks.
 */
#include "PipeThread.h"
#include "BoxLinks.h"
#include "Tsmcode.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace vcl;

namespace {

const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";

class PipeThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetSpawnUnit();
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", (stubFolder + ":" + savedPath_).toLocal8Bit());
    }
    void TearDown() override
    {
        ResetSpawnUnit();
        // The tests store lambdas here that refer to their own local variables. These are gone
        // once the test body ends, so the links must be cleared before anything can call them.
        WriterBoxLinks() = {};
        qputenv("PATH", savedPath_);
    }
    QString script(const QStringList& directives)
    {
        const QString name = folder_.filePath("script.txt");
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto& directive : directives)
            file.write(("#STUB " + directive + "\n").toUtf8());
        return name;
    }
    // Runs the thread to its end; true when its termination handler ran.
    bool run(const QString& parameterFile, bool timings, bool terminateFirst = false)
    {
        bool ended = false;
        auto* thread =
            new TPipeThread(&log, {"VKX", parameterFile, "LOG_STANDARDOUT", "YES"}, &status, timings);
        // Set before Start, since a short run could otherwise end before the handler is in place.
        thread->OnTerminate = [&] { ended = true; };
        if (terminateFirst)
            thread->Terminate();
        thread->Start();
        // Long enough for any run on a loaded machine; it only bounds a wait that would never end.
        return QTest::qWaitFor([&] { return ended; }, 60000);
    }

    test::ScriptedUi ui;
    TSMemo log;
    QStatusBar status;
    QTemporaryDir folder_;
    QByteArray savedPath_;
};

} // namespace

TEST_F(PipeThreadTest, StatusReportsGoToTheStatusBarAndTheRestToTheLog)
{
    long double uors = 0;
    // The report line carrying 250 must reach this function as a number, and it still appears in
    // the log.
    WriterBoxLinks().SetSeedUorsPerSub = [&](long double v) { uors = v; };
    ASSERT_TRUE(
        run(script({"PRINT |STATRP|Reading features", "PRINT |INFORM|Translation started",
                    "STDERR |WARN  |Odd feature", "PRINT Untagged", "PRINT |INFORM|*IGDS_UORS_PER_SUB 250",
                    "PARTIAL |INFORM|Translation was SUCCESSFUL"}),
            false));
    // Without timings the tag is cut off and an untagged line passes whole. Lines from standard
    // error join the same log.
    EXPECT_EQ(log.Lines(), QStringList({"Translation started", "Odd feature", "Untagged",
                                        "*IGDS_UORS_PER_SUB 250", "Translation was SUCCESSFUL"}));
    EXPECT_EQ(status.currentMessage(), "Reading features");
    EXPECT_EQ(uors, 250);
    EXPECT_FALSE(ChildRunning());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(PipeThreadTest, TimingsKeepTagsAndCutStatusLines)
{
    // With timings the tag follows this prefix. A log line keeps both, while the status bar shows
    // just the text after the tag, and the value 12.5 must still be found behind them.
    const QString prefix = "2024-01-02 10:11:12.345|  0.1|";
    long double origin = 0;
    WriterBoxLinks().SetSeedOriginX = [&](long double v) { origin = v; };
    ASSERT_TRUE(run(script({"PRINT " + prefix + "|STATRP|Reading features",
                            "PRINT " + prefix + "|INFORM|*IGDS_UOR_GLOBAL_ORIGIN_X 12.5"}),
                    true));
    EXPECT_EQ(log.Lines(), QStringList({prefix + "|INFORM|*IGDS_UOR_GLOBAL_ORIGIN_X 12.5"}));
    EXPECT_EQ(status.currentMessage(), "Reading features");
    EXPECT_EQ(origin, 12.5L);
}

TEST_F(PipeThreadTest, EngineNotFoundAfterFiveTriesGivesTheErrorBox)
{
    qputenv("PATH", "/nonexistent");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(run(script({"PRINT never"}), false));
    // The thread waits once for each failed try, so the run takes at least the number of tries
    // times the delay.
    EXPECT_GE(clock.elapsed(), TPipeThread::StartTries * TPipeThread::StartDelayMs);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Unable to start the VKX -- check that VKX.EXE is in your path");
    EXPECT_EQ(ui.messages[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(ui.messages[0].buttons, TMsgDlgButtons(mbOK));
    EXPECT_EQ(log.Lines(), QStringList({"Unable to start the VKX -- check that VKX.EXE is in your path"}))
        << "the log says so beside the box";
}

TEST_F(PipeThreadTest, TerminatedBeforeTheStartRunsNoEngine)
{
    // The stub leaves its record at this path when it runs, so a missing file shows that no engine
    // was started.
    const QString record = folder_.filePath("record.txt");
    qputenv("VKX_STUB_RECORD", record.toLocal8Bit());
    ASSERT_TRUE(run(script({"PRINT never"}), false, true));
    qunsetenv("VKX_STUB_RECORD");
    EXPECT_FALSE(QFile::exists(record));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(log.LineCount(), 0);
}
