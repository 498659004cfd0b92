#pragma once
// The CLI functions behind one interface, so that a test can put a scripted fake in place of the
// driver manager. The operations carry the standard names and argument orders; input texts are
// const, because nothing behind the interface writes into them.
#include "CliTypes.h"

namespace db2cli {

class Api {
public:
    virtual ~Api() = default;

    virtual SQLRETURN SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output) = 0;
    virtual SQLRETURN SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle) = 0;
    virtual SQLRETURN SQLSetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER length) = 0;
    virtual SQLRETURN SQLGetConnectAttr(SQLHDBC connection, SQLINTEGER attribute, SQLPOINTER value,
                                        SQLINTEGER bufferLength, SQLINTEGER* stringLength) = 0;
    virtual SQLRETURN SQLConnect(SQLHDBC connection, const SQLCHAR* server, SQLSMALLINT serverLength,
                                 const SQLCHAR* user, SQLSMALLINT userLength, const SQLCHAR* password,
                                 SQLSMALLINT passwordLength) = 0;
    virtual SQLRETURN SQLDisconnect(SQLHDBC connection) = 0;
    virtual SQLRETURN SQLEndTran(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT completion) = 0;
    virtual SQLRETURN SQLGetDiagRec(SQLSMALLINT handleType, SQLHANDLE handle, SQLSMALLINT record,
                                    SQLCHAR* state, SQLINTEGER* nativeError, SQLCHAR* message,
                                    SQLSMALLINT bufferLength, SQLSMALLINT* textLength) = 0;
    virtual SQLRETURN SQLExecDirect(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN SQLPrepare(SQLHSTMT statement, const SQLCHAR* text, SQLINTEGER length) = 0;
    virtual SQLRETURN SQLExecute(SQLHSTMT statement) = 0;
    virtual SQLRETURN SQLBindParameter(SQLHSTMT statement, SQLUSMALLINT number, SQLSMALLINT ioType,
                                       SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                       SQLSMALLINT decimalDigits, SQLPOINTER buffer, SQLLEN bufferLength,
                                       SQLLEN* indicator) = 0;
    virtual SQLRETURN SQLBindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType,
                                 SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator) = 0;
    virtual SQLRETURN SQLFetch(SQLHSTMT statement) = 0;
    virtual SQLRETURN SQLFreeStmt(SQLHSTMT statement, SQLUSMALLINT option) = 0;
    virtual SQLRETURN SQLGetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType,
                                 SQLPOINTER buffer, SQLLEN bufferLength, SQLLEN* indicator) = 0;
    virtual SQLRETURN SQLTables(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                                SQLSMALLINT tableLength, const SQLCHAR* type, SQLSMALLINT typeLength) = 0;
    virtual SQLRETURN SQLPrimaryKeys(SQLHSTMT statement, const SQLCHAR* catalog, SQLSMALLINT catalogLength,
                                     const SQLCHAR* schema, SQLSMALLINT schemaLength, const SQLCHAR* table,
                                     SQLSMALLINT tableLength) = 0;
    virtual SQLRETURN SQLDataSources(SQLHENV environment, SQLUSMALLINT direction, SQLCHAR* name,
                                     SQLSMALLINT nameBufferLength, SQLSMALLINT* nameLength,
                                     SQLCHAR* description, SQLSMALLINT descriptionBufferLength,
                                     SQLSMALLINT* descriptionLength) = 0;
    virtual SQLRETURN SQLGetInfo(SQLHDBC connection, SQLUSMALLINT type, SQLPOINTER value,
                                 SQLSMALLINT bufferLength, SQLSMALLINT* length) = 0;
    virtual SQLRETURN SQLRowCount(SQLHSTMT statement, SQLLEN* rows) = 0;
};

// The interface every CLI call goes through: the one a ScopedApi installed last, else the unixODBC
// binding.
Api& api();

// The unixODBC binding itself.
Api& odbcApi();

// Puts another implementation (a test's fake) in place for its lifetime; the previous one returns
// when it ends.
class ScopedApi {
public:
    explicit ScopedApi(Api& replacement);
    ~ScopedApi();
    ScopedApi(const ScopedApi&) = delete;
    ScopedApi& operator=(const ScopedApi&) = delete;

private:
    Api* previous;
};

} // namespace db2cli
