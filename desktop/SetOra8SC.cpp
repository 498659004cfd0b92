/*
 * Defines the Oracle Spatial input and output boxes as row tables, checks and macro pairs over two
 * process-wide state structs. The dialog's dataset text doubles as the service name and passes in
 * and out through a shared pair of callbacks. After the base class has built the controls, each
 * constructor sets the Oracle8i mode from the short name; in the output box this changes which
 * controls are visible and how the index choices read.
 */
#include "SetOra8SC.h"

#include "ListerForms.h"

#include <QRadioButton>

using namespace dbbox;

SetOra8SCInState& SetOra8SCIn()
{
    static SetOra8SCInState unit;
    return unit;
}

SetOra8SCOutState& SetOra8SCOut()
{
    static SetOra8SCOutState unit;
    return unit;
}

void ResetSetOra8SCUnits()
{
    SetOra8SCIn() = {};
    SetOra8SCOut() = {};
}

namespace {

// Both boxes take the dialog's dataset text as their service and give it back.
void serviceAsDataset(TDatabaseBoxSpec& design, QString* service)
{
    // Variable and field are set together, so the box shows the new service at once. The captured
    // pointer leads into a static unit and so outlives the box.
    design.SetDataset = [service](TDatabaseSettingsBox& box, const QString& dataset) {
        *service = dataset;
        box.SetText("Service", dataset);
    };
    // Answers from the variable, not from the field, so text typed into Service counts here only
    // once it has been stored.
    design.GetDataset = [service](TDatabaseSettingsBox&, QString& dataset) {
        dataset = *service;
        return true;
    };
}

void browseTables(TDatabaseSettingsBox& box)
{
    QString tables;
    // The login is taken from the fields as they stand, so tables can be browsed before the box is
    // confirmed. The cast to TOra8SCIn holds because only the input table installs this callback.
    TfrmOra8LayerList(&box).RunForm(box.Text("Password"), box.Text("UserID"), static_cast<TOra8SCIn&>(box).Oracle8i,
                                    tables, box.Text("Service"));
    box.SetText("LayerList", tables);
}

// One bundle of pointers serves both the envelope rows and the envelope macro pairs, which keeps
// them on the same variables.
TSearchEnvelope envelope()
{
    auto& u = SetOra8SCIn();
    return {&u.LLX, &u.LLY, &u.Width, &u.Height, &u.UseEnvelope, &u.Clip};
}

TBoxTable inTable()
{
    auto& u = SetOra8SCIn();
    const QString name = "Oracle Spatial Input Settings box";
    TBoxTable table;
    table.Caption = "Oracle Spatial Input Settings";
    // Service is the one connection row not wrapped in Required, here and in the output box; user
    // ID and password each carry a message for the empty case.
    AddGroup(table, "Database Connection:",
             {TBoxSetting::Text("Service", "Service:", {}, &u.Service),
              Required(TBoxSetting::Text("UserID", "User ID:", {}, &u.UserID), "A user ID  must be specified in the " + name),
              Password("Password", "Password:", &u.Password, "A password must be specified in the " + name)});
    AddGroup(table, "Constraints:",
             TableConstraints(&u.LayerList, &u.WhereClause, "A list of tables must be specified in the " + name,
                              browseTables));
    AddGroup(table, "Envelope:", SearchEnvelope(envelope(), 9));
    return table;
}

TDatabaseBoxSpec inSpec()
{
    auto& u = SetOra8SCIn();
    TDatabaseBoxSpec design;
    design.Checks = SearchEnvelopeChecks("Oracle Spatial Input Settings box");
    design.Pairs = {Stored("_ORACLE_Service", &u.Service),
                  Stored("_ORACLE_UserName", &u.UserID),
                  Stored("_ORACLE_Password", &u.Password),
                  Stored("_ORACLE_WhereClause", &u.WhereClause),
                  Stored("_ORACLE_LayerList", &u.LayerList)};
    // The envelope pairs follow the fixed ones under the same "_ORACLE_" prefix. Moving out of
    // them is fine, as the temporary list lives until the loop ends and is then dropped.
    for (TBoxPair& pair : SearchEnvelopePairs("_ORACLE_", envelope()))
        design.Pairs.push_back(std::move(pair));
    design.MissingInAddMacros = "A required parameter is missing in the Oracle Spatial Input Settings";
    serviceAsDataset(design, &u.Service);
    design.Update = EnableSearchEnvelope;
    return design;
}

TBoxTable outTable()
{
    auto& u = SetOra8SCOut();
    const QString name = "Oracle Spatial Output Settings box";
    TBoxTable table;
    table.Caption = "Oracle Spatial Output Settings";
    AddGroup(table, "Database Connection:",
             {Required(TBoxSetting::Text("UserID", "User ID:", {}, &u.UserID), "A user ID must be specified in the " + name),
              Password("Password", "Password:", &u.Password, "A password must be specified in the " + name),
              TBoxSetting::Text("Service", "Service:", {}, &u.Service)});
    AddGroup(table, "Layer Parameters:",
             {NumberField("Dimension", "Dimension:", &u.Dimension, 1, 1), NumberField("Minx", "Minimum X:", &u.Minx, 9),
              NumberField("Miny", "Minimum Y:", &u.Miny, 9), NumberField("Maxx", "Maximum X:", &u.Maxx, 9),
              NumberField("Maxy", "Maximum Y:", &u.Maxy, 9), NumberField("Levels", "Indexing Levels:", &u.Levels, 0, 0, 16),
              NumberField("NumTiles", "Num Tiles:", &u.NumTiles, 0, 0, 16),
              TBoxSetting::Choice("Indexing", "Index Creation:", {}, &u.Indexing, {"None", "Incremental", "Populate"},
                                  {"no", "incremental", "yes"})});
    return table;
}

TDatabaseBoxSpec outSpec()
{
    auto& u = SetOra8SCOut();
    TDatabaseBoxSpec design;
    design.Checks = {{"Dimension must be either 2 or 3 in the Oracle Spatial Output Settings box",
                    [](const TDatabaseSettingsBox& box) {
                        // Compared exactly, so 2 and 3 pass while 2.5 or 4 brings up the message.
                        const long double dimension = box.Number("Dimension");
                        return dimension == 2 || dimension == 3;
                    }}};
    // Relies on Indexing being the last row of the output table; a row added after it would be
    // picked up here instead and written as "_ORACLE_Indicies". The table is built a second time
    // just to get this row, whose pointer leads to the same variable.
    const TBoxSetting indexing = outTable().Settings.back();
    design.Pairs = {Stored("_ORACLE_Service", &u.Service),
                  Stored("_ORACLE_UserName", &u.UserID),
                  Stored("_ORACLE_Password", &u.Password),
                  Number("_ORACLE_Levels", &u.Levels),
                  Number("_ORACLE_NumTiles", &u.NumTiles),
                  Number("_ORACLE_Minx", &u.Minx),
                  Number("_ORACLE_Miny", &u.Miny),
                  Number("_ORACLE_Maxx", &u.Maxx),
                  Number("_ORACLE_Maxy", &u.Maxy),
                  Number("_ORACLE_Dimension", &u.Dimension),
                  FromSetting("_ORACLE_Indicies", indexing)};
    design.MissingInAddMacros = "A missing parameter is present in the Oracle Spatial Output Settings";
    serviceAsDataset(design, &u.Service);
    return design;
}

} // namespace

TOra8SCIn::TOra8SCIn(QWidget* Owner, const QString& ShortName) : TDatabaseSettingsBox(Owner, inTable(), inSpec())
{
    setObjectName("Ora8SCIn");
    // The match is exact and case-sensitive; any other short name, the default empty one included,
    // leaves the Oracle8i mode off.
    SetOracle8i(ShortName == "ORACLE8I");
}

TOra8SCOut::TOra8SCOut(QWidget* Owner, const QString& ShortName) : TDatabaseSettingsBox(Owner, outTable(), outSpec())
{
    setObjectName("Ora8SCOut");
    LabelOf("NumTiles")->setObjectName("TileLab");
    // Must stay in the constructor body: it looks up the index buttons and the NumTiles row, which
    // exist only after the base class has built the controls.
    SetOracle8i(ShortName == "ORACLE8I");
}

void TOra8SCOut::SetOracle8i(bool On)
{
    Oracle8i = On;
    SetSettingVisible("NumTiles", On);
    // With the mode on there are two captions for three buttons: button 0 reads "No", button 1
    // "Yes" and button 2 is hidden. With it off all three are shown and get their full captions
    // back.
    const QStringList items = On ? QStringList{"No", "Yes"} : QStringList{"None", "Incremental", "Populate"};
    for (int i = 0; i < 3; ++i) {
        // The buttons are found by object name, "Indexing0" to "Indexing2", and used without a
        // null check, so the setting's name and its three choices must stay in step with this
        // loop.
        auto* button = findChild<QRadioButton*>("Indexing" + QString::number(i));
        button->setVisible(i < items.size());
        // Guards the list access, since items[2] would be out of range when there are only two
        // captions.
        if (i < items.size())
            button->setText(items[i]);
    }
}
