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
        dataSource_ = server;
        dataSource_.toUpper();
        return connection.connect(server, user, password, message);
    }
    // The data source of the last connect, upper case.
    const tvtString& dataSource() const { return dataSource_; }
    void attach(tvdConnection& other) { connection.attach(other); }
    db2cli::SQLHDBC handle() const { return connection.handle(); }
    void release() { connection.release(); }

    tvdTableWrite* findTable(const tvtString& tableName) const;
    void setStrictGeometry(bool flag) { strictGeometry = flag; }
    void setUpdateMode() { mode = Mode::update; }
    void setReplaceMode() { mode = Mode::replace; }
    void setTypedGeometry(bool flag) { typedGeometry = flag; }
    void setCompanionGeometry(bool flag) { companionGeometry = flag; }
    // Whether each new table commits as it writes (every 100 rows, after a registration); off, the
    // tables leave every commit to the end of the connection's transaction.
    void setCommitsAsWritten(bool flag) { commitsAsWritten = flag; }
    // How the tables made from now on say that they wait for a lock (tvdTableWrite::lock).
    void setWaitReport(tvdTableWrite::WaitReport report) { waitReport = std::move(report); }
    void setCommitOnClose();
    // Commits the connection now; a refusal is 200 with the CLI text on the message, a lost connection
    // 18 with the rows committed before (nothing once the loss is reported).
    bool commit();
    // Writes every table's rows not yet written; false after the first table that fails (the others
    // are left, as the run ends).
    bool finish();
    // Locks every existing table for the run (tvdTableWrite::lock), in name order, so that two runs
    // into the same tables never each hold one the other waits for; false after the first that fails.
    bool lockTables();
    bool isReady() const { return true; }
    // Every table, in name order.
    template <typename Visit>
    void forEachTable(Visit visit) const
    {
        for (const auto& [tableName, table] : tables)
            visit(*table);
    }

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
    bool commitsAsWritten = true;
    tvtString dataSource_;
    tvdTableWrite::WaitReport waitReport;

    // Files a made table and gives it the set's flags and message.
    void file(const tvtString& tableName, std::unique_ptr<tvdTableWrite> table);
};
