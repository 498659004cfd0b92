// The connection and statement against the test database: login, the transaction ended by commit,
// rollback and disconnect, and a prepared insert that lives across commits.
#include <gtest/gtest.h>

#include <string>

#include "TestDatabase.h"
#include "tvdConnection.h"
#include "tvdStatement.h"

using namespace db2cli;
using testdb::number;
using testdb::run;

namespace
{

TEST(tvdConnectionDbTest, RefusedPasswordNamesServerAndUserOnly)
{
    const std::string wrong = testdb::password() + "-wrong";
    tvdConnection connection;
    EXPECT_FALSE(connection.connect(testdb::dsn().c_str(), testdb::user().c_str(), wrong.c_str()));
    EXPECT_EQ(connection.code, 215);
    const std::string text = connection.text.c_str();
    // The leading line break shows that the connection's own sentence comes after the driver's
    // diagnostic, whose wording is left open here.
    EXPECT_NE(text.find("\nCan't connect to " + testdb::dsn() + " as '" + testdb::user() + "'."),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find(wrong), std::string::npos);
    EXPECT_FALSE(connection.isConnected());
}

class tvdTransactionDbTest : public testdb::SchemaTest
{
protected:
    // The commit makes the empty table visible to the second connection and puts it beyond the
    // reach of the rollbacks in the tests.
    void SetUp() override
    {
        SchemaTest::SetUp();
        ASSERT_EQ(run(connection, "CREATE TABLE " + table("T") + " (\"ID\" INTEGER)"), SQL_SUCCESS);
        ASSERT_TRUE(connection.commit());
    }

    // Counts over a connection of its own, so only committed rows are included.
    long rowsSeenByOthers() const
    {
        tvdConnection other;
        testdb::connect(other);
        return number(other, "SELECT COUNT(*) FROM " + table("T"));
    }
};

TEST_F(tvdTransactionDbTest, CommitKeepsAndRollbackDropsTheRows)
{
    ASSERT_EQ(run(connection, "INSERT INTO " + table("T") + " VALUES (1)"), SQL_SUCCESS);
    EXPECT_EQ(rowsSeenByOthers(), 0);
    EXPECT_TRUE(connection.rollback());
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM " + table("T")), 0);
    ASSERT_EQ(run(connection, "INSERT INTO " + table("T") + " VALUES (2)"), SQL_SUCCESS);
    EXPECT_TRUE(connection.commit());
    EXPECT_EQ(rowsSeenByOthers(), 1);
}

TEST_F(tvdTransactionDbTest, DisconnectCommitsOnlyWhenAskedTo)
{
    // The order matters: the discarding run leaves the table empty, so the committing run can
    // expect exactly 1 row.
    for (const bool commit : {false, true}) {
        tvdConnection writer;
        testdb::connect(writer);
        ASSERT_EQ(run(writer, "INSERT INTO " + table("T") + " VALUES (7)"), SQL_SUCCESS);
        writer.setCommitOnClose(commit);
        writer.disconnect();
        EXPECT_EQ(rowsSeenByOthers(), commit ? 1 : 0);
    }
}

TEST_F(tvdTransactionDbTest, PreparedInsertLivesAcrossCommits)
{
    tvdStatement insert;
    ASSERT_TRUE(insert.allocate(connection));
    ASSERT_EQ(SQLPrepare(insert.handle(), testdb::sql("INSERT INTO " + table("T") + " VALUES (?)"), SQL_NTS),
              SQL_SUCCESS);
    // The loop counter is itself the bound parameter. Each SQLExecute reads its current value from
    // this address, so no rebinding is needed, not even after a commit.
    SQLINTEGER id = 0;
    SQLLEN indicator = 0;
    ASSERT_EQ(SQLBindParameter(insert.handle(), 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &id, 0,
                               &indicator),
              SQL_SUCCESS);
    for (id = 0; id < 250; ++id) {
        ASSERT_EQ(SQLExecute(insert.handle()), SQL_SUCCESS) << "row " << id;
        // The first commit comes after rows 0 to 98, which is 99 rows, the second after row 198,
        // making 199. Rows 199 to 249 stay open, and the rollback drops those 51.
        if (id == 98 || id == 198) {
            ASSERT_TRUE(connection.commit());
        }
    }
    EXPECT_TRUE(connection.rollback());
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM " + table("T")), 199);
    EXPECT_EQ(rowsSeenByOthers(), 199);
}

} // namespace
