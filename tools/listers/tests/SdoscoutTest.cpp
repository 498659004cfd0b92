// sdoscout in process, against OCI scenarios: the call sequence, the status texts, and the paths
// a scenario can script (failures at each call, success with information, a full disk).
#include "sdoscout.h"

#include "ListerTestSupport.h"
#include "oci.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace {

using listers::test::readFile;
using listers::test::TempDir;

// run() looks for this text in both streams and in the output file after each run, so it must not
// be a piece of any output a test expects.
const std::string password = "pw-Zq81-secret";
// Only its length is used, in the expected OCIStmtPrepare entry: a change of the statement that
// keeps its length passes here.
const std::string query = "SELECT UNIQUE(SDO_GEOM_METADATA.TABLE_NAME) FROM SDO_GEOM_METADATA, USER_TABLES "
                          "WHERE SDO_GEOM_METADATA.TABLE_NAME = USER_TABLES.TABLE_NAME";

// The login is the one run() uses by default; count 0 gives a login without tables. The text ends
// in a newline, so that a test can append lines such as "status OCIStmtFetch 2 -1 text": function,
// which of its calls, status and message.
std::string tables(int count)
{
    std::string scenario = "service ORCL\nuser scott " + password + "\n";
    for (int i = 1; i <= count; ++i)
        scenario += "table T" + std::to_string(i) + "\n";
    return scenario;
}

// Both ends are included: names(1, 20) is the twenty lines T1 to T20.
std::string names(int first, int last)
{
    std::string lines;
    for (int i = first; i <= last; ++i)
        lines += "T" + std::to_string(i) + "\n";
    return lines;
}

struct Result {
    int status;
    std::string out, err, file;
};

class SdoscoutTest : public ::testing::Test {
protected:
    TempDir dir;

    // The environment outlives the fixture; without this the next test in the process would start
    // with this one's scenario.
    void TearDown() override { ::unsetenv("VKX_OCI_SCENARIO"); }

    Result run(const std::string& scenario, std::vector<std::string> args = {})
    {
        ::setenv("VKX_OCI_SCENARIO", dir.write("scenario.txt", scenario).c_str(), 1);
        if (args.empty())
            args = {"ORCL", "scott", password, dir.path("tables.txt")};
        std::ostringstream out, err;
        const int status = sdoscout::run(args, out, err);
        Result result{status, out.str(), err.str(), args.size() > 3 ? readFile(args[3]) : ""};
        // gtest's ASSERT macros cannot be used in a function that returns a value, so a hit is
        // recorded and the result still goes back to the test.
        for (const std::string* text : {&result.out, &result.err, &result.file})
            EXPECT_EQ(text->find(password), std::string::npos) << *text;
        return result;
    }

    // The calls from the first one named `from` on.
    static std::vector<std::string> callsFrom(const std::string& from)
    {
        // `from` must be a whole entry, numbers included. One that does not occur gives an empty
        // vector, which then fails the comparison.
        const auto& journal = ocistandin::journal();
        return {std::find(journal.begin(), journal.end(), from), journal.end()};
    }
};

// Compares the journal as a whole, so an added, missing or moved call fails. Without rows the
// execute and one row count are enough: no OCIStmtFetch appears.
TEST_F(SdoscoutTest, CallsComeInTheirOrderWithTheirNumbers)
{
    const Result result = run(tables(0));
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> expected = {
        "OCIInitialize 3", "OCIEnvInit 0", "OCIHandleAlloc 2", "OCIHandleAlloc 8", "OCIServerAttach 4 0",
        "OCIHandleAlloc 3", "OCIAttrSet 3 6", "OCIHandleAlloc 9", "OCIAttrSet 9 22", "OCIAttrSet 9 23",
        "OCISessionBegin 1 0", "OCIAttrSet 3 7", "OCIHandleAlloc 4",
        "OCIStmtPrepare " + std::to_string(query.size()) + " 1 0", "OCIDefineByPos 1 31 1 0",
        "OCIStmtExecute 10 0 0", "OCIAttrGet 4 9", "OCIHandleFree 4", "OCISessionEnd 0", "OCIServerDetach 0",
        "OCIHandleFree 3", "OCIHandleFree 8", "OCIHandleFree 2"};
    EXPECT_EQ(ocistandin::journal(), expected);
}

// The 25 rows come as 10 by the execute, 10 by the first fetch and 5 by the second, each batch
// followed by a row count. The short last batch ends the loop without a third fetch.
TEST_F(SdoscoutTest, TwentyFiveRowsComeByExecuteAndTwoFetches)
{
    const Result result = run(tables(25));
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.file, names(1, 25));
    EXPECT_EQ(callsFrom("OCIStmtExecute 10 0 0"),
              (std::vector<std::string>{"OCIStmtExecute 10 0 0", "OCIAttrGet 4 9", "OCIStmtFetch 10 2 0",
                                        "OCIAttrGet 4 9", "OCIStmtFetch 10 2 0", "OCIAttrGet 4 9",
                                        "OCIHandleFree 4", "OCISessionEnd 0", "OCIServerDetach 0",
                                        "OCIHandleFree 3", "OCIHandleFree 8", "OCIHandleFree 2"}));
}

TEST_F(SdoscoutTest, FifthArgumentIsIgnored)
{
    const Result result = run(tables(2), {"ORCL", "scott", password, dir.path("tables.txt"), "extra"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.file, "T1\nT2\n");
}

// The status is forced on the first OCISessionBegin, so the connected line is missing, no name is
// written, and the disconnect line still comes. Status 7 shows that a code without a text fails as
// well, silently.
TEST_F(SdoscoutTest, EveryStatusIsToldByItsText)
{
    struct Case {
        const char* status;
        std::string err;
    };
    const std::string longText(600, 'x');
    const Case cases[] = {
        {"99", "OCI_NEED_DATA\n"},
        {"100", "OCI_NO_DATA\n"},
        {"-1 the listener refused the connection", "DATABASE ERROR: the listener refused the connection\n"},
        {"-2", "OCI_INVALID_HANDLE\n"},
        {"-3123", "OCI_STILL_EXECUTING\n"},
        {"-24200", "OCI_CONTINUE\n"},
        {"7", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        const Result result = run(tables(3) + "status OCISessionBegin 1 " + c.status + "\n");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "\nDisconnected from Oracle.\n");
        EXPECT_EQ(result.file, "");
    }
    // Of the 600 characters 511 are kept; the prefix and the newline do not count towards the
    // limit.
    const Result cut = run(tables(3) + "status OCISessionBegin 1 -1 " + longText + "\n");
    EXPECT_EQ(cut.err, "DATABASE ERROR: " + longText.substr(0, 511) + "\n");
}

// Fails one call per run. `call` counts the calls of that function alone: OCIHandleAlloc 5 is the
// one for handle 4, the last step of connecting. Twelve tables exceed the ten rows of the execute,
// so the run gets as far as a fetch and a second OCIAttrGet.
TEST_F(SdoscoutTest, EveryCallOfConnectAndQueryIsChecked)
{
    struct Case {
        const char* function;
        int call;
        bool connected;
    };
    const Case cases[] = {
        {"OCIInitialize", 1, false}, {"OCIEnvInit", 1, false},     {"OCIHandleAlloc", 1, false},
        {"OCIHandleAlloc", 2, false}, {"OCIServerAttach", 1, false}, {"OCIHandleAlloc", 3, false},
        {"OCIAttrSet", 1, false},    {"OCIHandleAlloc", 4, false}, {"OCIAttrSet", 2, false},
        {"OCIAttrSet", 3, false},    {"OCISessionBegin", 1, false}, {"OCIAttrSet", 4, false},
        {"OCIHandleAlloc", 5, false}, {"OCIStmtPrepare", 1, true},  {"OCIDefineByPos", 1, true},
        {"OCIStmtExecute", 1, true}, {"OCIAttrGet", 1, true},      {"OCIStmtFetch", 1, true},
        {"OCIAttrGet", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.call));
        const Result result = run(tables(12) + "status " + c.function + " " + std::to_string(c.call) + " -2\n");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, "OCI_INVALID_HANDLE\n");
        EXPECT_EQ(result.out, std::string(c.connected ? "\nConnected to Oracle.\n" : "") +
                                  "\nDisconnected from Oracle.\n");
        // Nothing is called between the failure and the disconnect but, after a fetch, the row count.
        const std::string before = std::string(c.function) == "OCIStmtFetch" ? "OCIAttrGet" : c.function;
        const auto& journal = ocistandin::journal();
        // If the entry is missing, find gives the end and the check below looks at the journal's
        // last entry. The assertion keeps freeing - 1 from stepping before the first.
        const auto freeing = std::find(journal.begin(), journal.end(), "OCIHandleFree 4");
        ASSERT_NE(freeing, journal.begin());
        // Entries carry numbers after the name, so only the length of the name is compared.
        EXPECT_EQ((freeing - 1)->substr(0, before.size()), before);
    }
}

// Status 1 on the execute and on the first fetch prints its text twice, while the second fetch is
// plain; all three batches are written.
TEST_F(SdoscoutTest, SuccessWithInformationWritesItsRowsAndFetchingGoesOn)
{
    const Result result = run(tables(25) + "status OCIStmtExecute 1 1\nstatus OCIStmtFetch 1 1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.file, names(1, 25));
    EXPECT_EQ(result.err, "OCI_SUCCESS_WITH_INFO\nOCI_SUCCESS_WITH_INFO\n");
}

// The execute and the first fetch have written ten names each before the second fetch fails, so
// T21 to T25 are missing.
TEST_F(SdoscoutTest, FailedFetchKeepsTheNamesWrittenBefore)
{
    const Result result = run(tables(25) + "status OCIStmtFetch 2 -1 lost contact with the server\n");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.file, names(1, 20));
    EXPECT_EQ(result.err, "DATABASE ERROR: lost contact with the server\n");
    EXPECT_EQ(result.out, "\nConnected to Oracle.\n\nDisconnected from Oracle.\n");
}

// On Linux /dev/full can be opened, but writing to it fails for lack of space; the connected line
// shows that the failure comes after the login.
TEST_F(SdoscoutTest, FullDiskIsReportedAndFails)
{
    const Result result = run(tables(3), {"ORCL", "scott", password, "/dev/full"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "ERROR: Unable to write output file `/dev/full'.\n");
    EXPECT_EQ(result.out, "\nConnected to Oracle.\n\nDisconnected from Oracle.\n");
}

} // namespace
