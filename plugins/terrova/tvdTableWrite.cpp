#include "tvdTableWrite.h"

#include "tvAdmin.h"
#include "tvdCatalog.h"
#include "tvdColumnShape.h"
#include "tvdConnection.h"
#include "tvdIdentifier.h"
#include "tvuFeature.h"

#include <string>
#include <vector>

using namespace db2cli;

namespace {

constexpr std::int32_t commitInterval = 100;
constexpr std::int32_t int32Type = 8;
constexpr std::int32_t connectionLost = 18;

const SQLCHAR* sqlText(const tvtString& text)
{
    return reinterpret_cast<const SQLCHAR*>(text.c_str());
}

// The columns in the order of the CREATE TABLE and the INSERT: key, value, geometry.
template <typename Table, typename Visit>
bool eachColumn(Table& table, Visit visit)
{
    for (auto* columns : {&table.keyColumns, &table.valueColumns, &table.geometryColumns})
        for (auto& column : *columns)
            if (!visit(*column))
                return false;
    return true;
}

} // namespace

void tvdCommitLedger::reportLoss(tvuMessage& message, const tvtString& diagnostics)
{
    if (lost)
        return;
    lost = true;
    message.setError(connectionLost, std::to_string(committed).c_str(), diagnostics.c_str());
}

tvdTableWrite::~tvdTableWrite()
{
    statement.release();
}

void tvdTableWrite::addGeometryColumn(std::int32_t tvType, bool)
{
    tvdTable::addGeometryColumn(tvType, typedGeometry);
}

void tvdTableWrite::setCompanionGeometry(bool flag)
{
    companionGeometry = typedGeometry && flag;
}

void tvdTableWrite::setTypedGeometry(bool flag)
{
    typedGeometry = flag;
    if (!flag)
        companionGeometry = false;
}

bool tvdTableWrite::setName(const tvtString& text)
{
    if (!tvdTable::setName(text))
        return false;
    sqlTableName_ = tvdSqlName(name, 18);
    return true;
}

bool tvdTableWrite::setSchema(const tvtString& text)
{
    tvtString trimmed(text);
    trimmed.trimLeft().trimRight();
    if (trimmed.length() == 0)
        return false;
    schema_ = tvdSqlName(trimmed, 8);
    return true;
}

bool tvdTableWrite::setServer(const tvtString& text)
{
    tvtString trimmed(text);
    trimmed.trimLeft().trimRight();
    if (trimmed.length() == 0)
        return false;
    server = trimmed.toUpper();
    return true;
}

bool tvdTableWrite::setConnectionHandle(SQLHDBC handle)
{
    connectionHandle = handle;
    return handle != nullptr;
}

void tvdTableWrite::useAutoKey(const tvtString& keyName)
{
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
    const tvtString diagnostics = tvdCLIDiagnostics(handle, type);
    if (tvdConnectionLost(connectionHandle))
        ledger->reportLoss(message, diagnostics);
    else
        message.setError(code, diagnostics.c_str());
    return false;
}

bool tvdTableWrite::run(const tvtString& sql, bool acceptNoData)
{
    const SQLRETURN result = SQLExecDirect(statement.handle(), sqlText(sql), SQL_NTS);
    return SQL_SUCCEEDED(result) || (acceptNoData && result == SQL_NO_DATA) ||
           cliFailure(200, statement.handle(), SQL_HANDLE_STMT);
}

bool tvdTableWrite::commit()
{
    if (SQLEndTran(SQL_HANDLE_DBC, connectionHandle, SQL_COMMIT) != SQL_SUCCESS ||
        tvdConnectionLost(connectionHandle))
        return cliFailure(200, connectionHandle, SQL_HANDLE_DBC);
    ledger->commit();
    return true;
}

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
        if (catalog.code != 272) {
            message.setError(catalog.code, catalog.text.c_str());
            return false;
        }
        return createSchema();
    }
    if (!catalog.tableExists(nullptr, schema_.c_str(), sqlTableName_.c_str())) {
        if (catalog.code != 273) {
            message.setError(catalog.code, catalog.text.c_str());
            return false;
        }
        statement.release();
        return queueCreateTable();
    }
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
    if (fetched == SQL_NO_DATA) {
        statement.closeCursor();
        message.setError(274, column.sqlName.c_str(), sqlTableName_.c_str());
        return false;
    }
    if (!SQL_SUCCEEDED(fetched))
        return cliFailure(200, h, SQL_HANDLE_STMT);
    const tvtString type = tvtString(typeName.c_str()).trimRight();
    if (!column.acceptsType(type.c_str(), length, scale) && !column.adoptType(type, length, scale)) {
        statement.closeCursor();
        message.setError(275, column.sqlName.c_str(), type.c_str());
        return false;
    }
    if (!statement.closeCursor())
        return statementFailure(statement);
    statement.resetParameters();
    return true;
}

bool tvdTableWrite::createSchema()
{
    if (!run(tvtString("CREATE SCHEMA ").append(tvdIdentifier(schema_)), false))
        return false;
    statement.release();
    return queueCreateTable();
}

bool tvdTableWrite::queueCreateTable()
{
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
    if (tableExists)
        queuedStatements.push_back(tvtString("DELETE FROM ").append(tvdQualifiedName(schema_, sqlTableName_)));
}

bool tvdTableWrite::createInDatabase()
{
    if (prepared)
        return false;
    if (!statement.allocate(connectionHandle))
        return statementFailure(statement);
    // Each queued statement runs once: a failure later on must not run it again.
    while (!queuedStatements.empty()) {
        if (!run(queuedStatements.front(), true))
            return false;
        queuedStatements.pop_front();
    }
    if (geometryColumns.empty() || tableExists || registered)
        return true;
    return registerSpatialTable();
}

bool tvdTableWrite::registerSpatialTable()
{
    const bool keyUsable = keyColumns.size() == 1 && keyColumns.front()->tvType == int32Type;
    std::vector<const char*> names;
    std::vector<int> srids;
    for (auto& column : geometryColumns) {
        names.push_back(column->sqlName.c_str());
        srids.push_back(static_cast<tvdColumnShape&>(*column).spatialReference());
    }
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
    return commit();
}

bool tvdTableWrite::readMaxKey()
{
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
    if (fetched == SQL_SUCCESS && indicator != SQL_NULL_DATA)
        nextKey = maximum + 1;
    statement.closeCursor();
    statement.unbind();
    statement.resetParameters();
    return true;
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
    if (!prepareInsert())
        return false;
    SQLUSMALLINT number = 1;
    if (autoKey) {
        if (!SQL_SUCCEEDED(SQLBindParameter(statement.handle(), number, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0,
                                            0, &nextKey, 0, nullptr)))
            return cliFailure(222, statement.handle(), SQL_HANDLE_STMT);
        number = static_cast<SQLUSMALLINT>(number + keyColumns.size());
    } else {
        for (auto& column : keyColumns)
            if (!column->bindParameter(statement.handle(), number++))
                return cliFailure(222, statement.handle(), SQL_HANDLE_STMT);
    }
    for (auto* columns : {&valueColumns, &geometryColumns})
        for (auto& column : *columns)
            if (!column->bindParameter(statement.handle(), number++))
                return message.code() != 0 ? false : cliFailure(222, statement.handle(), SQL_HANDLE_STMT);
    prepared = true;
    return true;
}

bool tvdTableWrite::prepareInsert()
{
    tvtString sql("INSERT INTO ");
    sql.append(tvdQualifiedName(schema_, sqlTableName_)).append(" (");
    std::size_t count = 0;
    eachColumn(*this, [&](tvdColumn& column) {
        sql.append(count++ ? ", " : "").append(tvdIdentifier(column.sqlName));
        return true;
    });
    sql.append(") VALUES (");
    for (std::size_t i = 0; i < count; ++i)
        sql.append(i ? ", ?" : "?");
    sql.append(")");
    return SQL_SUCCEEDED(SQLPrepare(statement.handle(), sqlText(sql), SQL_NTS)) ||
           cliFailure(200, statement.handle(), SQL_HANDLE_STMT);
}

bool tvdTableWrite::writeRow(tvuFeature& feature)
{
    if (!prepared && (!createInDatabase() || !prepare()))
        return false;
    if (!autoKey)
        for (auto& column : keyColumns)
            if (!column->fromFeature(feature))
                return false;
    for (auto& column : valueColumns)
        if (!column->fromFeature(feature))
            return false;
    if (geometryColumns.size() == 1 && !geometryColumns.front()->fromFeature(feature)) {
        const std::int32_t failure = message.code();
        if (strictGeometry || (failure >= 150 && failure <= 199))
            return false;
    }
    ++rowCount;
    return executeRow();
}

bool tvdTableWrite::executeRow()
{
    const SQLRETURN result = SQLExecute(statement.handle());
    const bool executed = SQL_SUCCEEDED(result) || cliFailure(200, statement.handle(), SQL_HANDLE_STMT);
    if (executed)
        ++ledger->written;
    ++nextKey;
    if (rowCount % commitInterval == commitInterval - 1 && !commit())
        return false;
    return executed;
}

bool tvdTableWrite::writeCollectedRows()
{
    const std::int32_t rows = rowCount;
    if (!createInDatabase() || !prepare())
        return false;
    setDirectValues(true);
    for (std::int32_t r = 0; r < rows; ++r) {
        rowCount = r;
        if (!eachColumn(*this, [](tvdColumn& column) { return column.takeCollectedValue(); }) || !executeRow())
            return false;
        eachColumn(*this, [](tvdColumn& column) {
            column.dropCollectedValue();
            return true;
        });
    }
    return true;
}
