#pragma once
// Reads one INTERLIS transfer file (ITF) together with its model file and turns them into features:
// the schema pass walks the model's tables, the data pass the transfer file's objects.
//
// The transfer file is read word by word: only blanks and line ends separate words, so the values of one
// record may run over several lines and a record keyword is recognised wherever it stands as a word.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "InterlisModel.h"
#include "ItfInput.h"
#include "tvtPoint.h"
#include "tvtPolyline.h"
#include "tvtString.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class tvuFeature;

// A leading decimal number of a word of the transfer file, locale-independent; 0 when there is none.
double itfParseReal(std::string_view word);
// The word as a whole as a finite decimal number; false when it is none ("12x", "3,5", "nan", "1e999").
bool itfReadReal(std::string_view word, double& value);
class tvtCArc;
class tvtCurve;

// Results of nextToken: 0 failure or end, 1 the comment end "////", 2 the undefined value, 11 any
// other word, 166 to 190 the record keywords.
enum ItfTokenCode : int {
    ITF_FAILURE = 0,
    ITF_COMMENT_END = 1,
    ITF_UNDEFINED = 2,
    ITF_WORD = 11,
    ITF_SCNT = 166, ITF_MOTR, ITF_MTID, ITF_ENDE, ITF_MODL, ITF_EMOD, ITF_TOPI, ITF_ETOP, ITF_TABL, ITF_ETAB,
    ITF_OBJE, ITF_PERI, // 177
    ITF_STPT = 180, ITF_LIPT, ITF_ARCP, ITF_ELIN, ITF_EDGE, ITF_EEDG, ITF_EFLA, ITF_LATT, ITF_TABA, ITF_SOBJ,
    ITF_ETBA, // 190
};

// The records that end an object or a line: OBJE, ETAB, TABL, ETOP, EMOD, ENDE.
inline bool itfIsStructureRecord(int code)
{
    return code == ITF_OBJE || code == ITF_ETAB || code == ITF_TABL || code == ITF_ETOP || code == ITF_EMOD ||
           code == ITF_ENDE;
}

class InterlisTransferReader {
public:
    explicit InterlisTransferReader(IVKXLogFile* log);
    InterlisTransferReader(const InterlisTransferReader&) = delete;
    InterlisTransferReader& operator=(const InterlisTransferReader&) = delete;
    ~InterlisTransferReader();

    void setOptions(std::uint8_t strokeArcs, std::uint8_t combine, double arcDeviation);
    // Opens the model (.ili) and the transfer file (.itf) of the dataset and advances to the first object.
    bool open(const tvtString& dataset);
    // The transfer file open read (empty before open, and when the model has no transfer).
    const tvtString& transferPath() const { return transferPath_; }
    // The same from the two texts in memory (tests, fuzzing).
    bool openText(const std::string& modelText, const std::string& transferText);

    int nextToken(tvtString& word);
    // Reads until the wanted record (1), ENDE (169) or a failure (0).
    int advanceTo(int wanted, tvtString& word);

    // Schema pass: one feature type a call; status 0 or 702001.
    int readSchemaFeature(tvuFeature& feature, std::int32_t& firstCall, std::int32_t& endOfSchema);
    // Data pass: one feature a call; status 0 or a message number.
    int readFeature(tvuFeature& feature, std::int32_t& endOfData);

    const InterlisModel& model() const { return model_; }
    // The model's own: the reader keeps no copy of it.
    const InterlisDictionary& dictionary() const { return model_.dictionary(); }

private:
    // The parts of one line attribute of the current object, each with its radius value.
    struct Line {
        std::vector<std::unique_ptr<tvtCurve>> parts;
        std::vector<double> radii;
        // Polylines of earlier objects, cleared, for the runs of the next ones: a new line costs no
        // allocation once its vertices fit.
        std::vector<std::unique_ptr<tvtPolyline>> spare;
        // The decimals its vertices are told apart to: those of its vertex domain, at least the library's.
        std::int8_t precision = tvtShape::defaultPrecision;
        bool mandatory = false; // the model gives the attribute no OPTIONAL
        void clear();
        std::unique_ptr<tvtPolyline> newRun();
    };
    // A defined value of the current object, kept for the later parts of its line.
    struct Value {
        std::size_t attribute = 0;
        int kind = 0; // 0 integer, 1 double, 2 text
        std::int32_t integer = 0;
        double real = 0.0;
        std::string text;
    };
    struct SchemaState {
        std::int32_t table = NO_ID;
        bool advance = false;
        std::size_t subIndex = 0;
        std::size_t lookupCursor = 0;
    };

    bool loadModel(const tvtString& modelPath);
    bool datasetFiles(const tvtString& dataset, tvtString& transfer, tvtString& modelFile);
    void resetRead();
    bool start();
    void logMessage(int number, std::initializer_list<const char*> params, int level = VKX_LOG_INFORM);
    // The keywords are four capitals: a word of four bytes is read as one number, which names the
    // frequent line records at once.
    static constexpr std::uint32_t fourBytes(const char* s)
    {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])) << 24;
    }
    int classify(std::string_view word) const
    {
        if (word.size() == 4) {
            if (word[0] < 'A' || word[0] > 'Z')
                return word == "////" ? ITF_COMMENT_END : ITF_WORD;
            switch (fourBytes(word.data())) {
            case fourBytes("LIPT"): return ITF_LIPT;
            case fourBytes("STPT"): return ITF_STPT;
            case fourBytes("ELIN"): return ITF_ELIN;
            case fourBytes("OBJE"): return ITF_OBJE;
            case fourBytes("ARCP"): return ITF_ARCP;
            default: return classifyFour(word);
            }
        }
        if (word.size() == 1 && static_cast<unsigned char>(word[0]) == (model_.undefinedCode() & 0xFF))
            return ITF_UNDEFINED;
        return ITF_WORD;
    }
    static int classifyFour(std::string_view word);
    // nextToken and advanceTo on the reader's own word buffer; in line the common case, a word of the
    // input that is no continuation mark.
    int nextWord()
    {
        if (pushedToken_ != ITF_FAILURE || hasAhead_)
            return nextWordSlow();
        if (!input_.readWord(word_))
            return ITF_FAILURE;
        takeInputPosition();
        return classifyRead();
    }
    // Where the word the input handed out last stands.
    void takeInputPosition()
    {
        wordStartsLine_ = input_.wordStartsLine();
        wordLine_ = input_.wordLine();
    }
    // The code of the word just read from the input: a continuation mark goes on to the word it stands
    // for.
    int classifyRead()
    {
        if (word_.size() == 1 && word_[0] == static_cast<char>(model_.continueCode() & 0xFF))
            return continuation();
        return classify(word_);
    }
    // nextWord that also reads a plain decimal word as a number: number tells whether value holds it.
    int nextWord(double& value, bool& number)
    {
        number = false;
        if (pushedToken_ != ITF_FAILURE || hasAhead_)
            return nextWordSlow();
        if (!input_.readWord(word_, value, number))
            return ITF_FAILURE;
        takeInputPosition();
        // Only a word of one byte can be a mark as well as a number (a CODE section may name a digit).
        if (number && word_.size() > 1)
            return ITF_WORD;
        number = false;
        return classifyRead();
    }
    int nextWordSlow();
    int continuation();
    bool readRawWord(std::string_view& word, bool& startsLine, std::uint64_t& line);
    int advanceTo(int wanted);
    int unknownName(const char* what, int code);
    // The structure of the transfer file: a record that comes before the ends of the levels it cannot
    // stand in (depth 0 a model, 1 a topic, 2 a table), one that ends a level that is not open, a
    // comment that holds records, words after ENDE. Named and counted; the walk goes on as before.
    void endsMissing(int depth);
    bool endsNothing(const char* level, std::int32_t id);
    bool skipComment();
    // After an ENDE record: only the end of the input, blank lines before it included, ends the
    // transfer; anything else is named and read on, so that no object after it is lost unnamed.
    int readPastEnde();
    bool enterTable(const std::string& name);
    void clearTable();
    bool isGeometryOfTable(const InterlisAttribute& a) const;

    // schema pass
    int schemaFailure(int number, std::int32_t id, std::int32_t& endOfSchema);
    void lookupSchema(tvuFeature& feature, const tvtString& base, const tvtString& topic, const tvtString& table,
                      const InterlisElement& attribute);
    void tableSchema(tvuFeature& feature, const tvtString& base, const tvtString& topic, const tvtString& table,
                     const InterlisElement& tableElement, const std::vector<const InterlisElement*>& attributes,
                     const std::vector<const InterlisElement*>& geometries, std::size_t subIndex);
    void surfaceFactories(tvuFeature& feature, const tvtString& base, const tvtString& first);
    void areaFactories(tvuFeature& feature, const tvtString& lineType, const tvtString& area);
    const char* typeName(const InterlisAttribute& a, tvtString& text) const;

    // data pass
    int readObject(tvuFeature& feature);
    int readValue(tvuFeature& feature, std::size_t index);
    // The next feature of the object, or the walk to the next object on the following call.
    void nextSubFeature();
    int advanceToNextObject();
    int stopRead(int status);
    int nextLookupFeature(tvuFeature& feature);
    int setGeometry(tvuFeature& feature, std::size_t part);
    // Combined, the lines of surface and area tables go to the engine's factories with their shape
    // alone.
    bool bareLineParts() const
    {
        return combine_ && (tableKind_ == KIND_SURFACETABLE || tableKind_ == KIND_AREATABLE);
    }
    void setObjectId(tvuFeature& feature);
    void setRemembered(tvuFeature& feature);
    void setText(tvuFeature& feature, const char* name, const std::string& text);
    std::size_t lineIndexOf(std::size_t geometry) const;
    bool readPoint(tvtPoint& point, int dims);
    // The coordinate words of a point value; valid is false when one of them is undefined.
    bool readCoordinate(tvtCoordinate& c, int dims, bool& valid);
    // The line block of the line attribute name: its parts up to ELIN, or up to the record that cuts
    // it short (given back to the record walk). False on a record or word that cannot stand in it.
    bool readLine(Line& line, const char* name, int dims, double deviation);
    // A mandatory line attribute without a line: named with the line of the record that shows it.
    void lineMissing(const Line& line, const char* name);
    enum class VertexRead { read, cut, ended, failed };
    [[gnu::always_inline]] VertexRead readVertex(tvtCoordinate& c, int dims, std::string& problem);
    bool addArc(Line& line, std::unique_ptr<tvtPolyline>& run, const tvtCoordinate& start, const tvtCoordinate& middle,
                const tvtCoordinate& end, double deviation);
    bool strokeWithHeights(const tvtCArc& arc, double deviation, tvtPolyline& out);
    int nextLineToken()
    {
        double value = 0.0;
        bool number = false;
        return nextLineToken(value, number);
    }
    // nextLineToken for a coordinate word, read as a number where it is a plain decimal.
    int nextLineToken(double& value, bool& number)
    {
        const int code = nextWord(value, number);
        if (itfIsStructureRecord(code))
            giveBack(code);
        return code;
    }
    // The record just read goes back to the record walk: the next nextWord returns it again.
    void giveBack(int code)
    {
        pushedToken_ = code;
        pushedWord_ = word_;
        pushedStartsLine_ = wordStartsLine_;
        pushedLine_ = wordLine_;
    }
    bool lineFails(const char* name, const std::string& problem);
    void lineCut(Line& line, std::unique_ptr<tvtPolyline>& run, const char* name);
    void reportCutLines();
    void countStroke(const tvtCArc& arc, double deviation);
    tvtString tableText() const;
    void unreadableNumber(const char* what);
    std::string wordText() const;
    void readText(std::string& text, bool blanks, const char* what);
    bool readIntegerValue(const char* what, std::int32_t& value);
    void checkRange(const InterlisAttribute& a, const char* what, double value);
    bool objectEndsAt(int code, const char* what);
    // A value, point or word of the transfer file that does not arrive as it stands: the first few of
    // each table and message in a WARN line each, all of them counted for the statistics at the end.
    void warn(int number, std::initializer_list<const char*> params);
    // The same for the structure of the file, counted apart from every table.
    void warnStructure(int number, std::initializer_list<const char*> params);
    void reportWarnings();
    // Words after an object's values and lines, or between a TABL record and the first object, that
    // no attribute takes: named once per object, when the walk reaches the next record.
    void noteExtraWord();
    void reportExtraWords();
    std::string lineText() const { return std::to_string(wordLine_); }

    IVKXLogFile* log_;
    tvvkxStringArray parameters_;
    InterlisModel model_;
    ItfInput input_;
    tvtString dataset_;
    tvtString transferPath_;
    std::uint8_t strokeArcs_ = 0;
    std::uint8_t combine_ = 0;
    double arcDeviation_ = 0.5;
    bool moreObjects_ = false;
    std::uint64_t endeLine_ = 0;  // the line of an ENDE record whose end is still to be looked past
    bool transferEnded_ = false;  // an ENDE record was met: the end of the input is the transfer's end
    bool advancePending_ = false; // the current object is delivered whole; the next one is not found yet
    bool failed_ = false;         // the walk stopped: every later call reports it again
    bool deviationWarned_ = false;

    // model position
    std::int32_t rootId_ = NO_ID;
    std::int32_t transferId_ = NO_ID;
    std::int32_t modelId_ = NO_ID;
    std::int32_t topicId_ = NO_ID;
    std::int32_t tableId_ = NO_ID;
    std::int32_t tableKind_ = 0;
    tvtString topicName_;
    tvtString tableName_;
    std::vector<tvtString> attributeNames_;
    std::vector<InterlisAttribute> attributes_;
    std::vector<std::size_t> geometries_;  // indexes into attributes_
    std::vector<std::size_t> lineAttributes_; // indexes of the line attributes, in order
    std::vector<tvtString> featureTypeNames_;

    // data pass
    std::string_view word_; // the current word: in the input, or in wordStore_
    std::string wordStore_;
    std::string objectId_;        // as text, UTF-8
    std::int32_t objectNumber_ = 0; // with numeric identifiers, when objectNumbered_
    bool objectNumbered_ = false;
    tvtString scratch_; // a text on its way to the feature
    const tvtString* currentType_ = nullptr; // among featureTypeNames_
    std::size_t subIndex_ = 0;
    std::vector<Value> remembered_; // the first rememberedCount_ hold the current object's values
    std::size_t rememberedCount_ = 0;
    std::vector<tvtPoint> points_;
    std::size_t pointCursor_ = 0;
    std::vector<Line> lines_; // one per line attribute
    std::vector<tvtCoordinate> strokeScratch_;
    std::size_t partIndex_ = 0;
    bool partsPending_ = false;
    bool lookupDelivered_ = false;
    std::size_t lookupAttribute_ = 0;
    std::int32_t lookupValue_ = 0;
    // The word after a continuation character that turned out to be a value.
    std::string aheadWord_;
    bool aheadStartsLine_ = false;
    bool hasAhead_ = false;
    // A structure record that ended a line walk, given back to the record walk.
    int pushedToken_ = ITF_FAILURE;
    std::string pushedWord_;
    bool pushedStartsLine_ = false;
    std::uint64_t pushedLine_ = 0;
    std::uint64_t aheadLine_ = 0;
    bool wordStartsLine_ = false; // the last word of nextWord began its line
    std::uint64_t wordLine_ = 0;  // the line of the transfer file it stands on
    // Lines cut short by a record before their ELIN, by table: the first few are named one by one.
    std::map<std::string, std::size_t> cutLines_;
    // The arcs stroked, the farthest any of their segments lies from its arc, and those stroked further
    // than asked (more segments than a line takes).
    std::size_t arcsStroked_ = 0, arcsBeyondLimit_ = 0;
    double farthestStroke_ = 0.0;
    std::map<std::pair<int, std::string>, std::size_t> warnings_; // by message and table
    struct ExtraWords {
        std::string shown; // the first few, quoted
        std::size_t count = 0;
        std::uint64_t line = 0; // the line of the first
    } extra_;
    bool objectCut_ = false;      // the current object's record ended before its last value

    SchemaState schema_;
};
