/*
 * Runs external listing commands to find the layers or tables of a data source and lets the user
 * pick from the result. A pick list's RunForm clears its result, runs the matching wait form, and
 * passes the lines of the output file to Choose, whose answer goes back through a reference
 * parameter. The wait forms show the connection details and call Run with a command and a key
 * built from the request. An empty output file name ends the pick list's RunForm early, before a
 * choice is offered.
 */
#include "ListerForms.h"

#include "vcl/Dialogs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>

#include <initializer_list>
#include <utility>

using namespace vcl;

namespace {

const QString layerListFailure = "Unable to determine layer list : ";
const QString tableListFailure = "Unable to determine table list : ";
const QString oneTableNeeded = "At least one table must be selected";

// The first missing part's message, shown in an information box; false when one is missing.
bool connectionComplete(std::initializer_list<std::pair<const QString&, const char*>> parts)
{
    // Parts are tested in the order given, so one box appears at most, for the first empty part.
    for (const auto& [value, message] : parts)
        if (value.isEmpty()) {
            MessageDlg(message, TMsgDlgType::mtInformation, mbOK);
            return false;
        }
    return true;
}

} // namespace

// ---- wait forms ----

TfrmGetOGDILayers::TfrmGetOGDILayers(QWidget* Owner)
    : TListerWaitForm(Owner, TListerUnit::OGDILayers, "ogd", "OGDI Layer List Extraction", layerListFailure)
{
    setObjectName("frmGetOGDILayers");
    Connection->setTitle("OGDI Connection:");
}

void TfrmGetOGDILayers::RunForm(const QString& Url, QString& OutputFile)
{
    AddConnectionField("URL:", "Server", Url);
    // The URL is all that distinguishes one request from another here, so it serves as the key
    // unchanged.
    OutputFile = Run(UrlscoutCommand(Url), Url);
}

TfrmGetLayers::TfrmGetLayers(QWidget* Owner)
    : TListerWaitForm(Owner, TListerUnit::Layers, "sde", "SDE Table List Extraction", tableListFailure)
{
    setObjectName("frmGetLayers");
}

void TfrmGetLayers::RunForm(const QString& Password, const QString& Dataset, const QString& User,
                            const QString& Instance, const QString& Server, QString& OutputFile)
{
    AddConnectionField("Server:", "Server", Server);
    AddConnectionField("User ID:", "UserID", User);
    AddConnectionField("Dataset:", "Dataset", Dataset);
    AddConnectionField("Instance Name:", "Instance", Instance);
    // Every part of the request enters the key, so changing any one of them changes it. Parts s,
    // u, d, p and i give "s@u@d@p@i". The password is in the key but not among the fields shown.
    const QString key = QStringList{Server, User, Dataset, Password, Instance}.join('@');
    OutputFile = Run(LayerscoutCommand(Server, Instance, Dataset, User, Password), key);
}

TfrmGetSwareLayers::TfrmGetSwareLayers(QWidget* Owner)
    : TListerWaitForm(Owner, TListerUnit::SwareLayers, "ora", "SpatialWare Table List Extraction", tableListFailure)
{
    setObjectName("frmGetSwareLayers");
}

void TfrmGetSwareLayers::RunForm(const QString& Database, bool SpatialTablesOnly, QString& OutputFile, bool Force)
{
    AddConnectionField("Datasource:", "DBName", Database);
    // The table filter is part of the key because it changes the command: database "db" gives
    // "db@Y" for spatial tables only and "db@N" otherwise.
    const QString key = Database + "@" + (SpatialTablesOnly ? "Y" : "N");
    OutputFile = Run(TabscoutCommand(Database, SpatialTablesOnly), key, Force);
}

TfrmGetOra8Layers::TfrmGetOra8Layers(QWidget* Owner)
    : TListerWaitForm(Owner, TListerUnit::Ora8Layers, "ora", "Oracle Spatial Table List Extraction",
                      tableListFailure)
{
    setObjectName("frmGetOra8Layers");
}

void TfrmGetOra8Layers::RunForm(const QString& Password, const QString& User, bool Oracle8i, QString& OutputFile,
                                const QString& Service)
{
    AddConnectionField("Service:", "Service", Service);
    AddConnectionField("User ID:", "UserID", User);
    // The suffix keeps the two Oracle modes apart: "s@u@p@O" with Oracle8i set, "s@u@p" without.
    // An empty service leaves a leading "@".
    const QString key = QStringList{Service, User, Password}.join('@') + (Oracle8i ? "@O" : "");
    OutputFile = Run(SdoscoutCommand(Service, User, Password, Oracle8i), key);
}

TfrmCatchOutput::TfrmCatchOutput(QWidget* Owner)
    : TListerWaitForm(Owner, TListerUnit::CatchOutput, "sde", QString(), "Unable to get list: ")
{
    setObjectName("frmCatchOutput");
    CloseOnAbort = true;
    Connection->setTitle(QString());
}

// Works for any ready-made command: the caller supplies the title and two lines of text in place
// of connection fields, and the command supplies its own key.
void TfrmCatchOutput::RunForm(const TListerCommand& Command, const QString& Caption, const QString& WaitLine1,
                              const QString& WaitLine2, QString& OutputFile)
{
    setWindowTitle(Caption);
    // The cast is unchecked, so it relies on the group box of the base form being laid out with a
    // QFormLayout.
    auto* layout = static_cast<QFormLayout*>(Connection->layout());
    for (const auto& [name, text] : {std::pair{"WaitMessage1", WaitLine1}, std::pair{"WaitMessage2", WaitLine2}}) {
        auto* label = new QLabel(text, Connection);
        label->setObjectName(name);
        layout->addRow(label);
    }
    OutputFile = Run(Command, Command.Key());
}

// ---- pick lists ----

TfrmOGDILayerList::TfrmOGDILayerList(QWidget* Owner)
    : TPickListForm(Owner, "OGDI Layer List", "Layers", "At least one layer must be selected")
{
    setObjectName("frmOGDILayerList");
}

// Returns the chosen layers and the bounds of the source. When the URL is empty or no output file
// results, Layers is empty and the four bounds keep the caller's values.
void TfrmOGDILayerList::RunForm(const QString& Url, QString& Layers, QString& MinX, QString& MinY, QString& MaxX,
                                QString& MaxY)
{
    Layers.clear();
    if (!connectionComplete({{Url, "An OGDI source URL must be entered before browsing layers"}}))
        return;
    QString file;
    // The wait form is a temporary, destroyed at the end of this statement, so it is gone before
    // the pick list is shown.
    TfrmGetOGDILayers(this).RunForm(Url, file);
    if (file.isEmpty())
        return;
    QStringList lines = TakeListerOutput(file);
    MinX = MinY = MaxX = MaxY = "(Unknown)";
    // Four lines would be bounds without a layer, so at least five are needed. With "roads",
    // "rivers", "60", "40", "10", "-5", MaxY is "(60)", MinY "(40)", MaxX "(10)" and MinX "(-5)",
    // and the first two lines remain as choices.
    if (lines.size() > 4) {
        // The tool writes the bounds last: north, south, east, west.
        const QStringList bounds = lines.mid(lines.size() - 4);
        MaxY = "(" + bounds[0] + ")";
        MinY = "(" + bounds[1] + ")";
        MaxX = "(" + bounds[2] + ")";
        MinX = "(" + bounds[3] + ")";
        lines.resize(lines.size() - 4);
    } else {
        // Too few lines for a layer and its bounds: none is offered as a layer, and the bounds
        // stay "(Unknown)".
        lines.clear();
    }
    Layers = Choose(lines);
}

TfrmLayerList::TfrmLayerList(QWidget* Owner) : TPickListForm(Owner, "SDE Table List", "Layers", oneTableNeeded)
{
    setObjectName("frmLayerList");
}

// All five parts are required, and the password is asked for first. Tables stays empty when a part
// is missing or the wait form gives no output file.
void TfrmLayerList::RunForm(const QString& Password, const QString& Dataset, const QString& User,
                            const QString& Instance, const QString& Server, QString& Tables)
{
    Tables.clear();
    if (!connectionComplete({{Password, "A password must be entered before browsing tables"},
                             {Dataset, "A dataset name must be entered before browsing tables"},
                             {User, "A user name must be entered before browsing tables"},
                             {Instance, "An instance name must be entered before browsing tables"},
                             {Server, "A server name must be entered before browsing tables"}}))
        return;
    QString file;
    TfrmGetLayers(this).RunForm(Password, Dataset, User, Instance, Server, file);
    if (!file.isEmpty())
        Tables = Choose(TakeListerOutput(file));
}

// Differs from the other pick lists in the extra constructor argument and in its RunForm, which
// can repeat the listing.
TfrmSwareLayerList::TfrmSwareLayerList(QWidget* Owner)
    : TPickListForm(Owner, "Spatialware Table List", "Layers", oneTableNeeded, true)
{
    setObjectName("frmSwareLayerList");
}

void TfrmSwareLayerList::RunForm(const QString& Database, bool SpatialTablesOnly, QString& Tables)
{
    Tables.clear();
    // The first listing is not forced; each repeat after a refresh is. The flag is passed on to
    // Run beside the key, which is the same on every pass because neither the database nor the
    // table filter changes.
    bool force = false;
    do {
        if (!connectionComplete({{Database, "A database name must be entered before browsing tables"}}))
            return;
        QString file;
        TfrmGetSwareLayers(this).RunForm(Database, SpatialTablesOnly, file, force);
        if (file.isEmpty())
            return;
        Tables = Choose(TakeListerOutput(file));
        force = true;
    } while (Refreshed);
}

TfrmOra8LayerList::TfrmOra8LayerList(QWidget* Owner)
    : TPickListForm(Owner, "Oracle Spatial Table List", "Layers", oneTableNeeded)
{
    setObjectName("frmOra8LayerList");
}

void TfrmOra8LayerList::RunForm(const QString& Password, const QString& User, bool Oracle8i, QString& Tables,
                                const QString& Service)
{
    Tables.clear();
    // The service is not checked, so it may be empty and is passed on that way to the command.
    if (!connectionComplete({{Password, "A password must be entered before browsing tables"},
                             {User, "A user name must be entered before browsing tables"}}))
        return;
    QString file;
    TfrmGetOra8Layers(this).RunForm(Password, User, Oracle8i, file, Service);
    if (!file.isEmpty())
        Tables = Choose(TakeListerOutput(file));
}

TfrmGeneralList::TfrmGeneralList(QWidget* Owner)
    : TPickListForm(Owner, QString(), "Choices", "At least one must be selected")
{
    setObjectName("frmGeneralList");
}

// Has no connection check, since the command arrives complete. The caption titles the wait form
// first and then this list, whose constructor sets no title text.
void TfrmGeneralList::RunForm(const TListerCommand& Command, const QString& Caption, const QString& WaitLine1,
                              const QString& WaitLine2, bool MultiSelect, QString& Choice)
{
    Choice.clear();
    QString file;
    TfrmCatchOutput(this).RunForm(Command, Caption, WaitLine1, WaitLine2, file);
    if (file.isEmpty())
        return;
    setWindowTitle(Caption);
    // Set before Choose, so that the list already has the right mode when the user picks: several
    // entries with MultiSelect, otherwise a single one.
    List->setSelectionMode(MultiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    Choice = Choose(TakeListerOutput(file));
}
