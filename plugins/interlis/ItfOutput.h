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
//
// Transfer identifiers are unique in their table: an object whose identifier the table has already
// given out is written under a new number, and says so. The exception are the parts of one line (its
// straight runs and its arcs, as a reader delivers them one by one): a feature with the identifier of
// the object just written, whose line starts where that object's line ends, continues that line. The
// last object therefore waits in memory until the next feature or finish().
//
// Texts are written in ISO 8859-1; a character it lacks is named and written as "?". Their blanks wait in
// the table files as a mark of their own, which the blank character replaces when the tables are copied.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "InterlisKind.h"
#include "ItfIdentifiers.h"
#include "ItfTableFiles.h"
#include "tvtCoordinate.h"
#include "tvtString.h"
#include "tvvkxCoordSys.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class CheckedFile;
class InterlisAttribute;
class InterlisDictionary;
class InterlisElement;
struct InterlisRange;
class tvtCArc;
class tvuFeature;

class ItfOutput {
public:
    explicit ItfOutput(IVKXLogFile* log = nullptr) : log_(log) {}
    ItfOutput(const ItfOutput&) = delete;
    ItfOutput& operator=(const ItfOutput&) = delete;

    void setDictionary(InterlisDictionary* dictionary) { dictionary_ = dictionary; }
    // The blank character of a model read from a file; a generated model's is chosen at close.
    void setBlankCharacter(char c)
    {
        blankCharacter_ = c;
        blankFixed_ = true;
    }
    // The undefined character of a model read from a file; a generated model's is chosen at close.
    void setUndefinedCharacter(char c)
    {
        undefinedCharacter_ = c;
        undefinedFixed_ = true;
    }
    // Accepted and without effect: the writer never writes continuation records.
    void setContinueCharacter(char) {}

    InterlisDictionary* dictionary() const { return dictionary_; }
    char blankCharacter() const { return blankCharacter_; }
    char undefinedCharacter() const { return undefinedCharacter_; }

    // One feature of the type as one object of the table (and its surface's helper objects).
    bool writeObject(tvuFeature& feature, const tvtString& featureType, const InterlisElement& table,
                     const tvtString& topic, const tvtString& tableName);
    // A generated geometry whose dimension its features decide: two-dimensional when they bring
    // coordinates and none with a height, else three-dimensional as generated. Its heights wait in the
    // table files until finish() decides.
    void watchDimension(std::int32_t geometryId) { dimensions_[geometryId] = {}; }
    // A generated model whose coordinate system the writer was not told: its watched geometries keep
    // the decimals of a millimetre in metres until a coordinate of a feature that could be in degrees
    // (both axes within 360) needs more; from then on they take those of a millimetre in degrees.
    // Coordinates written before were held whole by the fewer decimals.
    static constexpr int kMetreDecimals = tvMetreDecimals;
    static constexpr int kDegreeDecimals = tvDegreeDecimals;
    void decideDecimalsFromData() { decimalsOpen_ = true; }
    // A model read from a file: a coordinate the model's decimals cannot hold as it came is named (the
    // first few features of a table in a WARN line each, all in its statistics). A generated model's
    // decimals are made to hold a millimetre; its coordinates are not named.
    void nameRoundedCoordinates() { nameRoundedCoordinates_ = true; }
    // Writes the object that waits for a continuation of its line and settles the dimensions of the
    // watched geometries; every table is then complete.
    bool finish();
    // For a generated model: the blank character that no text written holds ("_" when none holds it),
    // so that every text reads back as it was. Null when every candidate occurs.
    char chooseBlankCharacter();
    // For a generated model, after the blank character: the undefined character that no text written
    // is ("@" when none is), so that no text reads back as undefined. Null when every candidate is one.
    char chooseUndefinedCharacter();
    // At close: the table's helper tables, then the table, each framed by TABL and ETAB.
    bool writeTable(CheckedFile& out, const tvtString& topic, const tvtString& table);
    bool copyTable(CheckedFile& out, const tvtString& topic, const tvtString& name);

    // Appends the number in the range's layout and a blank; false (702045 logged) when it lies outside
    // the range. Shared with the model file writer. exact, when given, tells whether the digits written
    // are the value itself.
    bool writeNumber(std::string& out, double value, const InterlisElement& attribute, const InterlisRange& range,
                     bool* exact = nullptr);

    // The table the model found for a feature type, remembered for the features of that type that
    // follow; null for another type.
    const InterlisElement* knownTable(const tvtString& featureType, tvtString& topic, tvtString& table) const;
    void rememberTable(const tvtString& featureType, const InterlisElement& element, const tvtString& topic,
                       const tvtString& table);

    // The object counter of the process back to its start (tests).
    static void resetObjectCounter();

private:
    enum class Value { written, missing, refused };

    // What every object of a table needs: its key, its first line, its attributes in order; and the
    // identifiers given out in it.
    struct TablePlan {
        std::string key;
        std::string firstLine;
        std::string name; // topic_table, for messages
        std::vector<const InterlisElement*> attributes;
        ItfIdentifiers identifiers;                     // given out: the features' own and the counter's
        std::size_t flattened = 0;                      // objects whose heights a 2-D table dropped
        std::size_t rounded = 0;                        // values rounded to the decimals of the model
        std::size_t roundedCoordinates = 0;             // features with coordinates rounded so
        std::size_t undefinedTexts = 0;                 // texts that are the model's undefined character
        std::size_t renumbered = 0;                     // objects written under another identifier
        std::size_t arcsStroked = 0;                    // arcs a line of straights takes as straight segments
        double farthestStroke = 0.0;                    // the farthest any of their segments lies from its arc
    };
    TablePlan& planOf(const InterlisElement& table);

    // A vertex of a line as written: STPT or LIPT, ARCP for an arc's middle point.
    struct LinePoint {
        tvtCoordinate c;
        bool arcMiddle = false;
        bool computed = false; // made by the writer (an arc's points), not a coordinate of the feature
    };
    // The object that waits for a continuation of its line: its records up to its last vertex.
    struct Pending {
        TablePlan* plan = nullptr;
        const InterlisElement* line = nullptr;
        std::string ownIdentifier; // the features' own identifier, which its parts carry too
        std::string record;
        tvtCoordinate last;
        bool flattened = false;
        // The last vertices came without heights (an arc given by its centre) in a line with heights:
        // they wait, written from record[tailOffset] on, for the height of the vertex that follows.
        std::vector<LinePoint> tail;
        std::size_t tailOffset = 0;
        bool tailHasStart = false; // the tail begins the line: no height before it
        double heightBefore = 0.0;
        bool heightKnown = false; // heightBefore is a coordinate's height
    };

    bool writeObjectRecord(tvuFeature& feature, TablePlan& plan);
    void chooseIdentifier(tvuFeature& feature, TablePlan& plan);
    std::string countedIdentifier(TablePlan& plan);
    bool continuesPending(tvuFeature& feature, const TablePlan& plan, bool& continued);
    bool lacksHeights(const std::vector<LinePoint>& points, const InterlisElement& line) const;
    bool writeTail(double heightAfter, bool settled, bool known);
    bool storePending();
    void encodeText(const char* value, const char* attribute, std::string& latin1);
    void encodeText(const tvtString& value, const char* attribute, std::string& latin1)
    {
        encodeText(value.c_str(), attribute, latin1);
    }
    Value writeValue(tvuFeature& feature, const InterlisElement& attribute, int& geometryPart, bool geometryFailed);
    Value writeText(tvuFeature& feature, const InterlisElement& attribute);
    Value writeInteger(tvuFeature& feature, const InterlisElement& attribute);
    Value writeReal(tvuFeature& feature, const InterlisElement& attribute);
    Value writeDate(tvuFeature& feature, const InterlisElement& attribute);
    Value writeEnumeration(tvuFeature& feature, const InterlisElement& attribute);
    void writeUndefined(const InterlisElement& attribute);
    Value writePoint(tvuFeature& feature, const InterlisElement& attribute, int part);
    Value writeLine(tvuFeature& feature, const InterlisElement& attribute);
    Value linePoints(tvuFeature& feature, const InterlisElement& attribute, std::vector<LinePoint>& points);
    Value arcPoints(tvuFeature& feature, const InterlisElement& attribute, const tvtCoordinate& centre,
                    double radius, std::vector<LinePoint>& points);
    bool writeVertices(std::string& out, const std::vector<LinePoint>& points, std::size_t first,
                       const InterlisElement& attribute);
    Value writeSurface(tvuFeature& feature, const InterlisElement& attribute);
    bool writeVertex(std::string& out, const char* keyword, const tvtCoordinate& c,
                     const InterlisElement& attribute, bool computed = false, bool computedHeight = false);
    bool writeCoordinates(std::string& out, const tvtCoordinate& c, const InterlisElement& attribute, bool withZ,
                          bool computed, bool computedHeight);
    bool withinDomain(const tvtCoordinate& c, const InterlisElement& attribute, bool withZ);
    void settleDecimals(const tvtCoordinate& c);
    void checkCoordinateRounding(const InterlisElement& attribute, const InterlisRange& range, double value,
                                 const std::string& out, std::size_t writtenAt);
    void writeEmptyLine();
    bool strokeWithinDecimals(const tvtCArc& arc, const InterlisElement& attribute, const tvtCoordinate& centre,
                                     std::vector<LinePoint>& points);
    bool storeRecords(const TablePlan& plan);
    bool markHeight(const InterlisElement& attribute, const tvtCoordinate& c);
    void checkRounding(const InterlisElement& attribute, double value, std::size_t writtenAt);
    void outOfRange(const InterlisElement& attribute, const std::string& value, const std::string& minimum,
                    const std::string& maximum);
    void tellCounts(const TablePlan& plan);
    void settleDimensions();
    bool sameVertex(const tvtCoordinate& a, const tvtCoordinate& b, const InterlisElement& attribute) const;
    // A parameter of a log message: a C string, or a string's text, is handed on where it lies (a huge
    // value is not copied to be quoted by its start); any other text as a copy.
    struct LogParameter {
        LogParameter(const char* text) : text(text != nullptr ? text : "") {}
        LogParameter(const std::string& text) : text(text.c_str()) {}
        LogParameter(std::string&& text) : copy(std::move(text)), text(nullptr) {}
        LogParameter(std::string_view text) : copy(text), text(nullptr) {}
        const char* c_str() const { return text != nullptr ? text : copy.c_str(); }
        std::string copy;
        const char* text;
    };
    void logMessage(int number, std::initializer_list<LogParameter> params, int level = VKX_LOG_INFORM);
    static LogParameter shownText(const char* text);
    // Appends the feature's text to the record; false when the feature has none.
    bool fetchText(tvuFeature& feature, const char* name);

    IVKXLogFile* log_ = nullptr;
    InterlisDictionary* dictionary_ = nullptr;
    ItfTableFiles tables_;
    char blankCharacter_ = '_';
    bool blankFixed_ = false;
    // The bytes that occur in the texts written: a blank character must be none of them.
    std::array<bool, 256> textBytes_{};
    char undefinedCharacter_ = '@';
    bool undefinedFixed_ = false;
    // The texts of one byte written: an undefined character must be none of them.
    std::array<bool, 256> loneTexts_{};

    // The watched geometries by element id, and the keys of the tables whose heights are left out.
    struct Dimension {
        bool coordinates = false;
        bool heights = false;
    };
    std::map<std::int32_t, Dimension> dimensions_;
    bool decimalsOpen_ = false;
    bool nameRoundedCoordinates_ = false;
    bool coordinateRounded_ = false; // a coordinate of the feature being written was named
    std::int32_t lastWatched_ = NO_ID;
    Dimension* lastDimension_ = nullptr;
    std::unordered_set<std::string> flatTables_;

    std::map<const InterlisElement*, TablePlan> plans_;
    struct KnownTable {
        tvtString featureType;
        const InterlisElement* element = nullptr;
        tvtString topic;
        tvtString table;
    } known_;

    Pending pending_;
    // The line of the object being written, as it was last written, and whether its vertices lost a
    // height.
    std::vector<LinePoint> linePoints_;
    const InterlisElement* lineAttribute_ = nullptr;
    std::size_t lineOffset_ = 0; // where the vertices of the line last written begin in record_
    bool lineWritten_ = false;
    bool flattened_ = false;
    bool outsideDomain_ = false; // a coordinate of the object lies outside its domain: it is refused

    // The object being written.
    bool writingObject_ = false;
    TablePlan* plan_ = nullptr;
    tvtString featureType_;
    tvtString topic_;
    tvtString table_;
    std::string identifier_;
    std::string ownIdentifier_; // the feature's own, when it has one
    std::string latin1_;
    std::string record_;
    std::string helperKey_;
    std::string helperFirstLine_;
    std::string helperRecords_;
    std::string scratch_;
    tvtString value_; // a text value as a feature that is not the engine's gives it
};
