#pragma once
// A scripted CLI for tests of paths a real database cannot be made to take: any call answering any
// result at its n-th use, a connect answering "success with information", a fetch failing in the
// middle of the rows, an allocation refused. It keeps handles, cursors, bindings and diagnostic
// records as a driver would, and a journal of the calls that never holds a password.
//
// Behaviour without a script: statements succeed; one whose text has rows added opens a cursor over
// them, others have no result set; the catalog calls SQLTables and SQLPrimaryKeys open a cursor over
// the rows added under their function name; every login is accepted until acceptLogin names the
// only one.
#include "db2cli.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db2cli {

class FakeCli final : public Api {
public:
    using Cell = std::optional<std::string>; // nullopt is NULL
    using Row = std::vector<Cell>;

    struct Execution {
        std::string statement;
        std::vector<Cell> parameters; // the bound values at execution, rendered as text
    };

    FakeCli();
    ~FakeCli() override;

    // The call-th use (counting from 1) of `function` answers `result`. Results 0 and 1 still do the
    // call's work (1 adds `message` as a record with state 01000); any other result skips the work,
    // leaves `message` as the diagnostic record of the handle the call was given, and clears the
    // output handle of an allocation.
    void answer(const std::string& function, int call, SQLRETURN result,
                const std::string& message = "scripted failure");
    void acceptLogin(const std::string& server, const std::string& user, const std::string& password);
    void addResult(const std::string& statement, std::vector<Row> rows);
    void addDataSource(const std::string& name, const std::string& description);
    void setInfo(SQLUSMALLINT type, const std::string& value);

    // One line per call: the function name and its arguments that matter, blank-separated.
    const std::vector<std::string>& journal() const { return calls; }
    const std::vector<Execution>& executions() const { return executed; }
    std::size_t openHandles() const;

    SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) override;
    SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) override;
    SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                SQLINTEGER length) override;
    // Answers SQL_ATTR_CONNECTION_DEAD only: a scripted connection never dies on its own.
    SQLRETURN SQLGetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                SQLINTEGER* stringLength) override;
    SQLRETURN SQLConnect(SQLHDBC connection, const SQLCHAR* server, SQLSMALLINT serverLength, const SQLCHAR* user,
                         SQLSMALLINT userLength, const SQLCHAR* password, SQLSMALLINT passwordLength) override;
    SQLRETURN SQLDisconnect(SQLHDBC connection) override;
    SQLRETURN SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completion) override;
    SQLRETURN SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record, SQLCHAR* state,
                            SQLINTEGER* nativeError, SQLCHAR* message, SQLSMALLINT bufferLength,
                            SQLSMALLINT* textLength) override;
    SQLRETURN SQLExecDirect(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLPrepare(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length) override;
    SQLRETURN SQLExecute(SQLHSTMT statement) override;
    SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT ioType, SQLSMALLINT cType,
                               SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimalDigits,
                               SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLFetch(SQLHSTMT statement) override;
    SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) override;
    SQLRETURN SQLGetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                         SQLLEN bufferLength, SQLLEN* indicator) override;
    SQLRETURN SQLTables(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                        const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                        SQLSMALLINT tableLength, const SQLCHAR* type, SQLSMALLINT typeLength) override;
    SQLRETURN SQLPrimaryKeys(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                             const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                             SQLSMALLINT tableLength) override;
    SQLRETURN SQLDataSources(SQLHENV environment, SQLUSMALLINT direction, SQLCHAR* name,
                             SQLSMALLINT nameBufferLength, SQLSMALLINT* nameLength, SQLCHAR* description,
                             SQLSMALLINT descriptionBufferLength, SQLSMALLINT* descriptionLength) override;
    SQLRETURN SQLGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                         SQLSMALLINT* length) override;
    // The fake keeps no tables: the count of rows a statement changed is unknown (-1).
    SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* rows) override;

    struct Handle;

private:
    struct Login {
        std::string server, user, password;
    };
    struct Scripted {
        SQLRETURN result;
        std::string message;
    };

    Handle* find(SQLHANDLE handle, SQLSMALLINT type) const;
    std::optional<SQLRETURN> scripted(const std::string& function, Handle* subject);
    SQLRETURN finish(const std::string& function, Handle* subject, SQLRETURN own);
    std::optional<SQLRETURN> enter(const std::string& line, Handle* subject);
    void record(std::string line) { calls.push_back(std::move(line)); }
    SQLRETURN fail(Handle* subject, const char* state, const std::string& message);
    SQLRETURN open(Handle& statement, const std::string& text);
    SQLRETURN catalog(const std::string& function, SQLHSTMT statement, const std::string& arguments);
    void release(Handle* handle);

    std::vector<std::unique_ptr<Handle>> handles;
    std::map<std::string, std::map<int, Scripted>> script;
    std::map<std::string, int> uses;
    std::optional<Login> login;
    std::map<std::string, std::vector<Row>> results;
    std::vector<std::pair<std::string, std::string>> dataSources;
    std::map<SQLUSMALLINT, std::string> info;
    std::vector<std::string> calls;
    std::vector<Execution> executed;
};

} // namespace db2cli
