// The scripted CLI behaves as a driver does where the tools and the plug-in depend on it, and every
// call can be made to fail with a diagnostic record the caller can read.
#include "FakeCli.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

using namespace db2cli;

namespace {

const SQLCHAR* sql(const char* text)
{
    return reinterpret_cast<const SQLCHAR*>(text);
}

std::string diagnostic(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record = 1)
{
    SQLCHAR state[6] = {}, message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length) != SQL_SUCCESS)
        return "<none>";
    return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(message);
}

// An environment, a connection and a statement on the fake, installed for the test's lifetime.
class FakeCliTest : public ::testing::Test {
protected:
    FakeCli fake;
    // Declared after the fake it refers to: members are destroyed in reverse order, so the
    // installation ends while the fake still exists.
    ScopedApi installed{fake};
    SQLHANDLE env = nullptr, dbc = nullptr, stmt = nullptr;

    // Makes three SQLAllocHandle calls and one SQLConnect, which tests that script an answer by
    // call number have to count in. A failed ASSERT here leaves only this helper; the calling test
    // goes on with handles that may be null.
    void connect(const char* password = "secret")
    {
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
        ASSERT_EQ(SQLConnect(dbc, sql("DB"), SQL_NTS, sql("ann"), SQL_NTS, sql(password), SQL_NTS), SQL_SUCCESS);
        ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS);
    }

    // Counts the journal lines of one function, whether the name stands alone or is followed by
    // arguments. The space in the second comparison keeps a name from matching a longer one that
    // begins with it.
    int usesOf(const std::string& function) const
    {
        return static_cast<int>(std::count_if(fake.journal().begin(), fake.journal().end(), [&](const auto& line) {
            return line == function || line.rfind(function + " ", 0) == 0;
        }));
    }
};

struct FailingCall {
    const char* function;
    // Also picks the handle passed to the call: 0 falls through to the statement.
    SQLSMALLINT subjectType; // the handle whose record tells the failure; 0 when none
    std::function<SQLRETURN(FakeCliTest&, SQLHANDLE&)> call;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// FailingCall. Without it a failing case would be printed as raw bytes.
void PrintTo(const FailingCall& c, std::ostream* os)
{
    *os << c.function;
}

class FakeCliFailureTest : public FakeCliTest, public ::testing::WithParamInterface<FailingCall> {};

TEST_P(FakeCliFailureTest, ScriptedFailureAnswersAndLeavesItsRecord)
{
    const FailingCall& c = GetParam();
    // The SQLFetch and SQLGetData cases run this statement first and need a row to reach the call
    // that fails.
    fake.addResult("SELECT 1", {{std::string("1")}});
    connect();
    SQLHANDLE subject = c.subjectType == SQL_HANDLE_ENV ? env : c.subjectType == SQL_HANDLE_DBC ? dbc : stmt;
    // Answers are scripted by call number, counted from the fake's start, so the calls connect()
    // made must be skipped. SQLAllocHandle has been used three times by now and fails on its
    // fourth call; SQLDisconnect has not been used and fails on its first.
    fake.answer(c.function, usesOf(c.function) + 1, SQL_ERROR, "the server went away");

    EXPECT_EQ(c.call(*this, subject), SQL_ERROR);
    // Type 0 belongs to SQLGetDiagRec: a diagnostic call posts no record about itself, so there is
    // nothing to read back.
    if (c.subjectType != 0) {
        EXPECT_EQ(diagnostic(c.subjectType, subject), "HY000 the server went away");
    }
}

// Shared by the calls below at namespace scope, because the lambdas capture nothing and a bound
// address has to stay valid after the lambda returns.
SQLCHAR buffer[64];
SQLLEN indicator;
SQLSMALLINT shortLength;

// The generator at the end names each case after its function. googletest wants these names
// unique, so a second case for the same function would need another name.
INSTANTIATE_TEST_SUITE_P(
    EveryCall, FakeCliFailureTest,
    ::testing::Values(
        FailingCall{"SQLAllocHandle", SQL_HANDLE_DBC,
                    [](FakeCliTest&, SQLHANDLE& dbc) {
                        // Starts as a non-null value, so that null afterwards proves the refused
                        // call wrote to it. If it did not, the case returns 99, which differs from
                        // SQL_ERROR and fails the test.
                        SQLHANDLE out = &out;
                        const SQLRETURN r = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &out);
                        return out == nullptr ? r : SQLRETURN(99);
                    }},
        FailingCall{"SQLFreeHandle", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) { return SQLFreeHandle(SQL_HANDLE_STMT, s); }},
        FailingCall{"SQLSetConnectAttr", SQL_HANDLE_DBC,
                    [](FakeCliTest&, SQLHANDLE& d) {
                        // An integer attribute travels in the pointer argument itself, so null is
                        // the value 0, SQL_AUTOCOMMIT_OFF.
                        return SQLSetConnectAttr(d, SQL_ATTR_AUTOCOMMIT, nullptr, SQL_NTS);
                    }},
        FailingCall{"SQLConnect", SQL_HANDLE_DBC,
                    [](FakeCliTest&, SQLHANDLE& d) {
                        // The fixture has already connected this handle; the record must still
                        // carry the scripted text.
                        return SQLConnect(d, sql("DB"), SQL_NTS, sql("ann"), SQL_NTS, sql("x"), SQL_NTS);
                    }},
        FailingCall{"SQLDisconnect", SQL_HANDLE_DBC, [](FakeCliTest&, SQLHANDLE& d) { return SQLDisconnect(d); }},
        FailingCall{"SQLEndTran", SQL_HANDLE_DBC,
                    [](FakeCliTest&, SQLHANDLE& d) { return SQLEndTran(SQL_HANDLE_DBC, d, SQL_COMMIT); }},
        FailingCall{"SQLExecDirect", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) { return SQLExecDirect(s, sql("SELECT 1"), SQL_NTS); }},
        FailingCall{"SQLPrepare", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) { return SQLPrepare(s, sql("SELECT 1"), SQL_NTS); }},
        FailingCall{"SQLExecute", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        // Only SQLExecute is scripted to fail. The preparation succeeds and gives
                        // it a statement to run.
                        SQLPrepare(s, sql("SELECT 1"), SQL_NTS);
                        return SQLExecute(s);
                    }},
        FailingCall{"SQLBindParameter", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        return SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 8, 0, buffer, 0,
                                                &indicator);
                    }},
        FailingCall{"SQLBindCol", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        return SQLBindCol(s, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
                    }},
        FailingCall{"SQLFetch", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        SQLExecDirect(s, sql("SELECT 1"), SQL_NTS);
                        return SQLFetch(s);
                    }},
        FailingCall{"SQLFreeStmt", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) { return SQLFreeStmt(s, SQL_CLOSE); }},
        FailingCall{"SQLGetData", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        // Both steps before SQLGetData must go through, since a column can be read
                        // only from a fetched row.
                        SQLExecDirect(s, sql("SELECT 1"), SQL_NTS);
                        SQLFetch(s);
                        return SQLGetData(s, 1, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
                    }},
        FailingCall{"SQLTables", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        return SQLTables(s, nullptr, 0, sql("S"), SQL_NTS, sql("T"), SQL_NTS, nullptr, 0);
                    }},
        FailingCall{"SQLPrimaryKeys", SQL_HANDLE_STMT,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        return SQLPrimaryKeys(s, nullptr, 0, sql("S"), SQL_NTS, sql("T"), SQL_NTS);
                    }},
        FailingCall{"SQLGetInfo", SQL_HANDLE_DBC,
                    [](FakeCliTest&, SQLHANDLE& d) {
                        return SQLGetInfo(d, SQL_DATABASE_NAME, buffer, sizeof buffer, &shortLength);
                    }},
        FailingCall{"SQLGetDiagRec", 0,
                    [](FakeCliTest&, SQLHANDLE& s) {
                        SQLINTEGER native;
                        return SQLGetDiagRec(SQL_HANDLE_STMT, s, 1, buffer, &native, buffer, sizeof buffer,
                                             &shortLength);
                    }}),
    [](const auto& info) { return std::string(info.param.function); });

TEST_F(FakeCliTest, DataSourcesFailureIsScriptedOnTheEnvironment)
{
    // A single source makes the last check strict: had the refused call used up the entry, the
    // second call would answer SQL_NO_DATA instead of "ALPHA".
    fake.addDataSource("ALPHA", "first");
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    fake.answer("SQLDataSources", 1, SQL_ERROR, "list refused");
    // ODBC limits a data-source name to 32 characters; 33 leaves room for the terminator.
    SQLCHAR name[33], description[255];
    SQLSMALLINT nameLength, descriptionLength;
    EXPECT_EQ(SQLDataSources(env, SQL_FETCH_NEXT, name, 33, &nameLength, description, 255, &descriptionLength),
              SQL_ERROR);
    EXPECT_EQ(diagnostic(SQL_HANDLE_ENV, env), "HY000 list refused");
    // The next call is not scripted and lists again.
    EXPECT_EQ(SQLDataSources(env, SQL_FETCH_NEXT, name, 33, &nameLength, description, 255, &descriptionLength),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(name), "ALPHA");
}

TEST_F(FakeCliTest, RefusedAllocationClearsTheOutputHandle)
{
    fake.answer("SQLAllocHandle", 1, SQL_ERROR);
    // Any non-null value will do: it shows that the refused call itself sets the handle to null.
    env = &env;
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_ERROR);
    EXPECT_EQ(env, nullptr);
    // The refused allocation must not be counted as an open handle either.
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(FakeCliTest, ScriptedSuccessWithInformationDoesTheWork)
{
    fake.answer("SQLConnect", 1, SQL_SUCCESS_WITH_INFO, "password expires soon");
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLConnect(dbc, sql("DB"), SQL_NTS, sql("ann"), SQL_NTS, sql("pw"), SQL_NTS), SQL_SUCCESS_WITH_INFO);
    // A scripted warning is recorded under the general warning state 01000, where a scripted error
    // gets HY000.
    EXPECT_EQ(diagnostic(SQL_HANDLE_DBC, dbc), "01000 password expires soon");
    EXPECT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt), SQL_SUCCESS) << "the connection is open";
}

TEST_F(FakeCliTest, LoginIsCheckedAndThePasswordIsNeverJournaled)
{
    // Both passwords of this test contain "-pw-", so one search through the journal finds either
    // of them.
    fake.acceptLogin("DB", "ann", "right-pw-81");
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLConnect(dbc, sql("DB"), SQL_NTS, sql("ann"), SQL_NTS, sql("wrong-pw-27"), SQL_NTS), SQL_ERROR);
    const std::string refused = diagnostic(SQL_HANDLE_DBC, dbc);
    // Compares the five-character state and the space after it, and leaves the wording of the
    // message open.
    EXPECT_EQ(refused.substr(0, 6), "28000 ");
    EXPECT_EQ(refused.find("wrong-pw-27"), std::string::npos);
    // The same handle can try again after a refusal. Source and user come with byte counts 2 and 3
    // here, not SQL_NTS, so explicit lengths must be matched against the accepted login as well.
    EXPECT_EQ(SQLConnect(dbc, sql("DB"), 2, sql("ann"), 3, sql("right-pw-81"), SQL_NTS), SQL_SUCCESS);
    for (const auto& line : fake.journal())
        EXPECT_EQ(line.find("-pw-"), std::string::npos) << line;
    EXPECT_EQ(fake.journal().back(), "SQLConnect DB ann");
}

TEST_F(FakeCliTest, FetchFillsBoundColumnsCutsLongTextsAndMarksNulls)
{
    // The second row holds a name of 27 characters, too long for the bound buffer, and a null key.
    fake.addResult("SELECT N, K FROM T", {{std::string("SHORT"), std::string("7")},
                                          {std::string("A_NAME_LONGER_THAN_EIGHTEEN"), std::nullopt}});
    connect();
    // Room for 18 characters and the terminator.
    char name[19];
    std::int32_t key = 0;
    SQLLEN nameIndicator = 0, keyIndicator = 0;
    // The columns are bound before anything is executed, and the same bindings then serve both
    // rows. SQL_C_LONG has a fixed size, so its buffer length is passed as 0; the fetch converts
    // the text "7" to the integer 7.
    ASSERT_EQ(SQLBindCol(stmt, 1, SQL_C_CHAR, name, sizeof name, &nameIndicator), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(stmt, 2, SQL_C_LONG, &key, 0, &keyIndicator), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(stmt), SQL_ERROR) << "no result set before execution";
    ASSERT_EQ(SQLExecDirect(stmt, sql("SELECT N, K FROM T"), SQL_NTS), SQL_SUCCESS);

    EXPECT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_STREQ(name, "SHORT");
    EXPECT_EQ(key, 7);
    // A cut text is a warning, not a failure: the row is delivered and the cursor moves on.
    EXPECT_EQ(SQLFetch(stmt), SQL_SUCCESS_WITH_INFO);
    EXPECT_STREQ(name, "A_NAME_LONGER_THAN");
    // The indicator tells the full length, 27, although only 18 characters were stored. A caller
    // detects the cut by comparing it with its buffer size.
    EXPECT_EQ(nameIndicator, 27);
    // Null shows in the indicator alone, so a caller must look there before using key.
    EXPECT_EQ(keyIndicator, SQL_NULL_DATA);
    EXPECT_EQ(diagnostic(SQL_HANDLE_STMT, stmt), "01004 string data, right truncated");
    EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA);
}

TEST_F(FakeCliTest, GetDataHandsOutLongValuesInPieces)
{
    // The length is given explicitly because the value begins with a zero byte, which would
    // otherwise end it at once.
    const std::string blob("\x00\x01\x02\x03\x04\x05\x06\x07\x08\xff", 10);
    fake.addResult("SELECT G FROM T", {{blob}, {std::nullopt}});
    connect();
    ASSERT_EQ(SQLExecDirect(stmt, sql("SELECT G FROM T"), SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    char piece[4];
    std::string gathered;
    // Each call reports the bytes left before it, not the bytes it copied. With a four-byte
    // buffer, 10 bytes go out as 4, 4 and 2, and the reports are 10, 6 and 2. Only the last piece
    // is a plain success.
    const SQLLEN expected[][2] = {{SQL_SUCCESS_WITH_INFO, 10}, {SQL_SUCCESS_WITH_INFO, 6}, {SQL_SUCCESS, 2}};
    for (const auto& [result, length] : expected) {
        SQLLEN indicatorWord = 0;
        EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_BINARY, piece, sizeof piece, &indicatorWord), result);
        EXPECT_EQ(indicatorWord, length);
        // The indicator can exceed the buffer, so the smaller of the two is what was copied:
        // min(10, 4) = 4, then 4, then 2. Binary data has no terminator, so all four bytes are
        // data.
        gathered.append(piece, static_cast<std::size_t>(std::min<SQLLEN>(indicatorWord, sizeof piece)));
    }
    EXPECT_EQ(gathered, blob);
    // Once the value has been handed out completely, asking again says so instead of starting
    // over.
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_BINARY, piece, sizeof piece, &indicator), SQL_NO_DATA);

    // Moving to the next row starts the column afresh. Its null is a success with a marked
    // indicator, not SQL_NO_DATA.
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_BINARY, piece, sizeof piece, &indicator), SQL_SUCCESS);
    EXPECT_EQ(indicator, SQL_NULL_DATA);
}

TEST_F(FakeCliTest, ExecutionsKeepTheBoundParameterValues)
{
    connect();
    char text[] = "PARCELS";
    std::int32_t count = 42;
    const char bytes[] = {'\x00', '\x7f', '\xff'};
    // The four indicators cover a terminated text, a null, a fixed-size number, whose length is
    // not used, and a byte count. The count of 3 is needed because the bytes begin with zero.
    SQLLEN textIndicator = SQL_NTS, nullIndicator = SQL_NULL_DATA, countIndicator = 0, bytesIndicator = 3;
    ASSERT_EQ(SQLPrepare(stmt, sql("INSERT INTO T VALUES (?, ?, ?, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 18, 0, text, 0, &textIndicator);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &count, 0, &countIndicator);
    // Binds the same text buffer as parameter 1; the null indicator must win over its contents.
    SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 18, 0, text, 0, &nullIndicator);
    SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_BLOB, 3, 0, const_cast<char*>(bytes), 3,
                     &bytesIndicator);
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS);
    // A binding holds the address, and the value is read at execution. Changing the variable is
    // enough to send 43 the second time, without binding again.
    count = 43;
    ASSERT_EQ(SQLExecute(stmt), SQL_SUCCESS) << "a statement without rows leaves no cursor open";

    ASSERT_EQ(fake.executions().size(), 2u);
    const auto& first = fake.executions()[0];
    EXPECT_EQ(first.statement, "INSERT INTO T VALUES (?, ?, ?, ?)");
    // The first record still says "42" after the variable became 43, so the values are kept as
    // they were at execution. Numbers are kept as text and nulls as an empty optional.
    EXPECT_EQ(first.parameters,
              (std::vector<FakeCli::Cell>{"PARCELS", "42", std::nullopt, std::string(bytes, 3)}));
    EXPECT_EQ(fake.executions()[1].parameters[1], "43");
}

TEST_F(FakeCliTest, HandlesAreCheckedAndFreedInOrder)
{
    // The order below matters: each refusal is checked while its cause still stands, before the
    // disconnect and the frees remove it.
    connect();
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, nullptr), SQL_INVALID_HANDLE);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, stmt), SQL_INVALID_HANDLE) << "a handle of another type";
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, dbc), SQL_ERROR) << "still connected";
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env), SQL_ERROR) << "a connection is still allocated";
    EXPECT_EQ(SQLDisconnect(dbc), SQL_SUCCESS);
    // Disconnecting frees the statements of a connection, so the handle is no longer known and
    // must not be freed again.
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_STMT, stmt), SQL_INVALID_HANDLE) << "the disconnect freed it";
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_DBC, dbc), SQL_SUCCESS);
    EXPECT_EQ(SQLFreeHandle(SQL_HANDLE_ENV, env), SQL_SUCCESS);
    EXPECT_EQ(fake.openHandles(), 0u);
    // The variable still holds the old value; a freed handle must be recognised as invalid even
    // though it is not null.
    EXPECT_EQ(SQLGetDiagRec(SQL_HANDLE_ENV, env, 1, nullptr, nullptr, nullptr, 0, nullptr), SQL_INVALID_HANDLE);
}

TEST_F(FakeCliTest, CatalogCallsAndInformationAnswerTheirScript)
{
    // A catalog call has no statement text, so its result is scripted under the function's name.
    // The cells follow the column order of SQLTables: catalog, schema, table name.
    fake.addResult("SQLTables", {{std::nullopt, std::string("S"), std::string("ROADS")}});
    fake.setInfo(SQL_DATABASE_NAME, "GISDB");
    connect();
    ASSERT_EQ(SQLTables(stmt, nullptr, 0, sql("S"), SQL_NTS, sql("ROADS"), SQL_NTS, nullptr, 0), SQL_SUCCESS);
    char name[19];
    SQLLEN length = 0;
    // Column 3 is the table name.
    SQLBindCol(stmt, 3, SQL_C_CHAR, name, sizeof name, &length);
    EXPECT_EQ(SQLFetch(stmt), SQL_SUCCESS);
    EXPECT_STREQ(name, "ROADS");
    EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA);
    // The binding and two fetches were journaled after the catalog call, which puts its line
    // fourth from the end.
    EXPECT_EQ(fake.journal()[fake.journal().size() - 4], "SQLTables S ROADS ");

    // Exactly "GISDB" and its terminator; one byte less could not hold the name whole.
    SQLCHAR database[6];
    SQLSMALLINT databaseLength = 0;
    EXPECT_EQ(SQLGetInfo(dbc, SQL_DATABASE_NAME, database, sizeof database, &databaseLength), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(database), "GISDB");
    // No value was set for this item, so asking for it is an error, not an empty answer.
    EXPECT_EQ(SQLGetInfo(dbc, SQL_DBMS_NAME, database, sizeof database, &databaseLength), SQL_ERROR);
}

} // namespace
