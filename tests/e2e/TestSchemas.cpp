/*
 * Talks to the test database through the ODBC C API. connect() must succeed before dropSchema() or
 * tables(), since both run their SQL through execute() on the connection it opens. After success
 * execute() leaves the caller a statement handle to free; after a failure it has already freed it.
 * The environment and connection handles stay with the object until its destructor, even when
 * connect() fails.
 */
#include "TestSchemas.h"

#include <sqlext.h>

#include <cstdlib>
#include <utility>

namespace e2e {

namespace {

std::string variable(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// ODBC declares its input strings non-const, hence the cast. The pointer is good only while s
// lives unchanged.
SQLCHAR* text(const std::string& s)
{
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

// Reads the first diagnostic record only, and needs the handle still allocated, so execute() calls
// it before freeing the statement.
std::string diagnostics(SQLSMALLINT kind, SQLHANDLE handle)
{
    SQLCHAR state[6] = {}, message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQL_SUCCEEDED(SQLGetDiagRec(kind, handle, 1, state, &native, message, sizeof message, &length)))
        return reinterpret_cast<char*>(message);
    return "no diagnostics";
}

std::string delimited(const std::string& name)
{
    // Doubling inner quotes keeps the name a single SQL identifier: a"b becomes "a""b".
    std::string quoted = "\"";
    for (const char c : name)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

TestDatabase testDatabase()
{
    return {variable("VKX_TESTDB_DSN"), variable("VKX_TESTDB_USER"), variable("VKX_TESTDB_PASSWORD")};
}

TestSchemas::~TestSchemas()
{
    if (connection_ != SQL_NULL_HDBC) {
        SQLDisconnect(connection_);
        SQLFreeHandle(SQL_HANDLE_DBC, connection_);
    }
    if (environment_ != SQL_NULL_HENV)
        SQLFreeHandle(SQL_HANDLE_ENV, environment_);
}

bool TestSchemas::connect(const TestDatabase& database, std::string& error)
{
    if (database.dsn.empty()) {
        error = "the test database environment is not set (scripts/testdb env)";
        return false;
    }
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment_);
    // ODBC wants the version set before a connection handle is allocated from the environment.
    SQLSetEnvAttr(environment_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, environment_, &connection_);
    if (!SQL_SUCCEEDED(SQLConnect(connection_, text(database.dsn), SQL_NTS, text(database.user), SQL_NTS,
                                  text(database.password), SQL_NTS))) {
        error = "cannot connect to " + database.dsn + ": " + diagnostics(SQL_HANDLE_DBC, connection_);
        return false;
    }
    return true;
}

bool TestSchemas::execute(const std::string& statement, const std::string& value, SQLHSTMT& handle,
                          std::string& error)
{
    SQLAllocHandle(SQL_HANDLE_STMT, connection_, &handle);
    // Binding stores pointers that SQLExecDirect reads later, so length and value must both
    // outlive that call. An empty value binds nothing, for statements without a parameter marker.
    SQLLEN length = SQL_NTS;
    if (!value.empty())
        SQLBindParameter(handle, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, value.size(), 0, text(value), 0,
                         &length);
    const SQLRETURN result = SQLExecDirect(handle, text(statement), SQL_NTS);
    // ODBC 3 answers SQL_NO_DATA for a DELETE that matches no row, as when the schema has no
    // registered tables; that counts as success.
    if (SQL_SUCCEEDED(result) || result == SQL_NO_DATA)
        return true;
    error = statement + ": " + diagnostics(SQL_HANDLE_STMT, handle);
    SQLFreeHandle(SQL_HANDLE_STMT, handle);
    return false;
}

bool TestSchemas::dropSchema(const std::string& schema, std::string& error)
{
    // An identifier cannot be a bound parameter, so DROP gets the name delimited in its text and
    // DELETE gets it bound. If DROP fails, the registration rows stay.
    for (const auto& [statement, value] :
         {std::pair<std::string, std::string>{"DROP SCHEMA IF EXISTS " + delimited(schema) + " CASCADE", ""},
          {"DELETE FROM terrova.geometry_columns WHERE f_table_schema = ?", schema}}) {
        SQLHSTMT handle = SQL_NULL_HSTMT;
        if (!execute(statement, value, handle, error))
            return false;
        SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
    return true;
}

std::vector<std::string> TestSchemas::tables(const std::string& schema, std::string& error)
{
    std::vector<std::string> names;
    SQLHSTMT handle = SQL_NULL_HSTMT;
    if (!execute("SELECT DISTINCT tabname FROM syscat.columns WHERE tabschema = ? ORDER BY tabname", schema,
                 handle, error))
        return names;
    // Holds 128 bytes and the terminator. Each fetch overwrites this buffer, so the loop copies
    // the name out before the next one.
    char name[129] = {};
    SQLLEN length = 0;
    SQLBindCol(handle, 1, SQL_C_CHAR, name, sizeof name, &length);
    while (SQL_SUCCEEDED(SQLFetch(handle)))
        names.emplace_back(name);
    SQLFreeHandle(SQL_HANDLE_STMT, handle);
    return names;
}

} // namespace e2e
