// The programs sdoscout and dsnscout as the translator runs them: sdoscout against OCI scenarios,
// dsnscout against a private ODBC configuration. No password appears in any output.
#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using listers::test::readFile;
using listers::test::runProgram;
using listers::test::runWithPipedOutput;
using listers::test::TempDir;

// This password and the wrong ones used below share the word "secret", so one search for that word
// in the error output catches either of them.
const std::string password = "pw-Vb29-secret";

// Both ends are included: tables(1, 2) gives "SPATIAL_TABLE_1\nSPATIAL_TABLE_2\n". The line end
// after the last name matters, because scenario() takes only rows that have one.
std::string tables(int first, int last)
{
    std::string lines;
    for (int i = first; i <= last; ++i)
        lines += "SPATIAL_TABLE_" + std::to_string(i) + "\n";
    return lines;
}

// Builds the scenario text: one service, one user with the password, then a line for each row. The
// rows "<null>\nROADS\n" become "null\ntable ROADS\n".
std::string scenario(const std::string& rows)
{
    std::string text = "service ORCL\nuser scott " + password + "\n";
    std::size_t start = 0;
    // `end` is set inside the condition, and the loop stops when no line end is left; text after
    // the last line end is dropped, and an empty `rows` adds no row.
    for (std::size_t end; (end = rows.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string row = rows.substr(start, end - start);
        text += row == "<null>" ? "null\n" : "table " + row + "\n";
    }
    return text;
}

// Standard output is compared whole with these texts, so their blank first lines count as well.
const char* const connected = "\nConnected to Oracle.\n";
const char* const disconnected = "\nDisconnected from Oracle.\n";

TEST(ListerProgramsTest, SdoscoutListsTheTablesOfAScenario)
{
    struct Case {
        const char* name;
        std::string rows, expected;
    };
    // `rows` is what the scenario serves and `expected` what the file must hold. They differ only
    // in the last case, where NULL names are left out without leaving blank lines.
    const Case cases[] = {
        {"25 rows", tables(1, 25), tables(1, 25)},
        {"10 rows", tables(1, 10), tables(1, 10)},
        {"0 rows", "", ""},
        {"NULL rows", "<null>\nROADS\n<null>\nPARCELS\n", "ROADS\nPARCELS\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        ::setenv("VKX_OCI_SCENARIO", dir.write("scenario.txt", scenario(c.rows)).c_str(), 1);
        // A lone line end is there beforehand, so the case without rows proves that the old
        // contents are replaced even when there is nothing to list.
        dir.write("tables.txt", "\n");
        const auto run = runProgram("sdoscout", {"ORCL", "scott", password, dir.path("tables.txt")});
        EXPECT_EQ(run.status, 0);
        // The names go to the file alone; only the two connection messages may reach standard
        // output.
        EXPECT_EQ(run.out, std::string(connected) + disconnected);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(readFile(dir.path("tables.txt")), c.expected);
    }
}

TEST(ListerProgramsTest, SdoscoutDashWritesTheNamesBetweenTheConnectLines)
{
    const TempDir dir;
    ::setenv("VKX_OCI_SCENARIO", dir.write("scenario.txt", scenario(tables(1, 12))).c_str(), 1);
    const auto run = runProgram("sdoscout", {"ORCL", "scott", password, "-"});
    EXPECT_EQ(run.status, 0);
    // The order counts: the names stand after the connect message and before the disconnect
    // message, all in the one stream.
    EXPECT_EQ(run.out, connected + tables(1, 12) + disconnected);
    EXPECT_EQ(run.err, "");
}

TEST(ListerProgramsTest, SdoscoutFailures)
{
    const TempDir dir;
    ::setenv("VKX_OCI_SCENARIO", dir.write("scenario.txt", scenario(tables(1, 3))).c_str(), 1);
    const std::string file = dir.path("tables.txt");
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string out, err;
        // Whether the output file has been emptied by the time the run fails.
        bool fileTouched;
    };
    // The file is opened before the logon, so a refused logon leaves it empty, while a failed open
    // or a wrong argument count leaves the earlier line end in it. The disconnect message appears
    // after a failed logon too, though no connect message came before it; the last two cases end
    // before either message.
    const Case cases[] = {
        {"wrong password", {"ORCL", "scott", "pw-Wrong-secret", file}, disconnected,
         "DATABASE ERROR: logon denied: wrong user name or password\n", true},
        {"unknown service", {"NOWHERE", "scott", password, file}, disconnected,
         "DATABASE ERROR: service 'NOWHERE' is not in the OCI scenario\n", true},
        {"output file cannot be opened", {"ORCL", "scott", password, dir.path("missing/t.txt")}, "",
         "ERROR: Unable to open output file `" + dir.path("missing/t.txt").string() + "'.\n", false},
        {"three arguments", {"ORCL", "scott", password}, "",
         "USAGE: sdoscout <service> <username> <password> <filename>\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("tables.txt", "\n");
        const auto run = runProgram("sdoscout", c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        // The fixed path is checked even in the case that writes elsewhere: there "\n" shows that
        // the run left this file alone.
        EXPECT_EQ(readFile(file), c.fileTouched ? "" : "\n");
        EXPECT_EQ(run.err.find("secret"), std::string::npos);
    }
}

TEST(ListerProgramsTest, SdoscoutWithoutAScenarioSaysThereIsNoClient)
{
    // The other tests set the scenario variable in this process and programs inherit its
    // environment, so it has to be removed here rather than taken as unset.
    const TempDir dir;
    ::unsetenv("VKX_OCI_SCENARIO");
    const auto run = runProgram("sdoscout", {"ORCL", "scott", password, dir.path("tables.txt")});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "DATABASE ERROR: no Oracle client on this machine (VKX_OCI_SCENARIO names no scenario file)\n");
    EXPECT_EQ(run.out, disconnected);
}

// The translator gives "-" in the password's place and the password on standard input, so that the
// process list never shows it; a password typed on the command line still counts as it stands.
TEST(ListerProgramsTest, SdoscoutTakesThePasswordFromStandardInputForADash)
{
    const TempDir dir;
    ::setenv("VKX_OCI_SCENARIO", dir.write("scenario.txt", scenario("ROADS\n")).c_str(), 1);
    // A line end after the password, LF or CR LF, is not part of it, and none is needed. The two
    // failing inputs still leave an empty file in place of the earlier line end, as the file is
    // opened before the logon.
    const struct {
        const char* name;
        std::string input;
        int status;
        std::string tables;
    } cases[] = {
        {"the password and a line end", password + "\n", 0, "ROADS\n"},
        {"the password and CR LF", password + "\r\n", 0, "ROADS\n"},
        {"the password without a line end", password, 0, "ROADS\n"},
        {"a wrong password", "pw-Wrong-secret\n", 1, ""},
        {"nothing", "", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("tables.txt", "\n");
        const auto run = runProgram("sdoscout", {"ORCL", "scott", "-", dir.path("tables.txt")}, c.input);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(readFile(dir.path("tables.txt")), c.tables);
        // A password read from standard input must stay out of the error messages just as a typed
        // one does.
        EXPECT_EQ(run.err.find("secret"), std::string::npos);
    }
}

TEST(ListerProgramsTest, SdoscoutHidesThePasswordFromTheProcessList)
{
    const TempDir dir;
    ::setenv("VKX_OCI_SCENARIO", dir.write("scenario.txt", scenario("ROADS\n")).c_str(), 1);
    const auto piped =
        runWithPipedOutput("sdoscout", {"ORCL", "scott", password, dir.path("tables")}, dir.path("tables"), password);
    // Without this check an empty command line, from a program not started or already gone, would
    // pass the next one, since it holds no password either.
    EXPECT_NE(piped.commandLine.find("scott"), std::string::npos) << "the running program was not seen";
    EXPECT_EQ(piped.commandLine.find(password), std::string::npos);
    EXPECT_EQ(piped.run.status, 0);
    // What went through the pipe shows that overwriting the argument did not spoil the password
    // used for the logon.
    EXPECT_EQ(piped.written, "ROADS\n");
}

TEST(ListerProgramsTest, DsnscoutListsThePrivateDataSources)
{
    const TempDir dir;
    dir.write("odbcinst.ini", "[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so\n");
    // The middle name is longer than 32 characters and is expected cut to
    // "A_DATA_SOURCE_NAME_LONGER_THAN_3".
    dir.write("odbc.ini", "[GISDB]\nDriver=PostgreSQL\nDescription=spatial data\n"
                          "[A_DATA_SOURCE_NAME_LONGER_THAN_32_CHARACTERS]\nDriver=PostgreSQL\n"
                          "[SURVEY]\nDriver=PostgreSQL\n");
    // An empty file for the user's own data sources: with ODBCINI pointing to it, those of whoever
    // runs the test cannot join the list, and ODBCSYSINI does the same for the system's.
    dir.write("user.ini", "");
    ::setenv("ODBCSYSINI", dir.path("").c_str(), 1);
    ::setenv("ODBCINI", dir.path("user.ini").c_str(), 1);
    dir.write("sources.txt", "\n");

    const auto run = runProgram("dsnscout", {dir.path("sources.txt")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(readFile(dir.path("sources.txt")), "GISDB\nA_DATA_SOURCE_NAME_LONGER_THAN_3\nSURVEY\n");

    // The message for a wrong argument count goes to standard output, unlike the usage line of
    // sdoscout, which goes to standard error.
    const auto bad = runProgram("dsnscout", {});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "Bad arguments\n");
}

} // namespace
