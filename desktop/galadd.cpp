/*
 * Picking or typing a mapping file name triggers a scan of its text, which fills the format fields
 * and the description and decides whether Add is enabled. Add then checks the description and the
 * absolute file name, loads the registry, refuses a description already in it and saves the new
 * entry. The edit fields carry the scan's results to that step; the file is not read again. The
 * dialog closes with mrOk only once the registry has been saved.
 */
#include "galadd.h"

#include "FormParts.h"
#include "Gallery.h"

#include "vcl/Classes.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QFileInfo>

#include <algorithm>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vcl;

namespace {

// The macro must be the whole second word, bare or in double quotes; a word such as
// $(SourceDataset)/roads does not count.
bool isMacroWord(const QString& word, const QString& macro)
{
    return word == macro || word == "\"" + macro + "\"";
}

// A character the registry file cannot keep in a field: "|" separates fields and "%" reads as "|".
QChar unstorableCharacter(const QString& text)
{
    // Gives the first offending character so the message can show it; a null QChar means there is
    // none.
    for (const QChar c : text)
        if (c == '|' || c == '%')
            return c;
    return {};
}

} // namespace

TControlFileScan ScanControlFileText(const QString& FileName)
{
    TControlFileScan scan;
    if (!FileExists(FileName))
        return scan;
    TStringList lines;
    // A file that exists but cannot be read gives the same empty scan as a missing one.
    try {
        lines.LoadFromFile(FileName);
    } catch (const EFileError&) {
        return scan;
    }
    // Both groups may be empty, so the pattern matches any line, blank ones included. Only spaces
    // separate words: a tab becomes part of a word.
    static const QRegularExpression words("^ *([^ ]*) *([^ ]*)");
    for (const QString& line : lines.Items()) {
        const QRegularExpressionMatch match = words.match(line);
        const QString first = match.captured(1);
        const QString second = match.captured(2);
        // The first matching test takes the line, and a later line of the same kind replaces an
        // earlier value. The title is the rest of the line after one separator: in "GUI TITLE
        // Roads" the second word ends at 9, so the text is taken from 10 and gives "Roads".
        if (first == "READER_TYPE")
            scan.ReaderType = second;
        else if (first == "WRITER_TYPE")
            scan.WriterType = second;
        else if (isMacroWord(second, "$(SourceDataset)"))
            scan.UsesSourceMacro = true;
        else if (isMacroWord(second, "$(DestDataset)"))
            scan.UsesDestMacro = true;
        else if (first == "GUI" && second == "TITLE")
            scan.Title = line.mid(match.capturedEnd(2) + 1);
    }
    return scan;
}

QString ControlFileRefusal(const TControlFileScan& Scan)
{
    // An empty scan is reported as lacking the source macro, as that is tested first. A missing
    // title is no reason to refuse: it only prefills the description, which the user can type.
    if (!Scan.UsesSourceMacro)
        return "Mapping file does not use the SourceDataset MACRO";
    if (!Scan.UsesDestMacro)
        return "Mapping file does not use the DestDataset MACRO";
    if (Scan.WriterType.isEmpty())
        return "Mapping file does not specify a WRITER_TYPE";
    if (Scan.ReaderType.isEmpty())
        return "Mapping file does not specify a READER_TYPE";
    return {};
}

TfrmGalAdd::TfrmGalAdd(QWidget* owner) : TForm(owner)
{
    setObjectName("frmGalAdd");
    setWindowTitle("Add To Semantic Mapping File Registry");
    auto* layout = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    layout->addLayout(fields);
    const auto edit = [this](const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(readOnly);
        return e;
    };
    CFEdit = edit("CFEdit", false);
    CFBrowse = new QToolButton(this);
    CFBrowse->setObjectName("CFBrowse");
    CFBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    CFBrowse->setToolTip("Click to browse for a control file");
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(CFEdit);
    fileRow->addWidget(CFBrowse);
    fields->addRow("Semantic Mapping File:", fileRow);
    Description = edit("Description", false);
    fields->addRow("Description:", Description);
    // The two formats are read-only because they must come from the scanned file.
    SFEdit = edit("SFEdit", true);
    fields->addRow("Source Format:", SFEdit);
    DFEdit = edit("DFEdit", true);
    fields->addRow("Destination Format:", DFEdit);

    // The empty first entry takes index 0, so Add and Cancel are found at 1 and 2.
    const auto buttons = AddButtonRow(this, layout, {{}, {"AddButton", "Add"}, {"CancelButton", "Cancel"}});
    AddButton = buttons[1];
    CancelButton = buttons[2];
    AddButton->setEnabled(false);

    connect(CFBrowse, &QToolButton::clicked, this, [this] { CFBrowseClick(); });
    connect(CFEdit, &QLineEdit::editingFinished, this, [this] { ScanControlFile(); });
    connect(AddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TfrmGalAdd::CFBrowseClick()
{
    TOpenDialog dialog;
    dialog.Filter = "Mapping Files|*.vkx|All Files|*.*";
    dialog.InitialDir = ExtractFileDir(CFEdit->text());
    dialog.Title = "Select Mapping File";
    dialog.Options = ofHideReadOnly | ofFileMustExist | ofPathMustExist;
    if (!dialog.Execute(this))
        return;
    // Setting the text from code does not emit editingFinished, so the scan has to be called
    // directly.
    CFEdit->setText(dialog.FileName);
    ScanControlFile();
}

void TfrmGalAdd::ScanControlFile()
{
    // Everything is reset before the file is looked at, so an early return leaves Add disabled and
    // no values from the previous file. A description typed earlier is cleared too.
    AddButton->setEnabled(false);
    Description->clear();
    SFEdit->clear();
    DFEdit->clear();
    const QString file = CFEdit->text();
    if (!FileExists(file))
        return;
    const TControlFileScan scan = ScanControlFileText(file);
    // The fields are filled before the refusal test, so the user can see what was found even when
    // the file is turned down.
    SFEdit->setText(scan.ReaderType);
    DFEdit->setText(scan.WriterType);
    Description->setText(scan.Title);
    if (const QString refusal = ControlFileRefusal(scan); !refusal.isEmpty()) {
        MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
        return;
    }
    AddButton->setEnabled(true);
}

void TfrmGalAdd::AddButtonClick()
{
    const QString description = Description->text();
    if (description.isEmpty()) {
        MessageDlg("Description must not be blank", TMsgDlgType::mtWarning, mbOK);
        return;
    }
    if (const QChar c = unstorableCharacter(description); !c.isNull()) {
        MessageDlg(QString("The description must not contain the character \"%1\"").arg(c),
                   TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // Kept absolute: a relative name would later be looked for in the installation's gallery folder.
    const QString file = QFileInfo(CFEdit->text()).absoluteFilePath();
    // The whole path is stored, so a folder name can be the reason too: a.vkx in /data/50% is
    // refused.
    if (const QChar c = unstorableCharacter(file); !c.isNull()) {
        MessageDlg(QString("The mapping file name must not contain the character \"%1\"").arg(c),
                   TMsgDlgType::mtWarning, mbOK);
        return;
    }
    TGallery gallery;
    gallery.Load();
    const auto& entries = gallery.Entries();
    // The comparison is exact, so "Roads" and "roads" can both be registered.
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const TGalleryEntry& entry) { return entry.Description == description; })) {
        MessageDlg("The database already contains a mapping file with this description", TMsgDlgType::mtWarning,
                   mbOK);
        return;
    }
    gallery.Add(file, SFEdit->text(), DFEdit->text(), description);
    QString error;
    // On failure the dialog stays open and the added entry is dropped with the local gallery, so
    // another click starts from a fresh Load.
    if (!gallery.Save(error)) {
        MessageDlg(error, TMsgDlgType::mtError, mbOK);
        return;
    }
    SetModalResult(mrOk);
}
