#pragma once
// Answers message boxes, modal dialogs and file dialogs from a script and records them, with
// sounds and help requests, for as long as it lives. Without a scripted answer a box with OK
// answers mrOk, a Yes/No box mrNo, a file dialog and a modal dialog are cancelled.

#include "vcl/Dialogs.h"
#include "vcl/Forms.h"
#include "vcl/Sound.h"

#include <deque>
#include <functional>
#include <vector>

namespace vcl::test {

class ScriptedUi {
public:
    struct HelpRequest {
        QString helpFile;
        int command = 0;
        long data = 0;
    };

    ScriptedUi()
    {
        previousMessage_ = SetMessageHook([this](const MessageRequest& request) { return answer(request); });
        previousFile_ =
            SetFileDialogHook([this](const FileDialogRequest& request) { return answer(request); });
        previousModal_ = SetModalHook([this](QDialog& dialog) { return answer(dialog); });
        previousSound_ = SetSoundHook([this](const SoundRequest& request) { sounds.push_back(request); });
        previousHelp_ = SetHelpHook([this](const QString& file, int command, long data) {
            help.push_back({file, command, data});
        });
    }
    ~ScriptedUi()
    {
        SetMessageHook(previousMessage_);
        SetFileDialogHook(previousFile_);
        SetModalHook(previousModal_);
        SetSoundHook(previousSound_);
        SetHelpHook(previousHelp_);
    }
    ScriptedUi(const ScriptedUi&) = delete;
    ScriptedUi& operator=(const ScriptedUi&) = delete;

    void answerMessage(int result) { messageAnswers.push_back(result); }
    void chooseFile(const QString& file) { fileAnswers.push_back({true, {file}, 1}); }
    void cancelFileDialog() { fileAnswers.push_back({false, {}, 1}); }
    // The next modal dialog is handed to handle, which returns its modal result.
    void answerModal(std::function<int(QDialog&)> handle) { modalAnswers.push_back(std::move(handle)); }

    // Texts of the message boxes shown, in order.
    QStringList messageTexts() const
    {
        QStringList texts;
        for (const auto& m : messages)
            texts.append(m.text);
        return texts;
    }

    std::vector<MessageRequest> messages;
    std::deque<int> messageAnswers;
    std::vector<FileDialogRequest> fileRequests;
    std::deque<FileDialogAnswer> fileAnswers;
    std::vector<QString> modalDialogs; // object names of the modal dialogs shown
    std::deque<std::function<int(QDialog&)>> modalAnswers;
    std::vector<SoundRequest> sounds;
    std::vector<HelpRequest> help;

private:
    int answer(const MessageRequest& request)
    {
        messages.push_back(request);
        if (!messageAnswers.empty()) {
            const int result = messageAnswers.front();
            messageAnswers.pop_front();
            return result;
        }
        if (request.buttons & mbOK)
            return mrOk;
        return request.buttons & mbNo ? mrNo : mrCancel;
    }
    FileDialogAnswer answer(const FileDialogRequest& request)
    {
        fileRequests.push_back(request);
        if (fileAnswers.empty())
            return {};
        FileDialogAnswer result = fileAnswers.front();
        fileAnswers.pop_front();
        return result;
    }
    int answer(QDialog& dialog)
    {
        modalDialogs.push_back(dialog.objectName());
        if (modalAnswers.empty())
            return mrCancel;
        auto handle = std::move(modalAnswers.front());
        modalAnswers.pop_front();
        return handle(dialog);
    }

    MessageHook previousMessage_;
    FileDialogHook previousFile_;
    ModalHook previousModal_;
    SoundHook previousSound_;
    HelpHook previousHelp_;
};

} // namespace vcl::test
