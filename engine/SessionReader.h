#pragma once
// A reader of the viewer's session over a plug-in reader. Its mapping file holds the settings, one
// line each. Plug-in readers run forward once, so a viewing reader reads the whole dataset when it
// opens (schema first, as readers may rely on) and keeps every feature with its envelope. A point
// without "vkx_type" gets the viewer's drawing type and attributes from its schema's geometry word
// (GeometryWords.h): a text with its string, height and angle, a circle or ellipse with its axes, an
// arc with its angles, else "vkx_point", how a viewer draws a plain point; each
// setConstraints then starts a new pass over the kept features. A schema-copying reader passes its
// reads straight to the plug-in. The coordinate system that a "<keyword>_COORDINATE_SYSTEM" setting
// names (CoordTransform.h) is every feature's.

#include "CoordTransform.h"
#include "MappingFile.h"
#include "Plugin.h"
#include "SessionGuard.h"
#include "SearchConstraint.h"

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
    int readEverything();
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
    std::vector<CachedFeature> features_;
    std::vector<size_t> pass_;
    size_t passNext_ = 0;
    CoordTransform coordinates_;
};

} // namespace vkxengine
