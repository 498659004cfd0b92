#pragma once
// The plug-in's one connection to the database through the Call Level Interface. It owns the
// environment and connection handles, runs with autocommit off, and ends the transaction when it is
// disconnected: commit when commitOnClose is set, rollback otherwise.
//
// Failing operations answer false and leave a library message code in `code` and a text in `text`;
// nothing is logged here. The password is never kept and never enters `text`.

#include "db2cli.h"
#include "tvtString.h"

class tvdConnection
{
public:
    tvdConnection() = default;
    tvdConnection(const tvdConnection&) = delete;
    tvdConnection& operator=(const tvdConnection&) = delete;
    ~tvdConnection();

    // Disconnects first when connected. A null argument is missing (260, 265, 266); an empty one is
    // passed on. A failed connect leaves no handle.
    bool connect(const char* server, const char* user, const char* password);
    // Ends the transaction and frees both handles; nothing without an environment handle.
    void disconnect();
    void setCommitOnClose(bool commit) { commitOnClose = commit; }
    bool commit();
    bool rollback();

    db2cli::SQLHDBC handle() const { return connectionHandle; }
    bool isConnected() const { return connectionHandle != nullptr; }
    void setConnectionHandle(db2cli::SQLHDBC handle) { connectionHandle = handle; }

    db2cli::SQLHENV environmentHandle = nullptr;
    db2cli::SQLHDBC connectionHandle = nullptr;
    bool commitOnClose = false;
    int code = 0;
    tvtString text;

private:
    bool allocateHandles();
    bool fail(int failure, const tvtString& failureText);
    void freeHandles();
};

// Whether the connection to the server is gone, as the CLI's connection-dead attribute says; a CLI
// that cannot tell counts as connected. Some drivers answer a commit on a lost connection with success.
bool tvdConnectionLost(db2cli::SQLHDBC connection);

// The message texts of every diagnostic record of a CLI handle (type 1, 2 or 3), separated by line
// feeds. The walk ends at the first record that does not answer success.
tvtString tvdCLIDiagnostics(db2cli::SQLHANDLE handle, db2cli::SQLSMALLINT handleType);

// The SQLSTATE of the first diagnostic record of a CLI handle ("" when there is none).
tvtString tvdSqlState(db2cli::SQLHANDLE handle, db2cli::SQLSMALLINT handleType);
