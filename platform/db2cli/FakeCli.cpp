/*
 * Plays a driver manager in memory, so that code calling the CLI can run without a database. A
 * test first sets up login, data sources, info values, results and scripted answers; the calls
 * then work on Handle objects linked from statement to connection to environment. Apart from
 * SQLAllocHandle and SQLGetDiagRec, a call looks up its live Handle with `find`, is journaled and
 * perhaps answered early by `enter`, does its own work and ends in `finish`. `scripted` and
 * `finish` share the use counters, so both must get the same function name.
 */
#include "FakeCli.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <set>

namespace db2cli {

// One struct serves environments, connections and statements alike; `type` tells which of the
// fields below have a meaning.
struct FakeCli::Handle {
    struct Diagnostic {
        std::string state, message;
    };
    // Only the caller's addresses are kept, so the buffer and indicator must outlive the binding's
    // last use by an execute or a fetch.
    struct Binding {
        SQLSMALLINT cType;
        SQLPOINTER buffer;
        SQLLEN bufferLength;
        SQLLEN* indicator;
    };

    SQLSMALLINT type;
    // Null for an environment. SQLFreeHandle and SQLDisconnect find a handle's children by
    // comparing this pointer.
    Handle* parent;
    // Holds the records of the latest call on this handle; `scripted` empties it at the start of
    // the next one.
    std::vector<Diagnostic> diagnostics;
    bool connected = false;              // connection
    std::size_t nextDataSource = 0;      // environment
    // Ordered by number, which is what puts the rendered parameters of an execution in parameter
    // order.
    std::map<SQLUSMALLINT, Binding> columns, parameters;
    std::optional<std::string> prepared; // statement
    bool cursorOpen = false;
    // The statement's own copy of the result, so fetching and closing leave the rows registered by
    // the test intact.
    std::vector<Row> rows;
    // Index of the row the next fetch takes; the current row is therefore nextRow - 1, and 0 means
    // nothing has been fetched yet.
    std::size_t nextRow = 0;
    std::map<SQLUSMALLINT, std::size_t> delivered; // SQLGetData: bytes of the current row handed out
    // Columns of the current row that were handed out completely. The byte count alone cannot tell
    // this: an empty text or a NULL stays at 0 bytes before and after its delivery.
    std::set<SQLUSMALLINT> finished;
};

namespace {

// SQL_NO_DATA counts as a failure too, so a script can end a result set early by answering it in
// place of a fetch.
bool isFailure(SQLRETURN result)
{
    return result != SQL_SUCCESS && result != SQL_SUCCESS_WITH_INFO;
}

// A null pointer gives an empty text. Any length other than SQL_NTS is taken as an exact byte
// count, so the input then needs no terminator.
std::string textOf(const SQLCHAR* value, SQLINTEGER length)
{
    if (!value)
        return {};
    const char* chars = reinterpret_cast<const char*>(value);
    return length == SQL_NTS ? std::string(chars) : std::string(chars, static_cast<std::size_t>(length));
}

std::string number(long value)
{
    return std::to_string(value);
}

// Copies a text into a character buffer of `size` bytes, NUL-terminated; answers 1 when it was cut.
SQLRETURN copyText(const std::string& value, SQLCHAR* buffer, SQLLEN size)
{
    // With no room even for the terminator nothing is written, and the answer is 1 only if there
    // was something to copy.
    if (!buffer || size <= 0)
        return value.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
    // One byte is reserved for the NUL: "HELLO" into 4 bytes copies "HEL" and the terminator, and
    // answers 1.
    const std::size_t n = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return n < value.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

// The whole text must be one number that fits T: "12 " stops before the blank and fails, "70000"
// fails for a 16-bit T, and so does an empty text.
template <typename T> bool parse(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end;
}

// Numbers are delivered whole or not at all: a text that does not parse leaves buffer, indicator
// and offset as they were.
template <typename T>
SQLRETURN deliverNumber(const std::string& text, SQLPOINTER buffer, SQLLEN* indicator, std::size_t& offset)
{
    T value{};
    if (!parse(text, value))
        return SQL_ERROR;
    // Copied bytewise, so the caller's buffer need not be aligned for T.
    std::memcpy(buffer, &value, sizeof value);
    if (indicator)
        *indicator = sizeof value;
    offset = text.size();
    return SQL_SUCCESS;
}

// Hands the part of a value from `offset` on to a bound or SQLGetData buffer, as a driver does:
// character data NUL-terminated, a cut answering 1 with the length still left in the indicator.
SQLRETURN deliver(const FakeCli::Cell& cell, SQLSMALLINT cType, SQLPOINTER buffer, SQLLEN bufferLength,
                  SQLLEN* indicator, std::size_t& offset)
{
    // NULL can only be reported through the indicator, so without one the delivery is an error,
    // which the callers turn into state 22018.
    if (!cell) {
        if (!indicator)
            return SQL_ERROR;
        *indicator = SQL_NULL_DATA;
        return SQL_SUCCESS;
    }
    // The min keeps substr from throwing when the offset lies past the end.
    const std::string rest = cell->substr(std::min(offset, cell->size()));
    switch (cType) {
    case SQL_C_CHAR: {
        // The indicator gets the length before the cut. "HELLO" read in pieces through a 4-byte
        // buffer reports 5 and gives "HEL", then reports 2 and gives "LO" with plain success.
        if (indicator)
            *indicator = static_cast<SQLLEN>(rest.size());
        const SQLRETURN result = copyText(rest, static_cast<SQLCHAR*>(buffer), bufferLength);
        // Advances by the characters copied, without the terminator, so that the next piece starts
        // at the first one not yet delivered.
        offset += bufferLength > 0 ? std::min(rest.size(), static_cast<std::size_t>(bufferLength - 1)) : 0;
        return result;
    }
    case SQL_C_BINARY: {
        if (indicator)
            *indicator = static_cast<SQLLEN>(rest.size());
        // Binary data has no terminator and uses the full buffer: "HELLO" into 4 bytes gives
        // "HELL" and leaves the offset at 4. A negative length counts as 0.
        const std::size_t n = std::min(rest.size(), static_cast<std::size_t>(std::max<SQLLEN>(bufferLength, 0)));
        if (buffer && n > 0)
            std::memcpy(buffer, rest.data(), n);
        offset += n;
        return n < rest.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
    }
    case SQL_C_LONG:
        // Numeric types parse the whole cell, not `rest`, since a number is never read in pieces.
        return deliverNumber<std::int32_t>(*cell, buffer, indicator, offset);
    case SQL_C_SHORT:
        return deliverNumber<std::int16_t>(*cell, buffer, indicator, offset);
    case SQL_C_DOUBLE:
        return deliverNumber<double>(*cell, buffer, indicator, offset);
    default:
        return SQL_ERROR;
    }
}

// Does the reverse of `deliver`: reads a bound parameter's buffer back into the text a test
// compares with. A missing buffer, SQL_NULL_DATA in the indicator and a C type not listed here all
// come out as an empty cell.
FakeCli::Cell render(const FakeCli::Handle::Binding& binding)
{
    if (!binding.buffer || (binding.indicator && *binding.indicator == SQL_NULL_DATA))
        return std::nullopt;
    const char* bytes = static_cast<const char*>(binding.buffer);
    switch (binding.cType) {
    case SQL_C_CHAR:
        // Without an indicator the text is read up to its NUL, as with SQL_NTS; otherwise the
        // indicator gives the exact byte count.
        if (!binding.indicator || *binding.indicator == SQL_NTS)
            return std::string(bytes);
        return std::string(bytes, static_cast<std::size_t>(*binding.indicator));
    case SQL_C_BINARY:
        // Binary data cannot be measured by a terminator, so without an indicator the bound buffer
        // length is taken as its size.
        return std::string(bytes, static_cast<std::size_t>(binding.indicator ? *binding.indicator
                                                                                : binding.bufferLength));
    case SQL_C_LONG:
        return std::to_string(*static_cast<const std::int32_t*>(binding.buffer));
    case SQL_C_SHORT:
        return std::to_string(*static_cast<const std::int16_t*>(binding.buffer));
    case SQL_C_DOUBLE: {
        char text[32];
        // to_chars writes the shortest text that reads back as the same double, so 0.1 is kept as
        // "0.1"; that form always fits in 32 characters.
        const auto end = std::to_chars(text, text + sizeof text, *static_cast<const double*>(binding.buffer)).ptr;
        return std::string(text, end);
    }
    default:
        return std::nullopt;
    }
}

} // namespace

// Constructor and destructor are defined here because destroying the unique_ptr handles needs the
// complete Handle type.
FakeCli::FakeCli() = default;
FakeCli::~FakeCli() = default;

// `call` counts the uses of that function from 1, over all handles together. A failing `result`
// replaces the call's work, while SQL_SUCCESS or SQL_SUCCESS_WITH_INFO lets the work be done
// first. A second answer for the same use overwrites the first.
void FakeCli::answer(const std::string& function, int call, SQLRETURN result, const std::string& message)
{
    script[function][call] = {result, message};
}

// Until this is called SQLConnect accepts any server, user and password.
void FakeCli::acceptLogin(const std::string& server, const std::string& user, const std::string& password)
{
    login = Login{server, user, password};
}

// The key is the exact statement text, or "SQLTables" or "SQLPrimaryKeys" for the catalog calls.
// An empty list of rows still makes a result set, one whose first fetch answers SQL_NO_DATA.
// Adding the same key again replaces the rows.
void FakeCli::addResult(const std::string& statement, std::vector<Row> rows)
{
    results[statement] = std::move(rows);
}

// SQLDataSources lists the entries in the order they were added.
void FakeCli::addDataSource(const std::string& name, const std::string& description)
{
    dataSources.emplace_back(name, description);
}

void FakeCli::setInfo(SQLUSMALLINT type, const std::string& value)
{
    info[type] = value;
}

// Counts handles of every type, so a test can expect 0 once the code under test has released
// everything.
std::size_t FakeCli::openHandles() const
{
    return handles.size();
}

// Only compares addresses and never follows the pointer it is given, so a freed, null or foreign
// handle simply yields null. The type must match as well: a connection passed where a statement
// belongs is not found.
FakeCli::Handle* FakeCli::find(SQLHANDLE handle, SQLSMALLINT type) const
{
    for (const auto& candidate : handles)
        if (candidate.get() == handle && candidate->type == type)
            return candidate.get();
    return nullptr;
}

// The result is SQL_ERROR even without a subject; the record is then dropped, as there is no
// handle to read it from.
SQLRETURN FakeCli::fail(Handle* subject, const char* state, const std::string& message)
{
    if (subject)
        subject->diagnostics.push_back({state, message});
    return SQL_ERROR;
}

// Counts the use of a function, clears the subject's old records, and answers the scripted result
// when the work is to be skipped.
std::optional<SQLRETURN> FakeCli::scripted(const std::string& function, Handle* subject)
{
    if (subject)
        subject->diagnostics.clear();
    // Counted before anything can return, so calls that fail or get an invalid handle also use up
    // a number. An answer for use 2 thus hits the second call whatever became of the first.
    const int use = ++uses[function];
    const auto calls = script.find(function);
    if (calls == script.end())
        return std::nullopt;
    const auto entry = calls->second.find(use);
    // A scripted success code is left for `finish`, which looks it up again once the work is done.
    if (entry == calls->second.end() || !isFailure(entry->second.result))
        return std::nullopt;
    if (subject)
        subject->diagnostics.push_back({"HY000", entry->second.message});
    return entry->second.result;
}

// Journals a call and answers early when the script replaces it or its handle is not a live one of
// the right type.
std::optional<SQLRETURN> FakeCli::enter(const std::string& line, Handle* subject)
{
    record(line);
    // The function name is the line up to its first blank: "SQLExecDirect SELECT 1" is looked up
    // as "SQLExecDirect". A line without a blank, such as "SQLFetch", is used whole. The script
    // comes before the handle check, so a scripted failure wins over SQL_INVALID_HANDLE.
    if (const auto result = scripted(line.substr(0, line.find(' ')), subject))
        return result;
    if (!subject)
        return SQL_INVALID_HANDLE;
    return std::nullopt;
}

// The result of a call that did its work: a scripted 1 (or 0) replaces its own success.
SQLRETURN FakeCli::finish(const std::string& function, Handle* subject, SQLRETURN own)
{
    const auto calls = script.find(function);
    // The call's own error, cut or SQL_NO_DATA is kept; the script can only change a plain
    // success.
    if (own != SQL_SUCCESS || calls == script.end())
        return own;
    // Reads the counter without raising it, so it finds the entry for the use that `scripted` has
    // just counted.
    const auto entry = calls->second.find(uses[function]);
    if (entry == calls->second.end())
        return own;
    if (entry->second.result == SQL_SUCCESS_WITH_INFO && subject)
        subject->diagnostics.push_back({"01000", entry->second.message});
    return entry->second.result;
}

// Destroys the Handle, so the pointer must not be used afterwards; callers hand a null subject to
// `finish` for that reason.
void FakeCli::release(Handle* handle)
{
    std::erase_if(handles, [handle](const auto& candidate) { return candidate.get() == handle; });
}

SQLRETURN FakeCli::SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    record("SQLAllocHandle " + number(type));
    // Does not go through `enter`, which would refuse an environment for having no parent. Records
    // about a failed allocation go to the parent, since no new handle exists to carry them.
    Handle* parent = type == SQL_HANDLE_DBC    ? find(input, SQL_HANDLE_ENV)
                     : type == SQL_HANDLE_STMT ? find(input, SQL_HANDLE_DBC)
                                               : nullptr;
    if (const auto result = scripted("SQLAllocHandle", parent)) {
        if (output)
            *output = SQL_NULL_HANDLE;
        return *result;
    }
    if (type != SQL_HANDLE_ENV && type != SQL_HANDLE_DBC && type != SQL_HANDLE_STMT)
        return fail(parent, "HY092", "handle type not supported");
    if (type != SQL_HANDLE_ENV && !parent)
        return SQL_INVALID_HANDLE;
    if (!output)
        return fail(parent, "HY009", "no place for the new handle");
    // Statements need an open connection, while a connection can be allocated on its environment
    // right away.
    if (type == SQL_HANDLE_STMT && !parent->connected)
        return fail(parent, "08003", "connection not open");
    auto handle = std::make_unique<Handle>();
    handle->type = type;
    handle->parent = parent;
    *output = handle.get();
    // The address had to be stored in the output before this move empties `handle`. The object
    // itself stays in place when the container grows, so raw handles and parent pointers remain
    // valid.
    handles.push_back(std::move(handle));
    return finish("SQLAllocHandle", parent, SQL_SUCCESS);
}

// Enforces the release order: disconnect, free the connection, then free the environment. A
// refused or scripted failure leaves the handle allocated, so openHandles still counts it.
SQLRETURN FakeCli::SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    Handle* freed = find(handle, type);
    if (const auto early = enter("SQLFreeHandle " + number(type), freed))
        return *early;
    if (freed->connected)
        return fail(freed, "HY010", "function sequence error: the connection is still open");
    if (std::any_of(handles.begin(), handles.end(), [freed](const auto& h) { return h->parent == freed; }))
        return fail(freed, "HY010", "function sequence error: handles made on it are still allocated");
    release(freed);
    return finish("SQLFreeHandle", nullptr, SQL_SUCCESS);
}

// The attribute has no effect and is only journaled. The value is written as a number because
// integer attributes travel inside the pointer itself: autocommit off, passed as pointer value 0,
// ends the line with 0.
SQLRETURN FakeCli::SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    Handle* handle = find(connection, SQL_HANDLE_DBC);
    if (const auto early = enter("SQLSetConnectAttr " + number(attribute) + " " +
           number(static_cast<long>(reinterpret_cast<std::uintptr_t>(value))), handle))
        return *early;
    return finish("SQLSetConnectAttr", handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLGetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                     SQLINTEGER*)
{
    Handle* handle = find(connection, SQL_HANDLE_DBC);
    if (const auto early = enter("SQLGetConnectAttr " + number(attribute), handle))
        return *early;
    // The dead-connection test is the one attribute answered, and the answer is that the
    // connection lives; a test wanting something else scripts a failure.
    if (attribute != SQL_ATTR_CONNECTION_DEAD)
        return fail(handle, "HY092", "attribute " + number(attribute) + " not scripted");
    if (value)
        *static_cast<SQLUINTEGER*>(value) = SQL_CD_FALSE;
    return finish("SQLGetConnectAttr", handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLConnect(SQLHDBC connection, const SQLCHAR* server, SQLSMALLINT serverLength,
                              const SQLCHAR* user, SQLSMALLINT userLength, const SQLCHAR* password,
                              SQLSMALLINT passwordLength)
{
    const std::string serverName = textOf(server, serverLength), userName = textOf(user, userLength);
    Handle* handle = find(connection, SQL_HANDLE_DBC);
    // The journal line holds server and user only; the password is compared below but not written
    // down.
    if (const auto early = enter("SQLConnect " + serverName + " " + userName, handle))
        return *early;
    if (handle->connected)
        return fail(handle, "08002", "connection already open");
    if (login && (login->server != serverName || login->user != userName ||
                  login->password != textOf(password, passwordLength)))
        return fail(handle, "28000", "login refused for user '" + userName + "' on '" + serverName + "'");
    handle->connected = true;
    return finish("SQLConnect", handle, SQL_SUCCESS);
}

// Statement handles the caller still holds are unknown from here on, so using one answers
// SQL_INVALID_HANDLE.
SQLRETURN FakeCli::SQLDisconnect(SQLHDBC connection)
{
    Handle* handle = find(connection, SQL_HANDLE_DBC);
    if (const auto early = enter("SQLDisconnect", handle))
        return *early;
    if (!handle->connected)
        return fail(handle, "08003", "connection not open");
    // A disconnect frees the statements made on the connection, as the driver manager does.
    std::erase_if(handles, [handle](const auto& h) { return h->parent == handle; });
    handle->connected = false;
    return finish("SQLDisconnect", handle, SQL_SUCCESS);
}

// No transaction is simulated: rows and executions stay as they are, and the completion code in
// the journal is how a test tells a commit from a rollback.
SQLRETURN FakeCli::SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completion)
{
    Handle* subject = find(handle, handleType);
    if (const auto early = enter("SQLEndTran " + number(completion), subject))
        return *early;
    if (handleType == SQL_HANDLE_DBC && !subject->connected)
        return fail(subject, "08003", "connection not open");
    return finish("SQLEndTran", subject, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                                 SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                                 SQLSMALLINT* textLength)
{
    // `this->` is needed because the parameter `record` hides the method of that name.
    this->record("SQLGetDiagRec " + number(handleType) + " " + number(record));
    // Reading the records must not clear them, so the subject is not passed on.
    if (const auto result = scripted("SQLGetDiagRec", nullptr))
        return *result;
    const Handle* subject = find(handle, handleType);
    if (!subject)
        return SQL_INVALID_HANDLE;
    if (record < 1)
        return SQL_ERROR;
    // Records are numbered from 1, so a caller can loop upwards until SQL_NO_DATA ends the list.
    if (static_cast<std::size_t>(record) > subject->diagnostics.size())
        return SQL_NO_DATA;
    const Handle::Diagnostic& diagnostic = subject->diagnostics[static_cast<std::size_t>(record - 1)];
    // A state is five characters and its NUL, hence 6.
    copyText(diagnostic.state, state, 6);
    if (nativeError)
        *nativeError = 0;
    // The full message length, even when the copy below is cut, so the caller can tell how large a
    // buffer it needs.
    if (textLength)
        *textLength = static_cast<SQLSMALLINT>(diagnostic.message.size());
    return finish("SQLGetDiagRec", nullptr, copyText(diagnostic.message, message, bufferLength));
}

// Runs a statement: its bound parameters are kept for the test; rows added for its text open a
// cursor, other statements have no result set.
SQLRETURN FakeCli::open(Handle& statement, const std::string& text)
{
    // Checked before the execution is noted, so a statement refused for its open cursor does not
    // appear in `executed`.
    if (statement.cursorOpen)
        return fail(&statement, "24000", "invalid cursor state: a cursor is open");
    Execution execution{text, {}};
    // Rendered now and not when bound, because the caller may change its buffers between two
    // executions of one prepared statement.
    for (const auto& [number, binding] : statement.parameters)
        execution.parameters.push_back(render(binding));
    executed.push_back(std::move(execution));
    const auto rows = results.find(text);
    if (rows != results.end()) {
        statement.rows = rows->second;
        statement.nextRow = 0;
        statement.cursorOpen = true;
    }
    return SQL_SUCCESS;
}

SQLRETURN FakeCli::SQLExecDirect(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length)
{
    const std::string sql = textOf(text, length);
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLExecDirect " + sql, handle))
        return *early;
    // `open` runs before `finish`, so a scripted SQL_SUCCESS_WITH_INFO still leaves the statement
    // executed and its cursor open.
    return finish("SQLExecDirect", handle, open(*handle, sql));
}

SQLRETURN FakeCli::SQLPrepare(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length)
{
    const std::string sql = textOf(text, length);
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLPrepare " + sql, handle))
        return *early;
    // Nothing is checked here: a statement text without a registered result prepares just the
    // same. Preparing again replaces the text and keeps the bindings.
    handle->prepared = sql;
    return finish("SQLPrepare", handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLExecute(SQLHSTMT statement)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLExecute", handle))
        return *early;
    if (!handle->prepared)
        return fail(handle, "HY010", "function sequence error: nothing prepared");
    // The prepared text stays, so the statement can run again once any cursor it opened has been
    // closed.
    return finish("SQLExecute", handle, open(*handle, *handle->prepared));
}

SQLRETURN FakeCli::SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT, SQLSMALLINT cType,
                                    SQLSMALLINT sqlType, SQLULEN, SQLSMALLINT, SQLPOINTER buffer,
                                    SQLLEN bufferLength, SQLLEN* indicator)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    // The parameter `number` hides the helper function of that name, hence std::to_string.
    if (const auto early = enter("SQLBindParameter " + std::to_string(number) + " " + std::to_string(cType) +
           " " + std::to_string(sqlType), handle))
        return *early;
    handle->parameters[number] = {cType, buffer, bufferLength, indicator};
    return finish("SQLBindParameter", handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                              SQLLEN bufferLength, SQLLEN* indicator)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLBindCol " + std::to_string(column) + " " + std::to_string(cType) + " " +
           std::to_string(bufferLength), handle))
        return *early;
    // A null buffer unbinds this one column, where SQLFreeStmt with SQL_UNBIND drops them all.
    if (buffer)
        handle->columns[column] = {cType, buffer, bufferLength, indicator};
    else
        handle->columns.erase(column);
    return finish("SQLBindCol", handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLFetch(SQLHSTMT statement)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLFetch", handle))
        return *early;
    if (!handle->cursorOpen)
        return fail(handle, "24000", "invalid cursor state: no result set");
    if (handle->nextRow >= handle->rows.size())
        return SQL_NO_DATA;
    // The row is consumed before any column is converted, so after a failed conversion the next
    // fetch goes on with the following row.
    const Row& row = handle->rows[handle->nextRow++];
    // Piecewise reading starts afresh with each row; stale entries would make SQLGetData skip
    // bytes or report SQL_NO_DATA for the new one.
    handle->delivered.clear();
    handle->finished.clear();
    bool cut = false;
    for (const auto& [column, binding] : handle->columns) {
        if (column < 1 || column > row.size())
            return fail(handle, "07009", "invalid column number " + std::to_string(column));
        // A local offset, so a bound column is filled from its start and a later SQLGetData on the
        // same column also begins at the first byte.
        std::size_t offset = 0;
        const SQLRETURN result =
            deliver(row[column - 1], binding.cType, binding.buffer, binding.bufferLength, binding.indicator, offset);
        if (result == SQL_ERROR)
            return fail(handle, "22018", "column " + std::to_string(column) + " cannot be converted");
        // Only remembered, so that the remaining columns are still filled; however many are cut,
        // one 01004 record is added.
        cut = cut || result == SQL_SUCCESS_WITH_INFO;
    }
    if (!cut)
        return finish("SQLFetch", handle, SQL_SUCCESS);
    handle->diagnostics.push_back({"01004", "string data, right truncated"});
    return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN FakeCli::SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLFreeStmt " + std::to_string(option), handle))
        return *early;
    switch (option) {
    // Prepared text and bindings survive a close, which allows the next SQLExecute. Closing when
    // no cursor is open succeeds too.
    case SQL_CLOSE:
        handle->cursorOpen = false;
        handle->rows.clear();
        break;
    case SQL_UNBIND:
        handle->columns.clear();
        break;
    case SQL_RESET_PARAMS:
        handle->parameters.clear();
        break;
    case SQL_DROP:
        // The handle no longer exists after this, so the case returns at once instead of reaching
        // the shared `finish` below.
        release(handle);
        return finish("SQLFreeStmt", nullptr, SQL_SUCCESS);
    default:
        return fail(handle, "HY092", "option not supported");
    }
    return finish("SQLFreeStmt", handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLGetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                              SQLLEN bufferLength, SQLLEN* indicator)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLGetData " + std::to_string(column) + " " + std::to_string(cType) + " " +
           std::to_string(bufferLength), handle))
        return *early;
    // An open cursor is not enough: before the first fetch nextRow is 0 and there is no row to
    // read.
    if (!handle->cursorOpen || handle->nextRow == 0)
        return fail(handle, "24000", "invalid cursor state: no current row");
    const Row& row = handle->rows[handle->nextRow - 1];
    if (column < 1 || column > row.size())
        return fail(handle, "07009", "invalid column number " + std::to_string(column));
    if (handle->finished.count(column))
        return SQL_NO_DATA;
    // A reference into the map: `deliver` advances it in place, and the next call for this column
    // continues from there.
    std::size_t& offset = handle->delivered[column];
    const SQLRETURN result = deliver(row[column - 1], cType, buffer, bufferLength, indicator, offset);
    // The column is not marked finished, so it can be read again with another C type.
    if (result == SQL_ERROR)
        return fail(handle, "22018", "column " + std::to_string(column) + " cannot be converted");
    if (result == SQL_SUCCESS_WITH_INFO) {
        handle->diagnostics.push_back({"01004", "string data, right truncated"});
        return result;
    }
    // Reached only when the value's last piece, or its NULL, has been delivered; the next call for
    // this column answers SQL_NO_DATA.
    handle->finished.insert(column);
    return finish("SQLGetData", handle, result);
}

// Shared by SQLTables and SQLPrimaryKeys. The arguments are only journaled and do not filter the
// rows; they must begin with a blank, as `enter` cuts the function name there.
SQLRETURN FakeCli::catalog(const std::string& function, SQLHSTMT statement, const std::string& arguments)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter(function + arguments, handle))
        return *early;
    if (handle->cursorOpen)
        return fail(handle, "24000", "invalid cursor state: a cursor is open");
    const auto rows = results.find(function);
    // Unlike in `open`, a missing entry gives an empty result set with an open cursor, so the
    // first fetch answers SQL_NO_DATA and not an error.
    handle->rows = rows == results.end() ? std::vector<Row>{} : rows->second;
    handle->nextRow = 0;
    handle->cursorOpen = true;
    return finish(function, handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLTables(SQLHSTMT statement, const SQLCHAR*, SQLSMALLINT, const SQLCHAR* schema,
                             SQLSMALLINT schemaLength, const SQLCHAR* table, SQLSMALLINT tableLength,
                             const SQLCHAR* type, SQLSMALLINT typeLength)
{
    return catalog("SQLTables", statement,
                   " " + textOf(schema, schemaLength) + " " + textOf(table, tableLength) + " " +
                       textOf(type, typeLength));
}

SQLRETURN FakeCli::SQLPrimaryKeys(SQLHSTMT statement, const SQLCHAR*, SQLSMALLINT, const SQLCHAR* schema,
                                  SQLSMALLINT schemaLength, const SQLCHAR* table, SQLSMALLINT tableLength)
{
    return catalog("SQLPrimaryKeys", statement,
                   " " + textOf(schema, schemaLength) + " " + textOf(table, tableLength));
}

SQLRETURN FakeCli::SQLDataSources(SQLHENV environment, SQLUSMALLINT direction, SQLCHAR* name,
                                  SQLSMALLINT nameBufferLength, SQLSMALLINT* nameLength, SQLCHAR* description,
                                  SQLSMALLINT descriptionBufferLength, SQLSMALLINT* descriptionLength)
{
    Handle* handle = find(environment, SQL_HANDLE_ENV);
    if (const auto early = enter("SQLDataSources " + std::to_string(direction), handle))
        return *early;
    // SQL_FETCH_FIRST restarts the list; SQL_FETCH_NEXT on a fresh environment also begins with
    // the first entry, as the index starts at 0.
    if (direction == SQL_FETCH_FIRST)
        handle->nextDataSource = 0;
    else if (direction != SQL_FETCH_NEXT)
        return fail(handle, "HY103", "direction not supported");
    if (handle->nextDataSource >= dataSources.size())
        return SQL_NO_DATA;
    const auto& [dsn, text] = dataSources[handle->nextDataSource++];
    if (nameLength)
        *nameLength = static_cast<SQLSMALLINT>(dsn.size());
    if (descriptionLength)
        *descriptionLength = static_cast<SQLSMALLINT>(text.size());
    // Kept in a variable and tested last below, so that the description is copied even when the
    // name was cut.
    const bool cut = copyText(dsn, name, nameBufferLength) == SQL_SUCCESS_WITH_INFO;
    if (copyText(text, description, descriptionBufferLength) == SQL_SUCCESS_WITH_INFO || cut) {
        handle->diagnostics.push_back({"01004", "string data, right truncated"});
        return SQL_SUCCESS_WITH_INFO;
    }
    return finish("SQLDataSources", handle, SQL_SUCCESS);
}

SQLRETURN FakeCli::SQLGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                              SQLSMALLINT* length)
{
    Handle* handle = find(connection, SQL_HANDLE_DBC);
    if (const auto early = enter("SQLGetInfo " + std::to_string(type), handle))
        return *early;
    // Values are texts only, and a type not set with setInfo is an error, so a test notices a
    // query it did not expect.
    const auto entry = info.find(type);
    if (entry == info.end())
        return fail(handle, "HY096", "information type " + std::to_string(type) + " not scripted");
    if (length)
        *length = static_cast<SQLSMALLINT>(entry->second.size());
    return finish("SQLGetInfo", handle, copyText(entry->second, static_cast<SQLCHAR*>(value), bufferLength));
}

SQLRETURN FakeCli::SQLRowCount(SQLHSTMT statement, SQLLEN* rows)
{
    Handle* handle = find(statement, SQL_HANDLE_STMT);
    if (const auto early = enter("SQLRowCount", handle))
        return *early;
    // In the CLI, -1 means that the number of rows is not available.
    if (rows)
        *rows = -1;
    return finish("SQLRowCount", handle, SQL_SUCCESS);
}

} // namespace db2cli
