#include "Translation.h"

#include "DatasetCheck.h"
#include "EngineContext.h"
#include "EngineFeature.h"
#include "Delivery.h"
#include "FeatureStages.h"
#include "MappingFile.h"
#include "ParameterFile.h"
#include "PluginCall.h"
#include "Plugin.h"
#include "Text.h"
#include "tvvkxString.h"

#include <chrono>

namespace vkxengine {

namespace {

// One status-report line per this many features.
constexpr long kProgressStep = 1000;

struct Side {
    explicit Side(const char* roleName) : role(roleName) {}
    const char* role;        // "reader" or "writer"
    const FormatEntry* format = nullptr;
    std::string type;        // the reader or writer type of the registry
    std::string keyword;
    std::string dataset;
};

// Finds the format of READER_TYPE (WRITER_TYPE), the keyword and the dataset.
bool resolveSide(Side& side, const EngineMappingFile& mapping, const FormatRegistry& registry,
                 std::string& error)
{
    const bool reader = std::string_view(side.role) == "reader";
    const std::string typeKey = reader ? "READER_TYPE" : "WRITER_TYPE";
    const std::string formatName = mapping.value(typeKey);
    if (formatName.empty()) {
        error = "The mapping file names no " + typeKey;
        return false;
    }
    side.format = registry.find(formatName);
    if (!side.format) {
        error = "The format " + formatName + " of " + typeKey + " is not in the format registry";
        return false;
    }
    side.type = reader ? side.format->readerType : side.format->writerType;
    if (side.type.empty()) {
        error = "The format " + side.format->name + " has no " + side.role;
        return false;
    }
    side.keyword = mapping.value(reader ? "READER_KEYWORD" : "WRITER_KEYWORD");
    if (side.keyword.empty())
        side.keyword = formatName;
    const auto dataset = mapping.findLine(side.keyword + "_DATASET");
    if (!dataset || dataset->size() < 2 || (*dataset)[1].empty()) {
        error = "No " + side.keyword + "_DATASET line names the " + side.role + "'s dataset";
        return false;
    }
    side.dataset = (*dataset)[1];
    return true;
}

std::string statusText(int status)
{
    return "(status " + formatNumber(status) + ")";
}

} // namespace

TranslationResult runTranslation(EngineContext& context, const std::string& parameterFile)
{
    EngineLogFile& log = context.log();
    PluginCalls call(log);
    TranslationResult result;
    const auto fail = [&](const std::string& text) {
        log.write(VKX_LOG_FATAL, text);
        return result;
    };

    log.write(VKX_LOG_STATUS_REPORT, "Reading mapping file...");
    LoadedMapping loaded = loadParameterFile(parameterFile);
    for (const std::string& secret : loaded.secrets)
        log.addSecret(secret);
    if (!loaded.error.empty())
        return fail(loaded.error);
    log.write(VKX_LOG_INFORM, "Mapping file: " + loaded.mappingFile);
    for (const std::string& warning : loaded.warnings)
        log.write(VKX_LOG_WARN, warning);
    EngineMappingFile mapping(std::move(loaded.lines));
    if (const std::string logFile = mapping.value("LOG_FILENAME"); !logFile.empty())
        if (log.setFileName(logFile.c_str(), 0) != 0)
            log.write(VKX_LOG_WARN, "Unable to write the log file `" + logFile + "'");
    log.release();

    std::string error;
    const FormatRegistry* registry = context.registry(error);
    Side in("reader"), out("writer");
    if (!registry || !resolveSide(in, mapping, *registry, error) || !resolveSide(out, mapping, *registry, error))
        return fail(error);
    // One keyword would give both sides the same dataset line: the writer would overwrite its source.
    if (equalsIgnoreCase(in.keyword, out.keyword))
        return fail("The reader and the writer both use the keyword " + in.keyword +
                    "; READER_KEYWORD and WRITER_KEYWORD must differ");

    Renamings renamings;
    if (!renamings.addAll(mapping.lines(), error))
        return fail(error);
    Delivery delivery(std::move(renamings),
                      LossAccount(DestinationSchema(out.format->definitionForm, out.keyword, mapping.lines()),
                                  [&](int level, const std::string& text) { log.write(level, log.filter(text)); }));
    FeatureStages stages([&](int level, const std::string& text) { log.write(level, log.filter(text)); });
    if (!stages.addFactoryLines(mapping.lines(), in.keyword, error))
        return fail(log.filter(error));
    stages.joinParts(!destinationJoinsParts(out.format->definitionForm));
    stages.keepOnly([&](const std::string& type) { return delivery.defines(type); });

    // Declared in this order so that the plug-in objects go first, then the plug-ins, then the
    // features and the mapping file they were handed (a reader may keep the feature it last filled).
    const EngineObjects objects{&log, &mapping, &context.coordSys()};
    EngineFeature schema;
    EngineFeature feature;
    std::unique_ptr<Plugin> readerPlugin = Plugin::load(pluginPath(in.format->pluginFile), error);
    if (!readerPlugin)
        return fail(error);
    std::unique_ptr<Plugin> writerPlugin = Plugin::load(pluginPath(out.format->pluginFile), error);
    if (!writerPlugin)
        return fail(error);
    PluginReader reader = readerPlugin->createReader(objects, in.type, in.keyword, error);
    if (!reader)
        return fail(error);
    PluginWriter writer = writerPlugin->createWriter(objects, out.type, out.keyword, error);
    if (!writer)
        return fail(error);

    log.write(VKX_LOG_INFORM, "Reading " + in.format->name + " dataset `" + in.dataset + "' with keyword " + in.keyword);
    if (!readerMayOpen(in.format, in.dataset, error))
        return fail(error);
    tvvkxStringArray readerParams;
    readerParams.append(in.keyword.c_str());
    if (const int status = call("the reader's open", [&] { return reader->open(in.dataset.c_str(), readerParams); }); status != 0)
        return fail("The " + in.format->name + " reader could not open `" + in.dataset + "' " + statusText(status));
    // A reader delivers its schema before its data, and may rely on that order; the writer takes its
    // definitions from the mapping file, so the schema features go no further. Asked before the writer
    // opens, so that a reader that fails here leaves the destination untouched.
    for (int end = 0; !end;) {
        schema.reset();
        if (const int status = call("the reader's readSchema", [&] { return reader->readSchema(schema, end); }); status != 0) {
            call("the reader's abort", [&] { reader->abort(); });
            return fail("The " + in.format->name + " reader failed to deliver its schema " + statusText(status));
        }
        stages.learnSchema(schema);
    }
    log.write(VKX_LOG_INFORM, "Writing " + out.format->name + " dataset `" + out.dataset + "' with keyword " + out.keyword);
    tvvkxStringArray writerParams;
    writerParams.append(out.keyword.c_str());
    if (const int status = call("the writer's open", [&] { return writer->open(out.dataset.c_str(), writerParams); }); status != 0) {
        call("the reader's abort", [&] { reader->abort(); });
        return fail("The " + out.format->name + " writer could not open `" + out.dataset + "' " + statusText(status));
    }

    const auto start = std::chrono::steady_clock::now();
    std::string writeFailure;
    const FeatureStages::Sink write = [&](EngineFeature& written) {
        delivery.deliver(written);
        if (const int status = call("the writer's write", [&] { return writer->write(written); }); status != 0) {
            writeFailure = "The " + out.format->name + " writer refused feature " + std::to_string(result.features + 1) +
                           " of type `" + log.filter(written.featureType()) + "' " + statusText(status);
            return false;
        }
        if (++result.features % kProgressStep == 0)
            log.write(VKX_LOG_STATUS_REPORT, "Features translated: " + std::to_string(result.features));
        return true;
    };
    const auto writeFailed = [&] {
        call("the reader's abort", [&] { reader->abort(); });
        call("the writer's abort", [&] { writer->abort(); });
        return fail(writeFailure);
    };
    for (long read = 0;; ++read) {
        feature.reset();
        int end = 0;
        if (const int status = call("the reader's read", [&] { return reader->read(feature, end); }); status != 0) {
            call("the reader's abort", [&] { reader->abort(); });
            call("the writer's abort", [&] { writer->abort(); });
            return fail("The " + in.format->name + " reader failed after " + std::to_string(read) +
                        " features " + statusText(status));
        }
        if (end)
            break;
        if (!stages.pass(feature, write))
            return writeFailed();
    }
    if (!stages.finish(write))
        return writeFailed();
    const int readerStatus = call("the reader's close", [&] { return reader->close(); });
    if (const int status = call("the writer's close", [&] { return writer->close(); }); status != 0)
        return fail("The " + out.format->name + " writer could not finish `" + out.dataset + "' " + statusText(status));
    if (readerStatus != 0)
        log.write(VKX_LOG_WARN, "The " + in.format->name + " reader reported " + statusText(readerStatus) + " on closing");
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.losses = delivery.summary();
    for (std::string& line : stages.summary())
        result.losses.push_back(std::move(line));
    result.ok = true;
    return result;
}

} // namespace vkxengine
