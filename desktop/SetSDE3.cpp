/*
 * Builds the input and output boxes of one database format out of lists of settings that point
 * into two state structs. Each constructor hands the base class a table, which describes the
 * controls, and a spec, which lists the checks and the macro pairs. Both point at the same state
 * fields, so what the controls store is what the pairs name. The input side adds a table browse
 * and a search envelope, and the output side recalculates its grid sizes from the scale.
 */
#include "SetSDE3.h"

#include "FlEdit.h"
#include "ListerForms.h"

#include <QLineEdit>

using namespace dbbox;

// The one state all input boxes share. Its address stays fixed for the life of the program, which
// the pointers kept in tables and pairs depend on.
SetSDE3InState& SetSDE3In()
{
    static SetSDE3InState unit;
    return unit;
}

SetSDE3OutState& SetSDE3Out()
{
    static SetSDE3OutState unit;
    return unit;
}

void ResetSetSDE3Units()
{
    // Assigning fresh values keeps both objects where they are, so pointers into them stay good.
    // The defaults of the structs come back, such as Instance "esri_sde" and Scale 100.
    SetSDE3In() = {};
    SetSDE3Out() = {};
}

namespace {

// The connection group both boxes share; Box names the box in the warnings.
std::vector<TBoxSetting> connection(QString* server, QString* user, QString* password, QString* instance,
                                    const QString& box, const char* userGap)
{
    // userGap is all that stands between "A user ID" and "must", so it has to bring its own
    // spaces: the input box passes two and the output box one.
    return {
        Required(TBoxSetting::Text("Server", "Server:", {}, server), "A server must be specified in the " + box),
        Required(TBoxSetting::Text("UserID", "User ID:", {}, user),
                 QString("A user ID") + userGap + "must be specified in the " + box),
        Password("Password", "Password:", password, "A password must be specified in the " + box),
        Required(TBoxSetting::Text("Instance", "Instance Name:", {}, instance),
                 "An instance  must be specified in the " + box),
    };
}

void browseTables(TDatabaseSettingsBox& box)
{
    // The connection is read from the controls, so a browse uses what is typed now, before OK has
    // stored it. The dataset has no control in this box and comes from the state. The result
    // replaces the text of the list.
    QString tables;
    TfrmLayerList(&box).RunForm(box.Text("Password"), SetSDE3In().Dataset, box.Text("UserID"), box.Text("Instance"),
                                box.Text("Server"), tables);
    box.SetText("LayerList", tables);
}

// One bundle of pointers for the controls and the macro pairs, which keeps both on the same
// fields. The order must follow the members of TSearchEnvelope: two swapped pointers of one type
// would still compile.
TSearchEnvelope envelope()
{
    auto& u = SetSDE3In();
    return {&u.LLX, &u.LLY, &u.Width, &u.Height, &u.UseEnvelope, &u.Clip};
}

TBoxTable inTable()
{
    auto& u = SetSDE3In();
    const QString name = "SDE 3 Input Settings box";
    TBoxTable table;
    table.Caption = "SDE Input Settings";
    AddGroup(table, "Database Connection:", connection(&u.Server, &u.UserID, &u.Password, &u.Instance, name, "  "));
    AddGroup(table, "Constraints:",
             TableConstraints(&u.LayerList, &u.WhereClause, "A list of tables must be specified in the " + name,
                              browseTables));
    AddGroup(table, "Envelope:", SearchEnvelope(envelope(), 10));
    return table;
}

TDatabaseBoxSpec inSpec()
{
    auto& u = SetSDE3In();
    TDatabaseBoxSpec design;
    design.Checks = SearchEnvelopeChecks("SDE 3 Input Settings box");
    design.Pairs = {Stored("_SDE3Server", &u.Server),
                  Stored("_SDE3UserName", &u.UserID),
                  Stored("_SDE3Password", &u.Password),
                  Stored("_SDE3Instance", &u.Instance),
                  Stored("_SDE3WhereClause", &u.WhereClause),
                  Stored("_SDE3LayerList", &u.LayerList)};
    // Taken by non-const reference so that each pair can be moved out of the temporary list.
    for (TBoxPair& pair : SearchEnvelopePairs("_SDE3", envelope()))
        design.Pairs.push_back(std::move(pair));
    design.MissingInAddMacros = "A required parameter is missing in the SDE3 Input Settings";
    // Goes straight to the state, where browseTables picks it up.
    design.SetDataset = [](TDatabaseSettingsBox&, const QString& dataset) { SetSDE3In().Dataset = dataset; };
    design.Update = EnableSearchEnvelope;
    return design;
}

TBoxTable outTable()
{
    auto& u = SetSDE3Out();
    TBoxTable table;
    table.Caption = "SDE Output Settings";
    AddGroup(table, "Database Connection:",
             connection(&u.Server, &u.UserID, &u.Password, &u.Instance, "SDE 3 Output Settings box", " "));
    // ScaleExit finds these fields by name, so renaming "Scale", "Grid", "Grid1" or "Grid2" means
    // changing it too. The control "Grid" holds Grid0.
    AddGroup(table, "Table Parameters:",
             {Required(TBoxSetting::Text("Config", "Configuration:", {}, &u.Config),
                       "A configuration keyword must be specified in the SDE 3 Output Settings box"),
              NumberField("Dimension", "Dimension:", &u.Dimension, 1, 1), NumberField("XOrigin", "Minimum X:", &u.XOrigin, 1),
              NumberField("YOrigin", "Minimum Y:", &u.YOrigin, 1), NumberField("Scale", "Scale:", &u.Scale, 12, 0),
              NumberField("Grid", "Grid 0 Size:", &u.Grid0, 10, 0), NumberField("Grid1", "Grid 1 Size:", &u.Grid1, 10, 0),
              NumberField("Grid2", "Grid 2 Size:", &u.Grid2, 10, 0)});
    return table;
}

TDatabaseBoxSpec outSpec()
{
    auto& u = SetSDE3Out();
    TDatabaseBoxSpec design;
    // The test gives true for a good value and reads the control, not the state. The exact
    // comparison works because 2 and 3 have exact floating-point forms; 2.5 fails.
    design.Checks = {{"Dimension must be either 2 or 3 in the SDE 3 Output Settings box",
                    [](const TDatabaseSettingsBox& box) {
                        const long double dimension = box.Number("Dimension");
                        return dimension == 2 || dimension == 3;
                    }}};
    design.Pairs = {Stored("_SDE3Server", &u.Server),     Stored("_SDE3UserName", &u.UserID),
                  Stored("_SDE3Password", &u.Password), Stored("_SDE3Instance", &u.Instance),
                  Stored("_SDE3Config", &u.Config),     Number("_SDE3Scale", &u.Scale),
                  Number("_SDE3Grid0", &u.Grid0),       Number("_SDE3Grid1", &u.Grid1),
                  Number("_SDE3Grid2", &u.Grid2),       Number("_SDE3XOrigin", &u.XOrigin),
                  Number("_SDE3YOrigin", &u.YOrigin),   Number("_SDE3Dimension", &u.Dimension)};
    design.MissingInAddMacros = "A missing parameters in the SDE3 Output Settings";
    return design;
}

void setNumber(TTableSettingsBox& box, const char* name, long double value)
{
    // The cast is unchecked: name must be that of a number field of this box.
    static_cast<TFloatEdit*>(box.Control(name))->SetValue(value);
}

} // namespace

TSDE3In::TSDE3In(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, inTable(), inSpec())
{
    setObjectName("SDE3In");
}

TSDE3Out::TSDE3Out(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, outTable(), outSpec())
{
    setObjectName("SDE3Out");
    // editingFinished comes when the user presses Enter or leaves the field, not when code sets
    // the text. Loading stored settings therefore keeps stored grid sizes that do not match the
    // scale.
    connect(static_cast<QLineEdit*>(Control("Scale")), &QLineEdit::editingFinished, this, [this] { ScaleExit(); });
}

void TSDE3Out::ScaleExit()
{
    const long double scale = Number("Scale");
    // Also keeps the division below from dividing by zero.
    if (scale <= 0)
        return;
    // A scale of 100 gives 100, 1000 and 10000, the defaults of the state; 50 gives 200, 2000 and
    // 20000. The sizes go to the controls, and the state gets them when the box is accepted.
    const long double grid0 = 10000 / scale;
    setNumber(*this, "Grid", grid0);
    setNumber(*this, "Grid1", grid0 * 10);
    setNumber(*this, "Grid2", grid0 * 100);
}
