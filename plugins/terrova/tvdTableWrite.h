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
    tvdStatement statement;
};
