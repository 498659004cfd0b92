#pragma once
// Attribute records of the SICAD plug-in: one record type (element kind and type name) with its
// attributes in a name-ordered map and in the order they were first added; the schema table, one
// record per type; and the catalogue that gives every known attribute name its column type.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tvtString.h"

// Element kind codes, from the first two characters of a type name.
enum SICADKind : int {
    sicadPK = 0, sicadLI = 1, sicadTX = 2, sicadKR = 3, sicadBO = 4, sicadSY = 5, sicadTP = 6,
    sicadPA = 7, sicadAW = 8, sicadPM = 9, sicadM1 = 10, sicadMS = 11, sicadPG = 12, sicadLY = 13,
    sicadRN = 14, sicadFL = 15, sicadFR = 16, sicadSN = 17, sicadPI = 18, sicadPR = 19, sicadMM = 20,
    sicadMT = 21, sicadGE = 22, sicadLT = 23, sicadTF = 24, sicadTA = 25, sicadRO = 26, sicadQS = 27,
    sicadQD = 28, sicadFI = 29, sicadFD = 30, sicadSurface = 31, sicadNoKind = 32, sicadOB = 33,
};

// The kind code of a type name; FL gives sicadSurface when surface is set.
int sicadKindCode(const std::string& typeName, bool surface = false);
// The two-letter name of a kind code 0..30 or 33; "" for any other code.
const char* sicadKindName(int code);

class SICADRecord {
public:
    void setType(const tvtString& typeName, bool surface);
    const tvtString& typeName() const { return typeName_; }
    int kind() const { return kind_; }

    bool hasAttribute(const tvtString& name) const;
    // False, and nothing changes, when the name is present.
    bool addAttribute(const tvtString& name, const tvtString& value);
    // False for an absent name.
    bool setAttribute(const tvtString& name, const tvtString& value);
    tvtString attributeValue(const tvtString& name) const;
    // The index-th name in insertion order (from 0); false past the end.
    bool entryAt(int index, tvtString& name, tvtString& value) const;
    // The n-th entry (from 1) in name order; false when n exceeds the count.
    bool entryByOrder(int n, tvtString& name, tvtString& value) const;
    // Adds the other record's entries in its insertion order; a present name takes the new value and
    // is listed again.
    void copyFrom(const SICADRecord& other);
    int count() const { return static_cast<int>(values_.size()); }
    // Names in insertion order (a name copied in twice stands twice).
    const std::vector<std::string>& order() const { return order_; }
    const std::map<std::string, std::string, std::less<>>& values() const { return values_; }
    bool has(std::string_view name) const { return values_.find(name) != values_.end(); }

private:
    int kind_ = sicadNoKind;
    tvtString typeName_;
    std::map<std::string, std::string, std::less<>> values_;
    std::vector<std::string> order_;
};

class SICADSchemaTable {
public:
    void setName(const tvtString& name) { name_ = name; }
    const tvtString& name() const { return name_; }
    // Creates the type's record when it is missing, adds the attribute to it (the first column type
    // stays) and returns the cursor to the first record.
    void addAttribute(const tvtString& typeName, const tvtString& attributeName, const tvtString& columnType,
                      bool surface);
    // An existing record of that type stays.
    void addRecord(const SICADRecord& record);
    bool findRecord(const tvtString& typeName, SICADRecord& record) const;
    // Without copying; null when the type has no record.
    const SICADRecord* record(std::string_view typeName) const;
    bool nextRecord(SICADRecord& record);
    // The type's record, made when it is missing; the cursor returns to the first record then.
    SICADRecord& recordFor(const std::string& typeName, bool surface);
    int count() const { return static_cast<int>(records_.size()); }
    const std::vector<std::string>& order() const { return order_; }

private:
    tvtString name_;
    std::map<std::string, SICADRecord, std::less<>> records_;
    std::size_t cursor_ = 0; // records walked by nextRecord (a position, so that copies stay sound)
    std::vector<std::string> order_;
};

using SICADCatalogue = std::map<std::string, std::string>;

// Attribute name to column type, built on the first call.
const SICADCatalogue& sicadAttributeCatalogue();
// The column type of a name; "char(254)" for a name the catalogue lacks, which is then added to it.
std::string sicadColumnType(SICADCatalogue& catalogue, const std::string& name);
// float, integer and number(...) columns hold numbers.
bool sicadIsNumericColumn(const std::string& columnType);
// Whether the catalogue gives the name a numeric column.
bool sicadIsNumericName(std::string_view name);
