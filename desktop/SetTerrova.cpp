/*
 * Builds the input and output boxes for an ODBC database, with browse buttons that fill the
 * server, schema and table fields from lister commands. A browse first checks that the fields it
 * depends on are filled, then runs the lister and puts the choice in its field. The table list
 * depends on the schema, so a schema change empties it, whether it is typed or browsed. The tables
 * and specs point into two shared state structs, one for each box.
 */
#include "SetTerrova.h"

#include "ListerForms.h"

#include "vcl/Dialogs.h"

#include <QLineEdit>

#include <algorithm>

using namespace dbbox;
using namespace vcl;

// One state for all input boxes; its fixed address is what the tables and pairs point into.
SetTerrovaInState& SetTerrovaIn()
{
    static SetTerrovaInState unit;
    return unit;
}

SetTerrovaOutState& SetTerrovaOut()
{
    static SetTerrovaOutState unit;
    return unit;
}

void ResetSetTerrovaUnits()
{
    // The objects keep their addresses and take their defaults again, among them Rollback on and
    // Abort off.
    SetTerrovaIn() = {};
    SetTerrovaOut() = {};
}

namespace {

// The fields a browse needs, each with its warning; false at the first empty one.
bool filled(const TDatabaseSettingsBox& box, std::initializer_list<std::pair<const char*, const char*>> fields,
            const QString& browsing)
{
    // The order of the fields decides which warning comes first. With a server but no user ID or
    // password, the user sees "A user ID must be specified before browsing for schemas" and
    // nothing about the password. A name the box does not have reads as empty too.
    for (const auto& [name, what] : fields)
        if (box.Text(name).isEmpty()) {
            MessageDlg(QString(what) + " must be specified before browsing for " + browsing, TMsgDlgType::mtWarning,
                       mbOK);
            return false;
        }
    return true;
}

QString takeChoice(TDatabaseSettingsBox& box, const char* field, const TListerCommand& command, const QString& caption,
                   const QString& line1, const QString& line2, bool several)
{
    QString choice;
    TfrmGeneralList(&box).RunForm(command, caption, line1, line2, several, choice);
    // An empty choice leaves the field as it was. It is still returned, so that the caller can
    // tell that nothing was chosen.
    if (!choice.isEmpty())
        box.SetText(field, choice);
    return choice;
}

// The plug-in names a schema by its first 8 characters, upper case (as the database does an unquoted
// name): the field shows the schema that will be read or written.
const int schemaNameLength = 8;
const QString schemaNote = "A schema is named in upper case, by its first 8 characters.";
const QString rollbackNote = "With Rollback a run that fails, for whatever reason, leaves every table as it was; "
                             "without it the rows written before the failure stay, counted in the log.";

QString pluginSchemaName(const QString& schema)
{
    // Trimmed before it is cut, so leading blanks do not use up the 8 characters: "  sales_north"
    // becomes "SALES_NO".
    return schema.trimmed().left(schemaNameLength).toUpper();
}

// The table list belongs to its schema: another schema, typed or chosen, empties it.
void forgetTables(TDatabaseSettingsBox& box)
{
    // browseSchemas serves both boxes, and the output box has no table list.
    if (box.Control("TableList"))
        box.SetText("TableList", "");
}

void browseServers(TDatabaseSettingsBox& box)
{
    takeChoice(box, "Server", DsnscoutCommand(), "ODBC Servers", "Obtaining ODBC Server List", "", false);
}

void browseSchemas(TDatabaseSettingsBox& box)
{
    if (!filled(box, {{"Server", "A server"}, {"UserID", "A user ID"}, {"Password", "A password"}}, "schemas"))
        return;
    const QString server = box.Text("Server");
    // Read before takeChoice, which overwrites the field with the raw choice.
    const QString before = box.Text("Schema");
    const QString choice =
        takeChoice(box, "Schema", OwnerscoutCommand(server, box.Text("UserID"), box.Text("Password")),
                   server + " Schemas", "Obtaining Schema List From", "ODBC Server " + server, false);
    if (choice.isEmpty())
        return;
    // The raw choice is brought to the plug-in's form before the comparison. If the field held
    // "SALES" and the user picks "sales", the name ends up the same and the table list stays.
    box.SetText("Schema", pluginSchemaName(choice));
    // Needed here because setText does not emit textEdited, the signal on which the input box
    // empties its list for a typed schema.
    if (box.Text("Schema") != before)
        forgetTables(box);
}

// A line of text in the box, named for tests.
TBoxSetting noteRow(const QString& name, QString& text)
{
    // The row keeps a pointer to text, so the string must outlive each box that shows it. The
    // label is loaded and stored like any text setting, which writes the same words back.
    TBoxSetting row = TBoxSetting::Text(name, {}, {}, &text);
    row.TextKind = TTextKind::Label;
    return row;
}

TBoxSetting schemaNoteRow()
{
    // A writable static copy: the setting stores through a non-const pointer, which a constant
    // cannot give.
    static QString note = schemaNote;
    return noteRow("SchemaNote", note);
}

void browseTables(TDatabaseSettingsBox& box)
{
    // The schema is required as well, since the lister command takes it.
    if (!filled(box, {{"Server", "A server"}, {"UserID", "A user ID"}, {"Password", "A password"}, {"Schema", "A schema"}},
                "tables"))
        return;
    const QString place = box.Text("Server") + " - " + box.Text("Schema");
    // The last argument allows several tables to be chosen, unlike the server and schema browses.
    takeChoice(box, "TableList",
               RelscoutCommand(box.Text("Server"), box.Text("UserID"), box.Text("Password"), box.Text("Schema")),
               place + " Tables", "Obtaining Table List From", place, true);
}

// The three rows both boxes start with. The pointers decide whose state they fill, and box
// completes the warnings.
std::vector<TBoxSetting> connection(QString* server, QString* user, QString* password, const QString& box,
                                    const QString& serverHint)
{
    return {WithButton(Required(TBoxSetting::Text("Server", "ODBC Server:", {}, server),
                                "A server must be specified in the " + box),
                       "ODBCBrowse", serverHint, browseServers),
            Required(TBoxSetting::Text("UserID", "User ID:", {}, user), "A user ID  must be specified in the " + box),
            Password("Password", "Password:", password, "A password must be specified in the " + box)};
}

TBoxTable inTable()
{
    auto& u = SetTerrovaIn();
    const QString box = "Terrova Input Settings box";
    TBoxTable table;
    table.Caption = "Terrova Input Settings";
    AddGroup(table, "Database Connection:",
             connection(&u.Server, &u.UserID, &u.Password, box, "Click to browse for an ODBC Server"));
    AddGroup(table, "Tables:",
             {WithButton(TBoxSetting::Text("TableList", "TableList:", {}, &u.TableList), "TableBrowse",
                         "Click to browse for tables", browseTables),
              WithButton(Required(TBoxSetting::Text("Schema", "Schema:", {}, &u.Schema),
                                  "A schema must be specified in the " + box),
                         "SchemaBrowse", "Click to browse for a schema", browseSchemas),
              schemaNoteRow()});
    AddGroup(table, "SQL Statement:", {TBoxSetting::Memo("SQLStatement", "SQL Statement:", {}, &u.SQLStatement)});
    return table;
}

TDatabaseBoxSpec inSpec()
{
    auto& u = SetTerrovaIn();
    TDatabaseBoxSpec design;
    design.Pairs = {Stored("_TV_RD_Server", &u.Server),   Stored("_TV_RD_UserName", &u.UserID),
                  Stored("_TV_RD_Password", &u.Password), Stored("_TV_RD_Schema", &u.Schema),
                  Stored("_TV_RD_TableList", &u.TableList), Lines("_TV_RD_SQL_Statement", &u.SQLStatement)};
    design.MissingInAddMacros = "A missing parameters in the Terrova Input Settings";
    return design;
}

TBoxTable outTable()
{
    auto& u = SetTerrovaOut();
    const QString box = "Terrova Output Settings box";
    TBoxTable table;
    table.Caption = "Terrova Output Settings";
    // Collected first so that the schema and its note can join the connection rows in one group.
    std::vector<TBoxSetting> settings = connection(&u.Server, &u.UserID, &u.Password, box, "Click to browse for layers");
    settings.push_back(WithButton(Required(TBoxSetting::Text("Schema", "Schema:", {}, &u.Schema),
                                           "An schema must be specified in the " + box),
                                  "SchemaBrowse", "Click to browse for layers", browseSchemas));
    settings.push_back(schemaNoteRow());
    AddGroup(table, "Database Connection:", settings);
    // The words of a switch stand in the order off, on. The defaults, Abort off and Rollback on,
    // therefore give "CONTINUE" and "ROLLBACK".
    AddGroup(table, "On Error:",
             {TBoxSetting::Switch("Abort", "Abort", {}, &u.Abort, {"CONTINUE", "ABORT"}),
              TBoxSetting::Switch("Rollback", "Rollback", {}, &u.Rollback, {"COMMIT", "ROLLBACK"}),
              noteRow("RollbackNote", []() -> QString& {
                  static QString note = rollbackNote;
                  return note;
              }())});
    // Added without AddGroup, so the choice stands outside both groups. The words match the items
    // by position: Mode 0 is "Insert" on screen and "INSERT" in the macro.
    table.Settings.push_back(TBoxSetting::Choice("Mode", "Writer Mode:", {}, &u.Mode, {"Insert", "Delete", "Update"},
                                                 {"INSERT", "DELETE", "UPDATE"}));
    return table;
}

const TBoxSetting& setting(const TBoxTable& table, const QString& name)
{
    // The name must exist in the table, as the result of the search is not tested. The reference
    // lives only as long as the table does.
    return *std::find_if(table.Settings.begin(), table.Settings.end(),
                         [&](const TBoxSetting& setting) { return setting.Name == name; });
}

TDatabaseBoxSpec outSpec()
{
    auto& u = SetTerrovaOut();
    // Built again to take three settings out of it, so that their macro words are written in one
    // place. Its pointers lead to the same state as those of the table the box shows.
    const TBoxTable table = outTable();
    TDatabaseBoxSpec design;
    design.Pairs = {Stored("_TV_WR_Server", &u.Server),
                  Stored("_TV_WR_UserName", &u.UserID),
                  Stored("_TV_WR_Password", &u.Password),
                  Stored("_TV_WR_Schema", &u.Schema),
                  FromSetting("_TV_WR_Abort", setting(table, "Abort")),
                  FromSetting("_TV_WR_Rollback", setting(table, "Rollback")),
                  FromSetting("_TV_WR_Mode", setting(table, "Mode"))};
    design.MissingInAddMacros = "A missing parameters in the Terrova Output Settings";
    return design;
}

} // namespace

// The table and the spec come from free functions, since they are needed before the base class
// exists.
TTerrovaIn::TTerrovaIn(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, inTable(), inSpec())
{
    setObjectName("TerrovaIn");
    // Typed by the user only: loading the stored settings keeps their table list.
    if (auto* schema = qobject_cast<QLineEdit*>(Control("Schema")))
        connect(schema, &QLineEdit::textEdited, this, [this] { forgetTables(*this); });
}

// Has no table list, so typing another schema leaves nothing to empty.
TTerrovaOut::TTerrovaOut(QWidget* Owner, const QString&) : TDatabaseSettingsBox(Owner, outTable(), outSpec())
{
    setObjectName("TerrovaOut");
}
