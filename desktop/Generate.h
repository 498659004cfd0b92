#pragma once
// Mapping-file generation: the engine writes a mapping file for a source dataset and a destination
// format, or, for a few same-format pairs, a prepared file of the installation's gallery folder is
// copied. The Generate dialog (TfrmGenerate, "Generate Semantic Mapping File") asks for a mapping
// file the user keeps; the Translate road asks for one when its registry entry has none.
//
// A generation never destroys an existing file when it fails: the engine writes under a temporary
// name in the output's folder, which replaces the output only when a mapping file was written.

#include "Formats.h"
#include "Gallery.h"
#include "ParamFile.h"
#include "SettingsBox.h"
#include "spawn.h"

#include "vcl/Forms.h"

#include <functional>
#include <map>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QWidget;
class TSMemo;
class TfrmMain;

// The window a generation reports to: its status label, status bar and log, and its run controls.
struct TGenerationWindow {
    QWidget* Window = nullptr;
    QLabel* StatusLabel = nullptr;
    QStatusBar* StatusBar = nullptr;
    TSMemo* Log = nullptr;
    QWidget* AbortControl = nullptr;
    std::function<void()> DisableRunControls;
    std::function<void()> EnableRunControls;
    bool DeleteTempFiles = true;
};

// The prepared file (relative to the installation directory) a same-format pair copies, or "".
QString SameFormatCopyFile(const QString& SourceKeyword, const QString& DestFormat);

// Writes the mapping file Request.MappingFile names; true when it was written. Every failure is
// reported to the user; the window is "Ready" with its run controls enabled afterwards. Why an
// engine wrote none, as it said, is left in GenerateUnit().LastFailure for the caller's box.
bool RunMappingFileGeneration(TGenerationWindow& Window, TGenerationRequest Request);
// Runs a piped child on the calling thread until it ends: status lines go to the status bar, the
// others to the log; only painting is processed meanwhile. A start failure gives a warning. Returns
// the child's error lines without its verdict (ReasonLines); a child that died without its verdict
// has it told in the log and among them (UnexpectedEndLines).
QStringList RunCommandAndWait(TGenerationWindow& Window, const TCommandLine& CommandLine,
                              const QByteArray& Input = {});

struct GenerateUnitState {
    QString LastGenSourceDataset;
    QString LastGenMappingFile;
    int LastGenSourceIndex = -1;
    int LastGenDestIndex = -1;
    QString GenSourceFormatName;
    QString GenSourceFilter;
    bool GenSourceIsFile = false;
    bool GenSourceIsDatabase = false;
    bool GenAccepted = false;
    // Why the latest generation by the engine wrote no mapping file, as the engine said; "" when it
    // said nothing of it.
    QString LastFailure;
};

GenerateUnitState& GenerateUnit();
// Back to the state at program start (for tests).
void ResetGenerateUnit();

class TfrmGenerate : public vcl::TForm {
public:
    explicit TfrmGenerate(QWidget* owner = nullptr);

    QComboBox* SourceFormat = nullptr;
    QLineEdit* SourceDataset = nullptr;
    QToolButton* SourceBrowse = nullptr;
    QPushButton* SourceSettings = nullptr;
    QComboBox* DestFormat = nullptr;
    QLineEdit* CFEdit = nullptr;
    QToolButton* CFButton = nullptr;
    QPushButton* OK = nullptr;
    QPushButton* Cancel = nullptr;

    TFormatList Formats;
    TGallery Gallery;
    TFormSettingsBox* SourceBox = nullptr;

    // Shows the dialog and, on OK, generates through Main.
    void RunForm(TfrmMain* Main);
    // Presets the source dataset and format.
    void setDefaultFormat(const QString& Dataset, const QString& ShortName);
    // True with the mapping file when the last RunForm produced one.
    bool GetDialogResults(QString& MappingFile) const;

    void LoadFormats();
    void SourceFormatChange();
    void SourceBrowseClick();
    void SourceSettingsClick();
    void CFButtonClick();
    // The ordered checks, then the box's; the dialog closes only when all pass.
    void OKButtonClick();

private:
    void FormCreate();
    bool warn(const QString& text);

    TFormSettingsBox* plainBox_ = nullptr;
    std::map<QString, TFormSettingsBox*> boxes_;
};
