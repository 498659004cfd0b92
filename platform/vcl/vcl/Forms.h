#pragma once
// Forms, modal results and the application object. Modal dialogs pass through a hook, so tests
// can fill a dialog and answer it instead of a user.

#include <QDialog>
#include <QString>

#include <functional>

namespace vcl {

// Modal results, with the form library's values.
enum : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
};

// Shows dialog modally and returns its modal result. A dialog closed without a result (Escape, the
// window's close button) answers mrCancel.
int ShowModal(QDialog& dialog);

// The hook receives the dialog ready to show and returns the modal result in place of a user. It
// may set the dialog's controls first. An empty hook restores the real dialogs; the previous hook is
// returned.
using ModalHook = std::function<int(QDialog& dialog)>;
ModalHook SetModalHook(ModalHook hook);

// A modal form: setting ModalResult to a value other than mrNone closes it with that result, unless
// CloseQuery refuses.
class TForm : public QDialog {
public:
    explicit TForm(QWidget* owner = nullptr);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    int ShowModal() { return vcl::ShowModal(*this); }

protected:
    // Asked before the form closes with a result; false keeps it open.
    virtual bool CloseQuery() { return true; }
    void done(int result) override;

private:
    int modalResult_ = mrNone;
};

// Help commands of the help viewer.
enum : int {
    HELP_CONTEXT = 1,
    HELP_QUIT = 2,
    HELP_CONTENTS = 3,
    HELP_FINDER = 11,
    HELP_PARTIALKEY = 261,
};

// The hook receives every help request that reaches the help viewer: the help file, the command and
// its data. The default opens the help file in the desktop's viewer and ignores HELP_QUIT; a help file
// that is missing, or that no program of the desktop can show, is named in an error box.
using HelpHook = std::function<void(const QString& helpFile, int command, long data)>;
HelpHook SetHelpHook(HelpHook hook);

class TApplication {
public:
    // The program's title ("VKX"): the name message boxes carry.
    QString Title() const;
    void SetTitle(const QString& title);

    QString HelpFile;
    // Asked first with every help request; setting callHelp to false keeps the request from the
    // help viewer.
    std::function<bool(int command, long data, bool& callHelp)> OnHelp;

    bool HelpCommand(int command, long data);
    bool HelpContext(long context) { return HelpCommand(HELP_CONTEXT, context); }

    // Handles the events that are waiting, user input included.
    void ProcessMessages();
};

TApplication& Application();

} // namespace vcl
