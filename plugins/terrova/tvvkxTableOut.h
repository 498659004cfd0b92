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

// SRID and precision of one column, by upper-case column name.
struct tvvkxColumnSetting {
    std::int32_t srid = 0;
    std::uint8_t precision = 3;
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

private:
    bool addAttribute(const tvtString& attribute, const tvtString& typeWord, bool key);
    bool refuseType(const tvtString& typeWord);
};

class tvvkxFillTables : public tvdFillTables
{
public:
    void createTable(const tvtString& tableName) override;

    bool defineTable(const tvtString& schema, const std::vector<tvtString>& words, tvvkxColumnSettings& settings,
                     const std::vector<tvtString>* keys, const tvtString* autoKey);
    tvvkxTableOut* tableForFeature(tvuFeature& feature) const;
    tvvkxTableOut* newestTable() const { return static_cast<tvvkxTableOut*>(lastTable); }
};
