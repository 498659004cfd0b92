// The reader's settings: open parameters first, else the last mapping-file line of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterlisReader.h"
#include "RecordingLog.h"
#include "tvvkxString.h"

namespace {

// Drives the reader through a failing open and checks which settings it ends up with. Each test
// builds an Opened, which hands its lines to a LinesMapping, registers that and a log in the
// static reader set, opens a reader and copies the settings out. The tests then compare those
// copies and the recorded log entries, so no transfer file is needed.
class LinesMapping : public IVKXMappingFile {
public:
    explicit LinesMapping(std::vector<std::vector<std::string>> lines) : lines_(std::move(lines)) {}
    // The three lookups by name answer 0, so mapping settings reach the reader only through
    // startScan and nextLine.
    int fetchFlag(const char*) override { return 0; }
    int fetchValues(const char*, IVKXStringArray&) override { return 0; }
    int fetchValue(const char*, IVKXString&) override { return 0; }
    void startScan() override
    {
        next_ = 0;
        ++scans;
    }
    // Returns 1 with the next line's words, or 0 past the last line, leaving the array as it was.
    int nextLine(IVKXStringArray& words) override
    {
        if (next_ >= lines_.size())
            return 0;
        // Without this, a one-word line would still carry the words of the line before it.
        words.clear();
        for (const std::string& w : lines_[next_])
            words.append(w.c_str());
        ++next_;
        return 1;
    }
    int scans = 0;

private:
    std::vector<std::vector<std::string>> lines_;
    std::size_t next_ = 0;
};

// Holds copies because the reader lives only inside the constructor.
struct Opened {
    RecordingLog log;
    LinesMapping mapping;
    bool combine, stroke;
    tvArcDeviation deviation;
    std::vector<std::string> deviationLogs;

    Opened(std::vector<std::vector<std::string>> lines, std::vector<std::string> params) : mapping(std::move(lines))
    {
        // Must precede the reader's construction; the set holds plain pointers to members of this
        // object.
        InterlisReader::readerSet() = {&log, &mapping, nullptr};
        InterlisReader reader("INTERLIS", "ILI");
        tvvkxStringArray list;
        // The list starts with one leading word, then names and values alternate.
        list.append("ILI");
        for (const std::string& p : params)
            list.append(p.c_str());
        // The path does not exist, so open fails, yet the settings can still be read afterwards.
        EXPECT_EQ(reader.open("/nonexistent/folder/x.itf", list), 702001);
        combine = reader.combine();
        stroke = reader.strokeArcs();
        deviation = reader.arcDeviation();
        for (const auto& e : log.entries)
            if (e.number == 702004)
                deviationLogs.push_back(e.params.at(0));
        // Emptied so that no later reader finds pointers into an Opened that is gone.
        InterlisReader::readerSet() = {};
    }
};

} // namespace

TEST(InterlisReaderTest, DefaultsWithoutSettings)
{
    Opened o({}, {});
    EXPECT_TRUE(o.combine);
    EXPECT_TRUE(o.stroke);
    EXPECT_EQ(o.deviation.value, 0.5);
    EXPECT_TRUE(o.deviationLogs.empty());
    const RecordingLog::Entry* fatal = o.log.find(702006);
    ASSERT_NE(fatal, nullptr);
    EXPECT_EQ(fatal->level, VKX_LOG_FATAL);
    // The banner comes first, a line each, without its frame.
    EXPECT_EQ(o.log.entries.front().number, 702000);
    EXPECT_EQ(o.log.entries.front().params.at(0), "VKX-INTERLIS Translator");
    for (const RecordingLog::Entry& entry : o.log.entries)
        if (entry.number == 702000) {
            EXPECT_EQ(entry.params.at(0).find('\n'), std::string::npos);
        }
}

TEST(InterlisReaderTest, MappingLinesDecideInTurnAndValuesIgnoreCase)
{
    // Were the OTHER_ line counted, its yes would come last and turn stroking on. The deviation
    // line without a value leaves 0.02 to the next.
    Opened o({{"ILI_STROKE_ARCS", "yes"},
              {"ILI_STROKE_ARCS", "no"},
              {"ILI_COMPLEX_FEATURE_HANDLING", "Combine"},
              {"OTHER_STROKE_ARCS", "yes"},
              {"ILI_ARC_DEVIATION"},
              {"ILI_ARC_DEVIATION", "0.02"}},
             {});
    EXPECT_FALSE(o.stroke) << "the last line decides";
    EXPECT_TRUE(o.combine);
    EXPECT_EQ(o.deviation.value, 0.02) << "a mapping-file deviation is taken even while stroking is off";
    EXPECT_TRUE(o.deviationLogs.empty()) << "and logged only while stroking is on";
}

TEST(InterlisReaderTest, OpenParametersComeFirst)
{
    // Both mapping lines contradict a parameter: no against YES, 3 against 0.25. The last word has
    // no value to pair with.
    Opened o({{"ILI_STROKE_ARCS", "no"}, {"ILI_ARC_DEVIATION", "3"}},
             {"STROKE_ARCS", "YES", "COMPLEX_FEATURE_HANDLING", "split", "ARC_DEVIATION", "0.25", "TRAILING"});
    EXPECT_TRUE(o.stroke);
    EXPECT_FALSE(o.combine);
    EXPECT_EQ(o.deviation.value, 0.25);
    EXPECT_EQ(o.deviationLogs, std::vector<std::string>{"0.25"});
}

// A deviation in millimetres is kept as such: each arc takes it in the units of its coordinates.
TEST(InterlisReaderTest, ADeviationInMillimetresStaysALength)
{
    Opened o({{"ILI_STROKE_ARCS", "yes"}, {"ILI_ARC_DEVIATION", "0.5mm"}}, {});
    EXPECT_EQ(o.deviation.value, 0.5);
    // The default is 0.5 too, so the flag and the log entry show that the line was taken.
    EXPECT_TRUE(o.deviation.millimetres);
    EXPECT_EQ(o.deviationLogs, std::vector<std::string>{"0.5mm"});
    Opened number({{"ILI_STROKE_ARCS", "yes"}, {"ILI_ARC_DEVIATION", "0.0005"}}, {});
    EXPECT_FALSE(number.deviation.millimetres) << "a number is in the units of the coordinates";
}

TEST(InterlisReaderTest, ADeviationParameterIsIgnoredWhileStrokingIsOff)
{
    // Stroking is on by default, so the empty value is what turns it off; 0.1 is then dropped and
    // 0.5 stays.
    Opened o({}, {"STROKE_ARCS", "", "ARC_DEVIATION", "0.1"});
    EXPECT_FALSE(o.stroke) << "an empty value is no yes";
    EXPECT_EQ(o.deviation.value, 0.5);
    EXPECT_TRUE(o.deviationLogs.empty());
}

TEST(InterlisReaderTest, TheTranslatorsShorterSettingNameCountsWhenTheFullOneIsMissing)
{
    // Combining is the default, so only split can show that the shorter name was read.
    Opened shortName({{"ILI_COMPLEX_FEATURE", "split"}}, {});
    EXPECT_FALSE(shortName.combine);
    Opened both({{"ILI_COMPLEX_FEATURE", "split"}, {"ILI_COMPLEX_FEATURE_HANDLING", "combine"}}, {});
    EXPECT_TRUE(both.combine) << "the full name decides";
}
