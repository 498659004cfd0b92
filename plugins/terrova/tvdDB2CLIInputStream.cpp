/*
 * Reads one large-object column through successive SQLGetData calls, each continuing where the
 * previous one stopped. After open, loadFirstPiece makes the first call, which also settles
 * whether the value is NULL and how long it is; fill then appends later pieces. Failures and the
 * end are left in state_, with any text in name_.
 */
#include "tvdDB2CLIInputStream.h"

#include "tvdConnection.h"

using namespace db2cli;

tvdDB2CLIInputStream::tvdDB2CLIInputStream(SQLHSTMT handle, SQLUSMALLINT number)
{
    open(handle, number);
}

tvdDB2CLIInputStream::~tvdDB2CLIInputStream()
{
    tvdDB2CLIInputStream::close();
}

void tvdDB2CLIInputStream::open(SQLHSTMT handle, SQLUSMALLINT number)
{
    close();
    statement = handle;
    column = number;
    nullValue = false;
    anyPiece = false;
    total = -1;
    resetPosition();
    closed_ = false;
}

void tvdDB2CLIInputStream::close()
{
    closed_ = true;
}

bool tvdDB2CLIInputStream::loadFirstPiece()
{
    if (closed_) {
        state_ = tvsFileClosed;
        return false;
    }
    // Another fetch would deliver the second piece, so a repeated call only answers from the state
    // the last fill left.
    if (anyPiece)
        return state_ == tvsGood;
    return fill(0);
}

bool tvdDB2CLIInputStream::fill(std::int64_t position)
{
    state_ = tvsGood;
    offset_ = 0;
    // The count_ bytes still held precede `position`: at position 5000 with 100 held, the buffer
    // starts at 4900.
    start_ = position - count_;
    const std::int32_t room = bufferSize_ - count_;
    SQLLEN indicator = 0;
    const SQLRETURN result =
        SQLGetData(statement, column, SQL_C_BINARY, buffer_.get() + count_, room, &indicator);
    if (result == SQL_NO_DATA) {
        state_ = tvsEndOfFile;
        return false;
    }
    if (!SQL_SUCCEEDED(result)) {
        state_ = 200;
        name_ = tvdCLIDiagnostics(statement, SQL_HANDLE_STMT);
        return false;
    }
    const bool first = !anyPiece;
    anyPiece = true;
    if (indicator == SQL_NULL_DATA) {
        nullValue = true;
        state_ = tvsEndOfFile;
        return false;
    }
    // Later indicators give only what remained before that call, so only the first is the whole
    // length.
    if (first)
        total = indicator >= 0 ? indicator : -1;
    if (indicator == 0) {
        name_ = "";
        state_ = tvsEndOfFile;
        return false;
    }
    // A piece that did not fit, or whose total the database does not know, filled the free space.
    if (indicator == SQL_NO_TOTAL || indicator > room)
        count_ = bufferSize_;
    else if (indicator > 0)
        count_ += static_cast<std::int32_t>(indicator);
    else {
        state_ = 200; // a length the CLI does not define
        name_ = "Invalid length of a large-object piece.";
        return false;
    }
    return true;
}
