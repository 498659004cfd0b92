// The statement handle over the scripted CLI: allocation, the three free-statement operations and
// release, with their failure codes and texts; the character buffer the owners bind.
#include "tvdStatement.h"

#include <gtest/gtest.h>

#include <string>

#include "FakeCli.h"
#include "tvdConnection.h"

using namespace db2cli;

namespace
{

// Drives one statement handle through its life and compares the return value, the code and the
// text after each step. Failures are scripted in advance by function name and by the number of the
// call, counted from the start of the test, so an extra CLI call anywhere shifts them. The fake's
// journal shows the order of calls and its count of open handles shows leaks.
std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

class tvdStatementTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(connection.connect("DB", "ann", "pw")); }

    FakeCli fake;
    ScopedApi installed{fake};
    tvdConnection connection;
};

TEST_F(tvdStatementTest, AllocateTwiceFreesTheFirstHandle)
{
    tvdStatement statement;
    ASSERT_TRUE(statement.allocate(connection));
    const std::size_t open = fake.openHandles();
    // The journal's size now is the index of the first line the second allocation will add.
    const std::size_t before = fake.journal().size();
    ASSERT_TRUE(statement.allocate(connection.handle()));
    EXPECT_EQ(fake.openHandles(), open);
    // The old handle is freed before the new one is requested, which keeps the open count
    // unchanged.
    EXPECT_EQ(fake.journal()[before], "SQLFreeHandle 3");
    EXPECT_EQ(fake.journal()[before + 1], "SQLAllocHandle 3");
    EXPECT_TRUE(statement.release());
    EXPECT_EQ(statement.handle(), nullptr);
    // Releasing with no handle held succeeds, so a second release is harmless.
    EXPECT_TRUE(statement.release());
}

TEST_F(tvdStatementTest, AllocationWithAWarningFailsWithoutKeepingAHandle)
{
    const std::size_t open = fake.openHandles();
    // Call 3 is the statement's, as connecting has already used the first two allocations. Even a
    // success with a warning counts as failure here, unlike in the free-statement operations
    // below, where it gives code 1 and true.
    fake.answer("SQLAllocHandle", 3, SQL_SUCCESS_WITH_INFO, "odd");
    tvdStatement statement;
    EXPECT_FALSE(statement.allocate(connection));
    EXPECT_EQ(statement.code, 212);
    EXPECT_EQ(str(statement.text), "odd\nCan't allocate a CLI statement handle.");
    EXPECT_EQ(statement.handle(), nullptr);
    EXPECT_EQ(fake.openHandles(), open);
}

TEST_F(tvdStatementTest, FreeStatementOperationsReportTheirOwnSentence)
{
    struct Case {
        const char* name;
        bool (tvdStatement::*operation)();
        // Starts with a line break because the driver's own text is put in front of it.
        const char* sentence;
    };
    const Case cases[] = {
        {"closeCursor", &tvdStatement::closeCursor, "\nError occured while closing a CLI statement cursor handle."},
        {"unbind", &tvdStatement::unbind, "\nError occured while unbinding a CLI statement handle."},
        {"resetParameters", &tvdStatement::resetParameters,
         "\nError occured while reseting the parameters of a CLI statement handle."},
    };
    tvdStatement statement;
    ASSERT_TRUE(statement.allocate(connection));
    int use = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE((statement.*c.operation)());
        EXPECT_EQ(statement.code, 0);
        // Each operation calls SQLFreeStmt three times: clean, with a warning, and failing. The
        // scripted calls are therefore 2 and 3, then 5 and 6, then 8 and 9.
        fake.answer("SQLFreeStmt", use + 2, SQL_SUCCESS_WITH_INFO);
        EXPECT_TRUE((statement.*c.operation)());
        EXPECT_EQ(statement.code, 1);
        fake.answer("SQLFreeStmt", use + 3, SQL_ERROR, "busy");
        EXPECT_FALSE((statement.*c.operation)());
        EXPECT_EQ(statement.code, 200);
        EXPECT_EQ(str(statement.text), std::string("busy") + c.sentence);
        use += 3;
    }
}

TEST_F(tvdStatementTest, RefusedReleaseKeepsTheHandleForALaterTry)
{
    tvdStatement statement;
    ASSERT_TRUE(statement.allocate(connection));
    // Only this one call is refused, so the second release reaches the CLI with the same handle
    // and succeeds.
    fake.answer("SQLFreeHandle", 1, SQL_ERROR, "in use");
    EXPECT_FALSE(statement.release());
    EXPECT_EQ(statement.code, 200);
    EXPECT_EQ(str(statement.text), "in use\nError occured while releasing a CLI statement handle.");
    EXPECT_NE(statement.handle(), nullptr);
    EXPECT_TRUE(statement.release());
    EXPECT_EQ(statement.handle(), nullptr);
}

TEST_F(tvdStatementTest, NineteenByteBufferHoldsAnEighteenCharacterName)
{
    fake.addResult("SELECT NAME", {{std::string(18, 'N')}, {std::string(19, 'M')}});
    tvdStatement statement;
    ASSERT_TRUE(statement.allocate(connection));
    // Eighteen characters and the terminating zero fill the 19 bytes exactly.
    tvdBuffer buffer(19);
    ASSERT_EQ(SQLBindCol(statement.handle(), 1, SQL_C_CHAR, buffer.data.get(), buffer.size, &buffer.indicator),
              SQL_SUCCESS);
    ASSERT_EQ(SQLExecDirect(statement.handle(), reinterpret_cast<const SQLCHAR*>("SELECT NAME"), SQL_NTS),
              SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(statement.handle()), SQL_SUCCESS);
    EXPECT_EQ(std::string(buffer.c_str()), std::string(18, 'N'));
    EXPECT_EQ(buffer.indicator, 18);
    // The 19-character row does not fit with its terminator, so the fetch reports truncation as a
    // warning.
    EXPECT_EQ(SQLFetch(statement.handle()), SQL_SUCCESS_WITH_INFO);
    EXPECT_TRUE(statement.closeCursor());
}

} // namespace
