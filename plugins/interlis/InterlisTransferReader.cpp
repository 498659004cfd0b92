#include "InterlisTransferReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <utility>

#include "tvFiles.h"
#include "tvtPolyline.h"
#include "tvuFeature.h"

namespace {

constexpr int kExtraWords = 702150;

struct Keyword {
    const char* text;
    int code;
};

constexpr Keyword recordKeywords[] = {
    {"OBJE", ITF_OBJE}, {"STPT", ITF_STPT}, {"LIPT", ITF_LIPT}, {"ELIN", ITF_ELIN}, {"ARCP", ITF_ARCP},
    {"TABL", ITF_TABL}, {"ETAB", ITF_ETAB}, {"SCNT", ITF_SCNT}, {"MOTR", ITF_MOTR}, {"MTID", ITF_MTID},
    {"ENDE", ITF_ENDE}, {"MODL", ITF_MODL}, {"EMOD", ITF_EMOD}, {"TOPI", ITF_TOPI}, {"ETOP", ITF_ETOP},
    {"PERI", ITF_PERI}, {"EDGE", ITF_EDGE}, {"EEDG", ITF_EEDG}, {"EFLA", ITF_EFLA}, {"LATT", ITF_LATT},
    {"TABA", ITF_TABA}, {"SOBJ", ITF_SOBJ}, {"ETBA", ITF_ETBA},
};

constexpr int kNoTransferFile = 702153;
constexpr int kEndsMissing = 702190;
constexpr int kEndsNothing = 702191;
constexpr int kAfterEnde = 702192;
constexpr int kCommentHoldsRecords = 702193;
constexpr int kTransferUnopened = 702154;

// Where the extension of the dataset's file name part begins (its "."), or null when it has none.
const char* extensionOf(const tvtString& dataset)
{
    const char* text = dataset.c_str();
    const char* name = text;
    for (const char* p = text; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return std::strrchr(name, '.');
}

// The file of the pair beside the dataset, in the case of the dataset's extension first.
tvtString besideDataset(const tvtString& dataset, const char* extension)
{
    return tvFileBeside(dataset.c_str(), extension).c_str();
}

} // namespace

void InterlisTransferReader::Line::clear()
{
    for (std::unique_ptr<tvtCurve>& part : parts)
        if (part->type() == tvTypeLineString) {
            spare.emplace_back(static_cast<tvtPolyline*>(part.release()));
            spare.back()->clear();
        }
    parts.clear();
    radii.clear();
}

std::unique_ptr<tvtPolyline> InterlisTransferReader::Line::newRun()
{
    std::unique_ptr<tvtPolyline> run;
    if (spare.empty()) {
        run = std::make_unique<tvtPolyline>();
    } else {
        run = std::move(spare.back());
        spare.pop_back();
    }
    run->setPrecision(precision);
    return run;
}

InterlisTransferReader::InterlisTransferReader(IVKXLogFile* log) : log_(log), model_(log) {}

InterlisTransferReader::~InterlisTransferReader() = default;

void InterlisTransferReader::setOptions(std::uint8_t strokeArcs, std::uint8_t combine, double arcDeviation)
{
    strokeArcs_ = strokeArcs;
    combine_ = combine;
    arcDeviation_ = arcDeviation;
}

void InterlisTransferReader::logMessage(int number, std::initializer_list<const char*> params, int level)
{
    parameters_.clear();
    for (const char* p : params)
        parameters_.append(p);
    if (log_ != nullptr)
        log_->logMessage(number, parameters_, level);
}

// An INTERLIS dataset is its transfer file (.itf, in any case), with the model file (.ili) beside it,
// looked for in the case of the transfer file's extension first (PLAN.ITF with PLAN.ILI); the model
// file's name or a name without an extension names both. A file of another kind is
// refused, not exchanged for a transfer file beside it that the user did not name.
bool InterlisTransferReader::datasetFiles(const tvtString& dataset, tvtString& transfer, tvtString& modelFile)
{
    const char* dot = extensionOf(dataset);
    const bool transferNamed = dot != nullptr && strcasecmp(dot, ".itf") == 0;
    if (dot != nullptr && !transferNamed && strcasecmp(dot, ".ili") != 0) {
        const tvtString beside = besideDataset(dataset, ".itf");
        std::error_code ignored;
        const std::string hint = std::filesystem::is_regular_file(beside.c_str(), ignored)
                                     ? "; the transfer file `" + std::string(beside.c_str()) + "' lies beside it"
                                     : "";
        logMessage(kNoTransferFile, {dataset.c_str(), hint.c_str()}, VKX_LOG_ERROR);
        return false;
    }
    transfer = transferNamed ? dataset : besideDataset(dataset, ".itf");
    modelFile = besideDataset(dataset, ".ili");
    return true;
}

bool InterlisTransferReader::open(const tvtString& dataset)
{
    dataset_ = dataset;
    resetRead();
    tvtString modelFile;
    if (!datasetFiles(dataset, transferPath_, modelFile) || !model_.openModelFile(modelFile) || !model_.parse())
        return false;
    if ((rootId_ = dictionary().rootId()) == NO_ID)
        return false;
    if ((transferId_ = dictionary().childAt(rootId_, 0)) == NO_ID)
        return true;
    if (!input_.openFile(transferPath_.c_str())) {
        logMessage(kTransferUnopened, {transferPath_.c_str(), std::strerror(errno)}, VKX_LOG_ERROR);
        return false;
    }
    return start();
}

bool InterlisTransferReader::openText(const std::string& modelText, const std::string& transferText)
{
    resetRead();
    model_.openModelText(modelText.data(), modelText.size());
    if (!model_.parse())
        return false;
    if ((rootId_ = dictionary().rootId()) == NO_ID)
        return false;
    if ((transferId_ = dictionary().childAt(rootId_, 0)) == NO_ID)
        return true;
    input_.openText(transferText);
    return start();
}

void InterlisTransferReader::resetRead()
{
    partsPending_ = advancePending_ = failed_ = hasAhead_ = transferEnded_ = false;
    pushedToken_ = ITF_FAILURE;
    cutLines_.clear();
    warnings_.clear();
    extra_ = {};
    partIndex_ = 0;
    endeLine_ = 0;
    moreObjects_ = false;
}

bool InterlisTransferReader::start()
{
    const int found = advanceTo(ITF_OBJE);
    if (found == 0)
        return false;
    moreObjects_ = found == 1;
    return true;
}

// The next word of the input, the one looked at ahead first.
bool InterlisTransferReader::readRawWord(std::string_view& word, bool& startsLine, std::uint64_t& line)
{
    if (hasAhead_) {
        hasAhead_ = false;
        wordStore_.swap(aheadWord_);
        word = wordStore_;
        startsLine = aheadStartsLine_;
        line = aheadLine_;
        return true;
    }
    if (!input_.readWord(word))
        return false;
    startsLine = input_.wordStartsLine();
    line = input_.wordLine();
    return true;
}

// A record keyword, the comment end or the undefined mark, as the word is classified (ITF_WORD for any
// other word of four bytes).
int InterlisTransferReader::classifyFour(std::string_view word)
{
    for (const Keyword& k : recordKeywords)
        if (std::memcmp(word.data(), k.text, 4) == 0)
            return k.code;
    return word == "////" ? ITF_COMMENT_END : ITF_WORD;
}

// The word after a pushed-back record, a word looked at ahead, or a continuation mark.
int InterlisTransferReader::nextWordSlow()
{
    if (pushedToken_ != ITF_FAILURE) {
        const int code = pushedToken_;
        wordStore_.swap(pushedWord_);
        word_ = wordStore_;
        wordStartsLine_ = pushedStartsLine_;
        wordLine_ = pushedLine_;
        pushedToken_ = ITF_FAILURE;
        return code;
    }
    if (!readRawWord(word_, wordStartsLine_, wordLine_))
        return ITF_FAILURE;
    return continuation();
}

// A continuation is the continuation character as the last word of a line and CONT at the start of the
// next; the word after CONT stands in its place. Anywhere else the character is a value.
int InterlisTransferReader::continuation()
{
    const char mark = static_cast<char>(model_.continueCode() & 0xFF);
    while (word_.size() == 1 && word_[0] == mark) {
        // the word after the mark may take the input's buffer away from under the mark
        wordStore_.assign(1, mark);
        word_ = wordStore_;
        bool contStartsLine = false;
        std::uint64_t contLine = 0;
        std::string_view next;
        if (!readRawWord(next, contStartsLine, contLine))
            break;
        if (next != "CONT" || !contStartsLine) {
            aheadWord_.assign(next);
            hasAhead_ = true;
            aheadStartsLine_ = contStartsLine;
            aheadLine_ = contLine;
            break;
        }
        bool ignored = false;
        if (!readRawWord(word_, ignored, wordLine_))
            return ITF_FAILURE;
        wordStartsLine_ = false;
    }
    return classify(word_);
}

int InterlisTransferReader::nextToken(tvtString& word)
{
    const int code = nextWord();
    word = std::string(word_).c_str();
    return code;
}

void InterlisTransferReader::clearTable()
{
    tableId_ = NO_ID;
    attributeNames_.clear();
    attributes_.clear();
    geometries_.clear();
    lineAttributes_.clear();
    featureTypeNames_.clear();
}

bool InterlisTransferReader::isGeometryOfTable(const InterlisAttribute& a) const
{
    const std::int32_t kind = a.kind();
    return a.geometric() && (kind == KIND_COORD2 || kind == KIND_COORD3 || interlisIsLineKind(kind) ||
                             interlisIsAreaKind(kind));
}

bool InterlisTransferReader::enterTable(const std::string& name)
{
    clearTable();
    tableId_ = dictionary().tableOfTopic(topicId_, name.c_str());
    const InterlisElement* table = dictionary().element(tableId_);
    const InterlisElement* topic = dictionary().element(topicId_);
    if (table == nullptr || topic == nullptr) {
        tableId_ = NO_ID;
        return false;
    }
    tableKind_ = table->kind();
    topicName_ = topic->name();
    tableName_ = table->name();
    lines_.clear();
    for (std::int32_t child : table->childIds()) {
        const InterlisElement* e = dictionary().element(child);
        if (e == nullptr)
            return false;
        attributeNames_.push_back(e->name());
        attributes_.push_back(e->base());
        if (isGeometryOfTable(e->base()))
            geometries_.push_back(attributes_.size() - 1);
        if (interlisIsLineKind(e->kind())) {
            lineAttributes_.push_back(attributes_.size() - 1);
            lines_.emplace_back().mandatory = !e->optional();
        }
    }
    objectId_.clear();
    lookupDelivered_ = false;
    lookupAttribute_ = 0;
    lookupValue_ = 0;
    subIndex_ = 0;

    tvtString base = topicName_;
    base += "_";
    base += tableName_;
    if (geometries_.empty())
        featureTypeNames_.push_back(base);
    for (std::size_t j = 0; j < geometries_.size(); ++j) {
        tvtString type = base;
        if (j > 0) {
            type += "_";
            type += attributeNames_[geometries_[j]];
        }
        // An area's centroids: combined, the engine's factories build the area under the name without
        // "_RAW". Split, the centroids of an area that is not the first geometry take it too, as the
        // area's line table has the name <table>_<area> for its boundaries.
        if (interlisIsAreaKind(attributes_[geometries_[j]].kind()) && (combine_ || j > 0))
            type += "_RAW";
        if (combine_ && tableKind_ == KIND_SURFACETABLE)
            type += "_SURF";
        featureTypeNames_.push_back(type);
    }
    return true;
}

int InterlisTransferReader::advanceTo(int wanted, tvtString& word)
{
    const int found = advanceTo(wanted);
    word = std::string(word_).c_str();
    return found;
}

// A MODL, TOPI or TABL record whose name the model does not define (or that has no name): the walk
// cannot go on. The name, its line and the model file are named.
int InterlisTransferReader::unknownName(const char* what, int code)
{
    if (code == ITF_FAILURE) {
        logMessage(702111, {});
        return 0;
    }
    const tvtString& model = model_.modelPath();
    const std::string modelText = model.length() != 0 ? "`" + std::string(model.c_str()) + "'" : "of the transfer";
    logMessage(702110, {what, wordText().c_str(), lineText().c_str(), modelText.c_str()}, VKX_LOG_FATAL);
    return 0;
}

void InterlisTransferReader::noteExtraWord()
{
    constexpr std::size_t kShown = 5;
    if (extra_.count == 0)
        extra_.line = wordLine_;
    if (extra_.count++ < kShown)
        extra_.shown += (extra_.shown.empty() ? "`" : " `") + wordText() + "'";
}

void InterlisTransferReader::reportExtraWords()
{
    if (extra_.count == 0)
        return;
    constexpr std::size_t kShown = 5;
    std::string words = extra_.count == 1 ? "the word " + extra_.shown : "the words " + extra_.shown;
    if (extra_.count > kShown)
        words += " and " + std::to_string(extra_.count - kShown) + " more";
    const std::string after = objectId_.empty() ? std::string("its TABL record") : "object " + objectId_;
    const std::string line = std::to_string(extra_.line);
    extra_ = {};
    warn(kExtraWords, {line.c_str(), words.c_str(), after.c_str(), tableText().c_str()});
}

int InterlisTransferReader::advanceTo(int wanted)
{
    std::string word; // a model, topic or table name
    for (;;) {
        const int code = nextWord();
        if (itfIsStructureRecord(code) || code == ITF_FAILURE)
            reportExtraWords();
        if (code == wanted)
            return 1;
        switch (code) {
        case ITF_FAILURE:
            // After an ENDE the end of the input is the end of the transfer, whatever stood between.
            if (transferEnded_)
                return ITF_ENDE;
            logMessage(702111, {});
            return 0;
        case ITF_MOTR:
            logMessage(702112, {});
            return 0;
        case ITF_SCNT:
            if (!skipComment()) {
                logMessage(702111, {});
                return 0;
            }
            break;
        case ITF_MTID:
            if (nextWord() != ITF_WORD) {
                logMessage(702111, {});
                return 0;
            }
            break;
        case ITF_ENDE:
            endsMissing(0);
            endeLine_ = wordLine_;
            transferEnded_ = true;
            return ITF_ENDE;
        case ITF_MODL:
            endsMissing(0);
            if (const int name = nextWord();
                name != ITF_WORD ||
                (modelId_ = dictionary().childByName(transferId_, (word = word_).c_str())) == NO_ID)
                return unknownName("model", name);
            break;
        case ITF_EMOD:
            if (!endsNothing("model", modelId_))
                endsMissing(1);
            modelId_ = NO_ID;
            break;
        case ITF_TOPI: {
            endsMissing(1);
            const int name = nextWord();
            word = word_;
            logMessage(702082, {word.c_str(), "0"});
            if (name != ITF_WORD || (topicId_ = dictionary().childByName(modelId_, word.c_str())) == NO_ID)
                return unknownName("topic", name);
            break;
        }
        case ITF_ETOP:
            if (!endsNothing("topic", topicId_))
                endsMissing(2);
            topicId_ = NO_ID;
            break;
        case ITF_TABL: {
            endsMissing(2);
            const int name = nextWord();
            word = word_;
            logMessage(702083, {word.c_str(), "1"});
            if (name != ITF_WORD || !enterTable(word))
                return unknownName("table", name);
            break;
        }
        case ITF_ETAB:
            endsNothing("table", tableId_);
            clearTable();
            break;
        default:
            // inside a table every record the walk does not know, and every word, is left out
            if (tableId_ != NO_ID)
                noteExtraWord();
            break;
        }
    }
}

// The levels still open where the record at the current word stands, from depth on (0 the model, 1
// the topic, 2 the table): their end records are missing.
void InterlisTransferReader::endsMissing(int depth)
{
    std::string levels;
    std::string records;
    const auto add = [&](const char* level, const tvtString& name, const char* record) {
        levels += (levels.empty() ? "" : ", ") + std::string(level) + " `" + name.c_str() + "'";
        records += (records.empty() ? "" : ", ") + std::string(record);
    };
    if (depth <= 2 && tableId_ != NO_ID)
        add("table", tableName_, "ETAB");
    if (depth <= 1 && topicId_ != NO_ID)
        if (const InterlisElement* topic = dictionary().element(topicId_))
            add("topic", topic->name(), "ETOP");
    if (depth <= 0 && modelId_ != NO_ID)
        if (const InterlisElement* model = dictionary().element(modelId_))
            add("model", model->name(), "EMOD");
    if (!levels.empty())
        warnStructure(kEndsMissing, {lineText().c_str(), wordText().c_str(), levels.c_str(), records.c_str()});
}

// An end record of a level (ETAB, ETOP, EMOD) where none is open: true when it ends nothing.
bool InterlisTransferReader::endsNothing(const char* level, std::int32_t id)
{
    if (id != NO_ID)
        return false;
    warnStructure(kEndsNothing, {lineText().c_str(), wordText().c_str(), level});
    return true;
}

// The words of a comment up to "////"; false when the input ends first. A comment that holds lines
// beginning with a record keyword has taken records into its text (a "////" moved or lost): named.
bool InterlisTransferReader::skipComment()
{
    const std::uint64_t first = wordLine_;
    std::uint64_t records = 0;
    std::uint64_t recordLine = 0;
    std::string record;
    for (int code = nextWord(); code != ITF_COMMENT_END; code = nextWord()) {
        if (code == ITF_FAILURE)
            return false;
        if (code >= ITF_SCNT && wordStartsLine_ && records++ == 0) {
            recordLine = wordLine_;
            record = wordText();
        }
    }
    if (records > 0)
        warnStructure(kCommentHoldsRecords, {std::to_string(first).c_str(), lineText().c_str(),
                                             std::to_string(records).c_str(), std::to_string(recordLine).c_str(),
                                             record.c_str()});
    return true;
}

int InterlisTransferReader::readPastEnde()
{
    const std::uint64_t ende = std::exchange(endeLine_, 0);
    // Tabs and control characters (an end-of-file mark) make no word a reader would see.
    const auto blank = [](std::string_view word) {
        return std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    };
    int code = nextWord();
    while (code != ITF_FAILURE && blank(word_))
        code = nextWord();
    if (code == ITF_FAILURE)
        return 0;
    giveBack(code);
    warnStructure(kAfterEnde, {lineText().c_str(), std::to_string(ende).c_str(), wordText().c_str()});
    return advanceToNextObject();
}
