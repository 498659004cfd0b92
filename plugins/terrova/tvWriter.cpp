#include "tvWriter.h"

#include "tvNumbers.h"
#include "tvReader.h"
#include "tvvkxCoordSys.h"
#include "tvvkxSettings.h"
#include "tvvkxString.h"

namespace {

constexpr std::int32_t numberBase = 707000;
constexpr std::int32_t freeTextOffset = 41;
constexpr const char* version = "v1.1 build 19";
constexpr std::uint32_t largeFeature = 2000;
constexpr std::int32_t progressInterval = 500;
constexpr std::size_t manyDefinitions = 10;
constexpr int warnLevel = 1;
constexpr int errorLevel = 2;
// How many notes of a kind are shown for each table before only their count is.
constexpr std::int64_t notesShown = 3;
// Message codes of the writer's own lines.
constexpr int anotherWithoutTable = 23;
constexpr int roundedValue = 28;
constexpr int geometryLeftOut = 29;
constexpr int roundedValues = 34;
constexpr int geometriesLeftOut = 35;
constexpr int rowsKept = 40;
constexpr int waitingForLock = 44;
constexpr int verticesMerged = 55;
constexpr int geometriesMerged = 56;

// The line of each kind of row note, and the line that counts them at the end, by tvdRowNote::Kind.
struct NoteCodes {
    int each;
    int count;
};
constexpr NoteCodes noteCodes[] = {
    {roundedValue, roundedValues}, {geometryLeftOut, geometriesLeftOut}, {verticesMerged, geometriesMerged}};

std::vector<tvtString> wordsOf(const IVKXStringArray& array)
{
    std::vector<tvtString> words;
    for (int i = 0; i < array.entries(); ++i)
        words.emplace_back(array.elementAt(i));
    return words;
}

tvtString upper(const tvtString& text)
{
    tvtString result(text);
    return result.toUpper();
}

tvtString decimal(std::int64_t value)
{
    return tvtString(std::to_string(value).c_str());
}

} // namespace

tvWriter::tvWriter(const char* typeName, const char* keyword)
    : feature(tvvkxWriterModule().attributeNames), message(tvvkxWriterModule().log, numberBase, freeTextOffset),
      typeName(typeName), keyword(keyword)
{
    // The feature's own message stays its own: the columns that read it say what went wrong, naming
    // themselves and their table, and a missing attribute is no failure (it is written as NULL).
    message.attach(tables.message);
}

tvWriter::~tvWriter() = default;

tvtString tvWriter::key(const char* suffix) const
{
    return tvtString(keyword).append(suffix);
}

bool tvWriter::lookUp(const char* settingName, tvtString& value)
{
    return tvvkxMappingValue(tvvkxWriterModule().mapping, key("_").append(settingName), value);
}

bool tvWriter::writerModes()
{
    tvtString mode;
    if (lookUp("WRITER_MODE", mode) && mode != "INSERT") {
        // DELETE is the Output Settings box's word for writing a table after deleting its rows.
        if (mode == "UPDATE" || mode == "REPLACE" || mode == "DELETE") {
            insertMode = false;
            updateMode = mode == "UPDATE";
            replaceMode = !updateMode;
        } else {
            message.setError(21, mode.c_str());
            return false;
        }
    }
    message.setNote(22, insertMode ? "INSERT" : updateMode ? "DELETE" : "REPLACE");
    return errorPolicy();
}

bool tvWriter::errorPolicy()
{
    tvtString value;
    if (lookUp("ON_ERROR", value)) {
        const std::vector<tvtString> words = tvvkxSplitColons(value);
        if (words.size() != 2) {
            message.setError(30, value.c_str());
            return false;
        }
        bool continueNamed = false, abortNamed = false, commitNamed = false, rollbackNamed = false;
        for (const tvtString& word : words) {
            continueNamed = continueNamed || word == "CONTINUE";
            abortNamed = abortNamed || word == "ABORT";
            commitNamed = commitNamed || word == "COMMIT";
            rollbackNamed = rollbackNamed || word == "ROLLBACK";
            if (word != "CONTINUE" && word != "ABORT" && word != "COMMIT" && word != "ROLLBACK") {
                message.setError(31, word.c_str());
                return false;
            }
        }
        if ((continueNamed && abortNamed) || (commitNamed && rollbackNamed)) {
            message.setError(32, value.c_str());
            return false;
        }
        if (continueNamed || abortNamed)
            continueOnError = continueNamed;
        if (commitNamed || rollbackNamed)
            commitOnError = commitNamed;
    }
    message.setNote(33, continueOnError ? "CONTINUE" : "ABORT", commitOnError ? "COMMIT" : "ROLLBACK");
    return true;
}

void tvWriter::typing()
{
    tvtString strong;
    if (!lookUp("STRONG_TYPES", strong))
        return;
    if (strong.toLower() != "on") {
        tables.setTypedGeometry(false);
        message.setNote(37);
        return;
    }
    tvtString compatible;
    if (lookUp("MI_COMPAT", compatible) && compatible.toLower() == "on") {
        tables.setCompanionGeometry(true);
        message.setNote(38);
    }
}

bool tvWriter::connectionSettings()
{
    tvvkxLogin login;
    int missing = 0;
    if (!tvvkxLoginSettings([this](const char* name, tvtString& value) { return lookUp(name, value); }, login,
                            missing)) {
        message.setError(missing);
        return false;
    }
    server = login.server.toUpper();
    if (!tables.connect(server.c_str(), login.user.c_str(), login.password.c_str()))
        return false;
    if (!lookUp("SCHEMA", schema)) {
        message.setError(262);
        return false;
    }
    return true;
}

bool tvWriter::columnSetting(const std::vector<tvtString>& words, int code,
                             std::map<std::string, TableSettings>& settings, bool precision)
{
    if (words.size() < 4) {
        message.setError(code);
        return false;
    }
    tvvkxColumnSetting& setting = settings[upper(words[1]).c_str()].columns[upper(words[2]).c_str()];
    const std::int32_t value = tvParseInt(words[3].c_str());
    if (precision)
        setting.precision = value;
    else
        setting.srid = value;
    return true;
}

bool tvWriter::perTableSettings(std::map<std::string, TableSettings>& settings)
{
    IVKXMappingFile* mapping = tvvkxWriterModule().mapping;
    tvvkxStringArray line;
    mapping->startScan();
    while (mapping->nextLine(line)) {
        const std::vector<tvtString> words = wordsOf(line);
        line.clear();
        if (words.empty())
            continue;
        if (words[0] == key("_SRID") || words[0] == key("_PRECISION")) {
            const bool precision = words[0] == key("_PRECISION");
            if (!columnSetting(words, precision ? 27 : 26, settings, precision))
                return false;
            continue;
        }
        if (words.size() < 2)
            continue;
        const std::string table = upper(words[1]).c_str();
        if (words[0] == key("_PRIMARY_KEY")) {
            if (words.size() < 3) {
                message.setError(25, words[1].c_str());
                return false;
            }
            TableSettings& entry = settings[table];
            entry.keys.clear();
            for (std::size_t i = 2; i < words.size(); ++i)
                entry.keys.push_back(upper(words[i]));
            entry.hasKeys = true;
        } else if (words[0] == key("_AUTO_PK")) {
            settings[table].autoKey = words.size() > 2 ? upper(words[2]) : tvtString();
            settings[table].hasAutoKey = true;
        }
    }
    return true;
}

bool tvWriter::tableDefinitions()
{
    std::map<std::string, TableSettings> settings;
    if (!perTableSettings(settings))
        return false;
    IVKXMappingFile* mapping = tvvkxWriterModule().mapping;
    tvvkxStringArray line;
    std::vector<std::vector<tvtString>> definitions;
    mapping->startScan();
    while (mapping->nextLine(line)) {
        std::vector<tvtString> words = wordsOf(line);
        line.clear();
        if (!words.empty() && words[0] == key("_DEF"))
            definitions.push_back(std::move(words));
    }
    const bool many = definitions.size() > manyDefinitions;
    if (many)
        message.setNote(3, decimal(static_cast<std::int64_t>(definitions.size())).c_str());

    tables.setStrictGeometry(!continueOnError);
    // Under ROLLBACK the run is one transaction: a table emptied or part-written by a run that fails,
    // is aborted or is killed comes back as it was. Under COMMIT the rows are committed as they go.
    tables.setCommitsAsWritten(commitOnError);
    tables.setWaitReport([this](const tvtString& table, const tvtString& holder) {
        warn(waitingForLock, {table, holder});
    });
    if (replaceMode)
        tables.setReplaceMode();
    else if (updateMode)
        tables.setUpdateMode();

    // A geometry column that no _PRECISION line names keeps a millimetre of the destination's coordinate
    // system: 9 decimals in degrees, 3 in metres; in a system the writer is not told, each shape's own
    // coordinates decide.
    tvtString system;
    lookUp("COORDINATE_SYSTEM", system);
    const std::int32_t systemDecimals = tvvkxSystemDecimals(tvvkxWriterModule().coordSys, system.c_str());
    std::size_t defined = 0;
    for (const std::vector<tvtString>& words : definitions) {
        if (words.size() < 2) {
            message.setError(273, "");
            return false;
        }
        TableSettings& entry = settings[upper(words[1]).c_str()];
        if (tvvkxColumnSetting& geometry = entry.columns[upper(words[1]).c_str()]; geometry.precision < 0)
            geometry.precision = systemDecimals;
        const std::vector<tvtString>* keys = entry.hasKeys ? &entry.keys : nullptr;
        const tvtString* autoKey = !keys && entry.hasAutoKey ? &entry.autoKey : nullptr;
        if (!tables.defineTable(schema, words, entry.columns, keys, autoKey))
            return false;
        ++defined;
        if (many)
            message.setSevere(4, decimal(static_cast<std::int64_t>(defined * 100 / definitions.size())).c_str());
    }
    // The existing tables are the run's from now on, before anything is changed: no other run writes
    // them until this one ends.
    return tables.lockTables();
}

int tvWriter::open(const char*, IVKXStringArray&)
{
    return tvvkxGuarded(message, failure, [&] {
        message.setNote(42, version);
        if (!writerModes())
            return failure;
        typing();
        if (!connectionSettings() || !tableDefinitions() || !tables.isReady())
            return failure;
        return 0;
    });
}

// ON_ERROR COMMIT: the rows written before the run failed stay, each table's counted in the log, with
// what they were written with.
void tvWriter::keepWritten()
{
    tellCounts();
    if (!tables.commit())
        return;
    tables.forEachTable([&](const tvdTableWrite& table) {
        if (table.rowsWritten() > 0)
            warn(rowsKept, {table.qualifiedName(), decimal(table.rowsWritten())});
    });
}

int tvWriter::abort()
{
    // ON_ERROR COMMIT keeps the rows written before the run was abandoned, those of an unfinished
    // batch among them (up to a row the database refuses); under ROLLBACK the end of the connection
    // undoes the whole run.
    return tvvkxGuarded(message, 0, [&] {
        if (commitOnError && tables.handle()) {
            tables.finish();
            keepWritten();
        }
        return 0;
    });
}

int tvWriter::close()
{
    return tvvkxGuarded(message, failure, [&] {
        // A row refused in the last batches ends the run as it would have when written, and so does a
        // closing line the log cannot take (its reader would take the run for complete): under
        // ON_ERROR COMMIT with the rows written kept, under ROLLBACK with nothing committed.
        if (!tables.finish() || !tellCounts()) {
            if (commitOnError)
                keepWritten();
            return failure;
        }
        tables.setCommitOnClose();
        return tables.commit() ? 0 : failure;
    });
}

bool tvWriter::warn(int code, const std::vector<tvtString>& arguments, int level)
{
    IVKXLogFile* log = tvvkxWriterModule().log;
    if (log == nullptr)
        return true;
    tvvkxStringArray parameters;
    for (const tvtString& argument : arguments)
        parameters.append(argument.c_str());
    return log->logMessage(numberBase + code, parameters, level) == 0;
}

// The first few notes of a kind for each table, each with its values; all of them are counted in the
// closing statistics.
void tvWriter::tell(const tvvkxTableOut& table, const std::vector<tvdRowNote>& notes, bool rowWritten)
{
    for (const tvdRowNote& note : notes) {
        if (!rowWritten && note.kind != tvdRowNote::verticesMerged)
            continue;
        std::int64_t& count = noteCounts[{table.qualifiedName().c_str(), note.kind}];
        if (++count <= notesShown)
            warn(noteCodes[note.kind].each, note.arguments);
    }
}

bool tvWriter::tellCounts()
{
    bool told = true;
    for (const auto& [key, count] : noteCounts)
        told = warn(noteCodes[key.second].count, {decimal(count), tvtString(key.first.c_str())}, VKX_LOG_STATISTICS) &&
               told;
    noteCounts.clear();
    return told;
}

int tvWriter::id()
{
    return tvIdentifier();
}

int tvWriter::rowFailed()
{
    if (!continueOnError)
        return failure;
    const std::int32_t code = message.code();
    return code >= 150 && code <= 199 ? 0 : failure;
}

int tvWriter::write(const IVKXFeature& engineFeature)
{
    return tvvkxGuarded(message, failure, [&] {
        feature.attachForReading(engineFeature);
        tvvkxTableOut* table = tables.tableForFeature(feature);
        if (!table) {
            tvtString type;
            feature.getFeatureType(type);
            // Named (with the feature) once; each later feature of the type is refused in a line of
            // its own, so that it is counted, without a name to repeat.
            if (typesWithoutTable.insert(type.c_str()).second) {
                message.logFeature(feature);
                message.setError(10, type.c_str());
            } else if (IVKXLogFile* log = tvvkxWriterModule().log) {
                log->logMessage(numberBase + anotherWithoutTable, errorLevel);
            }
            return continueOnError ? 0 : failure;
        }
        const std::int32_t written = table->rowCount;
        if (written % progressInterval == 0) {
            if (written == 0)
                message.setNote(9, tvtString(table->schema()).append(".").append(table->name).c_str());
            else
                message.setNote(6, decimal(written).c_str(), table->name.c_str());
        }
        const std::uint32_t coordinates = feature.numCoordinates();
        if (coordinates > largeFeature)
            message.setNote(7, decimal(coordinates).c_str());
        message.clear();
        const bool stored = table->writeRow(feature);
        // A geometry refused may be one whose vertices its column's precision merged: that is told too.
        tell(*table, table->rowNotes(), stored);
        if (!stored && rowFailed() != 0)
            return failure;
        if (coordinates > largeFeature)
            message.setNote(8);
        return 0;
    });
}
