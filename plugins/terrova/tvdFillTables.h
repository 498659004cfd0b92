#pragma once
// The tables of one writing over one connection, filed by name: connects (autocommit off), makes one
// writing table per definition, hands each the set's geometry flags, and finishes the tables at the
// end. The set deletes its tables before it ends its connection, so no statement outlives it.

#include "tvdTableWrite.h"
#include "tvdSetConnection.h"
#include "tvuMessage.h"

#include <map>
#include <memory>
#include <string>

class tvdConnection;

class tvdFillTables
{
public:
    enum class Mode { insert, update, replace };

    tvdFillTables();
    tvdFillTables(const tvdFillTables&) = delete;
    tvdFillTables& operator=(const tvdFillTables&) = delete;
    virtual ~tvdFillTables();

    // A new table filed under the name (replacing one filed earlier), given the set's flags.
    virtual void createTable(const tvtString& tableName);

    bool connect(const char* server, const char* user, const char* password)
    {
        return connection.connect(server, user, password, message);
    }
    void attach(tvdConnection& other) { connection.attach(other); }
    db2cli::SQLHDBC handle() const { return connection.handle(); }
    void release() { connection.release(); }

    tvdTableWrite* findTable(const tvtString& tableName) const;
    void setStrictGeometry(bool flag) { strictGeometry = flag; }
    void setUpdateMode() { mode = Mode::update; }
    void setReplaceMode() { mode = Mode::replace; }
    void setTypedGeometry(bool flag) { typedGeometry = flag; }
    void setCompanionGeometry(bool flag) { companionGeometry = flag; }
    void setCommitOnClose();
    // Commits the connection now; a refusal is 200 with the CLI text on the message, a lost connection
    // 18 with the rows committed before (nothing once the loss is reported).
    bool commit();
    // Writes every table's rows not yet written; false after the first table that fails (the others
    // are left, as the run ends).
    bool finish();
    bool isReady() const { return true; }

    tvuMessage message;

protected:
    std::map<std::string, std::unique_ptr<tvdTableWrite>> tables;
    tvdTableWrite* lastTable = nullptr;
    tvdSetConnection connection;
    tvdCommitLedger ledger;
    bool strictGeometry = false;
    Mode mode = Mode::insert;
    bool typedGeometry = true;
    bool companionGeometry = false;

    // Files a made table and gives it the set's flags and message.
    void file(const tvtString& tableName, std::unique_ptr<tvdTableWrite> table);
};
