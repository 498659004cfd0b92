/*
 * Keeps the element dictionary of one model and the ids that mark the current place in it. The
 * dictionary starts with a root that lists the predefined types; after that it is filled by
 * parsing a model file, by adopting a result parsed elsewhere, or step by step as tables are asked
 * for. Each step hangs its element under the id left by the step before, so the order is transfer,
 * model, topic, table. The output object works on the same dictionary through a plain pointer,
 * which is renewed whenever the dictionary is replaced.
 */
#include "InterlisModel.h"

#include <cstdio>
#include <limits>

#include "InterlisScanner.h"
#include "tvFiles.h"
#include "tvNumbers.h"

namespace {

// A row is told apart by its name, not its kind: KIND_LINE_ARCS stands under two names.
struct Predefined {
    std::int32_t kind;
    const char* name;
    bool geometric;
};

// The root's types, in the order a model lists them.
constexpr Predefined predefinedTypes[] = {
    {KIND_GLOBAL, "GLOBAL", false},
    {KIND_TRANSFER, "TRANSFER", false},
    {KIND_MODEL, "MODEL", false},
    {KIND_TOPIC, "TOPIC", false},
    {KIND_TABLE, "TABLE", false},
    {KIND_SURFACETABLE, "SURFACETABLE", false},
    {KIND_AREATABLE, "AREATABLE", false},
    {KIND_OID, "OID", false},
    {KIND_DIM1, "DIM1", false},
    {KIND_DIM2, "DIM2", false},
    {KIND_COORD2, "COORD2", true},
    {KIND_COORD3, "COORD3", true},
    {KIND_RANGE, "RANGE", false},
    {KIND_TEXT, "TEXT", false},
    {KIND_DATE, "DATE", false},
    {KIND_LIST, "LIST", false},
    {KIND_RADIANS, "RADIANS", false},
    {KIND_GRADS, "GRADS", false},
    {KIND_DEGREES, "DEGREES", false},
    {KIND_LINE_STRAIGHTS, "LINE_STRAIGHTS", true},
    {KIND_LINE_ARCS, "LINE_ARCS", true},
    {KIND_LINE_ARCS, "LINE_ARCS_STRAIGHTS", true},
    {KIND_SURFACE_STRAIGHTS, "SURFACE_STRAIGHTS", true},
    {KIND_SURFACE_ARCS, "SURFACE_ARCS", true},
    {KIND_AREA_CENTROIDS, "AREA_CENTROIDS", true},
    {KIND_AREA_STRAIGHTS, "AREA_STRAIGHTS", true},
    {KIND_AREA_ARCS, "AREA_ARCS", true},
};

// The bounds are doubles, which hold both ends of the 32-bit range exactly.
InterlisAttribute integerType(std::int32_t kind, const char* name, double minimum, double maximum)
{
    InterlisAttribute type;
    type.setKind(kind);
    type.setName(name);
    InterlisRange range;
    range.minimum = minimum;
    range.maximum = maximum;
    type.setRange1(range);
    return type;
}

// The codes count from 0 in list order, so for HALIGNMENT "Left" is 0, "Centre" 1 and "Right" 2.
// Reordering a list changes the code of its values.
InterlisAttribute alignmentType(std::int32_t kind, const char* name, std::initializer_list<const char*> values)
{
    InterlisAttribute type;
    type.setKind(kind);
    type.setName(name);
    std::int32_t code = 0;
    for (const char* value : values)
        type.addEnumValue(code++, value);
    return type;
}

// A path that names anything (a FIFO too) counts: reading it then says what it is, where opening it
// here could block.
bool fileIsReadable(const tvtString& path)
{
    if (!tvNotRegularFile(path.c_str()).empty())
        return true;
    // Opening also tests the permission: a file that exists but may not be read counts as absent,
    // and readModelFile then starts a new model.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

} // namespace

InterlisModel::InterlisModel(IVKXLogFile* log) : log_(log), output_(log)
{
    initPredefined();
}

InterlisModel::~InterlisModel() = default;

// Puts a fresh dictionary in place that holds nothing but the root, and forgets all ids below it.
void InterlisModel::initPredefined()
{
    modelFromFile_ = 0;
    modelName_ = "Model";
    dictionary_ = std::make_shared<InterlisDictionary>();
    output_.setDictionary(dictionary_.get());

    InterlisElement root;
    for (const Predefined& p : predefinedTypes) {
        InterlisAttribute type;
        type.setKind(p.kind);
        type.setName(p.name);
        type.setGeometric(p.geometric);
        root.addAttribute(type);
    }
    // These four carry a range or a value list, which the rows of the table cannot hold.
    root.addAttribute(integerType(KIND_I16, "I16", -32768.0, 32767.0));
    root.addAttribute(integerType(KIND_I32, "I32", -2147483648.0, 2147483647.0));
    root.addAttribute(alignmentType(KIND_HALIGNMENT, "HALIGNMENT", {"Left", "Centre", "Right"}));
    root.addAttribute(alignmentType(KIND_VALIGNMENT, "VALIGNMENT", {"Top", "Cap", "Half", "Base", "Bottom"}));

    rootId_ = dictionary_->setRoot(root);
    currentId_ = rootId_;
    // NO_ID is what ensureTransfer and ensureModel test to tell that their element must still be
    // created.
    transferId_ = modelId_ = topicId_ = tableId_ = attributeId_ = lineTableId_ = NO_ID;
    if (rootId_ == NO_ID)
        logMessage(702070, {"\n"});
}

void InterlisModel::logMessage(int number, std::initializer_list<const char*> params, int level)
{
    parameters_.clear();
    for (const char* p : params)
        parameters_.append(p);
    // While a parsed model is being built, its messages are kept beside being logged, so that
    // takeParsed can repeat them. The texts are copied because the parameters often point into
    // temporaries that end with the call; a null one is kept as empty text.
    if (building_ != nullptr) {
        InterlisParsedModel::Message& message = building_->messages.emplace_back();
        message.number = number;
        message.level = level;
        for (const char* p : params)
            message.params.emplace_back(p != nullptr ? p : "");
    }
    if (log_ != nullptr)
        log_->logMessage(number, parameters_, level);
}

// The counterpart of takeParsed: a field added here must be taken over there too, or an adopted
// model differs from a parsed one.
InterlisModelSettings InterlisModel::settings() const
{
    InterlisModelSettings s;
    s.formatFree = formatFree_;
    s.lineSize = lineSize_;
    s.tidSize = tidSize_;
    s.blankCode = blankCode_;
    s.undefinedCode = undefinedCode_;
    s.continueCode = continueCode_;
    s.font = font_;
    s.numericTids = numericTids_;
    s.topicNames = topicNames_;
    s.modelName = modelName_;
    s.rootId = rootId_;
    s.currentId = currentId_;
    s.transferId = transferId_;
    s.modelId = modelId_;
    s.topicId = topicId_;
    s.tableId = tableId_;
    s.attributeId = attributeId_;
    s.lineTableId = lineTableId_;
    return s;
}

// Adopts a finished parse without reading the file again. The dictionary is shared with the parsed
// model, not copied; a set parsed_ marks that state until ownDictionary ends it.
void InterlisModel::takeParsed(const std::shared_ptr<const InterlisParsedModel>& parsed)
{
    parsed_ = parsed;
    dictionary_ = parsed->dictionary;
    output_.setDictionary(dictionary_.get());
    const InterlisModelSettings& s = parsed->settings;
    formatFree_ = s.formatFree;
    lineSize_ = s.lineSize;
    tidSize_ = s.tidSize;
    blankCode_ = s.blankCode;
    undefinedCode_ = s.undefinedCode;
    continueCode_ = s.continueCode;
    font_ = s.font;
    numericTids_ = s.numericTids;
    topicNames_ = s.topicNames;
    modelName_ = s.modelName;
    rootId_ = s.rootId;
    currentId_ = s.currentId;
    transferId_ = s.transferId;
    modelId_ = s.modelId;
    topicId_ = s.topicId;
    tableId_ = s.tableId;
    attributeId_ = s.attributeId;
    lineTableId_ = s.lineTableId;
    output_.setBlankCharacter(static_cast<char>(blankCode_));
    output_.setUndefinedCharacter(static_cast<char>(undefinedCode_));
    output_.setContinueCharacter(static_cast<char>(continueCode_));
    // Written straight to the log, not through logMessage, which would record them a second time
    // while a model is being built.
    for (const InterlisParsedModel::Message& message : parsed->messages) {
        parameters_.clear();
        for (const std::string& p : message.params)
            parameters_.append(p.c_str());
        if (log_ != nullptr)
            log_->logMessage(message.number, parameters_, message.level);
    }
}

// Must run before the dictionary is changed: until then an added element would also appear in the
// parsed model that shares it. Does nothing when the dictionary is already this object's own. The
// ids kept here are not adjusted, so they must mean the same elements in the copy.
void InterlisModel::ownDictionary()
{
    if (parsed_ == nullptr)
        return;
    dictionary_ = std::make_shared<InterlisDictionary>(*dictionary_);
    output_.setDictionary(dictionary_.get());
    parsed_.reset();
}

tvtString InterlisModel::idText(std::int32_t id) const
{
    return tvFormatInt(id);
}

tvtString InterlisModel::characterText(std::int32_t code) const
{
    tvtString text;
    text.append(static_cast<char>(code));
    return text;
}

// The pair's files as the reader finds them: a model the user keeps as "PLAN.ILI" beside "PLAN.ITF" is
// the one read and kept, not passed over for a generated "PLAN.ili".
void InterlisModel::nameFiles(const tvtString& dataset)
{
    modelPath_ = tvPairFile(dataset.c_str(), ".ili").c_str();
    transferPath_ = tvPairFile(dataset.c_str(), ".itf").c_str();
}

// A model file named by the caller must open and parse, with no fallback. Without one, the model
// beside the transfer file is used, and its absence is no failure: a new model is started instead.
bool InterlisModel::readModelFile(const tvtString& transferPath, const tvtString& modelFile)
{
    lineAttributesFollow_ = 0;
    nameFiles(transferPath);
    if (modelFile.length() > 0) {
        const tvtString beside = modelPath_;
        modelFromFile_ = 1;
        output_.nameRoundedCoordinates();
        const bool read = openModelFile(modelFile) && parse();
        // The path beside the transfer file comes back whether or not the reading succeeded.
        modelPath_ = beside;
        return read;
    }
    if (!fileIsReadable(modelPath_)) {
        startNewModel(transferPath);
        return true;
    }
    modelFromFile_ = 1;
    output_.nameRoundedCoordinates();
    return openModelFile(modelPath_, tvReadAs::takenOnItsOwn) && parse();
}

// A negative number means that the data decides, with kMetreDecimals as the value until then; 0 is
// a real choice of no decimals.
void InterlisModel::setCoordinateDecimals(std::int32_t decimals)
{
    decimalsFromData_ = decimals < 0;
    coordinateDecimals_ = decimals < 0 ? ItfOutput::kMetreDecimals : decimals;
}

void InterlisModel::startNewModel(const tvtString& transferPath)
{
    lineAttributesFollow_ = 0;
    nameFiles(transferPath);
    modelFromFile_ = 0;
    foldersMade_ = tvMakeDirectories(modelPath_.c_str());
}

// Always adds, so callers look for an existing element first. The parent must list kindName among
// its attributes, which is what keeps the nesting of the kinds. A checkMessage of 0 silences both
// failures, and currentId_ moves only on success.
bool InterlisModel::ensureElement(InterlisElement& element, const char* kindName, std::int32_t kind,
                                  const tvtString& name, std::int32_t parentId, int checkMessage)
{
    element.setBaseName(kindName);
    element.setKind(kind);
    element.setGeometric(false);
    element.setName(name);
    if (!dictionary_->hasAttribute(parentId, kindName)) {
        if (checkMessage != 0)
            logMessage(checkMessage, {kindName, "\n"});
        return false;
    }
    if (dictionary_->add(element, parentId) == NO_ID) {
        if (checkMessage != 0)
            logMessage(702072, {name.c_str(), "\n"});
        return false;
    }
    currentId_ = element.id();
    return true;
}

// There is one transfer: once it exists, a different name is accepted and ignored.
bool InterlisModel::ensureTransfer(const tvtString& name)
{
    if (transferId_ != NO_ID)
        return true;
    InterlisElement transfer;
    if (!ensureElement(transfer, "TRANSFER", KIND_TRANSFER, name, rootId_, 0))
        return false;
    transferId_ = transfer.id();
    return true;
}

// There is one model as well, but a second name is refused, without a message. A new one goes
// under transferId_, so ensureTransfer comes first.
bool InterlisModel::ensureModel(const tvtString& name)
{
    if (modelId_ != NO_ID) {
        const InterlisElement* model = dictionary_->element(modelId_);
        return model != nullptr && model->name() == name;
    }
    InterlisElement model;
    if (!ensureElement(model, "MODEL", KIND_MODEL, name, transferId_, 702020))
        return false;
    modelId_ = model.id();
    return true;
}

bool InterlisModel::ensureTopic(const tvtString& name)
{
    std::int32_t id = dictionary_->idOf(name.c_str());
    if (id != NO_ID) {
        topicId_ = id;
        return true;
    }
    InterlisElement topic;
    if (!ensureElement(topic, "TOPIC", KIND_TOPIC, name, modelId_, 702020))
        return false;
    topicId_ = topic.id();
    return true;
}

// The topic argument only forms the search key, "Roads" and "Axis" giving "Roads_Axis". A new
// table goes under topicId_, so ensureTopic must have run for the same topic.
bool InterlisModel::ensureTable(const tvtString& topic, const tvtString& table)
{
    tvtString key = topic;
    key += "_";
    key += table;
    std::int32_t id = dictionary_->idOf(key.c_str());
    if (id != NO_ID) {
        tableId_ = id;
        return true;
    }
    InterlisElement element;
    if (!ensureElement(element, "TABLE", KIND_TABLE, table, topicId_, 702020))
        return false;
    tableId_ = element.id();
    return true;
}

// The longest matching topic wins, since topic names may hold underscores themselves: with topics
// "A" and "A_B", "A_B_C" splits into "A_B" and "C". Without a topic list both results stay
// untouched.
void InterlisModel::splitTypeName(const tvtString& typeName, tvtString& topic, tvtString& table) const
{
    if (topicNames_.empty())
        return;
    const tvtString* best = nullptr;
    for (const tvtString& t : topicNames_) {
        const std::uint32_t n = t.length();
        // The length is tested first so that at(n) stays inside the name.
        if (n == 0 || typeName.length() <= n || typeName.at(n) != '_' ||
            typeName.substring(0, static_cast<int>(n)) != t)
            continue;
        if (best == nullptr || n > best->length())
            best = &t;
    }
    if (best == nullptr) {
        topic = kGeneratedTopic;
        table = typeName;
        return;
    }
    const int n = static_cast<int>(best->length());
    topic = *best;
    table = typeName.substring(n + 1, static_cast<int>(typeName.length()) - n - 1);
}

void InterlisModel::tableOfType(const tvtString& typeName, tvtString& topic, tvtString& table) const
{
    // An empty topic afterwards tells that there was no topic list to split by.
    topic = "";
    splitTypeName(typeName, topic, table);
    const bool found = topic.length() != 0 && dictionary_->idOf((topic + "_" + table).c_str()) != NO_ID;
    // The generated topic takes over when nothing was split, or when the split names no known
    // table but the generated topic has one under the whole name. If neither is known, the split
    // stands.
    if (!found && (topic.length() == 0 || dictionary_->idOf((tvtString(kGeneratedTopic) + "_" + typeName).c_str()) != NO_ID)) {
        topic = kGeneratedTopic;
        table = typeName;
    }
}

// Reads a number and returns the position after the one character that ends it, so calls can be
// chained: "12 -7;" gives 12, then -7. Null passes through, so a chain needs only one test at its
// end. On failure value is unchanged.
const char* readDigits(const char* position, std::int32_t& value)
{
    if (position == nullptr)
        return nullptr;
    const bool negative = *position == '-';
    if (negative)
        ++position;
    if (*position < '0' || *position > '9')
        return nullptr;
    std::int64_t n = 0;
    for (; *position >= '0' && *position <= '9'; ++position) {
        n = n * 10 + (*position - '0');
        // Tested after each digit, so the 64-bit sum cannot overflow however long the number is.
        // The sign comes later, so -2147483648 is refused too.
        if (n > std::numeric_limits<std::int32_t>::max())
            return nullptr;
    }
    // Digits that run to the end of the text are refused: a character must follow them.
    if (*position == '\0')
        return nullptr;
    value = static_cast<std::int32_t>(negative ? -n : n);
    return position + 1;
}
