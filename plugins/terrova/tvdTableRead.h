#pragma once
// A table that is read: its columns come from the catalog description of an existing table; one
// read-only SELECT over all of them stays open while the rows are fetched, and each row becomes one
// feature, or G + 1 features when the table has G >= 2 geometry columns: the attribute feature (named
// after the table), then one feature per geometry column (named TABLE_COLUMN), all carrying the
// row number as "GEOM_KEY". The read transaction is committed before the fetch after every 100th row.
//
// The end of the rows is no failure: fetchRow clears the message and answers false, so the caller
// tells the end (code 0) from an error (code set). A value a column cannot read fails the row in a
// message that names the column, the row (its number in the order read) and the table.

#include "tvdStatement.h"
#include "tvdTable.h"

#include <cstdint>
#include <set>
#include <vector>

class tvtBoundingBox;
class tvuFeature;

class tvdTableRead : public tvdTable
{
public:
    tvdTableRead() = default;
    ~tvdTableRead() override;

    bool setName(const tvtString& tableName) override;
    bool describe(db2cli::SQLHDBC connection, const tvtString& schemaName, const tvtString& tableName) override;

    bool setSchema(const tvtString& schemaName);
    // `condition` is trusted SQL of the caller's own; the system passes an empty one.
    bool openSelect(db2cli::SQLHDBC connection, const tvtString& condition);
    bool fetchRow();
    bool nextFeature(tvuFeature& feature);
    std::int32_t countRows(db2cli::SQLHDBC connection);
    // An empty box (and true) when the column holds no value.
    bool extent(std::int32_t geometryColumn, tvtBoundingBox& box);
    // The type codes of the values the geometry column holds, each once, taken from the header at the
    // start of each value (only those bytes are fetched): which shapes a column of any shape holds.
    // Values whose header cannot be read are left out. False when the column cannot be looked at, which
    // is reported nowhere: the caller knows less, nothing fails.
    bool storedGeometryTypes(std::int32_t geometryColumn, std::set<std::int32_t>& types);

    const tvtString& sqlTableName() const { return sqlTableName_; }
    const tvtString& schema() const { return schema_; }
    tvtString qualifiedName() const override { return tvtString(schema_).append(".").append(name); }
    std::int32_t rowNumber() const { return rowCount; }
    const tvtString& selectText() const { return selectText_; }
    // Frees the SELECT's statement handle; its connection must still be open.
    void releaseStatement() { statement.release(); }

    // The feature types of a table with two or more geometry columns.
    tvtString attributeFeatureType;
    std::vector<tvtString> geometryFeatureTypes;
    std::int32_t geometryIndex = 0;

protected:
    tvuMessage& columnReports() override { return columnMessages; }

    tvdStatement statement;
    db2cli::SQLHDBC connectionHandle = nullptr;

private:
    // The column's failure on the table's message, naming the column, the row (by its number in read
    // order, and by its key where the table has one) and the table; false.
    bool columnFailed(const tvdColumn& column, const char* what);
    bool failWithStatement(const tvdStatement& failed);
    // False (19: the column and schema.table) for a column the SELECT could not name.
    bool isSelectable(const tvdColumn& column);
    void nameFeatureTypes();

    tvtString schema_;
    tvtString sqlTableName_;
    tvtString selectText_;
    tvuMessage columnMessages;
    // The connection the table was described on.
    db2cli::SQLHDBC describedOn = nullptr;
    // The columns of the table's primary key, which name a row in a message.
    std::vector<const tvdColumn*> keyedBy;
};
