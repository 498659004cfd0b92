// The stand-in answers the lister's calls from the scenario file named by VKX_OCI_SCENARIO.
#include "oci.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string query = "SELECT UNIQUE(SDO_GEOM_METADATA.TABLE_NAME) FROM SDO_GEOM_METADATA, USER_TABLES "
                          "WHERE SDO_GEOM_METADATA.TABLE_NAME = USER_TABLES.TABLE_NAME";

// The pointer is good only while the string lives and is unchanged, so pass a named string or one
// that lasts to the end of the call.
const OraText* text(const std::string& s)
{
    return reinterpret_cast<const OraText*>(s.c_str());
}

// Tables are named T1 to Tcount, so a row's name tells its position in the result. A count of 0
// leaves a valid login without rows. The text ends in a line feed, so a test can append status
// lines to it.
std::string scenarioWithTables(int count)
{
    std::string s = "service ORCL\nuser scott tiger-pw-55\n";
    for (int i = 1; i <= count; ++i)
        s += "table T" + std::to_string(i) + "\n";
    return s;
}

// Tests call useScenario, start, logon and prepare in that order: OCIInitialize reads the
// scenario, the logon needs the handles from start, and execute needs the statement and define
// from prepare.
class OciTest : public ::testing::Test {
protected:
    // The process number keeps test processes that run at the same time from overwriting each
    // other's scenario.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("oci-test-" + std::to_string(::getpid()) + ".txt");
    OCIEnv* env = nullptr;
    OCIError* error = nullptr;
    OCIServer* server = nullptr;
    OCISvcCtx* context = nullptr;
    OCISession* session = nullptr;
    OCIStmt* statement = nullptr;
    OCIDefine* define = nullptr;
    // Ten rows of 31 bytes lie back to back, so row i of a batch lands in slots[i]. The 31 must
    // match the width given in prepare, and no test may ask for more than ten rows at once.
    char slots[10][31] = {};
    sb2 indicators[10] = {};
    ub2 lengths[10] = {};

    void TearDown() override
    {
        std::filesystem::remove(file);
        ::unsetenv("VKX_OCI_SCENARIO");
    }

    void useScenario(const std::string& scenario)
    {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // start() has it read.
        std::ofstream(file) << scenario;
        ::setenv("VKX_OCI_SCENARIO", file.c_str(), 1);
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The number of calls
    // made here also fixes where later calls stand in the journal.
    void start()
    {
        ASSERT_EQ(OCIInitialize(OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr), OCI_SUCCESS);
        ASSERT_EQ(OCIEnvInit(&env, OCI_DEFAULT), OCI_SUCCESS);
        ASSERT_EQ(OCIHandleAlloc(env, reinterpret_cast<void**>(&error), OCI_HTYPE_ERROR), OCI_SUCCESS);
        ASSERT_EQ(OCIHandleAlloc(env, reinterpret_cast<void**>(&server), OCI_HTYPE_SERVER), OCI_SUCCESS);
        ASSERT_EQ(OCIHandleAlloc(env, reinterpret_cast<void**>(&context), OCI_HTYPE_SVCCTX), OCI_SUCCESS);
        ASSERT_EQ(OCIHandleAlloc(env, reinterpret_cast<void**>(&session), OCI_HTYPE_SESSION), OCI_SUCCESS);
    }

    // Returns the first status that matters: a failed attach ends it before any credentials are
    // set, otherwise the answer of OCISessionBegin counts. It can be called again on the same
    // handles after a refusal.
    sword logon(const std::string& service, const std::string& user, const std::string& password)
    {
        const sword attached = OCIServerAttach(server, error, text(service), static_cast<sb4>(service.size()), 0);
        if (attached != OCI_SUCCESS)
            return attached;
        OCIAttrSet(context, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, error);
        OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(user.data()), static_cast<ub4>(user.size()),
                   OCI_ATTR_USERNAME, error);
        OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(password.data()),
                   static_cast<ub4>(password.size()), OCI_ATTR_PASSWORD, error);
        const sword begun = OCISessionBegin(context, error, session, OCI_CRED_RDBMS, OCI_DEFAULT);
        // Runs after a refused logon as well. The result was saved before it, and the tests read
        // the denial text afterwards, so this call must not replace the error record.
        OCIAttrSet(context, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, error);
        return begun;
    }

    // The define binds the fixture's arrays once; execute and each later fetch then refill the
    // same slots, so a test must check a batch before it fetches the next.
    void prepare()
    {
        ASSERT_EQ(OCIHandleAlloc(env, reinterpret_cast<void**>(&statement), OCI_HTYPE_STMT), OCI_SUCCESS);
        ASSERT_EQ(OCIStmtPrepare(statement, error, text(query), static_cast<ub4>(query.size()), OCI_NTV_SYNTAX, 0),
                  OCI_SUCCESS);
        ASSERT_EQ(OCIDefineByPos(statement, &define, error, 1, slots, 31, SQLT_CHR, indicators, lengths, 0),
                  OCI_SUCCESS);
    }

    std::string errorText()
    {
        OraText buffer[512] = {};
        sb4 code = 0;
        if (OCIErrorGet(error, 1, &code, buffer, sizeof buffer, OCI_HTYPE_ERROR) != OCI_SUCCESS)
            return "<none>";
        return reinterpret_cast<char*>(buffer);
    }

    // The count is the total delivered since execute, not the size of the last batch.
    ub4 rowCount()
    {
        ub4 count = 0;
        EXPECT_EQ(OCIAttrGet(statement, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_ROW_COUNT, error), OCI_SUCCESS);
        return count;
    }

    // Builds the string from the returned length, so bytes left over from a longer name in an
    // earlier batch do not show. Check the indicator first for a row that may be NULL.
    std::string slot(int i) { return std::string(slots[i], lengths[i]); }
};

TEST_F(OciTest, WithoutAScenarioEveryAttachFailsClearly)
{
    ::unsetenv("VKX_OCI_SCENARIO");
    // Initialising and allocating handles still succeed without a scenario; the failure first
    // shows at the attach.
    start();
    EXPECT_EQ(logon("ORCL", "scott", "tiger"), OCI_ERROR);
    EXPECT_EQ(errorText(), "no Oracle client on this machine (VKX_OCI_SCENARIO names no scenario file)");
}

TEST_F(OciTest, FaultyScenarioFileIsNamedInTheAttachError)
{
    // The user line lacks its password. The fault is found when the file is read but, like a
    // missing scenario, is told at the attach, with the file name and line number in front.
    useScenario("service ORCL\nuser scott\n");
    start();
    EXPECT_EQ(logon("ORCL", "scott", "tiger"), OCI_ERROR);
    EXPECT_EQ(errorText(), "OCI scenario file '" + file.string() + "', line 2: 'user' takes a user name and a password");
}

// An unknown service fails at the attach and a wrong password at the session begin. The last logon
// shows that neither refusal spoils the handles.
TEST_F(OciTest, UnknownServiceAndWrongPasswordAreRefused)
{
    useScenario(scenarioWithTables(1));
    start();
    EXPECT_EQ(logon("ORCLX", "scott", "tiger-pw-55"), OCI_ERROR);
    EXPECT_EQ(errorText(), "service 'ORCLX' is not in the OCI scenario");
    EXPECT_EQ(logon("ORCL", "scott", "wrong-pw-99"), OCI_ERROR);
    EXPECT_EQ(errorText(), "logon denied: wrong user name or password");
    EXPECT_EQ(logon("ORCL", "scott", "tiger-pw-55"), OCI_SUCCESS);
}

// With 25 rows, execute brings 10, the first fetch 10 and the second the last 5. That short batch
// already answers OCI_NO_DATA, so a caller that stops on this status without looking at the row
// count would lose T21 to T25.
TEST_F(OciTest, RowsArriveTenAtATimeWithACumulativeRowCount)
{
    useScenario(scenarioWithTables(25));
    start();
    ASSERT_EQ(logon("ORCL", "scott", "tiger-pw-55"), OCI_SUCCESS);
    prepare();
    EXPECT_EQ(OCIStmtExecute(context, statement, error, 10, 0, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_EQ(rowCount(), 10u);
    EXPECT_EQ(slot(0), "T1");
    EXPECT_EQ(slot(9), "T10");
    EXPECT_EQ(OCIStmtFetch(statement, error, 10, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_SUCCESS);
    EXPECT_EQ(rowCount(), 20u);
    EXPECT_EQ(slot(0), "T11");
    EXPECT_EQ(OCIStmtFetch(statement, error, 10, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
    EXPECT_EQ(rowCount(), 25u);
    // The last batch holds T21 to T25 in slots 0 to 4; the slots behind them are not part of it.
    EXPECT_EQ(slot(4), "T25");
    // Fetching past the end is harmless: the same status again, and the count stays at 25.
    EXPECT_EQ(OCIStmtFetch(statement, error, 10, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
    EXPECT_EQ(rowCount(), 25u);
}

TEST_F(OciTest, NullRowsCarryTheNullIndicator)
{
    useScenario("service S\nuser u p\ntable A\nnull\ntable B\n");
    start();
    ASSERT_EQ(logon("S", "u", "p"), OCI_SUCCESS) << errorText();
    prepare();
    // Three rows are fewer than the ten asked for, so execute itself reports the end while still
    // delivering them.
    EXPECT_EQ(OCIStmtExecute(context, statement, error, 10, 0, OCI_DEFAULT), OCI_NO_DATA);
    EXPECT_EQ(rowCount(), 3u);
    EXPECT_EQ(indicators[0], 0);
    // The NULL row takes a slot and counts as a row; only its indicator tells it from a name.
    EXPECT_EQ(indicators[1], -1);
    EXPECT_EQ(slot(2), "B");
}

// Calls are numbered for each function separately, so the first fetch is number 1 although an
// execute came before it.
TEST_F(OciTest, ScriptedStatusesReplaceTheAnswerOfTheirCall)
{
    useScenario(scenarioWithTables(15) + "status OCIStmtExecute 1 1\n"
                                         "status OCIStmtFetch 1 -1 end-of-file on the line\n");
    start();
    ASSERT_EQ(logon("ORCL", "scott", "tiger-pw-55"), OCI_SUCCESS);
    prepare();
    EXPECT_EQ(OCIStmtExecute(context, statement, error, 10, 0, OCI_DEFAULT), OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(rowCount(), 10u) << "a success with information still delivers";
    EXPECT_EQ(OCIStmtFetch(statement, error, 10, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(errorText(), "end-of-file on the line");
    EXPECT_EQ(rowCount(), 10u) << "a failure delivers nothing";
    // The failed fetch used up no rows: this one brings T11 to T15, and the count goes from 10 to
    // 15.
    EXPECT_EQ(OCIStmtFetch(statement, error, 10, OCI_FETCH_NEXT, OCI_DEFAULT), OCI_NO_DATA);
    EXPECT_EQ(rowCount(), 15u);
}

TEST_F(OciTest, UnmadeHandlesAnswerInvalidHandle)
{
    useScenario(scenarioWithTables(0));
    start();
    EXPECT_EQ(OCIHandleFree(nullptr, OCI_HTYPE_STMT), OCI_INVALID_HANDLE);
    // The type must match the one the handle was allocated with. The refused call leaves the
    // server handle alive, as its proper release below shows.
    EXPECT_EQ(OCIHandleFree(server, OCI_HTYPE_ERROR), OCI_INVALID_HANDLE) << "a handle of another type";
    EXPECT_EQ(OCIAttrSet(session, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, error), OCI_INVALID_HANDLE);
    EXPECT_EQ(OCISessionEnd(context, error, nullptr, OCI_DEFAULT), OCI_INVALID_HANDLE);
    EXPECT_EQ(OCIServerDetach(nullptr, error, OCI_DEFAULT), OCI_INVALID_HANDLE);
    EXPECT_EQ(OCIErrorGet(nullptr, 1, nullptr, nullptr, 0, OCI_HTYPE_ERROR), OCI_INVALID_HANDLE);
    EXPECT_EQ(OCIHandleFree(server, OCI_HTYPE_SERVER), OCI_SUCCESS);
    EXPECT_EQ(OCIHandleFree(server, OCI_HTYPE_SERVER), OCI_INVALID_HANDLE) << "already freed";
}

TEST_F(OciTest, JournalKeepsCallsAndNumbersButNoTexts)
{
    useScenario(scenarioWithTables(2));
    start();
    ASSERT_EQ(logon("ORCL", "scott", "tiger-pw-55"), OCI_SUCCESS);
    const auto& journal = ocistandin::journal();
    ASSERT_GE(journal.size(), 6u);
    // The mode is recorded as one number: OCI_THREADED 1 | OCI_OBJECT 2 = 3.
    EXPECT_EQ(journal[0], "OCIInitialize 3");
    // Index 6 follows from start(): OCIInitialize, OCIEnvInit and four OCIHandleAlloc calls fill 0
    // to 5. The 4 is the length of "ORCL" and the 0 is the mode.
    EXPECT_EQ(journal[6], "OCIServerAttach 4 0");
    for (const std::string& line : journal) {
        EXPECT_EQ(line.find("tiger"), std::string::npos) << line;
        EXPECT_EQ(line.find("scott"), std::string::npos) << line;
    }
}

} // namespace
