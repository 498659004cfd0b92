#pragma once
// The CLI handles of one ownerscout run: environment, connection and statement, all empty at first.
// open and connect write their failure message themselves; close frees whatever was made, in the
// order statement, disconnect, connection, environment, and runs at the latest when the session ends.
#include "db2cli.h"

#include <ostream>
#include <string>

namespace ownerscout {

class CliSession {
public:
    explicit CliSession(std::ostream& messages) : messages(messages) {}
    ~CliSession() { close(); }
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    // Allocates the environment and the connection handle; "CLI driver error" when either fails.
    bool open();
    // Connects ("connection error" unless the connect answers 0, success with information
    // included), then allocates the statement handle ("CLI driver error").
    bool connect(const std::string& server, const std::string& user, const std::string& password);
    void close();

    db2cli::SQLHSTMT statement() const { return statementHandle; }

private:
    std::ostream& messages;
    bool closed = false;
    db2cli::SQLHENV environmentHandle = db2cli::SQL_NULL_HANDLE;
    db2cli::SQLHDBC connectionHandle = db2cli::SQL_NULL_HANDLE;
    db2cli::SQLHSTMT statementHandle = db2cli::SQL_NULL_HANDLE;
};

} // namespace ownerscout
