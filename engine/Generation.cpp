#include "Generation.h"

#include "DatasetCheck.h"
#include "DefinitionForms.h"
#include "DestinationNames.h"
#include "EngineContext.h"
#include "EngineFeature.h"
#include "FeatureStages.h"
#include "GenerateLine.h"
#include "GeometryWords.h"
#include "MappingFile.h"
#include "Plugin.h"
#include "PluginCall.h"
#include "SettingBindings.h"
#include "SourceModel.h"
#include "TableSplits.h"
#include "Text.h"
#include "tvStagedFile.h"
#include "tvvkxString.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace vkxengine {

namespace {

struct SettingLine {
    std::string keyword;
    std::string value;
    std::string name; // as the Generate line gave it: the macro of a secret
};

// "--Source_X" belongs to the reader keyword, "--Dest_X" to the writer keyword, others stand alone.
std::vector<SettingLine> settingLines(const GenerateRequest& request, const std::string& readerKeyword,
                                      const std::string& writerKeyword)
{
    std::vector<SettingLine> lines;
    for (const auto& [name, value] : request.settings) {
        if (name.starts_with("Source_"))
            lines.push_back({readerKeyword + name.substr(6), value, name});
        else if (name.starts_with("Dest_"))
            lines.push_back({writerKeyword + name.substr(4), value, name});
        else
            lines.push_back({name, value, name});
    }
    return lines;
}

// The reader settings a generated mapping file always names, so that it reads alike however it was
// made (from the translator, whose boxes give them, or by hand): arcs reach the engine as arcs, and
// stay arcs where the destination holds them; where it holds none (a line of straight and arc parts in
// SICAD or Terrova, an area's boundary) the engine strokes them within a millimetre, and an arc a reader
// strokes itself (one in a SICAD surface, or all of them where stroking is asked for) keeps within a
// millimetre too (half a millimetre, so that its vertices written to the millimetre stay within one). From SICAD into SICAD the reader strokes its arcs, which the writer fits back into the
// arcs they were, each in its own direction (an arc kept as its centre and angles is counter-clockwise).
// A value the Generate line gives stands, but for a deviation that is no positive number, which the
// readers take as none given. The first row of the reader and the destination's form decides.
struct NamedSetting {
    std::string_view readerType;
    std::string_view destinationForm; // "" for any
    std::string_view setting;
    std::string_view value;
    bool positive; // a positive number, or none given
};
constexpr NamedSetting kNamedSettings[] = {
    {"SICAD", "SICAD", "STROKE_ARCS", "yes", false},
    {"SICAD", "", "STROKE_ARCS", "no", false},
    {"SICAD", "", "ARC_DEVIATION", "0.0005", true},
    {"INTERLIS", "", "STROKE_ARCS", "no", false},
    {"INTERLIS", "", "ARC_DEVIATION", "0.0005", true},
};

bool positiveNumber(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value > 0 && std::isfinite(value);
}

void nameReaderSettings(std::string_view readerType, std::string_view destinationForm,
                        std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string_view> named;
    for (const NamedSetting& row : kNamedSettings) {
        if (!equalsIgnoreCase(row.readerType, readerType) ||
            !(row.destinationForm.empty() || equalsIgnoreCase(row.destinationForm, destinationForm)) ||
            std::find(named.begin(), named.end(), row.setting) != named.end())
            continue;
        named.push_back(row.setting);
        const std::string name = "Source_" + std::string(row.setting);
        auto given = std::find_if(settings.begin(), settings.end(),
                                  [&](const auto& pair) { return equalsIgnoreCase(pair.first, name); });
        if (given == settings.end())
            settings.emplace_back(name, std::string(row.value));
        else if (row.positive && !positiveNumber(given->second))
            given->second = std::string(row.value);
    }
}

// The reader finds its dataset, settings and identifiers in the mapping file, as in a translation.
std::vector<Words> readerLines(const GenerateRequest& request, const std::string& readerKeyword,
                               const std::vector<SettingLine>& settings)
{
    std::vector<Words> lines{{readerKeyword + "_DATASET", request.dataset}};
    for (const SettingLine& setting : settings)
        lines.push_back({setting.keyword, setting.value});
    if (!request.ids.empty()) {
        Words ids{readerKeyword + "_IDs"};
        ids.insert(ids.end(), request.ids.begin(), request.ids.end());
        lines.push_back(std::move(ids));
    }
    return lines;
}

// A dataset of files given as a relative path is named by its absolute path, so that the mapping
// file runs from any folder; a database's dataset (a connect string, a data source name), and an
// absolute path, as it was given.
std::string datasetName(const FormatEntry& source, const std::string& dataset)
{
    const std::filesystem::path given(dataset);
    if (source.datasetKind == DatasetKind::database || dataset.empty() || given.is_absolute() ||
        !connectStringPassword(dataset).empty())
        return dataset;
    std::error_code error;
    std::filesystem::path result = std::filesystem::current_path(error);
    if (error)
        return dataset;
    for (const std::filesystem::path& part : given)
        if (part != ".")
            result /= part;
    return result.string();
}

// A dataset's DEFAULT_MACRO line and the translator's GUI line that asks for it when the file is run on
// its own, preset with the default: a file or a folder to choose. A database's dataset names nothing
// the plug-in opens, so it keeps its default (the format's name when none is given) and is not asked.
// A connect string's password is never written: such a dataset is left to be given, as a secret.
std::string datasetLines(const std::string& macro, const std::string& side, const FormatEntry& format,
                         std::string value)
{
    const std::string what = side + " " + format.name;
    if (!connectStringPassword(value).empty())
        return "DEFAULT_MACRO " + macro + "\nGUI PASSWORD " + macro + " " + what + " Dataset:\n";
    if (format.datasetKind == DatasetKind::database)
        return "DEFAULT_MACRO " + macro + " " + (value.empty() ? format.name : value) + "\n";
    std::string text = "DEFAULT_MACRO " + macro + (value.empty() ? "" : " " + value) + "\n";
    if (format.datasetKind == DatasetKind::folder)
        return text + "GUI DIRNAME " + macro + " " + what + " Folder:\n";
    // The filter takes no blanks: the pattern of the file that names the dataset.
    const std::string filter = format.fileExtensions.empty() ? "*" : "*" + format.fileExtensions.front();
    return text + "GUI FILENAME " + macro + " " + filter + " " + what + " File:\n";
}

std::string headText(const GenerateRequest& request, const FormatEntry& source, const FormatEntry& dest,
                     const std::string& readerKeyword, const std::string& writerKeyword,
                     const std::vector<SettingLine>& settings, const std::string& modelLine)
{
    const bool datasetSecret = !connectStringPassword(request.dataset).empty();
    std::string text = "# Mapping file generated from the " + source.name + " dataset " +
                       (datasetSecret ? std::string("given") : request.dataset) + " for the " + dest.name +
                       " writer.\n";
    text += "READER_TYPE " + source.name + "\nREADER_KEYWORD " + readerKeyword + "\n";
    text += "WRITER_TYPE " + dest.name + "\nWRITER_KEYWORD " + writerKeyword + "\n";
    text += "GUI TITLE " + source.name + " to " + dest.name + "\n";
    text += datasetLines("SourceDataset", "Source", source, request.dataset);
    text += datasetLines("DestDataset", "Destination", dest, "");
    text += readerKeyword + "_DATASET \"$(SourceDataset)\"\n";
    text += writerKeyword + "_DATASET \"$(DestDataset)\"\n";
    if (!modelLine.empty())
        text += modelLine + "\n";
    // A secret is given by each run as a macro of the Generate line's name for it.
    for (const SettingLine& setting : settings)
        if (isSecretName(setting.keyword))
            text += macroLines(setting.name, "", setting.keyword + ":") + setting.keyword + " $(" + setting.name + ")\n";
        else
            text += setting.keyword + " " + mappingWord(setting.value) + "\n";
    if (!request.ids.empty()) {
        text += readerKeyword + "_IDs";
        for (const std::string& id : request.ids)
            text += " " + mappingWord(id);
        text += "\n";
    }
    return text;
}

// The attribute under which a format's reader gives every feature of an object the object's identifier.
struct ObjectIdentifier {
    std::string_view family;
    const char* name;
};
constexpr ObjectIdentifier kObjectIdentifiers[] = {{"INTERLIS", "interlis_oid"}};

// The geometry words of a schema, and the family of the first one known (empty when none is).
std::vector<GeometryWord> schemaGeometry(const EngineFeature& schema)
{
    std::vector<GeometryWord> words;
    tvvkxString word;
    for (int i = 0; schema.getAttribute(("vkx_geometry{" + formatNumber(i) + "}").c_str(), word); ++i)
        if (const auto known = geometryWord(word.c_str()))
            words.push_back(*known);
    return words;
}

// Whether the schema names values of its own: attributes that are neither the engine's nor what its
// reader says of its geometry (an arc's radius and angles).
bool holdsValues(const EngineFeature& schema, const std::vector<GeometryWord>& geometry)
{
    tvvkxStringArray names;
    schema.getAllAttributeNames(names);
    for (int i = 0; i < names.entries(); ++i) {
        const std::string_view name = names.elementAt(i);
        if (name.starts_with("vkx_"))
            continue;
        const bool describesGeometry =
            std::any_of(geometry.begin(), geometry.end(), [&](const GeometryWord& word) {
                const auto roles = sourceRoles(word.family, word.kind);
                return std::any_of(roles.begin(), roles.end(),
                                   [&](const RoleName& role) { return role.name == name; });
            });
        if (!describesGeometry)
            return true;
    }
    return false;
}

// A reader gives the features of a table's further geometries the identifier of their object too,
// though their schema names none: it follows the table's, named after the table, with no values of
// its own. Declared like the table's, the identifier reaches the destination with each geometry, so
// that a written geometry can still be tied to its object.
void declareObjectIdentifiers(std::vector<EngineFeature>& schemas)
{
    std::string table, identifier, type; // the last table that declared its identifier
    for (EngineFeature& schema : schemas) {
        const std::vector<GeometryWord> geometry = schemaGeometry(schema);
        const auto known = std::find_if(std::begin(kObjectIdentifiers), std::end(kObjectIdentifiers),
                                        [&](const ObjectIdentifier& id) {
                                            return !geometry.empty() && id.family == geometry.front().family;
                                        });
        tvvkxString declared;
        if (known == std::end(kObjectIdentifiers)) {
            table.clear();
        } else if (schema.getAttribute(known->name, declared)) {
            table = schema.featureType();
            identifier = known->name;
            type = declared.c_str();
        } else if (!table.empty() && identifier == known->name &&
                   schema.featureType().starts_with(table + "_") && !holdsValues(schema, geometry)) {
            schema.setAttribute(known->name, type.c_str());
        } else {
            table.clear();
        }
    }
}

// Writes the whole text under a temporary name beside the file it goes to, then renames it into place,
// as a writer commits its destination: a link is written through where the protected-links rule lets
// it be followed, a replaced file keeps its mode, owner and group, and a new one is private, as it
// may hold a password.
bool writeAtomically(const std::string& path, const std::string& text, std::string& error)
{
    tvStagedFile file;
    if (!file.create(path, 0600) || !file.write(text.data(), text.size()) || !file.commit()) {
        error = "Unable to write the mapping file " + file.error();
        return false;
    }
    return true;
}

} // namespace

GenerationResult runGeneration(EngineContext& context, std::string_view generateLine,
                               const std::vector<InputMacro>& given)
{
    EngineLogFile& log = context.log();
    PluginCalls call(log);
    GenerationResult result;
    const auto fail = [&](const std::string& text) {
        log.write(VKX_LOG_FATAL, text);
        return result;
    };

    GenerateRequest request;
    std::string error;
    if (!parseGenerateLine(generateLine, request, error))
        return fail(error);
    for (const InputMacro& macro : given) {
        // As a "--name" option of the line: a value that would break its mapping-file line is refused.
        if (const std::string problem = mappingValueProblem(macro.value); !problem.empty())
            return fail("The value of the macro " + macro.name + " on standard input " + problem);
        request.settings.emplace_back(macro.name, macro.value);
    }
    for (const auto& [name, value] : request.settings)
        if (isSecretName(name))
            log.addSecret(value);
    log.setStandardOut(request.standardOut);
    log.setTimings(request.timings);

    const FormatRegistry* registry = context.registry(error);
    if (!registry)
        return fail(error);
    const FormatEntry* source = registry->find(request.sourceKeyword);
    if (!source || source->readerType.empty())
        return fail("No format of the format registry reads with the keyword " + request.sourceKeyword);
    const FormatEntry* dest = registry->find(request.destFormat);
    if (!dest || dest->writerType.empty())
        return fail("No format of the format registry writes " + request.destFormat);
    if (!knownDefinitionForm(dest->definitionForm))
        return fail("The definition form " + dest->definitionForm + " of " + dest->name + " is not known");
    request.dataset = datasetName(*source, request.dataset);
    if (const std::string problem = mappingValueProblem(request.dataset); !problem.empty())
        return fail("The source dataset `" + request.dataset + "' " + problem);

    log.write(VKX_LOG_STATUS_REPORT, "Generating mapping file...");
    log.write(VKX_LOG_INFORM, "Generating a mapping file from the " + source->name + " dataset `" + request.dataset +
                                  "' for " + dest->name);
    // A reader and a writer of one keyword would share their dataset lines.
    const bool sameKeyword = equalsIgnoreCase(request.sourceKeyword, dest->keyword);
    const std::string readerKeyword = sameKeyword ? request.sourceKeyword + "_IN" : request.sourceKeyword;
    const std::string writerKeyword = sameKeyword ? dest->keyword + "_OUT" : dest->keyword;
    // The box settings the plug-ins' own lines take (the rest stand as given).
    const BoundSettings bound = bindSettings(source->readerType, dest->writerType, request.settings, readerKeyword,
                                             writerKeyword);
    request.settings = bound.unbound;
    nameReaderSettings(source->readerType, dest->definitionForm, request.settings);
    const std::vector<SettingLine> settings = settingLines(request, readerKeyword, writerKeyword);
    const size_t schemaLength = maxSchemaNameLength(dest->definitionForm);
    for (const SettingLine& setting : settings)
        if (schemaLength > 0 && equalsIgnoreCase(setting.keyword, writerKeyword + "_SCHEMA") &&
            setting.value.size() > schemaLength)
            log.write(VKX_LOG_WARN, "The " + dest->name + " schema `" + log.filter(setting.value) + "' is longer than " +
                                        std::to_string(schemaLength) + " characters, the most its writer takes");
    std::vector<Words> lines = readerLines(request, readerKeyword, settings);
    lines.insert(lines.end(), bound.readerLines.begin(), bound.readerLines.end());
    EngineMappingFile mapping(lines);
    const EngineObjects objects{&log, &mapping, &context.coordSys()};
    // Before the reader, so that they outlive the reader that may keep them.
    EngineFeature schema;
    EngineFeature data;
    std::unique_ptr<Plugin> plugin = Plugin::load(pluginPath(source->pluginFile), error);
    if (!plugin)
        return fail(error);
    PluginReader reader = plugin->createReader(objects, source->readerType, readerKeyword, error);
    if (!reader)
        return fail(error);
    if (!readerMayOpen(source, request.dataset, error))
        return fail(error);
    // The mapping file is renamed over what its name holds: only a regular file that is no file of the
    // source may be replaced (a device, FIFO or socket keeps its place, a source stays whole).
    if (!sideFileMayBeWritten("mapping file", request.mappingFile, error))
        return fail(error);
    std::vector<NamedFile> sourceFiles;
    for (const std::string& file : datasetFiles(*source, request.dataset))
        sourceFiles.push_back({"source", file});
    if (error = sameFileIn({{"mapping file", request.mappingFile}}, sourceFiles); !error.empty())
        return fail(error);
    tvvkxStringArray params;
    params.append(readerKeyword.c_str());
    if (const int status = call("the reader's open", [&] { return reader->open(request.dataset.c_str(), params); }); status != 0)
        return fail("The " + source->name + " reader could not open `" + request.dataset + "' (status " +
                    formatNumber(status) + ")");

    // A model the user named stays the one the writer takes.
    const bool modelGiven = std::any_of(settings.begin(), settings.end(), [&](const SettingLine& setting) {
        return equalsIgnoreCase(setting.keyword, writerKeyword + "_ORIGINAL_MODEL");
    });
    const bool askForModel = keepsSourceModel(*source, *dest) && !modelGiven;
    std::string text;
    std::vector<Words> definitions; // for the writer to be asked whether it keeps the source's model
    // The whole schema first: a factory may take in the features of a type described after it.
    std::vector<EngineFeature> schemas;
    for (;;) {
        schema.reset();
        int end = 0;
        if (const int status = call("the reader's readSchema", [&] { return reader->readSchema(schema, end); }); status != 0) {
            call("the reader's abort", [&] { reader->abort(); });
            return fail("The " + source->name + " reader failed to deliver its schema (status " + formatNumber(status) +
                        ")");
        }
        if (end)
            break;
        schemas.push_back(schema);
    }
    // The tables that a source of fewer types put together are learnt from its features.
    TableSplits splits(source->definitionForm, dest->definitionForm, schemas);
    for (int end = 0; !splits.empty() && !end;) {
        data.reset();
        if (const int status = call("the reader's read", [&] { return reader->read(data, end); }); status != 0) {
            call("the reader's abort", [&] { reader->abort(); });
            return fail("The " + source->name + " reader failed to deliver its features (status " +
                        formatNumber(status) + ")");
        }
        if (!end)
            splits.learn(data);
    }
    call("the reader's close", [&] { return reader->close(); });
    declareObjectIdentifiers(schemas);
    const std::set<std::string> factoryInputs = schemaFactoryInputs(schemas);
    DestinationTypes destinationTypes(dest->definitionForm);
    bool builtByFactories = false; // areas or surfaces, which the source's model keeps in its own tables
    std::set<std::string> sourceTypes; // the schema's types and the tables split from them
    for (const EngineFeature& described : schemas)
        sourceTypes.insert(described.featureType());
    // One definition: its lines into the text, its warnings into the log.
    const auto define = [&](const EngineFeature& described, DefinitionLines& definition) {
        std::vector<std::string> warnings = std::move(definition.warnings);
        if (!definitionLines(dest->definitionForm, writerKeyword, described, destinationTypes, definition, error))
            return false;
        warnings.insert(warnings.end(), definition.warnings.begin(), definition.warnings.end());
        for (const std::string& warning : warnings)
            log.write(VKX_LOG_WARN, "The feature type `" + log.filter(described.featureType()) + "' " + warning);
        for (const std::string& line : definition.lines) {
            text += line + "\n";
            if (askForModel && !line.starts_with("#"))
                definitions.push_back(splitWords(line));
        }
        ++result.featureTypes;
        return true;
    };
    for (const EngineFeature& described : schemas) {
        std::vector<std::string> factories;
        DefinitionLines definition;
        if (!schemaFactoryLines(described, readerKeyword, factories, definition.warnings, error))
            return fail(log.filter(error));
        text += "\n";
        // A type whose features the factories take in never reaches the writer.
        if (factories.empty() && factoryInputs.count(described.featureType())) {
            text += "# " + escapeControls(described.featureType()) + ": its features go into the factories\n";
            continue;
        }
        if (!define(described, definition))
            return fail(log.filter(error));
        for (const std::string& line : factories)
            text += line + "\n";
        builtByFactories = builtByFactories || !factories.empty();
        // Its features' tables, each of its own, so that their objects keep their identifiers.
        const TableSplits::Parts parts = splits.partsOf(described, sourceTypes);
        if (!parts.line.empty())
            text += "# " + escapeControls(described.featureType()) +
                    ": the features of each table it holds go to that table\n" + parts.line + "\n";
        for (const EngineFeature& table : parts.schemas) {
            DefinitionLines tableDefinition;
            text += "\n";
            if (!define(table, tableDefinition))
                return fail(log.filter(error));
        }
    }
    // A mapping file without a definition would translate nothing and still succeed.
    if (result.featureTypes == 0)
        return fail("The " + source->name + " dataset `" + request.dataset +
                    "' has no feature types: no mapping file was written");
    std::string modelLine;
    if (askForModel) {
        const std::string model = interlisModelOf(request.dataset);
        std::string why = "its areas and surfaces are built by the engine from their boundary lines, and the "
                          "writer cannot give them back to that model's tables";
        if (!builtByFactories)
            modelLine = sourceModelLine(context, *dest, writerKeyword, model, definitions, why);
        if (modelLine.empty())
            log.write(VKX_LOG_WARN, "The " + dest->name + " writer cannot keep the source's model `" + model +
                                        "' for these feature types (" + why +
                                        "): it makes a model of its own from the definitions");
    }
    text = headText(request, *source, *dest, readerKeyword, writerKeyword, settings, modelLine) + bound.mappingText + text;
    if (!writeAtomically(request.mappingFile, text, error))
        return fail(error);
    log.write(VKX_LOG_INFORM, "Mapping file `" + request.mappingFile + "' written with " +
                                  formatNumber(result.featureTypes) + " feature types");
    result.ok = true;
    return result;
}

} // namespace vkxengine
