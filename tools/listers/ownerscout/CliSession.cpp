/*
 * Takes a run through its CLI handles: open allocates environment and connection, connect logs on
 * and allocates the statement, close releases them. The calls must come in this order, because
 * each handle is allocated from the one before.
 */
#include "CliSession.h"

#include "ListFile.h"

using namespace db2cli;

namespace ownerscout {
namespace {

// The result points into the string's own buffer and is valid only while the string lives
// unchanged; SQL_NTS relies on its terminating zero.
const SQLCHAR* text(const std::string& value)
{
    return reinterpret_cast<const SQLCHAR*>(value.c_str());
}

} // namespace

bool CliSession::open()
{
    if (SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environmentHandle) != SQL_SUCCESS ||
        SQLAllocHandle(SQL_HANDLE_DBC, environmentHandle, &connectionHandle) != SQL_SUCCESS) {
        listers::say(messages, "CLI driver error");
        return false;
    }
    return true;
}

bool CliSession::connect(const std::string& server, const std::string& user, const std::string& password)
{
    if (SQLConnect(connectionHandle, text(server), SQL_NTS, text(user), SQL_NTS, text(password), SQL_NTS) !=
        SQL_SUCCESS) {
        listers::say(messages, "connection error");
        return false;
    }
    if (SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &statementHandle) != SQL_SUCCESS) {
        listers::say(messages, "CLI driver error");
        return false;
    }
    return true;
}

void CliSession::close()
{
    if (closed)
        return;
    // Lets the destructor call close again after an explicit close without freeing the handles
    // twice.
    closed = true;
    SQLFreeHandle(SQL_HANDLE_STMT, statementHandle);
    SQLDisconnect(connectionHandle);
    SQLFreeHandle(SQL_HANDLE_DBC, connectionHandle);
    SQLFreeHandle(SQL_HANDLE_ENV, environmentHandle);
    statementHandle = connectionHandle = environmentHandle = SQL_NULL_HANDLE;
}

} // namespace ownerscout
