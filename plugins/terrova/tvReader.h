#pragma once
// The Terrova reader: reads the spatial tables of one schema. Settings SERVER, USERID, PASSWORD,
// SCHEMA and TABLES (names separated by ":"), and SQL_STATEMENT, which must be empty, come from the open parameters (names at positions 1, 3, 5 …, the value after each)
// whenever more than the keyword (position 0) was given, else from the mapping file ("<keyword>_<NAME>").
// The data pass starts at the first table even after a complete schema pass (the engine asks for the
// schema first). From open to close the tables it reads are known to the plug-in's writers, which
// refuse to write into them. Failures return 707002 after a logged message; a failed
// fetch or conversion is a read error, never the end of a table.

#include "tvvkxFeature.h"
#include "tvvkxMessage.h"
#include "tvvkxTableIn.h"

#include <vector>

class tvReader : public IVKXReader
{
public:
    static constexpr int failure = 707002;

    tvReader(const char* typeName, const char* keyword);
    ~tvReader() override;

    int open(const char* dataset, IVKXStringArray& params) override;
    int abort() override;
    int close() override;
    int id() override;
    int read(IVKXFeature& feature, int& endOfData) override;
    int readSchema(IVKXFeature& feature, int& endOfSchema) override;

private:
    // False when absent (or given as the last parameter without a value, which is logged as 13).
    bool lookUp(const char* settingName, tvtString& value);
    bool connectionSettings();
    bool tableSelection();
    bool startTable(tvvkxTableIn* table);

    tvtString typeName;
    tvtString keyword;
    tvtString schema;
    tvtString dataSource;
    std::vector<tvtString> parameters;
    tvvkxMessage message;
    tvvkxFeature feature;
    tvvkxFetchTables tables;
    tvvkxTableIn* currentTable = nullptr;
    bool readingStarted = false;
};

// The reader's and the writer's id.
int tvIdentifier();
