/*
 * Wraps the life of one CLI statement handle, from allocation through cursor and binding resets to
 * its release. The three resets share freeStatement and differ only in the SQLFreeStmt option and
 * the sentence added to the diagnostics. All of them keep the handle, so the owner can use it
 * again; only release gives it up.
 */
#include "tvdStatement.h"

#include "tvdConnection.h"

using namespace db2cli;

tvdStatement::~tvdStatement()
{
    release();
}

bool tvdStatement::allocate(SQLHDBC connectionHandle)
{
    if (statementHandle != nullptr)
        release();
    SQLHSTMT allocated = nullptr;
    const SQLRETURN result = SQLAllocHandle(SQL_HANDLE_STMT, connectionHandle, &allocated);
    if (result != SQL_SUCCESS) {
        // A handle made with a warning is still a handle: give it back rather than lose it.
        if (result == SQL_SUCCESS_WITH_INFO && allocated != nullptr)
            SQLFreeHandle(SQL_HANDLE_STMT, allocated);
        // No statement handle exists to ask, so the diagnostics come from the connection.
        code = 212;
        text = tvdCLIDiagnostics(connectionHandle, SQL_HANDLE_DBC);
        text.append("\nCan't allocate a CLI statement handle.");
        return false;
    }
    statementHandle = allocated;
    code = result;
    return true;
}

bool tvdStatement::allocate(const tvdConnection& connection)
{
    return allocate(connection.handle());
}

bool tvdStatement::freeStatement(SQLUSMALLINT option, const char* sentence)
{
    // On success `code` keeps the CLI's own answer, 0 or 1; a failure replaces it with 200.
    code = SQLFreeStmt(statementHandle, option);
    if (SQL_SUCCEEDED(code))
        return true;
    code = 200;
    text = tvdCLIDiagnostics(statementHandle, SQL_HANDLE_STMT);
    text.append(sentence);
    return false;
}

bool tvdStatement::closeCursor()
{
    return freeStatement(SQL_CLOSE, "\nError occured while closing a CLI statement cursor handle.");
}

bool tvdStatement::unbind()
{
    return freeStatement(SQL_UNBIND, "\nError occured while unbinding a CLI statement handle.");
}

bool tvdStatement::resetParameters()
{
    return freeStatement(SQL_RESET_PARAMS,
                         "\nError occured while reseting the parameters of a CLI statement handle.");
}

bool tvdStatement::release()
{
    if (statementHandle == nullptr)
        return true;
    if (SQLFreeHandle(SQL_HANDLE_STMT, statementHandle) != SQL_SUCCESS) {
        code = 200;
        text = tvdCLIDiagnostics(statementHandle, SQL_HANDLE_STMT);
        text.append("\nError occured while releasing a CLI statement handle.");
        return false;
    }
    // Cleared only after a successful free, so a second release does nothing.
    statementHandle = nullptr;
    return true;
}

// In the initialisers `size` is the parameter, not the member, which is set after `data`. The
// array starts zeroed, so c_str() is an empty text before any fetch.
tvdBuffer::tvdBuffer(std::int32_t size)
    : data(std::make_unique<char[]>(size > 0 ? size : 1)), size(size > 0 ? size : 1)
{
}
