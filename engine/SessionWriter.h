#pragma once
// A writer of the viewer's session over a plug-in writer. The plug-in takes its output name and its
// definitions from a mapping file, so the session writes one for it: the settings, one line each,
// then "<keyword>_DATASET <dataset>" and, for every schema feature given before the first feature,
// the "<keyword>_DEF" line of the writer's definition form (unless a setting defines that feature
// type already). The plug-in writer is therefore opened with the first feature (or at close). As in a
// translation, each feature goes to the writer as Delivery.h says: renamed to its definition's names,
// without what its destination type cannot hold (told in a WARN line); the session's log file ends
// the write with the STATS lines of a translation: the features written and what was dropped. Of the
// datasets of the session's viewing readers the features came from, a write that ends well tells
// the features not written: those without geometry (a WARN line for each type), which no view shows,
// and those outside the area the features were searched in. A
// "<keyword>_COORDINATE_SYSTEM" setting names the system the features are written in: each is
// transformed from the system it comes in (CoordTransform.h). From open to close the destination is
// locked as a translation locks it (DestinationLock.h).

#include "CoordTransform.h"
#include "DefinitionForms.h"
#include "Delivery.h"
#include "DestinationLock.h"
#include "FormatRegistry.h"
#include "MappingFile.h"
#include "Plugin.h"
#include "SessionGuard.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vkxengine {

class Session;
class SessionReader;

class SessionWriter final : public IVKXSessionWriter {
public:
    SessionWriter(Session& session, const FormatEntry& format, std::vector<Words> settings);
    SessionWriter(const SessionWriter&) = delete;
    SessionWriter& operator=(const SessionWriter&) = delete;
    ~SessionWriter();

    // False, with the session's error set, when the plug-in made no writer.
    bool create();

    int open(const char* dataset, IVKXStringArray& params) override
    {
        return guarded(session_, 1, [&] { return openUnguarded(dataset, params); });
    }
    int addSchema(const IVKXFeature& schema) override
    {
        return guarded(session_, 1, [&] { return addSchemaUnguarded(schema); });
    }
    int write(const IVKXFeature& feature) override
    {
        return guarded(session_, 1, [&] { return writeUnguarded(feature); });
    }
    int close() override
    {
        return guarded(session_, 1, [&] { return closeUnguarded(); });
    }

    const EngineMappingFile& mapping() const { return mapping_; }

private:
    int closeUnguarded();
    int writeUnguarded(const IVKXFeature& feature);
    int addSchemaUnguarded(const IVKXFeature& schema);
    int openUnguarded(const char* dataset, IVKXStringArray& params);
    enum class State { Created, Opened, Writing, Closed, Failed };
    int fail(const std::string& text, int status = 0);
    int failAfterWriting(const std::string& text, int status = 0);
    int startPlugin();
    // finished: the write ended well, so that what was not written can be told.
    void writeStatistics(bool finished = false);
    // The WARN lines of the features of the sources not written; their STATS lines.
    std::vector<std::string> tellUnwritten();

    Session& session_;
    FormatEntry format_;
    std::string formatName_, writerType_, keyword_, definitionForm_;
    EngineMappingFile mapping_;
    std::set<std::string> definedTypes_;
    PluginWriter writer_;
    std::string dataset_;
    std::vector<std::string> params_;
    State state_ = State::Created;
    DestinationTypes destinationTypes_;
    Renamings renamings_;
    std::unique_ptr<Delivery> delivery_; // made when the plug-in opens, from the definitions then known
    EngineFeature renamed_;
    long written_ = 0;
    // The features written from each viewing reader of the session, the latest one first looked at.
    // The features written from each viewing reader, by type.
    std::map<const SessionReader*, std::map<std::string, long>> writtenFrom_;
    const SessionReader* lastSource_ = nullptr;
    CoordTransform coordinates_;
    std::string coordSys_; // the system the settings name, "" for none
    DestinationLock lock_; // from open to close
};

} // namespace vkxengine
