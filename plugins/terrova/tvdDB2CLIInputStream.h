#pragma once
// A binary input stream over the large-object value of one column of the current row of a CLI
// statement, fetched piece by piece with SQLGetData, so that a geometry value is decoded without being
// copied whole: at most one buffer of it is held at a time.
//
// Failures are the stream's state: 66 at the end of the value, for an empty value and for a NULL value
// (which isNull() then tells apart), 200 for a CLI failure with the statement's diagnostics as the
// stream's name, 65 after close.

#include <cstdint>

#include "db2cli.h"
#include "tvuStream.h"

class tvdDB2CLIInputStream : public tvuInputStream
{
public:
    tvdDB2CLIInputStream() = default;
    tvdDB2CLIInputStream(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT column);
    ~tvdDB2CLIInputStream() override;

    // Forgets what the buffer held and reads the value of the column from its start.
    void open(db2cli::SQLHSTMT statement, db2cli::SQLUSMALLINT column);
    // Fetches the next piece into the free part of the buffer.
    bool fill(std::int64_t position) override;
    void close() override;

    // Fetches the first piece when nothing was read yet; false when the value is NULL, empty or cannot
    // be read.
    bool loadFirstPiece();
    // Whether the value read is NULL.
    bool isNull() const { return nullValue; }
    // The length the database reported with the first piece; -1 when unknown or nothing was read.
    std::int64_t totalLength() const { return total; }

    db2cli::SQLHSTMT statement = nullptr;
    db2cli::SQLUSMALLINT column = 0;

private:
    bool nullValue = false;
    bool anyPiece = false;
    std::int64_t total = -1;
};
