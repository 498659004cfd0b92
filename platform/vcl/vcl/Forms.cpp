/*
 * Routes modal dialogs and help requests through replaceable hooks and keeps a form's modal result
 * in step with how it closes. A form closes through done, which SetModalResult calls directly, and
 * CloseQuery is asked there before QDialog is told. A help request passes OnHelp first, then goes
 * to the installed hook or, without one, to the desktop.
 */
#include "Forms.h"

#include "Dialogs.h"
#include "Hook.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace vcl {

namespace {

// A help file that cannot be shown is named in a box: the user would see nothing happen otherwise.
void openHelpFile(const QString& helpFile, int command, long)
{
    if (command == HELP_QUIT)
        return;
    if (!QFileInfo(helpFile).isFile())
        MessageDlg("The help file \"" + helpFile + "\" does not exist", TMsgDlgType::mtError, mbOK);
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile)))
        MessageDlg("No program was found to show the help file \"" + helpFile + "\"", TMsgDlgType::mtError, mbOK);
}

} // namespace

int ShowModal(QDialog& dialog)
{
    // QDialog::Rejected and mrNone are both 0, so a hook or dialog that ends with 0 gives the
    // caller mrCancel, not mrNone.
    const int result = detail::hookSlot<ModalHook>() ? detail::hookSlot<ModalHook>()(dialog) : dialog.exec();
    return result == QDialog::Rejected ? mrCancel : result;
}

ModalHook SetModalHook(ModalHook hook)
{
    return detail::replaceHook(std::move(hook));
}

TForm::TForm(QWidget* owner) : QDialog(owner) {}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    if (result != mrNone)
        done(result);
}

void TForm::done(int result)
{
    // The result is stored before CloseQuery runs, so an override can read ModalResult() to decide
    // whether to refuse.
    modalResult_ = result == QDialog::Rejected ? mrCancel : result;
    if (!CloseQuery()) {
        // A refusal skips QDialog::done, so the form stays open, and clears the result that was
        // never delivered.
        modalResult_ = mrNone;
        return;
    }
    QDialog::done(modalResult_);
}

HelpHook SetHelpHook(HelpHook hook)
{
    return detail::replaceHook(std::move(hook));
}

QString TApplication::Title() const
{
    return QApplication::applicationDisplayName();
}

void TApplication::SetTitle(const QString& title)
{
    QApplication::setApplicationDisplayName(title);
}

bool TApplication::HelpCommand(int command, long data)
{
    // A handler that leaves callHelp alone lets the request go on to the viewer; its own return
    // value is then dropped and the answer is true.
    bool callHelp = true;
    bool handled = false;
    if (OnHelp)
        handled = OnHelp(command, data, callHelp);
    if (!callHelp)
        return handled;
    if (detail::hookSlot<HelpHook>())
        detail::hookSlot<HelpHook>()(HelpFile, command, data);
    else
        openHelpFile(HelpFile, command, data);
    return true;
}

void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents();
}

TApplication& Application()
{
    static TApplication application;
    return application;
}

} // namespace vcl
