#pragma once
// The ITF output state of one model: turns each engine feature into one transfer object of its table,
// and at close copies the tables into the transfer file. The model points it at its dictionary and
// hands it the characters of its CODE section (blank and undefined; the continuation character has no
// effect: no continuation records are written).
//
// An object's records, those of its table and those of its surface's helper table, are built in memory
// and go to the table files only when complete: an object whose mandatory value fails leaves nothing
// behind, and a failing optional value is written as the undefined character. Objects without an
// "interlis_oid" of their own are numbered by one counter shared by every writer of the process.

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ItfTableFiles.h"
#include "tvtString.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class CheckedFile;
class InterlisAttribute;
class InterlisDictionary;
class InterlisElement;
struct InterlisRange;
class tvtCArc;
class tvtCoordinate;
class tvuFeature;

class ItfOutput {
public:
    explicit ItfOutput(IVKXLogFile* log = nullptr) : log_(log) {}
    ItfOutput(const ItfOutput&) = delete;
    ItfOutput& operator=(const ItfOutput&) = delete;

    void setDictionary(InterlisDictionary* dictionary) { dictionary_ = dictionary; }
    void setBlankCharacter(char c) { blankCharacter_ = c; }
    void setUndefinedCharacter(char c) { undefinedCharacter_ = c; }
    // Accepted and without effect: the writer never writes continuation records.
    void setContinueCharacter(char) {}

    InterlisDictionary* dictionary() const { return dictionary_; }
    char blankCharacter() const { return blankCharacter_; }
    char undefinedCharacter() const { return undefinedCharacter_; }

    // One feature as one object of the table (and its surface's helper objects).
    bool writeObject(tvuFeature& feature, const InterlisElement& table, const tvtString& topic,
                     const tvtString& tableName);
    // At close: the table's helper tables, then the table, each framed by TABL and ETAB.
    bool writeTable(CheckedFile& out, const tvtString& topic, const tvtString& table);
    bool copyTable(CheckedFile& out, const tvtString& topic, const tvtString& name);

    // Appends the number in the range's layout and a blank; false (702045 logged) when it lies outside
    // the range. Shared with the model file writer.
    bool writeNumber(std::string& out, double value, const InterlisAttribute& attribute, const InterlisRange& range);

    // The table the model found for a feature type, remembered for the features of that type that
    // follow; null for another type.
    const InterlisElement* knownTable(const tvtString& featureType, tvtString& topic, tvtString& table) const;
    void rememberTable(const tvtString& featureType, const InterlisElement& element, const tvtString& topic,
                       const tvtString& table);

    // The object counter of the process back to its start (tests).
    static void resetObjectCounter();

private:
    enum class Value { written, missing, refused };

    // What every object of a table needs: its key, its first line, its attributes in order.
    struct TablePlan {
        std::string key;
        std::string firstLine;
        std::vector<const InterlisElement*> attributes;
    };
    const TablePlan& planOf(const InterlisElement& table);

    bool writeObjectRecord(tvuFeature& feature, const TablePlan& plan);
    Value writeValue(tvuFeature& feature, const InterlisElement& attribute, int& geometryPart, bool geometryFailed);
    Value writeText(tvuFeature& feature, const InterlisElement& attribute);
    Value writeInteger(tvuFeature& feature, const InterlisElement& attribute);
    Value writeReal(tvuFeature& feature, const InterlisElement& attribute);
    Value writeDate(tvuFeature& feature, const InterlisElement& attribute);
    Value writeEnumeration(tvuFeature& feature, const InterlisElement& attribute);
    Value writePoint(tvuFeature& feature, const InterlisElement& attribute, int part);
    Value writeLine(tvuFeature& feature, const InterlisElement& attribute);
    Value writeSurface(tvuFeature& feature, const InterlisElement& attribute);
    bool writeVertex(std::string& out, const char* keyword, const tvtCoordinate& c,
                     const InterlisElement& attribute);
    void writeEmptyLine();
    static bool strokeWithinDecimals(const tvtCArc& arc, const InterlisElement& attribute, double z,
                                     std::vector<tvtCoordinate>& points);
    bool storeRecords(const TablePlan& plan);
    void logMessage(int number, std::initializer_list<std::string_view> params);

    IVKXLogFile* log_ = nullptr;
    tvvkxStringArray parameters_;
    InterlisDictionary* dictionary_ = nullptr;
    ItfTableFiles tables_;
    char blankCharacter_ = '_';
    char undefinedCharacter_ = '@';

    std::map<const InterlisElement*, TablePlan> plans_;
    struct KnownTable {
        tvtString featureType;
        const InterlisElement* element = nullptr;
        tvtString topic;
        tvtString table;
    } known_;

    // The object being written.
    tvtString featureType_;
    tvtString topic_;
    tvtString table_;
    std::string identifier_;
    std::string record_;
    std::string helperKey_;
    std::string helperFirstLine_;
    std::string helperRecords_;
    std::string scratch_;
};
