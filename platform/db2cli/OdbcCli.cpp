// The CLI calls answered by unixODBC. What differs from a DB2 client: the driver manager refuses
// connection handles and the data-source list until an environment declares its ODBC version, so
// every environment made here declares version 3; and DB2's BLOB type code is unknown to other
// drivers, so BLOB parameters travel as variable-length binary.
#include <sql.h>
#include <sqlext.h>

#include "CliApi.h"

namespace db2cli {
namespace {

constexpr SQLSMALLINT DB2_BLOB = -98;

SQLCHAR* text(const SQLCHAR* value)
{
    return const_cast<SQLCHAR*>(value);
}

SQLRETURN allocateEnvironment(SQLHANDLE* output)
{
    const SQLRETURN result = ::SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, output);
    if (!SQL_SUCCEEDED(result))
        return result;
    const SQLRETURN version =
        ::SQLSetEnvAttr(*output, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    if (!SQL_SUCCEEDED(version)) {
        ::SQLFreeHandle(SQL_HANDLE_ENV, *output);
        *output = SQL_NULL_HANDLE;
        return version;
    }
    return result;
}

class OdbcCli final : public Api {
public:
    SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) override
    {
        if (type == SQL_HANDLE_ENV && output)
            return allocateEnvironment(output);
        return ::SQLAllocHandle(type, input, output);
    }

    SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) override
    {
        return ::SQLFreeHandle(type, handle);
    }

    SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) override
    {
        return ::SQLSetConnectAttr(connection, attribute, value, length);
    }

    SQLRETURN SQLConnect(SQLHDBC connection, const SQLCHAR* server, SQLSMALLINT serverLength, const SQLCHAR* user,
                         SQLSMALLINT userLength, const SQLCHAR* password, SQLSMALLINT passwordLength) override
    {
        return ::SQLConnect(connection, text(server), serverLength, text(user), userLength, text(password),
                            passwordLength);
    }

    SQLRETURN SQLDisconnect(SQLHDBC connection) override
    {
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
        return ::SQLExecDirect(statement, text(sql), length);
    }

    SQLRETURN SQLPrepare(SQLHSTMT statement, const SQLCHAR* sql, SQLINTEGER length) override
    {
        return ::SQLPrepare(statement, text(sql), length);
    }

    SQLRETURN SQLExecute(SQLHSTMT statement) override
    {
        return ::SQLExecute(statement);
    }

    SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType,
                               SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits,
                               SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator) override
    {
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
};

} // namespace

Api& odbcApi()
{
    static OdbcCli binding;
    return binding;
}

} // namespace db2cli
