/*
 * Builds an input box that reads either a list of tables or a free-form query, with a search
 * rectangle and clipping. table() describes the controls and design() the checks, the macro pairs
 * and the dataset exchange, both over one shared state struct. The checks read the controls, while
 * the two switch pairs and the dataset read the state. The constructor adds the link between the
 * two check boxes that show the clip setting.
 */
#include "SetSwareIn.h"

#include "ListerForms.h"

#include <QCheckBox>

using namespace dbbox;

SetSwareInState& SetSwareIn()
{
    static SetSwareInState unit;
    return unit;
}

void ResetSetSwareInUnit()
{
    // Copies defaults into the same object, so pointers held by tables and pairs stay valid.
    SetSwareIn() = {};
}

namespace {

// Set up during static initialisation, so table() and design() must not run from the initialiser
// of a static object in another source file.
const QString box = "Spatialware Input Settings box";

void browseTables(TDatabaseSettingsBox& form)
{
    QString tables;
    // Uses the data source and the switch as they stand in the controls, stored or not.
    TfrmSwareLayerList(&form).RunForm(form.Text("DatabaseName"), form.Checked("SpatialTablesOnly"), tables);
    form.SetText("TableList", tables);
}

TBoxSetting shownOnly(TBoxSetting setting)
{
    // The setting is a copy, so the caller's own stays enabled. A disabled control is still loaded
    // and stored like the others.
    setting.Disabled = true;
    return setting;
}

TBoxTable table()
{
    auto& u = SetSwareIn();
    // OK stores this switch like any other setting, so it is set again before the controls load;
    // otherwise a new box would open with the last box's choice.
    u.SpatialTablesOnly = true;
    TBoxTable table;
    table.Caption = "SpatialWare Input Settings";
    TBoxSetting type = TBoxSetting::Choice("DatabaseType", "Database Type:", {}, &u.DatabaseType, {"Informix", "Oracle"});
    TBoxSetting version = TBoxSetting::Choice("SWVersion", "SpatialWare Version:", {}, &u.SWVersion, {"3.5", "4.0"});
    // Turns the choice into a labelled drop-down list instead of a radio group.
    type.Combo = version.Combo = true;
    // The password and user name share one string, so both show the same text; being disabled,
    // neither can be edited away from the other.
    TBoxSetting password = Password("Password", "Password:", &u.Vacant);
    AddGroup(table, "Database Connection:",
             {Required(TBoxSetting::Text("DatabaseName", "Datasource:", {}, &u.DatabaseName),
                       "A database name must be specified in the " + box),
              shownOnly(type), shownOnly(version), shownOnly(TBoxSetting::Text("UserName", "Username:", {}, &u.Vacant)),
              shownOnly(password)});
    TBoxSetting envelope = TBoxSetting::Switch("UseEnvelope", "Use Search Envelope", {}, &u.UseEnvelope);
    // Each toggle goes to the state at once, without waiting for OK, so Cancel does not take it
    // back.
    envelope.StoreAtOnce = true;
    AddGroup(table, "Tables:",
             {WithButton(TBoxSetting::Text("TableList", "Table List:", {}, &u.TableList), "LayerBrowse",
                         "Click to browse for tables", browseTables),
              TBoxSetting::Switch("SpatialTablesOnly", "Spatial Tables Only", {}, &u.SpatialTablesOnly), envelope,
              TBoxSetting::Switch("Clip2", "Clip To Search Envelope", {}, &u.Clip)});
    AddGroup(table, "Search Envelope:",
             {FloatText("LLX", "Minimum X:", &u.LLX, 9), FloatText("LLY", "Minimum Y:", &u.LLY, 9),
              FloatText("Width", "Width:", &u.Width, 9, 0), FloatText("Height", "Height:", &u.Height, 9, 0)});
    AddGroup(table, "Freeform Query:",
             {TBoxSetting::Text("FeatureType", "FeatureType:", {}, &u.FeatureType),
              TBoxSetting::Memo("SQLStatement", "SQL Statement:", {}, &u.SQLStatement),
              TBoxSetting::Switch("Clip", "Clip To Search Envelope", {}, &u.Clip)});
    // The table list names the identifiers.
    for (TBoxSetting& setting : table.Settings)
        setting.Identifiers = setting.Name == "TableList";
    return table;
}

TDatabaseBoxSpec design()
{
    auto& u = SetSwareIn();
    TDatabaseBoxSpec design;
    const QString width = "The width must be greater than 0 in the " + box;
    const QString height = "The height must be greater than 0 in the " + box;
    design.Checks = {
        {"A list of tables OR SQL Statement must be specified in the " + box,
         [](const TDatabaseSettingsBox& form) {
             // One of the two sources is enough, and both together pass as well.
             return !form.Text("TableList").isEmpty() || !form.Lines("SQLStatement").isEmpty();
         }},
        {"A feature type must be specified when an SQL Statement is used",
         [](const TDatabaseSettingsBox& form) {
             // Without a statement the feature type may stay empty; with one it may not.
             return form.Lines("SQLStatement").isEmpty() || !form.Text("FeatureType").isEmpty();
         }},
        PositiveWhen(width, "Width", "UseEnvelope"),
        PositiveWhen(height, "Height", "UseEnvelope"),
        PositiveWhen(width, "Width", "Clip"),
        PositiveWhen(height, "Height", "Clip"),
    };
    const auto unless = [](QString suffix, const bool* on, QString off) {
        // The pointer is captured and read when the pair is evaluated, so a later change of the
        // state counts. With Clip off the value is "noclip", with Clip on it is empty.
        return TBoxPair{std::move(suffix), [=](const TDatabaseSettingsBox&) { return *on ? QString() : off; }};
    };
    design.Pairs = {Fixed("_SPATIALWARE_SERVER_VERSION", "3.5"),
                  Fixed("_SPATIALWARE_SERVER_TYPE", "informix"),
                  Fixed("_SPATIALWARE_USERID", ""),
                  Fixed("_SPATIALWARE_PASSWORD", ""),
                  unless("_SPATIALWARE_NO_CLIP", &u.Clip, "noclip"),
                  unless("_SPATIALWARE_NO_ENVELOPE", &u.UseEnvelope, "noenvelope"),
                  Lines("_SPATIALWARE_SQL_STATEMENT", &u.SQLStatement),
                  Stored("_SPATIALWARE_FEATURE_TYPE", &u.FeatureType),
                  Stored("_SPATIALWARE_TABLELIST", &u.TableList),
                  Stored("_SPATIALWARE_MINX", &u.LLX),
                  Stored("_SPATIALWARE_MINY", &u.LLY),
                  EnvelopeMaximum("_SPATIALWARE_MAXX", "LLX", "Width"),
                  EnvelopeMaximum("_SPATIALWARE_MAXY", "LLY", "Height")};
    design.MissingInAddMacros = "A required parameter is missing in the Spatialware Input Settings";
    // Written to the state, so that GetDataset finds it without an OK, and to the control, so that
    // the box shows it.
    design.SetDataset = [](TDatabaseSettingsBox& form, const QString& dataset) {
        SetSwareIn().DatabaseName = dataset;
        form.SetText("DatabaseName", dataset);
    };
    // None of the pairs above carries DatabaseName; it leaves the box here, as the dataset. A name
    // typed in the box counts once OK has stored it.
    design.GetDataset = [](TDatabaseSettingsBox&, QString& dataset) {
        dataset = SetSwareIn().DatabaseName;
        return true;
    };
    return design;
}

} // namespace

TSwareIn::TSwareIn(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, table(), design())
{
    setObjectName("SwareIn");
    // Clip and Clip2 show one setting: either follows the other.
    auto* clip = static_cast<QCheckBox*>(Control("Clip"));
    auto* clip2 = static_cast<QCheckBox*>(Control("Clip2"));
    // The two links do not chase each other: setChecked with the present value emits no toggled,
    // so the echo ends after one step. Both boxes load from one variable and so start equal.
    connect(clip, &QCheckBox::toggled, clip2, &QCheckBox::setChecked);
    connect(clip2, &QCheckBox::toggled, clip, &QCheckBox::setChecked);
}
