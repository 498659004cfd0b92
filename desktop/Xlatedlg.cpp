/*
 * Asks for what a translation needs and turns the answers into lines and macro pairs for the
 * engine. Choosing a format refills the gallery and sets the dataset rules and settings box of its
 * side; OK checks the fields, and RunForm collects the answers once the dialog has closed.
 * GetSourceInfo and GetDestInfo do the same with one half of the dialog shown. The choices live in
 * one XlatedlgState that outlasts the dialog, and the checks and lines take the formats from
 * there, not from the combo boxes.
 */
#include "Xlatedlg.h"

#include "CoordSel.h"
#include "FormParts.h"
#include "ParamFile.h"
#include "spawn.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace vcl;

namespace {

// The first three stand in the coordinate system fields in place of a name. They are compared
// exactly, case included, so a typed "unknown" is looked up as the name of a system.
const QString unknownCoordSys = "Unknown";
const QString readFromSource = "Read from source";
const QString sameAsSource = "Same as source";
const QString allFiles = "All Files|*.*";
const QString translationRequest = "the translation request";

// The literal parts of the clipping lines; their runs of blanks are part of what the engine reads.
const QString clipperLine =
    " ClippingFactory  INPUT CLIPPER FEATURE_TYPE %1 INPUT CLIPPEE FEATURE_TYPE * "
    " OUTPUT CLIPPED_INSIDE    FEATURE_TYPE * _clipped_ yes"
    " OUTPUT INSIDE            FEATURE_TYPE * "
    " OUTPUT NONPOLY_CLIPPER   FEATURE_TYPE * @Log() @Abort(\"Clipping Feature must be polygonal\")"
    " OUTPUT EXTRA_CLIPPER     FEATURE_TYPE * @Log() @Abort(\"Only 1 Clipping Feature is permitted\")";
// Takes up only aggregates with the _clipped_ yes mark, which the CLIPPED_INSIDE output of the
// clipper line sets.
const QString deaggregateLine =
    " DeaggregateFactory INPUT FEATURE_TYPE * _clipped_ yes vkx_geometry vkx_aggregate"
    " OUTPUT LINE              FEATURE_TYPE * "
    " OUTPUT DONUT             FEATURE_TYPE * "
    " OUTPUT POINT             FEATURE_TYPE * "
    " OUTPUT POLYGON           FEATURE_TYPE * ";

TFunctionBuilder& functionBuilder()
{
    // A function-local static is built at its first use, so setting a builder does not depend on
    // the order in which units are initialised.
    static TFunctionBuilder builder;
    return builder;
}

// Inserts an item in order without regard to case, as the sorted lists keep them.
void addSorted(QComboBox* list, const QString& text)
{
    // Equal texts are passed over, so a duplicate goes after the one already there. With "DWG" and
    // "Shape" in the list, "ntx" stops at index 1, before "Shape".
    int at = 0;
    while (at < list->count() && QString::compare(list->itemText(at), text, Qt::CaseInsensitive) <= 0)
        ++at;
    list->insertItem(at, text);
}

void addSorted(QListWidget* list, const QString& text)
{
    int at = 0;
    while (at < list->count() && QString::compare(list->item(at)->text(), text, Qt::CaseInsensitive) <= 0)
        ++at;
    list->insertItem(at, text);
}

// The blank after the closing quote parts an item from the next, so items can simply be appended
// to an identifier line.
QString quotedItem(const QString& text)
{
    return "\"" + text + "\" ";
}

QToolButton* browseButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(hint);
    return button;
}

} // namespace

XlatedlgState& Xlatedlg()
{
    static XlatedlgState unit;
    return unit;
}

void ResetXlatedlgUnit()
{
    // A fresh state also lets go of the shared coordinate systems and the hidden formats. The
    // function builder is kept apart from it and stays.
    Xlatedlg() = {};
}

// Set the list before a dialog is created: FormCreate loads the dialog's own list only when there
// is none here.
void SetXlateCoordSystems(std::shared_ptr<const TCoordSystems> List)
{
    Xlatedlg().CoordSystems = std::move(List);
}

// Both texts hold short names between bars, such as "|DWG|SHAPE|". LoadFormats leaves these
// formats out while ShowAllFormats is off.
void SetHiddenFormats(const QString& HiddenSource, const QString& HiddenDest)
{
    Xlatedlg().HiddenSourceFormats = HiddenSource;
    Xlatedlg().HiddenDestFormats = HiddenDest;
}

// Hands back the builder set before, so a caller can restore it. FormCreate enables the functions
// button only if a builder is set by then.
TFunctionBuilder SetFunctionBuilder(TFunctionBuilder Builder)
{
    return std::exchange(functionBuilder(), std::move(Builder));
}

// ---- the request's lines ----

QStringList DatasetFiles(const QString& Dataset)
{
    // A comma may part two files or belong to a name, so pieces are joined again until they name
    // an existing file. If "a.dwg" and "b,c.dwg" exist, "a.dwg,b,c.dwg" gives "a.dwg" first; then
    // "b" is held back and completed to "b,c.dwg".
    QStringList files;
    QString joined;
    bool pending = false;
    for (const QString& piece : Dataset.split(',')) {
        joined = pending ? joined + "," + piece : piece;
        pending = !FileExists(joined);
        if (!pending)
            files.append(joined);
    }
    // A rest that never became an existing file is kept as one entry. As split gives at least one
    // piece, the result is never empty, and DatasetDirectory relies on that when it takes front().
    if (pending)
        files.append(joined);
    return files;
}

// Of several files the first decides the directory. A dataset that is itself a directory comes
// back as written, which lets addSourceDatasetLines tell it from a file by comparing the result
// with the field.
void DatasetDirectory(const QString& Dataset, QString& Dir)
{
    if (Dataset.isEmpty()) {
        Dir.clear();
        return;
    }
    const QString first = Dataset.contains(',') ? DatasetFiles(Dataset).front() : Dataset;
    Dir = DirectoryExists(first) ? first : ExtractFilePath(first);
}

// Writes the identifiers given and the base names of the files into two lines, one for the
// format's name and one for its _IN form. For DWG with "roads.dwg" and no identifiers these are
// DWG_IDs "roads" and DWG_IN_IDs "roads". The base names also join Identifiers, which goes on to
// the generation of a mapping file.
void AddDatasetIdLines(TStringList& ExtraLines, TStringList& PlainPairs, TStringList& Identifiers,
                       const QString& Dataset)
{
    const QString source = Xlatedlg().LastSourceFormat;
    QString ids = source + "_IDs ";
    QString inIds = source + "_IN_IDs ";
    // The given identifiers are read before the file loop, which adds to the same list; the other
    // way round the base names would stand in the lines twice.
    for (const QString& id : Identifiers.Items()) {
        ids += quotedItem(id);
        inIds += quotedItem(id);
    }
    // Declared outside the loop, these hold the parts of the last file afterwards, so the macro
    // pairs below describe that file alone. An empty dataset leaves them empty and adds no pairs.
    QString base, ext, fileName;
    const QStringList files = Dataset.isEmpty() ? QStringList() : DatasetFiles(Dataset);
    for (const QString& file : files) {
        fileName = ExtractFileName(file);
        base = fileName;
        ext = ExtractFileExt(file);
        // For MASIK the extension stays part of the identifier; for other formats it is cut off.
        if (source != "MASIK" && !ext.isEmpty())
            base.remove(base.indexOf(ext), ext.size());
        ids += quotedItem(base);
        inIds += quotedItem(base);
        Identifiers.Add(base);
    }
    ExtraLines.Add(ids);
    ExtraLines.Add(inIds);
    // The dot is skipped and at most three characters are kept: ".dwg" gives "dwg", ".shape" gives
    // "sha".
    if (ext.size() > 1) {
        PlainPairs.Add("_EXTENSION");
        PlainPairs.Add(ext.mid(1, 3));
    }
    // For "roads.dwg", _BASENAME is "road", one character short, _FULLBASENAME is "roads" and
    // _FULLFILENAME is "roads.dwg". A base name of one or two characters sets none of the three.
    if (base.size() > 2) {
        for (const QString& item : {QString("_BASENAME"), base.left(base.size() - 1), QString("_FULLBASENAME"), base,
                                    QString("_FULLFILENAME"), fileName})
            PlainPairs.Add(item);
    }
}

QStringList ClippingLines(const QString& SourceFormat, const QString& FeatureType)
{
    const QString clip = clipperLine.arg(FeatureType);
    // The clipper lines come before the deaggregate lines, which select features by the mark the
    // clipper sets. Each goes out for the format's name and its _IN form, for DWG as FACTORY_DEF
    // DWG and FACTORY_DEF DWG_IN.
    return {"FACTORY_DEF " + SourceFormat + clip, "FACTORY_DEF " + SourceFormat + "_IN" + clip,
            "FACTORY_DEF " + SourceFormat + deaggregateLine, "FACTORY_DEF " + SourceFormat + "_IN" + deaggregateLine};
}

QString FunctionsLine(const QString& Functions)
{
    // Where the clipping lines name a format this one has "*". The user's text is appended
    // unchanged, so it must already be in the form the engine reads.
    return "FACTORY_DEF * " + QString(" TeeFactory OUTPUT FEATURE_TYPE * INPUT FEATURE_TYPE * ") + Functions;
}

void AddCoordSysLines(const QString& SourceFormat, const QString& DestFormat, const QString& SourceCoordSys,
                      const QString& DestCoordSys, TStringList& ExtraLines, TStringList& PlainPairs)
{
    // With one format on both sides the two keywords would be the same, so a suffix tells them
    // apart: DWG to DWG gives DWG_IN_COORDINATE_SYSTEM and DWG_OUT_COORDINATE_SYSTEM, while DWG to
    // SHAPE gives DWG_COORDINATE_SYSTEM and SHAPE_COORDINATE_SYSTEM. An empty system adds neither
    // line nor pair.
    const bool same = SourceFormat == DestFormat;
    if (!SourceCoordSys.isEmpty()) {
        ExtraLines.Add(SourceFormat + (same ? "_IN" : "") + "_COORDINATE_SYSTEM" + " " + SourceCoordSys);
        PlainPairs.Add("_SOURCE_CSYS");
        PlainPairs.Add(SourceCoordSys);
    }
    if (!DestCoordSys.isEmpty()) {
        ExtraLines.Add(DestFormat + (same ? "_OUT" : "") + "_COORDINATE_SYSTEM " + DestCoordSys);
        PlainPairs.Add("_DEST_CSYS");
        PlainPairs.Add(DestCoordSys);
    }
}

QString CoordSysPairLine(const QString& SourceCoordSys, const QString& DestCoordSys)
{
    // When neither side names a system the text is empty, and the run's log gets no heading. With
    // only a destination CS1 it reads "Coordinate systems: from Unknown to CS1, the coordinates
    // written as they are read".
    if (SourceCoordSys.isEmpty() && DestCoordSys.isEmpty())
        return {};
    QString line = "Coordinate systems: from " + (SourceCoordSys.isEmpty() ? unknownCoordSys : SourceCoordSys) +
                   " to " + (DestCoordSys.isEmpty() ? sameAsSource.toLower() : DestCoordSys);
    // Nothing tells the engine what the coordinates are in: they are written as they are read.
    if (SourceCoordSys.isEmpty())
        line += ", the coordinates written as they are read";
    return line;
}

// ---- the dialog ----

TfrmXlate::TfrmXlate(QWidget* owner) : TForm(owner)
{
    setObjectName("frmXlate");
    setWindowTitle("Set Translation Parameters");
    // The controls must exist first: FormCreate fills them and connects their signals.
    createControls();
    FormCreate();
}

void TfrmXlate::createControls()
{
    auto* layout = new QVBoxLayout(this);
    // Builds one half of the dialog. The members come in by reference and are set here, and the
    // prefix gives the object names, so "Source" yields SourceFormat, SourceDataset and so on.
    const auto side = [this, layout](const QString& title, const char* prefix, QGroupBox*& group, QComboBox*& format,
                                     QLineEdit*& dataset, QToolButton*& browse, QPushButton*& settings,
                                     QLineEdit*& coordSys, QToolButton*& coordSysButton, const QString& browseHint) {
        const QString p = prefix;
        group = new QGroupBox(title, this);
        group->setObjectName(p + "Group");
        auto* fields = new QFormLayout(group);
        format = new QComboBox(group);
        format->setObjectName(p + "Format");
        fields->addRow("Format:", format);
        dataset = new QLineEdit(group);
        dataset->setObjectName(p + "Dataset");
        browse = browseButton(group, (p + "Browse").toLatin1().constData(), browseHint);
        settings = new QPushButton("Settings ...", group);
        settings->setObjectName(p + "Settings");
        auto* row = new QHBoxLayout;
        row->addWidget(dataset);
        row->addWidget(browse);
        row->addWidget(settings);
        fields->addRow("Dataset:", row);
        coordSys = new QLineEdit(unknownCoordSys, group);
        coordSys->setObjectName(p + "CoordSys");
        coordSysButton = browseButton(group, (p + "CoordSysButton").toLatin1().constData(),
                                      "Click to choose a coordinate system");
        auto* csRow = new QHBoxLayout;
        csRow->addWidget(coordSys);
        csRow->addWidget(coordSysButton);
        fields->addRow("Coordinate System:", csRow);
        layout->addWidget(group);
    };
    side("Source:", "Source", SourceGroup, SourceFormat, SourceDataset, SourceBrowse, SourceSettings, SourceCoordSys,
         SourceCoordSysButton, "Click to browse for a source dataset");
    side("Destination:", "Dest", DestGroup, DestFormat, DestDataset, DestBrowse, DestSettings, DestCoordSys,
         DestCoordSysButton, "Click to browse for a destination dataset");

    GalleryGroup = new QGroupBox("Semantic Mapping Files:", this);
    GalleryGroup->setObjectName("GalleryGroup");
    auto* galleryLayout = new QVBoxLayout(GalleryGroup);
    GalleryBox = new QListWidget(GalleryGroup);
    GalleryBox->setObjectName("GalleryBox");
    galleryLayout->addWidget(GalleryBox);
    layout->addWidget(GalleryGroup);

    FunctionsGroup = new QGroupBox("Feature Processing Functions:", this);
    FunctionsGroup->setObjectName("FunctionsGroup");
    auto* functionsLayout = new QFormLayout(FunctionsGroup);
    Functions = new QLineEdit(FunctionsGroup);
    Functions->setObjectName("Functions");
    FunctionsButton = browseButton(FunctionsGroup, "FunctionsButton", "Click to build processing functions");
    auto* functionsRow = new QHBoxLayout;
    functionsRow->addWidget(Functions);
    functionsRow->addWidget(FunctionsButton);
    functionsLayout->addRow(functionsRow);
    EnableClipping = new QCheckBox("Clip Source Data To Feature:", FunctionsGroup);
    EnableClipping->setObjectName("EnableClipping");
    ClipFeatureType = new QLineEdit(FunctionsGroup);
    ClipFeatureType->setObjectName("ClipFeatureType");
    functionsLayout->addRow(EnableClipping, ClipFeatureType);
    layout->addWidget(FunctionsGroup);

    ShowAll = new QCheckBox("Show all formats", this);
    ShowAll->setObjectName("ShowAll");
    layout->addWidget(ShowAll);
    // The empty entry takes a place in the returned list too, so View is at 0, OK at 2 and Cancel
    // at 3. An entry put in between moves these indexes.
    const auto buttons = AddButtonRow(
        this, layout, {{"PreView", "View ..."}, {}, {"btnOkay", "OK"}, {"btnCancel", "Cancel"}});
    PreView = buttons[0];
    btnOkay = buttons[2];
    btnCancel = buttons[3];
    btnOkay->setDefault(true);
}

void TfrmXlate::FormCreate()
{
    auto& unit = Xlatedlg();
    SourceOnly = false;
    DestOnly = false;
    // boxFor returns this box for formats that have none registered, so it must exist before the
    // two set-up calls below.
    plainBox_ = new TFormSettingsBox(this);
    SourceBox = plainBox_;
    DestBox = plainBox_;
    Gallery.Load();
    Formats.Load();
    if (!unit.CoordSystems)
        ownCoordSystems_.Load();
    LoadFormats();
    ShowAll->setChecked(unit.ShowAllFormats);

    // Without a remembered format, the extension of the remembered dataset may give one.
    // LoadFormats filled the gallery while the source format was still empty, so it is filled
    // again after the guess.
    if (unit.LastSourceFormat.isEmpty()) {
        unit.LastSourceFormatName.clear();
        if (const QString ext = ExtractFileExt(unit.LastSourceDataset); !ext.isEmpty()) {
            Formats.GuessFromExtension(ext, unit.LastSourceFormat, unit.LastSourceFormatName);
            fillGallery();
        }
    }
    // Both calls may change the dataset texts, by cutting a list of files to its first or by
    // putting in a format's preset, so the remembered datasets are written after them.
    SetupSourceFormat();
    SetupDestFormat();
    SourceDataset->setText(unit.LastSourceDataset);
    QString dest = unit.LastDestDataset;
    // With no destination remembered, the directory of the source is proposed.
    if (dest.isEmpty())
        DatasetDirectory(unit.LastSourceDataset, dest);
    DestDataset->setText(dest);
    // A remembered source format that is hidden is added to its list so that it can be selected. A
    // hidden destination format leaves its combo box without a selection.
    selectLongName(SourceFormat, unit.LastSourceFormatName, true);
    selectLongName(DestFormat, unit.LastDestFormatName, false);

    Functions->setText(unit.LastFunctions);
    SetupCoordSys();
    if (!unit.LastSourceCoordSys.isEmpty()) {
        SourceCoordSys->setText(unit.LastSourceCoordSys);
        DestCoordSys->setText(unit.LastDestCoordSys);
    }
    // The remembered row may lie beyond the end of a gallery filled for other formats, hence the
    // range check. A gallery with a single entry has it selected whatever was remembered.
    if (unit.LastGalleryIndex >= 0 && unit.LastGalleryIndex < GalleryBox->count())
        GalleryBox->setCurrentRow(unit.LastGalleryIndex);
    if (GalleryBox->count() == 1) {
        GalleryBox->setCurrentRow(0);
        unit.LastGalleryIndex = 0;
    }
    EnableClipping->setChecked(unit.LastClipping);
    ClipFeatureType->setText(unit.LastClipFeatureType);
    EnableClippingClick();
    FunctionsButton->setEnabled(bool(functionBuilder()));

    // These signals report what the user does. Selecting an item or setting a check mark from code
    // does not send activated, clicked or itemClicked, so the handlers can change the controls
    // without starting one another.
    connect(SourceFormat, &QComboBox::activated, this, [this] { SourceFormatClick(); });
    connect(DestFormat, &QComboBox::activated, this, [this] { DestFormatClick(); });
    connect(GalleryBox, &QListWidget::itemClicked, this, [this] { GalleryBoxClick(); });
    connect(GalleryBox, &QListWidget::itemDoubleClicked, this, [this] { OKButtonClick(); });
    connect(SourceBrowse, &QToolButton::clicked, this, [this] { SourceBrowseClick(); });
    connect(DestBrowse, &QToolButton::clicked, this, [this] { DestBrowseClick(); });
    connect(SourceSettings, &QPushButton::clicked, this, [this] { SourceSettingsClick(); });
    connect(DestSettings, &QPushButton::clicked, this, [this] { DestSettingsClick(); });
    connect(SourceCoordSysButton, &QToolButton::clicked, this, [this] { SourceCoordSysButtonClick(); });
    connect(DestCoordSysButton, &QToolButton::clicked, this, [this] { DestCoordSysButtonClick(); });
    // A field left empty gets its default words back when editing ends, so the user sees what the
    // empty answer stands for.
    connect(SourceCoordSys, &QLineEdit::editingFinished, this, [this] {
        if (SourceCoordSys->text().isEmpty())
            SourceCoordSys->setText(Formats.HasCoordSys(Xlatedlg().LastSourceFormat) ? readFromSource
                                                                                      : unknownCoordSys);
    });
    connect(DestCoordSys, &QLineEdit::editingFinished, this, [this] {
        if (DestCoordSys->text().isEmpty())
            DestCoordSys->setText(sameAsSource);
    });
    connect(FunctionsButton, &QToolButton::clicked, this, [this] { FunctionsButtonClick(); });
    connect(EnableClipping, &QCheckBox::clicked, this, [this] { EnableClippingClick(); });
    connect(ShowAll, &QCheckBox::clicked, this, [this] { ShowAllClick(); });
    connect(PreView, &QPushButton::clicked, this, [this] { PreViewClick(); });
    connect(btnOkay, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] {
        Xlatedlg().DialogAccepted = false;
        SetModalResult(mrCancel);
    });
}

void TfrmXlate::LoadFormats()
{
    const auto& unit = Xlatedlg();
    SourceFormat->clear();
    DestFormat->clear();
    for (int i = 0; i < Formats.Count(); ++i) {
        const TFormat& format = Formats.Items(i);
        // The bars keep a short name from matching inside a longer one: "|NTX|" is not found in
        // "|XNTX|". A format that can be both read and written goes into both lists.
        const QString key = "|" + format.ShortName + "|";
        if (format.IsInput() && (unit.ShowAllFormats || !unit.HiddenSourceFormats.contains(key)))
            addSorted(SourceFormat, format.LongName);
        if (format.IsOutput() && (unit.ShowAllFormats || !unit.HiddenDestFormats.contains(key)))
            addSorted(DestFormat, format.LongName);
    }
    // A combo box selects the first item inserted while it is empty. That selection is taken back
    // here, and the callers then select the format held in the state.
    SourceFormat->setCurrentIndex(-1);
    DestFormat->setCurrentIndex(-1);
    fillGallery();
}

void TfrmXlate::fillGallery()
{
    const auto& unit = Xlatedlg();
    TStringList items;
    Gallery.FillList(unit.LastSourceFormat, unit.LastDestFormat, Formats.AcceptsGeneric(unit.LastDestFormat), items);
    // Clearing drops the selected entry, so callers select one afterwards, by SelectGeneric or by
    // the remembered row.
    GalleryBox->clear();
    for (const QString& item : items.Items())
        addSorted(GalleryBox, item);
}

void TfrmXlate::selectLongName(QComboBox* list, const QString& longName, bool addWhenMissing)
{
    // A name that is not found gives -1, which clears the selection. After adding, the name is
    // looked up again, because addSorted does not report where it went.
    int index = list->findText(longName);
    if (index < 0 && addWhenMissing && !longName.isEmpty()) {
        addSorted(list, longName);
        index = list->findText(longName);
    }
    list->setCurrentIndex(index);
}

TFormSettingsBox* TfrmXlate::boxFor(TBoxSide side, const QString& shortName)
{
    if (!FindSettingsBox(side, shortName))
        return plainBox_;
    // A box is made when its format is first chosen on this side and then kept, so switching away
    // and back brings the same box. The short name is part of the key, which gives ORACLE and
    // ORACLE8I a box each.
    TFormSettingsBox*& box = boxes_[{int(side), shortName}];
    if (!box)
        box = CreateSettingsBox(side, shortName, this);
    return box;
}

void TfrmXlate::SetupSourceFormat()
{
    auto& unit = Xlatedlg();
    SourceDataset->setEnabled(true);
    SourceBrowse->setEnabled(true);
    unit.SourceIsDatabase = false;
    QString kind;
    unit.SourceFilter.clear();
    // The kind decides how the dataset is chosen and what OKButtonClick checks. A kind not tested
    // for below, an empty one included, counts as a directory from which several files can be
    // picked.
    Formats.GetKindAndFilter(unit.LastSourceFormat, kind, unit.SourceFilter);
    if (kind == "FILE" || kind == "FILEDIR") {
        sourceMultiple_ = false;
        unit.SourceIsDirectory = false;
        if (unit.LastSourceDataset.contains(',')) {
            // This kind takes one file, so only the text before the first comma is kept:
            // "a.dwg,b.dwg" becomes "a.dwg".
            unit.LastSourceDataset = unit.LastSourceDataset.section(',', 0, 0);
            SourceDataset->setText(unit.LastSourceDataset);
        }
    } else if (kind == "DATABASE") {
        SourceBrowse->setEnabled(false);
        unit.SourceIsDirectory = false;
        unit.SourceIsDatabase = true;
    } else {
        sourceMultiple_ = true;
        unit.SourceIsDirectory = true;
    }
    SourceBox = boxFor(TBoxSide::Source, unit.LastSourceFormat);
    SourceSettings->setEnabled(SourceBox != plainBox_);
    // A preset from the registry replaces whatever the field holds: for SDE30 it becomes "sde". An
    // empty preset leaves the field alone.
    if (const TBoxRegistration* entry = FindSettingsBox(TBoxSide::Source, unit.LastSourceFormat);
        entry && !entry->DatasetText.isEmpty())
        SourceDataset->setText(entry->DatasetText);
}

void TfrmXlate::SetupDestFormat()
{
    auto& unit = Xlatedlg();
    DestDataset->setEnabled(true);
    DestBrowse->setEnabled(true);
    QString kind;
    unit.DestFilter.clear();
    Formats.GetKindAndFilter(unit.LastDestFormat, kind, unit.DestFilter);
    if (kind == "DATABASE")
        DestBrowse->setEnabled(false);
    // FILEDIR means a single file on the source side but a directory here. The flag selects the
    // folder dialog in DestBrowseClick and makes OKButtonClick refuse the name of an existing
    // file.
    unit.DestIsDirectory = !(kind == "FILE" || kind == "DIRFILE" || kind == "DATABASE");
    DestBox = boxFor(TBoxSide::Dest, unit.LastDestFormat);
    DestSettings->setEnabled(DestBox != plainBox_);
    if (const TBoxRegistration* entry = FindSettingsBox(TBoxSide::Dest, unit.LastDestFormat);
        entry && !entry->DatasetText.isEmpty())
        DestDataset->setText(entry->DatasetText);
}

void TfrmXlate::SetupCoordSys()
{
    auto& unit = Xlatedlg();
    // A system the user named stays when the format changes: it is what the coordinates are in,
    // whatever the format, and the destination's system was chosen to go with it.
    const QString source = SourceCoordSys->text();
    const bool named = !source.isEmpty() && source != unknownCoordSys && source != readFromSource;
    // The default words follow the format: one for which HasCoordSys holds turns "Unknown" into
    // "Read from source", and one for which it does not turns that back into "Unknown".
    if (Formats.HasCoordSys(unit.LastSourceFormat) && !named) {
        SourceCoordSys->setText(readFromSource);
        unit.LastSourceCoordSys = readFromSource;
    } else if (source == readFromSource && !Formats.HasCoordSys(unit.LastSourceFormat)) {
        SourceCoordSys->setText(unknownCoordSys);
    }
    SourceCoordSys->setEnabled(true);
    SourceCoordSysButton->setEnabled(true);
    // createControls starts both fields at "Unknown"; on this side it is replaced by the
    // destination's own default.
    if (DestCoordSys->text() == unknownCoordSys)
        DestCoordSys->setText(sameAsSource);
    DestCoordSys->setEnabled(true);
    DestCoordSysButton->setEnabled(true);
}

void TfrmXlate::SelectGeneric()
{
    QString generic;
    // Takes the generic entry for the source format, or else the first row. An empty gallery stays
    // without a selection, and OK then asks for a mapping file. No itemClicked follows, so the
    // formats are not changed in turn by GalleryBoxClick.
    Gallery.GenericOf(Xlatedlg().LastSourceFormat, generic);
    const QList<QListWidgetItem*> found =
        generic.isEmpty() ? QList<QListWidgetItem*>() : GalleryBox->findItems(generic, Qt::MatchExactly);
    if (!found.isEmpty())
        GalleryBox->setCurrentItem(found.front());
    else if (GalleryBox->count() > 0)
        GalleryBox->setCurrentRow(0);
}

void TfrmXlate::SourceFormatClick()
{
    auto& unit = Xlatedlg();
    // The state is set first because the calls below read the format from it, and the gallery is
    // filled before SelectGeneric picks from it.
    unit.LastSourceFormatName = SourceFormat->currentText();
    Formats.ShortNameOf(unit.LastSourceFormatName, unit.LastSourceFormat);
    fillGallery();
    SetupSourceFormat();
    SelectGeneric();
    SetupCoordSys();
}

void TfrmXlate::DestFormatClick()
{
    auto& unit = Xlatedlg();
    unit.LastDestFormatName = DestFormat->currentText();
    Formats.ShortNameOf(unit.LastDestFormatName, unit.LastDestFormat);
    // The gallery depends on both formats, so a new destination refills it too.
    fillGallery();
    SetupDestFormat();
    SelectGeneric();
    SetupCoordSys();
}

void TfrmXlate::GalleryBoxClick()
{
    auto& unit = Xlatedlg();
    const QListWidgetItem* item = GalleryBox->currentItem();
    if (!item)
        return;
    QString source, dest;
    Gallery.FormatsOf(item->text(), source, dest);
    // An entry for any source or a generic entry keeps the side it leaves open.
    if (!source.isEmpty())
        unit.LastSourceFormat = source;
    if (!dest.isEmpty())
        unit.LastDestFormat = dest;
    Formats.LongNameOf(unit.LastSourceFormat, unit.LastSourceFormatName);
    Formats.LongNameOf(unit.LastDestFormat, unit.LastDestFormatName);
    // Both formats are added when missing, because an entry may name one that is hidden. The
    // gallery itself is not filled again, so the clicked entry stays selected.
    selectLongName(SourceFormat, unit.LastSourceFormatName, true);
    selectLongName(DestFormat, unit.LastDestFormatName, true);
    SetupSourceFormat();
    SetupDestFormat();
}

void TfrmXlate::SourceBrowseClick()
{
    auto& unit = Xlatedlg();
    TOpenDialog dialog;
    dialog.Filter = unit.SourceFilter.isEmpty() ? allFiles : unit.SourceFilter;
    const QString text = SourceDataset->text();
    if (sourceMultiple_) {
        QString dir;
        DatasetDirectory(text, dir);
        if (DirectoryExists(dir))
            dialog.InitialDir = dir;
        dialog.Options |= ofAllowMultiSelect;
        dialog.Title = "Select Input " + unit.LastSourceFormatName + " Files";
        if (!dialog.Execute(this))
            return;
        // DatasetFiles takes this comma-joined list apart again. The names carry their
        // directories, and the first one's directory becomes the dataset handed to the engine.
        SourceDataset->setText(dialog.Files.join(','));
        unit.SourceIsDirectory = true;
        return;
    }
    dialog.InitialDir = DirectoryExists(text) ? text : ExtractFileDir(text);
    dialog.Title = "Select Input " + unit.LastSourceFormatName + " File";
    if (!dialog.Execute(this))
        return;
    SourceDataset->setText(dialog.FileName);
    unit.SourceIsDirectory = false;
}

void TfrmXlate::DestBrowseClick()
{
    auto& unit = Xlatedlg();
    const QString text = DestDataset->text();
    if (unit.DestIsDirectory) {
        // The folder dialog starts at the folder in the field, else at the one above it, else at
        // none. For "C:\out\new", not yet created, that is "C:\out" if it exists.
        QString folder = DirectoryExists(text) ? text : (DirectoryExists(ExtractFileDir(text)) ? ExtractFileDir(text) : "");
        if (SelectDirectory("Select destination directory", folder, this))
            DestDataset->setText(folder);
        return;
    }
    TSaveDialog dialog;
    dialog.Filter = unit.DestFilter.isEmpty() ? allFiles : unit.DestFilter;
    dialog.InitialDir = DirectoryExists(text) ? text : ExtractFileDir(text);
    dialog.Title = "Name Output " + unit.LastDestFormatName + " File";
    if (dialog.Execute(this))
        DestDataset->setText(dialog.FileName);
}

void TfrmXlate::settingsClick(TFormSettingsBox* box, QLineEdit* dataset)
{
    // The box must know the field's text before it opens. If GetDataset returns false afterwards,
    // the field keeps its text.
    box->SetDataset(dataset->text());
    box->EditSettings();
    QString text;
    if (box->GetDataset(text))
        dataset->setText(text);
}

void TfrmXlate::SourceSettingsClick()
{
    settingsClick(SourceBox, SourceDataset);
}

void TfrmXlate::DestSettingsClick()
{
    settingsClick(DestBox, DestDataset);
}

void TfrmXlate::SourceCoordSysButtonClick()
{
    QString name;
    if (PickCoordinateSystem(this, name))
        SourceCoordSys->setText(name);
}

void TfrmXlate::DestCoordSysButtonClick()
{
    QString name;
    if (PickCoordinateSystem(this, name))
        DestCoordSys->setText(name);
}

void TfrmXlate::FunctionsButtonClick()
{
    QString text = Functions->text();
    // The builder works on a copy of the text; the field changes only when it returns true.
    if (functionBuilder() && functionBuilder()(this, text))
        Functions->setText(text);
}

void TfrmXlate::EnableClippingClick()
{
    // Turning clipping off hides the typed feature type but does not erase it. RunForm still
    // remembers it and writes no clipping lines.
    const bool on = EnableClipping->isChecked();
    ClipFeatureType->setVisible(on);
    ClipFeatureType->setEnabled(on);
}

void TfrmXlate::ShowAllClick()
{
    auto& unit = Xlatedlg();
    unit.ShowAllFormats = ShowAll->isChecked();
    // This empties both lists and drops the gallery's selection, so all three are selected anew. A
    // source format that is hidden again is put back into its list; a destination format is not.
    LoadFormats();
    selectLongName(SourceFormat, unit.LastSourceFormatName, true);
    selectLongName(DestFormat, unit.LastDestFormatName, false);
    SelectGeneric();
}

void TfrmXlate::PreViewClick()
{
    const auto& unit = Xlatedlg();
    if (unit.LastSourceFormat.isEmpty()) {
        warn("A source format must be specified");
        return;
    }
    if (SourceDataset->text().isEmpty()) {
        warn("A source dataset must be specified");
        return;
    }
    // The viewer gets format and dataset in one argument, for example "@DWG@C:\maps\roads.dwg".
    // Whether the file exists is not checked here.
    RunDetached({"vkxlook.exe", "@" + unit.LastSourceFormat + "@" + SourceDataset->text()});
}

// The result is false so that a failed check can show its message from within the || chain in
// OKButtonClick.
bool TfrmXlate::warn(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
    return false;
}

bool TfrmXlate::error(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtError, mbOK);
    return false;
}

bool TfrmXlate::coordSysDefined(const QString& name) const
{
    const TCoordSystems& systems = Xlatedlg().CoordSystems ? *Xlatedlg().CoordSystems : ownCoordSystems_;
    QString description;
    // Only whether the name is known matters here; the description is dropped.
    return systems.DescriptionOf(name, description);
}

QString TfrmXlate::sourceCoordSysText() const
{
    // Both default texts become an empty name, for which AddCoordSysLines writes nothing.
    const QString text = SourceCoordSys->text();
    return text == unknownCoordSys || text == readFromSource ? QString() : text;
}

QString TfrmXlate::destCoordSysText() const
{
    const QString text = DestCoordSys->text();
    return text == unknownCoordSys || text == sameAsSource ? QString() : text;
}

void TfrmXlate::OKButtonClick()
{
    const auto& unit = Xlatedlg();
    const QString source = SourceDataset->text();
    const QString dest = DestDataset->text();
    QString sourceDir;
    DatasetDirectory(source, sourceDir);
    const QString sourceCs = sourceCoordSysText();
    const QString destCs = destCoordSysText();
    // With half of the dialog shown, the gallery, the functions and the clipping are hidden, so
    // their checks are left out.
    const bool full = !SourceOnly && !DestOnly;
    // Values the engine's files cannot hold: a line break anywhere, a double quote in the source
    // dataset, which is written between double quotes.
    const struct {
        // A value from a hidden half, or a clipping type while clipping is off, is not tested, so
        // text the user cannot see does not block OK.
        bool applies;
        QString setting;
        QString value;
        bool quoted;
    } values[] = {
        {!DestOnly, "The source dataset", source, true},
        {!SourceOnly, "The destination dataset", dest, false},
        {!DestOnly, "The source coordinate system", sourceCs, false},
        {!SourceOnly, "The destination coordinate system", destCs, false},
        {full, "The processing functions", Functions->text(), false},
        {full && EnableClipping->isChecked(), "The clipping feature type", ClipFeatureType->text(), false},
    };
    // Each condition reads as "does not apply, or holds, or complain". The complaint returns false
    // and && stops there, so one message is shown at most. The order counts: an empty source is
    // reported as missing before it is looked for on disk. E00 sources skip the test for an
    // existing file.
    const bool passed =
        (DestOnly || !unit.LastSourceFormat.isEmpty() || warn("A source format must be specified")) &&
        (SourceOnly || !unit.LastDestFormat.isEmpty() || warn("A destination format must be specified")) &&
        (DestOnly || !source.isEmpty() || warn("A source dataset must be specified")) &&
        (DestOnly || unit.SourceIsDirectory || unit.SourceIsDatabase || unit.LastSourceFormat == "E00" ||
         FileExists(source) ||
         warn("The source file `" + source + (DirectoryExists(source) ? "' is a directory" : "' does not exist"))) &&
        (DestOnly || !unit.SourceIsDirectory || DirectoryExists(sourceDir) ||
         warn("The source dataset does not contain a valid directory")) &&
        (SourceOnly || !dest.isEmpty() || warn("A destination dataset must be specified")) &&
        (SourceOnly || !unit.DestIsDirectory || !FileExists(dest) ||
         warn("The destination dataset must be a valid directory -- \"" + dest + "\" is a file")) &&
        (!full || GalleryBox->currentItem() || warn("A mapping file must be selected")) &&
        (DestOnly || sourceCs.isEmpty() || coordSysDefined(sourceCs) ||
         error("Source Coordinate System \"" + sourceCs + "\" is not defined")) &&
        (SourceOnly || destCs.isEmpty() || coordSysDefined(destCs) ||
         error("Destination Coordinate System \"" + destCs + "\" is not defined")) &&
        (!EnableClipping->isChecked() || !ClipFeatureType->text().isEmpty() || DestOnly || SourceOnly ||
         error("A clipping feature type must be specified when clipping is enabled"));
    if (!passed)
        return;
    for (const auto& v : values)
        if (const QString refusal = SettingValueRefusal(v.setting, v.value, v.quoted, translationRequest);
            v.applies && !refusal.isEmpty()) {
            error(refusal);
            return;
        }
    // The boxes check their settings last. If the source box refuses, the destination box is not
    // asked.
    if (!SourceBox->ValidateSettings() || !DestBox->ValidateSettings())
        return;
    // RunForm and showHalfModal go by this flag after ShowModal returns, not by the modal result.
    Xlatedlg().DialogAccepted = true;
    SetModalResult(mrOk);
}

void TfrmXlate::addSourceDatasetLines(QString& Dataset, TStringList& ExtraLines, TStringList& PlainPairs,
                                      TStringList& Identifiers)
{
    const auto& unit = Xlatedlg();
    const QString field = SourceDataset->text();
    // "C:\maps\a.dgn,C:\maps\b.dgn" turns into the directory as dataset, with a and b in the
    // identifier lines. A field that is itself a directory comes back unchanged and gets no such
    // lines.
    if (unit.SourceIsDirectory) {
        DatasetDirectory(field, Dataset);
        if (Dataset != field)
            AddDatasetIdLines(ExtraLines, PlainPairs, Identifiers, field);
    } else if (unit.SourceIsDatabase) {
        // A database has no file names to add, so the lines carry only the identifiers from the
        // settings box.
        AddDatasetIdLines(ExtraLines, PlainPairs, Identifiers, "");
    }
}

bool TfrmXlate::RunForm(TXlateAnswers& Answers)
{
    auto& unit = Xlatedlg();
    // Cleared first, so a dialog closed in any way but OK counts as cancelled, even after one that
    // was accepted.
    unit.DialogAccepted = false;
    ShowModal();
    QApplication::processEvents();
    QApplication::processEvents();
    if (!unit.DialogAccepted)
        return false;
    Answers.SourceKeyword = unit.LastSourceFormat;
    Answers.DestFormat = unit.LastDestFormat;
    Answers.SourceDataset = SourceDataset->text();
    Answers.DestDataset = DestDataset->text();
    QString destKeyword = unit.LastDestFormat;
    SourceBox->AddMacros(Answers.SourceKeyword, Answers.PrefixedPairs, Answers.PlainPairs, "Source");
    DestBox->AddMacros(destKeyword, Answers.PrefixedPairs, Answers.PlainPairs, "Dest");
    // The box's identifiers must be in the list before the next call writes the identifier lines
    // from it.
    SourceBox->AddIdentifiers(Answers.Identifiers);
    addSourceDatasetLines(Answers.SourceDataset, Answers.ExtraLines, Answers.PlainPairs, Answers.Identifiers);

    // The field's text is remembered rather than the answer, which may by now be just a directory,
    // so the next dialog shows the same files.
    unit.LastSourceDataset = SourceDataset->text();
    unit.LastDestDataset = DestDataset->text();
    // Without a selected entry the name stays empty. For the name "*", TTranslationRun::Translate
    // has the mapping file generated.
    Answers.MappingFile.clear();
    if (const QListWidgetItem* item = GalleryBox->currentItem())
        Gallery.FileOf(item->text(), Answers.MappingFile);
    unit.LastGalleryIndex = GalleryBox->currentRow();
    unit.LastClipping = EnableClipping->isChecked();
    unit.LastClipFeatureType = ClipFeatureType->text();
    if (unit.LastClipping)
        for (const QString& line : ClippingLines(unit.LastSourceFormat, unit.LastClipFeatureType))
            Answers.ExtraLines.Add(line);
    // Trimmed before the test, so a field holding only blanks adds no functions line.
    unit.LastFunctions = Trim(Functions->text());
    if (!unit.LastFunctions.isEmpty())
        Answers.ExtraLines.Add(FunctionsLine(unit.LastFunctions));
    Answers.SourceCoordSys = sourceCoordSysText();
    Answers.DestCoordSys = destCoordSysText();
    AddCoordSysLines(unit.LastSourceFormat, unit.LastDestFormat, Answers.SourceCoordSys, Answers.DestCoordSys,
                     Answers.ExtraLines, Answers.PlainPairs);
    // The state keeps the words of the fields, defaults included, while the answers hold those
    // defaults as empty names.
    unit.LastSourceCoordSys = SourceCoordSys->text();
    unit.LastDestCoordSys = DestCoordSys->text();
    return true;
}

void TfrmXlate::showHalf(bool source)
{
    GalleryGroup->hide();
    FunctionsGroup->hide();
    (source ? DestGroup : SourceGroup)->hide();
    setWindowTitle(source ? "Specify Input Data Source" : "Specify Output Data Destination");
    // These flags lead OKButtonClick past the hidden half. Neither they nor the hidden groups are
    // set back, so each half needs a dialog of its own.
    SourceOnly = source;
    DestOnly = !source;
}

bool TfrmXlate::showHalfModal(bool source)
{
    auto& unit = Xlatedlg();
    showHalf(source);
    unit.DialogAccepted = false;
    ShowModal();
    QApplication::processEvents();
    QApplication::processEvents();
    return unit.DialogAccepted;
}

bool TfrmXlate::GetSourceInfo(QString& Format, QString& SourceKeyword, QString& Dataset, QString& CoordSys,
                              TStringList& PrefixedPairs, TStringList& Identifiers, TStringList& PlainPairs)
{
    auto& unit = Xlatedlg();
    // On cancel the caller's variables are left as they were passed.
    if (!showHalfModal(true))
        return false;
    Format = SourceKeyword = unit.LastSourceFormat;
    Dataset = SourceDataset->text();
    SourceBox->AddMacros(SourceKeyword, PrefixedPairs, PlainPairs, "Source");
    SourceBox->AddIdentifiers(Identifiers);
    // The identifier lines have no way out of this method and are dropped; the pairs and
    // identifiers made along with them are kept.
    TStringList dropped;
    addSourceDatasetLines(Dataset, dropped, PlainPairs, Identifiers);
    unit.LastSourceDataset = SourceDataset->text();
    CoordSys = sourceCoordSysText();
    unit.LastSourceCoordSys = SourceCoordSys->text();
    return true;
}

bool TfrmXlate::GetDestInfo(QString& Format, QString& DestKeyword, QString& Dataset, QString& CoordSys,
                            TStringList& PrefixedPairs, TStringList& PlainPairs)
{
    auto& unit = Xlatedlg();
    if (!showHalfModal(false))
        return false;
    Format = DestKeyword = unit.LastDestFormat;
    Dataset = DestDataset->text();
    DestBox->AddMacros(DestKeyword, PrefixedPairs, PlainPairs, "Dest");
    unit.LastDestDataset = Dataset;
    // "Same as source" is handed over as an empty name, while the state keeps the words for the
    // next dialog.
    CoordSys = DestCoordSys->text() == sameAsSource ? QString() : DestCoordSys->text();
    unit.LastDestCoordSys = DestCoordSys->text();
    return true;
}
