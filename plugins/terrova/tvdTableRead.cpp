/*
 * Turns the rows of an existing DB2 table into features. describe builds the columns from the
 * catalog, openSelect names and binds them in one SELECT, and nextFeature, called until it answers
 * false, fetches a row through fetchRow when the last one is used up. Two members hold the
 * position between calls: a rowCount of -1 marks a table whose SELECT has not been opened since
 * describe, and a geometryIndex equal to the number of geometry columns asks for a new row.
 * countRows, extent and storedGeometryTypes run statements of their own and leave that position
 * alone.
 */
#include "tvdTableRead.h"

#include "tvdCatalog.h"
#include "tvdColumn.h"
#include "tvdConnection.h"
#include "tvdDB2CLIInputStream.h"
#include "tvdIdentifier.h"
#include "tvfOBR100.h"
#include "tvtCoordinate.h"
#include "tvuFeature.h"

#include <string>

using namespace db2cli;

namespace {

// Rows fetched between two commits; the SELECT's cursor has to stay usable across them.
constexpr std::int32_t commitInterval = 100;
constexpr std::int32_t unselectableColumn = 19;

// The caller carries `first` through all three lists, so no comma leads the text when an earlier
// list is empty: values A and B, no keys and geometry G give A, B, G.
template <typename Columns>
void appendNames(tvtString& text, const Columns& columns, bool& first)
{
    for (const auto& column : columns) {
        if (!first)
            text.append(", ");
        text.append(tvdIdentifier(column->sqlName));
        first = false;
    }
}

} // namespace

tvdTableRead::~tvdTableRead()
{
    // The handle depends on its connection, so the table has to be destroyed, or releaseStatement
    // called, before that connection is closed.
    statement.release();
}

bool tvdTableRead::setName(const tvtString& tableName)
{
    // The base keeps the old name when it refuses an empty one; returning here keeps sqlTableName_
    // in step with it.
    if (!tvdTable::setName(tableName))
        return false;
    sqlTableName_ = tvdSqlName(name, 18);
    return true;
}

bool tvdTableRead::setSchema(const tvtString& schemaName)
{
    if (schemaName.length() == 0) {
        message.setError(272, "");
        return false;
    }
    schema_ = tvdSqlName(tvtString(schemaName).trimRight(), 8);
    return true;
}

bool tvdTableRead::failWithStatement(const tvdStatement& failed)
{
    // A tvdStatement holds the code and text of its own failure; they are copied because `failed`
    // may be a local of the caller.
    message.setError(failed.code, failed.text);
    return false;
}

// The feature types of a row with several geometry columns: the table's name for the attribute
// feature, TABLE_COLUMN for each geometry feature. Schema and data take them from here.
void tvdTableRead::nameFeatureTypes()
{
    // geometryFeatureTypes runs parallel to geometryColumns, so nextFeature can index it with
    // geometryIndex. A table ROADS with the geometry columns AXIS and AREA gives ROADS_AXIS and
    // ROADS_AREA.
    attributeFeatureType = name;
    geometryFeatureTypes.clear();
    for (const auto& column : geometryColumns)
        geometryFeatureTypes.push_back(tvtString(name).append("_").append(column->attributeName));
}

// The SELECT names each column by its SQL name: a catalog name that is not already in that form (lower
// case, accents, more than 18 characters) would select another column, or none.
bool tvdTableRead::isSelectable(const tvdColumn& column)
{
    if (column.sqlName == column.attributeName)
        return true;
    message.setError(unselectableColumn, column.attributeName.c_str(), qualifiedName().c_str());
    return false;
}

bool tvdTableRead::describe(SQLHDBC connection, const tvtString& schemaName, const tvtString& tableName)
{
    geometryIndex = 0;
    if (!connection) {
        message.setError(201);
        return false;
    }
    setName(tableName);
    setSchema(schemaName);
    // storedGeometryTypes works on this connection and so can be asked before openSelect; extent
    // uses the handle openSelect stores.
    describedOn = connection;

    // The schema as the SELECT names it (its first 8 characters, upper case, as the writer writes it),
    // so that a table is found where the writer put it and selected where it was found.
    tvdCatalog catalog(connection);
    catalog.setNames(nullptr, schema_.c_str(), tableName.c_str());
    tvdCatalog::Names names, typeNames;
    tvdCatalog::Numbers types, lengths, scales;
    if (!catalog.describeColumns(nullptr, &names, &types, &lengths, &scales, &typeNames)) {
        catalog.report(message);
        return false;
    }
    // The key flag is false throughout, so the columns of the primary key land among the values
    // too. isSelectable looks at the column just made and therefore has to follow defineColumn.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (!defineColumn(names[i], types[i], lengths[i], scales[i], false, typeNames[i].c_str()) ||
            !isSelectable(*lastColumn))
            return false;
    // keyedBy points at columns that valueColumns owns and must not outlive them. A catalog that
    // cannot tell the key is no failure: messages then name the row by its number alone.
    keyedBy.clear();
    tvdCatalog::Names keys;
    if (catalog.primaryKeyColumns(&keys))
        for (const tvtString& key : keys)
            for (const auto& column : valueColumns)
                if (column->sqlName == key)
                    keyedBy.push_back(column.get());
    // Until openSelect sets it to 0, this makes fetchRow answer false without touching the
    // message.
    rowCount = -1;
    geometryIndex = static_cast<std::int32_t>(geometryColumns.size());
    nameFeatureTypes();
    return !valueColumns.empty() || !keyColumns.empty() || !geometryColumns.empty();
}

bool tvdTableRead::openSelect(SQLHDBC connection, const tvtString& condition)
{
    connectionHandle = connection;
    if (!statement.allocate(connection))
        return failWithStatement(statement);
    // Set to the number of geometry columns so that the first nextFeature fetches a row instead of
    // giving a geometry of a row not yet read.
    geometryIndex = static_cast<std::int32_t>(geometryColumns.size());
    nameFeatureTypes();
    selectText_.assign("SELECT ");
    bool first = true;
    appendNames(selectText_, valueColumns, first);
    appendNames(selectText_, keyColumns, first);
    appendNames(selectText_, geometryColumns, first);
    selectText_.append(" from ").append(tvdQualifiedName(schema_, name));
    if (condition.length() > 0)
        selectText_.append(" WHERE ").append(condition);
    selectText_.append(" for read only");
    const SQLRETURN result =
        SQLExecDirect(statement.handle(), reinterpret_cast<const SQLCHAR*>(selectText_.c_str()), SQL_NTS);
    if (!SQL_SUCCEEDED(result)) {
        message.setError(200, tvdCLIDiagnostics(statement.handle(), SQL_HANDLE_STMT).c_str());
        return false;
    }
    // The bindings follow the order of the names in the SELECT, numbered from 1: two values, one
    // key and one geometry become result columns 1 to 4. Changing one order without the other
    // would put values into the wrong columns.
    SQLUSMALLINT number = 1;
    for (const auto* columns : {&valueColumns, &keyColumns, &geometryColumns})
        for (const auto& column : *columns)
            if (!column->bindColumn(statement.handle(), number++))
                return false;
    rowCount = 0;
    return true;
}

bool tvdTableRead::fetchRow()
{
    if (rowCount == -1)
        return false;
    // The call for row 101 commits before it fetches. The test for rowCount > 0 keeps the first
    // call from committing, as 0 % 100 is 0 too.
    if (rowCount > 0 && rowCount % commitInterval == 0 &&
        SQLEndTran(SQL_HANDLE_DBC, connectionHandle, SQL_COMMIT) != SQL_SUCCESS) {
        message.setError(200, tvdCLIDiagnostics(connectionHandle, SQL_HANDLE_DBC).c_str());
        return false;
    }
    const SQLRETURN result = SQLFetch(statement.handle());
    // A success with a warning, such as a cut-off value, is handled as an error below and its row
    // is not counted.
    if (result == SQL_SUCCESS) {
        ++rowCount;
        return true;
    }
    if (result == SQL_NO_DATA) {
        message.clear();
        return false;
    }
    message.setError(200, tvdCLIDiagnostics(statement.handle(), SQL_HANDLE_STMT).c_str());
    return false;
}

namespace
{

// The value a column fetched, as text; "" for NULL or a kind of value that names no row.
tvtString fetchedText(const tvdColumn& column)
{
    const void* data = column.valueData();
    if (column.isNull() || data == nullptr)
        return tvtString();
    // Integers and text can name a row; a double, for example, gives an empty text, and
    // columnFailed leaves it out.
    if (column.cType == SQL_C_LONG)
        return tvtString(std::to_string(*static_cast<const std::int32_t*>(data)).c_str());
    if (column.cType == SQL_C_CHAR)
        return tvtString(static_cast<const char*>(data)).trimRight();
    return tvtString();
}

} // namespace

bool tvdTableRead::columnFailed(const tvdColumn& column, const char* what)
{
    // Builds a sentence such as: The value in the column WIDTH of the row 12 (ID 7) of the table
    // GEO.ROADS cannot be read. rowCount already includes the fetched row, so the number counts
    // from 1.
    tvtString sentence(what);
    sentence.append(" in the column ").append(column.sqlName).append(" of the row ").append(std::to_string(rowCount).c_str());
    tvtString key;
    // The failing column is passed over because its value is the one that could not be read, and
    // so are parts that give no text. With none left, the brackets are dropped.
    for (const tvdColumn* part : keyedBy) {
        const tvtString value = fetchedText(*part);
        if (part == &column || value.length() == 0)
            continue;
        key.append(key.length() > 0 ? ", " : " (").append(part->sqlName).append(" ").append(value);
    }
    if (key.length() > 0)
        sentence.append(key).append(")");
    sentence.append(" of the table ")
        .append(qualifiedName())
        .append(" cannot be read");
    return tellColumnFailure(columnMessages, sentence, 83);
}

// With two geometry columns a row takes three calls: at geometryIndex 2 it is fetched, the
// attribute feature is given and the index goes to 0; the calls at 0 and 1 give the geometries and
// bring it back to 2. With no or one geometry column the index stays put, so every call fetches.
bool tvdTableRead::nextFeature(tvuFeature& feature)
{
    const auto geometries = static_cast<std::int32_t>(geometryColumns.size());
    const bool newRow = geometryIndex == geometries;
    if (newRow) {
        if (!fetchRow())
            return false;
        feature.setFeatureType(geometries > 1 ? attributeFeatureType : name);
    } else {
        feature.setFeatureType(geometryFeatureTypes.at(static_cast<std::size_t>(geometryIndex)));
    }
    feature.setGeometryType(0);
    // Set before a geometry column writes into the feature; the attribute feature of a table with
    // several geometry columns leaves with this value.
    feature.setAttribute("tv_type", tvtString("tv_none"));
    if (newRow)
        for (const auto* columns : {&valueColumns, &keyColumns})
            for (const auto& column : *columns)
                if (!column->toFeature(feature))
                    return columnFailed(*column, "The value");
    if (geometries == 0)
        return true;
    if (geometries == 1)
        return geometryColumns.front()->toFeature(feature) ||
               columnFailed(*geometryColumns.front(), "The geometry");
    // Ties the features of one row together: rowCount does not change until the next fetch.
    feature.setAttribute("GEOM_KEY", static_cast<std::int32_t>(rowCount));
    if (newRow) {
        geometryIndex = 0;
        return true;
    }
    tvdColumn& geometry = *geometryColumns.at(static_cast<std::size_t>(geometryIndex));
    if (!geometry.toFeature(feature))
        return columnFailed(geometry, "The geometry");
    // Moves on after a success alone; a geometry that failed leaves the index where it was.
    ++geometryIndex;
    return true;
}

std::int32_t tvdTableRead::countRows(SQLHDBC connection)
{
    // 0 is the answer for an empty table and for a failure alike; a failure also sets the message.
    tvdStatement counter;
    if (!counter.allocate(connection)) {
        failWithStatement(counter);
        return 0;
    }
    std::int32_t count = 0;
    SQLLEN indicator = 0;
    if (SQLBindCol(counter.handle(), 1, SQL_C_LONG, &count, 0, &indicator) != SQL_SUCCESS) {
        message.setError(222, tvdCLIDiagnostics(counter.handle(), SQL_HANDLE_STMT).c_str());
        return 0;
    }
    const tvtString sql = tvtString("SELECT COUNT(*) FROM ").append(tvdQualifiedName(schema_, sqlTableName_));
    if (!SQL_SUCCEEDED(SQLExecDirect(counter.handle(), reinterpret_cast<const SQLCHAR*>(sql.c_str()), SQL_NTS)) ||
        !SQL_SUCCEEDED(SQLFetch(counter.handle()))) {
        message.setError(200, tvdCLIDiagnostics(counter.handle(), SQL_HANDLE_STMT).c_str());
        return 0;
    }
    return count;
}

bool tvdTableRead::storedGeometryTypes(std::int32_t geometryColumn, std::set<std::int32_t>& types)
{
    // The header is 34 bytes as this plug-in writes it; room for tags of other writers.
    constexpr int headerBytes = 256;
    if (!describedOn || geometryColumn < 0 ||
        geometryColumn >= static_cast<std::int32_t>(geometryColumns.size()))
        return false;
    // A statement of its own, so that the open SELECT keeps its place.
    tvdStatement query;
    if (!query.allocate(describedOn))
        return false;
    const tvtString column = tvdIdentifier(geometryColumns[geometryColumn]->sqlName);
    const tvtString sql = tvtString("SELECT SUBSTR(TERROVA.BLOB(")
                              .append(column)
                              .append("), 1, ")
                              .append(std::to_string(headerBytes).c_str())
                              .append(") FROM ")
                              .append(tvdQualifiedName(schema_, name))
                              .append(" WHERE ")
                              .append(column)
                              .append(" IS NOT NULL for read only");
    if (!SQL_SUCCEEDED(SQLExecDirect(query.handle(), reinterpret_cast<const SQLCHAR*>(sql.c_str()), SQL_NTS)))
        return false;
    tvdDB2CLIInputStream value;
    tvfOBR100 codec;
    for (;;) {
        // Codes gathered before a failing fetch stay in `types`, so the set is complete only when
        // the answer is true.
        const SQLRETURN fetched = SQLFetch(query.handle());
        if (fetched == SQL_NO_DATA)
            return true;
        if (fetched != SQL_SUCCESS)
            return false;
        value.open(query.handle(), 1);
        // The header may end past the bytes fetched: its type is known once it was read.
        codec.readHeader(&value);
        if (codec.type() != 0)
            types.insert(codec.type());
    }
}

bool tvdTableRead::extent(std::int32_t geometryColumn, tvtBoundingBox& box)
{
    if (!connectionHandle) {
        message.setError(201);
        return false;
    }
    if (geometryColumn < 0 || geometryColumn >= static_cast<std::int32_t>(geometryColumns.size())) {
        message.setError(52);
        return false;
    }
    tvdStatement query;
    if (!query.allocate(connectionHandle))
        return failWithStatement(query);
    // ExtentAsDouble is applied to the geometry of each row, and MIN and MAX fold the corners into
    // one result row.
    const tvtString sql = tvtString("select MIN(XMIN), MIN(YMIN), MAX(XMAX), MAX(YMAX) FROM ")
                              .append(tvdQualifiedName(schema_, sqlTableName_))
                              .append(", TABLE(TERROVA.ExtentAsDouble(")
                              .append(tvdIdentifier(geometryColumns[geometryColumn]->sqlName))
                              .append(")) as T for read only");
    double values[4] = {};
    SQLLEN indicators[4] = {};
    for (SQLUSMALLINT i = 0; i < 4; ++i)
        if (SQLBindCol(query.handle(), i + 1, SQL_C_DOUBLE, &values[i], 0, &indicators[i]) != SQL_SUCCESS) {
            message.setError(222, tvdCLIDiagnostics(query.handle(), SQL_HANDLE_STMT).c_str());
            return false;
        }
    if (!SQL_SUCCEEDED(SQLExecDirect(query.handle(), reinterpret_cast<const SQLCHAR*>(sql.c_str()), SQL_NTS)) ||
        !SQL_SUCCEEDED(SQLFetch(query.handle()))) {
        message.setError(200, tvdCLIDiagnostics(query.handle(), SQL_HANDLE_STMT).c_str());
        return false;
    }
    box = tvtBoundingBox();
    // MIN and MAX over no values are NULL, yet the aggregate still gives a row: a column without
    // values shows here, not as a missing row.
    for (const SQLLEN indicator : indicators)
        if (indicator == SQL_NULL_DATA)
            return true;
    box.resetXY(values[0], values[1]);
    box.extend(values[2], values[3]);
    return true;
}
