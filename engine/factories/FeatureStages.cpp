/*
 * Leads a reader's features through part joining and then the factories, and on to the caller's
 * sink. What no factory takes goes on at once, while the factories' own outputs come when the
 * reader has ended and are first held against the defined types. StagedReads turns this pushing
 * into reading one feature at a time, with a queue for what the stages give out. The schema
 * functions turn the factory definitions of schema features into mapping-file lines and input
 * types. Factories have to be added before the features they are meant for are passed.
 */
#include "FeatureStages.h"

#include "FactoryDefinition.h"
#include "tvvkxString.h"

namespace vkxengine {

namespace {

// Warnings per feature type; the outputs left out beyond these show only in the summary's count.
constexpr int kShownPerType = 3;
constexpr size_t kSpareFeatures = 4;

std::string lineText(const Words& words)
{
    std::string text;
    for (const std::string& word : words)
        text += (text.empty() ? "" : " ") + mappingWord(word);
    return text;
}

} // namespace

// Stops at the first bad line; factories added from earlier lines stay in the pipeline, so after
// false the stages are not to be used for a run.
bool FeatureStages::addFactoryLines(const WordLines& lines, const std::string& readerKeyword, std::string& error)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!equalsIgnoreCase(lines.keyword(i), "FACTORY_DEF"))
            continue;
        const Words words = lines[i];
        FactoryDefinition definition;
        std::string problem = parseFactoryLine(words, definition);
        // A scope of `*' fits every reader. The keyword is compared only once the line has parsed,
        // as the scope is not filled in reliably before.
        if (problem.empty() && definition.scope != "*" && !equalsIgnoreCase(definition.scope, readerKeyword))
            problem = "it is for the reader keyword " + definition.scope + ", and the reader of this run is " +
                      readerKeyword;
        if (!problem.empty()) {
            error = "The line `" + escapeControls(lineText(words)) + "' cannot be carried out: " + problem +
                    "; the translation ends before anything is written";
            return false;
        }
        factories_.add(std::move(definition));
    }
    return true;
}

// Unlike a bad mapping-file line, a definition that cannot be run costs only a warning, and the
// ones after it are still added. The numbers count from 0 and the first missing one ends the list,
// so definitions behind a gap are not found.
void FeatureStages::addSchemaFactories(const EngineFeature& schema)
{
    tvvkxString text;
    for (int n = 0; schema.getAttribute(("vkx_factory{" + std::to_string(n) + "}").c_str(), text); ++n) {
        FactoryDefinition definition;
        const std::string problem = parseFactoryLine(factoryLineWords(text.c_str(), "*"), definition);
        if (problem.empty())
            factories_.add(std::move(definition));
        else
            report_(VKX_LOG_WARN, "The factory of `" + escapeControls(schema.featureType()) +
                                      "' is not run: " + escapeControls(problem));
    }
}

bool FeatureStages::pass(EngineFeature& feature, const Sink& sink)
{
    if (!join_)
        return afterJoining(feature, sink);
    return joining_.pass(feature, [&](EngineFeature& f) { return afterJoining(f, sink); });
}

bool FeatureStages::afterJoining(EngineFeature& feature, const Sink& sink)
{
    // The order matters: a feature that a factory takes must not reach the sink as well, and true
    // then means only that nothing was refused.
    return factories_.take(feature) || sink(feature);
}

bool FeatureStages::fromFactories(EngineFeature& feature, const Sink& sink)
{
    if (!defined_ || defined_(feature.featureType()))
        return sink(feature);
    // Counted before the test, so the third warning is the one that announces the silence and the
    // fourth feature is only counted. The result is still true, because leaving a feature out must
    // not end the factories' output.
    const long count = ++leftOut_[feature.featureType()];
    if (count <= kShownPerType)
        report_(VKX_LOG_WARN, "A feature of type `" + escapeControls(feature.featureType()) +
                                  "' that the factories made is left out: the mapping file defines no such type" +
                                  (count == kShownPerType ? " (further ones of this type are only counted)" : ""));
    return true;
}

bool FeatureStages::finish(const Sink& sink)
{
    // Joining has to finish first: the line object it still holds may be the input of a factory,
    // and would come too late once the factories had given out their results.
    if (join_ && !joining_.finish([&](EngineFeature& f) { return afterJoining(f, sink); }))
        return false;
    return factories_.finish([&](EngineFeature& f) { return fromFactories(f, sink); });
}

int StagedReads::read(EngineFeature& feature, int& end, const Read& fromReader)
{
    // The stages leave the feature they gave out with another's contents: here, with kept room.
    const FeatureStages::Sink keep = [&](EngineFeature& f) {
        // Takes the contents by swapping with a new empty feature; f then gets a spare's room if
        // there is one. Its old contents remain in it, which is why next_ is reset before each
        // read.
        std::swap(ready_.emplace_back(), f);
        if (!spare_.empty()) {
            std::swap(f, spare_.back());
            spare_.pop_back();
        }
        return true;
    };
    // One feature from the reader may yield none, while a line's parts are being gathered, or
    // several: a feature that is no part brings out the finished line and then itself. The second
    // waits in ready_, and the next call returns it without asking the reader.
    while (ready_.empty() && !ended_) {
        next_.reset();
        int readerEnd = 0;
        // Nothing is lost by returning here, as ready_ is empty whenever the reader is asked.
        if (const int status = fromReader(next_, readerEnd); status != 0)
            return status;
        if (readerEnd) {
            // Keeps the reader from being asked again and the stages from being finished twice;
            // later calls empty the queue and then report the end each time.
            ended_ = true;
            stages_.finish(keep);
        } else {
            stages_.pass(next_, keep);
        }
    }
    end = ready_.empty() ? 1 : 0;
    if (end) {
        feature.reset();
        return 0;
    }
    std::swap(feature, ready_.front());
    // A few suffice: features are given out one for one as the reader's come in, but the factories give
    // out all of theirs at the end.
    if (spare_.size() < kSpareFeatures)
        spare_.push_back(std::move(ready_.front()));
    ready_.pop_front();
    return 0;
}

namespace {

// The schema feature's definitions, as FACTORY_DEF words.
std::vector<Words> schemaDefinitions(const EngineFeature& schema, const std::string& readerKeyword)
{
    std::vector<Words> definitions;
    tvvkxString text;
    for (int n = 0; schema.getAttribute(("vkx_factory{" + std::to_string(n) + "}").c_str(), text); ++n)
        definitions.push_back(factoryLineWords(text.c_str(), readerKeyword));
    return definitions;
}

} // namespace

bool schemaFactoryLines(const EngineFeature& schema, const std::string& readerKeyword, std::vector<std::string>& lines,
                        std::vector<std::string>& warnings, std::string& error)
{
    for (const Words& words : schemaDefinitions(schema, readerKeyword)) {
        // Checked before parsing, since a definition that is only kept as a comment has to fit on
        // a line too. Lines gathered before the failure stay in the caller's list.
        for (const std::string& word : words)
            if (const std::string problem = mappingValueProblem(word); !problem.empty()) {
                error = "A word of the factory definitions of `" + escapeControls(schema.featureType()) + "' " + problem;
                return false;
            }
        FactoryDefinition definition;
        if (const std::string problem = parseFactoryLine(words, definition); !problem.empty()) {
            lines.push_back("# factory not run by this engine: " + escapeControls(lineText(words)));
            warnings.push_back("its factory " + (words.size() > 2 ? words[2] : std::string()) +
                               " is kept as a comment: " + problem);
            continue;
        }
        lines.push_back(lineText(words));
    }
    return true;
}

std::set<std::string> schemaFactoryInputs(const std::vector<EngineFeature>& schemas)
{
    std::set<std::string> inputs;
    for (const EngineFeature& schema : schemas)
        for (const Words& words : schemaDefinitions(schema, "*")) {
            FactoryDefinition definition;
            // A definition that does not parse is not run, so its inputs are not taken in and must
            // not be listed. The scope `*' serves because only the inputs are used.
            if (parseFactoryLine(words, definition).empty())
                inputs.insert(definition.inputs.begin(), definition.inputs.end());
        }
    return inputs;
}

bool destinationJoinsParts(std::string_view form)
{
    return equalsIgnoreCase(form, "INTERLIS");
}

std::vector<std::string> FeatureStages::summary() const
{
    // The factories' lines come first, then the types in the map's name order, with counts that
    // include the outputs already warned of.
    std::vector<std::string> lines = factories_.summary();
    for (const auto& [type, count] : leftOut_)
        lines.push_back("Features of type `" + escapeControls(type) + "' that the factories made, left out: " +
                        std::to_string(count));
    return lines;
}

} // namespace vkxengine
