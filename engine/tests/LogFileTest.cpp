/*
 * Checks the lines a log writes: their level tags, the texts of numbered messages, the masking of
 * secrets, the shortening of long values and the handling of the log file. The fixture's tests
 * hand the log a temporary file in place of standard output and read it back as lines; those about
 * a named log file read that file by its path. Secrets are registered before the text that holds
 * them is written, since a line is masked on its way out.
 */
#include "LogFile.h"

#include "EngineFeature.h"
#include "MessageCatalogue.h"
#include "tvTestFiles.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace vkxengine;

namespace {

// Gives each test an empty temporary file, which disappears when it is closed. A log only borrows
// the pointer, so it must not write after TearDown; the logs here are locals of the test bodies,
// which end before that.
class LogFileTest : public testing::Test {
protected:
    void SetUp() override { out_ = std::tmpfile(); }
    void TearDown() override { std::fclose(out_); }
    // Reads from the start of the file and stops at its end, so that later writes are added
    // behind. The flush and rewind are needed because C does not allow reading directly after
    // writing on the same stream. A line of 1024 bytes or more would come back as several entries.
    std::vector<std::string> lines()
    {
        std::fflush(out_);
        std::rewind(out_);
        std::vector<std::string> result;
        char buffer[1024];
        while (std::fgets(buffer, sizeof buffer, out_)) {
            std::string line = buffer;
            if (!line.empty() && line.back() == '\n')
                line.pop_back();
            result.push_back(line);
        }
        return result;
    }
    std::FILE* out_ = nullptr;
};

} // namespace

TEST_F(LogFileTest, EveryLevelHasItsTag)
{
    EngineLogFile log(nullptr, out_);
    // Levels 0 to 5 have tags of their own; 6 stands for an unknown level, which is written as
    // INFORM. Names are padded to six characters, so the text starts after eight bytes at every
    // level.
    for (int level = 0; level <= 6; ++level)
        log.write(level, "x");
    EXPECT_EQ(lines(), (std::vector<std::string>{"|INFORM|x", "|WARN  |x", "|ERROR |x", "|FATAL |x", "|STATS |x",
                                                 "|STATRP|x", "|INFORM|x"}));
}

TEST_F(LogFileTest, TimingsPutTheTagAfterThirtyCharacters)
{
    EngineLogFile log(nullptr, out_);
    log.setTimings(true);
    log.write(VKX_LOG_STATUS_REPORT, "Reading");
    const std::string line = lines().at(0);
    // 30 characters of timing, 8 of tag and 7 of "Reading" make 45.
    ASSERT_EQ(line.size(), 45u);
    EXPECT_EQ(line.substr(30, 8), "|STATRP|");
    EXPECT_EQ(line.substr(38), "Reading") << "the translator's status bar shows the text from character 39";
}

TEST_F(LogFileTest, NumberedMessagesUseTheMessageTexts)
{
    MessageCatalogue catalogue;
    catalogue.add(702006, "Unable to open %0 (%1)");
    EngineLogFile log(&catalogue, out_);
    // Parameters are numbered from zero, so "roads.itf" fills %0. The newline at the end of the
    // second one must go, or it would break the line in two. A number without a text falls back to
    // "Message" and the number, followed by the parameters if there are any.
    tvvkxStringArray params;
    params.append("roads.itf");
    params.append("no such file\n");
    log.logMessage(702006, params, VKX_LOG_FATAL);
    log.logMessage(702099, params, VKX_LOG_INFORM);
    log.logMessage(702100, VKX_LOG_WARN);
    EXPECT_EQ(lines(), (std::vector<std::string>{"|FATAL |Unable to open roads.itf (no such file)",
                                                 "|INFORM|Message 702099: roads.itf, no such file",
                                                 "|WARN  |Message 702100"}));
}

// A count line names what it counts in words: the counted message's text without its values ("…"; one
// at the end, a suffix, is left out), given by the number in its parameter (%m).
TEST_F(LogFileTest, ACountLineNamesTheCountedMessageInWords)
{
    MessageCatalogue catalogue;
    catalogue.add(709337, "SICAD volume %0, line %1: `%2' is no number: %3 of element %4 is left unset%5");
    catalogue.add(709342, "SICAD reader warnings about elements of type `%1' (%m0): %2");
    catalogue.add(709343, "%0 (%m1)");
    EngineLogFile log(&catalogue, out_);
    // The values %0 to %4 each become an ellipsis, while %5 at the very end is dropped.
    EXPECT_EQ(log.messageKind(709337), "SICAD volume \u2026, line \u2026: `\u2026' is no number: \u2026 of element "
                                       "\u2026 is left unset");
    EXPECT_EQ(log.messageKind(709999), "Message 709999");
    const struct {
        int number;
        std::vector<std::string> params;
        const char* line;
    } cases[] = {
        {709342, {"709337", "PK", "4"},
         "|STATS |SICAD reader warnings about elements of type `PK' (SICAD volume \u2026, line \u2026: `\u2026' is no "
         "number: \u2026 of element \u2026 is left unset): 4"},
        // A number no text has, or no number, stands as it is.
        {709343, {"a", "709998"}, "|STATS |a (709998)"},
        {709343, {"%m1", "many"}, "|STATS |%m1 (many)"},
    };
    // In the first case %m0 takes parameter 0, "709337", and puts in the wording of that message,
    // while %1 and %2 take "PK" and "4" as they are. In the last case the value "%m1" stays as it
    // is: values are not searched for placeholders again, or the line would read "many (many)".
    for (const auto& c : cases) {
        tvvkxStringArray params;
        for (const std::string& param : c.params)
            params.append(param.c_str());
        log.logMessage(c.number, params, VKX_LOG_STATISTICS);
    }
    EXPECT_EQ(lines(), (std::vector<std::string>{cases[0].line, cases[1].line, cases[2].line}));
}

TEST_F(LogFileTest, PasswordsNeverReachALine)
{
    EngineLogFile log(nullptr, out_);
    log.addSecret("pw");
    // One secret begins the other. Masking "pw" first would leave "-long" readable, so the longer
    // one has to win where both match.
    log.addSecret("pw-long");
    tvvkxStringArray params;
    params.append("user bob password pw-long");
    log.logMessage(1, params, VKX_LOG_ERROR);
    EngineFeature feature;
    feature.setFeatureType("t");
    feature.setAttribute("secret", "pw");
    log.logFeature(feature, VKX_LOG_INFORM, 20);
    log.write(VKX_LOG_INFORM, "Translation was SUCCESSFUL with pw in it");
    const auto text = lines();
    // One mask of eight characters stands for the whole seven-character secret, so its length does
    // not show.
    EXPECT_EQ(text.at(0), "|ERROR |Message 1: user bob password ********");
    // The feature's type takes the line before, so its attribute is at index 2.
    EXPECT_EQ(text.at(2), "|INFORM|Attribute: `secret' has value `********'");
    EXPECT_EQ(text.back(), "|INFORM|Translation was SUCCESSFUL with ******** in it")
        << "the engine's own lines can echo a dataset that holds a password";
}

// Escaping and trimming change a text; a secret must be masked however it reaches the line.
TEST_F(LogFileTest, SecretsAreMaskedWhatTheyHold)
{
    // The secret and the line may differ in form: a control byte can arrive raw or already written
    // out as "\x01", and a blank that ends the secret may have been trimmed from the text. Each
    // form must still be recognised.
    struct Case {
        const char* name;
        std::string secret;
        std::string text;
        const char* line;
    } cases[] = {
        {"control character", "pa\x01ss", "open pa\x01ss@db", "|INFORM|open ********@db"},
        {"control character, escaped already", "pa\x01ss", "open pa\\x01ss", "|INFORM|open ********"},
        {"blank at the end of the line", "tiger ", "password tiger ", "|INFORM|password ********"},
        {"blank at the end, trimmed away", "tiger ", "password tiger", "|INFORM|password ********"},
        {"blanks inside", "a b", "is a b.", "|INFORM|is ********."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case writes over the start of the same file. The line of the second case is shorter
        // than that of the first and leaves "db" behind it, so only the first line may be looked
        // at.
        std::rewind(out_);
        EngineLogFile log(nullptr, out_);
        log.addSecret(c.secret);
        log.write(VKX_LOG_INFORM, c.text);
        EXPECT_EQ(lines().at(0), c.line);
    }
}

// A secret is masked where it stands as a value, never as a piece of a longer word; the verdict
// line passes unmasked whatever the secret.
TEST_F(LogFileTest, SecretsAreMaskedWhereTheyStandAsValues)
{
    // A match must not touch a further word character where the secret itself begins or ends with
    // one. Digits, "_" and the bytes of a non-ASCII letter count as such, so "E1", "tiger_2" and
    // "\xC3\xA4pw" stay. An end that is punctuation needs no boundary: "!x" is masked in "a!x b"
    // despite the "a" before it, but not in "a!xb", where the "x" runs on.
    struct Case {
        std::string secret;
        std::string text;
        std::string line;
    } cases[] = {
        {"E", "Reading TESTFMT dataset `E.tfm' with keyword SRC",
         "Reading TESTFMT dataset `********.tfm' with keyword SRC"},
        {"E", "E", "********"},
        {"E", "DSN=GIS;UID=E1;PWD=E;", "DSN=GIS;UID=E1;PWD=********;"},
        {"E", "scott/E@ORCL", "scott/********@ORCL"},
        {"tiger", "tigers and tiger_2 and tiger.", "tigers and tiger_2 and ********."},
        {"pw", "\xC3\xA4pw \xC3\xA4 pw", "\xC3\xA4pw \xC3\xA4 ********"},
        {"!x", "a!xb a!x b", "a!xb a******** b"},
        {"x!", "bx! x!b", "bx! ********b"},
        {"SUCCESSFUL", "Translation was SUCCESSFUL", "Translation was ********"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secret + " in " + c.text);
        EngineLogFile log(nullptr, out_);
        log.addSecret(c.secret);
        EXPECT_EQ(log.filter(c.text), c.line);
    }
    std::rewind(out_);
    EngineLogFile log(nullptr, out_);
    log.addSecret("SUCCESSFUL");
    log.addSecret("E");
    // The last case above masks this same text with the same secret, so it is the call that makes
    // the difference, not the wording.
    log.writeVerdict(VKX_LOG_INFORM, "Translation was SUCCESSFUL");
    log.write(VKX_LOG_INFORM, "Reading mapping file...");
    EXPECT_EQ(lines(), (std::vector<std::string>{"|INFORM|Translation was SUCCESSFUL",
                                                 "|INFORM|Reading mapping file..."}));
}

TEST_F(LogFileTest, ALogFileNamedLaterGetsTheHeldLinesFirst)
{
    const TestFolder folder;
    const std::string path = (folder / "late.log").string();
    EngineLogFile log(nullptr, out_);
    // Holding must be switched on before the first write, as only lines written after it can be
    // passed on to the file.
    log.holdLines();
    log.write(VKX_LOG_STATUS_REPORT, "Reading mapping file...");
    log.write(VKX_LOG_INFORM, "Mapping file: m.fmi");
    ASSERT_EQ(log.setFileName(path.c_str(), 0), 0);
    log.write(VKX_LOG_INFORM, "after");
    // The log is still open here, so each line must have reached the file by the time its write
    // returns.
    EXPECT_EQ(fileText(path), "|STATRP|Reading mapping file...\n|INFORM|Mapping file: m.fmi\n|INFORM|after\n");
    EXPECT_EQ(lines().size(), 3u) << "standard output is never held back";

    const std::string second = (folder / "second.log").string();
    ASSERT_EQ(log.setFileName(second.c_str(), 0), 0);
    log.write(VKX_LOG_INFORM, "only this");
    EXPECT_EQ(fileText(second), "|INFORM|only this\n") << "lines are held only until the first file";
}

TEST_F(LogFileTest, FileReceivesTheLinesToo)
{
    const TestFolder folder;
    const std::string path = (folder / "engine.log").string();
    EngineLogFile log(nullptr, out_);
    ASSERT_EQ(log.setFileName(path.c_str(), 0), 0);
    log.setStandardOut(false);
    log.write(VKX_LOG_WARN, "to the file only");
    EXPECT_TRUE(lines().empty());
    // A name that cannot be opened gives a nonzero result. The line read back below was written
    // before this call and must still be there.
    EXPECT_NE(log.setFileName("/nonexistent/dir/x.log", 0), 0);
    FILE* file = std::fopen(path.c_str(), "r");
    ASSERT_TRUE(file);
    char buffer[64] = {};
    std::fgets(buffer, sizeof buffer, file);
    std::fclose(file);
    EXPECT_STREQ(buffer, "|WARN  |to the file only\n");
}

// A line quotes the start of a long value and its length, never the value whole, and no part of a
// secret that begins in the start it quotes.
TEST_F(LogFileTest, LongValuesAreQuotedByTheirStartAndLength)
{
    EngineLogFile log(nullptr, out_);
    const std::string secret = "s3cret-password";
    log.addSecret(secret);
    const std::string huge(5000, 'v');
    // Taken from the class, so that the lengths below follow if the limit changes.
    const size_t cut = EngineLogFile::kQuotedBytes;
    // A secret across the cut, and a character of two bytes across it.
    const std::string straddling = std::string(cut - 5, 'a') + " " + secret + " " + std::string(1000, 'b');
    // The two-byte character starts at the last byte allowed. Cutting there would leave half of
    // it, so the quoted part ends one byte earlier, at cut - 1.
    const std::string wide = std::string(cut - 1, 'a') + "\xC3\xA4" + std::string(1000, 'c');
    tvvkxStringArray params;
    for (const std::string* value : {&huge, &straddling, &wide})
        params.append(value->c_str());
    log.logMessage(990000, params, VKX_LOG_ERROR);
    EngineFeature feature;
    feature.setFeatureType("wells");
    feature.setAttribute("name", huge.c_str());
    log.logFeature(feature, VKX_LOG_FATAL, 0);
    const auto written = lines();
    ASSERT_EQ(written.size(), 4u);
    EXPECT_EQ(written[0], "|ERROR |Message 990000: " + std::string(cut, 'v') + "... (5000 bytes), " +
                              std::string(cut - 5, 'a') + " ****... (" + std::to_string(straddling.size()) +
                              " bytes), " + std::string(cut - 1, 'a') + "... (" +
                              std::to_string(wide.size()) + " bytes)");
    EXPECT_EQ(written[1], "|FATAL |Feature Type: `wells'");
    EXPECT_EQ(written[2], "|FATAL |Attribute: `name' has value `" + std::string(cut, 'v') + "... (5000 bytes)'");
    EXPECT_EQ(log.outsideProblems(), 3);
    // A value within the limit is passed on unchanged and without a length.
    EXPECT_EQ(log.quoted("short"), "short");

    // The engine's own lines are bounded too.
    std::fflush(out_);
    // Measured by file position, because lines() would split a line this long. The expected size
    // is 8 bytes of tag, the permitted text, and the ending that gives the full length, with its
    // newline.
    const long before = std::ftell(out_);
    log.write(VKX_LOG_INFORM, std::string(EngineLogFile::kMaxLineBytes + 10, 'e'));
    std::fflush(out_);
    const std::string end = "... (" + std::to_string(EngineLogFile::kMaxLineBytes + 10) + " bytes)\n";
    EXPECT_EQ(std::ftell(out_) - before, long(8 + EngineLogFile::kMaxLineBytes + end.size()));
}

// A log file that refuses a line is remembered, so that the run cannot end successful.
TEST_F(LogFileTest, ALogFileThatRefusesALineIsNamed)
{
    EngineLogFile log(nullptr, out_);
    // On Linux this device can be opened, but each write to it fails with ENOSPC, so opening
    // succeeds and the error appears only with the first line.
    ASSERT_EQ(log.setFileName("/dev/full", 0), 0);
    log.write(VKX_LOG_INFORM, "lost");
    EXPECT_EQ(log.fileError(), "Unable to write the log file `/dev/full': " + std::string(std::strerror(ENOSPC)));
    EXPECT_FALSE(log.write(VKX_LOG_INFORM, "lost again")) << "each line the file refuses is told to its writer";
    tvvkxStringArray none;
    EXPECT_EQ(log.logMessage(707034, none, VKX_LOG_STATISTICS), 1) << "and to a plug-in";
    const TestFolder folder;
    // Changing to a file that takes its lines clears the remembered error.
    ASSERT_EQ(log.setFileName((folder / "run.log").c_str(), 0), 0);
    log.write(VKX_LOG_INFORM, "taken");
    EXPECT_EQ(log.fileError(), "");
}

// The log file is opened as a staged file is written, whoever looked at its name before: another
// user's link or file in a sticky folder that everybody may write to is left as it was.
TEST_F(LogFileTest, AnotherUsersLinkOrFileInAStickyFolderIsNotWritten)
{
    // Only root may give a file to another user. Without root, or on a system with no such
    // account, the test is skipped.
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (other == nullptr)
        GTEST_SKIP() << "a link or file of another user needs root to make";
    const TestFolder folder;
    const std::filesystem::path sticky = folder / "sticky";
    std::filesystem::create_directories(sticky);
    // The mode is set in a separate step because the umask would take write permission away from a
    // folder as it is created.
    ASSERT_EQ(::chmod(sticky.c_str(), 01777), 0);
    std::ofstream(folder / "victim.txt") << "private\n";
    std::filesystem::create_symlink(folder / "victim.txt", sticky / "link.log");
    // lchown changes the owner of the link itself; chown would follow it and change the file it
    // points to.
    ASSERT_EQ(::lchown((sticky / "link.log").c_str(), other->pw_uid, other->pw_gid), 0);
    std::ofstream(sticky / "planted.log") << "planted\n";
    ASSERT_EQ(::chown((sticky / "planted.log").c_str(), other->pw_uid, other->pw_gid), 0);
    EngineLogFile log(nullptr, out_);
    for (const char* name : {"link.log", "planted.log"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(log.setFileName((sticky / name).c_str(), 0), 0);
        // The name was refused, but writing goes on. The line must not reach the link's target or
        // the planted file, which the checks after the loop compare with their first contents.
        log.write(VKX_LOG_INFORM, "a line");
    }
    EXPECT_EQ(fileText(folder / "victim.txt"), "private\n");
    EXPECT_EQ(fileText(sticky / "planted.log"), "planted\n");
    // A new name in the same folder is accepted, so the refusals above come from the entries and
    // not from the folder.
    ASSERT_EQ(log.setFileName((sticky / "mine.log").c_str(), 0), 0);
    log.write(VKX_LOG_INFORM, "mine");
    EXPECT_EQ(fileText(sticky / "mine.log"), "|INFORM|mine\n");
}

TEST(MessageTextsTest, TheInstalledTextsCoverTheTestFormatsNumbers)
{
    const char* home = std::getenv("VKX_HOME");
    ASSERT_TRUE(home);
    MessageCatalogue catalogue;
    // The folder name is joined on without a separator, so the variable's value has to end with a
    // slash.
    catalogue.load(std::string(home) + "messages");
    for (const int number : {990001, 990002, 990003, 990004, 990005, 990010})
        EXPECT_TRUE(catalogue.text(number, {"a", "b"})) << number;
}
