/*
 * Answers questions about a DB2 database from its system catalog, the CLI catalog calls and the
 * TERROVA metadata tables: which schemas, tables, columns, keys and geometry registrations exist
 * and how columns are typed. A caller gives the connection, then the names of a table, then asks;
 * the methods without name arguments work on those stored names. A question normally runs through
 * a local Query, which opens a statement, binds parameters in marker order, executes and fetches
 * into bound buffers. Failures come back as false, with a code and text left on the catalog for
 * report, and the next question may overwrite both.
 */
#include "tvdCatalog.h"

#include "tvdConnection.h"
#include "tvdIdentifier.h"
#include "tvdStatement.h"
#include "tvNumbers.h"
#include "tvtShape.h"

#include <deque>
#include <iterator>

using namespace db2cli;

namespace {

// Marks a failure whose text is the CLI's own diagnostics; the other codes used here mostly go
// with a sentence composed on the spot.
constexpr std::int32_t cliError = 200;
constexpr std::int32_t noConnection = 201;
constexpr std::int32_t bindFailure = 222;

// Only the pointer type changes and nothing is copied, so the text must outlive the CLI call that
// reads it.
const SQLCHAR* sqlText(const char* text)
{
    return reinterpret_cast<const SQLCHAR*>(text);
}

// Does not look at the indicator: where a column can be NULL, ask isNull first, since the
// characters in the buffer then say nothing about the row.
tvtString bufferText(const tvdBuffer& buffer)
{
    return tvtString(buffer.c_str());
}

bool isNull(const tvdBuffer& buffer)
{
    return buffer.indicator == SQL_NULL_DATA;
}

// One question's statement: allocated on the catalog's connection, values bound as character
// parameters, result columns bound to buffers, CLI failures recorded on the catalog as 200 with the
// statement's diagnostics. The statement is freed when the query ends.
class Query
{
public:
    explicit Query(tvdCatalog& catalog) : catalog(catalog) {}

    // Common steps: a connection, then a statement handle.
    bool open()
    {
        // Checked before allocating, so that a missing connection is told as 201 rather than as a
        // failed allocation.
        if (!catalog.connection)
            return fail(noConnection, "No connection");
        if (!statement.allocate(catalog.connection))
            return fail(statement.code, statement.text);
        return true;
    }

    // The value stays bound until the query ends.
    bool value(const char* text)
    {
        // A null pointer is bound as an empty string, not as SQL NULL.
        values.emplace_back(text ? text : "");
        indicators.push_back(SQL_NTS);
        const tvtString& bound = values.back();
        // A VARCHAR parameter may not be declared with size 0, so an empty value is declared as 1;
        // its real length still comes from the terminator, through SQL_NTS.
        const SQLULEN size = bound.length() > 0 ? bound.length() : 1;
        // The parameter number is the count of values so far: the first call fills the first
        // question mark, the second call the next. Calls must therefore follow the order of the
        // markers in the SQL.
        const auto number = static_cast<SQLUSMALLINT>(values.size());
        // CLI keeps the two addresses and reads through them at execution, not here. The cast only
        // satisfies the signature, as an input parameter is not written to.
        return SQLBindParameter(handle(), number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, size, 0,
                                const_cast<char*>(bound.c_str()), 0, &indicators.back()) == SQL_SUCCESS ||
               failed();
    }
    // Stops at the first value that cannot be bound, so the recorded diagnostics are those of that
    // value.
    bool values3(const char* a, const char* b, const char* c) { return value(a) && value(b) && value(c); }

    // Success or success with information continue.
    bool execute(const tvtString& sql)
    {
        // SQL_NO_DATA does not count as success here, which is no matter for a SELECT: an empty
        // result shows at the first fetch.
        return SQL_SUCCEEDED(SQLExecDirect(handle(), sqlText(sql.c_str()), SQL_NTS)) || failed();
    }
    bool bind(SQLUSMALLINT column, tvdBuffer& buffer)
    {
        return bind(column, SQL_C_CHAR, buffer.data.get(), buffer.size, &buffer.indicator);
    }
    bool bind(SQLUSMALLINT column, SQLSMALLINT cType, void* target, SQLLEN size, SQLLEN* indicator)
    {
        // Stores the addresses of the target and the indicator, which each later fetch fills; both
        // must live until the last fetch. Binding works before or after execution, and the methods
        // below do both.
        return SQLBindCol(handle(), column, cType, target, size, indicator) == SQL_SUCCESS || failed();
    }
    SQLRETURN fetch() { return SQLFetch(handle()); }

    // Records the statement's diagnostics as a CLI error; false.
    bool failed()
    {
        return fail(cliError, tvdCLIDiagnostics(handle(), SQL_HANDLE_STMT));
    }
    // Always false, so that a caller can return it directly or end a chain of conditions with it.
    bool fail(std::int32_t code, const tvtString& text)
    {
        catalog.code = code;
        catalog.text = text;
        return false;
    }
    SQLHSTMT handle() { return statement.handle(); }

private:
    tvdCatalog& catalog;
    tvdStatement statement;
    // Deques, not vectors: adding at the end leaves earlier elements where they are, and the
    // statement holds pointers to them. A vector that grew would leave the earlier parameters
    // dangling.
    std::deque<tvtString> values;
    std::deque<SQLLEN> indicators;
};

// Fetches until no data; every row goes to `row`. A result other than those `accepted` (beside no
// data) is a CLI error.
template <typename Row>
bool fetchAll(Query& query, bool acceptInformation, Row row)
{
    for (;;) {
        const SQLRETURN result = query.fetch();
        if (result == SQL_NO_DATA)
            return true;
        // Success with information is what a value cut to its buffer gives. Unless the caller
        // accepts that, a truncated name ends the fetch as an error instead of entering the list
        // as a wrong name.
        if (result != SQL_SUCCESS && !(acceptInformation && result == SQL_SUCCESS_WITH_INFO))
            return query.failed();
        // The bound buffers hold this row only until the next fetch, so the callback has to copy
        // what it keeps.
        row();
    }
}

struct TypeEntry {
    const char* schema;
    const char* name;
    std::int32_t code;
};

// Matched on schema and name together, so a type called POINT in a schema other than TERROVA is
// not taken for a geometry. Several names may share a code: DECIMAL and NUMERIC both give 13,
// INTEGER and SMALLINT both give 8.
const TypeEntry typeTable[] = {
    {"SYSIBM", "CHARACTER", 110},  {"SYSIBM", "VARCHAR", 116},       {"SYSIBM", "LONG VARCHAR", 122},
    {"SYSIBM", "DECIMAL", 13},     {"SYSIBM", "NUMERIC", 13},        {"SYSIBM", "INTEGER", 8},
    {"SYSIBM", "SMALLINT", 8},     {"SYSIBM", "DOUBLE", 11},         {"SYSIBM", "FLOAT", 11},
    {"SYSIBM", "REAL", 11},        {"SYSIBM", "DATE", 100},          {"SYSIBM", "TIME", 101},
    {"SYSIBM", "TIMESTAMP", 102},  {"TERROVA", "POINT", 32},         {"TERROVA", "LINESTRING", 52},
    {"TERROVA", "CIRCULARARC", 56}, {"TERROVA", "POLYGON", 80},      {"TERROVA", "CIRCLE", 68},
    {"TERROVA", "GEOMETRY", 16},
};

} // namespace

// Dropping the connection also forgets the names, so they cannot be applied to a later one by
// accident. Changing from one live connection to another keeps them.
void tvdCatalog::setConnection(SQLHDBC handle)
{
    connection = handle;
    if (!handle) {
        catalog.assign("");
        schema.assign("");
        table.assign("");
    }
}

// Stored in upper case, as DB2 does with undelimited names, because the queries compare them
// exactly. A null name becomes an empty one.
void tvdCatalog::setNames(const char* catalogName, const char* schemaName, const char* tableName)
{
    catalog.assign(catalogName ? catalogName : "").toUpper();
    schema.assign(schemaName ? schemaName : "").toUpper();
    table.assign(tableName ? tableName : "").toUpper();
}

bool tvdCatalog::fail(std::int32_t failure, const tvtString& failureText)
{
    code = failure;
    text = failureText;
    return false;
}

// Meant for use right after a method has returned false. Success usually resets the code to 0 but
// leaves the text, so an old text alone is no sign of a failure.
void tvdCatalog::report(tvuMessage& message) const
{
    if (code == cliError || code == bindFailure)
        message.setError(code, text.c_str());
    else
        message.setError(code, text);
}

// Plain schema.table for messages; SQL text takes its names through tvdIdentifier and
// tvdQualifiedName instead.
tvtString tvdCatalog::tableText() const
{
    tvtString result(schema);
    result.append(".").append(table);
    return result;
}

// Compares exactly, so blank-padded catalog values must be trimmed first. An unlisted type such as
// SYSIBM BIGINT gives 0.
std::int32_t tvdCatalog::typeCode(const tvtString& typeSchema, const tvtString& typeName)
{
    for (const TypeEntry& entry : typeTable)
        if (typeSchema == entry.schema && typeName == entry.name)
            return entry.code;
    return 0;
}

// Lets the database make the value, so that clients need not agree on a counter.
bool tvdCatalog::uniqueName(tvtString& name)
{
    Query query(*this);
    tvdBuffer value(32768);
    if (!query.open() || !query.execute("VALUES GENERATE_UNIQUE()") || !query.bind(1, value))
        return false;
    const SQLRETURN result = query.fetch();
    if (result == SQL_NO_DATA)
        return fail(220, "Can't generate unique name.");
    if (!SQL_SUCCEEDED(result))
        return query.failed();
    // GENERATE_UNIQUE returns bit data, which CLI turns into hexadecimal digits when fetched as
    // characters. The piece taken is thus valid inside an identifier, and the prefix makes the
    // name begin with a letter.
    name.assign("TV").append(bufferText(value).substring(2, 16));
    code = 0;
    return true;
}

// The name is compared as given, without upper-casing; the first argument is ignored. A missing
// schema is failure 272, which tells it from a query that failed.
bool tvdCatalog::schemaExists(const char*, const char* schemaName)
{
    Query query(*this);
    if (!query.open() || !query.value(schemaName) ||
        !query.execute("select SCHEMANAME from SYSCAT.SCHEMATA where SCHEMANAME = ? FOR READ ONLY"))
        return false;
    const SQLRETURN result = query.fetch();
    if (result == SQL_NO_DATA)
        return fail(272, tvtString("The schema '").append(schemaName).append("' doesn't exist."));
    if (!SQL_SUCCEEDED(result))
        return query.failed();
    code = 0;
    return true;
}

// Names are matched in the case given. No table type is passed to the catalog call, so a view or
// an alias of that name counts as existing too.
bool tvdCatalog::tableExists(const char*, const char* schemaName, const char* tableName)
{
    const tvtString wantedSchema(schemaName), wantedTable(tableName);
    Query query(*this);
    if (!query.open())
        return false;
    // The catalog call takes patterns: every row it gives is compared whole.
    if (!SQL_SUCCEEDED(SQLTables(query.handle(), nullptr, 0, sqlText(wantedSchema.c_str()),
                                 static_cast<SQLSMALLINT>(wantedSchema.length()), sqlText(wantedTable.c_str()),
                                 static_cast<SQLSMALLINT>(wantedTable.length()), nullptr, 0)))
        return query.failed();
    tvdBuffer foundSchema(257), foundTable(257);
    if (!query.bind(2, foundSchema) || !query.bind(3, foundTable))
        return false;
    // An underscore in a pattern stands for one arbitrary character: a search for ROAD_1 may
    // return ROADX1 first, so the loop goes on until a row equals both names or the rows run out.
    for (;;) {
        const SQLRETURN result = query.fetch();
        if (result == SQL_NO_DATA)
            return fail(273, tvtString("The table '")
                                 .append(wantedSchema)
                                 .append(".")
                                 .append(wantedTable)
                                 .append("' doesn't exist."));
        if (!SQL_SUCCEEDED(result))
            return query.failed();
        if (bufferText(foundSchema) == wantedSchema && bufferText(foundTable) == wantedTable) {
            code = 0;
            return true;
        }
    }
}

bool tvdCatalog::columnExists(const char*, const char* schemaName, const char* tableName, const char* columnName)
{
    // Upper-cased copies go to the query, while the message below repeats the names as the caller
    // spelled them.
    tvtString upperSchema(schemaName), upperTable(tableName), upperColumn(columnName);
    Query query(*this);
    if (!query.open() ||
        !query.values3(upperSchema.toUpper().c_str(), upperTable.toUpper().c_str(), upperColumn.toUpper().c_str()) ||
        !query.execute("select COLNAME from SYSCAT.COLUMNS where TABSCHEMA = ? and TABNAME = ? and COLNAME = ? "
                       "for read only"))
        return false;
    const SQLRETURN result = query.fetch();
    if (result == SQL_NO_DATA)
        return fail(274, tvtString("There is no column '")
                             .append(columnName)
                             .append("' in table '")
                             .append(schemaName)
                             .append(".")
                             .append(tableName)
                             .append("'."));
    if (!SQL_SUCCEEDED(result))
        return query.failed();
    code = 0;
    return true;
}

// Asks about the table given to setNames.
bool tvdCatalog::columnExists(const char* columnName)
{
    return columnExists(catalog.c_str(), schema.c_str(), table.c_str(), columnName);
}

// Needs no connection: the list comes from the client's own configuration, through an environment
// handle made for this call. Names are appended to what the list already holds.
bool tvdCatalog::dataSources(Names* names)
{
    if (!names)
        return true;
    SQLHENV environment = nullptr;
    const SQLRETURN allocated = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment);
    // Without an environment there is no handle to ask for diagnostics, so the CLI return value
    // itself becomes the code.
    if (allocated != SQL_SUCCESS)
        return fail(allocated, "Cannot allocate a CLI environment handle");
    for (;;) {
        SQLCHAR name[33] = {}, description[255] = {};
        SQLSMALLINT nameLength = 0, descriptionLength = 0;
        const SQLRETURN result = SQLDataSources(environment, SQL_FETCH_NEXT, name, sizeof name, &nameLength,
                                                description, sizeof description, &descriptionLength);
        if (result == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(result)) {
            // The diagnostics belong to the handle and must be read before it is freed.
            fail(cliError, tvdCLIDiagnostics(environment, SQL_HANDLE_ENV));
            SQLFreeHandle(SQL_HANDLE_ENV, environment);
            return false;
        }
        names->push_back(tvtString(reinterpret_cast<const char*>(name)).trimRight());
    }
    SQLFreeHandle(SQL_HANDLE_ENV, environment);
    return true;
}

bool tvdCatalog::databaseName(tvtString& name)
{
    char buffer[255] = {};
    SQLSMALLINT length = 0;
    // Only plain success is accepted, so a name cut to the buffer is a failure and the caller's
    // string stays untouched.
    if (SQLGetInfo(connection, SQL_DATABASE_NAME, buffer, sizeof buffer, &length) != SQL_SUCCESS)
        return fail(cliError, tvdCLIDiagnostics(connection, SQL_HANDLE_DBC));
    name.assign(buffer);
    return true;
}

bool tvdCatalog::schemaNames(const char*, Names* names)
{
    if (!names)
        return true;
    Query query(*this);
    tvdBuffer name(19);
    if (!query.open() || !query.bind(1, name))
        return false;
    const SQLRETURN result =
        SQLExecDirect(query.handle(), sqlText("SELECT SCHEMANAME FROM SYSCAT.SCHEMATA FOR READ ONLY"), SQL_NTS);
    // An empty result is let through here; the fetch below then ends at once and the list gains
    // nothing.
    if (!SQL_SUCCEEDED(result) && result != SQL_NO_DATA)
        return query.failed();
    if (!fetchAll(query, false, [&] {
            const tvtString fetched = bufferText(name);
            // Leaves out the system schemas, such as SYSIBM and SYSCAT, by their first three
            // letters; a user's schema called SYSTEST would be left out as well.
            if (fetched.substring(0, 3) != "SYS")
                names->push_back(tvtString(fetched).trimRight());
        }))
        return false;
    code = 0;
    return true;
}

bool tvdCatalog::tableNames(const char*, const char* schemaName, Names* names)
{
    if (!names)
        return true;
    // Both preconditions are tested before the list is cleared, so a call refused here leaves the
    // caller's old names in place.
    if (!connection)
        return fail(noConnection, "No connection");
    if (!schemaName)
        return fail(262, "No schema name specified.");
    names->clear();
    Query query(*this);
    const tvtString wantedSchema(schemaName);
    if (!query.open())
        return false;
    if (!SQL_SUCCEEDED(SQLTables(query.handle(), nullptr, 0, sqlText(wantedSchema.c_str()),
                                 static_cast<SQLSMALLINT>(wantedSchema.length()), nullptr, 0, nullptr, 0)))
        return query.failed();
    tvdBuffer name(19);
    if (!query.bind(3, name) ||
        !fetchAll(query, false, [&] { names->push_back(tvtString(bufferText(name)).trimRight()); }))
        return false;
    code = 0;
    return true;
}

// A table without a primary key is no failure: the answer is true with an empty list. With a null
// list the rows are still fetched, but only success or failure is told.
bool tvdCatalog::primaryKeyColumns(Names* names)
{
    Query query(*this);
    if (!query.open())
        return false;
    if (!SQL_SUCCEEDED(SQLPrimaryKeys(query.handle(), catalog.length() ? sqlText(catalog.c_str()) : nullptr,
                                      SQL_NTS, sqlText(schema.c_str()), SQL_NTS, sqlText(table.c_str()), SQL_NTS)))
        return query.failed();
    tvdBuffer name(255);
    if (!query.bind(4, name)) {
        // The failed bind has already recorded 200 with its diagnostics; this changes the code to
        // 222 and keeps that text.
        code = bindFailure;
        return false;
    }
    if (names)
        names->clear();
    if (!fetchAll(query, false, [&] {
            if (names)
                names->push_back(bufferText(name));
        }))
        return false;
    code = 0;
    return true;
}

// Describes one column, or with a null columnName the whole table in column order. The lists asked
// for are filled in step, so index i means the same column in each; typeNames is filled only when
// types is asked for too.
bool tvdCatalog::describeColumns(const char* columnName, Names* names, Numbers* types, Numbers* lengths,
                                 Numbers* scales, Names* typeNames)
{
    Query query(*this);
    tvtString sql("select TYPESCHEMA, TYPENAME, LENGTH, SCALE");
    // The name is selected only when it is not already known, and last, so that the other columns
    // keep positions 1 to 4 in both forms of the query.
    if (!columnName)
        sql.append(", COLNAME");
    sql.append(" from SYSCAT.COLUMNS where TABNAME = ? and TABSCHEMA = ?");
    if (columnName)
        sql.append(" and COLNAME = ?");
    sql.append(" order by COLNO FOR READ ONLY");
    // Table before schema, as the markers stand in the SQL; the column name is third when given.
    if (!query.open() || !query.value(table.c_str()) || !query.value(schema.c_str()) ||
        (columnName && !query.value(columnName)) || !query.execute(sql))
        return false;

    // Column names come whole (up to DB2's 128 characters), so that a reader can tell one it cannot
    // select by its first 18.
    tvdBuffer name(129), typeSchema(9), typeName(19);
    // LENGTH is fetched in 32 bits: a declared length beyond 32767 would not fit 16.
    std::int32_t length = 0;
    std::int16_t scale = 0;
    SQLLEN lengthIndicator = 0, scaleIndicator = 0;
    // Binds only what will be read. The name is bound for lengths even when no names are wanted,
    // because measuring a geometry column below needs it.
    if ((names && !columnName && !query.bind(5, name)) ||
        (!names && !columnName && lengths && !query.bind(5, name)) ||
        (types && (!query.bind(1, typeSchema) || !query.bind(2, typeName))) ||
        (lengths && !query.bind(3, SQL_C_LONG, &length, 0, &lengthIndicator)) ||
        (scales && !query.bind(4, SQL_C_SHORT, &scale, 0, &scaleIndicator)))
        return false;
    if (names)
        names->clear();
    if (typeNames)
        typeNames->clear();
    for (Numbers* list : {types, lengths, scales})
        if (list)
            list->clear();

    int rows = 0;
    // Information is accepted here, so a warning on one row does not lose the description of the
    // whole table.
    if (!fetchAll(query, true, [&] {
            ++rows;
            const tvtString column = columnName ? tvtString(columnName) : bufferText(name);
            if (names)
                names->push_back(column);
            if (lengths)
                lengths->push_back(length);
            if (scales)
                scales->push_back(scale);
            if (types) {
                const tvtString owner = tvTrimRight(bufferText(typeSchema));
                // For a geometry column the declared length is replaced by the longest value
                // stored. A second catalog on the same connection asks for it: its code and text
                // are its own, so a failed measurement gives 0 and does not disturb this fetch.
                if (owner == "TERROVA" && lengths) {
                    tvdCatalog inner(connection);
                    inner.schema = schema;
                    inner.table = table;
                    lengths->back() = inner.maxBlobLength(column.c_str());
                }
                types->push_back(typeCode(owner, tvTrimRight(bufferText(typeName))));
                if (typeNames)
                    typeNames->push_back(tvTrimRight(bufferText(typeName)));
            }
        }))
        return false;
    // The catalog query succeeds even for an unknown name, so no rows is what tells a missing
    // column (274) or a table without columns, which includes a missing table (273).
    if (rows == 0) {
        if (columnName)
            return fail(274, tvtString("There is no column '")
                                 .append(columnName)
                                 .append("' in the table '")
                                 .append(tableText())
                                 .append("'."));
        return fail(273, tvtString("No column found in the table '").append(tableText()).append("'."));
    }
    code = 0;
    return true;
}

bool tvdCatalog::columnType(const char* columnName, std::int32_t& type)
{
    Query query(*this);
    tvdBuffer name(19);
    if (!query.open() || !query.bind(1, name) || !query.values3(table.c_str(), schema.c_str(), columnName) ||
        !query.execute("select TYPENAME from SYSCAT.COLUMNS where TABNAME = ? and TABSCHEMA = ? and COLNAME = ?"))
        return false;
    const SQLRETURN result = query.fetch();
    if (result == SQL_NO_DATA)
        return fail(274, tvtString("There is no column '")
                             .append(columnName)
                             .append("' in table '")
                             .append(tableText())
                             .append("'."));
    if (!SQL_SUCCEEDED(result))
        return query.failed();
    // Uses the geometry type numbering of tvGeometryTypeFromName, from the type name alone, and
    // not the codes of typeTable.
    type = tvGeometryTypeFromName(tvTrimRight(bufferText(name)).c_str());
    code = 0;
    return true;
}

// One query serves the three public variants: the geometry columns of the table, optionally
// narrowed to those with or without a row in GEOMETRY_COLUMNS.
bool tvdCatalog::geometricColumnFamily(Registration which, Names* names, Numbers* types)
{
    Query query(*this);
    tvtString sql("select COLNAME, TYPENAME from SYSCAT.COLUMNS where TYPESCHEMA = 'TERROVA' and TABNAME = ? "
                  "and TABSCHEMA = ?");
    if (which != Registration::any)
        sql.append(which == Registration::registered ? " and COLNAME in" : " and COLNAME not in")
            .append(" (select F_GEOMETRY_COLUMN from TERROVA.GEOMETRY_COLUMNS where F_TABLE_SCHEMA = ? and "
                    "F_TABLE_NAME = ?)");
    sql.append(" FOR READ ONLY");
    // The order of the values changes halfway: the outer query asks for table then schema, the
    // subquery for schema then table. The second pair is bound only when the subquery is there, as
    // the counts of markers and values must agree.
    if (!query.open() || !query.value(table.c_str()) || !query.value(schema.c_str()) ||
        (which != Registration::any && (!query.value(schema.c_str()) || !query.value(table.c_str()))) ||
        !query.execute(sql))
        return false;
    tvdBuffer name(19), typeName(19);
    if ((names && !query.bind(1, name)) || (types && !query.bind(2, typeName)))
        return false;
    if (names)
        names->clear();
    if (types)
        types->clear();
    int rows = 0;
    if (!fetchAll(query, false, [&] {
            ++rows;
            if (names)
                names->push_back(bufferText(name));
            if (types)
                types->push_back(tvGeometryTypeFromName(tvTrimRight(bufferText(typeName)).c_str()));
        }))
        return false;
    // No geometry column at all is an error, but an empty registered or unregistered list is a
    // normal answer.
    if (rows == 0 && which == Registration::any)
        return fail(274, tvtString("No geometric column found in the table '").append(tableText()).append("'."));
    code = 0;
    return true;
}

bool tvdCatalog::geometricColumns(Names* names, Numbers* types)
{
    return geometricColumnFamily(Registration::any, names, types);
}

bool tvdCatalog::registeredGeometricColumns(Names* names, Numbers* types)
{
    return geometricColumnFamily(Registration::registered, names, types);
}

bool tvdCatalog::unregisteredGeometricColumns(Names* names, Numbers* types)
{
    return geometricColumnFamily(Registration::unregistered, names, types);
}

bool tvdCatalog::geometryTableNames(const char* catalogName, const char* schemaName, Names* names)
{
    if (!names)
        return true;
    if (!schemaName)
        return fail(262, "No schema specified.");
    Query query(*this);
    tvdBuffer name(256);
    // A table has one metadata row per registered geometry column; distinct makes a table with two
    // of them appear once.
    tvtString sql("select distinct F_TABLE_NAME from TERROVA.GEOMETRY_COLUMNS where ");
    if (catalogName)
        sql.append("F_TABLE_CATALOG = ? and ");
    sql.append("F_TABLE_SCHEMA = ? order by F_TABLE_NAME FOR READ ONLY");
    // The optional catalog name has to be bound first, as its marker precedes that of the schema.
    if (!query.open() || !query.bind(1, name) || (catalogName && !query.value(catalogName)) ||
        !query.value(schemaName) || !query.execute(sql) || !fetchAll(query, false, [&] {
            if (!isNull(name))
                names->push_back(bufferText(name));
        }))
        return false;
    code = 0;
    return true;
}

// Reads the metadata only, so a geometry column that was never registered is not listed;
// registeredGeometricColumns starts from the table's real columns instead.
bool tvdCatalog::geometryColumnNames(Names* names)
{
    if (!names)
        return true;
    Query query(*this);
    tvdBuffer name(256);
    if (!query.open() || !query.bind(1, name) || !query.value(schema.c_str()) || !query.value(table.c_str()) ||
        !query.execute("select F_GEOMETRY_COLUMN from TERROVA.GEOMETRY_COLUMNS where F_TABLE_SCHEMA = ? and "
                       "F_TABLE_NAME = ? order by F_GEOMETRY_COLUMN FOR READ ONLY") ||
        !fetchAll(query, false, [&] {
            if (!isNull(name))
                names->push_back(bufferText(name));
        }))
        return false;
    code = 0;
    return true;
}

// Returns 0 for a failure as well as for a table with no rows or only NULL geometries. The
// database has to measure the column's values, so the cost grows with the table.
std::int32_t tvdCatalog::maxBlobLength(const char* columnName)
{
    Query query(*this);
    if (!query.open())
        return 0;
    tvtString sql("SELECT MAX(LENGTH(TERROVA.BLOB(");
    // Identifiers cannot be passed as parameter markers, so the names become part of the statement
    // text.
    sql.append(tvdIdentifier(columnName))
        .append("))) FROM ")
        .append(tvdQualifiedName(schema, table));
    std::int32_t maximum = 0;
    SQLLEN indicator = 0;
    if (!query.execute(sql) || !query.bind(1, SQL_C_LONG, &maximum, 0, &indicator))
        return 0;
    const SQLRETURN result = query.fetch();
    if (result != SQL_SUCCESS) {
        code = result;
        return 0;
    }
    // MAX over no values still returns one row, holding NULL; maximum is then not a fetched value.
    return indicator == SQL_NULL_DATA ? 0 : maximum;
}

// A registered column whose file name is NULL succeeds with an empty name; only a column without a
// metadata row fails, with 274.
bool tvdCatalog::indexFileName(const char* columnName, tvtString& name)
{
    Query query(*this);
    tvdBuffer value(256);
    if (!query.open())
        return false;
    if (!query.bind(1, value)) {
        code = bindFailure;
        return false;
    }
    if (!query.values3(schema.c_str(), table.c_str(), columnName) ||
        !query.execute("select INDEX_FILENAME from TERROVA.GEOMETRY_COLUMNS where F_TABLE_SCHEMA = ? and "
                       "F_TABLE_NAME = ? and F_GEOMETRY_COLUMN = ? FOR READ ONLY"))
        return false;
    const SQLRETURN result = query.fetch();
    if (result == SQL_NO_DATA)
        return fail(274, tvtString("'")
                             .append(columnName)
                             .append("' of '")
                             .append(tableText())
                             .append("' isn't registered in the metadata."));
    if (!SQL_SUCCEEDED(result))
        return query.failed();
    code = 0;
    name.assign(isNull(value) ? "" : value.c_str());
    return true;
}

bool tvdCatalog::isRegistered(const char* columnName)
{
    // The file name is not wanted, only whether the row exists. False can also mean that the query
    // failed: code 274 is the real no.
    tvtString scratch;
    if (!indexFileName(columnName, scratch))
        return false;
    code = 0;
    return true;
}

// Tells two failures apart: 111 when the table has no row in INDEX_COLUMNS, 112 when the row is
// there but names no column. With 112 the caller's name is emptied, with 111 it is left as it was.
bool tvdCatalog::idColumn(tvtString& name)
{
    Query query(*this);
    tvdBuffer value(255);
    if (!query.open())
        return false;
    if (!query.bind(1, value)) {
        code = bindFailure;
        return false;
    }
    // TABLE is a reserved word: the column is named delimited.
    if (!query.value(schema.c_str()) || !query.value(table.c_str()) ||
        !query.execute("select ID_COLUMN from TERROVA.INDEX_COLUMNS where SCHEMA = ? and \"TABLE\" = ? "
                       "FOR READ ONLY"))
        return false;
    const SQLRETURN result = query.fetch();
    if (result == SQL_NO_DATA)
        return fail(111, tvtString("The table '").append(tableText()).append("' isn't registered in the metadata."));
    if (!SQL_SUCCEEDED(result))
        return query.failed();
    code = 0;
    if (isNull(value)) {
        name.assign("");
        return fail(112, tvtString("The table '")
                             .append(tableText())
                             .append("' isn't correctly registered in the metadata."));
    }
    name.assign(value.c_str());
    return true;
}
