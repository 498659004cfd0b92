#pragma once
// A table that is written: checked against the catalog once its columns are defined (checkTable),
// created where it is missing (the schema at once, the table queued), registered with the spatial
// extension when it is new and has geometry, then written one row per feature, its key optionally
// generated from the table's highest key. Every statement names the schema, table and columns as
// delimited identifiers; every value is a parameter.
//
// Rows go to the database in batches, each one INSERT of many rows (one round trip, one statement, so
// a batch is written whole or not at all): a row's values are copied out of the columns into the
// batch as the row is written, and the batch is executed when it is full, at each commit point and
// when the table is flushed. A batch the database refuses is written again row by row, so that the
// rows before the failing one are written, the failing one is reported by its number, and none after
// it is: the rows, errors and commits are those of writing one row at a time.
//
// Statements queued (CREATE TABLE, DELETE FROM) run once, in queue order, before the first row;
// registration runs once. The connection is in manual-commit mode: a commit follows the 99th, 199th …
// row and the registration, each checked, unless the table is told to leave every commit to the
// connection's transaction end (a run that is one transaction: what it does stays only when it
// succeeds).
//
// A column's failure reaches the table's message once, naming the column and the table, with the
// column's own code (so that its caller still tells a feature's own faults, 150 to 199, from the
// others).

#include "tvdStatement.h"
#include "tvdTable.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class tvuFeature;

// The rows the tables of one connection have written, and how many of them a commit made permanent:
// what a user must know when the connection is lost in the middle. Shared by the tables of a set.
struct tvdCommitLedger {
    std::int64_t written = 0;
    std::int64_t committed = 0;
    std::int64_t commits = 0; // each ends the transaction, and the table locks with it
    bool lost = false;

    void commit()
    {
        committed = written;
        ++commits;
    }
    // 18 with the rows committed and the CLI's text, once: after it nothing more can be committed.
    void reportLoss(tvuMessage& message, const tvtString& diagnostics);
};

// What a row was written with and the writer should tell, beside the row: a value the database
// rounds to its column's scale, a geometry left out of its column, a geometry whose vertices its
// column's precision merged.
struct tvdRowNote {
    enum Kind { rounded, geometryLeftOut, verticesMerged };
    Kind kind;
    std::vector<tvtString> arguments;
};

class tvdTableWrite : public tvdTable
{
public:
    // The most rows one INSERT takes.
    static constexpr std::int32_t batchRows = 100;

    tvdTableWrite() { rowCount = 0; }
    ~tvdTableWrite() override;

    void addGeometryColumn(std::int32_t tvType, bool typed) override;
    void setCompanionGeometry(bool flag) override;
    bool setName(const tvtString& text) override;
    tvtString qualifiedName() const override { return tvtString(schema_).append(".").append(name); }

    bool setSchema(const tvtString& text);
    void setTypedGeometry(bool flag);
    void setStrictGeometry(bool flag) { strictGeometry = flag; }
    bool setConnectionHandle(db2cli::SQLHDBC handle);
    // Counts into the set's ledger instead of the table's own.
    void shareLedger(tvdCommitLedger& shared) { ledger = &shared; }
    // Whether the table commits as it writes (after every 100 rows and the registration), as by default.
    void setCommitsAsWritten(bool flag) { commitsAsWritten = flag; }
    void useAutoKey(const tvtString& keyName);
    bool setServer(const tvtString& text);
    void setDeleteMark() { deleteMark = true; }

    bool checkTable();
    // Locks the table for the run inside the connection's transaction (LOCK TABLE ... IN EXCLUSIVE
    // MODE: others may read it, no other run write it), so that two runs never write one table at
    // once. Where another session holds it, a table that leaves every commit to the transaction's end
    // waits, said once through the wait report, a stop request (SIGTERM, SIGINT) ending the wait;
    // one that commits as it writes, whose commits end its lock each time, does not wait and fails
    // (another run would write between two of its commits). A failure names the table and the holder.
    // An existing table is locked when the writer opens (tvdFillTables::lockTables, after every table
    // is defined and before anything is changed); a new one is its creator's until the transaction
    // ends. A table is locked again right after each of its commits, and at its next statement after
    // a commit of another table of the connection.
    bool lock();
    // How a waiting table says so: its name and the session that holds it.
    using WaitReport = std::function<void(const tvtString& table, const tvtString& holder)>;
    void setWaitReport(WaitReport report) { waitReport = std::move(report); }
    // Queues the deletion of every row; only a table that checkTable found has rows to delete.
    void queueDelete();
    // Takes the feature's row into the batch (executing the batch when it is full or at a commit
    // point); false when the row is refused or a batch fails.
    bool writeRow(tvuFeature& feature);
    // Executes the rows taken and not yet written.
    bool flush();
    bool writeCollectedRows();

    // What the last writeRow noted about its row.
    const std::vector<tvdRowNote>& rowNotes() const { return notes; }
    const tvtString& sqlTableName() const { return sqlTableName_; }
    const tvtString& schema() const { return schema_; }
    bool exists() const { return tableExists; }
    bool isPrepared() const { return prepared; }
    bool isAutoKey() const { return autoKey; }
    // The key column useAutoKey made; null without one.
    const tvdColumn* generatedKey() const { return generatedKey_; }
    const std::deque<tvtString>& queue() const { return queuedStatements; }
    // Rows taken and not yet executed.
    std::int32_t pendingRows() const { return pending; }
    // Rows the database took.
    std::int64_t rowsWritten() const { return writtenRows; }

protected:
    tvuMessage& columnReports() override { return columnMessages; }
    bool createInDatabase();
    bool prepare();
    bool queueCreateTable();
    bool createSchema();

private:
    // One value of the batch: its bytes (never moved while bound) and its indicator.
    struct Cell {
        std::unique_ptr<unsigned char[]> data;
        std::size_t capacity = 0;
        db2cli::SQLLEN indicator = 0;
    };
    // An INSERT of a number of rows, its parameters bound to the first cells of the batch.
    struct BatchStatement {
        tvdStatement statement;
        std::int32_t rows = 0;
        std::int32_t firstRow = -1; // the batch row its first row's parameters are bound to; -1 none
    };

    bool checkColumn(tvdColumn& column, tvdBuffer& typeName, std::int32_t& length, std::int16_t& scale);
    bool registerSpatialTable();
    bool readMaxKey();
    bool commit();
    bool cliFailure(std::int32_t code, db2cli::SQLHANDLE handle, db2cli::SQLSMALLINT type);
    bool statementFailure(const tvdStatement& failed);
    bool run(const tvtString& sql, bool acceptNoData);
    // Runs a statement that may wait for a lock another session holds, as lock() says.
    bool runWaiting(const tvtString& sql, bool acceptNoData);
    // The lock again, after a commit ended it (an existing or made table only).
    bool holdLock();
    // The session that holds a lock on the table, as the database's administrative view of held locks
    // tells it; "another session" when it does not.
    tvtString lockHolder();
    // The column's failure, as its message holds it, on the table's message with the column and the
    // table named; false.
    bool columnFailed(const tvdColumn& column, const char* what);
    std::vector<tvdColumn*> insertColumns() const;
    // The INSERT of `rows` rows, prepared on first use and bound to the batch rows from `firstRow` on;
    // null after a logged failure.
    BatchStatement* batchStatement(std::int32_t rows, std::int32_t firstRow = 0);
    bool bindCell(BatchStatement& batch, std::int32_t row, std::size_t column);
    bool batchEnds() const;
    // Copies the columns' current values (and the generated key) into the row's cells.
    bool storeRow(std::int32_t row);
    // The pending row the database refused, by its number in the table, or the lost connection; false.
    bool failedRow(std::int32_t row, db2cli::SQLHSTMT handle);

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
    bool commitsAsWritten = true;
    std::int64_t writtenRows = 0;
    // The commit count of the ledger when the lock was taken; -1 while never locked.
    std::int64_t lockedAt = -1;
    WaitReport waitReport;
    // Wider than the key: a key past the largest 32-bit value is refused, never wrapped.
    std::int64_t nextKey = 0;
    tvdCommitLedger ownLedger;
    tvdCommitLedger* ledger = &ownLedger;
    tvdStatement statement;
    tvuMessage columnMessages;
    std::vector<tvdRowNote> notes;

    // The batch: batchRows rows of one cell per INSERT column, in insertColumns() order.
    std::vector<tvdColumn*> batchColumns;
    std::vector<Cell> cells;
    std::int32_t rowsPerBatch = batchRows;
    std::int32_t pending = 0;
    std::map<std::int32_t, std::unique_ptr<BatchStatement>> batches;
};
