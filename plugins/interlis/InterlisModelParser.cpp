// The model parser: a recursive descent over the scanner's tokens. Wherever it waits for a token it
// drops every other token until that one comes, so constructs it does not know (VIEW, LAYOUT, line ends,
// comments) are skipped wherever they stand; only the end of the input, a failed check or a failed
// sub-rule stops it.

#include <cstdio>
#include <limits>

#include "InterlisModel.h"
#include "InterlisScanner.h"
#include "tvFiles.h"

namespace {

// Nested enumerations deeper than this are refused rather than followed down the stack.
constexpr int maxEnumerationDepth = 64;

// Limits a 64-bit number of the model file to the 32-bit range instead of letting it wrap:
// 3000000000 becomes 2147483647.
std::int32_t int32Of(std::int64_t value)
{
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

tvtString joined(const tvtString& a, const char* separator, const tvtString& b)
{
    tvtString text = a;
    text += separator;
    text += b;
    return text;
}

// Answers the first definition of that name, or null when there is no section. The pointer goes
// into the vector and is void once a definition is added, so the caller copies what it needs at
// once.
const InterlisAttribute* inSection(const std::vector<InterlisAttribute>* section, const char* name)
{
    if (section == nullptr)
        return nullptr;
    for (const InterlisAttribute& a : *section)
        if (a.name() == name)
            return &a;
    return nullptr;
}

} // namespace

// The path is stored before the file is read, so modelPath() names the file even when reading it
// fails.
bool InterlisModel::openModelFile(const tvtString& path, tvReadAs as)
{
    modelPath_ = path;
    std::string text;
    const std::string problem = tvReadRegularFile(path.c_str(), text, kMaxModelBytes, as);
    if (!problem.empty()) {
        // A scanner left from an earlier file would let parse() read the wrong text. Without one,
        // next() answers the end of the input and parse() fails.
        scanner_.reset();
        // rfind from position 0 tests the prefix only: a problem text that starts this way selects
        // message 702071, every other one goes into 702180 as it stands.
        if (problem.rfind("cannot be opened", 0) == 0)
            logMessage(702071, {path.c_str(), "\n"}, VKX_LOG_ERROR);
        else
            logMessage(702180, {path.c_str(), problem.c_str(), "\n"}, VKX_LOG_ERROR);
        return false;
    }
    scanner_ = std::make_unique<InterlisScanner>(std::move(text));
    // Lets parse() look in the cache and offer its result there.
    shareable_ = true;
    return true;
}

// The scanner gets its own copy of the bytes, so the caller's buffer may go afterwards. The parse
// neither takes an entry from the cache nor makes one.
void InterlisModel::openModelText(const char* data, std::size_t size)
{
    scanner_ = std::make_unique<InterlisScanner>(std::string(data, size));
    shareable_ = false;
}

// Every token of the parser comes through here. token_ keeps the last one, so that parseTransfer
// and parseModel can see which token ended a DOMAIN section without reading on.
std::int32_t InterlisModel::next()
{
    token_ = scanner_ ? scanner_->nextToken() : TOKEN_END;
    return token_;
}

// Code 0 fails silently; another code is added to 702000 for the message, so 18 logs 702018. The
// message is only informative: the error itself is logged once, by parse().
bool InterlisModel::expect(std::int32_t token, int code)
{
    for (;;) {
        const std::int32_t t = next();
        if (t == token)
            return true;
        if (t == TOKEN_END) {
            if (code != 0)
                logMessage(702000 + code, {"\n"});
            return false;
        }
    }
}

// Answers which of the two came, or TOKEN_END after logging as expect() does. The caller must test
// for TOKEN_END before it uses the token's value.
std::int32_t InterlisModel::expectEither(std::int32_t a, std::int32_t b, int code)
{
    for (;;) {
        const std::int32_t t = next();
        if (t == a || t == b)
            return t;
        if (t == TOKEN_END) {
            if (code != 0)
                logMessage(702000 + code, {"\n"});
            return TOKEN_END;
        }
    }
}

// Unlike the expect functions it never logs, so a caller that wants a message writes its own. The
// end of the input is tested before the list and therefore ends every wait.
std::int32_t InterlisModel::readUntil(std::initializer_list<std::int32_t> tokens)
{
    for (;;) {
        const std::int32_t t = next();
        if (t == TOKEN_END)
            return TOKEN_END;
        for (std::int32_t wanted : tokens)
            if (t == wanted)
                return t;
    }
}

// A text already parsed by a living model is taken from the cache and no token is read. Otherwise
// the text is parsed and, when it came from a file, the result is offered to the others. Only a
// successful parse is kept: a faulty file is parsed again by each model that opens it.
bool InterlisModel::parse()
{
    if (shareable_ && scanner_ != nullptr) {
        if (const std::shared_ptr<const InterlisParsedModel> parsed = interlisModelCache::find(scanner_->text())) {
            scanner_.reset();
            takeParsed(parsed);
            return true;
        }
        // Must exist before the first message of the parse, because messages are recorded into it
        // for the models that take the entry later.
        building_ = std::make_shared<InterlisParsedModel>();
    }
    const bool parsed = parseTransfer();
    // Moving the entry out ends the recording on success and failure alike, so the failure message
    // below is not part of any entry.
    std::shared_ptr<InterlisParsedModel> entry = std::move(building_);
    if (parsed) {
        if (entry != nullptr) {
            // The text moves from the scanner into the entry, where it is the key for later
            // lookups. The scanner has no text after that and is dropped.
            entry->text = scanner_->takeText();
            scanner_.reset();
            // From here the dictionary is shared. Code that changes it later has to call
            // ownDictionary() first, or it would change the models of others.
            entry->dictionary = dictionary_;
            entry->settings = settings();
            parsed_ = entry;
            interlisModelCache::keep(parsed_);
        }
        return true;
    }
    if (scanner_ != nullptr)
        logMessage(702115, {idText(static_cast<std::int32_t>(scanner_->lineNumber())).c_str()}, VKX_LOG_ERROR);
    return false;
}

// Reads the frame of the file: TRANSFER and its name, an optional DOMAIN section, the MODEL, then
// FORMAT and CODE. The element enters the dictionary only after its DOMAIN section, so it is added
// with its definitions complete.
bool InterlisModel::parseTransfer()
{
    InterlisElement transfer;
    transfer.setKind(KIND_TRANSFER);
    transfer.setBaseName("TRANSFER");
    if (readUntil({TOKEN_TRANSFER}) == TOKEN_END) {
        logMessage(702014, {"\n"});
        return false;
    }
    if (!expect(TOKEN_NAME, 18))
        return false;
    transfer.setName(scanner_->tokenText());
    const std::int32_t t = expectEither(TOKEN_DOMAIN, TOKEN_MODEL, 15);
    if (t == TOKEN_END)
        return false;
    if (t == TOKEN_DOMAIN && parseDomainSection(transfer) == TOKEN_END)
        return false;
    if (!dictionary_->hasAttribute(rootId_, "TRANSFER") || dictionary_->add(transfer, rootId_) == NO_ID)
        return false;
    transferId_ = currentId_ = transfer.id();
    logMessage(702080, {transfer.name().c_str(), idText(transfer.id()).c_str()});
    // token_ is still the token that ended the header or the DOMAIN section. MODEL has thus been
    // read already, and parseModel starts at the model's name.
    if (token_ == TOKEN_MODEL && !parseModel()) {
        logMessage(702028, {"\n"});
        return false;
    }
    return parseTransferCode();
}

// DEFAULT gives the character passed in, such as '_' (95) for BLANK; otherwise the integer just
// read is the code. It must be called before the next token is read, as the value lies in the
// scanner.
std::int32_t InterlisModel::settingCode(std::int32_t token, std::int32_t defaultCode)
{
    return token == TOKEN_DEFAULT ? defaultCode : int32Of(scanner_->integerValue());
}

// FORMAT and CODE: every wait here fails silently at the end of the input.
bool InterlisModel::parseTransferCode()
{
    if (!expect(TOKEN_FORMAT, 0))
        return false;
    std::int32_t t = expectEither(TOKEN_FREE, TOKEN_FIX, 0);
    if (t == TOKEN_END)
        return false;
    // FREE has no numbers, so lineSize_ and tidSize_ keep their values. FIX is followed by two
    // integers, the line size first.
    formatFree_ = t == TOKEN_FREE ? 1 : 0;
    if (t == TOKEN_FIX) {
        if (!expect(TOKEN_INTEGER, 0))
            return false;
        lineSize_ = int32Of(scanner_->integerValue());
        if (!expect(TOKEN_INTEGER, 0))
            return false;
        tidSize_ = int32Of(scanner_->integerValue());
    }
    if (!expect(TOKEN_CODE, 0) || (t = expectEither(TOKEN_FONT, TOKEN_BLANK, 0)) == TOKEN_END)
        return false;
    // FONT may be left out. If it is there, the wait for BLANK follows its explanation, so both
    // ways go on just behind the BLANK keyword.
    if (t == TOKEN_FONT) {
        if (!expect(TOKEN_EXPLANATION, 0))
            return false;
        font_ = scanner_->longText();
        if (!expect(TOKEN_BLANK, 0))
            return false;
    }
    if ((t = expectEither(TOKEN_INTEGER, TOKEN_DEFAULT, 0)) == TOKEN_END)
        return false;
    blankCode_ = settingCode(t, '_');
    logMessage(702060, {characterText(blankCode_).c_str()});
    if (!expect(TOKEN_UNDEFINED, 0) || (t = expectEither(TOKEN_INTEGER, TOKEN_DEFAULT, 0)) == TOKEN_END)
        return false;
    undefinedCode_ = settingCode(t, '@');
    logMessage(702061, {characterText(undefinedCode_).c_str()});
    if (!expect(TOKEN_CONTINUE, 0) || (t = expectEither(TOKEN_INTEGER, TOKEN_DEFAULT, 0)) == TOKEN_END)
        return false;
    continueCode_ = settingCode(t, '\\');
    logMessage(702062, {characterText(continueCode_).c_str()});
    if (!expect(TOKEN_TID, 0))
        return false;
    // I16 and I32 make the identifiers numeric; ANY or an explanation makes them text. This is the
    // last clause needed, and what follows it in the file is not read.
    t = readUntil({TOKEN_I16, TOKEN_I32, TOKEN_ANY, TOKEN_EXPLANATION});
    if (t == TOKEN_END)
        return false;
    numericTids_ = (t == TOKEN_I16 || t == TOKEN_I32) ? 1 : 0;
    transferId_ = NO_ID;
    // The output gets its characters only after every clause was read, so a parse that fails
    // earlier leaves them unchanged. It takes a single char for each, while the model keeps the
    // full codes.
    output_.setBlankCharacter(static_cast<char>(blankCode_));
    output_.setUndefinedCharacter(static_cast<char>(undefinedCode_));
    output_.setContinueCharacter(static_cast<char>(continueCode_));
    return true;
}

// The DOMAIN section of the transfer or the model: definitions go straight into the element being
// built. Answers the token that ended it, or 0 on failure.
std::int32_t InterlisModel::parseDomainSection(InterlisElement& element)
{
    // Each round starts with a fresh definition and passes the attributes collected so far, so a
    // line type can name a coordinate domain defined earlier in the same section.
    for (;;) {
        InterlisAttribute definition;
        const std::int32_t t = parseDomainDefinition(definition, &element.attributes());
        if (t == TOKEN_END) {
            logMessage(702012, {"\n"});
            return TOKEN_END;
        }
        // A token that opens the next part of the file ends the section. It has been consumed, so
        // the caller must act on the answer and not wait for that token again.
        if (t != TOKEN_SEMICOLON)
            return t;
        if (!element.addAttribute(definition)) {
            logMessage(702019, {definition.name().c_str(), "\n"});
            return TOKEN_END;
        }
    }
}

// The DOMAIN section of a topic: the definitions are collected for the caller.
std::int32_t InterlisModel::parseTopicDomainSection(std::vector<InterlisAttribute>& definitions)
{
    // The topic is already in the dictionary, but these definitions are not until the caller adds
    // them. Until then a later definition finds an earlier one through the vector passed as its
    // section.
    definitions.clear();
    for (;;) {
        InterlisAttribute definition;
        const std::int32_t t = parseDomainDefinition(definition, &definitions);
        if (t == TOKEN_END) {
            logMessage(702012, {"\n"});
            return TOKEN_END;
        }
        if (t != TOKEN_SEMICOLON)
            return t;
        definitions.push_back(definition);
    }
}

// Reads the model from its name to the closing "END name." and needs at least one topic. The order
// of the steps matters: parseTopic adds its topic below modelId_, so the model must be in the
// dictionary first.
bool InterlisModel::parseModel()
{
    InterlisElement model;
    model.setKind(KIND_MODEL);
    model.setBaseName("MODEL");
    if (!expect(TOKEN_NAME, 18))
        return false;
    const tvtString name = scanner_->tokenText();
    model.setName(name);
    modelName_ = name;
    const std::int32_t t = expectEither(TOKEN_DOMAIN, TOKEN_TOPIC, 15);
    if (t == TOKEN_END)
        return false;
    if (t == TOKEN_DOMAIN && parseDomainSection(model) == TOKEN_END)
        return false;
    // currentId_ is the transfer here: the predefined type MODEL has to be known from there before
    // an element of that type is added.
    if (!dictionary_->hasAttribute(currentId_, "MODEL")) {
        logMessage(702020, {"MODEL", "\n"});
        return false;
    }
    if (dictionary_->add(model, transferId_) == NO_ID) {
        logMessage(702072, {name.c_str(), "\n"});
        return false;
    }
    modelId_ = currentId_ = model.id();
    logMessage(702081, {name.c_str(), idText(model.id()).c_str()});
    // A DOMAIN section can also end at MODEL, TABLE or OPTIONAL; only TOPIC may follow it here.
    if (token_ != TOKEN_TOPIC) {
        logMessage(702016, {"\n"});
        return false;
    }
    if (!parseTopic())
        return false;
    // parseTopic consumes its own END, name and period, so an END met in this loop is the model's.
    for (;;) {
        const std::int32_t u = expectEither(TOKEN_TOPIC, TOKEN_END_KEYWORD, 12);
        if (u == TOKEN_END)
            return false;
        if (u == TOKEN_END_KEYWORD)
            break;
        if (!parseTopic())
            return false;
    }
    if (!expect(TOKEN_NAME, 18))
        return false;
    if (scanner_->tokenText() != name) {
        logMessage(702012, {"\n"});
        return false;
    }
    return expect(TOKEN_PERIOD, 21);
}

// Reads one topic up to its "END name." and adds its tables while reading. Its name goes into
// topicNames_, which splitTypeName later uses to divide feature type names.
bool InterlisModel::parseTopic()
{
    InterlisElement topic;
    topic.setKind(KIND_TOPIC);
    topic.setBaseName("TOPIC");
    if (!expect(TOKEN_NAME, 18))
        return false;
    const tvtString name = scanner_->tokenText();
    topic.setName(name);
    topicNames_.push_back(name);
    if (readUntil({TOKEN_EQUALS}) == TOKEN_END) {
        logMessage(702012, {"\n"});
        return false;
    }
    if (!dictionary_->hasAttribute(currentId_, "TOPIC")) {
        logMessage(702020, {"TOPIC", "\n"});
        return false;
    }
    if (dictionary_->add(topic, modelId_) == NO_ID) {
        logMessage(702072, {name.c_str(), "\n"});
        return false;
    }
    topicId_ = currentId_ = topic.id();
    logMessage(702082, {name.c_str(), idText(topic.id()).c_str()});
    for (;;) {
        std::int32_t t = readUntil({TOKEN_DOMAIN, TOKEN_OPTIONAL, TOKEN_TABLE, TOKEN_END_KEYWORD});
        if (t == TOKEN_END) {
            logMessage(702012, {"\n"});
            return false;
        }
        if (t == TOKEN_END_KEYWORD)
            break;
        if (t == TOKEN_DOMAIN) {
            std::vector<InterlisAttribute> definitions;
            // The token that ended the section replaces t, and the tests below use it in the same
            // round. For TABLE the table is read at once; waiting for another TABLE would lose
            // this one.
            t = parseTopicDomainSection(definitions);
            if (t == TOKEN_END)
                return false;
            // Added before the next table is parsed, because its attributes look these domains up
            // in the dictionary.
            for (const InterlisAttribute& d : definitions)
                dictionary_->addAttribute(topicId_, d);
        }
        bool ok = true;
        if (t == TOKEN_OPTIONAL)
            ok = expect(TOKEN_TABLE, 12) && parseTable(true);
        else if (t == TOKEN_TABLE)
            ok = parseTable(false);
        if (!ok)
            return false;
    }
    if (!expect(TOKEN_NAME, 18))
        return false;
    if (scanner_->tokenText() != name) {
        logMessage(702012, {"\n"});
        return false;
    }
    if (!expect(TOKEN_PERIOD, 21))
        return false;
    // Closes the topic. currentId_ is not set back and stays at the last table read, which is why
    // parents are given by topicId_ and modelId_ and not by currentId_.
    topicId_ = NO_ID;
    return true;
}

// Reads one table from its name to "END name;". Failures inside are mostly silent: the caller only
// gets false, and parse() reports the line where reading stopped.
bool InterlisModel::parseTable(bool optional)
{
    InterlisElement table;
    table.setKind(KIND_TABLE);
    table.setBaseName("TABLE");
    table.setOptional(optional);
    if (!expect(TOKEN_NAME, 0))
        return false;
    const tvtString name = scanner_->tokenText();
    table.setName(name);
    if (readUntil({TOKEN_EQUALS}) == TOKEN_END)
        return false;
    if (!dictionary_->hasAttribute(currentId_, "TABLE") || dictionary_->add(table, topicId_) == NO_ID)
        return false;
    tableId_ = currentId_ = table.id();
    logMessage(702083, {name.c_str(), idText(table.id()).c_str()});
    for (bool ended = false; !ended;) {
        switch (next()) {
        case TOKEN_END:
            return false;
        // NO IDENT states that there is no identification. Its IDENT must be consumed here, or the
        // next round would take it for the start of an IDENT list.
        case TOKEN_NO:
            if (readUntil({TOKEN_IDENT}) == TOKEN_END)
                return false;
            break;
        case TOKEN_IDENT:
            // parseIdent reads through the END keyword, so the loop is over, just as when END
            // comes directly. Both ways leave the table's name as the next token expected.
            if (parseIdent() == TOKEN_END)
                return false;
            ended = true;
            break;
        case TOKEN_NAME:
            if (!parseAttribute(scanner_->tokenText()))
                return false;
            break;
        case TOKEN_END_KEYWORD:
            ended = true;
            break;
        default:
            break;
        }
    }
    if (!expect(TOKEN_NAME, 0) || scanner_->tokenText() != name || !expect(TOKEN_SEMICOLON, 0))
        return false;
    tableId_ = NO_ID;
    return true;
}

// Reads the identifications up to END and numbers them by the semicolons passed. In "IDENT a, b;
// c; END" the names a and b get number 0 and c gets 1; the commas are dropped.
std::int32_t InterlisModel::parseIdent()
{
    int n = 0;
    for (;;) {
        const std::int32_t t = next();
        if (t == TOKEN_END || t == TOKEN_END_KEYWORD)
            return t;
        if (t == TOKEN_SEMICOLON)
            ++n;
        else if (t == TOKEN_NAME)
            dictionary_->addIdentifierPart(tableId_, scanner_->tokenText(), n);
    }
}

// One definition of a DOMAIN section: ";" when complete, MODEL, TOPIC, TABLE or OPTIONAL when the
// section is over, 0 at the end of the input or when a type rule failed.
std::int32_t InterlisModel::parseDomainDefinition(InterlisAttribute& definition,
                                                  const std::vector<InterlisAttribute>* section)
{
    std::int32_t t = readUntil({TOKEN_NAME, TOKEN_MODEL, TOKEN_TOPIC, TOKEN_TABLE, TOKEN_OPTIONAL});
    if (t != TOKEN_NAME)
        return t;
    definition.setName(scanner_->tokenText());
    if (readUntil({TOKEN_EQUALS}) == TOKEN_END)
        return TOKEN_END;
    // Each type token works on the same definition until ";" closes it. A line type reads its own
    // ";" or LINEATTR and reports that through lineEnded; one more wait would swallow the next
    // definition.
    for (;;) {
        t = next();
        if (t == TOKEN_SEMICOLON)
            break;
        if (t == TOKEN_END)
            return TOKEN_END;
        bool lineEnded = false;
        if (!parseTypeToken(t, TypeContext::domain, definition, nullptr, lineEnded, section))
            return TOKEN_END;
        if (lineEnded)
            break;
    }
    // Line attributes announced in a DOMAIN definition belong to no table: they are passed over.
    if (lineAttributesFollow_) {
        lineAttributesFollow_ = 0;
        if (readUntil({TOKEN_END_KEYWORD}) == TOKEN_END)
            return TOKEN_END;
    }
    return TOKEN_SEMICOLON;
}

// Adds one attribute to the current table. For a surface or an area it also builds the line table
// that holds the boundary lines, and then reads the LINEATTR list into that table.
bool InterlisModel::parseAttribute(tvtString name)
{
    InterlisAttribute type;
    InterlisElement element;
    // A LINEATTR list belongs to the line table of this attribute only, never to an earlier one.
    lineTableId_ = NO_ID;
    // An attribute name used twice in a table fails the parse.
    if (dictionary_->hasChildNamed(tableId_, name.c_str()))
        return false;
    element.setName(name);
    if (readUntil({TOKEN_COLON}) == TOKEN_END)
        return false;
    bool lineEnded = false;
    for (;;) {
        const std::int32_t t = next();
        if (t == TOKEN_SEMICOLON)
            break;
        // The type tokens fill type, while OPTIONAL is set on the element. The two are joined by
        // setBase once the definition is complete.
        if (t == TOKEN_END || !parseTypeToken(t, TypeContext::attribute, type, &element, lineEnded, nullptr))
            return false;
        if (lineEnded)
            break;
    }
    if (lineEnded)
        type.setGeometric(true);
    element.setBase(type);
    // The type's name, set by the type tokens or copied from a named domain, must be known from
    // the current table.
    if (!dictionary_->hasAttribute(currentId_, type.name().c_str()) || dictionary_->add(element, tableId_) == NO_ID)
        return false;
    attributeId_ = element.id();

    const std::int32_t kind = type.kind();
    // The test is on the kind and not on the keyword, because a surface or area may also come from
    // a domain given by name.
    if (interlisIsSurfaceKind(kind) || interlisIsAreaKind(kind)) {
        InterlisElement table;
        if (!dictionary_->getElement(tableId_, table))
            return false;
        const bool surface = interlisIsSurfaceKind(kind);
        InterlisElement lineTable;
        // The line table stands beside the table in the same topic: attribute Geometry of table
        // Parcel gives Parcel_Geometry.
        lineTable.setName(joined(table.name(), "_", name));
        lineTable.setBaseName(surface ? "SURFACETABLE" : "AREATABLE");
        lineTable.setKind(surface ? KIND_SURFACETABLE : KIND_AREATABLE);
        if ((lineTableId_ = dictionary_->add(lineTable, topicId_)) == NO_ID)
            return false;
        // Only the line table of a surface gets an OID attribute named after the main table. The
        // line table of an area has none.
        if (surface) {
            InterlisElement back;
            back.setBaseName("OID");
            back.setKind(KIND_OID);
            back.setName(table.name());
            if (dictionary_->add(back, lineTableId_) == NO_ID)
                return false;
        }
        // The attribute was added with its surface or area kind already, so type can be reused
        // here: the same ranges and vertex kind, but a line kind, for the geometry inside the line
        // table.
        type.setKind(kind == KIND_SURFACE_STRAIGHTS || kind == KIND_AREA_STRAIGHTS ? KIND_LINE_STRAIGHTS
                                                                                    : KIND_LINE_ARCS);
        InterlisElement line;
        line.setBase(type);
        line.setName(name);
        if (dictionary_->add(line, lineTableId_) == NO_ID)
            return false;
    }
    if (lineAttributesFollow_) {
        // Cleared before the list is read, so the flag cannot carry over to the next attribute.
        // The list has its own END, which must be consumed here, or parseTable would take it for
        // the end of the table.
        lineAttributesFollow_ = 0;
        for (;;) {
            const std::int32_t t = expectEither(TOKEN_NAME, TOKEN_END_KEYWORD, 0);
            if (t == TOKEN_END)
                return false;
            if (t == TOKEN_END_KEYWORD)
                break;
            if (!parseLineAttribute(scanner_->tokenText()))
                return false;
        }
    }
    attributeId_ = NO_ID;
    return true;
}

// Adds one attribute of a LINEATTR list to the line table that parseAttribute has just made. With
// no line table, as after a POLYLINE, or with a name already used there, it fails.
bool InterlisModel::parseLineAttribute(tvtString name)
{
    InterlisAttribute type;
    InterlisElement element;
    if (lineTableId_ == NO_ID || dictionary_->hasChildNamed(lineTableId_, name.c_str()))
        return false;
    element.setName(name);
    if (readUntil({TOKEN_COLON}) == TOKEN_END)
        return false;
    for (;;) {
        const std::int32_t t = next();
        if (t == TOKEN_SEMICOLON)
            break;
        bool lineEnded = false;
        // lineEnded is not looked at: in this context the line keywords are passed over, so only
        // ";" ends the definition.
        if (t == TOKEN_END || !parseTypeToken(t, TypeContext::lineAttribute, type, &element, lineEnded, nullptr))
            return false;
    }
    element.setBase(type);
    if (!dictionary_->hasAttribute(currentId_, type.name().c_str()))
        return false;
    // The parent is the line table, while the type was checked from the current table above.
    attributeId_ = dictionary_->add(element, lineTableId_);
    return attributeId_ != NO_ID;
}

// Handles one token and whatever its rule reads after it. A token without a rule answers true and
// is thereby skipped. In a DOMAIN section element is null; in a table or line attribute section is
// null.
bool InterlisModel::parseTypeToken(std::int32_t token, TypeContext context, InterlisAttribute& record,
                                   InterlisElement* element, bool& lineEnded,
                                   const std::vector<InterlisAttribute>* section)
{
    const bool inDomain = context == TypeContext::domain;
    const bool inLineAttribute = context == TypeContext::lineAttribute;
    // In a DOMAIN section the record keeps the name being defined. Elsewhere it gets the name of
    // its type, which the caller then looks up in the dictionary.
    auto typeName = [&](const char* name) {
        if (!inDomain)
            record.setName(name);
    };
    switch (token) {
    // A name inside an attribute definition refers to a type or domain, which is looked up from
    // the table, or from the line table for a line attribute, and fills the record. An unknown
    // name fails the definition.
    case TOKEN_NAME: {
        if (inDomain)
            return true;
        const std::int32_t scope = inLineAttribute ? lineTableId_ : tableId_;
        return dictionary_->findAttribute(scope, scanner_->tokenText().c_str(), record);
    }
    case TOKEN_OPTIONAL:
        if (element != nullptr)
            element->setOptional(true);
        return true;
    // A reference "-> Table" becomes an OID attribute that keeps the target only by name; the
    // target is not looked up here.
    case TOKEN_ARROW:
        if (inDomain)
            return true;
        record.setName("OID");
        record.setKind(KIND_OID);
        if (readUntil({TOKEN_NAME}) == TOKEN_END)
            return false;
        record.setReference(scanner_->tokenText());
        return true;
    case TOKEN_COORD2:
        typeName("COORD2");
        return parseCoord(record, 2);
    case TOKEN_COORD3:
        typeName("COORD3");
        return parseCoord(record, 3);
    case TOKEN_DIM1:
        typeName("DIM1");
        return parseNumber(record, KIND_DIM1);
    case TOKEN_I16:
    case TOKEN_I32:
        // Only a DOMAIN definition reads a minimum and a maximum after these keywords and stores
        // them as DIM1. In an attribute the keyword is passed over without reading further.
        return !inDomain || parseNumber(record, KIND_DIM1);
    case TOKEN_DIM2:
        typeName("DIM2");
        return parseNumber(record, KIND_DIM2);
    case TOKEN_RADIANS:
        typeName("RADIANS");
        return parseNumber(record, KIND_RADIANS);
    case TOKEN_GRADS:
        typeName("GRADS");
        return parseNumber(record, KIND_GRADS);
    case TOKEN_DEGREES:
        typeName("DEGREES");
        return parseNumber(record, KIND_DEGREES);
    case TOKEN_LBRACKET:
        typeName("RANGE");
        return parseRangeType(record);
    case TOKEN_TEXT:
        typeName("TEXT");
        return parseText(record);
    case TOKEN_DATE:
        typeName("DATE");
        setDate(record);
        return true;
    case TOKEN_LPAREN: {
        typeName("LIST");
        record.clearEnumeration();
        // One counter serves all levels of the enumeration, so codes stay unique across nested
        // lists.
        std::int32_t counter = 0;
        return parseEnumeration(record, tvtString(), counter, 0);
    }
    case TOKEN_HALIGNMENT:
    case TOKEN_VALIGNMENT: {
        // An alignment is an enumeration of fixed values, which the predefined type holds: the writer
        // checks codes and names against them.
        const bool horizontal = token == TOKEN_HALIGNMENT;
        typeName(horizontal ? "HALIGNMENT" : "VALIGNMENT");
        InterlisAttribute predefined;
        record.clearEnumeration();
        if (dictionary_->findAttribute(rootId_, horizontal ? "HALIGNMENT" : "VALIGNMENT", predefined))
            for (const auto& [code, value] : predefined.enumeration())
                record.addEnumValue(code, value);
        record.setKind(horizontal ? KIND_HALIGNMENT : KIND_VALIGNMENT);
        return true;
    }
    case TOKEN_POLYLINE:
    case TOKEN_SURFACE:
    case TOKEN_AREA:
        if (inLineAttribute)
            return true;
        // parseLineType knows only lines and answers LINE_STRAIGHTS or LINE_ARCS. The cases below
        // turn that into the surface or area kind, and so must read the kind before they overwrite
        // it.
        if (!parseLineType(record, section))
            return false;
        lineEnded = true;
        if (token == TOKEN_POLYLINE) {
            typeName(record.kind() == KIND_LINE_STRAIGHTS ? "LINE_STRAIGHTS" : "LINE_ARCS");
        } else if (token == TOKEN_SURFACE) {
            const bool straights = record.kind() == KIND_LINE_STRAIGHTS;
            record.setKind(straights ? KIND_SURFACE_STRAIGHTS : KIND_SURFACE_ARCS);
            typeName(straights ? "SURFACE_STRAIGHTS" : "SURFACE_ARCS");
        } else {
            const bool straights = record.kind() == KIND_LINE_STRAIGHTS;
            record.setKind(straights ? KIND_AREA_STRAIGHTS : KIND_AREA_ARCS);
            typeName(straights ? "AREA_STRAIGHTS" : "AREA_ARCS");
        }
        return true;
    case TOKEN_EXPLANATION:
    case TOKEN_COMMENT:
        record.setExplanation(scanner_->longText().c_str());
        return true;
    default:
        return true;
    }
}

// The real flag records how the minimum was written, as its value is stored as a double either
// way. readMaximum depends on the flag, so the minimum must be read first.
bool InterlisModel::readMinimum(InterlisRange& range)
{
    const std::int32_t t = readUntil({TOKEN_INTEGER, TOKEN_REAL});
    if (t == TOKEN_END)
        return false;
    range.real = t == TOKEN_REAL ? 1 : 0;
    range.minimum = t == TOKEN_REAL ? scanner_->realValue() : static_cast<double>(scanner_->integerValue());
    return true;
}

// An integer maximum after a real minimum is refused; the digit counts come from the maximum's text.
bool InterlisModel::readMaximum(InterlisRange& range)
{
    const std::int32_t t = readUntil({TOKEN_INTEGER, TOKEN_REAL});
    if (t == TOKEN_END || (t == TOKEN_INTEGER && range.real))
        return false;
    // An integer minimum with a real maximum makes the range real: 0 and 99.99 are accepted, while
    // 0.00 and 100 were refused above.
    if (t == TOKEN_REAL)
        range.real = 1;
    range.maximum = t == TOKEN_REAL ? scanner_->realValue() : static_cast<double>(scanner_->integerValue());
    range.digits = scanner_->digits();
    range.decimals = scanner_->decimals();
    range.exponentDigits = scanner_->exponentDigits();
    range.hex = scanner_->hex() ? 1 : 0;
    range.scaled = scanner_->scaled() ? 1 : 0;
    return true;
}

// The file lists all minima before all maxima: "COORD2 0.00 10.00 500.00 300.00" gives 0 to 500
// for the first axis and 10 to 300 for the second. The record changes only after every number was
// read.
bool InterlisModel::parseCoord(InterlisAttribute& record, int axes)
{
    InterlisRange range[3];
    for (int i = 0; i < axes; ++i)
        if (!readMinimum(range[i]))
            return false;
    for (int i = 0; i < axes; ++i)
        if (!readMaximum(range[i]))
            return false;
    record.setRange1(range[0]);
    record.setRange2(range[1]);
    if (axes == 3)
        record.setRange3(range[2]);
    else
        record.clearRange3();
    // Clearing the third range and the enumeration removes what an earlier token of the same
    // definition may have left in the record.
    record.clearEnumeration();
    record.setGeometric(true);
    record.setKind(axes == 3 ? KIND_COORD3 : KIND_COORD2);
    return true;
}

namespace {

// Gives the record exactly one range and resets the other ranges, the enumeration and the
// geometric flag, so nothing of a type set before remains. Numbers, ranges, texts and dates all
// end here.
void setSingleRange(InterlisAttribute& record, const InterlisRange& range, std::int32_t kind)
{
    record.setRange1(range);
    record.clearRanges23();
    record.clearEnumeration();
    record.setGeometric(false);
    record.setKind(kind);
}

} // namespace

// Reads the minimum and the maximum one after the other, with no separator required. The kind
// alone tells lengths, areas and angles apart.
bool InterlisModel::parseNumber(InterlisAttribute& record, std::int32_t kind)
{
    InterlisRange range;
    if (!readMinimum(range) || !readMaximum(range))
        return false;
    setSingleRange(record, range, kind);
    return true;
}

bool InterlisModel::parseRangeType(InterlisAttribute& record)
{
    InterlisRange range;
    if (!readMinimum(range) || !expect(TOKEN_DOTDOT, 0) || !readMaximum(range) || !expect(TOKEN_RBRACKET, 0))
        return false;
    // The digits become the width of the whole number: 3 digits and 2 decimals of the maximum give
    // 3 + 2 + 1 = 6.
    range.digits = range.digits + range.decimals + 1;
    setSingleRange(record, range, KIND_RANGE);
    return true;
}

// The length after "TEXT *" is kept as the digits of the range, so TEXT * 20 gives 20. The range
// has no minimum or maximum of its own.
bool InterlisModel::parseText(InterlisAttribute& record)
{
    if (!expect(TOKEN_STAR, 0) || !expect(TOKEN_INTEGER, 0))
        return false;
    InterlisRange range;
    range.digits = int32Of(scanner_->integerValue());
    setSingleRange(record, range, KIND_TEXT);
    return true;
}

// Reads no token: a date has a fixed length of 8, stored in the same field as the length of a
// text.
void InterlisModel::setDate(InterlisAttribute& record)
{
    InterlisRange range;
    range.digits = 8;
    setSingleRange(record, range, KIND_DATE);
}

// Only leaves are values, numbered depth-first from 0 with one counter; a leaf's name is the path of
// its names joined by "-".
bool InterlisModel::parseEnumeration(InterlisAttribute& record, const tvtString& prefix, std::int32_t& counter,
                                     int depth)
{
    // The opening parenthesis has been read by the caller. Depth 0 is the outer list, so a list at
    // depth 64 is still read and one at 65 fails.
    if (depth > maxEnumerationDepth || !expect(TOKEN_NAME, 0))
        return false;
    tvtString value = scanner_->tokenText();
    bool hasSubList = false;
    // A value followed by a list of its own is only a part of its children's names and gets no
    // code. In "(a, b (c, d), e)" the codes are a 0, b-c 1, b-d 2 and e 3.
    auto addLeaf = [&]() {
        if (hasSubList)
            return true;
        const tvtString full = joined(prefix, "", value);
        // A value the record refuses is logged by its full path and ends the parse; the counter
        // moves on only after a value was added.
        if (!record.addEnumValue(counter, full)) {
            logMessage(702022, {full.c_str()});
            return false;
        }
        ++counter;
        return true;
    };
    for (;;) {
        const std::int32_t t = readUntil({TOKEN_LPAREN, TOKEN_RPAREN, TOKEN_COMMA});
        if (t == TOKEN_END)
            return false;
        if (t == TOKEN_COMMA) {
            if (!addLeaf() || !expect(TOKEN_NAME, 0))
                return false;
            value = scanner_->tokenText();
            hasSubList = false;
        } else if (t == TOKEN_LPAREN) {
            // The nested list gets the path so far with "-" at its end, and the shared counter by
            // reference, so numbering goes on behind its last leaf when it returns.
            if (!parseEnumeration(record, joined(prefix, "", joined(value, "-", tvtString())), counter, depth + 1))
                return false;
            hasSubList = true;
        } else {
            if (!addLeaf())
                return false;
            break;
        }
    }
    InterlisRange range;
    // Each nested list writes the count reached so far, and the outer list, which finishes last,
    // overwrites it with the total: 4 in the example above.
    range.digits = counter;
    record.setRange1(range);
    record.clearRanges23();
    record.setGeometric(false);
    record.setKind(KIND_LIST);
    return true;
}

// Reads the line forms in WITH (...), the vertex type and the clauses after it, through the
// closing ";" or LINEATTR. Callers must not wait for a ";" of their own afterwards.
bool InterlisModel::parseLineType(InterlisAttribute& record, const std::vector<InterlisAttribute>* section)
{
    if (!expect(TOKEN_WITH, 0) || !expect(TOKEN_LPAREN, 0))
        return false;
    bool arcs = false;
    for (;;) {
        const std::int32_t t = readUntil({TOKEN_STRAIGHTS, TOKEN_ARCS, TOKEN_EXPLANATION});
        if (t == TOKEN_END)
            return false;
        // One ARCS anywhere in the list is enough: (STRAIGHTS, ARCS) gives an arc line. A list
        // with only an explanation counts as straights, with its text kept in the record.
        if (t == TOKEN_ARCS)
            arcs = true;
        else if (t == TOKEN_EXPLANATION)
            record.setExplanation(scanner_->longText().c_str());
        // The token after each form decides: ")" closes the list, and anything else, such as a
        // comma, leads to the next form.
        const std::int32_t u = next();
        if (u == TOKEN_RPAREN)
            break;
        if (u == TOKEN_END)
            return false;
    }
    if (!expect(TOKEN_VERTEX, 0))
        return false;
    const std::int32_t vertex = readUntil({TOKEN_COORD2, TOKEN_COORD3, TOKEN_NAME});
    if (vertex == TOKEN_END)
        return false;
    if (vertex == TOKEN_NAME) {
        // A DOMAIN definition looks in its own section first, then up from the element being built;
        // a table attribute looks up from its table.
        InterlisAttribute domain;
        const char* name = scanner_->tokenText().c_str();
        if (const InterlisAttribute* local = inSection(section, name))
            domain = *local;
        else if (!dictionary_->findAttribute(section != nullptr ? currentId_ : tableId_, name, domain))
            return false;
        // Only the ranges and the kind of the named domain are taken over. The record keeps its
        // own name, which parseDomainDefinition has already set.
        if (domain.hasRange1())
            record.setRange1(domain.range1());
        if (domain.hasRange2())
            record.setRange2(domain.range2());
        if (domain.hasRange3())
            record.setRange3(domain.range3());
        record.setVertexKind(domain.kind());
    } else {
        if (!parseCoord(record, vertex == TOKEN_COORD3 ? 3 : 2))
            return false;
        record.setVertexKind(vertex == TOKEN_COORD3 ? KIND_COORD3 : KIND_COORD2);
    }
    // Set after the vertex, because parseCoord sets the record's kind to a coordinate kind, which
    // would otherwise replace the line kind.
    record.setKind(arcs ? KIND_LINE_ARCS : KIND_LINE_STRAIGHTS);
    for (;;) {
        const std::int32_t t = readUntil({TOKEN_BASE, TOKEN_WITHOUT, TOKEN_LINEATTR, TOKEN_SEMICOLON});
        if (t == TOKEN_END)
            return false;
        if (t == TOKEN_BASE) {
            // The explanation after BASE is required but not stored.
            if (!expect(TOKEN_EXPLANATION, 0))
                return false;
        } else if (t == TOKEN_WITHOUT) {
            const std::int32_t n = readUntil({TOKEN_INTEGER, TOKEN_REAL});
            if (n == TOKEN_END)
                return false;
            // The number of the WITHOUT clause becomes the accuracy; the words between are dropped
            // by the wait.
            record.setAccuracy(n == TOKEN_REAL ? scanner_->realValue() : static_cast<double>(scanner_->integerValue()));
        } else {
            // Tells the caller whether a list of line attributes comes next. Both callers clear
            // the flag and read that list to its END.
            lineAttributesFollow_ = t == TOKEN_LINEATTR ? 1 : 0;
            record.clearEnumeration();
            record.setGeometric(true);
            return true;
        }
    }
}
