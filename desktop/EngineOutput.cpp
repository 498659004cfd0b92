/*
 * Reads meaning out of the engine's text lines. Single lines give status text and seed values; the
 * whole log gives a verdict, which StatusOfVerdict turns into the status label. When a run dies
 * without a verdict, UnexpectedEndLines supplies closing lines whose "FAILED" VerdictOf can then
 * find.
 */
#include "EngineOutput.h"

#include "spawn.h"

#include "vcl/SysUtils.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int timingPrefixLength = 38;
constexpr int seedValueLength = 100;

struct SeedName {
    const char* name;
    TSeedSetting setting;
};

constexpr SeedName seedNames[] = {
    {"IGDS_UOR_GLOBAL_ORIGIN_X", TSeedSetting::OriginX},
    {"IGDS_UOR_GLOBAL_ORIGIN_Y", TSeedSetting::OriginY},
    {"IGDS_UORS_PER_SUB", TSeedSetting::UorsPerSub},
};

// The line's text after its first tag, wherever the tag stands (a timing prefix comes before it).
QString textAfterTag(const QString& line)
{
    // A "|" that opens no tag leaves the text at its full size, so the search moves on to the next
    // one. A line without a tag comes back whole.
    for (qsizetype at = line.indexOf('|'); at >= 0; at = line.indexOf('|', at + 1)) {
        const QString rest = line.mid(at);
        if (QString text = WithoutLeadingTag(rest); text.size() != rest.size())
            return text;
    }
    return line;
}

} // namespace

QString StatusLineText(const QString& Line, bool Timings)
{
    // A line of 38 characters or fewer is shown whole, as cutting it would leave nothing.
    return Timings && Line.size() > timingPrefixLength ? Line.mid(timingPrefixLength) : Line;
}

std::vector<TSeedValue> SeedValuesOf(const QString& Line)
{
    std::vector<TSeedValue> values;
    if (!Line.contains('*'))
        return values;
    const QString text = textAfterTag(Line);
    if (text.size() <= 3 || !text.startsWith('*'))
        return values;
    for (const auto& seed : seedNames) {
        const QLatin1String name(seed.name);
        const qsizetype at = text.indexOf(name);
        if (at < 0)
            continue;
        long double value = 0;
        // The 1 skips the separator: in "*IGDS_UORS_PER_SUB,100" the name starts at 1 and has 17
        // characters, so the value is read from 19 and gives 100.
        if (vcl::TryStrToFloat(vcl::Trim(text.mid(at + name.size() + 1, seedValueLength)), value))
            values.push_back({seed.setting, value});
    }
    return values;
}

TRunVerdict VerdictOf(const QStringList& LogLines)
{
    TRunVerdict verdict;
    const qsizetype n = LogLines.size();
    if (n <= 2)
        return verdict;
    // Both flags can be set at once; StatusOfVerdict settles it by testing Failed first.
    verdict.Successful = LogLines[n - 2].contains("SUCCESSFUL");
    verdict.Failed = LogLines[n - 2].contains("FAILED") || LogLines[n - 1].contains("FAILED");
    return verdict;
}

QStringList UnexpectedEndLines(const TChildEnd& End, const QStringList& LogLines, const QString& What)
{
    if (!End.Ended || (End.Signal == 0 && End.ExitCode == 0))
        return {};
    // The max keeps the start at 0 for a log of one line or none, which is then searched whole.
    for (const QString& line : LogLines.mid(std::max<qsizetype>(0, LogLines.size() - 2)))
        if (line.contains("SUCCESSFUL") || line.contains("FAILED"))
            return {};
    // A signal takes precedence, and the exit code is then not mentioned.
    const QString how = End.Signal ? QString(": killed by signal %1 (%2)").arg(End.Signal).arg(strsignal(End.Signal))
                                   : QString(" with exit code %1").arg(End.ExitCode);
    return {"VKX ended unexpectedly" + how, What + " FAILED"};
}

QStringList ReasonLines(const std::vector<std::pair<int, QString>>& Lines)
{
    QStringList reasons;
    for (const auto& [level, text] : Lines)
        if (level == lvFatal || level == lvError)
            reasons.append(text);
    // The verdict is the engine's last error line.
    if (!reasons.isEmpty() && reasons.back().contains("FAILED"))
        reasons.removeLast();
    // Only the last line can be dropped, so "FAILED" in an earlier error stays among the reasons.
    return reasons;
}

QString StatusOfVerdict(const TRunVerdict& Verdict)
{
    if (Verdict.Failed)
        return FailedStatus;
    return Verdict.Successful ? SuccessfulStatus : ReadyStatus;
}
