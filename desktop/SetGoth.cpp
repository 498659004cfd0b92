/*
 * Defines the GOTHIC input and output boxes as tables of rows plus lists of macro pairs, both
 * working on the same process-wide state structs. The connection rows are shared, while the input
 * box adds a query memo ruled by the All Objects switch. That switch overwrites the memo, so the
 * stored query has to be put back after the switch has been applied when the box is shown.
 */
#include "SetGoth.h"

#include <QCheckBox>

using namespace dbbox;

SetGothInState& SetGothIn()
{
    static SetGothInState unit;
    return unit;
}

SetGothOutState& SetGothOut()
{
    static SetGothOutState unit;
    return unit;
}

void ResetSetGothUnits()
{
    SetGothIn() = {};
    SetGothOut() = {};
}

const QString TGothIn::AllObjects =
    "{ (All | x:'simple' in x.classes) , (All | x:'graphic' in x.classes) } | unite";

namespace {

// The box name only completes the messages: the input box yields "A database number must be
// specified in the Gothic Input Settings box". The pointers must outlive the settings box, which
// those into the static units do.
std::vector<TBoxSetting> connection(QString* database, QString* user, QString* password, const QString& box)
{
    return {Required(FloatText("DatabaseName", "Database:", database, 0, 0), "A database number must be specified in the " + box),
            Required(TBoxSetting::Text("UserName", "Username:", {}, user), "A user name must be specified in the " + box),
            Password("Password", "Password:", password, "A password must be specified in the " + box)};
}

TBoxTable inTable()
{
    auto& u = SetGothIn();
    TBoxTable table;
    table.Caption = "GOTHIC Input Settings";
    AddGroup(table, "Database Connection:",
             connection(&u.DatabaseName, &u.UserName, &u.Password, "Gothic Input Settings box"));
    AddGroup(table, "GOTHIC Query String:",
             {Required(TBoxSetting::Memo("QueryStatement", "Query:", {}, &u.QueryStatement),
                       "A query statement must be specified in the Gothic Input Settings box"),
              TBoxSetting::Switch("All", "All Objects", {}, &u.All)});
    return table;
}

TDatabaseBoxSpec inSpec()
{
    auto& u = SetGothIn();
    TDatabaseBoxSpec design;
    design.Pairs = {Stored("_GOTHIC_IN_USERNAME", &u.UserName), Stored("_GOTHIC_IN_DATABASE", &u.DatabaseName),
                  Stored("_GOTHIC_IN_PASSWORD", &u.Password), Lines("_GOTHIC_IN_STATEMENT", &u.QueryStatement)};
    design.MissingInAddMacros = "A required parameter is missing in the Gothic Input Settings";
    // AllClick has to come first: it sets the memo's enabled state but also empties the memo when
    // All Objects is off, so the stored query is filled in afterwards. The cast holds because only
    // TGothIn is built with this spec.
    design.BeforeShow = [](TDatabaseSettingsBox& box) {
        static_cast<TGothIn&>(box).AllClick();
        if (!box.Checked("All"))
            box.SetLines("QueryStatement", SetGothIn().QueryStatement);
    };
    return design;
}

TBoxTable outTable()
{
    auto& u = SetGothOut();
    TBoxTable table;
    table.Caption = "GOTHIC Output Settings";
    table.Settings = connection(&u.DatabaseName, &u.UserName, &u.Password, "Gothic Output Settings box");
    return table;
}

TDatabaseBoxSpec outSpec()
{
    auto& u = SetGothOut();
    TDatabaseBoxSpec design;
    design.Pairs = {Stored("_GOTHIC_OUT_USERNAME", &u.UserName), Stored("_GOTHIC_OUT_PASSWORD", &u.Password),
                  Stored("_GOTHIC_OUT_DATABASE", &u.DatabaseName)};
    return design;
}

} // namespace

TGothIn::TGothIn(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, inTable(), inSpec())
{
    setObjectName("GothIn");
    // Qt emits clicked for user action but not for setChecked, so loading the switch from its
    // variable does not run AllClick; the BeforeShow step makes up for that.
    connect(static_cast<QCheckBox*>(Control("All")), &QCheckBox::clicked, this, [this] { AllClick(); });
}

void TGothIn::AllClick()
{
    const bool all = Checked("All");
    // Either way the memo's previous text is replaced, so a typed query does not come back by
    // switching All Objects on and off again.
    SetLines("QueryStatement", all ? QStringList{AllObjects} : QStringList{});
    Control("QueryStatement")->setEnabled(!all);
}

TGothOut::TGothOut(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, outTable(), outSpec())
{
    setObjectName("GothOut");
}
