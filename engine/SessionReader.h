#pragma once
// A reader of the viewer's session over a plug-in reader. Its mapping file holds the settings, one
// line each. Plug-in readers run forward once, so a viewing reader keeps every feature it reads, with
// its envelope, in a compact store (FeatureStore.h): it reads the schema when it opens (readers may
// rely on that order) and the data as the first pass of reads asks for it, so that a caller can tell
// its progress; a search reads the rest first. A point
// without "vkx_type" gets the viewer's drawing type and attributes from its schema's geometry word
// (GeometryWords.h): a text with its string, height and angle, a circle or ellipse with its axes, an
// arc with its angles, else "vkx_point", how a viewer draws a plain point; each
// setConstraints starts a new pass over the kept features. A schema-copying reader passes its reads
// straight to the plug-in. The coordinate system that a "<keyword>_COORDINATE_SYSTEM" setting names
// (CoordTransform.h) is every feature's.

#include "CoordTransform.h"
#include "FeatureStages.h"
#include "GeometryWords.h"
#include "MappingFile.h"
#include "Plugin.h"
#include "SessionGuard.h"
#include "SearchConstraint.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vkxengine {

class Session;
struct FormatEntry;

class SessionReader final : public IVKXSessionReader {
public:
    SessionReader(Session& session, const FormatEntry& format, bool viewing, std::vector<Words> settings);
    SessionReader(const SessionReader&) = delete;
    SessionReader& operator=(const SessionReader&) = delete;
    ~SessionReader() = default;

    // False, with the session's error set, when the plug-in made no reader.
    bool create();
    bool isOpen() const { return open_; }
    const std::string& dataset() const { return dataset_; }
    const std::string& formatName() const { return formatName_; }
    // Whether the feature is the one the latest read of the viewing reader filled.
    bool filled(const IVKXFeature& feature) const { return lastFilled_ == &feature; }
    // The features of the dataset the viewing reader has read, and by type with those of them without
    // geometry (which no search finds).
    size_t featureCount() const { return features_.size(); }
    struct TypeCount {
        long features = 0;
        long unlocated = 0;
    };
    std::map<std::string, TypeCount> countsByType() const;

    int open(const char* dataset, IVKXStringArray& params) override
    {
        return guarded(session_, 1, [&] { return openUnguarded(dataset, params); });
    }
    int close() override
    {
        return guarded(session_, 1, [&] { return closeUnguarded(); });
    }
    int read(IVKXFeature& feature, int& endOfData) override
    {
        return guarded(session_, 1, [&] { return readUnguarded(feature, endOfData); });
    }
    int readSchema(IVKXFeature& feature, int& endOfSchema) override
    {
        return guarded(session_, 1, [&] { return readSchemaUnguarded(feature, endOfSchema); });
    }
    int setConstraints(const IVKXFeature& query) override
    {
        return guarded(session_, 1, [&] { return setConstraintsUnguarded(query); });
    }

private:
    int setConstraintsUnguarded(const IVKXFeature& query);
    int readSchemaUnguarded(IVKXFeature& feature, int& endOfSchema);
    int readUnguarded(IVKXFeature& feature, int& endOfData);
    int closeUnguarded();
    int openUnguarded(const char* dataset, IVKXStringArray& params);
    int fail(const std::string& text, int status = 0);
    int readSchemaOnce();
    // The plug-in's next dataset feature into feature, kept in the store; end set when there is none.
    int readFromPlugin(EngineFeature& feature, bool& end);
    int readRest();
    int drainSchema(IVKXFeature& scratch);

    Session& session_;
    std::string formatName_, readerType_, keyword_;
    bool viewing_;
    EngineMappingFile mapping_;
    PluginReader reader_;
    std::string dataset_;
    bool open_ = false;
    bool schemaEnded_ = false;
    std::vector<EngineFeature> schema_;
    size_t schemaNext_ = 0;
    // The geometry words of each type of the schema, every alternative (a column of any shape may
    // hold arcs).
    std::map<std::string, std::vector<GeometryWord>> words_;
    FeatureStore features_;
    bool dataEnded_ = false;
    // The pass of reads: every feature in the order read (the first pass, which reads the plug-in as
    // it goes) until a search chooses some.
    bool searched_ = false;
    std::vector<size_t> pass_;
    size_t passNext_ = 0;
    const IVKXFeature* lastFilled_ = nullptr;
    CoordTransform coordinates_;
    // What the engine does between reader and writer in a translation, made from the schema.
    std::unique_ptr<FeatureStages> stages_;
    std::unique_ptr<StagedReads> staged_;
};

} // namespace vkxengine
