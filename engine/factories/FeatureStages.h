#pragma once
// What the engine does to the reader's features before they go on, in a translation and in the viewer's
// session alike: the parts of one line object are joined (PartJoining.h), then the factories run
// (FactoryPipeline.h). A translation takes its factories from the mapping file's FACTORY_DEF lines; the
// session, which has no mapping file, from the reader's schema features.
//
// In a translation, a factory's output of a type the destination has no definition for is left out, told
// in a WARN line (the first few per type) and counted: a mapping file defines what it wants of the
// factories, and a fault the factories found goes no further than its own message unless the mapping
// file gives it a place.

#include "FactoryPipeline.h"
#include "PartJoining.h"
#include "WordLines.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class FeatureStages {
public:
    using Sink = std::function<bool(EngineFeature& feature)>;
    using Report = FactoryLog::Report;

    explicit FeatureStages(Report report) : report_(report), factories_(report) {}

    // The FACTORY_DEF lines of a mapping file, for the reader of the keyword; false, with the reason, at the
    // first line this engine does not carry out.
    bool addFactoryLines(const WordLines& lines, const std::string& readerKeyword, std::string& error);
    // The factory definitions a schema feature carries ("vkx_factory{n}").
    void addSchemaFactories(const EngineFeature& schema);
    void learnSchema(const EngineFeature& schema) { joining_.learnSchema(schema); }
    // Off where the destination joins the parts of a line object itself, keeping its arcs.
    void joinParts(bool on) { join_ = on; }
    // Only factory outputs of the types it names go on; null (the session): every one.
    void keepOnly(std::function<bool(const std::string& type)> defined) { defined_ = std::move(defined); }

    // A feature from the reader; what is complete goes to the sink. The feature may be left with another's
    // contents (it is the caller's to fill anew). False when the sink refused one.
    bool pass(EngineFeature& feature, const Sink& sink);
    // The reader has ended: the last parts and the factories' outputs go to the sink.
    bool finish(const Sink& sink);
    // The statistics lines of the factories' faults and of the outputs left out.
    std::vector<std::string> summary() const;

private:
    bool afterJoining(EngineFeature& feature, const Sink& sink);
    bool fromFactories(EngineFeature& feature, const Sink& sink);

    Report report_;
    PartJoining joining_;
    FactoryPipeline factories_;
    bool join_ = true;
    std::function<bool(const std::string&)> defined_;
    std::map<std::string, long> leftOut_;
};

// A reader's features through the stages one at a time, as a reader that is asked feature by feature
// (the viewer's session) hands them on: the reader is asked until the stages give a feature out.
class StagedReads {
public:
    using Read = std::function<int(EngineFeature& feature, int& end)>;

    explicit StagedReads(FeatureStages& stages) : stages_(stages) {}
    // The next feature, or end set; a status other than 0 is the reader's, as it gave it.
    int read(EngineFeature& feature, int& end, const Read& fromReader);

private:
    FeatureStages& stages_;
    std::deque<EngineFeature> ready_;
    bool ended_ = false;
    // The feature the reader fills, and a few whose room is kept: what the stages give out is taken
    // into ready_ without a copy, the caller's earlier feature comes back as room, and the reader fills
    // room of an earlier feature, so that a long read allocates next to nothing.
    EngineFeature next_;
    std::vector<EngineFeature> spare_;
};

// For a generated mapping file: the FACTORY_DEF lines of a schema feature's definitions, for the reader
// keyword. A definition this engine does not carry out is given as a comment, and told in warnings. False,
// with the reason, when a word of a definition cannot stand on a mapping-file line.
bool schemaFactoryLines(const EngineFeature& schema, const std::string& readerKeyword, std::vector<std::string>& lines,
                        std::vector<std::string>& warnings, std::string& error);
// The feature types that the schema's factories take in: their features never reach the writer.
std::set<std::string> schemaFactoryInputs(const std::vector<EngineFeature>& schemas);

// Whether the writer of a definition form joins the parts of a line object itself, keeping its arcs (the
// INTERLIS writer writes them as one object with its arcs as arc points).
bool destinationJoinsParts(std::string_view form);

} // namespace vkxengine
