/*
 * Feeds features to a plug-in writer whose opening is put off. Opening the session writer checks
 * and locks the destination and keeps the parameters, and schema features add definition lines to
 * the mapping; startPlugin opens the plug-in at the first write, or at close when nothing was
 * written. Each feature is copied, transformed if a coordinate system is set, passed through
 * Delivery and then handed on. state_ guards the order of calls, and the statistics are logged
 * after a good close and after failures from startPlugin onward.
 */
#include "SessionWriter.h"

#include "ArcStroking.h"

#include "DatasetCheck.h"
#include "DefinitionForms.h"
#include "EngineFeature.h"
#include "FormatRegistry.h"
#include "Session.h"
#include "SessionReader.h"
#include "tvvkxString.h"

#include <algorithm>

namespace vkxengine {

// Members are built in the order the class declares them, not the order listed here:
// destinationTypes_ reads definitionForm_, so definitionForm_ must stay declared before it.
SessionWriter::SessionWriter(Session& session, const FormatEntry& format, std::vector<Words> settings)
    : session_(session), format_(format), formatName_(format.name), writerType_(format.writerType), keyword_(format.keyword),
      definitionForm_(format.definitionForm), mapping_(std::move(settings)), destinationTypes_(definitionForm_),
      coordinates_(session.coordSys(), "")
{
    // Types that the settings define are noted so that addSchemaUnguarded skips them instead of
    // adding a second definition. With the keyword `X`, a setting line `x_def roads ...` puts
    // `roads` into the set: the keyword is compared without case, the type name is kept as
    // written.
    const std::string defKeyword = keyword_ + "_DEF";
    for (const Words& line : mapping_.lines())
        if (line.size() > 1 && equalsIgnoreCase(line[0], defKeyword))
            definedTypes_.insert(line[1]);
}

SessionWriter::~SessionWriter()
{
    // Only a write still under way is aborted here. A failed write has called abort already and
    // left the state at Failed, and a close has moved it to Closed.
    if (writer_ && state_ == State::Writing)
        writer_->abort();
}

bool SessionWriter::create()
{
    std::string error;
    const Plugin* plugin = session_.plugin(formatName_, error);
    // The writer is made now but opened in startPlugin, because its dataset and definition lines
    // join mapping_ only in between. Whichever step fails leaves its reason in error and writer_
    // empty.
    if (plugin)
        writer_ = plugin->createWriter(session_.engineObjects(mapping_), writerType_, keyword_, error);
    if (!writer_)
        session_.setError(error);
    return bool(writer_);
}

// The result is 1 whatever the status, so that callers can return it directly; the plug-in's own
// status goes only into the session's error.
int SessionWriter::fail(const std::string& text, int status)
{
    session_.setError(text, status);
    return 1;
}

// A failure once the write began: the log file tells what was written all the same.
int SessionWriter::failAfterWriting(const std::string& text, int status)
{
    fail(text, status);
    writeStatistics();
    return 1;
}

int SessionWriter::openUnguarded(const char* dataset, IVKXStringArray& params)
{
    if (state_ != State::Created)
        return fail("The " + formatName_ + " writer was opened before");
    // A null dataset becomes an empty one and is refused below.
    dataset_ = dataset ? dataset : "";
    // Comes before the first message that quotes the dataset.
    session_.learnSecrets(dataset_, params);
    if (dataset_.empty())
        return fail("The " + formatName_ + " writer needs a dataset to write");
    if (const std::string problem = mappingValueProblem(dataset_); !problem.empty())
        return fail("The dataset `" + dataset_ + "' cannot be handed to the " + formatName_ + " writer: " + problem);
    // Writing over a dataset being read would destroy it.
    if (const SessionReader* reader = session_.readerOf(formatName_, dataset_))
        return fail("The " + formatName_ + " writer cannot write over `" + dataset_ + "': the session's " +
                    reader->formatName() + " reader is reading it");
    // As a translation: one writer of this user at a time, which takes away what a killed one left.
    const std::vector<std::string> files = datasetFiles(format_, dataset_);
    if (std::string error; !lock_.lock(destinationKeys(format_, dataset_), error))
        return fail(error);
    // Done only with the lock held: before that, the staged files could belong to a writer still
    // at work.
    for (const std::string& line : removeLeftStagedFiles(files))
        session_.engineLog().write(VKX_LOG_INFORM, line);
    coordSys_ = namedSystem(mapping_.lines(), keyword_);
    // The source system is left empty because applyFrom takes each feature from the system it
    // comes in.
    if (std::string problem; !coordinates_.prepare("", coordSys_, problem))
        return fail(problem);
    coordinates_.setReport(
        [this](int level, const std::string& text) { session_.engineLog().write(level, text); });
    // Copied as strings because the plug-in opens in a later call, when the caller's array may be
    // gone.
    for (int i = 0; i < params.entries(); ++i)
        params_.emplace_back(params.elementAt(i));
    mapping_.addLine({keyword_ + "_DATASET", dataset_});
    state_ = State::Opened;
    return 0;
}

int SessionWriter::addSchemaUnguarded(const IVKXFeature& schema)
{
    if (state_ != State::Opened)
        return fail("The " + formatName_ + " writer takes schema features only after open and before any feature");
    const auto* feature = dynamic_cast<const EngineFeature*>(&schema);
    if (!feature)
        return fail("The schema feature was not made by this session");
    // A type defined by the settings or by an earlier schema feature counts as success and changes
    // nothing.
    if (definedTypes_.count(feature->featureType()))
        return 0;
    DefinitionLines definition;
    std::string error;
    if (!definitionLines(definitionForm_, keyword_, *feature, destinationTypes_, definition, error))
        return fail(error);
    // Lines starting with # are comments of the definition form and have no place among the
    // mapping's settings.
    for (const std::string& line : definition.lines)
        if (!line.starts_with("#"))
            mapping_.addLine(splitWords(line));
    if (definition.renaming)
        renamings_.add(splitWords(Renamings::line(feature->featureType(), *definition.renaming)), error);
    for (const std::string& warning : definition.warnings)
        session_.engineLog().write(VKX_LOG_WARN, "The feature type `" + feature->featureType() + "' " + warning);
    definedTypes_.insert(feature->featureType());
    return 0;
}

// Runs once, from the state Opened, and leaves the state at Writing or Failed. A later write
// therefore cannot try the opening again.
int SessionWriter::startPlugin()
{
    // Renaming lines among the settings count as in a mapping file.
    std::string error;
    if (!renamings_.addAll(mapping_.lines(), error)) {
        state_ = State::Failed;
        return failAfterWriting(error);
    }
    const auto report = [this](int level, const std::string& text) { session_.engineLog().write(level, text); };
    const double deviation = strokeDeviationOf(session_.coordSys(), coordinates_.destination());
    ArcStrokes::run().start(deviation, deviation, report);
    // The destination schema is taken from the mapping lines as they stand now. This is complete,
    // since addSchemaUnguarded refuses further definitions once the state has left Opened.
    delivery_ = std::make_unique<Delivery>(
        renamings_, LossAccount(DestinationSchema(definitionForm_, keyword_, mapping_.lines()),
                                [this](int level, const std::string& text) { session_.engineLog().write(level, text); }));
    // The keyword goes first, then the caller's parameters in their order.
    tvvkxStringArray writerParams;
    writerParams.append(keyword_.c_str());
    for (const std::string& param : params_)
        writerParams.append(param.c_str());
    if (const int status = writer_->open(dataset_.c_str(), writerParams); status != 0) {
        state_ = State::Failed;
        return failAfterWriting("The " + formatName_ + " writer could not open `" + dataset_ + "'", status);
    }
    state_ = State::Writing;
    return 0;
}

int SessionWriter::writeUnguarded(const IVKXFeature& feature)
{
    if (state_ == State::Opened && startPlugin() != 0)
        return 1;
    if (state_ != State::Writing)
        return fail("The " + formatName_ + " writer is not open");
    const auto* engineFeature = dynamic_cast<const EngineFeature*>(&feature);
    if (!engineFeature)
        return fail("The feature was not made by this session");
    // The transformation and the delivery change the feature, so they work on a copy and the
    // caller's feature keeps its names and coordinates.
    renamed_ = *engineFeature;
    if (std::string problem; !coordSys_.empty() && !coordinates_.applyFrom(renamed_, problem)) {
        writer_->abort();
        state_ = State::Failed;
        return failAfterWriting(problem);
    }
    // Comes after the transformation and before the write, so the plug-in gets the feature under
    // its destination names.
    delivery_->deliver(renamed_);
    if (const int status = writer_->write(renamed_); status != 0) {
        writer_->abort();
        state_ = State::Failed;
        return failAfterWriting("The " + formatName_ + " writer refused a feature for `" + dataset_ + "'", status);
    }
    ++written_;
    // The reader of the previous feature is asked first, and the session is searched only when
    // that reader did not fill this one. A feature from no known reader still counts in written_,
    // but not for any source.
    if (!lastSource_ || !lastSource_->filled(feature))
        lastSource_ = session_.readerThatFilled(feature);
    // Counted under the type name the feature came with, not the renamed one, because
    // tellUnwritten looks it up among the reader's own type names.
    if (lastSource_)
        ++writtenFrom_[lastSource_][engineFeature->featureType()];
    return 0;
}

int SessionWriter::closeUnguarded()
{
    // Without any feature the plug-in is still opened and closed, so that a destination with only
    // definitions gets written.
    if (state_ == State::Opened && startPlugin() != 0)
        return 1;
    // A writer not opened, failed or closed before has nothing to finish: the call succeeds
    // without reaching the plug-in.
    if (state_ != State::Writing) {
        state_ = State::Closed;
        return 0;
    }
    // Set before the plug-in's close, so that the destructor does not abort a writer whose close
    // failed.
    state_ = State::Closed;
    const int status = writer_->close();
    // Released after the plug-in has finished with the destination, and before the status is
    // looked at, so that both outcomes free it.
    lock_.release();
    if (status != 0)
        return failAfterWriting("The " + formatName_ + " writer could not finish `" + dataset_ + "'", status);
    writeStatistics(true);
    return 0;
}

std::vector<std::string> SessionWriter::tellUnwritten()
{
    EngineLogFile& log = session_.engineLog();
    const auto tell = [&](long count, const std::string& type, const SessionReader& source, const char* one,
                          const char* many) {
        log.write(VKX_LOG_WARN, std::to_string(count) + (count == 1 ? " feature" : " features") + " of type `" + type +
                                    "' of `" + source.dataset() + (count == 1 ? "' is" : "' are") +
                                    " not written: " + (count == 1 ? one : many) +
                                    ", and only the features in view are written");
    };
    long unlocated = 0, outside = 0;
    for (const auto& [source, writtenByType] : writtenFrom_) {
        // Must come before the source is used: the map keeps plain pointers, and a reader may have
        // been closed since its features were written.
        if (!session_.isOpenReader(source))
            continue;
        for (const auto& [type, count] : source->countsByType()) {
            if (count.unlocated > 0)
                tell(count.unlocated, type, *source, "it has no geometry", "they have no geometry");
            const auto written = writtenByType.find(type);
            // Of 10 features read, 2 without geometry and 5 written, 10 - 2 - 5 = 3 lie outside
            // the view. A type of which nothing was written counts as 0 written.
            const long away = count.features - count.unlocated - (written == writtenByType.end() ? 0 : written->second);
            if (away > 0)
                tell(away, type, *source, "it lies outside the view", "they lie outside the view");
            unlocated += count.unlocated;
            // A feature written twice can make the difference negative: 5 read and 8 written give
            // -3, which must not lower the total of the other types.
            outside += std::max(0L, away);
        }
    }
    std::vector<std::string> lines;
    if (unlocated > 0)
        lines.push_back("Features not written, without geometry: " + std::to_string(unlocated));
    if (outside > 0)
        lines.push_back("Features not written, outside the view: " + std::to_string(outside));
    return lines;
}

void SessionWriter::writeStatistics(bool finished)
{
    EngineLogFile& log = session_.engineLog();
    // Asked for before the first statistics line, so that its warnings stand above the statistics.
    // After a failure it is left out, since the features never reached would be told as outside
    // the view.
    const std::vector<std::string> unwritten = finished ? tellUnwritten() : std::vector<std::string>();
    log.write(VKX_LOG_STATISTICS, "Features written: " + std::to_string(written_));
    for (const std::string& line : unwritten)
        log.write(VKX_LOG_STATISTICS, line);
    if (delivery_)
        for (const std::string& line : delivery_->summary())
            log.write(VKX_LOG_STATISTICS, line);
    for (const std::string& line : coordinates_.summary())
        log.write(VKX_LOG_STATISTICS, line);
    // delivery_ is made after the stroking was started, so its presence shows that the summary
    // belongs to this write.
    if (delivery_)
        for (const std::string& line : ArcStrokes::run().summary())
            log.write(VKX_LOG_STATISTICS, line);
}

} // namespace vkxengine
