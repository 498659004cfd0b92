/*
 * Builds the row tables of the writer boxes, holds their variables, and adds the behaviour a table
 * cannot express. Rows point into unit variables, and their When and Value functions read those
 * variables at the time macros are written, so switches such as the design-file overrides decide
 * what is sent. The boxes work on controls while open (CheckControls, UpdateControls,
 * ControlsLoaded) and on the stored variables when settings are validated or macros appended. A
 * start-up initializer also registers functions in WriterBoxLinks, through which other code can
 * set the seed values and ask for the GIF viewer without a box.
 */
#include "SetFileOut.h"

#include "BoxLinks.h"
#include "FlEdit.h"
#include "Reg.h"
#include "SetFileIn.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace vcl;

namespace {

void warn(const QString& text)
{
    MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
}

QString quoted(const QString& text)
{
    return "\"" + text + "\"";
}

// A named file that does not exist: its warning ("Template File \"x\" does not exist") and false.
bool namedFileExists(const QString& what, const QString& file)
{
    // An empty name passes, which suits optional files. A caller that needs a name has to test for
    // empty text first, as TDgnOut::CheckControls does for the seed file.
    if (file.isEmpty() || FileExists(file))
        return true;
    warn(what + " " + quoted(file) + " does not exist");
    return false;
}

// The row's condition keeps the store pointer and follows it later, so the store has to outlive
// the row. The callers pass fields of the unit variables, which last for the whole run.
TBoxSetting fileRow(const char* name, const char* caption, const char* suffix, QString* store, const char* browseName,
                    const char* hint, const char* filter, const char* title)
{
    TBoxSetting row = TBoxSetting::Text(name, caption, suffix, store);
    row.Browse = true;
    row.BrowseName = browseName;
    row.BrowseHint = hint;
    row.BrowseFilter = filter;
    row.BrowseTitle = title;
    row.When = [store] { return FileExists(*store); }; // a named file is written only when it is there
    return row;
}

// The default limits lie just inside the range of a double, so a row that names none is in effect
// unbounded.
TBoxSetting numberRow(const char* name, const char* caption, const char* suffix, long double* store, int digits,
                      long double min = -1.7E308L, long double max = 1.7E308L)
{
    TBoxSetting row = TBoxSetting::Number(name, caption, suffix, store);
    row.Digits = digits;
    row.Min = min;
    row.Max = max;
    return row;
}

TBoxSetting plainOnly(TBoxSetting row, std::function<bool()> when = {})
{
    row.Lists = TMacroLists::PlainOnly;
    // Replaces whatever condition the row had, even when no new one is given. Wrapping a fileRow
    // this way would drop its test that the file exists.
    row.When = std::move(when);
    return row;
}

TBoxTable autocadOutTable()
{
    auto& u = SetAutocadOut();
    TBoxTable table;
    table.Caption = "AutoCAD Output Settings";
    // Choices store an index, and captions pair with macro values by position: ReleaseNum 3 shows
    // "R14" and gives "Release14", AttributeHandling 2 shows "Ignore" and gives
    // "external_attributes".
    table.Settings = {
        TBoxSetting::Choice("AttributeHandling", "Attribute Output", "_ATTRKIND", &u.AttributeHandling,
                            {"Extended Entity Data", "Inserts", "Ignore"},
                            {"extended_entity_data", "insert_attributes", "external_attributes"}),
        TBoxSetting::Choice("ReleaseNum", "Release", "_REL", &u.ReleaseNum, {"R11", "R12", "R13", "R14", "2000"},
                            {"Release11", "Release12", "Release13", "Release14", "Release2000"}),
        fileRow("TemplateFile", "Template File (Optional)", "_TMPL", &u.TemplateFile, "TemplateBrowse",
                "Click to browse for a template file", "DWG Files(*.dwg)|*.dwg|DXF Files(*.dxf)|*.dxf|All Files(*.*)|*.*",
                "Select AutoCAD Template File"),
    };
    return table;
}

TBoxTable dgnOutTable()
{
    auto& u = SetDgnOut();
    // The two override switches have no suffix of their own. They act through these conditions,
    // which read the stored flags anew at each call: while OverrideUnits is off, the two unit
    // names and both unit factors are held back.
    auto origin = [] { return SetDgnOut().OverrideGlobalOrigin; };
    auto units = [] { return SetDgnOut().OverrideUnits; };
    TBoxTable table;
    table.Caption = "Design File Output Settings";
    table.Settings = {
        TBoxSetting::Choice("TwoPointLines", "Two Point Line Output", "_TYPE3", &u.TwoPointLines,
                            {"Type 3 Elements", "Type 4 Elements"}, {"yes", "no"}),
        DgnUnitsRow(&u.UnitType, "_OUT_UNITS"),
        fileRow("SeedFile", "Seed File", "_SEED", &u.SeedFile, "SeedFileBrowse", "Click to browse for a seed file",
                "DGN Files(*.dgn)|*.dgn|All Files(*.*)|*.*", "Select Seed File"),
        fileRow("CellLibrary", "Cell Library File (Optional)", "_CELLLIB", &u.CellLibrary, "CellLibBrowse",
                "Click to browse for a cell library file", "Cell Library Files(*.cel)|*.cel|All Files(*.*)|*.*",
                "Select Cell Library File"),
        plainOnly(TBoxSetting::Switch("ComputeSeed", "Compute Optimal Seed File Parameters", "_COMPUTE_SEED",
                                      &u.ComputeSeed)),
        TBoxSetting::Switch("OverrideGlobalOrigin", "Override Global Origin:", "", &u.OverrideGlobalOrigin),
        plainOnly(numberRow("OriginX", "X:", "_ORIGIN_X", &u.OriginX, 1), origin),
        plainOnly(numberRow("OriginY", "Y:", "_ORIGIN_Y", &u.OriginY, 1), origin),
        TBoxSetting::Switch("OverrideUnits", "Override Units:", "", &u.OverrideUnits),
        plainOnly(TBoxSetting::Text("SubunitName", "Sub Units:", "_SUBUNIT_NAME", &u.SubunitName), units),
        plainOnly(TBoxSetting::Text("MasterUnitName", "Master Units:", "_MASTERUNIT_NAME", &u.MasterUnitName), units),
        plainOnly(numberRow("SubPerMaster", "Sub Units Per Master Unit", "_SUB_PER_MASTER", &u.SubPerMaster, 0, 1), units),
        plainOnly(numberRow("UorPerSub", "UORs Per Sub Unit", "_UOR_PER_SUB", &u.UorPerSub, 1, 1), units),
    };
    // Counted from 0, rows 9 and 10 are SubunitName and MasterUnitName. The limit of 2 matches the
    // length test in TDgnOut::CheckControls, and a row added before them shifts both indices.
    table.Settings[9].MaxLength = 2;
    table.Settings[10].MaxLength = 2;
    return table;
}

// While the override is off the NTX writer takes its own defaults, asked for with "0".
TBoxSetting ntxNumberRow(const char* name, const char* caption, const char* suffix, long double* store,
                         const char* message, long double min = -1.7E308L)
{
    TBoxSetting row = numberRow(name, caption, suffix, store, 9, min);
    row.ErrorMessage = message;
    // Depends on the stored Over flag, not on the check box. With XYRes stored as 0.5, the value
    // is the formatted 0.5 while Over is on and "0" while it is off.
    row.Value = [store] { return SetNtxOut().Over ? MacroNumber(*store) : QString("0"); };
    return row;
}

TBoxSetting storedAtOnce(TBoxSetting row)
{
    row.StoreAtOnce = true;
    return row;
}

TBoxTable ntxOutTable()
{
    auto& u = SetNtxOut();
    TBoxTable table;
    table.Caption = "NTX Output Settings";
    // Only Scale is given a lower limit, 0. The two resolutions keep the default of ntxNumberRow
    // and so accept negative numbers.
    table.Settings = {
        InGroup(ntxNumberRow("XYRes", "X/Y:", "_XYRES", &u.XYRes,
                             "A floating point number is required for the X Resolution"),
                "File Resolution"),
        InGroup(ntxNumberRow("ZRes", "Z:", "_ZRES", &u.ZRes, "A floating point number is required for the Z Resolution"),
                "File Resolution"),
        InGroup(ntxNumberRow("Scale", "1:", "_SCALE", &u.Scale, "A floating point number is required for the Job Scale",
                             0),
                "Job Scale"),
        storedAtOnce(TBoxSetting::Switch("Over", "Override Defaults", "", &u.Over)),
        TBoxSetting::Choice("Format", "Format", "_UNIX_FORMAT", &u.Format, {"PC ", "UNIX"}, {"no", "yes"}),
    };
    return table;
}

TBoxTable e00OutTable()
{
    auto& u = SetE00Out();
    TBoxTable table;
    table.Caption = "E00 Output Settings";
    table.Settings = {
        TBoxSetting::Choice("CovPrecision", "Coverage Precision", "_PRECISION", &u.CovPrecision, {"Double", "Single"},
                            {"double", "single"}),
        TBoxSetting::Choice("Compression", "Compression:", "_COMPRESSION", &u.Compression, {"None", "Partial", "Full"},
                            {"NONE", "PARTIAL", "FULL"}),
    };
    return table;
}

TBoxTable shpOutTable()
{
    TBoxTable table;
    table.Caption = "Shape File Output Settings";
    // ShapeType is the index into both lists: 0 gives "2d", 1 gives "2dm" and 2 gives "3dm".
    table.Settings = {
        TBoxSetting::Choice("ShapeType", "Shape File Type:", "_SHAPE_FILE_TYPE", &SetShpOut().ShapeType,
                            {"2D (Arcview 3.0)", "2D + Measures", "3D + Measures"}, {"2d", "2dm", "3dm"}),
    };
    return table;
}

// Stands in the viewer field when no program is chosen. ViewerExit puts it there and EditSettings
// removes it from the store by comparing with this same constant, so it never counts as a program
// name afterwards.
const char* const noViewer = "No Viewer";

TBoxTable gifOutTable()
{
    auto& u = SetGifOut();
    TBoxTable table;
    table.Caption = "GIF Output Settings";
    TBoxSetting height = numberRow("Height", "Height:", "_HEIGHT", &u.Height, 0, 16, 2048);
    // The message repeats the limits passed to numberRow as text, so the two have to be changed
    // together; the same goes for the width.
    height.ErrorMessage = "Height must be between 16 and 2048";
    TBoxSetting width = numberRow("Width", "Width:", "_WIDTH", &u.Width, 0, 16, 2048);
    width.ErrorMessage = "Width must be between 16 and 2048";
    // The viewer row has no macro suffix. The program name is handed out through the GifViewer
    // link set further down.
    table.Settings = {
        TBoxSetting::Switch("SquarePixels", "Force Square Pixels", "_SQUARE", &u.SquarePixels),
        InGroup(height, "Image Size"),
        InGroup(width, "Image Size"),
        fileRow("Viewer", "Viewer Program (Optional)", "", &u.Viewer, "ViewerBrowse",
                "Click to browse for a viewer program", "Program Files(*.exe)|*.exe|All Files(*.*)|*.*",
                "Select GIF Viewer Program"),
    };
    return table;
}

TBoxTable vrmlOutTable()
{
    auto& u = SetVRMLOut();
    TBoxTable table;
    table.Caption = "VRML Output Settings";
    // ElevExag is held between 1 and 100, while TextSize keeps the open default limits. Neither
    // plainOnly call passes a condition.
    table.Settings = {
        TBoxSetting::Choice("AttributeDisplay", "Attribute Display:", "_DISPLAY_TYPE", &u.AttributeDisplay,
                            {"None", "Tip", "Click"}, {"none", "tip", "click"}),
        plainOnly(numberRow("TextSize", "Text Size:", "_TEXT_SIZE", &u.TextSize, 1)),
        InGroup(plainOnly(numberRow("ElevExag", "Exaggeration:", "_ZMULT", &u.ElevExag, 1, 1, 100)), "Elevation:"),
    };
    return table;
}

// The links an engine run and the main window use, set when this unit starts.
const bool linked = [] {
    // Runs as the initializer of a namespace-scope constant, so the links are filled without a box
    // having been created.
    TWriterBoxLinks& links = WriterBoxLinks();
    links.SetSeedOriginX = TDgnOut::SetSeedOriginX;
    links.SetSeedOriginY = TDgnOut::SetSeedOriginY;
    links.SetSeedUorsPerSub = TDgnOut::SetSeedUorsPerSub;
    // Reads the variable when called, so the caller gets the viewer as stored at that moment and
    // not the one from start-up.
    links.GifViewer = [] { return SetGifOut().Viewer; };
    return true;
}();

QCheckBox* checkBox(const TTableSettingsBox& box, const char* name)
{
    // The cast is not checked at run time, so the name has to be that of a Switch row in the box's
    // table.
    return static_cast<QCheckBox*>(box.Control(name));
}

QString text(const TTableSettingsBox& box, const char* name)
{
    // Works only for rows whose control is a line edit. It gives the text as typed, which may
    // differ from the stored value until the box is accepted.
    return static_cast<QLineEdit*>(box.Control(name))->text();
}

} // namespace

// ---- unit variables ----

QString TDgnOutSettings::DefaultSeedFile()
{
    QString home;
    GetVkxHome(home);
    // Joined without adding a separator, so the home path has to end with one.
    return home + "design/seed3d_m.dgn";
}

TAutocadOutSettings& SetAutocadOut()
{
    // Created on first use, which lets the tables and the links reach it in any order. The
    // accessors below follow the same pattern.
    static TAutocadOutSettings unit;
    return unit;
}
TDgnOutSettings& SetDgnOut()
{
    static TDgnOutSettings unit;
    return unit;
}
TNtxOutSettings& SetNtxOut()
{
    static TNtxOutSettings unit;
    return unit;
}
TE00OutSettings& SetE00Out()
{
    static TE00OutSettings unit;
    return unit;
}
TShpOutSettings& SetShpOut()
{
    static TShpOutSettings unit;
    return unit;
}
TGifOutSettings& SetGifOut()
{
    static TGifOutSettings unit;
    return unit;
}
TVRMLOutSettings& SetVRMLOut()
{
    static TVRMLOutSettings unit;
    return unit;
}

// Writes defaults into the existing objects rather than replacing them, because the rows and their
// conditions hold pointers to these fields.
void ResetFileOutputBoxes()
{
    (void)linked;
    SetAutocadOut() = {};
    SetDgnOut() = {};
    SetNtxOut() = {};
    SetE00Out() = {};
    SetShpOut() = {};
    SetGifOut() = {};
    SetVRMLOut() = {};
}

// ---- TAutocadOut ----

TAutocadOut::TAutocadOut(QWidget* owner) : TTableSettingsBox(owner, autocadOutTable())
{
    setObjectName("AutocadOut");
}

bool TAutocadOut::CheckControls()
{
    // An empty field is accepted, since the template is optional; only a name without a file
    // behind it keeps the check from passing.
    return namedFileExists("Template File", text(*this, "TemplateFile"));
}

// ---- TDgnOut ----

TDgnOut::TDgnOut(QWidget* owner) : TTableSettingsBox(owner, dgnOutTable())
{
    setObjectName("DgnOut");
    // Uses clicked, which Qt sends for a user's click but not for setChecked, so loading the box
    // by code does not run the handler through this connection.
    connect(checkBox(*this, "ComputeSeed"), &QCheckBox::clicked, this, [this] { ComputeSeedClick(); });
    // Calls made by the base constructor do not reach this class's override, so the first enabled
    // and visible state is set here.
    UpdateControls();
}

void TDgnOut::SetSeedOriginX(long double Value)
{
    // The flag has to be set along with the value: the origin rows are conditional on it, and a
    // value stored alone would not be written.
    SetDgnOut().OverrideGlobalOrigin = true;
    SetDgnOut().OriginX = Value;
}

void TDgnOut::SetSeedOriginY(long double Value)
{
    SetDgnOut().OverrideGlobalOrigin = true;
    SetDgnOut().OriginY = Value;
}

void TDgnOut::SetSeedUorsPerSub(long double Value)
{
    auto& u = SetDgnOut();
    u.OverrideUnits = true;
    // Sets the factor above it as well, so the pair is complete. A Value of 100 means 10 sub units
    // per master unit and 100 UORs per sub unit, or 1000 UORs per master unit. The unit names stay
    // as they are.
    u.SubPerMaster = 10;
    u.UorPerSub = Value;
}

void TDgnOut::UpdateControls()
{
    // A computed seed rules out manual overrides, so their check boxes are greyed out. This does
    // not uncheck them; ComputeSeedClick does that before it calls here.
    const bool computed = checkBox(*this, "ComputeSeed")->isChecked();
    for (const char* name : {"OverrideGlobalOrigin", "OverrideUnits"})
        checkBox(*this, name)->setEnabled(!computed);
    // The fields follow the checked state alone, not whether the check box is enabled. A box still
    // checked but greyed out would leave its fields showing, hence the order in ComputeSeedClick.
    const bool origin = checkBox(*this, "OverrideGlobalOrigin")->isChecked();
    for (const char* name : {"OriginX", "OriginY"}) {
        Control(name)->setEnabled(origin);
        SetSettingVisible(name, origin);
    }
    const bool units = checkBox(*this, "OverrideUnits")->isChecked();
    for (const char* name : {"SubunitName", "MasterUnitName", "SubPerMaster", "UorPerSub"}) {
        Control(name)->setEnabled(units);
        SetSettingVisible(name, units);
    }
}

void TDgnOut::ComputeSeedClick()
{
    // Clears both overrides whichever way ComputeSeed was clicked, so turning it off leaves the
    // overrides unchecked but selectable. UpdateControls has to come last, as it reads these two
    // states.
    checkBox(*this, "OverrideGlobalOrigin")->setChecked(false);
    checkBox(*this, "OverrideUnits")->setChecked(false);
    UpdateControls();
}

void TDgnOut::ControlsLoaded()
{
    // Loading ends the same way as a click, so the box opens with both override boxes unchecked
    // and their fields hidden, whatever the variables hold.
    ComputeSeedClick();
}

bool TDgnOut::CheckControls()
{
    // Does not return at the first failure, so a missing cell library and a missing seed file are
    // both reported in one pass.
    bool ok = namedFileExists("Cell Library File", text(*this, "CellLibrary"));
    const QString seed = text(*this, "SeedFile");
    // Tested separately because namedFileExists lets an empty name through, and here the file is
    // required.
    if (seed.isEmpty()) {
        warn("A Seed File must be specified");
        ok = false;
    } else if (!namedFileExists("Seed File", seed)) {
        ok = false;
    }
    // With the override off, the unit names are hidden and not written, so they are not checked
    // and only the file results count.
    if (!checkBox(*this, "OverrideUnits")->isChecked())
        return ok;
    const QString sub = text(*this, "SubunitName"), master = text(*this, "MasterUnitName");
    // Picks the first problem in order, so at most one unit warning appears: an empty sub unit
    // name hides a master name of three characters until the first is corrected.
    const char* problem = sub.isEmpty()      ? "A Sub Unit Name must be specified"
                          : sub.size() > 2    ? "Sub Unit Name must be not be more than 2 characters"
                          : master.isEmpty()  ? "A Master Unit Name must be specified"
                          : master.size() > 2 ? "Master Unit Name must be not be more than 2 characters"
                                              : nullptr;
    if (problem)
        warn(problem);
    return ok && !problem;
}

bool TDgnOut::ValidateSettings()
{
    // Looks at the stored seed file, whereas CheckControls looks at the text in the field.
    if (FileExists(SetDgnOut().SeedFile))
        return true;
    warn("A Seed File must be specified in the Design File Settings");
    return false;
}

bool TDgnOut::AddMacros(QString& FormatName, TStringList& Prefixed, TStringList& Plain, const QString& Prefix)
{
    const bool seeded = FileExists(SetDgnOut().SeedFile);
    if (!seeded)
        warn("A Seed File must be specified in the Design File Settings-");
    // The pairs are appended even without a seed file; the seed's own pair is held back by its row
    // condition. The caller learns of the failure from the return value, so a false result does
    // not mean the lists are unchanged, as it does for TMGEIn.
    TTableSettingsBox::AddMacros(FormatName, Prefixed, Plain, Prefix);
    return seeded;
}

// ---- TNtxOut ----

TNtxOut::TNtxOut(QWidget* owner) : TTableSettingsBox(owner, ntxOutTable())
{
    setObjectName("NtxOut");
    // Uses toggled and not clicked, so the fields also follow when code changes the check box.
    connect(checkBox(*this, "Over"), &QCheckBox::toggled, this, [this] { ShowNumbers(); });
    ShowNumbers();
}

void TNtxOut::ShowNumbers()
{
    auto& u = SetNtxOut();
    const bool over = checkBox(*this, "Over")->isChecked();
    // Takes the numbers from the variables, not from the fields, so turning the override on brings
    // back the values last stored.
    const std::pair<const char*, long double> numbers[] = {{"XYRes", u.XYRes}, {"ZRes", u.ZRes}, {"Scale", u.Scale}};
    for (const auto& [name, stored] : numbers) {
        auto* field = static_cast<TFloatEdit*>(Control(name));
        // While the override is off, the fields show 1 and are disabled. That 1 is for display:
        // the macro is "0" in that state, as set by ntxNumberRow.
        field->SetValue(over ? stored : 1);
        field->setEnabled(over);
    }
}

void TNtxOut::ControlsLoaded()
{
    // The load may leave the fields enabled or filled without regard to the override, so they are
    // brought into line again.
    ShowNumbers();
}

// ---- TE00Out, TShpOut ----

TE00Out::TE00Out(QWidget* owner) : TTableSettingsBox(owner, e00OutTable())
{
    setObjectName("E00Out");
}

TShpOut::TShpOut(QWidget* owner) : TTableSettingsBox(owner, shpOutTable())
{
    setObjectName("ShpOut");
}

// ---- TGifOut ----

TGifOut::TGifOut(QWidget* owner) : TTableSettingsBox(owner, gifOutTable())
{
    setObjectName("GifOut");
    connect(static_cast<QLineEdit*>(Control("Viewer")), &QLineEdit::editingFinished, this, [this] { ViewerExit(); });
}

void TGifOut::ViewerExit()
{
    auto* viewer = static_cast<QLineEdit*>(Control("Viewer"));
    if (viewer->text().isEmpty())
        viewer->setText(noViewer);
}

void TGifOut::ControlsLoaded()
{
    ViewerExit();
}

void TGifOut::EditSettings()
{
    TTableSettingsBox::EditSettings();
    // Has to follow the base call, after which the field's text may be in the store. Without this
    // step the GifViewer link would hand out "No Viewer" as a program name.
    if (SetGifOut().Viewer == noViewer)
        SetGifOut().Viewer.clear();
}

bool TGifOut::AddMacros(QString& FormatName, TStringList& Prefixed, TStringList& Plain, const QString& Prefix)
{
    TTableSettingsBox::AddMacros(FormatName, Prefixed, Plain, Prefix);
    // A fixed pair with no control behind it, added after the table's pairs. The result is true in
    // each case, so this box never stops a run here.
    AppendMacro(Prefixed, Plain, Prefix, "_TRIM", "yes");
    return true;
}

// ---- TVRMLOut ----

TVRMLOut::TVRMLOut(QWidget* owner) : TTableSettingsBox(owner, vrmlOutTable())
{
    setObjectName("VRMLOut");
    const char* buttons[] = {"None", "Tip", "Click"};
    // The buttons exist once the base constructor is done and are found by setting name plus
    // index, so "AttributeDisplay2" becomes "Click". After this the old names find nothing, and
    // the order here has to match the captions in vrmlOutTable.
    for (int i = 0; i < 3; ++i)
        findChild<QRadioButton*>("AttributeDisplay" + QString::number(i))->setObjectName(buttons[i]);
}
