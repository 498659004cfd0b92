/*
 * Shows message boxes, file and folder dialogs and a modeless find dialog through Qt widgets. A
 * message or file request is packed into a struct and goes to the installed hook if there is one,
 * otherwise to the real dialog; the find dialog has no hook. File answers pass through askForFile,
 * which makes acceptance imply at least one file, and its callers depend on that. A box that can
 * be withdrawn lends its closing function to the TMessageWithdrawal while it is open.
 */
#include "Dialogs.h"

#include "Forms.h"
#include "Hook.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace vcl {

namespace {

QMessageBox::Icon iconOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return QMessageBox::Warning;
    case TMsgDlgType::mtError:
        return QMessageBox::Critical;
    case TMsgDlgType::mtInformation:
        return QMessageBox::Information;
    case TMsgDlgType::mtConfirmation:
        return QMessageBox::Question;
    case TMsgDlgType::mtCustom:
        break;
    }
    return QMessageBox::NoIcon;
}

QString captionOf(TMsgDlgType type)
{
    switch (type) {
    case TMsgDlgType::mtWarning:
        return "Warning";
    case TMsgDlgType::mtError:
        return "Error";
    case TMsgDlgType::mtInformation:
        return "Information";
    case TMsgDlgType::mtConfirmation:
        return "Confirm";
    case TMsgDlgType::mtCustom:
        break;
    }
    return Application().Title();
}

int showMessageBox(const MessageRequest& request, std::function<void()>* close = nullptr)
{
    QMessageBox box(iconOf(request.type), captionOf(request.type), request.text);
    // The function holds a reference to the local box, so it must be emptied before this method
    // returns.
    if (close)
        *close = [&box] { box.done(0); };
    struct Button {
        TMsgDlgBtn flag;
        QMessageBox::StandardButton button;
        int result;
    };
    // One table serves both directions: from the requested flags to Qt's buttons, and from the
    // clicked button to the modal result.
    const Button buttons[] = {{mbYes, QMessageBox::Yes, mrYes},
                              {mbNo, QMessageBox::No, mrNo},
                              {mbOK, QMessageBox::Ok, mrOk},
                              {mbCancel, QMessageBox::Cancel, mrCancel}};
    for (const auto& b : buttons)
        if (request.buttons & b.flag)
            box.addButton(b.button);
    box.exec();
    if (close)
        *close = nullptr;
    for (const auto& b : buttons)
        if (box.clickedButton() == box.button(b.button))
            return b.result;
    return request.buttons & mbCancel ? mrCancel : (request.buttons & mbNo ? mrNo : mrOk);
}

// With vkx as the default, map becomes map.vkx while map.dxf stays as it is. The default is given
// without a dot.
QString withDefaultExt(const QString& file, const QString& defaultExt)
{
    if (defaultExt.isEmpty() || !QFileInfo(file).suffix().isEmpty())
        return file;
    return file + "." + defaultExt;
}

FileDialogAnswer showFileDialog(const FileDialogRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent, request.title);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    FileDialogAnswer answer;
    if (request.kind == FileDialogRequest::Kind::Folder) {
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        dialog.setDirectory(request.initialDir);
    } else {
        const QStringList filters = QtFilterFromVcl(request.filter).split(";;", Qt::SkipEmptyParts);
        dialog.setNameFilters(filters);
        // The index counts from 1, so 2 selects filters[1]; a value outside the list leaves the
        // dialog's own choice.
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[request.filterIndex - 1]);
        dialog.setDefaultSuffix(request.defaultExt);
        if (!request.initialDir.isEmpty())
            dialog.setDirectory(request.initialDir);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        if (request.kind == FileDialogRequest::Kind::Save) {
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.options & ofOverwritePrompt));
        } else {
            // Without "file must exist" an open dialog takes a name typed for a file still to be made
            // (a destination asked for by a mapping file's arguments form).
            const bool many = request.options & ofAllowMultiSelect;
            const bool existing = request.options & ofFileMustExist;
            dialog.setFileMode(many ? QFileDialog::ExistingFiles
                                    : existing ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        }
    }
    answer.accepted = dialog.exec() == QDialog::Accepted;
    answer.files = dialog.selectedFiles();
    // Back to counting from 1: the second filter has index 1 and gives 2. A filter not found gives
    // -1 + 1 = 0, which is raised to 1.
    answer.filterIndex = std::max(1, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1);
    return answer;
}

// An accepted answer without files is turned into a refusal, whether it came from the hook or the
// dialog, because TOpenDialog::Execute and SelectDirectory take files.front() unchecked.
FileDialogAnswer askForFile(const FileDialogRequest& request, QWidget* parent)
{
    FileDialogAnswer answer = detail::hookSlot<FileDialogHook>() ? detail::hookSlot<FileDialogHook>()(request)
                                                                 : showFileDialog(request, parent);
    if (answer.files.isEmpty())
        answer.accepted = false;
    return answer;
}

} // namespace

MessageHook SetMessageHook(MessageHook hook)
{
    return detail::replaceHook(std::move(hook));
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons)
{
    const MessageRequest request{text, type, buttons};
    return detail::hookSlot<MessageHook>() ? detail::hookSlot<MessageHook>()(request)
                                           : showMessageBox(request);
}

// When a hook answers, no close function is set, and the flag alone makes MessageDlg return
// mrNone.
void TMessageWithdrawal::Withdraw()
{
    withdrawn_ = true;
    if (close_)
        close_();
}

int MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, TMessageWithdrawal& withdrawal)
{
    const MessageRequest request{text, type, buttons};
    // Cleared on entry, so one object can serve several questions in turn, and a Withdraw made
    // before the call has no effect.
    withdrawal.withdrawn_ = false;
    const int result = detail::hookSlot<MessageHook>() ? detail::hookSlot<MessageHook>()(request)
                                                       : showMessageBox(request, &withdrawal.close_);
    return withdrawal.withdrawn_ ? mrNone : result;
}

void ShowMessage(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtCustom, mbOK);
}

FileDialogHook SetFileDialogHook(FileDialogHook hook)
{
    return detail::replaceHook(std::move(hook));
}

// The text is taken in pairs of description and patterns: DWG Files|*.dwg|*.dxf has three parts,
// so i = 0 gives DWG Files (*.dwg) and the leftover at i = 2 gives *.dxf (*.dxf).
QString QtFilterFromVcl(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        // A last part without its partner is bare patterns ("*.dgn"): they name their own entry.
        const bool bare = i + 1 == parts.size();
        QString patterns = bare ? parts[i].trimmed() : parts[i + 1];
        // An empty filter, or one that ends in a bar after a full pair, leaves an empty last part
        // and adds no entry.
        if (bare && patterns.isEmpty())
            break;
        patterns.replace(';', ' ');
        QString description = bare ? patterns : parts[i];
        // The toolkit reads the patterns from the last parentheses of an entry.
        const qsizetype open = description.lastIndexOf('(');
        // Drops patterns already written in the description; Any file (*.*) would otherwise become
        // Any file (*.*) (*.*).
        if (open >= 0 && description.endsWith(')'))
            description = description.left(open).trimmed();
        filters.append(description + " (" + patterns + ")");
    }
    return filters.join(";;");
}

bool TOpenDialog::Execute(QWidget* parent)
{
    // The values are matched by position, so their order must follow the fields of
    // FileDialogRequest.
    const FileDialogRequest request{kind(),     Title,      Filter,   FilterIndex,
                                    DefaultExt, InitialDir, FileName, Options};
    const FileDialogAnswer answer = askForFile(request, parent);
    if (!answer.accepted)
        return false;
    Files.clear();
    for (const auto& file : answer.files)
        Files.append(withDefaultExt(file, DefaultExt));
    FileName = Files.front();
    FilterIndex = answer.filterIndex;
    return true;
}

// The folder argument is both the starting place and the result, and stays unchanged when the
// dialog is refused.
bool SelectDirectory(const QString& title, QString& folder, QWidget* parent)
{
    FileDialogRequest request;
    request.kind = FileDialogRequest::Kind::Folder;
    request.title = title;
    request.initialDir = folder;
    const FileDialogAnswer answer = askForFile(request, parent);
    if (!answer.accepted)
        return false;
    folder = answer.files.front();
    return true;
}

TFindDialog::TFindDialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle("Find");
    text_ = new QLineEdit(this);
    matchCase_ = new QCheckBox("Match &case", this);
    wholeWord_ = new QCheckBox("Match &whole word only", this);
    auto* findNext = new QPushButton("&Find Next", this);
    findNext->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel("Fi&nd what:", this));
    row->addWidget(text_);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(findNext);
    buttons->addWidget(cancel);
    auto* left = new QVBoxLayout;
    left->addLayout(row);
    left->addWidget(wholeWord_);
    left->addWidget(matchCase_);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(buttons);
    // OnFind is looked up at the click, so it can be set or replaced after construction.
    connect(findNext, &QPushButton::clicked, this, [this] {
        if (OnFind)
            OnFind();
    });
    // Hiding keeps the object with its text and check boxes for the next Execute.
    connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

QString TFindDialog::FindText() const
{
    return text_->text();
}

void TFindDialog::SetFindText(const QString& text)
{
    text_->setText(text);
}

// The check boxes overrule the stored bits: with options_ = 3 (frDown and frMatchCase) and the
// case box unchecked, the result is 1. Bits without a box, such as frDown, pass through.
TFindOptions TFindDialog::Options() const
{
    TFindOptions options = options_ & ~(frMatchCase | frWholeWord);
    if (matchCase_->isChecked())
        options |= frMatchCase;
    if (wholeWord_->isChecked())
        options |= frWholeWord;
    return options;
}

void TFindDialog::SetOptions(TFindOptions options)
{
    options_ = options;
    matchCase_->setChecked(options & frMatchCase);
    wholeWord_->setChecked(options & frWholeWord);
    // Hiding the box does not uncheck it, so frWholeWord set together with frHideWholeWord still
    // comes back from Options.
    wholeWord_->setVisible(!(options & frHideWholeWord));
}

// If the dialog is already open, raise and activateWindow bring it forward; selecting the text
// lets typing replace the last search.
void TFindDialog::Execute()
{
    show();
    raise();
    activateWindow();
    text_->setFocus();
    text_->selectAll();
}

} // namespace vcl
