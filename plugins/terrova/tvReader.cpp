/*
 * Hands the rows of the selected tables to the engine, one feature per call. open gathers the
 * parameters, connects and has the tables described; after that readSchema and read walk the same
 * list held in tables. Both move its current position, so the schema calls must be over before the
 * first read, which goes back to the first table. Most decisions about failure rest on
 * message.code(), which is why it is cleared before steps whose outcome is judged by it.
 */
#include "tvReader.h"

#include "tvvkxSettings.h"

namespace {

constexpr std::int32_t numberBase = 707000;
constexpr std::int32_t freeTextOffset = 41;
constexpr const char* version = "v1.1 build 19";
constexpr int sqlStatementGiven = 36;

} // namespace

int tvIdentifier()
{
    return 348176;
}

tvReader::tvReader(const char* typeName, const char* keyword)
    : typeName(typeName), keyword(keyword), message(tvvkxReaderModule().log, numberBase, freeTextOffset),
      feature(tvvkxReaderModule().attributeNames)
{
    // Attached in the body because tables is declared after message and does not exist yet while
    // message is being constructed.
    message.attach(tables.message);
    message.attach(feature.message());
    message.setNote(42, version);
}

tvReader::~tvReader()
{
    // The list of tables being read is kept under this object's address, so the entry has to go
    // before the address does, even if close was never called.
    tvvkxReading(this, {});
    tables.release();
}

bool tvReader::lookUp(const char* settingName, tvtString& value)
{
    value.assign("");
    // The engine's first parameter is the keyword: settings are searched there only when more follow.
    if (parameters.size() < 2)
        return tvvkxMappingValue(tvvkxReaderModule().mapping, tvtString(keyword).append("_").append(settingName),
                                 value);
    // Steps over names only, so a value that happens to equal a setting name is not taken for one.
    // With keyword, SERVER, db, TABLES, a:b the name TABLES matches at 3 and its value is at 4.
    // The first of two equal names wins.
    for (std::size_t i = 1; i < parameters.size(); i += 2)
        if (parameters[i] == settingName) {
            if (i + 1 >= parameters.size()) {
                message.setError(13, settingName);
                return false;
            }
            value = parameters[i + 1];
            return true;
        }
    // Absent, with nothing logged: each caller decides whether that is an error and which message
    // it gets.
    return false;
}

bool tvReader::connectionSettings()
{
    tvvkxLogin login;
    int missing = 0;
    if (!tvvkxLoginSettings([this](const char* name, tvtString& value) { return lookUp(name, value); }, login,
                            missing)) {
        // Code 13 means lookUp has already logged a name without a value; a second message would
        // hide the real cause.
        if (message.code() != 13)
            message.setNote(missing);
        return false;
    }
    if (!tables.connect(login.server.c_str(), login.user.c_str(), login.password.c_str()))
        return false;
    dataSource = login.server;
    dataSource.toUpper();
    if (!lookUp("SCHEMA", schema)) {
        if (message.code() != 13)
            message.setNote(262);
        return false;
    }
    // Catches a SCHEMA that is present but empty; an absent one has left above with 262.
    if (schema.toUpper().length() == 0) {
        message.setNote(272, "");
        return false;
    }
    return true;
}

bool tvReader::tableSelection()
{
    tvtString value;
    // A statement given in the Input Settings box would be ignored without a word otherwise.
    message.clear();
    if (lookUp("SQL_STATEMENT", value)) {
        // A statement made of blanks counts as none.
        if (tvtString(value).trimLeft().trimRight().length() > 0) {
            message.setError(sqlStatementGiven);
            return false;
        }
    } else if (message.code() == 13) {
        // Not found is the normal case and goes on; only a SQL_STATEMENT given last without a
        // value stops here. The clear above ensures that the 13 comes from this lookup.
        return false;
    }
    if (!lookUp("TABLES", value)) {
        if (message.code() != 13)
            message.setError(11);
        return false;
    }
    const std::vector<tvtString> names = tvvkxSplitColons(value);
    if (names.empty()) {
        message.setError(11);
        return false;
    }
    if (!tables.describeTables(schema, names))
        return false;
    // Built from the described tables, not from the names asked for, and registered only once the
    // description succeeded, so a failed open registers nothing.
    std::vector<tvvkxSourceTable> reading;
    for (std::int32_t i = 0; i < tables.tableCount(); ++i) {
        const tvdTableRead& table = tables.tableAt(i);
        reading.push_back({dataSource, table.schema(), table.name, table.qualifiedName()});
    }
    tvvkxReading(this, std::move(reading));
    return true;
}

int tvReader::open(const char*, IVKXStringArray& params)
{
    return tvvkxGuarded(message, failure, [&] {
        for (int i = 0; i < params.entries(); ++i)
            parameters.emplace_back(params.elementAt(i));
        // The order matters: describing tables needs the connection and the schema, and && skips
        // it when either is lacking.
        return connectionSettings() && tableSelection() ? 0 : failure;
    });
}

int tvReader::abort()
{
    return close();
}

int tvReader::close()
{
    tvvkxReading(this, {});
    tables.release();
    return 0;
}

int tvReader::id()
{
    return tvIdentifier();
}

int tvReader::readSchema(IVKXFeature& engineFeature, int& endOfSchema)
{
    return tvvkxGuarded(message, failure, [&] {
        feature.attachForWriting(engineFeature);
        // The cast is unchecked, so every table in this list must be a tvvkxTableIn. A null stays
        // null and marks the end.
        auto* table = static_cast<tvvkxTableIn*>(tables.currentTable());
        if (!table) {
            endOfSchema = 1;
            return 0;
        }
        bool last = false;
        if (!table->buildSchemaFeature(feature, last))
            return failure;
        // Moving on here means the end is reported one call later: the call that delivers the last
        // table's last feature still answers 0, and the next finds no table and answers 1.
        if (last)
            tables.nextTable();
        endOfSchema = 0;
        return 0;
    });
}

bool tvReader::startTable(tvvkxTableIn* table)
{
    if (!table->openSelect(tables.handle(), tvtString()))
        return false;
    // Set only after the select is open, so if the first table fails to start, the next read
    // begins with it again.
    readingStarted = true;
    message.setNote(5, tvtString(table->schema()).append(".").append(table->name).c_str());
    return true;
}

int tvReader::read(IVKXFeature& engineFeature, int& endOfData)
{
    return tvvkxGuarded(message, failure, [&] {
        feature.attachForWriting(engineFeature);
        if (!readingStarted) {
            // The data pass starts at the first table, whether or not a schema pass went before.
            currentTable = static_cast<tvvkxTableIn*>(tables.firstTable());
            if (!currentTable) {
                endOfData = 1;
                return 0;
            }
            if (!startTable(currentTable))
                return failure;
        }
        // Passes over empty tables within one call. With rows 2, 0 and 1 in three tables, the
        // third call finds the first exhausted, opens the second, finds nothing, and returns the
        // row of the third.
        for (;;) {
            if (!currentTable) {
                endOfData = 1;
                return 0;
            }
            // Any code found after a failed fetch counts as a read error, so one left from earlier
            // would turn the normal end of a table into a failure.
            message.clear();
            if (currentTable->nextFeature(feature)) {
                endOfData = 0;
                return 0;
            }
            // The table clears the message at the end of its rows; any code left is a read error.
            if (message.code() != 0)
                return failure;
            currentTable = static_cast<tvvkxTableIn*>(tables.nextTable());
            if (currentTable && !startTable(currentTable))
                return failure;
        }
    });
}
