#pragma once
// The writer's tables as the mapping file defines them: one definition line per table
// ("<keyword>_DEF", table, optionally "TV_GEOMETRY" and a geometry kind, then pairs of attribute name
// and type word), with optional key, automatic-key, SRID and precision settings. The set makes, defines
// and checks each table against the database, and finds the table of each feature by its type.

#include "tvdFillTables.h"
#include "tvdTableWrite.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class tvuFeature;

// SRID and precision of one column, by upper-case column name. A precision of -1 (a column no
// _PRECISION line names, in a coordinate system the writer does not know) is fitted to each shape's
// coordinates: 3 decimals in metres, 9 in degrees.
struct tvvkxColumnSetting {
    std::int32_t srid = 0;
    std::int32_t precision = -1;
};
using tvvkxColumnSettings = std::map<std::string, tvvkxColumnSetting>;

class tvvkxTableOut : public tvdTableWrite
{
public:
    // words[0] is the line's keyword, words[1] the table name. False after a logged message (151 with
    // the word for an unknown kind or type word, or a zero length; 12 for a name without a type word).
    bool parseDefinition(const std::vector<tvtString>& words, tvvkxColumnSettings& settings,
                         const std::vector<tvtString>* keys);
    void applyColumnSettings(tvvkxColumnSettings& settings, tvdColumn& geometryColumn);
    // False after a logged message when two columns get the same SQL name (names are cut to 18
    // characters, upper-cased and lose their accents): 14 two attributes, 15 an attribute and the
    // geometry column (named after the table), 16 an attribute and the generated key.
    bool checkColumnNames();

private:
    bool reportClash(const tvdColumn& first, const tvdColumn& second);
    bool addAttribute(const tvtString& attribute, const tvtString& typeWord, bool key);
    bool refuseType(const tvtString& typeWord);
};

class tvvkxFillTables : public tvdFillTables
{
public:
    void createTable(const tvtString& tableName) override;

    // Also false (17, after a logged message) when another table of the set has the same SQL name.
    bool defineTable(const tvtString& schema, const std::vector<tvtString>& words, tvvkxColumnSettings& settings,
                     const std::vector<tvtString>* keys, const tvtString* autoKey);
    tvvkxTableOut* tableForFeature(tvuFeature& feature) const;
    tvvkxTableOut* newestTable() const { return static_cast<tvvkxTableOut*>(lastTable); }

private:
    bool checkTableName(const tvvkxTableOut& table);
    // False (43, after a logged message) for a table that a reader of the run reads.
    bool checkNotRead(const tvvkxTableOut& table);
};
