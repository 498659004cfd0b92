#pragma once
// TfrmXlate: the Translate dialog ("Set Translation Parameters"), in which the user states a
// translation: source and destination format and dataset, coordinate systems, a mapping file of
// the registry, each side's settings box, processing functions and clipping. It turns the answers
// into the lists an engine run needs. The same form serves as a source-only and a
// destination-only dialog for the dialog library. Its answers are remembered for the life of the
// process and preset the next dialog.

#include "Formats.h"
#include "Gallery.h"
#include "SettingsBox.h"
#include "coordsys.h"

#include "vcl/Classes.h"
#include "vcl/Forms.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

// The Translate dialog's unit variables. Drops, start-up arguments and the dialog library preset
// the source through them.
struct XlatedlgState {
    QString LastSourceFormat;  // short name of the source format chosen last, "" = guess it
    QString LastDestFormat;
    QString LastSourceFormatName; // the long names, as the lists show them
    QString LastDestFormatName;
    QString LastSourceDataset; // the source dataset(s), several joined by ","
    QString LastDestDataset;
    QString SourceFilter; // the chosen formats' file-dialog filters
    QString DestFilter;
    QString LastFunctions; // the processing functions, trimmed
    QString LastSourceCoordSys;
    QString LastDestCoordSys;
    int LastGalleryIndex = -1;
    bool LastClipping = false;
    QString LastClipFeatureType;
    bool ShowAllFormats = false;
    bool SourceIsDirectory = false;
    bool SourceIsDatabase = false;
    bool DestIsDirectory = false;
    bool DialogAccepted = false;
    std::shared_ptr<const TCoordSystems> CoordSystems; // the main window's list
    QString HiddenSourceFormats;                // "|" + short name + "|" each
    QString HiddenDestFormats;
};

XlatedlgState& Xlatedlg();
// Back to the state at program start (for tests).
void ResetXlatedlgUnit();

void SetXlateCoordSystems(std::shared_ptr<const TCoordSystems> List);
void SetHiddenFormats(const QString& HiddenSource, const QString& HiddenDest);

// The function builder the Functions button opens: true with the functions text. Until one is
// linked in, the button is disabled.
using TFunctionBuilder = std::function<bool(QWidget* Owner, QString& Functions)>;
TFunctionBuilder SetFunctionBuilder(TFunctionBuilder Builder);

// What the Translate dialog answers: the request of a translation.
struct TXlateAnswers {
    QString SourceKeyword; // the source reader keyword
    QString DestFormat;    // the destination format's short name
    QString SourceDataset;
    QString DestDataset;
    QString MappingFile;            // "*": generate one
    vcl::TStringList ExtraLines;    // parameter-file lines as they stand
    vcl::TStringList PrefixedPairs; // macro pairs of the generation line
    vcl::TStringList Identifiers;   // layer, table or file base names of the generation line
    vcl::TStringList PlainPairs;    // macro pairs of the parameter file
    QString SourceCoordSys;         // the coordinate systems named, "" for none
    QString DestCoordSys;
};

// The log line that shows a run's coordinate systems before it starts, "" when neither is named.
QString CoordSysPairLine(const QString& SourceCoordSys, const QString& DestCoordSys);

// The files of a dataset text: pieces between "," are joined back, with their commas, while the
// joined text names no existing file (file names may hold commas).
QStringList DatasetFiles(const QString& Dataset);
// The folder of a dataset text (ending in "/"), or the text itself when it is a folder; "" for "".
void DatasetDirectory(const QString& Dataset, QString& Dir);
// The identifier lines of a folder or database source (S = the source format): S_IDs and S_IN_IDs
// with each identifier and each file's base name quoted, the base names appended to Identifiers,
// and from the last file the _EXTENSION, _BASENAME, _FULLBASENAME and _FULLFILENAME pairs.
void AddDatasetIdLines(vcl::TStringList& ExtraLines, vcl::TStringList& PlainPairs, vcl::TStringList& Identifiers,
                       const QString& Dataset);
// The four clipping lines of a source format and a clipping feature type.
QStringList ClippingLines(const QString& SourceFormat, const QString& FeatureType);
// The processing-functions line.
QString FunctionsLine(const QString& Functions);
// The coordinate-system lines and pairs of a request ("" for a side without a system of its own).
void AddCoordSysLines(const QString& SourceFormat, const QString& DestFormat, const QString& SourceCoordSys,
                      const QString& DestCoordSys, vcl::TStringList& ExtraLines, vcl::TStringList& PlainPairs);

class TfrmXlate : public vcl::TForm {
public:
    explicit TfrmXlate(QWidget* owner = nullptr);

    // Controls, named as the form names them (also their object names).
    QGroupBox* SourceGroup = nullptr;
    QComboBox* SourceFormat = nullptr;
    QLineEdit* SourceDataset = nullptr;
    QToolButton* SourceBrowse = nullptr;
    QPushButton* SourceSettings = nullptr;
    QLineEdit* SourceCoordSys = nullptr;
    QToolButton* SourceCoordSysButton = nullptr;
    QGroupBox* DestGroup = nullptr;
    QComboBox* DestFormat = nullptr;
    QLineEdit* DestDataset = nullptr;
    QToolButton* DestBrowse = nullptr;
    QPushButton* DestSettings = nullptr;
    QLineEdit* DestCoordSys = nullptr;
    QToolButton* DestCoordSysButton = nullptr;
    QGroupBox* GalleryGroup = nullptr;
    QListWidget* GalleryBox = nullptr;
    QGroupBox* FunctionsGroup = nullptr;
    QLineEdit* Functions = nullptr;
    QToolButton* FunctionsButton = nullptr;
    QCheckBox* EnableClipping = nullptr;
    QLineEdit* ClipFeatureType = nullptr;
    QCheckBox* ShowAll = nullptr;
    QPushButton* PreView = nullptr;
    QPushButton* btnOkay = nullptr;
    QPushButton* btnCancel = nullptr;

    TFormatList Formats;
    TGallery Gallery;
    TFormSettingsBox* SourceBox = nullptr;
    TFormSettingsBox* DestBox = nullptr;
    bool SourceOnly = false;
    bool DestOnly = false;

    // The full dialog: true with the request when it closed with OK.
    bool RunForm(TXlateAnswers& Answers);
    // The source half alone; CoordSys is "" for "Unknown" and "Read from source".
    bool GetSourceInfo(QString& Format, QString& SourceKeyword, QString& SourceDataset, QString& CoordSys,
                       vcl::TStringList& PrefixedPairs, vcl::TStringList& Identifiers, vcl::TStringList& PlainPairs);
    // The destination half alone; CoordSys is "" for "Same as source".
    bool GetDestInfo(QString& Format, QString& DestKeyword, QString& DestDataset, QString& CoordSys,
                     vcl::TStringList& PrefixedPairs, vcl::TStringList& PlainPairs);

    void LoadFormats();
    void SetupSourceFormat();
    void SetupDestFormat();
    void SetupCoordSys();
    void SelectGeneric();
    void SourceFormatClick();
    void DestFormatClick();
    void GalleryBoxClick();
    void SourceBrowseClick();
    void DestBrowseClick();
    void SourceSettingsClick();
    void DestSettingsClick();
    void SourceCoordSysButtonClick();
    void DestCoordSysButtonClick();
    void FunctionsButtonClick();
    void EnableClippingClick();
    void ShowAllClick();
    void PreViewClick();
    // The ordered checks; the dialog closes only when all pass.
    void OKButtonClick();

private:
    void FormCreate();
    void createControls();
    void fillGallery();
    TFormSettingsBox* boxFor(TBoxSide side, const QString& shortName);
    void settingsClick(TFormSettingsBox* box, QLineEdit* dataset);
    void selectLongName(QComboBox* list, const QString& longName, bool addWhenMissing);
    void showHalf(bool source);
    // Shows the half dialog modally; true when it was closed with OK.
    bool showHalfModal(bool source);
    bool warn(const QString& text);
    bool error(const QString& text);
    bool coordSysDefined(const QString& name) const;
    QString sourceCoordSysText() const;
    QString destCoordSysText() const;
    // Step 3 of RunForm: the dataset of a folder or database source and its identifier lines.
    void addSourceDatasetLines(QString& Dataset, vcl::TStringList& ExtraLines, vcl::TStringList& PlainPairs,
                               vcl::TStringList& Identifiers);

    TCoordSystems ownCoordSystems_;
    std::map<std::pair<int, QString>, TFormSettingsBox*> boxes_;
    TFormSettingsBox* plainBox_ = nullptr;
    bool sourceMultiple_ = false;
};
