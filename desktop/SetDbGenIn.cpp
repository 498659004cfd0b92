/*
 * Builds the four boxes that ask for the settings of a database source before a mapping file is
 * generated. Each box joins a table of rows, which ties controls to stored values, with a rule
 * that returns a warning or an empty text. The stored values live in one static object per source,
 * so they outlast the box. TDbGenBox runs the same rule over the typed values in CheckControls and
 * over the stored ones in ValidateSettings, and AddMacros passes nothing on until the stored ones
 * pass.
 */
#include "SetDbGenIn.h"

#include "ListerForms.h"

#include "vcl/Dialogs.h"

using namespace vcl;

namespace {

// The first of these settings that is empty gives its warning.
TDbGenBox::TProblem required(std::vector<std::pair<QString, QString>> checks)
{
    // The checks move into the returned function, which the box keeps and calls long after this
    // call is over. They run in the order given and stop at the first empty setting, so the user
    // sees one warning at a time.
    return [checks = std::move(checks)](const TSettingValues& value) -> QString {
        for (const auto& [name, message] : checks)
            if (value(name).isEmpty())
                return message;
        return {};
    };
}

// The table (or layer) list: ":"-joined names for AddIdentifiers, filled by a lister's pick list.
TBoxSetting tableListRow(const QString& name, const char* caption, const char* suffix, QString* store,
                         std::function<void(TTableSettingsBox&, QString&)> pick)
{
    TBoxSetting row = TBoxSetting::Text(name, caption, suffix, store);
    row.Identifiers = true;
    // The row's name is captured, so one handler serves any list row. The pick function gets the
    // control's present text, not the stored one, and changes it in place.
    row.Button = {"LayerBrowse", "Click to browse for tables", [name, pick = std::move(pick)](TTableSettingsBox& box) {
                      QString tables = box.Text(name);
                      pick(box, tables);
                      box.SetText(name, tables); // also when nothing was chosen
                  }};
    return row;
}

// The name "Password" is fixed because the pick functions and the required checks look the row up
// by it.
TBoxSetting passwordRow(QString* store, const char* suffix)
{
    TBoxSetting row = TBoxSetting::Text("Password", "Password:", suffix, store);
    row.Password = true;
    return row;
}

// A fixed value shown disabled and written as the engine expects it.
TBoxSetting shownOnly(TBoxSetting row, const QString& written)
{
    row.Disabled = true;
    // Captured by copy, since the row outlives the argument. The text written can differ from the
    // one shown: the type reads "Informix" but is written as "informix", and the user name shows
    // "vacant" but is written empty.
    row.Value = [written] { return written; };
    return row;
}

TBoxTable swareTable()
{
    // The rows below are handed the addresses of their stores, so every store has to outlive this
    // call. The fields of the unit do, and so do the statics.
    auto& u = SetSwareGenIn();
    // Display-only values and the "Spatial Tables Only" state belong to the form, not to the unit.
    static int informix = 0, version = 0;
    static QString vacant = "vacant", vacantPassword = "vacant";
    static bool spatialOnly = true;
    TBoxTable table;
    table.Caption = "SpatialWare Generation Settings";
    table.LoadOnCreate = true;
    TBoxSetting type = TBoxSetting::Choice("DatabaseType", "Database Type:", "_SPATIALWARE_SERVER_TYPE", &informix,
                                           {"Informix", "Oracle"});
    type.Combo = true;
    TBoxSetting swVersion = TBoxSetting::Choice("SWVersion", "SpatialWare Version:", "_SPATIALWARE_SERVER_VERSION",
                                                &version, {"3.5", "4.0"});
    swVersion.Combo = true;
    TBoxSetting tables = tableListRow("TableList", "Table List:", "_SPATIALWARE_TABLELIST", &u.TableList,
                                      [](TTableSettingsBox& box, QString& list) {
                                          // The lister takes the datasource and the tick as they
                                          // stand in the box at the click, so a new datasource can
                                          // be browsed before the box is accepted.
                                          TfrmSwareLayerList(&box).RunForm(box.Text("DatabaseName"),
                                                                           box.Checked("SpatialTablesOnly"), list);
                                      });
    table.Settings = {
        TBoxSetting::Text("DatabaseName", "Datasource:", "", &u.DatabaseName),
        shownOnly(swVersion, "3.5"),
        shownOnly(type, "informix"),
        shownOnly(TBoxSetting::Text("UserName", "Username:", "_SPATIALWARE_USERID", &vacant), ""),
        shownOnly(TBoxSetting::Text("Password", "Password:", "_SPATIALWARE_PASSWORD", &vacantPassword), ""),
        TBoxSetting::Memo("SQLStatement", "SQL Statement:", "_SPATIALWARE_SQL_STATEMENT", &u.SQLStatement),
        TBoxSetting::Text("FeatureType", "FeatureType:", "_SPATIALWARE_FEATURE_TYPE", &u.FeatureType),
        tables,
        TBoxSetting::Switch("SpatialTablesOnly", "Spatial Tables Only", "", &spatialOnly),
    };
    return table;
}

// The order of the tests decides the warning. A datasource is needed in any case, then a table
// list or an SQL statement, and a feature type only with SQL. With a datasource and the list
// "roads:rivers" alone the check passes; with a datasource and a statement alone it asks for the
// feature type.
QString swareProblem(const TSettingValues& value)
{
    const bool sql = !value("SQLStatement").isEmpty();
    if (value("DatabaseName").isEmpty())
        return "A database name must be specified in the Spatialware Generation Settings box";
    if (value("TableList").isEmpty() && !sql)
        return "A list of tables OR SQL Statement must be specified in the Spatialware Generation Settings box";
    if (value("FeatureType").isEmpty() && sql)
        return "A feature type must be specified when an SQL Statement is used";
    return {};
}

TBoxTable oraTable()
{
    auto& u = SetOra8scGenIn();
    TBoxTable table;
    table.Caption = "Oracle Spatial Generation Settings";
    table.LoadOnCreate = true;
    table.Settings = {
        TBoxSetting::Text("Service", "Service:", "_ORACLE_Service", &u.Service),
        TBoxSetting::Text("UserID", "User ID:", "_ORACLE_UserName", &u.UserID),
        passwordRow(&u.Password, "_ORACLE_Password"),
        tableListRow("LayerList", "Table List:", "_ORACLE_LayerList", &u.LayerList, [](TTableSettingsBox& box, QString& list) {
            // The cast is unchecked. It holds because only the constructor of TOra8SCGenIn uses
            // this table; giving the table to another box class would break it.
            const bool oracle8i = static_cast<TOra8SCGenIn&>(box).Oracle8i();
            TfrmOra8LayerList(&box).RunForm(box.Text("Password"), box.Text("UserID"), oracle8i, list,
                                            box.Text("Service"));
        }),
    };
    return table;
}

TBoxTable sdeTable()
{
    auto& u = SetSDE3GenIn();
    TBoxTable table;
    table.Caption = "SDE Generation Settings";
    table.LoadOnCreate = true;
    table.Settings = {
        TBoxSetting::Text("Server", "Server:", "_SDE3Server", &u.Server),
        TBoxSetting::Text("UserID", "User ID:", "_SDE3UserName", &u.UserID),
        passwordRow(&u.Password, "_SDE3Password"),
        TBoxSetting::Text("Instance", "Instance Name:", "_SDE3Instance", &u.Instance),
        tableListRow("LayerList", "Table List:", "_SDE3LayerList", &u.LayerList, [](TTableSettingsBox& box, QString& list) {
            // As with Oracle, the cast relies on this table serving TSDE3GenIn alone. The settings
            // are passed as plain texts, password first and server last, so two swapped arguments
            // would still compile.
            TfrmLayerList(&box).RunForm(box.Text("Password"), static_cast<TSDE3GenIn&>(box).Dataset(),
                                        box.Text("UserID"), box.Text("Instance"), box.Text("Server"), list);
        }),
    };
    return table;
}

TBoxTable ogdiTable()
{
    TBoxTable table;
    table.Caption = "OGDI Generation Settings";
    table.LoadOnCreate = true;
    table.Settings = {
        tableListRow("LayerList", "Layer List:", "_OGDILayerList", &SetOGDIGenIn().LayerList,
                     [](TTableSettingsBox& box, QString& list) {
                         QString minX, minY, maxX, maxY; // the bounds are not kept
                         TfrmOGDILayerList(&box).RunForm(static_cast<TOGDIGenIn&>(box).Url(), list, minX, minY,
                                                         maxX, maxY);
                     }),
    };
    // tableListRow sets a hint about tables, so it is replaced here, after the rows are in place.
    // Index 0 is the only row of this table.
    table.Settings[0].Button.Hint = "Click to browse for layers";
    return table;
}

} // namespace

// Created at the first call and kept until the program ends, so references and field addresses
// taken from it stay valid. The three functions after it work the same way.
TSwareGenInSettings& SetSwareGenIn()
{
    static TSwareGenInSettings unit;
    return unit;
}
TOra8SCGenInSettings& SetOra8scGenIn()
{
    static TOra8SCGenInSettings unit;
    return unit;
}
TSDE3GenInSettings& SetSDE3GenIn()
{
    static TSDE3GenInSettings unit;
    return unit;
}
TOGDIGenInSettings& SetOGDIGenIn()
{
    static TOGDIGenInSettings unit;
    return unit;
}

// Assigns fresh values into the same objects instead of making new ones, so the addresses held by
// rows still point at live fields.
void ResetDatabaseGenerationBoxes()
{
    SetSwareGenIn() = {};
    SetOra8scGenIn() = {};
    SetSDE3GenIn() = {};
    SetOGDIGenIn() = {};
}

// ---- the shared behaviour ----

TDbGenBox::TDbGenBox(QWidget* owner, TBoxTable table, QString MissingMessage, TProblem Problem)
    : TTableSettingsBox(owner, std::move(table)), missingMessage_(std::move(MissingMessage)),
      problem_(std::move(Problem))
{
}

// The rule sees only a lookup from name to value, so it does not know whether typed or stored
// values are being tested. The warning is shown here, and callers get just the result.
bool TDbGenBox::report(const TSettingValues& values)
{
    const QString problem = problem_(values);
    if (problem.isEmpty())
        return true;
    MessageDlg(problem, TMsgDlgType::mtWarning, mbOK);
    return false;
}

// Tests what the controls show now. A name that matches no row reads as empty, so a name in a rule
// has to be spelled exactly as in the table, or a required setting would be reported missing
// however the box is filled.
bool TDbGenBox::CheckControls()
{
    return report([this](const QString& name) {
        for (const TBoxSetting& setting : Table().Settings)
            if (setting.Name == name)
                return ControlValue(setting);
        return QString();
    });
}

// The stored settings, so that values typed and then cancelled neither pass nor fail the check.
bool TDbGenBox::ValidateSettings()
{
    return report([this](const QString& name) {
        for (const TBoxSetting& setting : Table().Settings)
            if (setting.Name == name)
                return StoredValue(setting);
        return QString();
    });
}

// A failed check shows two warnings: the exact one from ValidateSettings, then the general one of
// this box. The return comes before the base class is called, so the format name and both lists
// are left as they were.
bool TDbGenBox::AddMacros(QString& FormatName, TStringList& Prefixed, TStringList& Plain, const QString& Prefix)
{
    if (!ValidateSettings()) {
        MessageDlg(missingMessage_, TMsgDlgType::mtWarning, mbOK);
        return false;
    }
    return TTableSettingsBox::AddMacros(FormatName, Prefixed, Plain, Prefix);
}

// ---- the boxes ----

TSwareGenIn::TSwareGenIn(QWidget* owner)
    : TDbGenBox(owner, swareTable(), "A required parameter is missing in the Spatialware Generation Settings",
                swareProblem)
{
    setObjectName("SwareGenIn");
    // Runs after the base constructor, so a new box starts ticked whatever an earlier box left in
    // the static.
    SetChecked("SpatialTablesOnly", true);
}

// Sets the store and the control together. GetDataset and ValidateSettings read the store while
// CheckControls and the lister read the control, so setting only one would let them disagree.
void TSwareGenIn::SetDataset(const QString& Dataset)
{
    SetSwareGenIn().DatabaseName = Dataset;
    SetText("DatabaseName", Dataset);
}

// Gives the stored name, so text typed but not yet stored is not returned. The result is true even
// when the name is empty.
bool TSwareGenIn::GetDataset(QString& Dataset)
{
    Dataset = SetSwareGenIn().DatabaseName;
    return true;
}

// Service is not among the required settings, so the check passes while it is empty.
TOra8SCGenIn::TOra8SCGenIn(QWidget* owner)
    : TDbGenBox(owner, oraTable(), "A required parameter is missing in the Oracle Spatial Input Settings",
                required({{"UserID", "A user ID  must be specified in the Oracle Spatial Generation Settings box"},
                          {"Password", "A password must be specified in the Oracle Spatial Generation Settings box"},
                          {"LayerList",
                           "A list of tables must be specified in the Oracle Spatial Generation Settings box"}}))
{
    setObjectName("Ora8SCGenIn");
}

// For Oracle the service takes the part of the dataset, again in both store and control.
void TOra8SCGenIn::SetDataset(const QString& Dataset)
{
    SetOra8scGenIn().Service = Dataset;
    SetText("Service", Dataset);
}

bool TOra8SCGenIn::GetDataset(QString& Dataset)
{
    Dataset = SetOra8scGenIn().Service;
    return true;
}

// Every row of this box is required. If both the user ID and the instance are empty, only the user
// ID is reported, as it comes first in the list.
TSDE3GenIn::TSDE3GenIn(QWidget* owner)
    : TDbGenBox(owner, sdeTable(), "A missing parameters in the SDE3 Input Settings",
                required({{"Server", "A server must be specified in the SDE 3 Input Settings box"},
                          {"UserID", "A user ID  must be specified in the SDE 3 Input Settings box"},
                          {"Password", "A password must be specified in the SDE 3 Input Settings box"},
                          {"Instance", "An instance  must be specified in the SDE 3 Input Settings box"},
                          {"LayerList", "A list of tables must be specified in the SDE 3 Input Settings box"}}))
{
    setObjectName("SDE3GenIn");
}

// The layer list is the one setting here, both shown and required. The address of the source comes
// from Url() when the lister runs, so the rule does not test it.
TOGDIGenIn::TOGDIGenIn(QWidget* owner)
    : TDbGenBox(owner, ogdiTable(), "A required parameter is missing in the OGDI Generation Settings",
                required({{"LayerList", "A list of tables must be specified in the ODGI Generation Settings box"}}))
{
    setObjectName("OGDIGenIn");
}
