#pragma once
// The engine's dialog object: the source and destination prompts and the about box. A prompt offers
// the formats of the registry that can be read (source) or written (destination), the dataset and
// the settings, one directive a line, each handed to the reader or writer as one mapping-file line.
// The settings list a prompt is handed presets its settings; a confirmed prompt replaces them.
//
// The prompts are windows of the engine (PromptForm). With $VKX_DIALOG_SCRIPT naming a file they are
// answered from it instead (read again at each prompt, so answers may be added while it runs), one
// line an answer, taken in order by whichever prompt comes next:
//   accept<TAB>format<TAB>dataset{<TAB>directive}      or      cancel
// A prompt past the last line is cancelled. Each prompt, and each about box, is recorded as one line
// of "<script>.asked": "source" or "destination", the format default, the dataset default and the
// preset settings, or "about" and the title, separated by tabs.

#include "vkxinterfaces.h"

#include <memory>
#include <string>
#include <vector>

namespace vkxengine {

class Session;

struct PromptRequest {
    bool source = true;
    std::string formatDefault, datasetDefault;
    std::vector<std::string> settingsDefault;
    std::vector<std::string> formats; // the formats offered, in registry order
};

struct PromptAnswer {
    bool accepted = false;
    std::string format, dataset;
    std::vector<std::string> settings;
};

class SessionDialog final : public IVKXDialog {
public:
    // Nothing, with the reason in error, when no prompt can be shown (no window application, a
    // script that cannot be read).
    static std::unique_ptr<SessionDialog> make(Session& session, std::string& error);
    SessionDialog(const SessionDialog&) = delete;
    SessionDialog& operator=(const SessionDialog&) = delete;
    ~SessionDialog() = default;

    int sourcePrompt(const char* formatDefault, const char* datasetDefault, IVKXString& format, IVKXString& dataset,
                     IVKXStringArray& settings) override;
    int destinationPrompt(const char* formatDefault, const char* datasetDefault, IVKXString& format,
                          IVKXString& dataset, IVKXStringArray& settings) override;
    int about(const char* title) override;

private:
    explicit SessionDialog(Session& session) : session_(session) {}
    int prompt(bool source, const char* formatDefault, const char* datasetDefault, IVKXString& format,
               IVKXString& dataset, IVKXStringArray& settings);
    PromptAnswer scriptedAnswer(const PromptRequest& request);
    void record(const std::vector<std::string>& fields) const;

    Session& session_;
    bool scripted_ = false;
    std::string scriptPath_;
    std::vector<std::string> script_;
    size_t scriptNext_ = 0;
};

} // namespace vkxengine
