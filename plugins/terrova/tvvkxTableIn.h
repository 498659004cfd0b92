#pragma once
// The reader's tables as the engine sees them: the set makes tvvkxTableIn tables, and each table
// builds its schema feature (feature type, attributes with their type texts, allowed geometry kinds).
// A table with G >= 2 geometry columns gives G + 1 schema features: the attribute feature first, then
// one per geometry column, named as its data features are.

#include "tvdFetchTables.h"
#include "tvdTableRead.h"

class tvvkxTableIn : public tvdTableRead
{
public:
    // Fills the feature; `last` tells whether it was the table's last schema feature. False after 151
    // on the message for a column or geometry type without a schema text.
    bool buildSchemaFeature(tvuFeature& feature, bool& last);

private:
    bool declareColumns(tvuFeature& feature);
    bool declareGeometry(tvuFeature& feature, const tvdColumn& column, std::int32_t geometryColumn);
};

class tvvkxFetchTables : public tvdFetchTables
{
public:
    void createTable() override;
};
