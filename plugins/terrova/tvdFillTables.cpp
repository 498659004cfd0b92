/*
 * Keeps the tables of one writing run by name and drives them together over a shared connection.
 * Filing a table copies the set's flags into it and ties it to the set's message and ledger.
 * lockTables and finish walk the map in name order and stop at the first failure, while commit
 * ends the transaction for all of them at once.
 */
#include "tvdFillTables.h"

#include "tvdConnection.h"
using namespace db2cli;

tvdFillTables::tvdFillTables() = default;

// The tables go first: their statements must not outlive the connection they were made on.
tvdFillTables::~tvdFillTables()
{
    tables.clear();
    release();
}

void tvdFillTables::createTable(const tvtString& tableName)
{
    file(tableName, std::make_unique<tvdTableWrite>());
}

void tvdFillTables::file(const tvtString& tableName, std::unique_ptr<tvdTableWrite> table)
{
    // The flags are handed over only here, so a setter called later affects just the tables filed
    // after it.
    table->setTypedGeometry(typedGeometry);
    table->setCompanionGeometry(companionGeometry);
    table->setCommitsAsWritten(commitsAsWritten);
    table->setWaitReport(waitReport);
    table->message.delegateTo(message);
    table->shareLedger(ledger);
    lastTable = table.get();
    tables[tableName.c_str()] = std::move(table);
}

tvdTableWrite* tvdFillTables::findTable(const tvtString& tableName) const
{
    const auto found = tables.find(tableName.c_str());
    return found == tables.end() ? nullptr : found->second.get();
}

void tvdFillTables::setCommitOnClose()
{
    // Without a connection the request is dropped, so it has to follow connect or attach.
    if (connection.get())
        connection.get()->setCommitOnClose(true);
}

bool tvdFillTables::commit()
{
    tvdConnection* held = connection.get();
    if (!held) {
        message.setError(201);
        return false;
    }
    if (ledger.lost)
        return false;
    if (held->commit()) {
        ledger.commit();
        return true;
    }
    if (tvdConnectionLost(held->handle()))
        ledger.reportLoss(message, held->text);
    else
        message.setError(200, held->text.c_str());
    return false;
}

bool tvdFillTables::finish()
{
    for (auto& [tableName, table] : tables)
        if (!table->flush())
            return false;
    return true;
}

bool tvdFillTables::lockTables()
{
    for (auto& [tableName, table] : tables)
        if (table->exists() && !table->lock())
            return false;
    return true;
}
