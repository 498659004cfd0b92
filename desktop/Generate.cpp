/*
 * Produces a semantic mapping file, either by copying one prepared in the installation or by
 * running the engine, and supplies the dialog that gathers the request. TfrmGenerate checks the
 * input, and RunForm then hands the formats, the dataset and the settings box's macros to
 * TfrmMain. RunMappingFileGeneration chooses the route, turns exceptions into a message and a
 * false result, and puts the window back to ready. State that outlives a dialog lies in
 * GenerateUnit: LastFailure carries the engine's reasons to RunForm, and the remembered inputs
 * fill the next dialog.
 */
#include "Generate.h"

#include "EngineOutput.h"
#include "FormParts.h"
#include "Main.h"
#include "Reg.h"
#include "RunFiles.h"
#include "Tsmcode.h"
#include "tempfile.h"

#include "vcl/Classes.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

using namespace vcl;

namespace {

const QString generatingStatus = "Generating Mapping File...";
const QString allFiles = "All Files|*.*";

// The file at a path as the file system knows it (device and inode), or nothing where there is none.
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const QString& path)
{
    struct stat status {};
    // Any failure of stat, not just a missing file, gives nothing. Links are followed, so the
    // identity is that of the target.
    if (::stat(path.toLocal8Bit().constData(), &status) != 0)
        return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

// Runs the engine on a generation request. The engine writes the mapping file through a temporary
// file of its own beside it and renames that over the output only when generation succeeds, so an
// old file stays whole when it fails, and a file that was not at the output's name before is the
// sign of success. The engine is given the user's own file name, which its log names.
bool generateWithEngine(TGenerationWindow& w, const TGenerationRequest& request)
{
    // The exceptions thrown here end in RunMappingFileGeneration, which shows their text. At this
    // point no temporary file exists and no control has been disabled.
    if (const QString refusal = GenerationLineRefusal(request); !refusal.isEmpty())
        throw ETempFileError(refusal.toStdString());
    // A folder the engine could not write to is told before the engine starts.
    const std::string folder = QFileInfo(request.MappingFile).absolutePath().toStdString() + "/";
    // The probe file is made only to learn whether the folder can be written to, then closed and
    // removed again.
    const auto probe = vkxos::createTempFile(".vkx.", ".tmp", folder);
    if (!probe)
        throw ETempFileError("Unable to create a file in the folder \"" + folder + "\" for the mapping file: " +
                             std::strerror(errno));
    ::close(probe->fd);
    ::unlink(probe->path.c_str());
    // Must be taken before the engine starts. Mere existence afterwards would not do, since an old
    // mapping file survives a failed run.
    const auto before = fileIdentity(request.MappingFile);
    const QString parameterFile = WriteTempFile(GenerationLineText(request).toUtf8());

    w.Log->ClearLines();
    w.DisableRunControls();
    w.AbortControl->setEnabled(false); // a generation cannot be aborted
    w.Window->repaint();
    TCommandLine command{"vkx", "PARAMETER_FILE", parameterFile};
    // Used twice: to add the macro input option to the command, and as the input of the started
    // process. The option must be added before the command runs.
    const QByteArray secrets = GenerationSecretInput(request);
    AddMacroInputOption(command, secrets);
    const QStringList reasons = RunCommandAndWait(w, command, secrets);
    // Only now, after RunCommandAndWait has seen the engine end, may the parameter file go. With
    // DeleteTempFiles off it stays on disk.
    if (w.DeleteTempFiles)
        DeleteFile(parameterFile);

    // If the output was inode 41 and still is, generation failed; if it is now inode 57, or there
    // was none before, it succeeded. The test of after itself matters: a file that has vanished
    // would also differ from before.
    const auto after = fileIdentity(request.MappingFile);
    const bool written = after && after != before;
    // RunForm shows this text. It can be empty when the engine gave no reason, and RunForm then
    // uses a general message.
    if (!written)
        GenerateUnit().LastFailure = reasons.join('\n');
    return written;
}

// Copies a prepared mapping file of the installation over the output, line by line.
void copyPreparedFile(TGenerationWindow& w, const QString& prepared, const QString& output)
{
    QString home;
    GetVkxHome(home);
    w.Log->AddLine(generatingStatus);
    // The prepared file is read in full before the output is touched.
    TStringList lines;
    lines.LoadFromFile(home + prepared);
    QString error;
    if (!ReplaceFileContents(output, lines.Text().toUtf8(), error))
        throw EFileError("Unable to write the mapping file \"" + output.toStdString() + "\": " + error.toStdString());
    w.Log->AddLine("Completed Mapping File Generation");
}

} // namespace

QString SameFormatCopyFile(const QString& SourceKeyword, const QString& DestFormat)
{
    // Sources are matched by keyword, destinations by short name, and several keywords can share a
    // file: "autocadGeom" to "DWG" gives "gallery/cad/dwg2dwg.vkx". With "IGDS" as destination the
    // same keyword finds nothing, and the engine does the work.
    static const struct {
        QStringList keywords;
        const char* dest;
        const char* file;
    } pairs[] = {
        {{"FF"}, "FF", "gallery/ff/ff2ff.vkx"},
        {{"autocad", "autocadGeom", "autocadScan"}, "DWG", "gallery/cad/dwg2dwg.vkx"},
        {{"designScan", "designGeom"}, "IGDS", "gallery/cad/dgn2dgn.vkx"},
        {{"ntx", "ntxByField"}, "NTX", "gallery/ntx/ntx2ntx.vkx"},
        {{"grd", "grdScan"}, "GRD", "gallery/grd/grd2grd.vkx"},
    };
    for (const auto& pair : pairs)
        if (DestFormat == pair.dest && pair.keywords.contains(SourceKeyword))
            return pair.file;
    return {};
}

bool RunMappingFileGeneration(TGenerationWindow& Window, TGenerationRequest Request)
{
    // Cleared first so that a run which ends in an exception or a failed copy does not report the
    // reasons of an earlier one.
    GenerateUnit().LastFailure.clear();
    Window.StatusLabel->setText(generatingStatus);
    // Request is passed by value, so these corrections do not reach the caller's copy.
    FixTrailingBackslash(Request.SourceDataset);
    FixTrailingBackslash(Request.MappingFile);
    bool generated = false;
    // Exceptions must not leave this function: the lines after the catch reset the status and
    // enable the controls that generateWithEngine disabled.
    try {
        if (const QString prepared = SameFormatCopyFile(Request.SourceKeyword, Request.DestFormat);
            !prepared.isEmpty()) {
            copyPreparedFile(Window, prepared, Request.MappingFile);
            generated = true;
        } else {
            generated = generateWithEngine(Window, Request);
        }
    } catch (const std::exception& failure) {
        MessageDlg(QString::fromStdString(failure.what()), TMsgDlgType::mtError, mbOK);
        generated = false;
    }
    // The engine's last status line ("Generating mapping file...") would outlast the generation.
    if (Window.StatusBar)
        Window.StatusBar->clearMessage();
    Window.StatusLabel->setText(ReadyStatus);
    // Reached on every route, including a copy or a refusal, where the controls were not disabled
    // here.
    Window.EnableRunControls();
    return generated;
}

QStringList RunCommandAndWait(TGenerationWindow& Window, const TCommandLine& CommandLine, const QByteArray& Input)
{
    Window.Window->repaint();
    // When the start fails there is no output to read. The empty list means "no reason known", and
    // generateWithEngine then finds the output file unchanged.
    if (StartPiped(CommandLine, Input) != 0) {
        MessageDlg("Unable to execute command \"" + CommandLine.join(' ') + "\"", TMsgDlgType::mtWarning, mbOK);
        return {};
    }
    // Each line is kept with its level because ReasonLines works on both, while UnexpectedEndLines
    // gets the texts alone.
    std::vector<std::pair<int, QString>> lines;
    QString line;
    for (int level; (level = ReadPipedLine(line, false)) != lvEnded;) {
        // Status reports go to the status bar and nowhere else, so they are neither logged nor
        // offered as reasons. A waiting result carries no line to log but still reaches
        // processEvents below, which keeps the window painted.
        if (level == lvStatusReport)
            Window.StatusBar->showMessage(line);
        else if (level != lvWaiting) {
            Window.Log->AddLine(line);
            lines.emplace_back(level, line);
        }
        // Clicks and keys are held back so that the user cannot start another action in the middle
        // of this one. Qt keeps them and delivers them once events are processed without this
        // flag.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The output can end a moment before the engine does.
    TChildEnd end;
    while (!(end = WaitChildEnd(50)).Ended)
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Comes after both loops: the output has been read to its end and the engine has ended.
    ClosePipes();
    QStringList logLines;
    for (const auto& said : lines)
        logLines.append(said.second);
    // An abnormal end adds lines of its own. They go to the log for the user and, as errors, into
    // lines, which must happen before ReasonLines looks for the causes.
    const QStringList unexpected = UnexpectedEndLines(end, logLines, "Mapping file generation");
    Window.Log->AddLines(unexpected);
    for (const QString& told : unexpected)
        lines.emplace_back(lvError, told);
    return ReasonLines(lines);
}

// ---- the Generate dialog ----

GenerateUnitState& GenerateUnit()
{
    // One object for the whole program, made at the first call, so the last inputs survive the
    // dialog that took them.
    static GenerateUnitState unit;
    return unit;
}

void ResetGenerateUnit()
{
    // Assigns into the same object, so references obtained from GenerateUnit earlier stay valid
    // and see the reset values.
    GenerateUnit() = {};
}

TfrmGenerate::TfrmGenerate(QWidget* owner) : TForm(owner)
{
    setObjectName("frmGenerate");
    setWindowTitle("Generate Semantic Mapping File");
    auto* layout = new QVBoxLayout(this);
    const auto tool = [this](const char* name, const QString& hint) {
        auto* button = new QToolButton(this);
        button->setObjectName(name);
        button->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        button->setToolTip(hint);
        return button;
    };
    auto* source = new QGroupBox("Source:", this);
    auto* sourceFields = new QFormLayout(source);
    SourceFormat = new QComboBox(source);
    SourceFormat->setObjectName("SourceFormat");
    sourceFields->addRow("Format:", SourceFormat);
    SourceDataset = new QLineEdit(source);
    SourceDataset->setObjectName("SourceDataset");
    SourceBrowse = tool("SourceBrowse", "Click to browse for a source dataset");
    SourceSettings = new QPushButton("Settings ...", source);
    SourceSettings->setObjectName("SourceSettings");
    auto* row = new QHBoxLayout;
    row->addWidget(SourceDataset);
    row->addWidget(SourceBrowse);
    row->addWidget(SourceSettings);
    sourceFields->addRow("Dataset:", row);
    layout->addWidget(source);

    auto* dest = new QGroupBox("Destination:", this);
    auto* destFields = new QFormLayout(dest);
    DestFormat = new QComboBox(dest);
    DestFormat->setObjectName("DestFormat");
    destFields->addRow("Format:", DestFormat);
    layout->addWidget(dest);

    auto* mapping = new QGroupBox("Semantic Mapping File:", this);
    auto* mappingFields = new QFormLayout(mapping);
    CFEdit = new QLineEdit(mapping);
    CFEdit->setObjectName("CFEdit");
    CFButton = tool("CFButton", "Click to browse for a control file filename");
    auto* cfRow = new QHBoxLayout;
    cfRow->addWidget(CFEdit);
    cfRow->addWidget(CFButton);
    mappingFields->addRow("Filename:", cfRow);
    layout->addWidget(mapping);

    // The leading stretch is buttons[0], a nullptr, so the real buttons start at 1.
    const auto buttons = AddButtonRow(this, layout, {{}, {"OK", "OK"}, {"Cancel", "Cancel"}});
    OK = buttons[1];
    Cancel = buttons[2];
    OK->setDefault(true);
    // Needs the widgets above, since it fills and enables them.
    FormCreate();

    // activated is emitted for a user's choice, not for setCurrentIndex. That is why FormCreate
    // and setDefaultFormat call SourceFormatChange themselves after selecting a format in code.
    connect(SourceFormat, &QComboBox::activated, this, [this] { SourceFormatChange(); });
    connect(SourceBrowse, &QToolButton::clicked, this, [this] { SourceBrowseClick(); });
    connect(SourceSettings, &QPushButton::clicked, this, [this] { SourceSettingsClick(); });
    connect(CFButton, &QToolButton::clicked, this, [this] { CFButtonClick(); });
    connect(OK, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(Cancel, &QPushButton::clicked, this, [this] {
        GenerateUnit().GenAccepted = false;
        SetModalResult(mrCancel);
    });
}

void TfrmGenerate::FormCreate()
{
    auto& unit = GenerateUnit();
    // The fallback for formats without a registered settings box: SourceBox points to it, so the
    // OK check and RunForm can call a box without asking whether the format has one.
    plainBox_ = new TFormSettingsBox(this);
    SourceBox = plainBox_;
    // Both lists must be loaded before LoadFormats, which combines them.
    Formats.Load();
    Gallery.Load();
    LoadFormats();
    unit.GenSourceIsFile = false;
    unit.GenSourceIsDatabase = false;
    unit.GenAccepted = false;
    SourceDataset->setText(unit.LastGenSourceDataset);
    CFEdit->setText(unit.LastGenMappingFile);
    SourceSettings->setEnabled(false);
    // A negative index means nothing is remembered, and the empty selection made by LoadFormats
    // stands.
    if (unit.LastGenDestIndex >= 0)
        DestFormat->setCurrentIndex(unit.LastGenDestIndex);
    // Done last, because SourceFormatChange may enable the Settings button disabled above and may
    // replace the remembered dataset with the format's own text.
    if (unit.LastGenSourceIndex >= 0) {
        SourceFormat->setCurrentIndex(unit.LastGenSourceIndex);
        SourceFormatChange();
    }
}

void TfrmGenerate::LoadFormats()
{
    SourceFormat->clear();
    DestFormat->clear();
    QStringList sources, dests;
    for (int i = 0; i < Formats.Count(); ++i) {
        const TFormat& format = Formats.Items(i);
        QString generic;
        Gallery.GenericOf(format.ShortName, generic);
        // A source is offered only when the registry holds a generic entry for it, so a readable
        // format without one is missing from the list.
        if (format.IsInput() && !generic.isEmpty())
            sources.append(format.LongName);
        // SWORLD is offered as a destination whatever its direction and generic flag say.
        if ((format.IsOutput() && format.AcceptsGeneric) || format.ShortName == "SWORLD")
            dests.append(format.LongName);
    }
    // After sorting, a position in a combo box no longer matches an index in Formats. The handlers
    // therefore go from the shown long name back to the short name with ShortNameOf.
    for (QStringList* list : {&sources, &dests})
        std::stable_sort(list->begin(), list->end(),
                         [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
    SourceFormat->addItems(sources);
    DestFormat->addItems(dests);
    // Filling an empty combo box makes Qt select its first item. Going back to -1 lets
    // OKButtonClick tell that the user has not chosen yet.
    SourceFormat->setCurrentIndex(-1);
    DestFormat->setCurrentIndex(-1);
}

void TfrmGenerate::SourceFormatChange()
{
    auto& unit = GenerateUnit();
    unit.GenSourceFormatName = SourceFormat->currentText();
    QString shortName, kind;
    Formats.ShortNameOf(unit.GenSourceFormatName, shortName);
    // GetKindAndFilter writes nothing for an unknown format, so the previous format's filter would
    // otherwise remain.
    unit.GenSourceFilter.clear();
    Formats.GetKindAndFilter(shortName, kind, unit.GenSourceFilter);
    // Undoes what an earlier database choice did to the Browse button.
    SourceDataset->setEnabled(true);
    SourceBrowse->setEnabled(true);
    // "DIRFILE" sets neither flag: browsing then picks a folder, and OKButtonClick demands an
    // existing directory. "DATABASE" is checked for neither a file nor a directory.
    unit.GenSourceIsFile = kind == "FILE" || kind == "FILEDIR";
    unit.GenSourceIsDatabase = kind == "DATABASE";
    if (unit.GenSourceIsDatabase)
        SourceBrowse->setEnabled(false);
    const TBoxRegistration* entry = FindSettingsBox(TBoxSide::Generate, shortName);
    if (!entry) {
        SourceBox = plainBox_;
    } else {
        // A reference to the map's own slot, so the box created below is stored there. Choosing
        // the format again brings back the same box with whatever it holds.
        TFormSettingsBox*& box = boxes_[shortName];
        if (!box)
            box = CreateSettingsBox(TBoxSide::Generate, shortName, this);
        SourceBox = box;
        if (!entry->DatasetText.isEmpty())
            SourceDataset->setText(entry->DatasetText);
    }
    SourceSettings->setEnabled(SourceBox != plainBox_);
}

void TfrmGenerate::setDefaultFormat(const QString& Dataset, const QString& ShortName)
{
    auto& unit = GenerateUnit();
    unit.LastGenSourceDataset = Dataset;
    // Set before the format is looked up, so the dataset is taken over even when the format cannot
    // be selected.
    SourceDataset->setText(Dataset);
    QString longName;
    Formats.LongNameOf(ShortName, longName);
    // longName stays empty for an unknown short name, and a known format can still be absent from
    // the list for want of a generic entry. In both cases the selection stays as it was.
    if (const int index = SourceFormat->findText(longName); index >= 0 && !longName.isEmpty()) {
        SourceFormat->setCurrentIndex(index);
        unit.LastGenSourceIndex = index;
        SourceFormatChange();
        // Repeated because SourceFormatChange may just have put the format's own dataset text in
        // the field.
        SourceDataset->setText(Dataset);
    }
    SourceDataset->setEnabled(true);
}

bool TfrmGenerate::GetDialogResults(QString& MappingFile) const
{
    // RunForm clears GenAccepted when generation fails, so after it true means that the file was
    // generated; otherwise MappingFile is left untouched.
    if (!GenerateUnit().GenAccepted)
        return false;
    MappingFile = CFEdit->text();
    return true;
}

void TfrmGenerate::SourceBrowseClick()
{
    const auto& unit = GenerateUnit();
    const QString text = SourceDataset->text();
    if (!unit.GenSourceIsFile) {
        // Text that names no existing folder is not passed on; the selection then starts from an
        // empty folder.
        QString folder = DirectoryExists(text) ? text : QString();
        if (SelectDirectory("Select Source " + unit.GenSourceFormatName + " Directory", folder, this))
            SourceDataset->setText(folder);
        return;
    }
    TOpenDialog dialog;
    dialog.Filter = unit.GenSourceFilter.isEmpty() ? allFiles : unit.GenSourceFilter;
    dialog.InitialDir = ExtractFileDir(text);
    dialog.Title = "Select Source " + unit.GenSourceFormatName + " File";
    dialog.Options = ofHideReadOnly | ofFileMustExist | ofPathMustExist;
    if (dialog.Execute(this))
        SourceDataset->setText(dialog.FileName);
}

void TfrmGenerate::SourceSettingsClick()
{
    // The box gets the typed dataset first, since editing may change it. When GetDataset returns
    // false, the field keeps its text.
    SourceBox->SetDataset(SourceDataset->text());
    SourceBox->EditSettings();
    QString text;
    if (SourceBox->GetDataset(text))
        SourceDataset->setText(text);
}

void TfrmGenerate::CFButtonClick()
{
    TSaveDialog dialog;
    dialog.Filter = "VKX Files|*.vkx|All Files|*.*";
    dialog.DefaultExt = "vkx";
    dialog.Title = "Enter Name for Generated Mapping File";
    const QString text = CFEdit->text();
    if (text.isEmpty()) {
        dialog.FileName = "mapping.vkx";
    } else {
        dialog.InitialDir = ExtractFileDir(text);
        dialog.FileName = ExtractFileName(text);
    }
    if (!dialog.Execute(this))
        return;
    QString chosen = dialog.FileName;
    // Cuts one of two doubled extensions: in "map.vkx.vkx" the match is at 3, and removing four
    // characters leaves "map.vkx".
    if (const qsizetype at = chosen.indexOf(".vkx.vkx"); at >= 0)
        chosen.remove(at, 4);
    CFEdit->setText(chosen);
}

bool TfrmGenerate::warn(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
    // Always false, so that a call can stand as the right side of || in OKButtonClick's chain of
    // checks.
    return false;
}

void TfrmGenerate::OKButtonClick()
{
    const auto& unit = GenerateUnit();
    const QString dataset = SourceDataset->text();
    const QString output = CFEdit->text();
    // Each line is true when its check holds; otherwise warn shows the message and its false stops
    // the chain, so one click gives at most one warning. The order matters: an empty dataset is
    // reported as missing before it could be reported as a file that does not exist.
    const bool passed =
        (SourceFormat->currentIndex() >= 0 || warn("A source format must be specified")) &&
        (DestFormat->currentIndex() >= 0 || warn("A destination format must be specified")) &&
        (!dataset.isEmpty() || warn("A source dataset must be specified")) &&
        (!unit.GenSourceIsFile || FileExists(dataset) ||
         warn("Source dataset file \"" + dataset + (DirectoryExists(dataset) ? "\" is a directory" : "\" does not exist"))) &&
        (unit.GenSourceIsFile || unit.GenSourceIsDatabase || DirectoryExists(dataset) ||
         warn("Source dataset directory \"" + dataset + "\" does not exist")) &&
        (!output.isEmpty() || warn("A mapping file filename must be specified")) &&
        (!DirectoryExists(output) || warn("Output mapping file filename \"" + output + "\" is a directory"));
    if (!passed)
        return;
    // An existing file is replaced only with the user's consent.
    if (FileExists(output) &&
        MessageDlg("The mapping file \"" + output + "\" already exists. Replace it?", TMsgDlgType::mtConfirmation,
                   mbYes | mbNo) != mrYes)
        return;
    if (!SourceBox->ValidateSettings())
        return;
    // Set only after every check, the replace question and the box's own validation. RunForm goes
    // by this flag, not by the result of ShowModal.
    GenerateUnit().GenAccepted = true;
    SetModalResult(mrOk);
}

void TfrmGenerate::RunForm(TfrmMain* Main)
{
    auto& unit = GenerateUnit();
    ShowModal();
    // A cancelled dialog leaves the remembered inputs as they were.
    if (!unit.GenAccepted)
        return;
    {
        QString source, dest;
        Formats.ShortNameOf(SourceFormat->currentText(), source);
        Formats.ShortNameOf(DestFormat->currentText(), dest);
        TStringList prefixed, plain, identifiers;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        SourceBox->AddMacros(source, prefixed, plain, "Source");
        SourceBox->AddIdentifiers(identifiers);
        const bool generated =
            Main->GenerateMappingFile(source, dest, SourceDataset->text(), CFEdit->text(), prefixed, identifiers);
        // Restored before the failure message, so that the user does not answer it under a wait
        // cursor.
        QApplication::restoreOverrideCursor();
        if (!generated) {
            // What the engine said is the reason; without it the dataset is the likely one.
            const QString& reason = unit.LastFailure;
            MessageDlg(reason.isEmpty() ? "Mapping File Generation Failed -- verify that the source dataset is valid"
                                        : "Mapping File Generation Failed:\n" + reason,
                       TMsgDlgType::mtWarning, mbOK);
            // Makes GetDialogResults report no file. The inputs are still remembered below, so the
            // next dialog opens with them and the user can correct them.
            unit.GenAccepted = false;
        }
    }
    unit.LastGenSourceDataset = SourceDataset->text();
    unit.LastGenMappingFile = CFEdit->text();
    unit.LastGenDestIndex = DestFormat->currentIndex();
    unit.LastGenSourceIndex = SourceFormat->currentIndex();
}
