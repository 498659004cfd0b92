#include "tvdConnection.h"

using namespace db2cli;

namespace
{

const SQLCHAR* sqlText(const char* text)
{
    return reinterpret_cast<const SQLCHAR*>(text);
}

tvtString followedBy(tvtString text, const char* sentence)
{
    text.append(sentence);
    return text;
}

} // namespace

tvdConnection::~tvdConnection()
{
    disconnect();
}

bool tvdConnection::fail(int failure, const tvtString& failureText)
{
    code = failure;
    text = failureText;
    return false;
}

void tvdConnection::freeHandles()
{
    if (connectionHandle != nullptr)
        SQLFreeHandle(SQL_HANDLE_DBC, connectionHandle);
    if (environmentHandle != nullptr)
        SQLFreeHandle(SQL_HANDLE_ENV, environmentHandle);
    connectionHandle = nullptr;
    environmentHandle = nullptr;
}

bool tvdConnection::allocateHandles()
{
    if (environmentHandle == nullptr) {
        code = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environmentHandle);
        if (!SQL_SUCCEEDED(code)) {
            environmentHandle = nullptr;
            return fail(210, "Can't allocate a CLI environment handle");
        }
    }
    code = SQLAllocHandle(SQL_HANDLE_DBC, environmentHandle, &connectionHandle);
    if (!SQL_SUCCEEDED(code)) {
        connectionHandle = nullptr;
        const tvtString diagnostics = tvdCLIDiagnostics(environmentHandle, SQL_HANDLE_ENV);
        freeHandles();
        return fail(211, followedBy(diagnostics, "\nCan't allocate a CLI connection handle"));
    }
    const SQLRETURN autocommit = SQLSetConnectAttr(
        connectionHandle, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_NTS);
    if (autocommit != SQL_SUCCESS) {
        const tvtString diagnostics = tvdCLIDiagnostics(connectionHandle, SQL_HANDLE_DBC);
        freeHandles();
        return fail(200, followedBy(diagnostics, "\nCan't turn CLI auto-commit off."));
    }
    return true;
}

// The beep the original client sounded at every connect is left out: a plug-in inside a server
// process has no one to hear it.
bool tvdConnection::connect(const char* server, const char* user, const char* password)
{
    if (connectionHandle != nullptr)
        disconnect();
    if (!allocateHandles())
        return false;
    const struct {
        const char* value;
        int code;
        const char* text;
    } required[] = {{server, 260, "No ODBC server specified."},
                    {user, 265, "No user name specified."},
                    {password, 266, "No user password specified."}};
    for (const auto& argument : required) {
        if (argument.value == nullptr) {
            freeHandles();
            return fail(argument.code, argument.text);
        }
    }
    const SQLRETURN result = SQLConnect(connectionHandle, sqlText(server), SQL_NTS, sqlText(user), SQL_NTS,
                                        sqlText(password), SQL_NTS);
    if (result != SQL_SUCCESS) {
        tvtString failure = tvdCLIDiagnostics(connectionHandle, SQL_HANDLE_DBC);
        failure.append("\nCan't connect to ");
        failure.append(server);
        failure.append(" as '");
        failure.append(user);
        failure.append("'.");
        SQLDisconnect(connectionHandle);
        freeHandles();
        return fail(215, failure);
    }
    return true;
}

void tvdConnection::disconnect()
{
    if (environmentHandle == nullptr)
        return;
    if (connectionHandle != nullptr) {
        if (commitOnClose)
            commit();
        else
            rollback();
        SQLDisconnect(connectionHandle);
    }
    freeHandles();
}

bool tvdConnection::commit()
{
    if (connectionHandle == nullptr)
        return fail(201, "Not connected.");
    code = SQLEndTran(SQL_HANDLE_DBC, connectionHandle, SQL_COMMIT);
    if (code != SQL_SUCCESS)
        return fail(200, followedBy(tvdCLIDiagnostics(connectionHandle, SQL_HANDLE_DBC),
                                    "\nCannot commit the changes"));
    if (tvdConnectionLost(connectionHandle))
        return fail(200, "The connection is lost: the changes cannot be committed");
    return true;
}

// A refused rollback is reported like a refused commit, so that an owner who asks can tell.
bool tvdConnection::rollback()
{
    if (connectionHandle == nullptr)
        return fail(201, "Not connected.");
    code = SQLEndTran(SQL_HANDLE_DBC, connectionHandle, SQL_ROLLBACK);
    if (code != SQL_SUCCESS)
        return fail(200, followedBy(tvdCLIDiagnostics(connectionHandle, SQL_HANDLE_DBC),
                                    "\nCannot roll back the changes"));
    return true;
}

bool tvdConnectionLost(SQLHDBC connection)
{
    SQLUINTEGER dead = SQL_CD_FALSE;
    return connection != nullptr &&
           SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
           dead == SQL_CD_TRUE;
}

tvtString tvdCLIDiagnostics(SQLHANDLE handle, SQLSMALLINT handleType)
{
    constexpr SQLSMALLINT messageSize = 512;
    constexpr int lastRecord = 32767;
    tvtString text;
    for (int record = 1; record <= lastRecord; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER nativeError = 0;
        SQLCHAR message[messageSize] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN result = SQLGetDiagRec(handleType, handle, static_cast<SQLSMALLINT>(record), state,
                                               &nativeError, message, messageSize, &length);
        if (result == SQL_INVALID_HANDLE)
            return tvtString("Invalid CLI handle, no diagnostic possible.");
        if (!SQL_SUCCEEDED(result))
            break;
        if (record > 1)
            text.append('\n');
        message[messageSize - 1] = 0;
        text.append(reinterpret_cast<const char*>(message));
    }
    return text;
}

tvtString tvdSqlState(SQLHANDLE handle, SQLSMALLINT handleType)
{
    SQLCHAR state[6] = {};
    SQLINTEGER nativeError = 0;
    SQLCHAR message[8] = {};
    SQLSMALLINT length = 0;
    // A message longer than the buffer still gives its state (the answer is success with information).
    if (!SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, 1, state, &nativeError, message, sizeof message, &length)))
        return tvtString();
    return tvtString(reinterpret_cast<const char*>(state));
}
