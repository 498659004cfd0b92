/*
 * Checks the line format, the folding of repeated lines and the routing to file, callback and
 * console. The fixture installs a log file that writes to a string buffer and takes its time from
 * a fixed clock, so whole lines can be compared. The static log() writes to whichever log file is
 * installed, and to the error stream if there is none; both the installed file and the console are
 * shared by the whole process, so each test restores them.
 */
#include "logfile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace
{

using kvt::LogFile;

// Installs a log file with a fixed clock whose CPU seconds advance by 1.25 a line; the file and the
// console go to string buffers.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogFile::setConsole(error_, output_);
        // The buffer belongs to the test, so the filed text outlives the log file.
        auto stream = std::make_unique<std::ostream>(&file_);
        auto logFile =
            std::make_unique<LogFile>(std::move(stream), LogFile::Clock{[this] { return cpu_ += 1.25; },
                                                                        [] { return "01/02/03 04:05:06"; }});
        // Ownership passes to LogFile on install, which empties the unique_ptr. This borrowed
        // pointer is taken first, for tests that set the callback or the output switches.
        logFile_ = logFile.get();
        LogFile::install(std::move(logFile));
    }
    void TearDown() override
    {
        // The log file's clock and stream point into this fixture, so it has to be uninstalled
        // before the fixture goes away.
        LogFile::install(nullptr);
        LogFile::setConsole(std::cerr, std::cout);
    }

    // The texts of the filed lines, without date, time and CPU columns.
    std::vector<std::string> filedTexts() const
    {
        std::vector<std::string> texts;
        std::istringstream in(file_.str());
        for (std::string line; std::getline(in, line);) {
            // Skips the four bars that end the time, CPU, delta and tag columns; further bars
            // would belong to the text.
            std::size_t at = 0;
            for (int bar = 0; bar < 4; ++bar) {
                at = line.find('|', at) + 1;
            }
            texts.push_back(line.substr(at));
        }
        return texts;
    }

    std::ostringstream error_;
    std::ostringstream output_;
    std::stringbuf file_;
    LogFile* logFile_ = nullptr;
    double cpu_ = 10.0;
};

TEST_F(LogFileTest, LineCarriesTimeCpuDeltaAndTag)
{
    LogFile::log(0, "first");
    LogFile::log(2, "second");
    // The clock gives 11.25 and then 12.5. With one decimal, 11.25 shows as 11.2 and the step of
    // 1.25 as 1.2, because ties go to the even digit. The first delta counts from zero.
    EXPECT_EQ(file_.str(), "01/02/03 04:05:06|  11.2| 11.2|INFORM|first\n"
                           "01/02/03 04:05:06|  12.5|  1.2|ERROR |second\n");
    EXPECT_EQ(error_.str(), "");
    EXPECT_EQ(output_.str(), "");
}

TEST_F(LogFileTest, RepeatsAreFoldedAtTheLastLevel)
{
    for (const char* text : {"A", "A", "A", "B", "B", "C"}) {
        LogFile::log(text[0] == 'A' ? 1 : 0, text);
    }
    // Three A give the line and a count of 2, filed when B arrives. B has a single repeat, which
    // is filed as the plain text instead of a count.
    EXPECT_EQ(filedTexts(),
              (std::vector<std::string>{"A", "... Last line repeated 2 times ...", "B", "B", "C"}));
    // The count carries the level of the repeated A, not level 0 of the B that brought it out.
    EXPECT_NE(file_.str().find("|WARN  |... Last line repeated 2 times ..."), std::string::npos);
}

TEST_F(LogFileTest, ClosingWritesAPendingRepeatCount)
{
    for (const char* text : {"A", "A", "A", "B", "B"}) {
        LogFile::log(0, text);
    }
    // B is still pending with one repeat here, and uninstalling the log file has to file it.
    LogFile::install(nullptr);
    EXPECT_EQ(filedTexts(), (std::vector<std::string>{"A", "... Last line repeated 2 times ...", "B", "B"}));
}

TEST_F(LogFileTest, StatusReportsAreNeverFiledNorFolded)
{
    std::vector<std::string> seen;
    logFile_->setCallback(
        [&](int level, const RWCString& text) { seen.push_back(std::to_string(level) + text); });
    logFile_->setStandardOutput(true, true);
    LogFile::log(0, "A");
    LogFile::log(5, "A");
    LogFile::log(5, "A");
    LogFile::log(0, "A");
    LogFile::log(7, "odd");
    // Had the two reports counted as repeats, the second A would have become a count of 3. An
    // unknown level such as 7 is filed all the same.
    EXPECT_EQ(filedTexts(), (std::vector<std::string>{"A", "A", "odd"}));
    // The copy on standard output leaves out the time and CPU columns and shows each repeat.
    EXPECT_EQ(output_.str(), "|INFORM|A\n|STATRP|A\n|STATRP|A\n|INFORM|A\n|UNKNWN|odd\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"0A", "5A", "5A", "0A", "7odd"}));
}

TEST_F(LogFileTest, StandardOutputCopyNeedsBothSwitches)
{
    logFile_->setStandardOutput(true, false);
    LogFile::log(0, "A");
    EXPECT_EQ(output_.str(), "");
}

// A plain TEST, because the fixture would install a log file. Without one, repeats are not folded
// and the notice precedes each text.
TEST(LogFileFallbackTest, WithoutLogFileTextGoesToErrorStream)
{
    std::ostringstream error;
    std::ostringstream output;
    LogFile::setConsole(error, output);
    LogFile::log(3, "T");
    LogFile::log(3, "T");
    LogFile::setConsole(std::cerr, std::cout);
    EXPECT_EQ(error.str(), "LOGFILE NOT INSTANTIATED--OUTPUTING MESSAGE ANYWAY\nT\n"
                           "LOGFILE NOT INSTANTIATED--OUTPUTING MESSAGE ANYWAY\nT\n");
    EXPECT_EQ(output.str(), "");
}

TEST(LogFileFallbackTest, LevelTags)
{
    const char* const expected[] = {"INFORM", "WARN  ", "ERROR ", "FATAL ", "STATS ", "STATRP", "UNKNWN"};
    // Level 6 is the first without a tag of its own; it and negative levels give UNKNWN. The tags
    // are padded to six characters to keep the columns aligned.
    for (int level = 0; level <= 6; ++level) {
        EXPECT_STREQ(kvt::logLevelTag(level), expected[level]);
    }
    EXPECT_STREQ(kvt::logLevelTag(-1), "UNKNWN");
}

} // namespace
