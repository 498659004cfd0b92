#pragma once
// One CLI statement handle: allocated on a connection handle, its cursor closed, its bindings dropped
// and freed here; the SQL itself is run by the owner directly on handle(). Failures answer false and
// leave a library code and a text, like the connection.
//
// Conventions of the owners: SQLExecDirect or SQLPrepare with the length -3 (0 and 1 are success),
// parameters bound as input (SQLBindParameter with 1), every identifier written delimited and every
// value a parameter; a fetch answering 0 is a row, 100 the end; an indicator of -1 is a NULL value.
// A query's cursor is closed before the handle runs the next one.

#include <cstdint>
#include <memory>

#include "db2cli.h"
#include "tvtString.h"

class tvdConnection;

class tvdStatement
{
public:
    tvdStatement() = default;
    tvdStatement(const tvdStatement&) = delete;
    tvdStatement& operator=(const tvdStatement&) = delete;
    ~tvdStatement();

    // Frees a handle already held, then allocates a new one; success with information is a failure.
    bool allocate(db2cli::SQLHDBC connectionHandle);
    bool allocate(const tvdConnection& connection);
    bool closeCursor();
    bool unbind();
    bool resetParameters();
    // True without a handle; a handle the CLI refuses to free is kept for a later try.
    bool release();

    db2cli::SQLHSTMT handle() const { return statementHandle; }

    db2cli::SQLHSTMT statementHandle = nullptr;
    int code = 0;
    tvtString text;

private:
    bool freeStatement(db2cli::SQLUSMALLINT option, const char* sentence);
};

// A heap buffer bound to a character result column (C type 1): `data` as the buffer, `size` as its
// length and `indicator` as its length/indicator word.
class tvdBuffer
{
public:
    // A size below 1 makes a one-byte buffer, room for the terminator of an empty text.
    explicit tvdBuffer(std::int32_t size);

    // The text received, up to its terminator.
    const char* c_str() const { return data.get(); }

    db2cli::SQLLEN indicator = 0;
    std::unique_ptr<char[]> data;
    std::int32_t size = 0;
};
