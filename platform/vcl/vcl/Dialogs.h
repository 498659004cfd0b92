#pragma once
// Message boxes and the common dialogs. Each passes through a hook, so tests answer them from a
// script instead of a user.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace vcl {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Button sets, combined with "|".
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };
using TMsgDlgButtons = unsigned;

struct MessageRequest {
    QString text;
    TMsgDlgType type = TMsgDlgType::mtCustom;
    TMsgDlgButtons buttons = mbOK;
};

// The hook returns the modal result (mrOk, mrYes, ...) in place of a user.
using MessageHook = std::function<int(const MessageRequest&)>;
MessageHook SetMessageHook(MessageHook hook);

// A message box of a type with buttons; returns the modal result of the button pressed.
int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons);

// A question that events may answer before the user does (a run that ends while it is asked whether
// to end it): Withdraw closes the box shown with it, and that MessageDlg answers mrNone, whatever
// button is pressed after.
class TMessageWithdrawal {
public:
    void Withdraw();
    bool Withdrawn() const { return withdrawn_; }

private:
    friend int MessageDlg(const QString&, TMsgDlgType, TMsgDlgButtons, TMessageWithdrawal&);
    bool withdrawn_ = false;
    std::function<void()> close_; // while the box is shown
};

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, TMessageWithdrawal& withdrawal);
// A plain box with OK.
void ShowMessage(const QString& text);

// Options of the open and save dialogs.
enum TOpenOption : unsigned {
    ofHideReadOnly = 1,
    ofOverwritePrompt = 2,
    ofPathMustExist = 4,
    ofFileMustExist = 8,
    ofShareAware = 16,
    ofAllowMultiSelect = 32,
};
using TOpenOptions = unsigned;

struct FileDialogRequest {
    enum class Kind { Open, Save, Folder };
    Kind kind = Kind::Open;
    QString title;
    QString filter; // the form library's form: "Text files (*.txt)|*.txt|Any file (*.*)|*.*"
    int filterIndex = 1;
    QString defaultExt;
    QString initialDir;
    QString fileName;
    TOpenOptions options = 0;
};

struct FileDialogAnswer {
    bool accepted = false;
    QStringList files; // the chosen file (or folder), several when multi-selection is allowed
    int filterIndex = 1;
};

using FileDialogHook = std::function<FileDialogAnswer(const FileDialogRequest&)>;
FileDialogHook SetFileDialogHook(FileDialogHook hook);

// "Desc|*.a;*.b|..." becomes "Desc (*.a *.b);;...", the form in which the toolkit reads patterns.
// Bare patterns ("*.dgn", or a last part without its description) become an entry of their own.
QString QtFilterFromVcl(const QString& filter);

class TOpenDialog {
public:
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QString Title;
    QString InitialDir;
    QString FileName;
    QStringList Files;
    TOpenOptions Options = ofHideReadOnly;

    virtual ~TOpenDialog() = default;
    // True when the user chose a file: FileName (and Files) hold it.
    bool Execute(QWidget* parent = nullptr);

protected:
    virtual FileDialogRequest::Kind kind() const { return FileDialogRequest::Kind::Open; }
};

class TSaveDialog : public TOpenDialog {
protected:
    FileDialogRequest::Kind kind() const override { return FileDialogRequest::Kind::Save; }
};

// The folder-browse dialog; true when a folder was chosen, which is then in folder.
bool SelectDirectory(const QString& title, QString& folder, QWidget* parent = nullptr);

// Options of the find dialog.
enum TFindOption : unsigned {
    frDown = 1,
    frMatchCase = 2,
    frWholeWord = 4,
    frHideWholeWord = 8,
    frHideUpDown = 16
};
using TFindOptions = unsigned;

// The modeless find dialog: Find Next calls OnFind with FindText and Options set.
class TFindDialog : public QDialog {
public:
    explicit TFindDialog(QWidget* owner = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    TFindOptions Options() const;
    void SetOptions(TFindOptions options);
    std::function<void()> OnFind;

    // Shows the dialog without waiting.
    void Execute();

private:
    QLineEdit* text_;
    QCheckBox* matchCase_;
    QCheckBox* wholeWord_;
    TFindOptions options_ = frDown;
};

} // namespace vcl
