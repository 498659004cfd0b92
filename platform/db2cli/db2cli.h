/*
 * Lets code written in the style of the C interface run against whichever Api object api()
 * returns. The functions look that object up at each call and add no checks, state or conversions,
 * so return codes and output arguments arrive just as the implementation left them. Callers keep
 * the CLI's order themselves: environment, connection, SQLConnect, then statements, with handles
 * released in the reverse order. The constants are typed variables in the namespace instead of
 * macros, and their values must match those the driver uses, because they are passed to it and
 * compared with its answers unchanged.
 */
#pragma once
// The DB2 Call Level Interface as this system calls it: the standard function names, in namespace
// db2cli, each forwarding to the installed Api (unixODBC unless a test installed a fake), and the
// numeric codes under their usual names. Do not include the driver manager's <sql.h> in the same
// file: its macros carry the same names.
#include "CliApi.h"

namespace db2cli {

// Serves as the input handle when an environment is allocated, which has no parent.
inline constexpr SQLHANDLE SQL_NULL_HANDLE = nullptr;

// Return codes.
inline constexpr SQLRETURN SQL_SUCCESS = 0;
// The call did its work; the diagnostic records hold the warning. Comparing with SQL_SUCCESS alone
// would take this for a failure.
inline constexpr SQLRETURN SQL_SUCCESS_WITH_INFO = 1;
// Not a success for SQL_SUCCEEDED: the statement waits for parameter data still to be supplied.
inline constexpr SQLRETURN SQL_NEED_DATA = 99;
inline constexpr SQLRETURN SQL_NO_DATA = 100;
// The same value as SQL_NO_DATA under its older name, so the two cannot both be case labels of one
// switch.
inline constexpr SQLRETURN SQL_NO_DATA_FOUND = 100;
inline constexpr SQLRETURN SQL_ERROR = -1;
// No diagnostic record can be fetched after this code, since there is no valid handle to ask.
inline constexpr SQLRETURN SQL_INVALID_HANDLE = -2;

// Handle types.
inline constexpr SQLSMALLINT SQL_HANDLE_ENV = 1;
inline constexpr SQLSMALLINT SQL_HANDLE_DBC = 2;
inline constexpr SQLSMALLINT SQL_HANDLE_STMT = 3;

// Lengths and indicators.
inline constexpr SQLSMALLINT SQL_NTS = -3;
// Arrives in the indicator where a length would otherwise stand, so test for it before using the
// indicator as a size.
inline constexpr SQLLEN SQL_NULL_DATA = -1;
// Also an indicator and not a length: more data exists, but the driver cannot say how much.
inline constexpr SQLLEN SQL_NO_TOTAL = -4;
// Does not count the terminator, so a name buffer needs 33 bytes.
inline constexpr SQLSMALLINT SQL_MAX_DSN_LENGTH = 32;

// Connection attributes and transactions.
inline constexpr SQLINTEGER SQL_ATTR_AUTOCOMMIT = 102;
// The two autocommit values are passed in the pointer argument itself, cast to SQLPOINTER, hence
// the SQLULEN type.
inline constexpr SQLULEN SQL_AUTOCOMMIT_OFF = 0;
inline constexpr SQLULEN SQL_AUTOCOMMIT_ON = 1;
// Read only: SQL_CD_TRUE once the connection to the server is gone.
inline constexpr SQLINTEGER SQL_ATTR_CONNECTION_DEAD = 1209;
// Unlike the autocommit values, this one is written through the pointer given to
// SQLGetConnectAttr, so the receiving variable must be an SQLUINTEGER.
inline constexpr SQLUINTEGER SQL_CD_TRUE = 1;
inline constexpr SQLUINTEGER SQL_CD_FALSE = 0;
inline constexpr SQLSMALLINT SQL_COMMIT = 0;
inline constexpr SQLSMALLINT SQL_ROLLBACK = 1;

// SQLFreeStmt options.
inline constexpr SQLUSMALLINT SQL_CLOSE = 0;
// Frees the statement handle itself, whereas the other options leave it usable.
inline constexpr SQLUSMALLINT SQL_DROP = 1;
// Lets go of the buffers given to SQLBindCol; SQL_RESET_PARAMS does the same for SQLBindParameter.
inline constexpr SQLUSMALLINT SQL_UNBIND = 2;
inline constexpr SQLUSMALLINT SQL_RESET_PARAMS = 3;

// Parameters and fetching.
inline constexpr SQLSMALLINT SQL_PARAM_INPUT = 1;
inline constexpr SQLUSMALLINT SQL_FETCH_NEXT = 1;
// As the direction of SQLDataSources, starts the list again from the top; SQL_FETCH_NEXT continues
// it.
inline constexpr SQLUSMALLINT SQL_FETCH_FIRST = 2;

// C data types.
inline constexpr SQLSMALLINT SQL_C_CHAR = 1;
// C and SQL types share both their C++ type and many numbers (4 is also SQL_INTEGER), so the
// compiler does not notice when cType and sqlType are swapped.
inline constexpr SQLSMALLINT SQL_C_LONG = 4;
inline constexpr SQLSMALLINT SQL_C_SHORT = 5;
inline constexpr SQLSMALLINT SQL_C_DOUBLE = 8;
inline constexpr SQLSMALLINT SQL_C_BINARY = -2;

// SQL data types. SQL_BLOB is DB2's own; the unixODBC binding sends it as SQL_VARBINARY.
inline constexpr SQLSMALLINT SQL_CHAR = 1;
inline constexpr SQLSMALLINT SQL_NUMERIC = 2;
inline constexpr SQLSMALLINT SQL_DECIMAL = 3;
inline constexpr SQLSMALLINT SQL_INTEGER = 4;
inline constexpr SQLSMALLINT SQL_SMALLINT = 5;
inline constexpr SQLSMALLINT SQL_FLOAT = 6;
inline constexpr SQLSMALLINT SQL_REAL = 7;
inline constexpr SQLSMALLINT SQL_DOUBLE = 8;
inline constexpr SQLSMALLINT SQL_VARCHAR = 12;
inline constexpr SQLSMALLINT SQL_LONGVARCHAR = -1;
inline constexpr SQLSMALLINT SQL_BINARY = -2;
inline constexpr SQLSMALLINT SQL_VARBINARY = -3;
inline constexpr SQLSMALLINT SQL_LONGVARBINARY = -4;
// OdbcCli.cpp repeats this number as DB2_BLOB; change both together.
inline constexpr SQLSMALLINT SQL_BLOB = -98;

// SQLGetInfo types.
inline constexpr SQLUSMALLINT SQL_DATABASE_NAME = 16;
inline constexpr SQLUSMALLINT SQL_DBMS_NAME = 17;

// True for 0 and 1 only. SQL_NO_DATA (100) gives false, so a fetch loop built on this ends at the
// last row, but must still look at the code to tell the end from an error.
inline bool SQL_SUCCEEDED(SQLRETURN result)
{
    return result == SQL_SUCCESS || result == SQL_SUCCESS_WITH_INFO;
}

// Calling the member through api() keeps this from calling itself, although both carry the same
// name; the functions below work the same way.
inline SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    return api().SQLAllocHandle(type, input, output);
}

inline SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    return api().SQLFreeHandle(type, handle);
}

inline SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                   SQLINTEGER length)
{
    return api().SQLSetConnectAttr(connection, attribute, value, length);
}

inline SQLRETURN SQLGetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                   SQLINTEGER bufferLength, SQLINTEGER* stringLength)
{
    return api().SQLGetConnectAttr(connection, attribute, value, bufferLength, stringLength);
}

inline SQLRETURN SQLConnect(SQLHDBC connection, const SQLCHAR* server, SQLSMALLINT serverLength,
                            const SQLCHAR* user, SQLSMALLINT userLength, const SQLCHAR* password,
                            SQLSMALLINT passwordLength)
{
    return api().SQLConnect(connection, server, serverLength, user, userLength, password, passwordLength);
}

inline SQLRETURN SQLDisconnect(SQLHDBC connection)
{
    return api().SQLDisconnect(connection);
}

inline SQLRETURN SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completion)
{
    return api().SQLEndTran(handleType, handle, completion);
}

// Records count from 1, and a caller reads upwards until the result is no longer a success. Read
// them before using the same handle for another call, which may replace them.
inline SQLRETURN SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                               SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                               SQLSMALLINT* textLength)
{
    return api().SQLGetDiagRec(handleType, handle, record, state, nativeError, message, bufferLength,
                               textLength);
}

inline SQLRETURN SQLExecDirect(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length)
{
    return api().SQLExecDirect(statement, text, length);
}

inline SQLRETURN SQLPrepare(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length)
{
    return api().SQLPrepare(statement, text, length);
}

inline SQLRETURN SQLExecute(SQLHSTMT statement)
{
    return api().SQLExecute(statement);
}

// The buffer and indicator are bound by address and read at execution, so both must stay alive and
// hold their values until then.
inline SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT ioType,
                                  SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                  SQLSMALLINT decimalDigits, SQLPOINTER buffer, SQLLEN bufferLength,
                                  SQLLEN* indicator)
{
    return api().SQLBindParameter(statement, number, ioType, cType, sqlType, columnSize, decimalDigits, buffer,
                                  bufferLength, indicator);
}

// The addresses are written by each later SQLFetch, so they must remain valid until the column is
// unbound or the statement freed.
inline SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                            SQLLEN bufferLength, SQLLEN* indicator)
{
    return api().SQLBindCol(statement, column, cType, buffer, bufferLength, indicator);
}

inline SQLRETURN SQLFetch(SQLHSTMT statement)
{
    return api().SQLFetch(statement);
}

inline SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option)
{
    return api().SQLFreeStmt(statement, option);
}

// Reads a column of the row last fetched, so a successful SQLFetch has to come first.
inline SQLRETURN SQLGetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                            SQLLEN bufferLength, SQLLEN* indicator)
{
    return api().SQLGetData(statement, column, cType, buffer, bufferLength, indicator);
}

inline SQLRETURN SQLTables(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                           const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                           SQLSMALLINT tableLength, const SQLCHAR* type, SQLSMALLINT typeLength)
{
    return api().SQLTables(statement, catalog, catalogLength, schema, schemaLength, table, tableLength, type,
                           typeLength);
}

inline SQLRETURN SQLPrimaryKeys(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                                SQLSMALLINT tableLength)
{
    return api().SQLPrimaryKeys(statement, catalog, catalogLength, schema, schemaLength, table, tableLength);
}

inline SQLRETURN SQLDataSources(SQLHENV environment, SQLUSMALLINT direction, SQLCHAR* name,
                                SQLSMALLINT nameBufferLength, SQLSMALLINT* nameLength, SQLCHAR* description,
                                SQLSMALLINT descriptionBufferLength, SQLSMALLINT* descriptionLength)
{
    return api().SQLDataSources(environment, direction, name, nameBufferLength, nameLength, description,
                                descriptionBufferLength, descriptionLength);
}

inline SQLRETURN SQLGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                            SQLSMALLINT* length)
{
    return api().SQLGetInfo(connection, type, value, bufferLength, length);
}

// Meaningful after execution only; the count can be -1 when it is not known.
inline SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* rows)
{
    return api().SQLRowCount(statement, rows);
}

} // namespace db2cli
