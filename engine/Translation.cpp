#include "Translation.h"

#include "ArcStroking.h"
#include "CoordTransform.h"
#include "DatasetCheck.h"
#include "DestinationLock.h"
#include "EngineContext.h"
#include "EngineFeature.h"
#include "Delivery.h"
#include "FeatureStages.h"
#include "GeometryWords.h"
#include "MappingFile.h"
#include "ParameterFile.h"
#include "PluginCall.h"
#include "Plugin.h"
#include "SourceModel.h"
#include "StopSignals.h"
#include "Text.h"
#include "tvStagedFile.h"
#include "tvvkxString.h"

#include <cerrno>
#include <chrono>
#include <cstring>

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

// The files of both sides, each under the name its side knows it by, and the files that tell the run
// what to do: nothing the run writes may be one of those it reads.
struct RunFiles {
    std::vector<NamedFile> source, destination;
};

RunFiles runFiles(const Side& in, const Side& out, const std::string& parameterFile,
                  const std::string& mappingFile)
{
    RunFiles files;
    files.source.push_back({"parameter file", parameterFile});
    if (mappingFile != parameterFile)
        files.source.push_back({"mapping file", mappingFile});
    for (const std::string& file : datasetFiles(*in.format, in.dataset))
        files.source.push_back({"source", file});
    for (const std::string& file : datasetFiles(*out.format, out.dataset))
        files.destination.push_back({"destination", file});
    return files;
}

// The files the parameter and mapping files name as datasets (each "<keyword>_DATASET" and
// "<keyword>_ORIGINAL_MODEL" line's value, with the files beside it that any file format of the
// registry would take with it), and the files that tell the run what to do: the log file must be none
// of them, which is known before the run knows its formats (a mistyped format name must not let the
// log replace a dataset first).
std::vector<NamedFile> namedFiles(const EngineMappingFile& mapping, const FormatRegistry* registry,
                                  const std::string& parameterFile, const std::string& mappingFile)
{
    std::vector<NamedFile> files{{"parameter file", parameterFile}, {"mapping file", mappingFile}};
    const auto keywordOf = [&](const char* keyword, const char* type) {
        const std::string given = mapping.value(keyword);
        return given.empty() ? mapping.value(type) : given;
    };
    const std::string reader = keywordOf("READER_KEYWORD", "READER_TYPE");
    const std::string writer = keywordOf("WRITER_KEYWORD", "WRITER_TYPE");
    for (const Words& line : mapping.lines()) {
        if (line.size() < 2 || line[1].empty())
            continue;
        const bool dataset = endsWithIgnoreCase(line[0], "_DATASET");
        if (!dataset && !endsWithIgnoreCase(line[0], "_ORIGINAL_MODEL"))
            continue;
        const std::string role = !dataset                                     ? "model"
                                 : equalsIgnoreCase(line[0], reader + "_DATASET") ? "source"
                                 : equalsIgnoreCase(line[0], writer + "_DATASET") ? "destination"
                                                                                  : "dataset";
        files.push_back({role, line[1]});
        if (registry)
            for (const FormatEntry& format : registry->entries())
                for (const std::string& file : datasetFiles(format, line[1]))
                    if (file != line[1])
                        files.push_back({role, file});
    }
    return files;
}

// "" when the log file may be the one the mapping file names, else why not: the installation's own
// files (its data folder and the plug-ins) are no place for a log either, or every later run of the
// installation would fail.
std::string installationRefusal(const std::string& logFile, const std::string& home, const FormatRegistry* registry)
{
    const std::string folder = canonicalName(home.empty() || home.back() != '/' ? home : home.substr(0, home.size() - 1));
    const std::string log = canonicalName(logFile);
    if (!folder.empty() && log.compare(0, folder.size() + 1, folder + "/") == 0)
        return "The log file `" + logFile + "' lies in the installation folder `" + folder +
               "': the run would write over the installation's own files";
    std::vector<NamedFile> programs;
    if (registry)
        for (const FormatEntry& format : registry->entries())
            programs.push_back({"plug-in", pluginPath(format.pluginFile)});
    return sameFileIn({{"log file", logFile}}, programs);
}

// The log file the mapping file names, if any: a regular file that is none of the files the run is
// told of. A log that cannot be written fails the run: the user asked for it.
bool openLogFile(EngineLogFile& log, const EngineMappingFile& mapping, const std::vector<NamedFile>& named,
                 const std::string& home, const FormatRegistry* registry, std::string& error)
{
    const std::string logFile = mapping.value("LOG_FILENAME");
    if (logFile.empty())
        return true;
    if (!sideFileMayBeWritten("log file", logFile, error))
        return false;
    if (error = sameFileIn({{"log file", logFile}}, named); !error.empty())
        return false;
    if (error = installationRefusal(logFile, home, registry); !error.empty())
        return false;
    if (log.setFileName(logFile.c_str(), 0) != 0) {
        error = "Unable to write the log file `" + logFile + "': " + std::strerror(errno);
        return false;
    }
    // The lines so far are in it now: a log that cannot take them ends the run before any destination
    // is opened.
    error = log.fileError();
    return error.empty();
}

} // namespace

TranslationResult runTranslation(EngineContext& context, const std::string& parameterFile,
                                 const std::vector<InputMacro>& given)
{
    EngineLogFile& log = context.log();
    PluginCalls call(log);
    TranslationResult result;
    const auto fail = [&](const std::string& text) {
        log.write(VKX_LOG_FATAL, text);
        return result;
    };
    // Caught from the start: a stop asked while the run reads its mapping file ends it at its first step
    // with its verdict, not on the spot without one.
    const StopSignals stop;

    log.write(VKX_LOG_STATUS_REPORT, "Reading mapping file...");
    LoadedMapping loaded = loadParameterFile(parameterFile, {}, given);
    for (const std::string& secret : loaded.secrets)
        log.addSecret(secret);
    if (!loaded.error.empty())
        return fail(loaded.error);
    log.write(VKX_LOG_INFORM, "Mapping file: " + loaded.mappingFile);
    for (const std::string& warning : loaded.warnings)
        log.write(VKX_LOG_WARN, warning);
    EngineMappingFile mapping(std::move(loaded.lines));

    std::string error;
    const FormatRegistry* registry = context.registry(error);
    Side in("reader"), out("writer");
    const bool resolved =
        registry && resolveSide(in, mapping, *registry, error) && resolveSide(out, mapping, *registry, error);
    const RunFiles files = resolved ? runFiles(in, out, parameterFile, loaded.mappingFile) : RunFiles{};
    if (std::string logError;
        !openLogFile(log, mapping, namedFiles(mapping, registry, parameterFile, loaded.mappingFile),
                     context.home(), registry, logError)) {
        result.logFailureTold = !log.fileError().empty();
        return fail(logError);
    }
    log.release();
    if (!resolved)
        return fail(error);
    // One keyword would give both sides the same dataset line: the writer would overwrite its source.
    if (equalsIgnoreCase(in.keyword, out.keyword))
        return fail("The reader and the writer both use the keyword " + in.keyword +
                    "; READER_KEYWORD and WRITER_KEYWORD must differ");

    CoordTransform coordinates(context.coordSys(), in.format->name);
    if (!coordinates.prepare(mapping.lines(), in.keyword, out.keyword, error))
        return fail(error);
    if (!coordinates.description().empty() && !coordinates.labelsOnly())
        log.write(VKX_LOG_INFORM, coordinates.description());
    // Where the run's counted warnings go; the log filters every line.
    const auto report = [&](int level, const std::string& text) { log.write(level, text); };
    coordinates.setReport(report);
    // The engine's own strokes keep within half a millimetre in the system the coordinates are in: the
    // factories and the joining of line parts work before the transformation, the delivery after it;
    // where a side names no system, the arcs' own coordinates tell.
    ArcStrokes::run().start(strokeDeviationOf(context.coordSys(), coordinates.source()),
                            strokeDeviationOf(context.coordSys(), coordinates.destination()), report);
    // Where the destination takes a line for an arc, an arc that the change of systems bends goes as the
    // line of its image.
    coordinates.setStrokeBentArcs(classTakes(out.format->definitionForm, GeometryClass::Arc, VKX_GEOM_LINE));

    Renamings renamings;
    if (!renamings.addAll(mapping.lines(), error))
        return fail(error);
    Delivery delivery(
        std::move(renamings),
        LossAccount(DestinationSchema(out.format->definitionForm, out.keyword, mapping.lines()), report));
    FeatureStages stages(report);
    if (!stages.addFactoryLines(mapping.lines(), in.keyword, error))
        return fail(log.filter(error));
    stages.joinParts(!destinationJoinsParts(out.format->definitionForm));
    stages.keepOnly([&](const std::string& type) { return delivery.defines(type); });
    // The writer logs through this, before the plug-ins are made so that it outlives them.
    WriterWarnings writerLog(log);
    RejectedFeatures rejected;
    // What was lost and rejected, for the closing statistics.
    const auto countLosses = [&] {
        result.losses = delivery.summary();
        for (std::vector<std::string> lines : {coordinates.summary(), ArcStrokes::run().summary(), stages.summary(),
                                               writerLog.summary(), rejected.summary()})
            for (std::string& line : lines)
                result.losses.push_back(std::move(line));
    };
    // Once features flow, a failure still tells what was lost and rejected up to then.
    const auto failCounted = [&](const std::string& text) {
        countLosses();
        return fail(text);
    };

    // Before anything is opened for writing: what the reader is handed and the writer replaces must be
    // files of the right kind, the destination must not be the source, and no other run may write it.
    if (!readerMayOpen(in.format, in.dataset, error) || !writerMayWrite(out.format, out.dataset, error))
        return fail(error);
    if (error = sameFileIn(files.destination, files.source); !error.empty())
        return fail(error);
    DestinationLock lock;
    const std::vector<std::string> destinationFiles = datasetFiles(*out.format, out.dataset);
    if (!lock.lock(destinationKeys(*out.format, out.dataset), error))
        return fail(error);
    // A destination written through a link is named by the file it leads to, which is what changes.
    for (const std::string& file : destinationFiles)
        if (std::string target, refused; tvStagedFile::target(file, target, refused) && target != file)
            log.write(VKX_LOG_INFORM,
                      "The destination `" + file + "' is a link: the run writes `" + target + "'");
    // What a killed run of this user left beside the destination goes, now that no run of this user
    // can be writing it.
    std::string unfinished;
    for (const std::string& line : removeLeftStagedFiles(destinationFiles, unfinished))
        log.write(VKX_LOG_INFORM, line);
    if (!unfinished.empty())
        return fail(unfinished);
    // What an aborted writer leaves: a database writer rolls back what it has not committed (all of it
    // under ROLLBACK; under COMMIT it names the rows that stay); a file writer's staged files go.
    const std::string undone = out.format->datasetKind == DatasetKind::database
                                   ? "what the writer had not committed to the database is rolled back"
                                   : "what the writer wrote is dropped";
    const auto stopped = [&] {
        return "The run was stopped by " + std::string(StopSignals::name(StopSignals::caught())) +
               ": the reader and the writer are aborted, " + undone;
    };
    // A log that lost a line ends the run before the writer makes anything permanent: its reader would
    // take the run for complete.
    const auto logFailed = [&] { return !log.fileError().empty(); };
    const auto logFailure = [&](const std::string& ended) {
        result.logFailureTold = true;
        return log.fileError() + ": " + ended + ", " + undone;
    };
    // Why the flow of features (or, with `ended` saying so, the writer's close) ended early.
    const auto interruption = [&](const std::string& writeFailure,
                                  const std::string& ended = "the reader and the writer are aborted") {
        return StopSignals::caught() ? stopped() : logFailed() ? logFailure(ended) : writeFailure;
    };

    // The source's model that the writer keeps, with the coordinate domains of the destination's system.
    KeptModelInSystem keptModel;
    if (!keptModel.prepare(context, *in.format, in.dataset, *out.format, out.keyword, mapping, coordinates, error))
        return fail(error);
    for (const std::string& line : keptModel.said())
        log.write(VKX_LOG_INFORM, line);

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
    PluginWriter writer = writerPlugin->createWriter({&writerLog, &mapping, &context.coordSys()}, out.type,
                                                     out.keyword, error);
    if (!writer)
        return fail(error);
    const auto abortReader = [&] { call("the reader's abort", [&] { reader->abort(); }); };
    const auto abortBoth = [&] {
        abortReader();
        call("the writer's abort", [&] { writer->abort(); });
    };

    log.write(VKX_LOG_INFORM, "Reading " + in.format->name + " dataset `" + in.dataset + "' with keyword " + in.keyword);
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
            abortReader();
            return fail("The " + in.format->name + " reader failed to deliver its schema " + statusText(status));
        }
        stages.learnSchema(schema);
    }
    if (StopSignals::caught()) {
        abortReader();
        return fail(stopped());
    }
    log.write(VKX_LOG_INFORM, "Writing " + out.format->name + " dataset `" + out.dataset + "' with keyword " + out.keyword);
    tvvkxStringArray writerParams;
    writerParams.append(out.keyword.c_str());
    if (const int status = call("the writer's open", [&] { return writer->open(out.dataset.c_str(), writerParams); }); status != 0) {
        abortReader();
        return fail(interruption("The " + out.format->name + " writer could not open `" + out.dataset + "' " +
                                 statusText(status)));
    }

    const auto start = std::chrono::steady_clock::now();
    long handed = 0;
    std::string writeFailure;
    // What the stages give out goes to the writer. A feature the writer refuses with a FATAL or ERROR
    // line of its own is lost, whatever status it answers: it is counted, and the run cannot succeed.
    const FeatureStages::Sink write = [&](EngineFeature& written) {
        // A stop asked for while the factories give out their features ends the run here too.
        if (StopSignals::caught() || logFailed())
            return false;
        // After the stages: the factories build areas in the source's system, whose coordinates they
        // compare as exactly as they came, and what they built is transformed as a whole.
        if (!coordinates.apply(written, writeFailure))
            return false;
        writerLog.writing(written.featureType());
        delivery.deliver(written);
        ++handed;
        const long problemsBefore = writerLog.problems();
        const int status = call("the writer's write", [&] { return writer->write(written); });
        if (status != 0 || writerLog.problems() != problemsBefore)
            rejected.count(written.featureType());
        else
            ++result.features;
        if (status != 0) {
            // With the writer's reason, which its own line may not have shown (only the first few are).
            const std::string reason = writerLog.reason().empty() ? "" : ": " + writerLog.reason();
            writeFailure = "The " + out.format->name + " writer refused feature " + std::to_string(handed) +
                           " of type `" + log.quoted(written.featureType().c_str()) + "' " + statusText(status) +
                           reason;
            writerLog.writing({});
            return false;
        }
        writerLog.writing({});
        if (handed % kProgressStep == 0)
            log.write(VKX_LOG_STATUS_REPORT, "Features translated: " + std::to_string(handed));
        return true;
    };
    for (long read = 0;; ++read) {
        if (StopSignals::caught() || logFailed()) {
            abortBoth();
            return failCounted(interruption(""));
        }
        feature.reset();
        int end = 0;
        if (const int status = call("the reader's read", [&] { return reader->read(feature, end); }); status != 0) {
            abortBoth();
            return failCounted("The " + in.format->name + " reader failed after " + std::to_string(read) +
                               " features " + statusText(status));
        }
        if (end)
            break;
        if (!stages.pass(feature, write)) {
            abortBoth();
            return failCounted(interruption(writeFailure));
        }
    }
    if (!stages.finish(write)) {
        abortBoth();
        return failCounted(interruption(writeFailure));
    }
    // The reader first: a reader that fails at its end has not delivered everything, and the writer
    // is then aborted, not closed over part of the data.
    if (const int status = call("the reader's close", [&] { return reader->close(); }); status != 0) {
        call("the writer's abort", [&] { writer->abort(); });
        return failCounted("The " + in.format->name + " reader failed when it closed `" + in.dataset + "' " +
                           statusText(status));
    }
    // The verdict is decided before the writer's close makes its work permanent (a file renamed over the
    // destination, a transaction committed): a run that cannot succeed aborts its writer instead, so
    // that the destination is as it was (or, where the writer commits as it goes, holds what it names).
    // A writer that went on past the features it rejected has named each of them.
    if (StopSignals::caught() || logFailed()) {
        call("the writer's abort", [&] { writer->abort(); });
        return failCounted(interruption(""));
    }
    if (rejected.total() > 0) {
        call("the writer's abort", [&] { writer->abort(); });
        return failCounted("The " + out.format->name + " writer rejected " + std::to_string(rejected.total()) +
                           " of the features, each named above or counted: the writer is aborted, " + undone);
    }
    // A file writer whose closing lines the log lost renames nothing over the destination.
    if (const int status = call("the writer's close", [&] { return writer->close(); }); status != 0)
        return failCounted(interruption("The " + out.format->name + " writer could not finish `" + out.dataset + "' " +
                                            statusText(status),
                                        "the writer did not finish"));
    result.written = true;
    // Asked once the writer had begun to make its work permanent, a stop came too late: said, so that
    // nobody takes the destination for the old one.
    if (StopSignals::caught())
        log.write(VKX_LOG_WARN, "The stop request (" + std::string(StopSignals::name(StopSignals::caught())) +
                                    ") came while the writer made its work permanent: the run was not stopped, "
                                    "and the destination holds its whole output");
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    countLosses();
    result.ok = true;
    return result;
}

} // namespace vkxengine
