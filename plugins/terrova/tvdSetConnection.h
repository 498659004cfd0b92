#pragma once
// The connection of a table set: its own (made and connected here, autocommit off, deleted on release,
// which ends its transaction) or one attached from elsewhere (never deleted here).

#include "db2cli.h"
#include "tvuMessage.h"

class tvdConnection;

class tvdSetConnection
{
public:
    tvdSetConnection() = default;
    tvdSetConnection(const tvdSetConnection&) = delete;
    tvdSetConnection& operator=(const tvdSetConnection&) = delete;
    ~tvdSetConnection() { release(); }

    // Releases a held connection first; a failure leaves none and the connection's code (or 215 with
    // the server when autocommit cannot be turned off) on `message`.
    bool connect(const char* server, const char* user, const char* password, tvuMessage& message);
    void attach(tvdConnection& other);
    void release();
    db2cli::SQLHDBC handle() const;
    tvdConnection* get() const { return connection; }

private:
    tvdConnection* connection = nullptr;
    bool borrowed = false;
};
