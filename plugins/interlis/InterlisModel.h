#pragma once
// The INTERLIS model of one reader or writer: the dictionary with its predefined types, the FORMAT and
// CODE settings of the model file, and the parser state. Filled from a model file (.ili) or built by
// the model generation through the ensure operations. Every message goes to the engine log at level 0.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "InterlisDictionary.h"
#include "InterlisModelCache.h"
#include "ItfOutput.h"
#include "tvtString.h"
#include "tvvkxString.h"
#include "vkxinterfaces.h"

class CheckedFile;

// The topic of a generated model: every feature type is a table of it.
inline constexpr const char* kGeneratedTopic = "GeneratedTopic";
class InterlisScanner;
class tvStagedFiles;
class tvuFeature;

class InterlisModel {
public:
    explicit InterlisModel(IVKXLogFile* log);
    ~InterlisModel();
    // The output state points at this model's dictionary: a model is never copied.
    InterlisModel(const InterlisModel&) = delete;
    InterlisModel& operator=(const InterlisModel&) = delete;

    const InterlisDictionary& dictionary() const { return *dictionary_; }

    bool formatFree() const { return formatFree_ != 0; }
    std::int32_t lineSize() const { return lineSize_; }
    std::int32_t tidSize() const { return tidSize_; }
    std::int32_t blankCode() const { return blankCode_; }
    std::int32_t undefinedCode() const { return undefinedCode_; }
    std::int32_t continueCode() const { return continueCode_; }
    const tvtString& font() const { return font_; }
    bool numericTids() const { return numericTids_ != 0; }
    void setFormatFree(bool free) { formatFree_ = free ? 1 : 0; }
    void setLineSize(std::int32_t size) { lineSize_ = size; }
    void setTidSize(std::int32_t size) { tidSize_ = size; }
    void setBlankCode(std::int32_t code) { blankCode_ = code; }
    void setUndefinedCode(std::int32_t code) { undefinedCode_ = code; }
    void setContinueCode(std::int32_t code) { continueCode_ = code; }
    void setFont(const tvtString& font) { font_ = font; }
    void setNumericTids(bool numeric) { numericTids_ = numeric ? 1 : 0; }

    const tvtString& modelPath() const { return modelPath_; }
    const tvtString& modelName() const { return modelName_; }
    bool modelFromFile() const { return modelFromFile_ != 0; }
    const std::vector<tvtString>& topicNames() const { return topicNames_; }
    std::int32_t rootId() const { return rootId_; }
    std::int32_t currentId() const { return currentId_; }
    std::int32_t transferId() const { return transferId_; }
    std::int32_t modelId() const { return modelId_; }
    std::int32_t topicId() const { return topicId_; }
    std::int32_t tableId() const { return tableId_; }
    std::int32_t attributeId() const { return attributeId_; }
    std::int32_t lineTableId() const { return lineTableId_; }
    ItfOutput& output() { return output_; }

    // The model file beside a transfer path (same folder and base name, ".ili"). When it exists it is
    // parsed; when not, the folders of the path are created and the model stays as constructed. A
    // model file given stands for the one beside the transfer path (a copy that is to go there): it
    // is parsed in its place, and the model counts as read from the file beside the transfer path.
    bool readModelFile(const tvtString& transferPath, const tvtString& modelFile = tvtString());
    // The model file as the parser's input: a regular file of at most kMaxModelBytes; 702071 when it
    // cannot be opened, 702180 naming what it is when it is no such file.
    bool openModelFile(const tvtString& path);
    static constexpr std::size_t kMaxModelBytes = std::size_t(256) << 20;
    // The same from bytes in memory (tests, fuzzing).
    void openModelText(const char* data, std::size_t size);
    // The whole model file; true when it was read to its CODE section's TID clause. A failure names
    // the line where reading stopped.
    bool parse();

    // Builders of the model generation: each makes the element current.
    bool ensureTransfer(const tvtString& name);
    bool ensureModel(const tvtString& name);
    bool ensureTopic(const tvtString& name);
    bool ensureTable(const tvtString& topic, const tvtString& table);
    // Splits "topic_table" by the longest topic name read that is followed by "_"; with none, the
    // generated model's topic and the whole name. Without topic names the outputs stay as they are.
    void splitTypeName(const tvtString& typeName, tvtString& topic, tvtString& table) const;
    // The topic and table of a feature type: split by the topic names; a generated model (this one, or
    // one read back that a writer generated) holds every feature type whole as a table of its topic.
    void tableOfType(const tvtString& typeName, tvtString& topic, tvtString& table) const;

    // The decimals a generated model gives the x and y of its coordinates, as the destination's
    // coordinate system needs them to hold a millimetre; negative when the system is not known, and
    // the data decide (ItfOutput::decideDecimalsFromData).
    void setCoordinateDecimals(std::int32_t decimals);

    // The model generation: one "_DEF" line builds its table, or, with a model read from a file, is
    // checked against it (checkDefinition).
    bool generate(const tvvkxStringArray& words);
    bool checkDefinition(const tvvkxStringArray& words, const tvtString& topic, const tvtString& table);

    // The writer's output: one feature as a transfer object of its table, and at close the model file
    // (for a generated model) and the transfer file beside the destination, staged in the set given
    // (the caller commits them).
    bool writeFeature(tvuFeature& feature);
    bool writeTransfer(tvStagedFiles& staged);
    bool writeModelFile(CheckedFile& out);

private:
    bool refuseName(const char* what, const std::string& name);
    bool isLookupTable(const tvtString& topic, const tvtString& table) const;
    bool addSurfaceTable(const tvtString& table);
    bool writeTopicDefinition(std::string& text, const InterlisElement& topic);
    bool writeTableDefinition(std::string& text, const InterlisElement& table);
    void writeAttributeDefinition(std::string& text, const InterlisElement& attribute);
    bool writeTransferBody(CheckedFile& out);
    std::string blankText();
    std::string undefinedText();

    void initPredefined();
    InterlisModelSettings settings() const;
    // Takes a parse of the same model text made by another model of the process.
    void takeParsed(const std::shared_ptr<const InterlisParsedModel>& parsed);
    // A dictionary shared with other models becomes this model's own before it is changed.
    void ownDictionary();
    bool ensureElement(InterlisElement& element, const char* kindName, std::int32_t kind, const tvtString& name,
                       std::int32_t parentId, int checkMessage);
    void logMessage(int number, std::initializer_list<const char*> params, int level = VKX_LOG_INFORM);
    tvtString idText(std::int32_t id) const;
    bool parseTransfer();
    tvtString characterText(std::int32_t code) const;

    // The parser (model file structure and definitions).
    std::int32_t next();
    bool expect(std::int32_t token, int code);
    std::int32_t expectEither(std::int32_t a, std::int32_t b, int code);
    std::int32_t readUntil(std::initializer_list<std::int32_t> tokens);
    bool parseTransferCode();
    std::int32_t parseDomainSection(InterlisElement& element);
    std::int32_t parseTopicDomainSection(std::vector<InterlisAttribute>& definitions);
    bool parseModel();
    bool parseTopic();
    bool parseTable(bool optional);
    std::int32_t parseDomainDefinition(InterlisAttribute& definition, const std::vector<InterlisAttribute>* section);
    bool parseAttribute(tvtString name);
    bool parseLineAttribute(tvtString name);
    enum class TypeContext { domain, attribute, lineAttribute };
    // One type token of a definition; answers false when its rule failed, sets lineEnded after a line type.
    bool parseTypeToken(std::int32_t token, TypeContext context, InterlisAttribute& record,
                        InterlisElement* element, bool& lineEnded, const std::vector<InterlisAttribute>* section);
    bool readMinimum(InterlisRange& range);
    bool readMaximum(InterlisRange& range);
    bool parseCoord(InterlisAttribute& record, int axes);
    bool parseNumber(InterlisAttribute& record, std::int32_t kind);
    bool parseRangeType(InterlisAttribute& record);
    bool parseText(InterlisAttribute& record);
    void setDate(InterlisAttribute& record);
    bool parseEnumeration(InterlisAttribute& record, const tvtString& prefix, std::int32_t& counter, int depth);
    bool parseLineType(InterlisAttribute& record, const std::vector<InterlisAttribute>* section);
    std::int32_t parseIdent();
    std::int32_t settingCode(std::int32_t token, std::int32_t defaultCode);

    IVKXLogFile* log_;
    tvvkxStringArray parameters_;
    // Shared with the other models of the process read from the same model file (InterlisModelCache),
    // and then never changed.
    std::shared_ptr<InterlisDictionary> dictionary_;
    ItfOutput output_;
    // The type of the feature being written and its table.
    tvtString writeType_;
    tvtString writeTopic_;
    tvtString writeTable_;
    std::vector<tvtString> topicNames_;
    std::int32_t currentId_ = NO_ID;
    std::int32_t rootId_ = NO_ID;
    std::int32_t transferId_ = NO_ID;
    std::int32_t modelId_ = NO_ID;
    std::int32_t topicId_ = NO_ID;
    std::int32_t tableId_ = NO_ID;
    std::int32_t attributeId_ = NO_ID;
    std::int32_t lineTableId_ = NO_ID;
    tvtString modelPath_;
    std::uint8_t formatFree_ = 0;
    std::int32_t lineSize_ = 0;
    std::int32_t tidSize_ = 0;
    std::int32_t blankCode_ = 0;
    std::int32_t undefinedCode_ = 0;
    std::int32_t continueCode_ = 0;
    tvtString font_;
    std::uint8_t numericTids_ = 0;
    std::uint8_t modelFromFile_ = 0;
    std::uint8_t lineAttributesFollow_ = 0;
    tvtString modelName_;
    std::int32_t coordinateDecimals_ = ItfOutput::kMetreDecimals;
    bool decimalsFromData_ = false;

    // The parse this model shares with other models of the process, and the one it is making for them
    // (its messages are recorded while it parses). Only model files are shared.
    std::shared_ptr<const InterlisParsedModel> parsed_;
    std::shared_ptr<InterlisParsedModel> building_;
    bool shareable_ = false;

    std::unique_ptr<InterlisScanner> scanner_;
    std::int32_t token_ = 0; // the token last read
};

// Reads a leading integer ("-" allowed) at position into value and answers the position after the
// character that ends it. Null when there is no digit, the value leaves 32 bits, or the text ends
// right after the digits (a number of the model generation always has a closing character).
const char* readDigits(const char* position, std::int32_t& value);
