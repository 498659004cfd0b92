/*
 * Writes features, or rows collected in the columns, into a DB2 table with INSERTs of many rows.
 * checkTable compares the columns with the catalog or queues a CREATE TABLE; the first write runs
 * the queue in createInDatabase and lays out the cells in prepare. storeRow then copies the
 * columns' values into the cells the statements are bound to, and flush executes them when
 * batchEnds says so. After the last writeRow flush has to be called once more, since rows may
 * still wait in `pending`. The ledger's commit count tells whether the exclusive table lock still
 * holds.
 */
#include "tvdTableWrite.h"

#include "tvAdmin.h"
#include "tvdCatalog.h"
#include "tvdColumnShape.h"
#include "tvdConnection.h"
#include "tvdIdentifier.h"
#include "tvdStopWatch.h"
#include "tvuFeature.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>
#include <string>
#include <vector>

using namespace db2cli;

namespace {

// Commits fall where the row count ends in 99, not in 00; batchEnds and flush both test for that
// and have to agree.
constexpr std::int32_t commitInterval = 100;
// The tv type code of an integer column, used for the generated key and to recognise a key that
// can be registered.
constexpr std::int32_t int32Type = 8;
constexpr std::int32_t connectionLost = 18;
constexpr std::int32_t keyExhausted = 24;
constexpr std::int32_t rowRefused = 39;
// Parameters of one statement: databases take some ten thousands at most.
constexpr std::size_t maxParameters = 30000;
// The largest signed 32-bit integer, which is what the generated key is bound as.
constexpr std::int64_t largestKey = 2147483647;
// Message codes around a lock held elsewhere: refused without waiting, wait stopped on request,
// and lock obtained after a wait.
constexpr std::int32_t lockHeld = 45;
constexpr std::int32_t waitStopped = 46;
constexpr std::int32_t lockFree = 47;
// How often a waiting table asks for its lock again, and looks for a stop request in between.
constexpr auto lockRetry = std::chrono::milliseconds(100);
// Much shorter than lockRetry, so that a stop request is noticed within about 10 ms and not after
// the full 100.
constexpr auto stopLook = std::chrono::milliseconds(10);

// The states of a lock another session holds: lock_timeout's on the stand-in database, DB2's timeout
// that leaves the transaction as it was. (DB2's timeout that rolls the transaction back, 40001, fails
// the run like any other error: nothing may be tried again after it.)
bool isLockHeld(const tvtString& state)
{
    return state == "55P03" || state == "57033";
}

// Waits one step; true when a stop was asked for.
bool pauseUnlessStopped(const tvdStopWatch& watch)
{
    // The steady clock keeps the step at its length even if the system time is changed meanwhile.
    const auto until = std::chrono::steady_clock::now() + lockRetry;
    while (std::chrono::steady_clock::now() < until) {
        if (watch.requested())
            return true;
        std::this_thread::sleep_for(stopLook);
    }
    return watch.requested();
}

const SQLCHAR* sqlText(const tvtString& text)
{
    // The pointer leads into `text`. A temporary passed in lives to the end of the full
    // expression, long enough for the call that uses the pointer but not for keeping it.
    return reinterpret_cast<const SQLCHAR*>(text.c_str());
}

// The columns in the order of the CREATE TABLE and the INSERT: key, value, geometry.
template <typename Table, typename Visit>
bool eachColumn(Table& table, Visit visit)
{
    // Ends at the first column for which `visit` answers false, so a visitor that has to see them
    // all must answer true. insertColumns repeats this order.
    for (auto* columns : {&table.keyColumns, &table.valueColumns, &table.geometryColumns})
        for (auto& column : *columns)
            if (!visit(*column))
                return false;
    return true;
}

} // namespace

void tvdCommitLedger::reportLoss(tvuMessage& message, const tvtString& diagnostics)
{
    // The first report stays: later failures on the dead connection neither replace its
    // diagnostics nor its count of committed rows.
    if (lost)
        return;
    lost = true;
    message.setError(connectionLost, std::to_string(committed).c_str(), diagnostics.c_str());
}

tvdTableWrite::~tvdTableWrite()
{
    // Has to happen while the connection is still open, so the table goes before its connection
    // does.
    statement.release();
}

void tvdTableWrite::addGeometryColumn(std::int32_t tvType, bool)
{
    // The caller's own flag is ignored in favour of typedGeometry, so setTypedGeometry has to be
    // called before the geometry columns are added.
    tvdTable::addGeometryColumn(tvType, typedGeometry);
}

void tvdTableWrite::setCompanionGeometry(bool flag)
{
    // A companion geometry is possible with typed geometry alone. The flag is dropped, not
    // remembered, when typed geometry is off, so setTypedGeometry(true) has to come first.
    companionGeometry = typedGeometry && flag;
}

void tvdTableWrite::setTypedGeometry(bool flag)
{
    typedGeometry = flag;
    // Keeps the rule that companionGeometry is never set without typedGeometry; switching typed
    // geometry on again does not bring it back.
    if (!flag)
        companionGeometry = false;
}

bool tvdTableWrite::setName(const tvtString& text)
{
    if (!tvdTable::setName(text))
        return false;
    // The form used in statements and catalog lookups, limited to 18 characters; `name` stays as
    // given for the messages.
    sqlTableName_ = tvdSqlName(name, 18);
    return true;
}

bool tvdTableWrite::setSchema(const tvtString& text)
{
    tvtString trimmed(text);
    trimmed.trimLeft().trimRight();
    // A blank schema is refused without a message and the old one stays. If none was ever set,
    // checkTable reports 272.
    if (trimmed.length() == 0)
        return false;
    schema_ = tvdSqlName(trimmed, 8);
    return true;
}

bool tvdTableWrite::setServer(const tvtString& text)
{
    tvtString trimmed(text);
    trimmed.trimLeft().trimRight();
    // As with the schema, blank text keeps the old value and sets no message.
    if (trimmed.length() == 0)
        return false;
    server = trimmed.toUpper();
    return true;
}

bool tvdTableWrite::setConnectionHandle(SQLHDBC handle)
{
    // A null handle is stored as well; the answer tells the caller that there is no connection.
    connectionHandle = handle;
    return handle != nullptr;
}

void tvdTableWrite::useAutoKey(const tvtString& keyName)
{
    // Adds an integer key column that the table fills itself: writeRow skips the feature's key,
    // and storeRow puts nextKey in its place. prepare accepts this with exactly one key column, so
    // no other key may be added.
    addColumn(int32Type, true);
    lastColumn->setName(keyName.length() > 0 ? keyName.c_str() : "KEY_ID");
    generatedKey_ = lastColumn;
    autoKey = true;
}

bool tvdTableWrite::statementFailure(const tvdStatement& failed)
{
    message.setError(failed.code, failed.text.c_str());
    return false;
}

// Once the connection is lost every statement fails, each with whatever its driver makes of it: the
// loss is what the user needs to hear, with how much of the work is safe.
bool tvdTableWrite::cliFailure(std::int32_t code, SQLHANDLE handle, SQLSMALLINT type)
{
    // Read before anything else is done with the handle, since a further CLI call on it would
    // discard its diagnostics.
    const tvtString diagnostics = tvdCLIDiagnostics(handle, type);
    if (tvdConnectionLost(connectionHandle))
        ledger->reportLoss(message, diagnostics);
    else
        message.setError(code, diagnostics.c_str());
    return false;
}

bool tvdTableWrite::run(const tvtString& sql, bool acceptNoData)
{
    // acceptNoData is for statements that may rightly touch no row, such as a DELETE on an empty
    // table, which CLI answers with SQL_NO_DATA.
    const SQLRETURN result = SQLExecDirect(statement.handle(), sqlText(sql), SQL_NTS);
    return SQL_SUCCEEDED(result) || (acceptNoData && result == SQL_NO_DATA) ||
           cliFailure(200, statement.handle(), SQL_HANDLE_STMT);
}

bool tvdTableWrite::lock()
{
    if (!statement.handle() && !statement.allocate(connectionHandle))
        return statementFailure(statement);
    if (!runWaiting(tvtString("LOCK TABLE ").append(tvdQualifiedName(schema_, sqlTableName_)).append(" IN EXCLUSIVE MODE"),
                    false))
        return false;
    // Notes under which commit count the lock was taken; once the ledger has counted another
    // commit, holdLock knows that the lock is gone.
    lockedAt = ledger->commits;
    return true;
}

bool tvdTableWrite::holdLock()
{
    // No lock is needed in two cases: the one taken is still in force, or the table is yet to be
    // created and there is nothing to lock. A new table that was not locked after its registration
    // is therefore locked by its first flush, when `prepared` is set.
    return lockedAt == ledger->commits || (!tableExists && !prepared) || lock();
}

bool tvdTableWrite::runWaiting(const tvtString& sql, bool acceptNoData)
{
    // The table's statement must be allocated already. The loop below tries, and on a held lock
    // pauses for one step and tries again until success, a stop request or another error.
    const SQLHSTMT h = statement.handle();
    // Without waiting in the database: a wait there could be neither told nor stopped.
    if (!run("SET CURRENT LOCK TIMEOUT NOT WAIT", false))
        return false;
    // Made at the first refusal, so that waitReport is called once per wait and the closing note
    // appears only if there was a wait.
    std::optional<tvdStopWatch> watch;
    bool done = false;
    for (;;) {
        const SQLRETURN result = SQLExecDirect(h, sqlText(sql), SQL_NTS);
        if (SQL_SUCCEEDED(result) || (acceptNoData && result == SQL_NO_DATA)) {
            done = true;
            break;
        }
        // The state is read first because cliFailure and the next attempt both work on the same
        // handle; an error other than a held lock ends the loop.
        if (!isLockHeld(tvdSqlState(h, SQL_HANDLE_STMT))) {
            cliFailure(200, h, SQL_HANDLE_STMT);
            break;
        }
        // A table that commits as it is written does not wait: it fails at once and names the
        // holder.
        if (commitsAsWritten) {
            message.setError(lockHeld, qualifiedName().c_str(), lockHolder().c_str());
            break;
        }
        if (!watch) {
            watch.emplace();
            if (waitReport)
                waitReport(qualifiedName(), lockHolder());
        }
        if (pauseUnlessStopped(*watch)) {
            message.setError(waitStopped, qualifiedName().c_str());
            break;
        }
    }
    // Every other statement waits as the database's settings say.
    SQLExecDirect(h, sqlText(tvtString("SET CURRENT LOCK TIMEOUT NULL")), SQL_NTS);
    if (done && watch)
        message.setNote(lockFree, qualifiedName().c_str());
    return done;
}

tvtString tvdTableWrite::lockHolder()
{
    // Uses a statement of its own and leaves the message alone. The result reads like: the session
    // 812 of the user LOADER (import). Where the query fails or finds no row, the text is simply:
    // another session.
    tvdStatement query;
    tvdBuffer agent(21), program(257), user(129);
    SQLLEN indicators[2] = {SQL_NTS, SQL_NTS};
    const tvtString* values[2] = {&schema_, &sqlTableName_};
    bool found = query.allocate(connectionHandle);
    for (SQLUSMALLINT i = 0; found && i < 2; ++i)
        found = SQL_SUCCEEDED(SQLBindParameter(query.handle(), i + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                               values[i]->length() + 1, 0, const_cast<char*>(values[i]->c_str()),
                                               0, &indicators[i]));
    found = found &&
            SQL_SUCCEEDED(SQLExecDirect(query.handle(),
                                        sqlText(tvtString("SELECT AGENT_ID, APPL_NAME, AUTHID FROM SYSIBMADM.LOCKS_HELD "
                                                          "WHERE TABSCHEMA = ? AND TABNAME = ?")),
                                        SQL_NTS)) &&
            SQL_SUCCEEDED(SQLBindCol(query.handle(), 1, SQL_C_CHAR, agent.data.get(), agent.size, &agent.indicator)) &&
            SQL_SUCCEEDED(SQLBindCol(query.handle(), 2, SQL_C_CHAR, program.data.get(), program.size, &program.indicator)) &&
            SQL_SUCCEEDED(SQLBindCol(query.handle(), 3, SQL_C_CHAR, user.data.get(), user.size, &user.indicator)) &&
            SQLFetch(query.handle()) == SQL_SUCCESS;
    if (!found)
        return tvtString("another session");
    tvtString holder("the session ");
    holder.append(tvtString(agent.c_str()).trimRight());
    // An indicator above 0 means that there is text; NULL (-1) and empty values leave their part
    // out of the sentence.
    if (user.indicator > 0)
        holder.append(" of the user ").append(tvtString(user.c_str()).trimRight());
    if (program.indicator > 0)
        holder.append(" (").append(tvtString(program.c_str()).trimRight()).append(")");
    return holder;
}

bool tvdTableWrite::commit()
{
    // The connection is asked about even after a reported success, so that the ledger does not
    // count a commit on a connection that is gone.
    if (SQLEndTran(SQL_HANDLE_DBC, connectionHandle, SQL_COMMIT) != SQL_SUCCESS ||
        tvdConnectionLost(connectionHandle))
        return cliFailure(200, connectionHandle, SQL_HANDLE_DBC);
    // Has to come before lock, which notes the new commit count. If lock then fails, the answer is
    // false although the rows are committed.
    ledger->commit();
    // The commit ended the table's lock: taken again at once, so that no other run comes in between.
    return lock();
}

// Decides between an existing table, whose columns are checked one by one, and a new one, whose
// CREATE TABLE is queued. It sets tableExists, so it has to run before queueDelete and
// createInDatabase. Where it succeeds, the statement is released again, since createInDatabase
// allocates it anew.
bool tvdTableWrite::checkTable()
{
    if (!statement.allocate(connectionHandle))
        return statementFailure(statement);
    if (schema_.length() == 0) {
        message.setError(272, "");
        return false;
    }
    if (sqlTableName_.length() == 0) {
        message.setError(273, "");
        return false;
    }
    // A table no column was defined for can be neither created nor written.
    if (keyColumns.empty() && valueColumns.empty() && geometryColumns.empty()) {
        message.setError(264, name.c_str());
        return false;
    }
    tvdCatalog catalog(connectionHandle);
    if (!catalog.schemaExists(nullptr, schema_.c_str())) {
        // 272 is the catalog's way to say that the schema is not there, which is no failure here;
        // another code means that the question itself failed.
        if (catalog.code != 272) {
            catalog.report(message);
            return false;
        }
        return createSchema();
    }
    if (!catalog.tableExists(nullptr, schema_.c_str(), sqlTableName_.c_str())) {
        // The same distinction for the table, with 273.
        if (catalog.code != 273) {
            catalog.report(message);
            return false;
        }
        statement.release();
        return queueCreateTable();
    }
    // Bound once and shared by all columns: each fetch in checkColumn overwrites them, so they
    // have to live until the last column is checked.
    tvdBuffer typeName(19), nulls(2);
    std::int32_t length = 0;
    std::int16_t scale = 0;
    SQLLEN lengthIndicator = 0, scaleIndicator = 0;
    const SQLHSTMT h = statement.handle();
    if (!SQL_SUCCEEDED(SQLBindCol(h, 1, SQL_C_CHAR, typeName.data.get(), typeName.size, &typeName.indicator)) ||
        !SQL_SUCCEEDED(SQLBindCol(h, 2, SQL_C_LONG, &length, 0, &lengthIndicator)) ||
        !SQL_SUCCEEDED(SQLBindCol(h, 3, SQL_C_SHORT, &scale, 0, &scaleIndicator)) ||
        !SQL_SUCCEEDED(SQLBindCol(h, 4, SQL_C_CHAR, nulls.data.get(), nulls.size, &nulls.indicator)))
        return cliFailure(222, h, SQL_HANDLE_STMT);
    for (auto* columns : {&valueColumns, &keyColumns, &geometryColumns})
        for (auto& column : *columns)
            if (!checkColumn(*column, typeName, length, scale))
                return false;
    tableExists = true;
    statement.release();
    return true;
}

bool tvdTableWrite::checkColumn(tvdColumn& column, tvdBuffer& typeName, std::int32_t& length, std::int16_t& scale)
{
    const SQLHSTMT h = statement.handle();
    // The parameters are bound to these locals and to the members' text, in the order of the three
    // markers: table, schema, column.
    SQLLEN indicators[3] = {SQL_NTS, SQL_NTS, SQL_NTS};
    const tvtString* values[3] = {&sqlTableName_, &schema_, &column.sqlName};
    for (SQLUSMALLINT i = 0; i < 3; ++i)
        if (!SQL_SUCCEEDED(SQLBindParameter(h, i + 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                            values[i]->length() + 1, 0, const_cast<char*>(values[i]->c_str()), 0,
                                            &indicators[i])))
            return cliFailure(222, h, SQL_HANDLE_STMT);
    if (!run("select TYPENAME, LENGTH, SCALE, NULLS from SYSCAT.COLUMNS where TABNAME = ? and TABSCHEMA = ? "
             "and COLNAME = ?",
             false))
        return false;
    const SQLRETURN fetched = SQLFetch(h);
    // No row for this name: the existing table lacks the column.
    if (fetched == SQL_NO_DATA) {
        statement.closeCursor();
        message.setError(274, column.sqlName.c_str(), qualifiedName().c_str());
        return false;
    }
    if (!SQL_SUCCEEDED(fetched))
        return cliFailure(200, h, SQL_HANDLE_STMT);
    // Copied out of the shared buffer, without the trailing blanks that would spoil the comparison
    // of type names.
    const tvtString type = tvtString(typeName.c_str()).trimRight();
    // adoptType is asked when acceptsType refuses, giving the column the chance to take over the
    // type the table has; 275 follows if both refuse.
    if (!column.acceptsType(type.c_str(), length, scale) && !column.adoptType(type, length, scale)) {
        statement.closeCursor();
        message.setError(275, column.sqlName.c_str(), qualifiedName().c_str(), type.c_str());
        return false;
    }
    // Closes the cursor but leaves the result columns bound, since the next column's query fetches
    // into the same buffers.
    if (!statement.closeCursor())
        return statementFailure(statement);
    // The parameters point to `indicators`, which ends with this method, so the bindings must not
    // outlive it.
    statement.resetParameters();
    return true;
}

bool tvdTableWrite::createSchema()
{
    // Executed at once, unlike the CREATE TABLE, which waits in the queue. The statement
    // checkTable allocated is used here and released afterwards.
    if (!runWaiting(tvtString("CREATE SCHEMA ").append(tvdIdentifier(schema_)), false))
        return false;
    statement.release();
    return queueCreateTable();
}

bool tvdTableWrite::queueCreateTable()
{
    // For a key K, a value V and a geometry G this gives CREATE TABLE schema.table (K ..., V ...,
    // G ..., PRIMARY KEY( K)). Without key columns the PRIMARY KEY part is left out.
    tvtString sql("CREATE TABLE ");
    sql.append(tvdQualifiedName(schema_, sqlTableName_)).append(" (");
    bool first = true;
    eachColumn(*this, [&](tvdColumn& column) {
        if (!first)
            sql.append(", ");
        first = false;
        column.appendDefinition(sql);
        return true;
    });
    if (!keyColumns.empty()) {
        sql.append(", PRIMARY KEY( ");
        for (std::size_t i = 0; i < keyColumns.size(); ++i)
            sql.append(i ? ", " : "").append(tvdIdentifier(keyColumns[i]->sqlName));
        sql.append(")");
    }
    queuedStatements.push_back(sql.append(")"));
    return true;
}

void tvdTableWrite::queueDelete()
{
    // A table that is yet to be created has nothing to delete. Being queued, the DELETE runs under
    // the lock createInDatabase takes.
    if (tableExists)
        queuedStatements.push_back(tvtString("DELETE FROM ").append(tvdQualifiedName(schema_, sqlTableName_)));
}

bool tvdTableWrite::createInDatabase()
{
    // Belongs before prepare: afterwards the table is in use, and the answer is false without a
    // message.
    if (prepared)
        return false;
    if (!statement.allocate(connectionHandle))
        return statementFailure(statement);
    if (!holdLock())
        return false;
    // Each queued statement runs once: a failure later on must not run it again. Creating a table
    // another run is creating waits for it.
    while (!queuedStatements.empty()) {
        if (!runWaiting(queuedStatements.front(), true))
            return false;
        queuedStatements.pop_front();
    }
    // A table that was there before is not registered, nor is one without geometry, and
    // `registered` keeps a repeated call from doing it twice.
    if (geometryColumns.empty() || tableExists || registered)
        return true;
    return registerSpatialTable();
}

bool tvdTableWrite::registerSpatialTable()
{
    // A key can be handed over when it is a single integer column; otherwise the table is
    // registered with a null key name.
    const bool keyUsable = keyColumns.size() == 1 && keyColumns.front()->tvType == int32Type;
    std::vector<const char*> names;
    std::vector<int> srids;
    // The names are pointers into the columns' own text, so the columns must stay unchanged until
    // registerTable returns. The cast requires each geometry column to be a tvdColumnShape.
    for (auto& column : geometryColumns) {
        names.push_back(column->sqlName.c_str());
        srids.push_back(static_cast<tvdColumnShape&>(*column).spatialReference());
    }
    // Ends the list of names, as no count is passed for it.
    names.push_back(nullptr);
    auto admin = TV_newTableAdm();
    admin->setConnection(connectionHandle);
    admin->setOptions(0);
    admin->setTable(0, schema_.c_str(), sqlTableName_.c_str());
    if (!admin->registerTable(names.data(), srids.data(), keyUsable ? keyColumns.front()->sqlName.c_str() : nullptr,
                              keyUsable ? 1 : 0)) {
        message.setError(admin->code(), tvtString(admin->text()));
        return false;
    }
    admin->setConnection(nullptr);
    registered = true;
    // In this mode the new table and its registration are committed before the first row, and
    // commit takes the table's lock.
    return !commitsAsWritten || commit();
}

bool tvdTableWrite::readMaxKey()
{
    // Stays 0 for an empty table, where MAX gives NULL. With a largest key of 41 the next one is
    // 42.
    nextKey = 0;
    const tvtString sql = tvtString("SELECT MAX(")
                              .append(tvdIdentifier(keyColumns.front()->sqlName))
                              .append(") FROM ")
                              .append(tvdQualifiedName(schema_, sqlTableName_));
    if (SQLExecDirect(statement.handle(), sqlText(sql), SQL_NTS) != SQL_SUCCESS)
        return cliFailure(200, statement.handle(), SQL_HANDLE_STMT);
    std::int32_t maximum = 0;
    SQLLEN indicator = 0;
    if (!SQL_SUCCEEDED(SQLBindCol(statement.handle(), 1, SQL_C_LONG, &maximum, 0, &indicator)))
        return cliFailure(222, statement.handle(), SQL_HANDLE_STMT);
    const SQLRETURN fetched = SQLFetch(statement.handle());
    if (fetched != SQL_SUCCESS && fetched != SQL_NO_DATA)
        return cliFailure(200, statement.handle(), SQL_HANDLE_STMT);
    // Widened to 64 bits before adding, so that 2147483647 gives 2147483648 without overflow;
    // writeRow then refuses the row.
    if (fetched == SQL_SUCCESS && indicator != SQL_NULL_DATA)
        nextKey = std::int64_t{maximum} + 1;
    // The result column is bound to locals, so it is unbound before they end; the handle is then
    // free for other statements.
    statement.closeCursor();
    statement.unbind();
    statement.resetParameters();
    return true;
}

std::vector<tvdColumn*> tvdTableWrite::insertColumns() const
{
    // Keys come first, which puts a generated key at index 0; bindCell and storeRow rely on that.
    std::vector<tvdColumn*> all;
    for (const auto* columns : {&keyColumns, &valueColumns, &geometryColumns})
        for (const auto& column : *columns)
            all.push_back(column.get());
    return all;
}

bool tvdTableWrite::prepare()
{
    if (autoKey) {
        if (keyColumns.size() != 1) {
            message.setError(95);
            return false;
        }
        if (!readMaxKey())
            return false;
    }
    batchColumns = insertColumns();
    // At least 1, so that the division below cannot be by zero.
    const std::size_t width = std::max<std::size_t>(batchColumns.size(), 1);
    // Rows times columns stays within maxParameters: 7 columns allow 30000 / 7 = 4285 rows, or
    // batchRows if that is less.
    rowsPerBatch = static_cast<std::int32_t>(std::clamp<std::size_t>(maxParameters / width, 1, batchRows));
    cells.clear();
    // One cell per row and column, row after row. Statements keep the addresses of these cells, so
    // the vector must not be resized while one is bound.
    cells.resize(static_cast<std::size_t>(rowsPerBatch) * batchColumns.size());
    for (Cell& cell : cells) {
        cell.capacity = 16;
        cell.data = std::make_unique<unsigned char[]>(cell.capacity);
    }
    // The one-row INSERT now, so that a table the database cannot take fails at its first row.
    if (batchStatement(1) == nullptr)
        return false;
    // Set last: a failure above leaves it false, and the next writeRow goes through
    // createInDatabase and prepare again.
    prepared = true;
    return true;
}

bool tvdTableWrite::bindCell(BatchStatement& batch, std::int32_t row, std::size_t column)
{
    const tvdColumn& source = *batchColumns[column];
    // The cell is found by the row's place in the batch, the marker by its distance from the
    // statement's first row. With 3 columns, row 5 and column 1 use cell 16; in a one-row
    // statement whose firstRow is 5 that is marker 2, in one that starts at row 0 it is marker 17.
    Cell& cell = cells[static_cast<std::size_t>(row) * batchColumns.size() + column];
    const bool key = autoKey && column == 0;
    const auto number = static_cast<SQLUSMALLINT>((row - batch.firstRow) * batchColumns.size() + column + 1);
    // CLI reads the buffer and the indicator at SQLExecute, not now, so storeRow may change their
    // contents without binding again as long as the addresses stay the same.
    const SQLRETURN result = SQLBindParameter(
        batch.statement.handle(), number, SQL_PARAM_INPUT, static_cast<SQLSMALLINT>(key ? SQL_C_LONG : source.cType),
        static_cast<SQLSMALLINT>(key ? SQL_INTEGER : source.sqlType),
        static_cast<SQLULEN>(key ? 0 : std::max(source.length, 0)), static_cast<SQLSMALLINT>(key ? 0 : source.scale),
        cell.data.get(), 0, &cell.indicator);
    return result == SQL_SUCCESS || cliFailure(222, batch.statement.handle(), SQL_HANDLE_STMT);
}

tvdTableWrite::BatchStatement* tvdTableWrite::batchStatement(std::int32_t rows, std::int32_t firstRow)
{
    // One prepared statement is kept per row count, as the number of markers is part of its text.
    // Full batches and single rows so reuse theirs, and a shorter last batch gets its own.
    auto& slot = batches[rows];
    if (!slot) {
        auto made = std::make_unique<BatchStatement>();
        made->rows = rows;
        if (!made->statement.allocate(connectionHandle)) {
            statementFailure(made->statement);
            return nullptr;
        }
        tvtString sql("INSERT INTO ");
        sql.append(tvdQualifiedName(schema_, sqlTableName_)).append(" (");
        for (std::size_t i = 0; i < batchColumns.size(); ++i)
            sql.append(i ? ", " : "").append(tvdIdentifier(batchColumns[i]->sqlName));
        sql.append(") VALUES ");
        // Two columns and three rows give VALUES (?, ?), (?, ?), (?, ?).
        for (std::int32_t row = 0; row < rows; ++row) {
            sql.append(row ? ", (" : "(");
            for (std::size_t i = 0; i < batchColumns.size(); ++i)
                sql.append(i ? ", ?" : "?");
            sql.append(")");
        }
        if (!SQL_SUCCEEDED(SQLPrepare(made->statement.handle(), sqlText(sql), SQL_NTS))) {
            cliFailure(200, made->statement.handle(), SQL_HANDLE_STMT);
            return nullptr;
        }
        // -1 stands for not bound, so the comparison below binds the new statement for whatever
        // first row is asked.
        made->firstRow = -1;
        slot = std::move(made);
    }
    BatchStatement& batch = *slot;
    // Bound again only when the statement has to start at another row, as in flush, where the
    // one-row statement moves through a failed batch.
    if (batch.firstRow != firstRow) {
        batch.firstRow = firstRow;
        for (std::int32_t row = firstRow; row < firstRow + rows; ++row)
            for (std::size_t column = 0; column < batchColumns.size(); ++column)
                if (!bindCell(batch, row, column)) {
                    // Some cells may be bound and others not; -1 makes the next call bind them
                    // all.
                    batch.firstRow = -1;
                    return nullptr;
                }
    }
    return &batch;
}

// Copies the current value of each column into the cells of one row. The copy is needed because a
// column holds one value at a time, while a batch keeps many until flush.
bool tvdTableWrite::storeRow(std::int32_t row)
{
    for (std::size_t column = 0; column < batchColumns.size(); ++column) {
        Cell& cell = cells[static_cast<std::size_t>(row) * batchColumns.size() + column];
        const std::int32_t key = static_cast<std::int32_t>(nextKey);
        const bool generated = autoKey && column == 0;
        const tvdColumn& source = *batchColumns[column];
        const SQLLEN size = generated ? SQLLEN{sizeof key} : source.indicator;
        const void* bytes = generated ? static_cast<const void*>(&key) : source.valueData();
        // A column that was never given a value (the second of two geometry columns) holds NULL.
        cell.indicator = size < 0 || bytes == nullptr ? SQL_NULL_DATA : size;
        // NULL and empty values need no bytes: the indicator alone tells the database, whatever an
        // earlier row left in the buffer.
        if (cell.indicator <= 0)
            continue;
        if (static_cast<std::size_t>(size) > cell.capacity) {
            // A larger value gets a buffer of its own, bound again wherever the row is bound.
            cell.capacity = std::max(static_cast<std::size_t>(size), 2 * cell.capacity);
            cell.data = std::make_unique<unsigned char[]>(cell.capacity);
            for (auto& [rows, batch] : batches)
                if (batch->firstRow >= 0 && row >= batch->firstRow && row < batch->firstRow + rows &&
                    !bindCell(*batch, row, column))
                    return false;
        }
        std::memcpy(cell.data.get(), bytes, static_cast<std::size_t>(size));
    }
    return true;
}

bool tvdTableWrite::columnFailed(const tvdColumn& column, const char* what)
{
    // Gives the sentence its column and table; tellColumnFailure adds the column's own text and
    // uses 166 where the column set no code.
    tvtString text(what);
    text.append(" cannot be written into the column ")
        .append(column.sqlName)
        .append(" of the table ")
        .append(qualifiedName());
    return tellColumnFailure(columnMessages, text, 166);
}

bool tvdTableWrite::writeRow(tvuFeature& feature)
{
    // The notes describe one row, so the caller has to take them before it writes the next.
    notes.clear();
    columnMessages.clear();
    // The table is created and the statements are prepared with the first row, so a failure there
    // is reported by writeRow.
    if (!prepared && (!createInDatabase() || !prepare()))
        return false;
    if (!autoKey)
        for (auto& column : keyColumns)
            if (!column->fromFeature(feature))
                return columnFailed(*column, tvtString("The value of ").append(column->attributeName).c_str());
    for (auto& column : valueColumns) {
        if (!column->fromFeature(feature))
            return columnFailed(*column, tvtString("The value of ").append(column->attributeName).c_str());
        if (column->valueIsRounded())
            notes.push_back({tvdRowNote::rounded,
                             {tvtString(static_cast<const char*>(column->valueData())), column->attributeName,
                              tvtString(std::to_string(column->scale).c_str()), column->sqlName, qualifiedName()}});
    }
    // With any other number of geometry columns no geometry is taken from the feature here.
    if (geometryColumns.size() == 1) {
        tvdColumn& geometry = *geometryColumns.front();
        const bool stored = geometry.fromFeature(feature);
        if (const tvuFeature::Merged& merged = feature.merged(); merged.vertices > 0)
            notes.push_back({tvdRowNote::verticesMerged,
                             {geometry.sqlName, qualifiedName(), tvtString(std::to_string(merged.vertices).c_str()),
                              tvtString(std::to_string(merged.precision).c_str()),
                              tvtString(std::to_string(merged.collapsed).c_str())}});
        // Codes 150 to 199, both included, fail the row even without strictGeometry. With another
        // code the row is written without its geometry, and the reason is copied into the note
        // before columnMessages is cleared.
        if (!stored) {
            const std::int32_t failure = columnMessages.code();
            if (strictGeometry || (failure >= 150 && failure <= 199))
                return columnFailed(geometry, "The geometry");
            // Written without it, and told.
            notes.push_back({tvdRowNote::geometryLeftOut, {geometry.sqlName, qualifiedName(), columnMessages.text()}});
            columnMessages.clear();
        }
    }
    // Checked before storeRow narrows the key to 32 bits: 2147483647 is still written, and the row
    // after it is refused.
    if (autoKey && nextKey > largestKey) {
        message.setError(keyExhausted, generatedKey_->sqlName.c_str(), qualifiedName().c_str());
        return false;
    }
    // `pending` is the index of the first free row of cells. The counters move after this has
    // succeeded, so a refused row uses up neither a place nor a key.
    if (!storeRow(pending))
        return false;
    ++pending;
    ++rowCount;
    ++nextKey;
    // A false from flush may be about an earlier row of the batch, not the one just given; the
    // message has its number.
    return !batchEnds() || flush();
}

// A batch is written when it is full, and at each commit point.
bool tvdTableWrite::batchEnds() const
{
    return pending == rowsPerBatch || (commitsAsWritten && rowCount % commitInterval == commitInterval - 1);
}

bool tvdTableWrite::failedRow(std::int32_t row, SQLHSTMT handle)
{
    const tvtString diagnostics = tvdCLIDiagnostics(handle, SQL_HANDLE_STMT);
    if (tvdConnectionLost(connectionHandle)) {
        ledger->reportLoss(message, diagnostics);
        return false;
    }
    // rowCount already includes the waiting rows: with 250 counted, 50 of them pending, index 3 is
    // row 204. `pending` must therefore not be reset before this.
    const std::int32_t number = rowCount - pending + row + 1;
    message.setError(rowRefused, std::to_string(number).c_str(), qualifiedName().c_str(), diagnostics.c_str());
    return false;
}

bool tvdTableWrite::flush()
{
    // Nothing waits, so a closing call is harmless after a batch that has just been written.
    if (pending == 0)
        return true;
    // Commits end the lock, so it is checked before each batch. Without it the waiting rows are
    // dropped and not tried again.
    if (!holdLock()) {
        pending = 0;
        return false;
    }
    // `before` counts the rows of earlier batches; `handed` becomes smaller than the batch when a
    // row is refused and the ones behind it are not tried.
    const std::int32_t before = rowCount - pending;
    std::int32_t handed = pending;
    bool written = false;
    BatchStatement* batch = batchStatement(pending, 0);
    if (batch != nullptr) {
        const SQLRETURN result = SQLExecute(batch->statement.handle());
        written = SQL_SUCCEEDED(result);
        if (written) {
            ledger->written += pending;
            writtenRows += pending;
        } else if (tvdConnectionLost(connectionHandle)) {
            // Nothing more can be written on a lost connection, so trying row by row is skipped.
            pending = 0;
            return failedRow(0, batch->statement.handle());
        } else {
            // A batch is written whole or not at all: row by row, the rows before the failing one are
            // written, as they would have been one at a time.
            BatchStatement* single = nullptr;
            // Assumed until a row fails: if every row goes through singly, the whole flush has
            // succeeded.
            written = true;
            for (std::int32_t row = 0; row < pending && written; ++row) {
                single = batchStatement(1, row);
                written = single != nullptr && SQL_SUCCEEDED(SQLExecute(single->statement.handle()));
                if (written) {
                    ++ledger->written;
                    ++writtenRows;
                } else {
                    // The refused row counts as handed over: a failure at index 6 makes 7. The
                    // rows behind it are dropped.
                    handed = row + 1;
                    // Without a statement, batchStatement has already set the message.
                    if (single != nullptr)
                        failedRow(row, single->statement.handle());
                }
            }
        }
    }
    pending = 0;
    // The commit after the 99th, 199th ... row handed to the database, as when rows go one at a time.
    if (commitsAsWritten && batch != nullptr && (before + handed) % commitInterval == commitInterval - 1 &&
        !ledger->lost && !commit())
        return false;
    // A commit that succeeded does not hide a refused row: the answer is still false.
    return written;
}

bool tvdTableWrite::writeCollectedRows()
{
    // On entry rowCount is the number of rows the columns have collected. It is saved because the
    // count starts again from 0 below and then numbers the rows as they are written.
    const std::int32_t rows = rowCount;
    if (!prepared && (!createInDatabase() || !prepare()))
        return false;
    setDirectValues(true);
    rowCount = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
        // Each column brings up its next collected value, which storeRow copies as it does for a
        // feature; a column that cannot ends the run.
        if (!eachColumn(*this, [](tvdColumn& column) { return column.takeCollectedValue(); }) ||
            !storeRow(pending))
            return false;
        ++pending;
        ++rowCount;
        ++nextKey;
        // Safe to drop after storeRow, as the cells hold their own copy; memory is given back
        // while the rows are written.
        eachColumn(*this, [](tvdColumn& column) {
            column.dropCollectedValue();
            return true;
        });
        if (batchEnds() && !flush())
            return false;
    }
    // Writes the last, shorter batch: 250 rows at 100 per batch leave 50 for this call when no
    // commit points come in between.
    return flush();
}
