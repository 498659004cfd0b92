/*
 * Answers the source and destination prompts either from a script file or from a form, a choice
 * made once in make() and kept for the object's life. Both prompts run through prompt(), which
 * packs the defaults and the usable formats into a request, gets an answer and writes it to the
 * caller's objects only if it was accepted. In scripted mode scriptNext_ carries over from prompt
 * to prompt, so the order of the calls decides which line answers which prompt.
 */
#include "SessionDialog.h"

#include "FormatRegistry.h"
#include "PromptForm.h"
#include "Session.h"
#include "Text.h"

#include <QApplication>

#include <cstdlib>
#include <fstream>

namespace vkxengine {

namespace {

// Empty fields are kept, so n tabs give n + 1 fields and even an empty line gives one;
// scriptedAnswer relies on that when it looks at fields[0]. For example, "accept<TAB><TAB>roads"
// gives "accept", "" and "roads".
std::vector<std::string> tabFields(const std::string& line)
{
    std::vector<std::string> fields;
    for (size_t start = 0;;) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

} // namespace

std::unique_ptr<SessionDialog> SessionDialog::make(Session& session, std::string& error)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<SessionDialog> dialog(new SessionDialog(session));
    // A variable that is set but empty counts as unset and leads to the window form.
    if (const char* script = std::getenv("VKX_DIALOG_SCRIPT"); script && *script) {
        dialog->scripted_ = true;
        dialog->scriptPath_ = script;
        // This read makes an unreadable script fail here rather than at the first prompt;
        // scriptedAnswer replaces the lines later.
        if (const std::string problem = readLines(script, dialog->script_); !problem.empty()) {
            error = std::string("Unable to read the dialog script `") + script + "': " + problem;
            return nullptr;
        }
        return dialog;
    }
    // The cast also gives null when there is no application object at all or only a console one.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        error = "The engine's dialogs need a window application";
        return nullptr;
    }
    return dialog;
}

void SessionDialog::record(const std::vector<std::string>& fields) const
{
    std::ofstream out(scriptPath_ + ".asked", std::ios::app | std::ios::binary);
    for (size_t i = 0; i < fields.size(); ++i)
        out << (i ? "\t" : "") << fields[i];
    out << "\n";
}

PromptAnswer SessionDialog::scriptedAnswer(const PromptRequest& request)
{
    std::vector<std::string> asked = {request.source ? "source" : "destination", request.formatDefault,
                                      request.datasetDefault};
    asked.insert(asked.end(), request.settingsDefault.begin(), request.settingsDefault.end());
    record(asked);
    PromptAnswer answer;
    // Read afresh each time: a test may add answers as it goes.
    script_.clear();
    readLines(scriptPath_, script_);
    // scriptNext_ stays put here, so a line added later can still answer a later prompt.
    if (scriptNext_ >= script_.size())
        return answer;
    // The line is used up whatever it says, so a "cancel" answers just one prompt.
    const std::vector<std::string> fields = tabFields(script_[scriptNext_++]);
    if (fields[0] != "accept")
        return answer;
    answer.accepted = true;
    answer.format = fields.size() > 1 ? fields[1] : "";
    answer.dataset = fields.size() > 2 ? fields[2] : "";
    // The clamp keeps the start within the vector: "accept<TAB>F" has two fields, so the range is
    // empty and no settings result.
    answer.settings.assign(fields.begin() + std::min<size_t>(fields.size(), 3), fields.end());
    return answer;
}

int SessionDialog::prompt(bool source, const char* formatDefault, const char* datasetDefault, IVKXString& format,
                          IVKXString& dataset, IVKXStringArray& settings)
{
    PromptRequest request;
    request.source = source;
    request.formatDefault = formatDefault ? formatDefault : "";
    request.datasetDefault = datasetDefault ? datasetDefault : "";
    for (int i = 0; i < settings.entries(); ++i)
        request.settingsDefault.emplace_back(settings.elementAt(i));
    if (const FormatRegistry* registry = session_.registry())
        for (const FormatEntry& entry : registry->entries())
            if (!(source ? entry.readerType : entry.writerType).empty())
                request.formats.push_back(entry.name);
    const PromptAnswer answer = scripted_ ? scriptedAnswer(request) : runPromptForm(request);
    if (!answer.accepted)
        return 0;
    format.assign(answer.format.c_str());
    dataset.assign(answer.dataset.c_str());
    // The presets were copied into the request above, so clearing the caller's list loses nothing
    // the prompt needed.
    settings.clear();
    for (const std::string& setting : answer.settings)
        settings.append(setting.c_str());
    return 1;
}

int SessionDialog::sourcePrompt(const char* formatDefault, const char* datasetDefault, IVKXString& format,
                                IVKXString& dataset, IVKXStringArray& settings)
{
    return prompt(true, formatDefault, datasetDefault, format, dataset, settings);
}

int SessionDialog::destinationPrompt(const char* formatDefault, const char* datasetDefault, IVKXString& format,
                                     IVKXString& dataset, IVKXStringArray& settings)
{
    return prompt(false, formatDefault, datasetDefault, format, dataset, settings);
}

int SessionDialog::about(const char* title)
{
    const std::string text = title ? title : "";
    if (scripted_)
        record({"about", text});
    else
        showEngineAbout(text);
    return 0;
}

} // namespace vkxengine
