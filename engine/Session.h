#pragma once
// The engine session of programs that use the engine in process (the viewer): its log file, its
// last error text (masked as the log is), the engine's dialog object, and the factories of texts, text lists, features,
// feature vectors, readers and writers over the plug-ins of the format registry. Every object it
// hands out is destroyed through it, with the address of the pointer, which it clears; an object it
// did not make is refused. What is still alive when the session ends goes with it, plug-in objects
// first.

#include "EngineContext.h"
#include "EngineFeature.h"
#include "Plugin.h"
#include "SessionLogFile.h"
#include "Text.h"
#include "tvvkxString.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vkxengine {

class SessionDialog;
class SessionReader;
class SessionWriter;
class EngineMappingFile;

class Session final : public IVKXSession {
public:
    // home: the installation folder, ending in "/".
    explicit Session(std::string home);
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session();

    int init(int reserved) override;
    IVKXSessionReader* createReader(const char* format, int viewing, IVKXStringArray& settings) override;
    int destroyReader(IVKXSessionReader** reader) override;
    IVKXSessionWriter* createWriter(const char* format, IVKXStringArray& settings) override;
    int destroyWriter(IVKXSessionWriter** writer) override;
    IVKXFeature* createFeature() override;
    int destroyFeature(IVKXFeature** feature) override;
    IVKXFeatureVector* createFeatureVector() override;
    int destroyFeatureVector(IVKXFeatureVector** vector) override;
    IVKXString* createString() override;
    int destroyString(IVKXString** text) override;
    IVKXStringArray* createStringArray() override;
    int destroyStringArray(IVKXStringArray** list) override;
    int createDialog(IVKXDialog** dialog) override;
    int destroyDialog(IVKXDialog** dialog) override;
    IVKXLogFile* logFile() override { return &log_; }
    // The engine's own lines (the session writer's losses) go here.
    EngineLogFile& engineLog() { return context_.log(); }
    const char* lastErrorMessage() override { return lastError_.c_str(); }

    // For the session's own objects.
    // The error text. A non-zero status (a plug-in's answer) is added to it with what the plug-in
    // said during the call (SessionLogFile::takeReasons), one line each; without one, the plug-in's
    // errors of the call.
    void setError(const std::string& text, int status = 0);
    // A call of the session begins: what the plug-in said before is no reason why it fails.
    void forgetPluginMessages() { log_.forgetMessages(); }
    // The plug-in of a registry format, loaded once for the session.
    const Plugin* plugin(const std::string& formatName, std::string& error);
    EngineObjects engineObjects(EngineMappingFile& mapping);
    EngineCoordSysManager& coordSys() { return context_.coordSys(); }
    // The format registry; nothing, with the session's error set, when it cannot be read.
    const FormatRegistry* registry();
    // The registry's entry of a format the session made a reader or writer of.
    const FormatEntry* formatEntry(const std::string& name);
    // The open reader of the session that reads the dataset (the same file, or the same text in
    // the same format), or null: a writer must not write over it.
    const SessionReader* readerOf(const std::string& format, const std::string& dataset) const;
    // The open viewing reader whose latest read filled the feature, or null.
    const SessionReader* readerThatFilled(const IVKXFeature& feature) const;
    // Whether the reader is one of the session's, still open.
    bool isOpenReader(const SessionReader* reader) const;
    // Values never to be shown, in the log or the error text: those of password settings and the
    // password of a connect string given as a dataset (or a "..._DATASET" setting).
    void learnSecrets(const std::vector<Words>& settings);
    void learnSecrets(const std::string& dataset, const IVKXStringArray& params);

private:
    const FormatEntry* format(const char* name, bool reader);
    int makeDialog(IVKXDialog** dialog);

    EngineContext context_;
    std::string lastError_;
    SessionLogFile log_;
    std::vector<std::unique_ptr<EngineFeature>> features_;
    std::vector<std::unique_ptr<EngineFeatureVector>> vectors_;
    std::vector<std::unique_ptr<tvvkxString>> strings_;
    std::vector<std::unique_ptr<tvvkxStringArray>> lists_;
    std::vector<std::unique_ptr<SessionDialog>> dialogs_;
    // Plug-ins before the objects they made, so that those go first.
    std::map<std::string, std::unique_ptr<Plugin>> plugins_;
    std::vector<std::unique_ptr<SessionReader>> readers_;
    std::vector<std::unique_ptr<SessionWriter>> writers_;
};

} // namespace vkxengine
