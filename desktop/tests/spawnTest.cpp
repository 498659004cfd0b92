/*
 * Starts child programs through the spawn unit and checks the lines and levels that come back. A
 * stub engine, found through PATH, follows a script of directives that tell it what to print, when
 * to wait and how to end. A piped run goes from StartPiped through repeated ReadPipedLine calls to
 * lvEnded, and then ClosePipes frees the unit for the next child. Tests hold a child back with a
 * file it waits for, so the order of events does not depend on the machine's speed.
 */
#include "spawn.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";

struct Output {
    int level;
    QString line;
    bool operator==(const Output&) const = default;
};

// Lets a failed comparison print the level and the quoted text, which makes empty lines and stray
// spaces visible.
std::ostream& operator<<(std::ostream& out, const Output& output)
{
    return out << output.level << " '" << output.line.toStdString() << "'";
}

int openDescriptors()
{
    int count = 0;
    // The descriptor opened for this scan is counted too, but equally each time, so two counts can
    // be compared.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Long enough for any start or end of a child on a loaded machine: tests wait on conditions, and
// this only bounds a wait that would otherwise never end.
constexpr int patienceMs = 60000;

class spawnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedPath_ = qgetenv("PATH");
        // The stub folder comes first so that a bare name such as vkx finds the stub, while the
        // rest of PATH stays usable. Children inherit the environment, so this must come before
        // any start.
        qputenv("PATH", (stubFolder + ":" + savedPath_).toLocal8Bit());
        qputenv("VKX_STUB_RECORD", folder_.filePath("record.txt").toLocal8Bit());
    }
    void TearDown() override
    {
        ResetSpawnUnit();
        qputenv("PATH", savedPath_);
        qunsetenv("VKX_STUB_RECORD");
        qunsetenv("VKX_STUB_WAIT_FILE");
        // A child still waiting for its release goes on to its end.
        release();
    }
    // The file that waiting children wait for.
    QString releaseFile() const { return folder_.filePath("release"); }
    void release()
    {
        // Creating the file is the whole signal; it stays empty.
        QFile file(releaseFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The next line that is not lvWaiting; lvWaiting only when none came within patienceMs.
    static int nextLevel(QString& line, bool keepTags = false)
    {
        QElapsedTimer clock;
        clock.start();
        int level = lvWaiting;
        // The read comes before the look at the clock, so at least one read is made and a line
        // that has arrived is returned even when the time is up.
        while ((level = ReadPipedLine(line, keepTags)) == lvWaiting && clock.elapsed() < patienceMs) {
        }
        return level;
    }
    QString recorded() const
    {
        QFile record(folder_.filePath("record.txt"));
        // A record that does not exist yet reads as empty, so recordHolds can go on waiting for
        // it.
        return record.open(QIODevice::ReadOnly) ? QString::fromUtf8(record.readAll()) : QString();
    }
    // Waits until the record holds text.
    bool recordHolds(const QString& text) const
    {
        QElapsedTimer clock;
        clock.start();
        while (!recorded().contains(text) && clock.elapsed() < patienceMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The record is read once more, so text that arrived right at the time limit still counts.
        return recorded().contains(text);
    }
    QString script(const QStringList& directives)
    {
        // The counter gives each script its own file, so a second script does not overwrite one
        // that a running child may still be reading.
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
        int level = lvWaiting;
        // The loop ends on lvEnded or, after patienceMs without a line, on lvWaiting. The check
        // below tells the two apart.
        while ((level = nextLevel(line, keepTags)) != lvEnded && level != lvWaiting)
            lines.push_back({level, line});
        EXPECT_EQ(level, lvEnded);
        // The child counts as running until the pipes are closed, and a second start would be
        // refused, so a test that calls run twice needs this.
        ClosePipes();
        return lines;
    }

    QTemporaryDir folder_;
    QByteArray savedPath_;
    int scripts_ = 0;
};

TEST_F(spawnTest, TagsGiveLevelsAndOnlyALeadingTagIsRemoved)
{
    // A tag sets the level even inside a line but is cut only at the start: the timed line gets
    // level 3 and keeps its |WARN  |. Lines without a known tag get level 1, and a tag with
    // nothing after it is kept whole.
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
    // The size must be right before kept[1] is read, so a mismatch stops the test here.
    ASSERT_EQ(kept.size(), directives.size());
    EXPECT_EQ(kept[1], (Output{1, "|INFORM|Translation started"}));
}

TEST_F(spawnTest, CrLfAndLfGiveTheSameLinesAndPartialLinesArriveWhole)
{
    const std::vector<Output> expected = {{1, "one"}, {1, "two and more"}, {1, ""}, {1, "three"}};
    // The child pauses for 700 ms after "two" with no line end, so the reader meets half a line
    // and must hold it until " and more" completes it. The bare PRINT gives an empty line, which
    // is reported and not skipped.
    EXPECT_EQ(
        run({"PRINT one", "PARTIAL two", "SLEEP 700", "PRINT  and more", "PRINT", "PRINT three"}, false),
        expected);
    // Here the last line goes to standard error, which has to arrive through the same pipe and in
    // order.
    EXPECT_EQ(
        run({"CRLF", "PRINT one", "PARTIAL two", "SLEEP 700", "PRINT  and more", "PRINT", "STDERR three"},
            false),
        expected);
}

TEST_F(spawnTest, AnUnterminatedLastLineComesBeforeTheEnd)
{
    EXPECT_EQ(run({"PRINT |INFORM|Translation was SUCCESSFUL", "PARTIAL Translation ended"}, false),
              (std::vector<Output>{{1, "Translation was SUCCESSFUL"}, {1, "Translation ended"}}));
    // An unfinished last line still has its tag read and removed, and exit code 3 changes neither
    // the line nor the lvEnded after it.
    EXPECT_EQ(run({"PARTIAL |ERROR |Translation FAILED", "EXIT 3"}, false),
              (std::vector<Output>{{5, "Translation FAILED"}}));
}

TEST_F(spawnTest, SilenceAnswersWaitingUntilTheChildWrites)
{
    // The child writes only once the test releases it, however slowly either side runs.
    ASSERT_EQ(StartPiped({"vkx", script({"WAITFILE " + releaseFile(), "PRINT late"})}), 0);
    QString line;
    // The child is held back, so one direct read must report waiting; nextLevel would use up its
    // whole time limit first.
    EXPECT_EQ(ReadPipedLine(line, false), lvWaiting);
    EXPECT_TRUE(line.isEmpty());
    EXPECT_TRUE(ChildRunning());
    release();
    EXPECT_EQ(nextLevel(line), lvInform);
    EXPECT_EQ(line, "late");
    EXPECT_EQ(nextLevel(line), lvEnded);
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
    // With no child started a read answers lvEnded, so a reading loop ends instead of waiting.
    EXPECT_EQ(ReadPipedLine(line, false), lvEnded);
}

TEST_F(spawnTest, ASecondPipedChildIsRefusedWhileOneRuns)
{
    ASSERT_EQ(StartPiped({"vkx", script({"WAITFILE " + releaseFile(), "PRINT first"})}), 0);
    // The refusal must leave the first child and its pipe as they were, which the read after the
    // release proves.
    EXPECT_EQ(StartPiped({"vkx", script({"PRINT second"})}), 1);
    release();
    QString line;
    EXPECT_EQ(nextLevel(line), lvInform);
    EXPECT_EQ(line, "first") << "the running child's pipe was kept";
}

TEST_F(spawnTest, KillEndsTheRunningChildAndItsOutput)
{
    // Never released: only the kill can end this child.
    ASSERT_EQ(StartPiped({"vkx", script({"PRINT started", "WAITFILE " + folder_.filePath("never"),
                                         "PRINT never"})}),
              0);
    QString line;
    ASSERT_EQ(nextLevel(line), lvInform);
    ASSERT_EQ(line, "started");
    KillChild();
    // Lines may still be on their way when the child is killed, but "never" cannot be among them,
    // so the next answer is the end.
    EXPECT_EQ(nextLevel(line), lvEnded);
    ClosePipes();
    KillChild(); // nothing runs any more: no signal to a number that may be reused
}

TEST_F(spawnTest, ADetachedProgramStartedDuringAPipedRunDoesNotHoldThePipe)
{
    // The viewer keeps running until the test releases it; the piped child goes on only once the
    // viewer has been started, so the viewer is started while the pipe is open.
    qputenv("VKX_STUB_WAIT_FILE", releaseFile().toLocal8Bit());
    const QString go = folder_.filePath("go");
    ASSERT_EQ(StartPiped({"vkx", script({"WAITFILE " + go, "PRINT last"})}), 0);
    // The space in the file name must not split it: the record below shows one argument.
    ASSERT_EQ(RunDetached({"vkxlook.exe", "@DGN@/data/a b.dgn"}), 0);
    QFile(go).open(QIODevice::WriteOnly);
    QString line;
    EXPECT_EQ(nextLevel(line), lvInform);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(nextLevel(line), lvEnded) << "the end of the run waited for the viewer";
    EXPECT_TRUE(recordHolds("vkxlook\t@DGN@/data/a b.dgn\n")) << recorded().toStdString();
    // This must be checked before the release, after which the viewer is free to finish.
    EXPECT_FALSE(recorded().contains("vkxlook\tfinished")) << "the viewer was still running";
    EXPECT_TRUE(recorded().contains("vkx\t")) << recorded().toStdString();
    release();
    EXPECT_TRUE(recordHolds("vkxlook\tfinished\n"));
    EXPECT_EQ(RunDetached({"nosuchprogram"}), 1);
}

} // namespace
