// The physical limit the Terrova writer is measured against: the same prepared INSERT of a table of a
// key, five attributes and a line-string blob, executed row after row straight through the CLI layer,
// with the writer's commit after every 99th of 100 rows. Prints rows per second.
//   terrova_bare_insert <schema> <table> <rows> <blob hex>
#include "db2cli.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace db2cli;

namespace
{

// The result points into text and lasts only as long as it does. A temporary passed inside a call
// lives until that full expression ends, which covers SQLConnect and SQLPrepare below.
const SQLCHAR* sql(const std::string& text)
{
    return reinterpret_cast<const SQLCHAR*>(text.c_str());
}

std::string variable(const char* name)
{
    // getenv gives null for an unset variable, from which no std::string may be built.
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool check(SQLRETURN result, SQLSMALLINT type, SQLHANDLE handle, const char* what)
{
    if (SQL_SUCCEEDED(result))
        return true;
    // The zeroed buffers print as empty text when the handle has no diagnostic record. Only the
    // first record is fetched.
    SQLCHAR state[6] = {}, message[512] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length);
    std::fprintf(stderr, "%s failed: %s\n", what, reinterpret_cast<char*>(message));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s schema table rows blob-hex\n", argv[0]);
        return 2;
    }
    const std::string table = std::string("\"") + argv[1] + "\".\"" + argv[2] + "\"";
    const long rows = std::atol(argv[3]);
    std::vector<unsigned char> blob;
    // Takes two digits a byte: "4a4b4" gives 0x4a and 0x4b, and the odd last digit is dropped.
    for (const char* hex = argv[4]; hex[0] && hex[1]; hex += 2)
        blob.push_back(static_cast<unsigned char>(std::stoi(std::string(hex, 2), nullptr, 16)));

    SQLHANDLE env = nullptr, dbc = nullptr, stmt = nullptr;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    // Without autocommit the rows between two SQLEndTran calls form one transaction.
    SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_NTS);
    if (!check(SQLConnect(dbc, sql(variable("VKX_TESTDB_DSN")), SQL_NTS, sql(variable("VKX_TESTDB_USER")), SQL_NTS,
                          sql(variable("VKX_TESTDB_PASSWORD")), SQL_NTS),
               SQL_HANDLE_DBC, dbc, "connect"))
        return 1;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    // The geometry column bears the table's name, so argv[2] appears twice. Quoted names keep
    // their case and must match the catalog exactly.
    if (!check(SQLPrepare(stmt,
                          sql("INSERT INTO " + table + " (\"GEOM_ID\", \"A1\", \"A2\", \"A3\", \"A4\", \"A5\", \"" +
                              argv[2] + "\") VALUES (?, ?, ?, ?, ?, ?, ?)"),
                          SQL_NTS),
               SQL_HANDLE_STMT, stmt, "prepare"))
        return 1;
    std::int32_t key = 0, a1 = 0, a4 = 0;
    double a2 = 0;
    char a3[32] = {}, a5[48] = {};
    // An indicator of 0 marks the fixed-size values as not null; SQL_NTS has the text measured up
    // to its NUL at each execution.
    SQLLEN text3 = SQL_NTS, text5 = SQL_NTS, length = static_cast<SQLLEN>(blob.size()), none = 0;
    // Binding stores addresses, and SQLExecute reads the values found there. The loop therefore
    // only assigns the variables, which must stay in place, as must the blob's buffer.
    SQLBindParameter(stmt, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &key, 0, &none);
    SQLBindParameter(stmt, 2, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &a1, 0, &none);
    SQLBindParameter(stmt, 3, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 0, 0, &a2, 0, &none);
    SQLBindParameter(stmt, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 20, 0, a3, 0, &text3);
    SQLBindParameter(stmt, 5, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 0, 0, &a4, 0, &none);
    SQLBindParameter(stmt, 6, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_CHAR, 40, 0, a5, 0, &text5);
    SQLBindParameter(stmt, 7, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_BLOB, 209715200, 0, blob.data(), 0, &length);

    // Connecting, preparing and binding stay outside the measured time.
    const auto start = std::chrono::steady_clock::now();
    for (long row = 0; row < rows; ++row) {
        // Keys start at 0 in each run, so a table with a unique GEOM_ID must not still hold them.
        // Row 1003 gets A1 3, A2 501.5 and A4 2.
        key = static_cast<std::int32_t>(row);
        a1 = static_cast<std::int32_t>(row % 1000);
        a2 = row * 0.5;
        std::snprintf(a3, sizeof a3, "name %ld", row);
        a4 = static_cast<std::int32_t>(row % 7);
        std::snprintf(a5, sizeof a5, "remark of row %ld", row);
        if (!check(SQLExecute(stmt), SQL_HANDLE_STMT, stmt, "execute"))
            return 1;
        // Rows count from 0, so the first commit follows 99 rows and later ones 100 each. With 250
        // rows the commits come after 99 and 199, leaving 51 to the commit below.
        if (row % 100 == 98)
            SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    }
    SQLEndTran(SQL_HANDLE_DBC, dbc, SQL_COMMIT);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Prints the row count and the elapsed seconds; the rate is their quotient.
    std::printf("%ld %.3f\n", rows, seconds);
    // Handles go in reverse order of creation, and the connection is closed before its handle is
    // freed.
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return 0;
}
