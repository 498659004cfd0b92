#pragma once
// A table that is written: checked against the catalog once its columns are defined (checkTable),
// created where it is missing (the schema at once, the table queued), registered with the spatial
// extension when it is new and has geometry, then written one row per feature through one prepared
// INSERT, its key optionally generated from the table's highest key. Every statement names the schema,
// table and columns as delimited identifiers; every value is a parameter.
//
// Statements queued (CREATE TABLE, DELETE FROM) run once, in queue order, before the first row;
// registration runs once. The connection is in manual-commit mode: a commit follows the 99th, 199th …
// row and the registration, each checked; the rest is the connection's transaction end.

#include "tvdStatement.h"
#include "tvdTable.h"

#include <cstdint>
#include <deque>

class tvuFeature;

// The rows the tables of one connection have written, and how many of them a commit made permanent:
// what a user must know when the connection is lost in the middle. Shared by the tables of a set.
struct tvdCommitLedger {
    std::int64_t written = 0;
    std::int64_t committed = 0;
    bool lost = false;

    void commit() { committed = written; }
    // 18 with the rows committed and the CLI's text, once: after it nothing more can be committed.
    void reportLoss(tvuMessage& message, const tvtString& diagnostics);
};

class tvdTableWrite : public tvdTable
{
public:
    tvdTableWrite() { rowCount = 0; }
    ~tvdTableWrite() override;

    void addGeometryColumn(std::int32_t tvType, bool typed) override;
    void setCompanionGeometry(bool flag) override;
    bool setName(const tvtString& text) override;

    bool setSchema(const tvtString& text);
    void setTypedGeometry(bool flag);
    void setStrictGeometry(bool flag) { strictGeometry = flag; }
    bool setConnectionHandle(db2cli::SQLHDBC handle);
    // Counts into the set's ledger instead of the table's own.
    void shareLedger(tvdCommitLedger& shared) { ledger = &shared; }
    void useAutoKey(const tvtString& keyName);
    bool setServer(const tvtString& text);
    void setDeleteMark() { deleteMark = true; }

    bool checkTable();
    // Queues the deletion of every row; only a table that checkTable found has rows to delete.
    void queueDelete();
    bool writeRow(tvuFeature& feature);
    bool writeCollectedRows();

    const tvtString& sqlTableName() const { return sqlTableName_; }
    const tvtString& schema() const { return schema_; }
    bool exists() const { return tableExists; }
    bool isPrepared() const { return prepared; }
    bool isAutoKey() const { return autoKey; }
    // The key column useAutoKey made; null without one.
    const tvdColumn* generatedKey() const { return generatedKey_; }
    const std::deque<tvtString>& queue() const { return queuedStatements; }

protected:
    bool createInDatabase();
    bool prepare();
    bool prepareInsert();
    bool queueCreateTable();
    bool createSchema();
    bool executeRow();

private:
    bool checkColumn(tvdColumn& column, tvdBuffer& typeName, std::int32_t& length, std::int16_t& scale);
    bool registerSpatialTable();
    bool readMaxKey();
    bool commit();
    bool cliFailure(std::int32_t code, db2cli::SQLHANDLE handle, db2cli::SQLSMALLINT type);
    bool statementFailure(const tvdStatement& failed);
    bool run(const tvtString& sql, bool acceptNoData);

    tvtString schema_;
    tvtString sqlTableName_;
    tvtString server;
    std::deque<tvtString> queuedStatements;
    db2cli::SQLHDBC connectionHandle = nullptr;
    bool strictGeometry = false;
    bool tableExists = false;
    bool prepared = false;
    bool typedGeometry = true;
    bool autoKey = false;
    const tvdColumn* generatedKey_ = nullptr;
    bool registered = false;
    bool deleteMark = false;
    std::int32_t nextKey = 0;
    tvdCommitLedger ownLedger;
    tvdCommitLedger* ledger = &ownLedger;
    tvdStatement statement;
};
