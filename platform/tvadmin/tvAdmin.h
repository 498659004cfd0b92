#pragma once
// The spatial extension's table administration: registers the geometry columns of a new spatial table
// in the extension's metadata (TERROVA.GEOMETRY_COLUMNS, one row per column with its spatial
// reference; TERROVA.INDEX_COLUMNS, one row per table with its identifier column) over a CLI
// connection that the caller owns. Every name and number travels as a parameter value.
//
// Call order: TV_newTableAdm, then on the administration part setConnection, setOptions(0),
// setTable(0, schema, table), then registerTable. Nothing is committed here: the rows belong to the
// caller's transaction. A failure leaves a code and a text (the CLI diagnostics and a sentence) and
// answers false.

#include "db2cli.h"

#include <memory>
#include <string>

// The administration part: the connection, the options and the table in hand, the last failure.
class TV_Adm {
public:
    enum Code {
        ok = 0,
        noConnection = 1,
        noTable = 2,
        noColumn = 3,
        sqlFailure = 4,
    };

    virtual ~TV_Adm() = default;

    // Not owned; a null handle ends the use of the connection.
    void setConnection(db2cli::SQLHDBC connection) { connection_ = connection; }
    db2cli::SQLHDBC connection() const { return connection_; }
    // 0 asks for the defaults; no other option is defined.
    void setOptions(int options) { options_ = options; }
    // The table the next registration is for. `options` as for setOptions.
    void setTable(int options, const char* schema, const char* table);

    int code() const { return code_; }
    const char* text() const { return text_.c_str(); }

protected:
    bool fail(int code, std::string text);
    bool succeed();

    db2cli::SQLHDBC connection_ = nullptr;
    int options_ = 0;
    std::string schema_, table_;

private:
    int code_ = ok;
    std::string text_;
};

class TV_TableAdm : public TV_Adm {
public:
    // `columns`: the geometry column names, ended by a null entry; `srids`: the spatial reference of
    // each, at the same index. `keyColumn`: the table's identifier column when `keyUsable` is 1 (it is
    // recorded as the index metadata's identifier), else ignored. Earlier metadata rows of the same
    // table (left behind by a table dropped outside the extension) are replaced.
    bool registerTable(const char* const* columns, const int* srids, const char* keyColumn, int keyUsable);
};

std::unique_ptr<TV_TableAdm> TV_newTableAdm();
