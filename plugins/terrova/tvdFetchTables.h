#pragma once
// The tables of one reading over one connection: connects (autocommit off), describes the requested
// tables of a schema from the catalog, one reading table each, and walks through them in order. The
// set owns its tables and, unless it was attached to a connection made elsewhere, its connection;
// every table's message delegates to the set's.

#include "tvdTableRead.h"
#include "tvdSetConnection.h"
#include "tvuMessage.h"

#include <memory>
#include <vector>

class tvdConnection;

class tvdFetchTables
{
public:
    tvdFetchTables();
    tvdFetchTables(const tvdFetchTables&) = delete;
    tvdFetchTables& operator=(const tvdFetchTables&) = delete;
    virtual ~tvdFetchTables();

    // Appends a new table whose message delegates to the set's.
    virtual void createTable();

    bool connect(const char* server, const char* user, const char* password)
    {
        return connection.connect(server, user, password, message);
    }
    void attach(tvdConnection& other) { connection.attach(other); }
    db2cli::SQLHDBC handle() const { return connection.handle(); }
    // Frees the tables' statements, then lets go of an own connection, ending its transaction; a
    // borrowed one is left to its owner.
    void release();

    // Each name upper-cased must be a table of the schema; one described table per name.
    bool describeTables(const tvtString& schema, const std::vector<tvtString>& names);
    std::int32_t tableCount() const { return static_cast<std::int32_t>(tables.size()); }
    tvdTableRead& tableAt(std::int32_t index) const { return *tables.at(static_cast<std::size_t>(index)); }
    tvdTableRead* currentTable() const;
    tvdTableRead* nextTable();
    // Back to the first table (after a schema pass); none before describeTables succeeded.
    tvdTableRead* firstTable();
    bool openCurrentSelect();

    tvuMessage message;

protected:
    std::vector<std::unique_ptr<tvdTableRead>> tables;
    std::int32_t currentIndex = -1;
    tvdSetConnection connection;
};
