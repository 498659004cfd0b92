/*
 * Drives the SDE client API through scenario texts and checks the codes, error records, table
 * lists and messages it gives back. The fixture's useScenario writes a scenario to a temporary
 * folder, points VKX_SDE_SCENARIO at it and calls reset, so that the next API call reads it. Tests
 * then connect as "ann", call one API function and compare the outcome with the scenario's lines.
 * Environment variable, scenario and last error are shared by the whole process, so they are
 * cleared before and after each test.
 */
#include "sdeclient.h"
#include "sdeclient_control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

class SdeClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep parallel runs and neighbouring tests out of each other's
        // folder.
        folder_ =
            fs::temp_directory_path() / ("sdeclient_test_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
        ::unsetenv("VKX_SDE_SCENARIO");
        // Must follow unsetenv: the next call after a reset reads the variable again, and it has
        // to find none.
        sdeclient::reset();
    }
    void TearDown() override
    {
        // Checked in every test, so one that connects successfully must free its handle before it
        // ends.
        EXPECT_EQ(sdeclient::openConnections(), 0);
        ::unsetenv("VKX_SDE_SCENARIO");
        sdeclient::reset();
        fs::remove_all(folder_);
    }

    // May be called several times in a test; the file is overwritten and the reset makes the new
    // text count.
    void useScenario(const std::string& text)
    {
        const fs::path path = folder_ / "scenario.txt";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // anything reads it. Binary mode keeps the mix of CRLF and LF as written.
        std::ofstream(path, std::ios::binary) << text;
        ::setenv("VKX_SDE_SCENARIO", path.c_str(), 1);
        sdeclient::reset();
    }

    // The user is fixed to "ann", and the defaults match the first login of basicScenario. The
    // outcome lands in error_ as well as in the returned code.
    long connect(const char* password, SdeConnectionHandle& handle, const char* server = "srv",
                 const char* instance = "esri_sde", const char* database = "")
    {
        // Cleared first, so a handle found null after a refusal is not a leftover of an earlier
        // connect.
        handle = nullptr;
        return SE_connection_create(server, instance, database, "ann", password, &error_, &handle);
    }

    static std::string text(long code)
    {
        char buffer[SDE_MESSAGE_SIZE];
        SE_error_get_string(code, buffer);
        return buffer;
    }

    static std::vector<std::string> tables(SdeConnectionHandle handle, long privilege)
    {
        long count = -1;
        char** names = nullptr;
        EXPECT_EQ(SE_table_list(handle, privilege, &count, &names), 0);
        // Copies the names into strings before the list is freed; the char pointers are dead after
        // SE_table_free_list.
        std::vector<std::string> result(names, names + count);
        SE_table_free_list(count, names);
        return result;
    }

    fs::path folder_;
    SdeErrorRecord error_{};
};

// The read and write lines belong to the login above them: ann gets three readable tables and one
// writable, bob gets none. The pair of quotes is an empty database name, and "pa ss" needs quotes
// for its blank.
const char* const basicScenario = "# two logins\r\n"
                                  "login srv esri_sde \"\" ann \"pa ss\"\r\n"
                                  "read ann.roads ANNE.X\r\n"
                                  "read ANN.\n"
                                  "write ann.roads\n"
                                  "login srv other gisdb bob pw\n";

TEST_F(SdeClientTest, WithoutScenarioEveryConnectFailsClearly)
{
    SdeConnectionHandle handle = nullptr;
    EXPECT_EQ(connect("x", handle), sdeclient::NO_SCENARIO);
    EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(error_.sdeError, sdeclient::NO_SCENARIO);
    EXPECT_NE(text(sdeclient::NO_SCENARIO).find("VKX_SDE_SCENARIO"), std::string::npos);
    SdeErrorRecord last{};
    ASSERT_EQ(SE_connection_get_ext_error(nullptr, &last), 0);
    EXPECT_EQ(last.sdeError, sdeclient::NO_SCENARIO);
}

TEST_F(SdeClientTest, ListsTablesOfEachPrivilegeInScenarioOrder)
{
    useScenario(basicScenario);
    SdeConnectionHandle handle = nullptr;
    ASSERT_EQ(connect("pa ss", handle), 0);
    // Both read lines add to one list, and spelling such as "ANN." comes back untouched.
    EXPECT_EQ(tables(handle, sdeclient::READ_PRIVILEGE),
              (std::vector<std::string>{"ann.roads", "ANNE.X", "ANN."}));
    EXPECT_EQ(tables(handle, sdeclient::WRITE_PRIVILEGE), (std::vector<std::string>{"ann.roads"}));
    long count = 0;
    char** names = nullptr;
    // 3 is not a known privilege; the handle is still good here, so the privilege alone is
    // refused.
    EXPECT_EQ(SE_table_list(handle, 3, &count, &names), sdeclient::INVALID_PRIVILEGE);
    EXPECT_EQ(SE_connection_free(handle), 0);
    // A freed handle is answered with a code, for a listing as for a second free.
    EXPECT_EQ(SE_table_list(handle, 2, &count, &names), sdeclient::INVALID_HANDLE);
    EXPECT_EQ(SE_connection_free(handle), sdeclient::INVALID_HANDLE);
}

TEST_F(SdeClientTest, RefusedConnectsSayWhyWithoutThePassword)
{
    useScenario(basicScenario);
    // Each case changes one value of ann's valid login, so exactly one reason applies.
    const struct {
        const char* server;
        const char* instance;
        const char* password;
        long code;
    } cases[] = {
        {"nowhere", "esri_sde", "pa ss", sdeclient::SERVER_NOT_FOUND},
        {"srv", "missing", "pa ss", sdeclient::INSTANCE_NOT_FOUND},
        {"srv", "esri_sde", "wrong-Secret", sdeclient::LOGIN_FAILED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        SdeConnectionHandle handle = nullptr;
        EXPECT_EQ(connect(c.password, handle, c.server, c.instance), c.code);
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(error_.sdeError, c.code);
        EXPECT_EQ(std::string(error_.message1), text(c.code));
        // Only the third password contains "Secret"; the message must not repeat it.
        EXPECT_EQ(std::string(error_.message1).find("Secret"), std::string::npos);
    }
}

TEST_F(SdeClientTest, QuotedValuesKeepBlanksQuotesAndBackslashes)
{
    useScenario("login srv esri_sde \"C:\\data\\gis\" ann \"say \\\"hi\\\" \\\\o/\"\n");
    SdeConnectionHandle handle = nullptr;
    ASSERT_EQ(connect("say \"hi\" \\o/", handle, "srv", "esri_sde", "C:\\data\\gis"), 0);
    SE_connection_free(handle);
}

TEST_F(SdeClientTest, InjectedFailuresCarryTheScenarioRecordAndTexts)
{
    // Three lines work on the same code: fail makes the call return -22, exterror fills the record
    // with 1017 and two messages, and text replaces the wording for -22.
    useScenario(std::string(basicScenario) + "fail configuration -22\n"
                                             "exterror -22 1017 \"Instance down\" \"ORA-01017\"\n"
                                             "text -22 \"Instance refused\"\n");
    SdeInstanceConfig config{};
    EXPECT_EQ(SE_instance_configuration("srv", "esri_sde", &config), -22);
    EXPECT_EQ(text(-22), "Instance refused");
    SdeErrorRecord last{};
    // A null handle asks for the last error without a connection, since none was made here.
    ASSERT_EQ(SE_connection_get_ext_error(nullptr, &last), 0);
    EXPECT_EQ(last.sdeError, -22);
    EXPECT_EQ(last.extError, 1017);
    EXPECT_STREQ(last.message1, "Instance down");
    EXPECT_STREQ(last.message2, "ORA-01017");
}

TEST_F(SdeClientTest, TableListFailureIsTheLastError)
{
    useScenario(std::string(basicScenario) + "fail table_list -7\n");
    SdeConnectionHandle handle = nullptr;
    ASSERT_EQ(connect("pa ss", handle), 0);
    long count = 0;
    char** names = nullptr;
    EXPECT_EQ(SE_table_list(handle, 2, &count, &names), -7);
    SdeErrorRecord record{};
    ASSERT_EQ(SE_connection_get_ext_error(handle, &record), 0);
    EXPECT_EQ(record.sdeError, -7);
    // The scenario gives no text for -7, so the generic sentence with the number is used.
    EXPECT_EQ(std::string(record.message1), "Unknown SDE error -7");
    SE_connection_free(handle);
}

TEST_F(SdeClientTest, ExtendedErrorCallCanFail)
{
    useScenario("fail ext_error -9\n");
    SdeErrorRecord record{};
    EXPECT_EQ(SE_connection_get_ext_error(nullptr, &record), -9);
}

TEST_F(SdeClientTest, BadScenarioNamesFileAndLineButNoValue)
{
    // Four values where a login needs five: the password is missing.
    useScenario("login srv esri_sde db ann\n");
    SdeConnectionHandle handle = nullptr;
    EXPECT_EQ(connect("x", handle), sdeclient::SCENARIO_UNUSABLE);
    const std::string why = text(sdeclient::SCENARIO_UNUSABLE);
    EXPECT_NE(why.find("scenario.txt"), std::string::npos);
    EXPECT_NE(why.find("line 1"), std::string::npos);

    useScenario("# fine\nlogin a b c d \"Hidden-Secret\nread x\n");
    EXPECT_EQ(connect("x", handle), sdeclient::SCENARIO_UNUSABLE);
    EXPECT_NE(text(sdeclient::SCENARIO_UNUSABLE).find("line 2"), std::string::npos);
    EXPECT_EQ(text(sdeclient::SCENARIO_UNUSABLE).find("Hidden"), std::string::npos);

    // An unknown first word might itself be a misplaced password, so it is not quoted either.
    useScenario("Hidden-Secret\n");
    EXPECT_EQ(connect("x", handle), sdeclient::SCENARIO_UNUSABLE);
    EXPECT_EQ(text(sdeclient::SCENARIO_UNUSABLE).find("Hidden"), std::string::npos);
}

TEST_F(SdeClientTest, ErrorTextIsBoundedAndTerminated)
{
    useScenario("text 5 \"" + std::string(2000, 'x') + "\"\n");
    SdeConnectionHandle handle = nullptr;
    connect("x", handle); // loads the scenario
    // One byte of the buffer is left for the terminating null, so 2000 characters are cut to
    // SDE_MESSAGE_SIZE - 1.
    EXPECT_EQ(text(5).size(), SDE_MESSAGE_SIZE - 1);
}

} // namespace
