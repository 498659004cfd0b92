// The connection over the scripted CLI: the calls it makes in their order, and each failure's code,
// text and freed handles, including those a real database cannot be made to produce.
#include "tvdConnection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeCli.h"

using namespace db2cli;

namespace
{

std::string str(const tvtString& s)
{
    // Passing the length keeps anything behind a zero byte in the comparison.
    return std::string(s.c_str(), s.length());
}

// Routes the CLI calls to a scripted fake. The fake is declared before the ScopedApi that refers
// to it; members are destroyed in reverse, so the fake outlives its installation.
class tvdConnectionTest : public ::testing::Test
{
protected:
    FakeCli fake;
    ScopedApi installed{fake};

    // Returns the calls made since an earlier journal size; first must not exceed the present
    // size.
    std::vector<std::string> callsFrom(std::size_t first) const
    {
        const auto& journal = fake.journal();
        return std::vector<std::string>(journal.begin() + static_cast<long>(first), journal.end());
    }
};

TEST_F(tvdConnectionTest, ConnectsWithAutocommitOffAndRollsBackOnDisconnect)
{
    {
        // The inner block ends the connection before the journal is read, so the destructor's
        // calls are part of the expected list.
        tvdConnection connection;
        ASSERT_TRUE(connection.connect("DB", "ann", "secret")) << str(connection.text);
        EXPECT_TRUE(connection.isConnected());
        EXPECT_NE(connection.handle(), nullptr);
    }
    // Autocommit is turned off before the login, so no statement can run with it on. At the end
    // the transaction is closed first, because CLI refuses to disconnect while one is open; then
    // the connection handle (2) is freed before the environment (1) it belongs to. SQLEndTran 1 is
    // a rollback, 0 a commit.
    EXPECT_EQ(fake.journal(), (std::vector<std::string>{
                                  "SQLAllocHandle 1", "SQLAllocHandle 2", "SQLSetConnectAttr 102 0",
                                  "SQLConnect DB ann", "SQLEndTran 1", "SQLDisconnect", "SQLFreeHandle 2",
                                  "SQLFreeHandle 1"}));
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(tvdConnectionTest, CommitOnCloseCommitsAndANewConnectEndsTheOldOneFirst)
{
    tvdConnection connection;
    ASSERT_TRUE(connection.connect("DB", "ann", "secret"));
    // The setting is made on the live connection and takes effect when the second connect closes
    // it.
    connection.setCommitOnClose(true);
    const std::size_t before = fake.journal().size();
    ASSERT_TRUE(connection.connect("DB2", "bob", ""));
    const auto calls = callsFrom(before);
    // Fatal on purpose, since the lines below index into the calls.
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0], "SQLEndTran 0");
    EXPECT_EQ(calls[1], "SQLGetConnectAttr 1209") << "a commit is trusted only on a live connection";
    EXPECT_EQ(calls[2], "SQLDisconnect");
    EXPECT_EQ(calls.back(), "SQLConnect DB2 bob");
    connection.disconnect();
    // A second disconnect finds nothing left to end and must not free a handle twice.
    connection.disconnect();
    EXPECT_EQ(fake.openHandles(), 0u);
    EXPECT_FALSE(connection.isConnected());
}

TEST_F(tvdConnectionTest, FailedConnectsLeaveTheirCodeAndTextAndNoHandle)
{
    // One way for connect to fail. The call number counts from 1 within the named function; with
    // no function named, the missing argument is itself the failure.
    struct Case {
        const char* name;
        const char* function;
        int call;
        SQLRETURN result;
        const char* server;
        const char* user;
        const char* password;
        int code;
        const char* text;
    };
    // The first text has no diagnostic because no handle exists yet to read one from; a refused
    // connection handle is explained through the environment. A login that succeeds with a warning
    // counts as refused, just like an error.
    const Case cases[] = {
        {"environment refused", "SQLAllocHandle", 1, SQL_ERROR, "DB", "ann", "pw", 210,
         "Can't allocate a CLI environment handle"},
        {"connection handle refused", "SQLAllocHandle", 2, SQL_ERROR, "DB", "ann", "pw", 211,
         "scripted failure\nCan't allocate a CLI connection handle"},
        {"autocommit refused", "SQLSetConnectAttr", 1, SQL_ERROR, "DB", "ann", "pw", 200,
         "scripted failure\nCan't turn CLI auto-commit off."},
        {"no server", nullptr, 0, 0, nullptr, "ann", "pw", 260, "No ODBC server specified."},
        {"no user", nullptr, 0, 0, "DB", nullptr, "pw", 265, "No user name specified."},
        {"no password", nullptr, 0, 0, "DB", "ann", nullptr, 266, "No user password specified."},
        {"connect refused", "SQLConnect", 1, SQL_ERROR, "DB", "ann", "pw", 215,
         "scripted failure\nCan't connect to DB as 'ann'."},
        {"connect with a warning", "SQLConnect", 1, SQL_SUCCESS_WITH_INFO, "DB", "ann", "pw", 215,
         "scripted failure\nCan't connect to DB as 'ann'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own fake, so call numbers start at 1 again and the open handles are
        // its own. The connection is declared last and so is destroyed while this fake is still
        // installed.
        FakeCli cli;
        ScopedApi use(cli);
        if (c.function != nullptr)
            cli.answer(c.function, c.call, c.result);
        tvdConnection connection;
        EXPECT_FALSE(connection.connect(c.server, c.user, c.password));
        EXPECT_EQ(connection.code, c.code);
        EXPECT_EQ(str(connection.text), c.text);
        // Checked while the connection is still alive: the failing connect has to clear and free
        // the handles itself, not leave them to the destructor.
        EXPECT_EQ(connection.environmentHandle, nullptr);
        EXPECT_EQ(connection.connectionHandle, nullptr);
        EXPECT_EQ(cli.openHandles(), 0u);
    }
}

TEST_F(tvdConnectionTest, RefusedLoginNamesServerAndUserButNeverThePassword)
{
    fake.acceptLogin("DB", "ann", "right");
    tvdConnection connection;
    EXPECT_FALSE(connection.connect("DB", "ann", "wrong-Pa55"));
    EXPECT_EQ(connection.code, 215);
    const std::string text = str(connection.text);
    // Only the connection's own sentence is fixed here, but the search for the password below
    // covers the whole text, the driver's part included.
    EXPECT_NE(text.find("\nCan't connect to DB as 'ann'."), std::string::npos) << text;
    EXPECT_EQ(text.find("wrong-Pa55"), std::string::npos);
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(tvdConnectionTest, EmptyPasswordIsPassedOn)
{
    // An empty password is a value and reaches SQLConnect, while a null one is refused beforehand
    // with code 266.
    tvdConnection connection;
    EXPECT_TRUE(connection.connect("DB", "ann", ""));
    EXPECT_EQ(fake.journal().back(), "SQLConnect DB ann");
}

TEST_F(tvdConnectionTest, CommitAndRollbackReportTheirFailures)
{
    tvdConnection connection;
    EXPECT_FALSE(connection.commit());
    EXPECT_EQ(connection.code, 201);
    EXPECT_EQ(str(connection.text), "Not connected.");
    EXPECT_FALSE(connection.rollback());
    EXPECT_EQ(connection.code, 201);

    ASSERT_TRUE(connection.connect("DB", "ann", "pw"));
    EXPECT_TRUE(connection.commit());
    EXPECT_TRUE(connection.rollback());
    // Call 3 follows the successful commit and rollback above. The two attempts made without a
    // connection do not count, since they never reached SQLEndTran.
    fake.answer("SQLEndTran", 3, SQL_ERROR, "log full");
    EXPECT_FALSE(connection.commit());
    EXPECT_EQ(connection.code, 200);
    EXPECT_EQ(str(connection.text), "log full\nCannot commit the changes");
    fake.answer("SQLEndTran", 4, SQL_ERROR, "server gone");
    EXPECT_FALSE(connection.rollback());
    EXPECT_EQ(connection.code, 200);
    EXPECT_EQ(str(connection.text), "server gone\nCannot roll back the changes");
}

TEST_F(tvdConnectionTest, DiagnosticsJoinRecordsAndStopAtTheFirstRecordNotRead)
{
    SQLHANDLE env = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    EXPECT_EQ(str(tvdCLIDiagnostics(env, SQL_HANDLE_ENV)), "");
    EXPECT_EQ(str(tvdCLIDiagnostics(reinterpret_cast<SQLHANDLE>(0x1), SQL_HANDLE_STMT)),
              "Invalid CLI handle, no diagnostic possible.");

    // A connection handle refused with a warning carries one record; two warnings after it give three.
    fake.answer("SQLAllocHandle", 2, SQL_SUCCESS_WITH_INFO, "first");
    // The environment took call 1 of SQLAllocHandle, so the scripted warning meets this
    // allocation. The record is then read from the environment, the parent handle.
    SQLHANDLE dbc = nullptr;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS_WITH_INFO);
    EXPECT_EQ(str(tvdCLIDiagnostics(env, SQL_HANDLE_ENV)), "first");

    // A CLI that answers an error for every record ends the walk at once instead of looping on.
    const std::size_t reads = fake.journal().size();
    // Reads already made count in the numbering, so the errors are spread over calls 3 to 42 to be
    // sure of meeting the next one. The journal growing by exactly one entry then proves that the
    // walk stopped at the first error.
    for (int call = 1; call <= 40; ++call)
        fake.answer("SQLGetDiagRec", call + 2, SQL_ERROR);
    EXPECT_EQ(str(tvdCLIDiagnostics(env, SQL_HANDLE_ENV)), "");
    EXPECT_EQ(fake.journal().size(), reads + 1);
    // The connection handle goes first, as an environment cannot be freed while it still has
    // connections.
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

} // namespace
