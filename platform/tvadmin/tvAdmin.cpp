/*
 * Registers a table's geometry columns by deleting its earlier metadata rows and inserting new
 * ones over the caller's connection. registerTable checks its input, then sends each SQL text
 * through one Statement, which binds the values, executes and keeps the diagnostics of a failure.
 * Every outcome passes through fail or succeed, so the returned bool, the code and the text agree.
 * No step commits or rolls back.
 */
#include "tvAdmin.h"

#include <vector>

using namespace db2cli;

namespace {

// Diagnostic records are numbered from 1, and the loop ends at the first one that can't be read.
// Several messages are joined by line breaks. A message too long for the buffer returns success
// with info, so its beginning is still kept.
std::string diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    std::string text;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR message[512] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN result = SQLGetDiagRec(type, handle, record, state, &native, message, sizeof message, &length);
        if (!SQL_SUCCEEDED(result))
            return text;
        if (record > 1)
            text += '\n';
        text += reinterpret_cast<const char*>(message);
    }
}

// One statement with text values and an integer bound as parameters, run once.
class Statement {
public:
    // A failed allocation does not throw: the reason is read from the connection, as there is no
    // statement to ask, and each later run answers false with that error in place.
    explicit Statement(SQLHDBC connection)
    {
        if (SQLAllocHandle(SQL_HANDLE_STMT, connection, &handle_) != SQL_SUCCESS) {
            error_ = diagnostics(SQL_HANDLE_DBC, connection);
            handle_ = nullptr;
        }
    }
    ~Statement()
    {
        if (handle_)
            SQLFreeHandle(SQL_HANDLE_STMT, handle_);
    }
    // A copy would free the same handle a second time.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Values: text (null for NULL) or, when `number` is given for a marker, that integer.
    bool run(const char* sql, const std::vector<const char*>& texts, const int* number = nullptr)
    {
        if (!handle_)
            return false;
        // CLI stores the addresses of these elements and reads them at execution, so the vector
        // gets its full size now and must not grow after the first bind. The extra element is for
        // the number.
        std::vector<SQLLEN> indicators(texts.size() + 1);
        int value = number ? *number : 0;
        SQLUSMALLINT marker = 1;
        for (size_t i = 0; i < texts.size(); ++i, ++marker) {
            indicators[i] = texts[i] ? SQL_NTS : SQL_NULL_DATA;
            if (!bound(SQLBindParameter(handle_, marker, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 128, 0,
                                        const_cast<char*>(texts[i] ? texts[i] : ""), 0, &indicators[i])))
                return false;
        }
        // The marker already stands one past the texts: with three texts the number is parameter
        // 4, so its ? must be the last in the SQL.
        if (number && !bound(SQLBindParameter(handle_, marker, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0,
                                              &value, 0, &indicators.back())))
            return false;
        const SQLRETURN result = SQLExecDirect(handle_, reinterpret_cast<const SQLCHAR*>(sql), SQL_NTS);
        // SQL_NO_DATA means a DELETE matched no row, the normal case for a table registered for
        // the first time. The diagnostics are read before SQLFreeStmt, because the next call on
        // the handle discards them.
        const bool ran = SQL_SUCCEEDED(result) || result == SQL_NO_DATA || keep(diagnostics(SQL_HANDLE_STMT, handle_));
        // The bindings point at locals of this call, and the next run may have a different number
        // of parameters.
        SQLFreeStmt(handle_, SQL_RESET_PARAMS);
        return ran;
    }

    // Meaningful only after run has answered false; a later success does not clear it.
    const std::string& error() const { return error_; }

private:
    bool bound(SQLRETURN result)
    {
        return SQL_SUCCEEDED(result) || keep(diagnostics(SQL_HANDLE_STMT, handle_));
    }
    // Answers false so that it can end an || chain as the failure value.
    bool keep(std::string text)
    {
        error_ = std::move(text);
        return false;
    }

    SQLHSTMT handle_ = nullptr;
    std::string error_;
};

} // namespace

// Null names become empty ones, which registerTable later refuses with noTable.
void TV_Adm::setTable(int options, const char* schema, const char* table)
{
    options_ = options;
    schema_ = schema ? schema : "";
    table_ = table ? table : "";
}

bool TV_Adm::fail(int code, std::string text)
{
    code_ = code;
    text_ = std::move(text);
    return false;
}

bool TV_Adm::succeed()
{
    code_ = ok;
    text_.clear();
    return true;
}

// The srids array needs an entry for every column before the null end mark. A failure midway
// leaves the deletes and earlier inserts in the transaction, so the caller must roll back to
// regain the old rows.
bool TV_TableAdm::registerTable(const char* const* columns, const int* srids, const char* keyColumn,
                                int keyUsable)
{
    if (!connection_)
        return fail(noConnection, "No connection for the table administration.");
    if (schema_.empty() || table_.empty())
        return fail(noTable, "No table given to register.");
    if (!columns || !columns[0] || !srids)
        return fail(noColumn, "The table '" + schema_ + "." + table_ + "' has no geometry column to register.");

    const std::string failure = "\nCan't register the table '" + schema_ + "." + table_ + "' in the metadata.";
    Statement statement(connection_);
    const char* schema = schema_.c_str();
    const char* table = table_.c_str();
    if (!statement.run("DELETE FROM TERROVA.GEOMETRY_COLUMNS WHERE F_TABLE_SCHEMA = ? AND F_TABLE_NAME = ?",
                       {schema, table}) ||
        !statement.run("DELETE FROM TERROVA.INDEX_COLUMNS WHERE SCHEMA = ? AND \"TABLE\" = ?", {schema, table}))
        return fail(sqlFailure, statement.error() + failure);
    // Stops at the first failing column.
    for (int i = 0; columns[i]; ++i)
        if (!statement.run("INSERT INTO TERROVA.GEOMETRY_COLUMNS (F_TABLE_SCHEMA, F_TABLE_NAME, "
                           "F_GEOMETRY_COLUMN, SRID) VALUES (?, ?, ?, ?)",
                           {schema, table, columns[i]}, &srids[i]))
            return fail(sqlFailure, statement.error() + failure);
    // Only the value 1 makes the key count; otherwise the row is written with a NULL identifier.
    const char* key = keyUsable == 1 ? keyColumn : nullptr;
    if (!statement.run("INSERT INTO TERROVA.INDEX_COLUMNS (SCHEMA, \"TABLE\", ID_COLUMN) VALUES (?, ?, ?)",
                       {schema, table, key}))
        return fail(sqlFailure, statement.error() + failure);
    return succeed();
}

// The new object has no connection or table, so registerTable answers noConnection until
// setConnection is called.
std::unique_ptr<TV_TableAdm> TV_newTableAdm()
{
    return std::make_unique<TV_TableAdm>();
}
