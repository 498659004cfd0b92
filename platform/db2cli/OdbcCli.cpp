// The CLI calls answered by unixODBC. What differs from a DB2 client: the driver manager refuses
// connection handles and the data-source list until an environment declares its ODBC version, so
// every environment made here declares version 3; DB2's BLOB type code is unknown to other drivers,
// so BLOB parameters travel as variable-length binary; and a statement run on a data source that is
// not DB2 (as the driver names its DBMS) loses the clauses only DB2 knows.
#include <sql.h>
#include <sqlext.h>

#include <map>
#include <string>

#include "CliApi.h"
#include "Dialect.h"

namespace db2cli {
namespace {

// The value db2cli.h gives SQL_BLOB, written out again because that header cannot be included next
// to <sql.h>. The two must stay equal, or SQLBindParameter below no longer recognises a BLOB
// parameter.
constexpr SQLSMALLINT DB2_BLOB = -98;

// The ODBC prototypes take non-const character pointers even for input, so the const of the Api
// signatures is cast away here. A null pointer stays null, which matters for optional arguments
// such as a catalog or schema.
SQLCHAR* text(const SQLCHAR* value)
{
    return const_cast<SQLCHAR*>(value);
}

// Makes an environment that is ready for connection handles, or none at all: the caller never
// receives one without a declared version.
SQLRETURN allocateEnvironment(SQLHANDLE* output)
{
    const SQLRETURN result = ::SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, output);
    if (!SQL_SUCCEEDED(result))
        return result;
    // The version must be declared before the handle leaves this function, since the next call on
    // it may already allocate a connection. The attribute is an integer carried in the pointer
    // argument itself, not the address of one.
    const SQLRETURN version =
        ::SQLSetEnvAttr(*output, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    // Without this release the half-made environment would leak, because the caller sees a failure
    // and has no handle to free.
    if (!SQL_SUCCEEDED(version)) {
        ::SQLFreeHandle(SQL_HANDLE_ENV, *output);
        *output = SQL_NULL_HANDLE;
        // The code of the failed step is returned, not that of the allocation, which succeeded.
        return version;
    }
    return result;
}

// Copies statement text by the CLI length convention: SQL_NTS reads up to the terminator, another
// negative length gives an empty string, and otherwise exactly that many bytes are taken. "SELECT
// 1" with length 6 becomes "SELECT".
std::string textOf(const SQLCHAR* text, SQLINTEGER length)
{
    if (text == nullptr)
        return std::string();
    const char* chars = reinterpret_cast<const char*>(text);
    return length == SQL_NTS ? std::string(chars) : std::string(chars, static_cast<std::size_t>(length > 0 ? length : 0));
}

// Methods without logic of their own hand their arguments straight to the driver manager. The
// leading :: in those calls is essential: inside the class the bare name would find the member
// itself and recurse without end.
class OdbcCli final : public Api {
public:
    SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) override
    {
        if (type == SQL_HANDLE_ENV && output)
            return allocateEnvironment(output);
        const SQLRETURN result = ::SQLAllocHandle(type, input, output);
        // For a statement, the input handle is its connection. Remembering the pair lets
        // SQLExecDirect and SQLPrepare, which receive only the statement, find the data source
        // behind it. Assignment also replaces an older entry if the driver hands out the same
        // address again.
        if (type == SQL_HANDLE_STMT && output && SQL_SUCCEEDED(result))
            connectionOf[*output] = input;
        return result;
    }

    SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) override
    {
        const SQLRETURN result = ::SQLFreeHandle(type, handle);
        // Entries go only once the handle is really gone; after a refused free it is still in use
        // and its entry still needed. The type need not be checked, since erasing an absent key
        // does nothing.
        if (SQL_SUCCEEDED(result)) {
            connectionOf.erase(handle);
            db2Source.erase(handle);
        }
        return result;
    }

    SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) override
    {
        return ::SQLSetConnectAttr(connection, attribute, value, length);
    }

    SQLRETURN SQLGetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER* stringLength) override
    {
        return ::SQLGetConnectAttr(connection, attribute, value, bufferLength, stringLength);
    }

    SQLRETURN SQLConnect(SQLHDBC connection, const SQLCHAR* server, SQLSMALLINT serverLength, const SQLCHAR* user,
                         SQLSMALLINT userLength, const SQLCHAR* password, SQLSMALLINT passwordLength) override
    {
        return ::SQLConnect(connection, text(server), serverLength, text(user), userLength, text(password),
                            passwordLength);
    }

    SQLRETURN SQLDisconnect(SQLHDBC connection) override
    {
        // The same connection handle may next be connected to another kind of database, so the
        // remembered answer must not outlive this connection. If the disconnect fails, the only
        // cost is asking the driver again.
        db2Source.erase(connection);
        return ::SQLDisconnect(connection);
    }

    SQLRETURN SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completion) override
    {
        return ::SQLEndTran(handleType, handle, completion);
    }

    SQLRETURN SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                            SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                            SQLSMALLINT* textLength) override
    {
        return ::SQLGetDiagRec(handleType, handle, record, state, nativeError, message, bufferLength,
                               textLength);
    }

    SQLRETURN SQLExecDirect(SQLHSTMT statement, const SQLCHAR* sql, SQLINTEGER length) override
    {
        // Null text goes through unchanged, leaving the driver manager to answer for it. For DB2
        // the caller's own pointer and length are passed on without a copy.
        if (sql == nullptr || isDb2Statement(statement))
            return ::SQLExecDirect(statement, text(sql), length);
        std::string spoken = withoutDb2Clauses(textOf(sql, length));
        // The rewritten text can differ in length, so the caller's length no longer applies and
        // SQL_NTS is sent. "SET CURRENT LOCK TIMEOUT 30", for instance, leaves as "SET
        // lock_timeout = 30000".
        return ::SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(spoken.data()), SQL_NTS);
    }

    SQLRETURN SQLPrepare(SQLHSTMT statement, const SQLCHAR* sql, SQLINTEGER length) override
    {
        // The rewriting has to happen here, as in SQLExecDirect, because SQLExecute carries no
        // text that could still be changed.
        if (sql == nullptr || isDb2Statement(statement))
            return ::SQLPrepare(statement, text(sql), length);
        std::string spoken = withoutDb2Clauses(textOf(sql, length));
        return ::SQLPrepare(statement, reinterpret_cast<SQLCHAR*>(spoken.data()), SQL_NTS);
    }

    SQLRETURN SQLExecute(SQLHSTMT statement) override
    {
        return ::SQLExecute(statement);
    }

    SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType,
                               SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits,
                               SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator) override
    {
        // Only the SQL type is replaced; the C type, size, buffer and indicator stay as the caller
        // gave them. This applies to every data source, DB2 included.
        if (sqlType == DB2_BLOB)
            sqlType = SQL_VARBINARY;
        return ::SQLBindParameter(statement, number, ioType, cType, sqlType, columnSize, decimalDigits, buffer,
                                  bufferLength, indicator);
    }

    SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                         SQLLEN bufferLength, SQLLEN* indicator) override
    {
        return ::SQLBindCol(statement, column, cType, buffer, bufferLength, indicator);
    }

    SQLRETURN SQLFetch(SQLHSTMT statement) override
    {
        return ::SQLFetch(statement);
    }

    SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) override
    {
        return ::SQLFreeStmt(statement, option);
    }

    SQLRETURN SQLGetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                         SQLLEN bufferLength, SQLLEN* indicator) override
    {
        return ::SQLGetData(statement, column, cType, buffer, bufferLength, indicator);
    }

    SQLRETURN SQLTables(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                        const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                        SQLSMALLINT tableLength, const SQLCHAR* type, SQLSMALLINT typeLength) override
    {
        // Lengths travel unchanged beside their pointers, so SQL_NTS and null arguments keep their
        // meaning.
        return ::SQLTables(statement, text(catalog), catalogLength, text(schema), schemaLength, text(table),
                           tableLength, text(type), typeLength);
    }

    SQLRETURN SQLPrimaryKeys(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                             const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                             SQLSMALLINT tableLength) override
    {
        return ::SQLPrimaryKeys(statement, text(catalog), catalogLength, text(schema), schemaLength, text(table),
                                tableLength);
    }

    SQLRETURN SQLDataSources(SQLHENV environment, SQLUSMALLINT direction, SQLCHAR* name,
                             SQLSMALLINT nameBufferLength, SQLSMALLINT* nameLength, SQLCHAR* description,
                             SQLSMALLINT descriptionBufferLength, SQLSMALLINT* descriptionLength) override
    {
        return ::SQLDataSources(environment, direction, name, nameBufferLength, nameLength, description,
                                descriptionBufferLength, descriptionLength);
    }

    SQLRETURN SQLGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                         SQLSMALLINT* length) override
    {
        return ::SQLGetInfo(connection, type, value, bufferLength, length);
    }

    SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* rows) override { return ::SQLRowCount(statement, rows); }

private:
    // Whether the statement's connection reaches DB2, asked of the driver once per connection. A
    // statement made elsewhere, or a driver that does not answer, counts as DB2: its text is sent as
    // it stands.
    bool isDb2Statement(SQLHSTMT statement)
    {
        // A statement is entered here only by a successful SQLAllocHandle of this object.
        const auto made = connectionOf.find(statement);
        if (made == connectionOf.end())
            return true;
        const auto known = db2Source.find(made->second);
        if (known != db2Source.end())
            return known->second;
        // Zero-filled, so that name is a terminated string even if the driver writes nothing into
        // it.
        char name[128] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN result = ::SQLGetInfo(made->second, SQL_DBMS_NAME, name, sizeof name, &length);
        // A failed inquiry is settled before isDb2 is asked, since the empty name would count as
        // not DB2. "DB2/NT" gives true, "PostgreSQL" false.
        const bool db2 = !SQL_SUCCEEDED(result) || isDb2(name);
        // The assumption made after a failed inquiry is stored as well, so the driver is not asked
        // again until the connection is closed or freed.
        db2Source[made->second] = db2;
        return db2;
    }

    // Statement handle to the connection handle it was allocated on.
    std::map<SQLHANDLE, SQLHANDLE> connectionOf;
    // Connection handle to whether it reaches DB2; an absent entry means not asked yet, which is
    // different from false.
    std::map<SQLHANDLE, bool> db2Source;
};

} // namespace

// The object is built on the first call and shared by all callers, so a statement allocated
// through one reference is known when it is executed through another.
Api& odbcApi()
{
    static OdbcCli binding;
    return binding;
}

} // namespace db2cli
