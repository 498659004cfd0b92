#include "tvdFetchTables.h"

#include "tvdCatalog.h"
#include "tvdConnection.h"
#include "tvdIdentifier.h"

using namespace db2cli;

tvdFetchTables::tvdFetchTables() = default;

tvdFetchTables::~tvdFetchTables()
{
    tables.clear();
    release();
}

// No statement may outlive the connection it was made on.
void tvdFetchTables::release()
{
    for (auto& table : tables)
        table->releaseStatement();
    connection.release();
}

void tvdFetchTables::createTable()
{
    tables.push_back(std::make_unique<tvdTableRead>());
    tables.back()->message.delegateTo(message);
}

bool tvdFetchTables::describeTables(const tvtString& schema, const std::vector<tvtString>& names)
{
    if (!connection.get()) {
        message.setError(201);
        return false;
    }
    tvdCatalog catalog(handle());
    // The schema as the tables' statements name it (tvdTableRead::setSchema) and as the writer wrote it:
    // a longer name means the schema of its first 8 characters.
    const tvtString sqlSchema = tvdSqlName(tvtString(schema).trimRight(), 8);
    for (const tvtString& given : names) {
        tvtString upper(given);
        upper.toUpper();
        if (!catalog.tableExists(nullptr, sqlSchema.c_str(), upper.c_str())) {
            // A list typed with blanks or commas arrives as one name.
            if (catalog.code == 273)
                catalog.text.append(" The names of the table list are separated by \":\".");
            message.setError(catalog.code, catalog.text);
            return false;
        }
        createTable();
        if (!tables.back()->describe(handle(), schema, upper))
            return false;
    }
    if (tables.empty())
        return false;
    currentIndex = 0;
    return true;
}

tvdTableRead* tvdFetchTables::currentTable() const
{
    if (currentIndex < 0 || currentIndex >= tableCount())
        return nullptr;
    return tables[static_cast<std::size_t>(currentIndex)].get();
}

tvdTableRead* tvdFetchTables::nextTable()
{
    if (tables.empty() || currentIndex == -1)
        return nullptr;
    if (currentIndex < tableCount())
        ++currentIndex;
    return currentTable();
}

tvdTableRead* tvdFetchTables::firstTable()
{
    if (currentIndex != -1)
        currentIndex = 0;
    return currentTable();
}

bool tvdFetchTables::openCurrentSelect()
{
    tvdTableRead* table = currentTable();
    if (!connection.get() || !table)
        return false;
    return table->openSelect(handle(), tvtString());
}
