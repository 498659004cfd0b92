/*
 * Starts programs detached or as one piped child, and turns that child's output into lines with a
 * level. The child lives in a function-local static, so all the calls work on the same one. Both
 * read calls share readPipedLine and differ in how long they wait; it answers a negative level
 * when there is no line to hand out. After lvEnded, WaitChildEnd must come before ClosePipes,
 * because it asks the same child object how the process ended.
 */
#include "spawn.h"

#include "process.h"

#include <array>

namespace {

// Must equal the length of every text in tags, which is why the shorter words are padded with
// blanks; WithoutLeadingTag cuts this many characters.
constexpr int tagLength = 8;
constexpr int silentWaitMs = 500;

struct Tag {
    const char* text;
    int level;
};

constexpr std::array<Tag, 6> tags = {{
    {"|STATRP|", lvStatusReport},
    {"|INFORM|", lvInform},
    {"|STATS |", lvStatistics},
    {"|WARN  |", lvWarning},
    {"|FATAL |", lvFatal},
    {"|ERROR |", lvError},
}};

struct SpawnUnitState {
    vkxos::PipedChild child;
};

SpawnUnitState& state()
{
    static SpawnUnitState unit;
    return unit;
}

vkxos::Argv argvOf(const TCommandLine& CommandLine)
{
    vkxos::Argv argv;
    for (const auto& item : CommandLine)
        argv.push_back(item.toStdString());
    return argv;
}

} // namespace

int RunDetached(const TCommandLine& CommandLine)
{
    return vkxos::startDetached(argvOf(CommandLine)) ? 0 : 1;
}

int StartPiped(const TCommandLine& CommandLine, const QByteArray& Input)
{
    return state().child.start(argvOf(CommandLine), nullptr, Input.toStdString()) ? 0 : 1;
}

int LineLevel(const QString& Line)
{
    for (const auto& tag : tags)
        if (Line.contains(QLatin1String(tag.text)))
            return tag.level;
    return lvInform;
}

QString WithoutLeadingTag(const QString& Line)
{
    if (Line.size() <= tagLength)
        return Line;
    for (const auto& tag : tags)
        if (Line.startsWith(QLatin1String(tag.text)))
            return Line.mid(tagLength);
    return Line;
}

namespace {

int readPipedLine(QString& Line, bool KeepTags, int waitMs)
{
    Line.clear();
    std::string text;
    switch (state().child.readLine(text, waitMs)) {
    case vkxos::PipedChild::Read::Waiting:
        return lvWaiting;
    case vkxos::PipedChild::Read::End:
        return lvEnded;
    case vkxos::PipedChild::Read::Line:
        break;
    }
    Line = QString::fromUtf8(text);
    // Taken while the tag is still in the line; after its removal an error line would count as
    // lvInform.
    const int level = LineLevel(Line);
    if (!KeepTags)
        Line = WithoutLeadingTag(Line);
    return level;
}

} // namespace

int ReadPipedLine(QString& Line, bool KeepTags)
{
    return readPipedLine(Line, KeepTags, silentWaitMs);
}

int ReadPipedLineNow(QString& Line, bool KeepTags)
{
    return readPipedLine(Line, KeepTags, 0);
}

TChildEnd WaitChildEnd(int TimeoutMs)
{
    const vkxos::ProcessHandle& process = state().child.process();
    if (!process.waitFinished(TimeoutMs))
        return {};
    // The exit code is read just when no signal ended the child; otherwise it stays 0.
    return {true, process.endSignal(), process.endSignal() ? 0 : process.exitCode()};
}

void ClosePipes()
{
    state().child.close();
}

bool ChildRunning()
{
    return state().child.isOpen();
}

bool KillChild()
{
    return state().child.terminate(KillGraceMs);
}

void ResetSpawnUnit()
{
    KillChild();
    ClosePipes();
}
