#include "spawn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <thread>

namespace {

const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";

struct Output {
    int level;
    QString line;
    bool operator==(const Output&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Output& output)
{
    return out << output.level << " '" << output.line.toStdString() << "'";
}

int openDescriptors()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

class spawnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPath_ = qgetenv("PATH");
        qputenv("PATH", (stubFolder + ":" + savedPath_).toLocal8Bit());
        qputenv("VKX_STUB_RECORD", folder_.filePath("record.txt").toLocal8Bit());
    }
    void TearDown() override
    {
        ResetSpawnUnit();
        qputenv("PATH", savedPath_);
        qunsetenv("VKX_STUB_RECORD");
        qunsetenv("VKX_STUB_SLEEP_MS");
    }
    QString script(const QStringList& directives)
    {
        const QString name = folder_.filePath(QString("script%1.txt").arg(++scripts_));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        for (const auto& directive : directives)
            file.write(("#STUB " + directive + "\n").toUtf8());
        return name;
    }
    // Runs the stub engine on directives and collects every line up to the end.
    std::vector<Output> run(const QStringList& directives, bool keepTags)
    {
        EXPECT_EQ(StartPiped({"VKX", script(directives), "LOG_STANDARDOUT", "YES"}), 0);
        std::vector<Output> lines;
        QString line;
        for (int level; (level = ReadPipedLine(line, keepTags)) != lvEnded;)
            if (level != lvWaiting)
                lines.push_back({level, line});
        ClosePipes();
        return lines;
    }

    QTemporaryDir folder_;
    QByteArray savedPath_;
    int scripts_ = 0;
};

TEST_F(spawnTest, TagsGiveLevelsAndOnlyALeadingTagIsRemoved)
{
    const QStringList directives = {
        "PRINT |STATRP|Reading mapping file",
        "PRINT |INFORM|Translation started",
        "PRINT |STATS |Features read: 12",
        "PRINT |WARN  |Unknown attribute",
        "PRINT |FATAL |Cannot open dataset",
        "PRINT |ERROR |Bad geometry",
        "PRINT Done",
        "PRINT 12:00:01 |WARN  | with a timing prefix",
        "PRINT a|b",
        "PRINT |INFORM|",
    };
    EXPECT_EQ(run(directives, false), (std::vector<Output>{
                                          {0, "Reading mapping file"},
                                          {1, "Translation started"},
                                          {2, "Features read: 12"},
                                          {3, "Unknown attribute"},
                                          {4, "Cannot open dataset"},
                                          {5, "Bad geometry"},
                                          {1, "Done"},
                                          {3, "12:00:01 |WARN  | with a timing prefix"},
                                          {1, "a|b"},
                                          {1, "|INFORM|"},
                                      }));
    const auto kept = run(directives, true);
    ASSERT_EQ(kept.size(), directives.size());
    EXPECT_EQ(kept[1], (Output{1, "|INFORM|Translation started"}));
}

TEST_F(spawnTest, CrLfAndLfGiveTheSameLinesAndPartialLinesArriveWhole)
{
    const std::vector<Output> expected = {{1, "one"}, {1, "two and more"}, {1, ""}, {1, "three"}};
    EXPECT_EQ(
        run({"PRINT one", "PARTIAL two", "SLEEP 700", "PRINT  and more", "PRINT", "PRINT three"}, false),
        expected);
    EXPECT_EQ(
        run({"CRLF", "PRINT one", "PARTIAL two", "SLEEP 700", "PRINT  and more", "PRINT", "STDERR three"},
            false),
        expected);
}

TEST_F(spawnTest, AnUnterminatedLastLineComesBeforeTheEnd)
{
    EXPECT_EQ(run({"PRINT |INFORM|Translation was SUCCESSFUL", "PARTIAL Translation ended"}, false),
              (std::vector<Output>{{1, "Translation was SUCCESSFUL"}, {1, "Translation ended"}}));
    EXPECT_EQ(run({"PARTIAL |ERROR |Translation FAILED", "EXIT 3"}, false),
              (std::vector<Output>{{5, "Translation FAILED"}}));
}

TEST_F(spawnTest, SilenceAnswersWaitingUntilTheChildWrites)
{
    ASSERT_EQ(StartPiped({"vkx", script({"SLEEP 1200", "PRINT late"})}), 0);
    QString line;
    EXPECT_EQ(ReadPipedLine(line, false), lvWaiting);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(ChildRunning());
    int level = lvWaiting;
    while ((level = ReadPipedLine(line, false)) == lvWaiting) {
    }
    EXPECT_EQ(level, lvInform);
    EXPECT_EQ(line, "late");
    EXPECT_EQ(ReadPipedLine(line, false), lvEnded);
    EXPECT_TRUE(ChildRunning()) << "running until the pipes are closed";
    ClosePipes();
    EXPECT_FALSE(ChildRunning());
}

TEST_F(spawnTest, AProgramThatIsNotFoundLeavesNoDescriptorOpen)
{
    const int before = openDescriptors();
    EXPECT_EQ(StartPiped({"nosuchprogram.exe", "x"}), 1);
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_FALSE(ChildRunning());
    QString line;
    EXPECT_EQ(ReadPipedLine(line, false), lvEnded);
}

TEST_F(spawnTest, ASecondPipedChildIsRefusedWhileOneRuns)
{
    ASSERT_EQ(StartPiped({"vkx", script({"SLEEP 300", "PRINT first"})}), 0);
    EXPECT_EQ(StartPiped({"vkx", script({"PRINT second"})}), 1);
    QString line;
    while (ReadPipedLine(line, false) == lvWaiting) {
    }
    EXPECT_EQ(line, "first") << "the running child's pipe was kept";
}

TEST_F(spawnTest, KillEndsTheRunningChildAndItsOutput)
{
    ASSERT_EQ(StartPiped({"vkx", script({"PRINT started", "SLEEP 20000", "PRINT never"})}), 0);
    QString line;
    while (ReadPipedLine(line, false) == lvWaiting) {
    }
    ASSERT_EQ(line, "started");
    QElapsedTimer timer;
    timer.start();
    KillChild();
    int level = lvWaiting;
    while ((level = ReadPipedLine(line, false)) == lvWaiting) {
    }
    EXPECT_EQ(level, lvEnded);
    EXPECT_LT(timer.elapsed(), 5000);
    ClosePipes();
    KillChild(); // nothing runs any more: no signal to a number that may be reused
}

TEST_F(spawnTest, ADetachedProgramStartedDuringAPipedRunDoesNotHoldThePipe)
{
    qputenv("VKX_STUB_SLEEP_MS", "4000");
    ASSERT_EQ(StartPiped({"vkx", script({"SLEEP 300", "PRINT last"})}), 0);
    ASSERT_EQ(RunDetached({"vkxlook.exe", "@DGN@/data/a b.dgn"}), 0);
    QElapsedTimer timer;
    timer.start();
    QString line;
    int level = lvWaiting;
    while ((level = ReadPipedLine(line, false)) != lvEnded) {
    }
    EXPECT_LT(timer.elapsed(), 3000) << "the end of the run waited for the viewer";
    QFile record(folder_.filePath("record.txt"));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QString recorded = QString::fromUtf8(record.readAll());
    EXPECT_TRUE(recorded.contains("vkxlook\t@DGN@/data/a b.dgn\n")) << recorded.toStdString();
    EXPECT_TRUE(recorded.contains("vkx\t")) << recorded.toStdString();
    EXPECT_EQ(RunDetached({"nosuchprogram"}), 1);
}

} // namespace
