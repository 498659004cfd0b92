/*
 * Checks how lines of engine output are turned into a run verdict, a status text and seed values
 * for the writer boxes. The first three tests call functions that depend on their arguments alone,
 * with tables of lines and expected results. The last sends whole lines through FeedSeedValues to
 * callbacks held in WriterBoxLinks(), which is shared state and has to be emptied again
 * afterwards.
 */
#include "EngineOutput.h"
#include "BoxLinks.h"

#include <gtest/gtest.h>

namespace {

// A timing prefix as the engine writes it: 30 characters before the tag.
const QString timing = "2024-01-02 10:11:12.345|  0.1|";

} // namespace

// Only the last two lines of a log with at least three lines count. SUCCESSFUL must be in the
// next-to-last one, while FAILED may be in either. The two flags are set independently, so both
// can be true, and StatusOfVerdict then lets the failure win.
TEST(EngineOutputTest, VerdictTable)
{
    struct Case {
        const char* name;
        QStringList log;
        bool successful;
        bool failed;
        QString status;
    } cases[] = {
        {"success",
         {"Reading Mapping File...", "Translation was SUCCESSFUL", ""},
         true,
         false,
         SuccessfulStatus},
        {"success needs the next-to-last line",
         {"Reading Mapping File...", "SUCCESSFUL", "x", "y"},
         false,
         false,
         ReadyStatus},
        {"failed last", {"Reading Mapping File...", "Translation FAILED.", "end"}, false, true, FailedStatus},
        {"failed in the last line wins over success",
         {"Reading Mapping File...", "Translation was SUCCESSFUL", "FAILED"},
         true,
         true,
         FailedStatus},
        {"failed in the next-to-last line", {"a", "b", "Translation FAILED.", ""}, false, true, FailedStatus},
        {"failed earlier is forgotten", {"FAILED", "a", "b"}, false, false, ReadyStatus},
        {"two lines are not judged", {"Translation was SUCCESSFUL", "FAILED"}, false, false, ReadyStatus},
        {"empty log", {}, false, false, ReadyStatus},
        {"case matters", {"a", "successful", "failed"}, false, false, ReadyStatus},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TRunVerdict verdict = VerdictOf(c.log);
        EXPECT_EQ(verdict.Successful, c.successful);
        EXPECT_EQ(verdict.Failed, c.failed);
        EXPECT_EQ(StatusOfVerdict(verdict), c.status);
    }
}

TEST(EngineOutputTest, StatusLineShowsFromThe39thCharacterWithTimings)
{
    // The prefix has 30 characters and "|STATRP|" adds 8, so the text proper starts after 38.
    const QString line = timing + "|STATRP|Reading features";
    EXPECT_EQ(StatusLineText(line, true), "Reading features");
    EXPECT_EQ(StatusLineText(line, false), line);
    EXPECT_EQ(StatusLineText("Short status", true), "Short status");
    // A line of exactly 38 characters has nothing after the prefix and is shown whole rather than
    // as an empty status; one character more and only that character is shown.
    EXPECT_EQ(StatusLineText(QString(38, 'x'), true), QString(38, 'x'));
    EXPECT_EQ(StatusLineText(QString(38, 'x') + "y", true), "y");
}

// The asterisk must stand directly before the name, and the number may follow a space or an equals
// sign. A line gives at most one value in these cases: with both origins on it, Y is taken. Text
// that is not wholly a number, such as "1,5", gives none.
TEST(EngineOutputTest, SeedValuesAreReadAfterPrefixAndTag)
{
    struct Case {
        QString line;
        std::vector<std::pair<TSeedSetting, long double>> values;
    } cases[] = {
        {"*IGDS_UORS_PER_SUB 250", {{TSeedSetting::UorsPerSub, 250}}},
        {"|INFORM|*IGDS_UOR_GLOBAL_ORIGIN_X -2147483.5", {{TSeedSetting::OriginX, -2147483.5L}}},
        {timing + "|INFORM|*IGDS_UOR_GLOBAL_ORIGIN_Y=1e3  ", {{TSeedSetting::OriginY, 1000}}},
        {"*IGDS_UOR_GLOBAL_ORIGIN_X 1 IGDS_UOR_GLOBAL_ORIGIN_Y 2", {{TSeedSetting::OriginY, 2}}},
        {"*IGDS_UORS_PER_SUB many", {}},
        {"IGDS_UORS_PER_SUB 250", {}},
        {"|INFORM|IGDS_UORS_PER_SUB 250 *", {}},
        {"*IG", {}},
        {"*IGDS_UORS_PER_SUB 1,5", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const auto values = SeedValuesOf(c.line);
        // Has to stop the case on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(values.size(), c.values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(values[i].Setting, c.values[i].first);
            EXPECT_EQ(values[i].Value, c.values[i].second);
        }
    }
}

TEST(EngineOutputTest, SeedValuesReachTheLinkedBox)
{
    std::vector<std::pair<char, long double>> fed;
    // The callbacks hold a reference to the local fed, so they must not stay linked after this
    // test.
    WriterBoxLinks().SetSeedOriginX = [&](long double v) { fed.push_back({'x', v}); };
    WriterBoxLinks().SetSeedUorsPerSub = [&](long double v) { fed.push_back({'u', v}); };
    FeedSeedValues("*IGDS_UOR_GLOBAL_ORIGIN_X 7");
    FeedSeedValues("*IGDS_UOR_GLOBAL_ORIGIN_Y 8"); // no box linked for it: nothing happens
    FeedSeedValues("|INFORM|*IGDS_UORS_PER_SUB 250");
    // Unlinks both callbacks before fed goes out of scope and leaves no links for later tests.
    WriterBoxLinks() = {};
    EXPECT_EQ(fed, (std::vector<std::pair<char, long double>>{{'x', 7}, {'u', 250}}));
    EXPECT_EQ(GifViewerProgram(), "");
}
