#pragma once
// A table the plug-in reads or writes, held as three lists of columns: key columns, value (non-key
// scalar) columns and geometry columns, each in the order made and owned by the table. The base of
// the reading and the writing table; the column-making rules here are shared by both.
//
// Failures answer false and go to `message` (273 empty table name, 275 a type no column supports);
// every column's message delegates to it.

#include <cstdint>
#include <memory>
#include <vector>

#include "db2cli.h"
#include "tvdColumn.h"
#include "tvtString.h"
#include "tvuMessage.h"

class tvdTable
{
public:
    // Geometry columns are made this large (bytes).
    static constexpr std::int32_t geometryLength = 200 * 1024 * 1024;

    enum ColumnList { keyList, valueList, geometryList };
    using Columns = std::vector<std::unique_ptr<tvdColumn>>;

    tvdTable() = default;
    tvdTable(const tvdTable&) = delete;
    tvdTable& operator=(const tvdTable&) = delete;
    virtual ~tvdTable();

    // 11 a double column, 8 an integer column, 110 a text column (a key column is not nullable); any
    // other code a geometry column, the key flag dropped.
    virtual void addColumn(std::int32_t tvType, bool key);
    virtual void addGeometryColumn(std::int32_t tvType, bool typed);
    virtual void destroyColumns();
    virtual void setCompanionGeometry(bool flag) { companionGeometry = flag; }
    // An empty name fails with 273 and keeps the old one; trailing blanks are dropped.
    virtual bool setName(const tvtString& text);
    // Takes the columns of an existing table from the catalog; only a reading table can.
    virtual bool describe(db2cli::SQLHDBC connection, const tvtString& schema, const tvtString& table);

    // One column by its tv type code, named and sized; 275 with the column, the table and the type's
    // name (the catalog's where given, else the code's) for a code no column supports, and no column
    // is made.
    bool defineColumn(const tvtString& columnName, std::int32_t tvType, std::int32_t length, std::int32_t scale,
                      bool key, const char* catalogType = nullptr);
    // defineColumn for each name with the entries at the same index; the first failure ends it.
    bool defineColumns(const std::vector<tvtString>& names, const std::vector<std::int32_t>& types,
                       const std::vector<std::int32_t>& lengths, const std::vector<std::int32_t>& scales,
                       const std::vector<bool>& keys);
    void setDirectValues(bool flag);
    // The table as messages name it: schema.table where the subclass knows its schema.
    virtual tvtString qualifiedName() const { return name; }

    const Columns& columns(ColumnList list) const;
    std::int32_t columnCount(ColumnList list) const { return static_cast<std::int32_t>(columns(list).size()); }
    // The column at the index, or null outside the list.
    tvdColumn* column(ColumnList list, std::int32_t index) const;
    // Of the column at the index; 0 (or an empty name) outside the list.
    std::int32_t columnTvType(ColumnList list, std::int32_t index) const;
    std::int32_t columnNativeType(ColumnList list, std::int32_t index) const;
    std::int32_t columnLength(ColumnList list, std::int32_t index) const;
    std::int32_t columnScale(ColumnList list, std::int32_t index) const;
    tvtString columnSqlName(ColumnList list, std::int32_t index) const;

    tvtString name;
    std::int32_t rowCount = -1;
    tvdColumn* lastColumn = nullptr;
    bool companionGeometry = false;
    Columns keyColumns;
    Columns valueColumns;
    Columns geometryColumns;
    tvuMessage message;

protected:
    // The message the columns report into: the table's own, unless a subclass reports their failures
    // itself.
    virtual tvuMessage& columnReports() { return message; }
    // Makes the column's message report into columnReports() and appends the column to the list.
    tvdColumn* adopt(std::unique_ptr<tvdColumn> column, Columns& list);
    // A column's failure, as `reports` holds it, on the table's message under the column's code (else
    // `fallback`): the sentence, which names the column and the table, then the column's own text.
    // `reports` is cleared; false.
    bool tellColumnFailure(tvuMessage& reports, tvtString sentence, std::int32_t fallback);
};
