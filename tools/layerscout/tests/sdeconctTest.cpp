/*
 * Checks how connections are shared, counted, released and reported on failure, against a client
 * driven by a scenario file. The connection manager hands out one counted connection for each set
 * of login data, and release() gives a reference back; the client's own count of open connections
 * shows whether anything was really closed. Manager, client and log console are shared by the
 * whole process, so the fixture sets them up and clears them around each test. Tests that need a
 * failing call replace the scenario before they connect.
 */
#include "sdeconct.h"

#include "CatalogueHome.h"
#include "logfile.h"
#include "sdeclient_control.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{

using sde30::SdeConnection;
using sde30::SdeConnectionManager;

// A scenario file and a message catalogue of the test's own; the log's console output is captured.
class SdeConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home_.writeMessages("sde.msg", "852001,Connection to instance %0 is not registered\n"
                                       "852003,Connecting to %0 database %1 instance %2 as %3\n"
                                       "852004,Connected to %0 database %1 instance %2 as %3\n");
        // Both console streams go to one buffer, so the log text can be compared in the order it
        // was written.
        kvt::LogFile::setConsole(log_, log_);
        // A login line names server, instance, database, user and password, and the read line
        // lists the tables for the login above it. A login that is not listed is refused with
        // error -1005.
        useScenario("text -1005 \"Login refused\"\n"
                    "login srv inst db ann pw1\n"
                    "read ann.roads ANNE.X ANN.\n"
                    "login srv inst db ann pw2\n"
                    "login srv inst db bob pw1\n");
    }
    void TearDown() override
    {
        // Closes whatever the test left open, persistent connections included, so the count
        // checked next must be 0 even for tests that never release.
        SdeConnectionManager::reset();
        EXPECT_EQ(sdeclient::openConnections(), 0);
        kvt::LogFile::setConsole(std::cerr, std::cout);
        ::unsetenv("VKX_SDE_SCENARIO");
        sdeclient::reset();
    }

    // The client is reset after the variable is set, so that its next use goes by the new file.
    void useScenario(const std::string& text)
    {
        const auto path = home_.folder().write("scenario.scn", text);
        ::setenv("VKX_SDE_SCENARIO", path.c_str(), 1);
        sdeclient::reset();
    }

    // Server, instance and database stay fixed, so tests vary the key through user and password
    // alone. The connection pointer is an output, set to null on failure.
    kvt::Status connect(const char* user, const char* password, SdeConnection*& connection,
                        bool persistent = false)
    {
        return SdeConnectionManager::instance().connect("srv", "inst", "db", user, password, connection,
                                                        persistent);
    }

    CatalogueHome home_;
    std::ostringstream log_;
};

TEST_F(SdeConnectionTest, SameKeySharesOneCountedConnection)
{
    SdeConnection* first = nullptr;
    SdeConnection* second = nullptr;
    ASSERT_FALSE(connect("ann", "pw1", first));
    ASSERT_FALSE(connect("ann", "pw1", second));
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->referenceCount(), 2u);
    EXPECT_EQ(sdeclient::openConnections(), 1);

    // The count goes from 2 to 1, so the client connection and the manager both stay.
    EXPECT_FALSE(first->release());
    EXPECT_TRUE(SdeConnectionManager::exists());
    EXPECT_EQ(sdeclient::openConnections(), 1);
    EXPECT_FALSE(second->release());
    // The last release closes the connection, and the manager goes with its last entry. The
    // instance() call below makes a new, empty one.
    EXPECT_FALSE(SdeConnectionManager::exists());
    EXPECT_EQ(sdeclient::openConnections(), 0);
    EXPECT_EQ(SdeConnectionManager::instance().entries(), 0u);
}

TEST_F(SdeConnectionTest, PasswordAndUserArePartOfTheKey)
{
    SdeConnection* a = nullptr;
    SdeConnection* b = nullptr;
    SdeConnection* c = nullptr;
    ASSERT_FALSE(connect("ann", "pw1", a));
    ASSERT_FALSE(connect("ann", "pw2", b));
    ASSERT_FALSE(connect("bob", "pw1", c));
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // Each login differs from the first in one part only, yet none is shared. Ignoring the
    // password would hand ann's open connection to a caller with another one.
    EXPECT_EQ(SdeConnectionManager::instance().entries(), 3u);
    EXPECT_EQ(sdeclient::openConnections(), 3);
}

TEST_F(SdeConnectionTest, PersistentConnectionOutlivesItsLastReference)
{
    SdeConnection* connection = nullptr;
    ASSERT_FALSE(connect("ann", "pw1", connection, true));
    EXPECT_FALSE(connection->release());
    EXPECT_FALSE(connection->release()); // a release at count 0 does not wrap the count
    EXPECT_EQ(connection->referenceCount(), 0u);
    // At count 0 a persistent connection stays registered and open; here only the manager's reset
    // in TearDown closes it.
    EXPECT_EQ(SdeConnectionManager::instance().entries(), 1u);
    EXPECT_EQ(sdeclient::openConnections(), 1);
}

TEST_F(SdeConnectionTest, ConnectLogsBothMessagesWithServerDatabaseInstanceUser)
{
    SdeConnection* connection = nullptr;
    ASSERT_FALSE(connect("ann", "pw1", connection));
    const std::string notice = "LOGFILE NOT INSTANTIATED--OUTPUTING MESSAGE ANYWAY\n";
    // No log file is installed, so each message follows the notice. The message parameters run
    // server, database, instance, user, whereas connect() takes the instance before the database.
    EXPECT_EQ(log_.str(), notice + "Connecting to srv database db instance inst as ann\n" + notice +
                              "Connected to srv database db instance inst as ann\n");
}

TEST_F(SdeConnectionTest, TableListUpperCasesAndAddsBareNamesOfOwnTables)
{
    SdeConnection* connection = nullptr;
    ASSERT_FALSE(connect("ann", "pw1", connection));
    RWTValOrderedVector<RWCString> names;
    ASSERT_FALSE(connection->tableList(sde30::SDE_READ_PRIVILEGE, names));
    // ANN.ROADS belongs to the connected user, so ROADS follows it. ANNE.X does not, as the owner
    // must match up to the dot and not just begin with ANN, and ANN. has no table name to add.
    EXPECT_EQ(std::vector<RWCString>(names.begin(), names.end()),
              (std::vector<RWCString>{"ANN.ROADS", "ROADS", "ANNE.X", "ANN."}));
}

TEST_F(SdeConnectionTest, RefusedConnectExplainsWithExtendedErrorAndRegistersNothing)
{
    // Starts as a non-null dummy that is never dereferenced, so the null check below proves that
    // the failed connect cleared it.
    SdeConnection* connection = reinterpret_cast<SdeConnection*>(1);
    const kvt::Status status = connect("ann", "Secret-x", connection);
    ASSERT_TRUE(status);
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(status->code(), 16);
    EXPECT_EQ(status->text(),
              "Error connecting to instance 'inst' for database 'db' on server 'srv' for user "
              "'ann'.:Login refused. SDE_ERROR_CODE(-1005) SDE_EXT_ERROR(0) SDE_ERROR_MSG1 "
              "(Login refused) SDE_EXT_ERROR_MSG2()");
    // Searching backwards from position 0 tests for a prefix. The location lists the place in
    // sdeconct.cpp first and then the one in sdeerror.cpp.
    EXPECT_EQ(status->location().rfind("(sdeconct.cpp:", 0), 0u);
    EXPECT_NE(status->location().find(" - (sdeerror.cpp:"), std::string::npos);
    EXPECT_EQ(SdeConnectionManager::instance().entries(), 0u);
    // The first message is logged before the attempt; the second must appear only after a success.
    EXPECT_EQ(log_.str().find("Connected to"), std::string::npos);
}

TEST_F(SdeConnectionTest, FailedExtendedErrorRepeatsTheCallersText)
{
    // Two calls fail here: creating the connection with -3, then asking for the extended error
    // with -9.
    useScenario("login srv inst db ann pw1\nfail create -3\nfail ext_error -9\ntext -3 \"no\"\ntext -9 \"ext "
                "broke\"\n");
    SdeConnection* connection = nullptr;
    const kvt::Status status = connect("ann", "pw1", connection);
    ASSERT_TRUE(status);
    const std::string caller =
        "Error connecting to instance 'inst' for database 'db' on server 'srv' for user 'ann'.";
    // Without extended details the status joins both failures, each introduced by the caller's
    // text: first "no" for -3, then "ext broke" for -9.
    EXPECT_EQ(status->text(), caller + ":no. " + caller + ":ext broke");
}

TEST_F(SdeConnectionTest, ConfigurationFailureFreesTheClientConnection)
{
    // No text line exists for -22, so the client answers its "Unknown SDE error" wording. The
    // exterror line supplies the 7 and the two messages expected below.
    useScenario("login srv inst db ann pw1\nfail configuration -22\nexterror -22 7 \"down\" \"db down\"\n");
    SdeConnection* connection = nullptr;
    const kvt::Status status = connect("ann", "pw1", connection);
    ASSERT_TRUE(status);
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(status->text().rfind("Error retrieving instance 'inst' configuration.:Unknown SDE error -22. "
                                   "SDE_ERROR_CODE(-22) SDE_EXT_ERROR(7) SDE_ERROR_MSG1 (down) "
                                   "SDE_EXT_ERROR_MSG2(db down)",
                                   0),
              0u);
    // The caller got no pointer and so cannot release anything; the failed connect has to free the
    // client connection itself.
    EXPECT_EQ(sdeclient::openConnections(), 0);
    EXPECT_EQ(SdeConnectionManager::instance().entries(), 0u);
}

TEST_F(SdeConnectionTest, TableListFailureNamesTheCall)
{
    useScenario("login srv inst db ann pw1\nfail table_list -37\n");
    SdeConnection* connection = nullptr;
    // Only the table list is set to fail, so the connect still succeeds.
    ASSERT_FALSE(connect("ann", "pw1", connection));
    RWTValOrderedVector<RWCString> names;
    const kvt::Status status = connection->tableList(sde30::SDE_WRITE_PRIVILEGE, names);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text().rfind(
                  "Error while performing SE_table_list.:Unknown SDE error -37. SDE_ERROR_CODE(-37)", 0),
              0u);
    EXPECT_TRUE(names.isEmpty());
    // A failed table list leaves the connection registered, and the caller still has to release
    // its reference.
    EXPECT_FALSE(connection->release());
}

TEST_F(SdeConnectionTest, ReleasingAnUnregisteredConnectionFreesNothing)
{
    // Built directly rather than through the manager, so it is in no registry although its key
    // equals that of the shared connection below.
    SdeConnection registered_ = {"srv", "inst", "db", "ann", "pw1", false};
    SdeConnection* shared = nullptr;
    ASSERT_FALSE(connect("ann", "pw1", shared));
    // Same key, but not the registered object: the registered one must survive.
    const kvt::Status status = registered_.release();
    ASSERT_TRUE(status);
    // The status takes its text from message 852001 of the fixture's catalogue, with the instance
    // name as %0.
    EXPECT_EQ(status->text(), "Connection to instance inst is not registered");
    EXPECT_EQ(status->messageNumber(), 852001);
    EXPECT_NE(status->location().find("(sdeconct.cpp:"), std::string::npos);
    EXPECT_EQ(SdeConnectionManager::instance().entries(), 1u);
    EXPECT_EQ(sdeclient::openConnections(), 1);
    // The registered connection can still be released normally, so the refused release did not use
    // up its reference.
    EXPECT_FALSE(shared->release());
}

} // namespace
