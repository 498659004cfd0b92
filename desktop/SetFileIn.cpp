/*
 * Builds the row tables from which the reader boxes are made and holds the variables those rows
 * point to. A table function ties captions and macro suffixes to fields of a unit variable, and
 * the box constructor hands the finished table to TTableSettingsBox. Where the grouping picks the
 * reader, the table also gets a Keyword function that replaces the format name from the stored
 * item. The MGE box adds its own datasource check, the arc boxes tie one control to another, and
 * the FF box re-aims its single row at the variable of the chosen side.
 */
#include "SetFileIn.h"

#include "vcl/Dialogs.h"

#include <QCheckBox>

using namespace vcl;

namespace {

// The stored item is an index into this list, and AutocadKeyword and the GRD macro values follow
// the same order: 2 is "Attribute Schema", "autocadScan" and "schema".
const QStringList entityGroupings = {"Layer Name", "Geometry", "Attribute Schema"};
const QStringList coordinateUnits = {"Master", "Sub", "UOR"};
// Runs parallel to coordinateUnits: item 2 shows "UOR" and gives "IGDS_UORS". An entry added to
// one list needs its partner in the other.
const QStringList unitMacros = {"IGDS_MASTER_UNITS", "IGDS_SUB_UNITS", "IGDS_UORS"};

// The NTX groupings with the reader keyword and the field name each one reads by.
struct TNtxGrouping {
    const char* Caption;
    const char* Keyword;
    const char* FieldName;
};
// The position in this array is the stored grouping number. Moving or inserting an entry changes
// what stored numbers mean, including the default 1 of TNTXInSettings, which is "Geometry".
const TNtxGrouping ntxGroupings[] = {
    {"Feature Code", "ntxByField", "ntx_feature_code"}, {"Geometry", "ntx", "ntx_NOTHING"},
    {"Index Key", "ntxByField", "ntx_index_key"},       {"Source ID", "ntxByField", "ntx_source_ID"},
    {"Theme Number", "ntxByField", "ntx_theme_number"}, {"Theme ID", "ntxByField", "ntx_theme_ID"},
    {"User Number", "ntxByField", "ntx_user_number"},
};
constexpr int ntxGroupingCount = int(std::size(ntxGroupings));

// An index outside the list gives an empty string instead of an out-of-range read: with three
// items, both -1 and 3 do so.
QString itemOf(const QStringList& items, int index)
{
    return index >= 0 && index < items.size() ? items[index] : QString();
}

// "Expand ..." of blocks or cells, in its group.
TBoxSetting expandRow(const char* name, const char* caption, const char* suffix, bool* store)
{
    // The name is wrapped in a QString so that == compares text; two plain char pointers would
    // compare addresses. A name other than "ExpandBlocks" lands in the "Cells" group.
    return InGroup(TBoxSetting::Switch(name, caption, suffix, store), QString(name) == "ExpandBlocks" ? "Blocks" : "Cells");
}

TBoxTable autocadInTable()
{
    // A reference, not a copy: the rows keep the addresses of these fields after this function
    // returns, so they would dangle if u were a local object.
    auto& u = SetAutocadIn();
    TBoxTable table;
    table.Caption = "AutoCAD Input Settings";
    table.Settings = {
        EntityGroupByRow(&u.EntityGroupBy),
        expandRow("ExpandBlocks", "Expand Into Entities", "_EXPAND_BLOCKS", &u.ExpandBlocks),
    };
    // Worked out when called, not when the table is built, so it follows later changes of the
    // stored grouping: item 1 turns the format name into "autocadGeom".
    table.Keyword = [](QString& format) { format = AutocadKeyword(SetAutocadIn().EntityGroupBy); };
    return table;
}

TBoxTable dgnInTable()
{
    auto& u = SetDgnIn();
    TBoxTable table;
    table.Caption = "Design File Input Settings";
    table.Settings = {
        DgnGroupingRow(&u.ElementGroupBy),
        DgnLinkagesRow(&u.Linkages),
        DgnFrammeRow(&u.Framme),
        expandRow("ExpandCells", "Expand", "_XPNDCELL", &u.ExpandCells),
        DgnUnitsRow(&u.UnitType, "_IN_UNITS"),
    };
    // Item 1 is "Level" in DgnGroupingRow and gives "design"; item 0, "Geometry", gives
    // "designGeom", as does a number outside the list.
    table.Keyword = [](QString& format) { format = SetDgnIn().ElementGroupBy == 1 ? "design" : "designGeom"; };
    return table;
}

TBoxTable ntxInTable()
{
    auto& u = SetNtxIn();
    TBoxTable table;
    table.Caption = "NTX Input Settings";
    // Captions and macro values pair by position, so the defaults MaskSetting 1 and NameHandling 0
    // stand for "yes" and "ntx_nothing_matches_this".
    table.Settings = {
        TBoxSetting::Choice("MaskSetting", "Mask Handling", "_MASKBREAK", &u.MaskSetting,
                            {"Ignore Mask Changes", "Break on Mask Changes"}, {"no", "yes"}),
        TBoxSetting::Choice("NameHandling", "NTX Name Handling", "_NAMEBREAK", &u.NameHandling,
                            {"Single Feature for each Name", "Separate Feature for each Character"},
                            {"ntx_nothing_matches_this", "ntx_name"}),
        NtxGroupingRow(&u.EntityGroupBy),
    };
    table.Keyword = [](QString& format) { format = NtxKeyword(SetNtxIn().EntityGroupBy); };
    return table;
}

// The common start of the three datasource warnings: CheckControls shows it alone, while the row
// and AddMacros add where the setting is found.
const char* const mgeMissingDatasource = "A datasource must be specified";

TBoxTable mgeInTable()
{
    auto& u = SetMGEIn();
    const QString connection = "Database Connection:";
    TBoxTable table;
    table.Caption = "MGE Input Settings";
    table.Settings = {
        expandRow("ExpandCells", "Expand Into Elements", "_XPNDCELL", &u.ExpandCells),
        DgnUnitsRow(&u.UnitType, "_IN_UNITS"),
        InGroup(TBoxSetting::Text("Datasource", "ODBC Datasource: ", "_DBSourceName", &u.Datasource), connection),
        InGroup(TBoxSetting::Text("UserID", "User ID:", "_DBUserName", &u.UserID), connection),
        InGroup(TBoxSetting::Text("Password", "Password:", "_DBPassword", &u.Password), connection),
    };
    // The rows are addressed by position, 2 being the datasource and 4 the password. A row
    // inserted before them shifts both, and the password mark would land on another field.
    table.Settings[2].Missing = QString(mgeMissingDatasource) + " in the MGE Input Settings box";
    table.Settings[4].Password = true;
    return table;
}

// The caller supplies the unit, so the SICAD and INTERLIS boxes get the same rows over separate
// variables.
TBoxTable arcInTable(const QString& caption, TArcInSettings& u)
{
    TBoxTable table;
    table.Caption = caption;
    table.Settings = {
        InGroup(TBoxSetting::Switch("ExpandArcs", "Stroke into lines", "_STROKE_ARCS", &u.ExpandArcs), "Arc Handling:"),
        TBoxSetting::Number("Deviation", "Max. Deviation:", "_ARC_DEVIATION", &u.Deviation),
        // Named as the SICAD and INTERLIS readers read it, so that the choice reaches them.
        TBoxSetting::Choice("ComplexFeatureHandle", "Complex Feature Handling:", "_COMPLEX_FEATURE_HANDLING",
                            &u.ComplexFeatureHandle, {"Combine Into Linear Features", "Split Into Separate Features"},
                            {"combine", "split"}),
    };
    // Taken only after the list is filled, because assigning Settings replaces its elements. Index
    // 1 has to stay the deviation row.
    TBoxSetting& deviation = table.Settings[1];
    deviation.Min = 0;
    deviation.Max = 99999999.9L;
    deviation.Digits = 5;
    // The largest value with five decimals, 99999999.90000, takes 14 characters and so fits.
    deviation.MaxLength = 20;
    return table;
}

TBoxTable dsflInTable()
{
    TBoxTable table;
    table.Caption = "DSFL Input Settings";
    TBoxSetting points = TBoxSetting::Number("PointsPer", "Points Per Segment:", "_SPLINE_POINTS", &SetDSFLIn().PointsPer);
    points.Min = 0;
    points.Max = 10;
    points.Digits = 0;
    // Two characters hold the upper limit, 10, exactly.
    points.MaxLength = 2;
    table.Settings = {InGroup(points, "Spline Interpolation:")};
    return table;
}

TBoxTable grdInTable()
{
    auto& u = SetGrdIn();
    TBoxTable table;
    table.Caption = "PenMetrics GRD Input Settings";
    table.Settings = {
        GrdSchemaRow(&u.EntityGroupBy),
        expandRow("ExpandBlocks", "Expand Into Entities", "_EXPAND_INSERTS", &u.ExpandBlocks),
    };
    // The GRD grouping goes out twice, as the "_SCHEMA_TYPE" value and as the keyword: item 1
    // gives "geometry" with "grd", item 2 gives "schema" with "grdScan".
    table.Keyword = [](QString& format) { format = GrdKeyword(SetGrdIn().EntityGroupBy); };
    return table;
}

TBoxTable ffTable()
{
    TBoxTable table;
    table.Caption = "FF Settings";
    // The suffix stays empty here because it depends on the side. SetInputSide and SetOutputSide
    // fill it in, and the TFFSet constructor calls the first of them.
    TBoxSetting file = TBoxSetting::Text("TemplateFile", "Parameter File", "", &SetFF().SourceTemplateFile);
    file.Browse = true;
    file.BrowseName = "TemplateBrowse";
    file.BrowseHint = "Click to browse for a template file";
    file.BrowseFilter = "Parameter Files(*.par)|*.par|All Files(*.*)|*.*";
    table.Settings = {file};
    return table;
}

} // namespace

// ---- unit variables ----

TAutocadInSettings& SetAutocadIn()
{
    // Created on the first call, so it can be used at any point of start-up, and the same object
    // is returned from then on. The accessors below work the same way.
    static TAutocadInSettings unit;
    return unit;
}
TDgnInSettings& SetDgnIn()
{
    static TDgnInSettings unit;
    return unit;
}
TNTXInSettings& SetNtxIn()
{
    static TNTXInSettings unit;
    return unit;
}
TMGEInSettings& SetMGEIn()
{
    static TMGEInSettings unit;
    return unit;
}
TArcInSettings& SetSicadIn()
{
    static TArcInSettings unit;
    return unit;
}
TArcInSettings& SetInterlisIn()
{
    static TArcInSettings unit;
    return unit;
}
TDSFLInSettings& SetDSFLIn()
{
    static TDSFLInSettings unit;
    return unit;
}
TGrdInSettings& SetGrdIn()
{
    static TGrdInSettings unit;
    return unit;
}
TFFSettings& SetFF()
{
    static TFFSettings unit;
    return unit;
}

// Assigns defaults into the existing objects, so the addresses held by the tables of existing
// boxes stay valid. The controls of such boxes are not touched here.
void ResetFileInputBoxes()
{
    SetAutocadIn() = {};
    SetDgnIn() = {};
    SetNtxIn() = {};
    SetMGEIn() = {};
    SetSicadIn() = {};
    SetInterlisIn() = {};
    SetDSFLIn() = {};
    SetGrdIn() = {};
    SetFF() = {};
}

// ---- shared rows ----

TBoxSetting EntityGroupByRow(int* Store, const QString& Suffix, const QStringList& MacroValues)
{
    return TBoxSetting::Choice("EntityGroupBy", "Group Entities By:", Suffix, Store, entityGroupings, MacroValues);
}

QString AutocadKeyword(int Item)
{
    return itemOf({"autocad", "autocadGeom", "autocadScan"}, Item);
}

TBoxSetting GrdSchemaRow(int* Store)
{
    return EntityGroupByRow(Store, "_SCHEMA_TYPE", {"layer", "geometry", "schema"});
}

QString GrdKeyword(int Item)
{
    // Unlike AutocadKeyword, an item outside the list still gives a keyword, "grd".
    return Item == 2 ? "grdScan" : "grd";
}

TBoxSetting NtxGroupingRow(int* Store)
{
    QStringList captions, fieldNames;
    // One pass fills both lists, so the caption and the field name of an item cannot drift apart.
    for (const TNtxGrouping& grouping : ntxGroupings) {
        captions.append(grouping.Caption);
        fieldNames.append(grouping.FieldName);
    }
    TBoxSetting row = TBoxSetting::Choice("EntityGroupBy", "Group Entities By:", "_FIELDNAME", Store, captions, fieldNames);
    row.Lists = TMacroLists::PrefixedOnly;
    return row;
}

QString NtxKeyword(int Item)
{
    // Item 1 gives "ntx", items 0 and 2 to 6 give "ntxByField". The range test has to come first,
    // as the plain array does no check of its own.
    return Item >= 0 && Item < ntxGroupingCount ? ntxGroupings[Item].Keyword : "";
}

TBoxSetting DgnGroupingRow(int* Store)
{
    // Has no suffix and no macro values: dgnInTable passes the choice on through its Keyword
    // function instead.
    return TBoxSetting::Choice("ElementGroupBy", "Group Elements By:", "", Store, {"Geometry", "Level"});
}

TBoxSetting DgnLinkagesRow(bool* Store)
{
    return InGroup(TBoxSetting::Switch("Linkages", "MSLinks", "_IGDS_MSLINKS", Store), "Linkage Extraction:");
}

TBoxSetting DgnFrammeRow(bool* Store)
{
    return InGroup(TBoxSetting::Switch("Framme", "FRAMME", "_IGDS_FRAMME", Store), "Linkage Extraction:");
}

// Takes the row by value and returns the changed copy, so calls can be nested straight inside a
// settings list.
TBoxSetting InGroup(TBoxSetting Row, const QString& Group)
{
    Row.Group = Group;
    return Row;
}

TBoxSetting DgnUnitsRow(int* Store, const QString& Suffix)
{
    return TBoxSetting::Choice("UnitType", "Coordinate Units", Suffix, Store, coordinateUnits, unitMacros);
}

// ---- the boxes ----

TAutocadIn::TAutocadIn(QWidget* owner) : TTableSettingsBox(owner, autocadInTable())
{
    setObjectName("AutocadIn");
}

TDgnIn::TDgnIn(QWidget* owner) : TTableSettingsBox(owner, dgnInTable())
{
    setObjectName("DgnIn");
}

TNTXIn::TNTXIn(QWidget* owner) : TTableSettingsBox(owner, ntxInTable())
{
    setObjectName("NTXIn");
}

TMGEIn::TMGEIn(QWidget* owner) : TTableSettingsBox(owner, mgeInTable())
{
    setObjectName("MGEIn");
}

bool TMGEIn::CheckControls()
{
    // Reads the control and not SetMGEIn(), because the text now in the box is what has to pass.
    // Only an empty text is refused; a single space is accepted.
    if (!ControlValue(Setting("Datasource")).isEmpty())
        return true;
    MessageDlg(mgeMissingDatasource, TMsgDlgType::mtWarning, mbOK);
    return false;
}

bool TMGEIn::AddMacros(QString& FormatName, TStringList& Prefixed, TStringList& Plain, const QString& Prefix)
{
    // Checks the stored value, and does so before the base call, so that on failure the format
    // name and both lists are still as the caller passed them.
    if (SetMGEIn().Datasource.isEmpty()) {
        MessageDlg(QString(mgeMissingDatasource) + " in the MGE Input Settings", TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    return TTableSettingsBox::AddMacros(FormatName, Prefixed, Plain, Prefix);
}

TArcInBox::TArcInBox(QWidget* owner, const QString& Caption, TArcInSettings& Unit)
    : TTableSettingsBox(owner, arcInTable(Caption, Unit))
{
    // The base constructor cannot reach an override of this class while it runs, so the first
    // state of the deviation field has to be set here.
    UpdateControls();
}

void TArcInBox::UpdateControls()
{
    // The unchecked cast relies on "ExpandArcs" being a Switch row, and both names have to match
    // those in arcInTable.
    Control("Deviation")->setEnabled(static_cast<QCheckBox*>(Control("ExpandArcs"))->isChecked());
}

TSicadIn::TSicadIn(QWidget* owner) : TArcInBox(owner, "SICAD Input Settings", SetSicadIn())
{
    setObjectName("SicadIn");
}

TInterlisIn::TInterlisIn(QWidget* owner) : TArcInBox(owner, "INTERLIS Input Settings", SetInterlisIn())
{
    setObjectName("InterlisIn");
}

TDSFLIn::TDSFLIn(QWidget* owner) : TTableSettingsBox(owner, dsflInTable())
{
    setObjectName("DSFLIn");
}

TGrdIn::TGrdIn(QWidget* owner) : TTableSettingsBox(owner, grdInTable())
{
    setObjectName("GrdIn");
}

TFFSet::TFFSet(QWidget* owner) : TTableSettingsBox(owner, ffTable())
{
    setObjectName("FFSet");
    SetInputSide();
    // Replaces the title SetInputSide has just set. This one stands until a side is chosen by a
    // further call of SetInputSide or SetOutputSide.
    setWindowTitle("FF Settings");
}

void TFFSet::SetInputSide()
{
    input_ = true;
    setWindowTitle("RiziVe FF Input Settings");
    SetSettingCaption("TemplateFile", "Parameter File To Create (optional)");
    // A reference to the box's own row, so the changes below act on the box. Store, Suffix and
    // When have to change together, or one side's file would go out under the other side's macro.
    TBoxSetting& file = Setting("TemplateFile");
    file.Store = &SetFF().SourceTemplateFile;
    file.Suffix = "_FF_PARAMETERFILE_CREATE";
    // Looks at the variable each time it is called, so an optional file left empty gives no macro.
    // Existence is not tested, as the reader is to create the file.
    file.When = [] { return !SetFF().SourceTemplateFile.isEmpty(); };
    file.BrowseSave = true;
    file.BrowseTitle = "Select FF Parameter File to create";
}

void TFFSet::SetOutputSide()
{
    input_ = false;
    setWindowTitle("RiziVe FF Output Settings");
    SetSettingCaption("TemplateFile", "Parameter File To Read (optional)");
    TBoxSetting& file = Setting("TemplateFile");
    file.Store = &SetFF().DestTemplateFile;
    file.Suffix = "_FF_PARAMETERFILE_READ";
    // Tests only that a name is given, not that the file is there, unlike the file rows of the
    // other writer boxes.
    file.When = [] { return !SetFF().DestTemplateFile.isEmpty(); };
    file.BrowseSave = false;
    file.BrowseTitle = "Select FF Parameter File to read";
}
