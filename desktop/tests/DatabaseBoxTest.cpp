// The settings boxes of the database formats: one table of (box, stored settings) and the pairs,
// identifiers and keyword they give, Cancel keeping the settings, the checks in order with the
// boxes' own warnings, and the handlers that do more than store a value.
#include "SetGoth.h"
#include "SetOGDIIn.h"
#include "SetOra8SC.h"
#include "SetSDE3.h"
#include "SetSwareIn.h"
#include "SetTerrova.h"

#include "FlEdit.h"
#include "Listers.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace vcl;

// Declared in the global namespace, where QString lives, so that googletest finds it by
// argument-dependent lookup and uses it to print texts in failure messages.
void PrintTo(const QString& text, std::ostream* out);

namespace {

// The settings live in units that outlive the boxes. Besides running around each test, this runs
// before each case of the two large tables; otherwise a server stored by one case would satisfy
// the check that the next one expects to fail.
void resetUnits()
{
    ResetSetSDE3Units();
    ResetSetOra8SCUnits();
    ResetSetOGDIInUnit();
    ResetSetSwareInUnit();
    ResetSetGothUnits();
    ResetSetTerrovaUnits();
    ResetListerUnits();
}

using MakeBox = std::function<TDatabaseSettingsBox*()>;

// Gives a function that makes the box instead of the box itself. A box takes the stored settings
// into its controls when it is made, so a case has to fill the unit first. shortName is captured
// by value because the function outlives this call, and the caller owns the box it gets.
template <class Box> MakeBox make(const QString& shortName = {})
{
    return [shortName] { return new Box(nullptr, shortName); };
}

class DatabaseBoxTest : public ::testing::Test {
protected:
    void SetUp() override { resetUnits(); }
    void TearDown() override { resetUnits(); }
    test::ScriptedUi ui_;
};

// One box with its stored settings and the output expected from them. store runs after a reset and
// before box, so settings it does not name have their defaults, and these appear in plain too.
struct PairsCase {
    const char* name;
    MakeBox box;
    std::function<void()> store;
    QStringList plain;       // names and values, as the parameter file takes them
    QStringList identifiers; // what AddIdentifiers gives
};

// Each text edit of a box receives a new text, each check box flips, each number changes; settings
// stored at once are left alone.
void editEverything(TTableSettingsBox& box)
{
    for (const TBoxSetting& setting : box.Table().Settings) {
        // Such a setting goes into the unit as soon as its control changes and Cancel does not
        // take it back, so editing it would rightly change the pairs of the second round.
        if (setting.StoreAtOnce)
            continue;
        QWidget* control = box.Control(setting.Name);
        // Numbers are tried first so that a numeric field gets a number and not the text "edited".
        // Adding 7 changes the value whatever it was. Controls of other kinds, such as radio
        // buttons, are left as they are.
        if (auto* number = dynamic_cast<TFloatEdit*>(control))
            number->SetValue(number->Value() + 7);
        else if (auto* edit = dynamic_cast<QLineEdit*>(control))
            edit->setText("edited");
        else if (auto* check = dynamic_cast<QCheckBox*>(control))
            check->setChecked(!check->isChecked());
    }
}

// Each case runs twice on the same box: the first round checks the pairs from the stored settings,
// then everything is edited and cancelled, and the second round must give the same pairs. An edit
// that reached the unit in spite of Cancel would show up there.
TEST_F(DatabaseBoxTest, StoredSettingsGiveThePairsAndCancelKeepsThem)
{
    const PairsCase cases[] = {
        {"SDE input, envelope on",
         make<TSDE3In>(),
         [] {
             auto& u = SetSDE3In();
             u.Server = "gis.example", u.UserID = "ann", u.Password = "pw 1", u.LayerList = "ANN.ROADS:ANN.RIVERS";
             // The unit holds a corner and a size, the pairs hold two corners: 10 + 5 gives the
             // maximum X 15, and -20 + 2.5 gives the maximum Y -17.5. The layer list also gives
             // one identifier for each name between its colons.
             u.WhereClause = "KIND = 2", u.LLX = "10", u.LLY = "-20", u.Width = "5", u.Height = "2.5", u.Clip = false;
         },
         {"_SDE3Server", "gis.example", "_SDE3UserName", "ann", "_SDE3Password", "pw 1", "_SDE3Instance", "esri_sde",
          "_SDE3WhereClause", "KIND = 2", "_SDE3LayerList", "ANN.ROADS:ANN.RIVERS", "_SDE3MINX", "10", "_SDE3MINY", "-20",
          "_SDE3MAXX", "15", "_SDE3MAXY", "-17.5", "_SDE3CLIP", "no"},
         {"ANN.ROADS", "ANN.RIVERS"}},
        {"SDE input, envelope off",
         make<TSDE3In>(),
         [] {
             auto& u = SetSDE3In();
             // With the envelope off the four corner values are written empty, even though LLX is
             // stored as 10. The names stay in the list, so the set of pairs does not depend on
             // the switch.
             u.Server = "s", u.UserID = "u", u.Password = "p", u.LayerList = "T", u.LLX = "10", u.UseEnvelope = false;
         },
         {"_SDE3Server", "s", "_SDE3UserName", "u", "_SDE3Password", "p", "_SDE3Instance", "esri_sde",
          "_SDE3WhereClause", "", "_SDE3LayerList", "T", "_SDE3MINX", "", "_SDE3MINY", "", "_SDE3MAXX", "", "_SDE3MAXY",
          "", "_SDE3CLIP", "no"},
         {"T"}},
        {"SDE output, defaults",
         make<TSDE3Out>(),
         [] {
             auto& u = SetSDE3Out();
             // The scale is put straight into the unit, so the grids keep their defaults of 100,
             // 1000 and 10000; they follow the scale when its field is left. The value must be
             // written as 0.001, without digits from the floating-point form.
             u.Server = "s", u.UserID = "u", u.Password = "p", u.Scale = 0.001L;
         },
         {"_SDE3Server", "s", "_SDE3UserName", "u", "_SDE3Password", "p", "_SDE3Instance", "esri_sde", "_SDE3Config",
          "DEFAULTS", "_SDE3Scale", "0.001", "_SDE3Grid0", "100", "_SDE3Grid1", "1000", "_SDE3Grid2", "10000",
          "_SDE3XOrigin", "0", "_SDE3YOrigin", "0", "_SDE3Dimension", "2"},
         {}},
        {"Oracle input, clip on",
         make<TOra8SCIn>("ORACLE8I"),
         [] {
             auto& u = SetOra8SCIn();
             // LLY is not set and counts as 0, so the maxima are 1 + 2 = 3 and 0 + 3 = 3. The
             // service is left empty and is written as an empty value without any complaint.
             u.UserID = "scott", u.Password = "tiger", u.LayerList = "ROADS", u.LLX = "1", u.Width = "2", u.Height = "3";
         },
         {"_ORACLE_Service", "", "_ORACLE_UserName", "scott", "_ORACLE_Password", "tiger", "_ORACLE_WhereClause", "",
          "_ORACLE_LayerList", "ROADS", "_ORACLE_MINX", "1", "_ORACLE_MINY", "0", "_ORACLE_MAXX", "3", "_ORACLE_MAXY",
          "3", "_ORACLE_CLIP", "yes"},
         {"ROADS"}},
        {"Oracle output in 8i mode, Yes",
         make<TOra8SCOut>("ORACLE8I"),
         [] {
             auto& u = SetOra8SCOut();
             // In 8i mode index choice 1, labelled Yes, is written as "incremental".
             u.Service = "ORCL", u.UserID = "scott", u.Password = "tiger", u.Indexing = 1, u.Dimension = 3;
         },
         {"_ORACLE_Service", "ORCL", "_ORACLE_UserName", "scott", "_ORACLE_Password", "tiger", "_ORACLE_Levels", "5",
          "_ORACLE_NumTiles", "8", "_ORACLE_Minx", "-180", "_ORACLE_Miny", "-90", "_ORACLE_Maxx", "180", "_ORACLE_Maxy",
          "90", "_ORACLE_Dimension", "3", "_ORACLE_Indicies", "incremental"},
         {}},
        {"OGDI input",
         make<TOGDIIn>(),
         [] {
             auto& u = SetOGDIIn();
             // This box stores the maximum corner itself, not a width and height, so 3.25 and 4
             // are written as they stand. The doubled colon in the layer list gives an empty
             // identifier between the two names.
             u.LayerList = "roads::rivers", u.LLX = "-1.5", u.LLY = "2", u.MaxX = "3.25", u.MaxY = "4";
         },
         {"_OGDILayerList", "roads::rivers", "_OGDIMINX", "-1.5", "_OGDIMINY", "2", "_OGDIMAXX", "3.25", "_OGDIMAXY", "4"},
         {"roads", "", "rivers"}},
        {"OGDI input, envelope off",
         make<TOGDIIn>(),
         [] {
             // A colon at the end adds no empty identifier, unlike the doubled colon of the case
             // before.
             SetOGDIIn().LayerList = "roads:", SetOGDIIn().UseEnvelope = false;
         },
         {"_OGDILayerList", "roads:", "_OGDIMINX", "", "_OGDIMINY", "", "_OGDIMAXX", "", "_OGDIMAXY", ""},
         {"roads"}},
        {"SpatialWare input, clipping on, envelope off",
         make<TSwareIn>(),
         [] {
             auto& u = SetSwareIn();
             // Each SQL line is written with a blank before it, so the lines "a" and "b" become "
             // a b" with a leading blank. With Clip on the no-clip value is empty.
             u.DatabaseName = "gis", u.SQLStatement = {"a", "b"}, u.FeatureType = "parcel", u.Clip = true;
             // The corners are 100 + 10 = 110 and 200 + 20 = 220. They are written although
             // "noenvelope" is written as well, unlike the SDE box, which empties them.
             u.LLX = "100", u.LLY = "200", u.Width = "10", u.Height = "20";
         },
         {"_SPATIALWARE_SERVER_VERSION", "3.5", "_SPATIALWARE_SERVER_TYPE", "informix", "_SPATIALWARE_USERID", "",
          "_SPATIALWARE_PASSWORD", "", "_SPATIALWARE_NO_CLIP", "", "_SPATIALWARE_NO_ENVELOPE", "noenvelope",
          "_SPATIALWARE_SQL_STATEMENT", " a b", "_SPATIALWARE_FEATURE_TYPE", "parcel", "_SPATIALWARE_TABLELIST", "",
          "_SPATIALWARE_MINX", "100", "_SPATIALWARE_MINY", "200", "_SPATIALWARE_MAXX", "110", "_SPATIALWARE_MAXY", "220"},
         {}},
        {"GOTHIC input",
         make<TGothIn>(),
         [] {
             auto& u = SetGothIn();
             // The query written is the one in the unit, again with a blank before each line.
             u.DatabaseName = "3", u.UserName = "g", u.Password = "p", u.QueryStatement = {"q1", "q2"};
         },
         {"_GOTHIC_IN_USERNAME", "g", "_GOTHIC_IN_DATABASE", "3", "_GOTHIC_IN_PASSWORD", "p", "_GOTHIC_IN_STATEMENT",
          " q1 q2"},
         {}},
        {"GOTHIC output",
         make<TGothOut>(),
         [] {
             auto& u = SetGothOut();
             u.DatabaseName = "12", u.UserName = "g", u.Password = "p";
         },
         {"_GOTHIC_OUT_USERNAME", "g", "_GOTHIC_OUT_PASSWORD", "p", "_GOTHIC_OUT_DATABASE", "12"},
         {}},
        {"Terrova input",
         make<TTerrovaIn>(),
         [] {
             auto& u = SetTerrovaIn();
             // A table list and an SQL statement are both stored and both written; the box does
             // not choose between them.
             u.Server = "VKXTEST", u.UserID = "vkx", u.Password = "pw", u.Schema = "GIS", u.TableList = "A:B";
             u.SQLStatement = {"SELECT *", "FROM A"};
         },
         {"_TV_RD_Server", "VKXTEST", "_TV_RD_UserName", "vkx", "_TV_RD_Password", "pw", "_TV_RD_Schema", "GIS",
          "_TV_RD_TableList", "A:B", "_TV_RD_SQL_Statement", " SELECT * FROM A"},
         {}},
        {"Terrova output",
         make<TTerrovaOut>(),
         [] {
             auto& u = SetTerrovaOut();
             // Abort is switched on here, while ROLLBACK appears without being set because it is
             // on by default. Mode 2 is written as the word UPDATE.
             u.Server = "VKXTEST", u.UserID = "vkx", u.Password = "pw", u.Schema = "GIS", u.Abort = true, u.Mode = 2;
         },
         {"_TV_WR_Server", "VKXTEST", "_TV_WR_UserName", "vkx", "_TV_WR_Password", "pw", "_TV_WR_Schema", "GIS",
          "_TV_WR_Abort", "ABORT", "_TV_WR_Rollback", "ROLLBACK", "_TV_WR_Mode", "UPDATE"},
         {}},
    };
    for (const PairsCase& c : cases) {
        SCOPED_TRACE(c.name);
        resetUnits();
        ui_.messages.clear();
        c.store();
        std::unique_ptr<TDatabaseSettingsBox> box(c.box());
        QStringList expectedPrefixed = c.plain;
        // Names stand at the even positions and values at the odd ones, so the step of 2 prefixes
        // just the names: "_SDE3Server" becomes "Source_SDE3Server" and its value stays.
        for (int i = 0; i < expectedPrefixed.size(); i += 2)
            expectedPrefixed[i] = "Source" + expectedPrefixed[i];

        for (int round = 0; round < 2; ++round) {
            QString format = "FMT";
            TStringList prefixed, plain, ids;
            EXPECT_TRUE(box->AddMacros(format, prefixed, plain, "Source"));
            box->AddIdentifiers(ids);
            EXPECT_EQ(plain.Items(), c.plain);
            EXPECT_EQ(prefixed.Items(), expectedPrefixed);
            EXPECT_EQ(ids.Items(), c.identifiers);
            EXPECT_EQ(format, "FMT") << "no box of these replaces the format name";
            EXPECT_TRUE(ui_.messages.empty());

            // Every control edited, then Cancel: the second round writes the same.
            ui_.answerModal([&](QDialog&) {
                editEverything(*box);
                box->CancelButton->click();
                return box->ModalResult();
            });
            box->EditSettings();
            EXPECT_FALSE(box->Accepted);
        }
    }
}

// Each case leaves out or spoils one requirement and expects the warnings of two calls.
// ValidateSettings stops at the first failed check with one message; AddMacros runs the same
// checks, so that message comes again, followed in most boxes by a summary of its own.
TEST_F(DatabaseBoxTest, ChecksInOrderAndNothingWrittenWhenOneFails)
{
    struct Case {
        const char* name;
        MakeBox box;
        std::function<void()> store;
        // The GOTHIC output box has no summary, so its list holds two texts where the others hold
        // three.
        QStringList messages; // ValidateSettings, then AddMacros
    };
    const Case cases[] = {
        {"SDE input", make<TSDE3In>(), [] {},
         {"A server must be specified in the SDE 3 Input Settings box",
          "A server must be specified in the SDE 3 Input Settings box",
          "A required parameter is missing in the SDE3 Input Settings"}},
        {"SDE input without a width", make<TSDE3In>(),
         [] {
             auto& u = SetSDE3In();
             // The four required texts are filled so that the checks get as far as the size. The
             // height is valid, which leaves the width as the one fault.
             u.Server = u.UserID = u.Password = u.LayerList = "x";
             u.Height = "1";
         },
         {"The width must be greater than 0 in the SDE 3 Input Settings box",
          "The width must be greater than 0 in the SDE 3 Input Settings box",
          "A required parameter is missing in the SDE3 Input Settings"}},
        {"SDE output of dimension 4", make<TSDE3Out>(),
         [] {
             auto& u = SetSDE3Out();
             u.Server = u.UserID = u.Password = "x";
             // The three texts are filled in for the same reason; 4 is the value just outside the
             // accepted 2 and 3.
             u.Dimension = 4;
         },
         {"Dimension must be either 2 or 3 in the SDE 3 Output Settings box",
          "Dimension must be either 2 or 3 in the SDE 3 Output Settings box",
          "A missing parameters in the SDE3 Output Settings"}},
        {"Oracle input", make<TOra8SCIn>(), [] { SetOra8SCIn().UserID = "u"; },
         {"A password must be specified in the Oracle Spatial Input Settings box",
          "A password must be specified in the Oracle Spatial Input Settings box",
          "A required parameter is missing in the Oracle Spatial Input Settings"}},
        {"Oracle output", make<TOra8SCOut>(), [] {},
         {"A user ID must be specified in the Oracle Spatial Output Settings box",
          "A user ID must be specified in the Oracle Spatial Output Settings box",
          "A missing parameter is present in the Oracle Spatial Output Settings"}},
        {"OGDI input, maximum X not above minimum X", make<TOGDIIn>(),
         [] {
             SetOGDIIn().LayerList = "roads";
             // Gives Y a valid range, so that X, still at its defaults, is the one refused.
             SetOGDIIn().MaxY = "1";
         },
         {"The maximum X must be greater than the minimum X in the ODGI Input Settings box",
          "The maximum X must be greater than the minimum X in the ODGI Input Settings box",
          "A required parameter is missing in the OGDI Input Settings"}},
        {"SpatialWare input, SQL without a feature type", make<TSwareIn>(),
         [] {
             SetSwareIn().DatabaseName = "gis";
             // An SQL statement stands in for a table list but brings a requirement of its own,
             // the feature type.
             SetSwareIn().SQLStatement = {"select"};
         },
         {"A feature type must be specified when an SQL Statement is used",
          "A feature type must be specified when an SQL Statement is used",
          "A required parameter is missing in the Spatialware Input Settings"}},
        {"SpatialWare input, clipping without a height", make<TSwareIn>(),
         [] {
             SetSwareIn().DatabaseName = "gis";
             SetSwareIn().TableList = "T";
             SetSwareIn().Clip = true;
             // The size matters here because clipping is on. The width is valid and the height is
             // left at its default, so the message is about the height.
             SetSwareIn().Width = "1";
         },
         {"The height must be greater than 0 in the Spatialware Input Settings box",
          "The height must be greater than 0 in the Spatialware Input Settings box",
          "A required parameter is missing in the Spatialware Input Settings"}},
        {"SpatialWare input, neither tables nor SQL", make<TSwareIn>(), [] { SetSwareIn().DatabaseName = "gis"; },
         {"A list of tables OR SQL Statement must be specified in the Spatialware Input Settings box",
          "A list of tables OR SQL Statement must be specified in the Spatialware Input Settings box",
          "A required parameter is missing in the Spatialware Input Settings"}},
        {"GOTHIC input without a query", make<TGothIn>(),
         [] {
             auto& u = SetGothIn();
             // All is turned off so that the query has to come from the user, and the empty one is
             // refused.
             u.DatabaseName = "1", u.UserName = "u", u.Password = "p", u.All = false;
         },
         {"A query statement must be specified in the Gothic Input Settings box",
          "A query statement must be specified in the Gothic Input Settings box",
          "A required parameter is missing in the Gothic Input Settings"}},
        {"GOTHIC output", make<TGothOut>(), [] {},
         {"A database number must be specified in the Gothic Output Settings box",
          "A database number must be specified in the Gothic Output Settings box"}},
        {"Terrova input", make<TTerrovaIn>(),
         [] {
             auto& u = SetTerrovaIn();
             // The three connection texts pass, which makes the schema the next thing asked for.
             u.Server = "s", u.UserID = "u", u.Password = "p";
         },
         {"A schema must be specified in the Terrova Input Settings box",
          "A schema must be specified in the Terrova Input Settings box",
          "A missing parameters in the Terrova Input Settings"}},
        {"Terrova output", make<TTerrovaOut>(), [] { SetTerrovaOut().Server = "s"; },
         {"A user ID  must be specified in the Terrova Output Settings box",
          "A user ID  must be specified in the Terrova Output Settings box",
          "A missing parameters in the Terrova Output Settings"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetUnits();
        c.store();
        std::unique_ptr<TDatabaseSettingsBox> box(c.box());
        ui_.messages.clear();
        EXPECT_FALSE(box->ValidateSettings());
        QString format = "FMT";
        TStringList prefixed, plain;
        // A pair from an earlier step is already in the list. A failed AddMacros must leave it
        // there and add nothing, so the counts afterwards are 2 and 0; a half-written set of pairs
        // would show in them.
        prefixed.Add("Earlier");
        prefixed.Add("kept");
        EXPECT_FALSE(box->AddMacros(format, prefixed, plain, "Dest"));
        EXPECT_EQ(prefixed.Count(), 2);
        EXPECT_EQ(plain.Count(), 0);
        EXPECT_EQ(ui_.messageTexts(), c.messages);
        for (const auto& message : ui_.messages)
            EXPECT_EQ(message.type, TMsgDlgType::mtWarning);

        // OK runs the same checks and keeps the box open.
        ui_.messages.clear();
        ui_.answerModal([&](QDialog&) {
            box->OKButton->click();
            // mrNone means that OK did not close the dialog. Cancel then has to end it, or
            // EditSettings would not return.
            EXPECT_EQ(box->ModalResult(), mrNone);
            box->CancelButton->click();
            return box->ModalResult();
        });
        box->EditSettings();
        // value(0) gives an empty text when there is no message, so a missing warning fails the
        // comparison instead of reading past the list.
        EXPECT_EQ(ui_.messageTexts().value(0), c.messages[0]);
    }
}

// The counterpart of the Cancel rounds: the edits are made while the dialog is open, and the
// result is read from the unit, not from the controls, which would hold the new texts either way.
TEST_F(DatabaseBoxTest, OkStoresTheControls)
{
    TTerrovaIn box;
    ui_.answerModal([&](QDialog&) {
        box.SetText("Server", "VKXTEST");
        box.SetText("UserID", "vkx");
        box.SetText("Password", "pw");
        box.SetText("Schema", "GIS");
        box.SetLines("SQLStatement", {"a", "b"});
        box.OKButton->click();
        return box.ModalResult();
    });
    box.EditSettings();
    EXPECT_TRUE(box.Accepted);
    EXPECT_EQ(SetTerrovaIn().Schema, "GIS");
    EXPECT_EQ(SetTerrovaIn().SQLStatement, QStringList({"a", "b"}));
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(DatabaseBoxTest, UseEnvelopeIsStoredAtOnceAndEnablesTheEnvelope)
{
    TSDE3In box;
    ui_.answerModal([&](QDialog&) {
        EXPECT_TRUE(box.Control("LLX")->isEnabled());
        // Reaches the unit immediately and disables the corner fields and the clip box together.
        // The checks after the Cancel show that this one setting is not taken back.
        box.SetChecked("UseEnvelope", false);
        EXPECT_FALSE(box.Control("LLX")->isEnabled());
        EXPECT_FALSE(box.Control("ClipBox")->isEnabled());
        box.CancelButton->click();
        return box.ModalResult();
    });
    box.EditSettings();
    EXPECT_FALSE(SetSDE3In().UseEnvelope) << "stays changed after Cancel";
    EXPECT_FALSE(box.Checked("UseEnvelope"));
}

TEST_F(DatabaseBoxTest, SdeOutputGridsFollowAPositiveScaleOnly)
{
    TSDE3Out box;
    // A scale of 0 must leave the grids at 100 and 10000. ScaleExit is called directly, in place
    // of the focus leaving the field.
    static_cast<TFloatEdit*>(box.Control("Scale"))->SetValue(0);
    box.ScaleExit();
    EXPECT_EQ(box.Number("Grid"), 100);
    EXPECT_EQ(box.Number("Grid2"), 10000);
    // A positive scale sets all three grids, each ten times the one before: 50 gives 200, 2000 and
    // 20000.
    static_cast<TFloatEdit*>(box.Control("Scale"))->SetValue(50);
    box.ScaleExit();
    EXPECT_EQ(box.Number("Grid"), 200);
    EXPECT_EQ(box.Number("Grid1"), 2000);
    EXPECT_EQ(box.Number("Grid2"), 20000);
}

TEST_F(DatabaseBoxTest, OracleOutputShowsTheTilesAndTwoIndexChoicesIn8iMode)
{
    TOra8SCOut box(nullptr, "ORACLE");
    // In Qt a child of a window that is not shown reports itself as not visible, so without this
    // the checks for hidden controls would prove nothing and those for visible ones would fail.
    box.show();
    EXPECT_FALSE(box.Control("NumTiles")->isVisible());
    EXPECT_FALSE(box.findChild<QLabel*>("TileLab")->isVisible());
    EXPECT_EQ(box.findChild<QRadioButton*>("Indexing2")->text(), "Populate");
    // Switches the mode on a box that is already open. The tile controls appear, the third index
    // choice goes away and the first two are renamed No and Yes.
    box.SetOracle8i(true);
    EXPECT_TRUE(box.Control("NumTiles")->isVisible());
    EXPECT_TRUE(box.findChild<QLabel*>("TileLab")->isVisible());
    EXPECT_EQ(box.findChild<QRadioButton*>("Indexing0")->text(), "No");
    EXPECT_EQ(box.findChild<QRadioButton*>("Indexing1")->text(), "Yes");
    EXPECT_FALSE(box.findChild<QRadioButton*>("Indexing2")->isVisible());
}

TEST_F(DatabaseBoxTest, DatasetTextsOfTheBoxes)
{
    TOra8SCIn oracle;
    // For Oracle the dataset is the Service text, so it can be read back through either.
    oracle.SetDataset("ORCL");
    QString dataset;
    EXPECT_TRUE(oracle.GetDataset(dataset));
    EXPECT_EQ(dataset, "ORCL");
    EXPECT_EQ(oracle.Text("Service"), "ORCL");

    TSwareIn sware;
    sware.SetDataset("gisdb");
    EXPECT_TRUE(sware.GetDataset(dataset));
    EXPECT_EQ(dataset, "gisdb");

    TSDE3In sde;
    // The SDE box keeps the dataset in its unit but answers false when asked for one, as the
    // connection is described by its other settings.
    sde.SetDataset("sde");
    EXPECT_FALSE(sde.GetDataset(dataset));
    EXPECT_EQ(SetSDE3In().Dataset, "sde");

    SetOGDIIn().Url = "gltp://old";
    // Both values go into the unit before the box is made, because the box takes them over at that
    // point.
    SetOGDIIn().MinXBound = "(5)";
    TOGDIIn ogdi;
    EXPECT_EQ(ogdi.Text("MinXBnd"), "(5)");
    // Setting the dataset it already has keeps the known bounds. A different one makes them all
    // "(Unknown)", in the box and in the unit, since they described the old dataset.
    ogdi.SetDataset("gltp://old");
    EXPECT_EQ(ogdi.Text("MinXBnd"), "(5)");
    ogdi.SetDataset("gltp://new");
    for (const char* label : {"MinXBnd", "MinYBnd", "MaxXBnd", "MaxYBnd"})
        EXPECT_EQ(ogdi.Text(label), "(Unknown)");
    EXPECT_EQ(SetOGDIIn().MinXBound, "(Unknown)");
}

TEST_F(DatabaseBoxTest, SpatialWareClipIsOneSettingShownTwice)
{
    TSwareIn box;
    // The two check boxes show one setting, so a change in either must show in the other; it is
    // tried once in each direction.
    box.SetChecked("Clip2", true);
    EXPECT_TRUE(box.Checked("Clip"));
    box.SetChecked("Clip", false);
    EXPECT_FALSE(box.Checked("Clip2"));
    EXPECT_TRUE(box.Checked("SpatialTablesOnly"));
    EXPECT_FALSE(box.Control("UserName")->isEnabled());
    EXPECT_EQ(box.Text("UserName"), "vacant");
}

TEST_F(DatabaseBoxTest, GothicAllObjectsFillsTheQuery)
{
    // A query of the user is stored while All still has its default, on. The box then shows the
    // text for all objects in a disabled field, and the stored query stays out of sight.
    SetGothIn().QueryStatement = {"mine"};
    TGothIn box;
    ui_.answerModal([&](QDialog&) {
        EXPECT_EQ(box.Lines("QueryStatement"), QStringList({TGothIn::AllObjects}));
        EXPECT_FALSE(box.Control("QueryStatement")->isEnabled());
        // A real click, so that the handler runs: turning All off empties the query and lets the
        // user type one.
        static_cast<QCheckBox*>(box.Control("All"))->click();
        EXPECT_TRUE(box.Lines("QueryStatement").isEmpty());
        EXPECT_TRUE(box.Control("QueryStatement")->isEnabled());
        box.CancelButton->click();
        return box.ModalResult();
    });
    box.EditSettings();

    // The same box is opened again with All off and shows "mine". So the emptied field of the
    // first opening did not reach the unit, and EditSettings loads the controls afresh each time.
    SetGothIn().All = false;
    ui_.answerModal([&](QDialog&) {
        EXPECT_EQ(box.Lines("QueryStatement"), QStringList({"mine"}));
        box.CancelButton->click();
        return box.ModalResult();
    });
    box.EditSettings();
}

TEST_F(DatabaseBoxTest, TerrovaBrowsesCheckTheConnectionFirst)
{
    TTerrovaIn box;
    box.SetText("Server", "VKXTEST");
    box.SetText("UserID", "vkx");
    // The password is still missing, so both browse buttons stop at it. Once it is filled in, the
    // table browse goes one check further and asks for the schema, which gives the three messages
    // in this order.
    box.findChild<QAbstractButton*>("SchemaBrowse")->click();
    box.findChild<QAbstractButton*>("TableBrowse")->click();
    box.SetText("Password", "pw");
    box.findChild<QAbstractButton*>("TableBrowse")->click();
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A password must be specified before browsing for schemas",
                                               "A password must be specified before browsing for tables",
                                               "A schema must be specified before browsing for tables"}));
    EXPECT_TRUE(ui_.modalDialogs.empty()) << "nothing was started";
}

// A schema typed into the source box empties the table list of the schema before; both boxes say how
// the plug-in takes a schema's name.
TEST_F(DatabaseBoxTest, TerrovaSchemaTypedEmptiesTheTableListAndTheBoxesSayHowANameIsTaken)
{
    SetTerrovaIn().Schema = "GIS";
    SetTerrovaIn().TableList = "ROADS:RIVERS";
    TTerrovaIn box;
    EXPECT_EQ(box.Text("TableList"), "ROADS:RIVERS") << "the stored settings keep their table list";
    auto* schema = box.findChild<QLineEdit*>("Schema");
    // A key press is sent instead of a text being set, because Qt reports typed text separately.
    // Loading the stored schema into the field must not empty the table list, as the check above
    // shows, while typing must.
    schema->setFocus();
    QTest::keyClick(schema, Qt::Key_X);
    EXPECT_EQ(box.Text("TableList"), "");
    // The output box has the first box as its parent and is deleted with it. The pointer casts
    // below bring both to their common base so that one loop can check them.
    auto* out = new TTerrovaOut(&box);
    for (const TDatabaseSettingsBox* terrova : {static_cast<TDatabaseSettingsBox*>(&box),
                                                static_cast<TDatabaseSettingsBox*>(out)})
        EXPECT_EQ(terrova->Text("SchemaNote"), "A schema is named in upper case, by its first 8 characters.");
    EXPECT_EQ(out->Text("RollbackNote"), "With Rollback a run that fails, for whatever reason, leaves every table as it "
                                         "was; without it the rows written before the failure stay, counted in the log.");
}

TEST_F(DatabaseBoxTest, TheRegistryServesEachFormat)
{
    struct Case {
        TBoxSide side;
        const char* shortName;
        const char* objectName;
        const char* datasetText;
    };
    // The side belongs to the key: one short name leads to an input box as Source and to an output
    // box as Dest, and Generate uses the input box. The preset dataset text differs by side too,
    // "Terrova" as Source but "terrova" as Dest and Generate.
    const Case cases[] = {
        {TBoxSide::Source, "SDE30", "SDE3In", "sde"},
        {TBoxSide::Dest, "SDE30", "SDE3Out", "sde"},
        {TBoxSide::Source, "ORACLE", "Ora8SCIn", ""},
        {TBoxSide::Source, "ORACLE8I", "Ora8SCIn", ""},
        {TBoxSide::Dest, "ORACLE8I", "Ora8SCOut", ""},
        {TBoxSide::Source, "OGDI_READER", "OGDIIn", "gltp://"},
        {TBoxSide::Source, "IIIOGDI", "OGDIIn", "gltp://"},
        {TBoxSide::Source, "SPATIALWARE", "SwareIn", ""},
        {TBoxSide::Source, "LSL_GOTHIC", "GothIn", ""},
        {TBoxSide::Dest, "LSL_GOTHIC", "GothOut", ""},
        {TBoxSide::Generate, "LSL_GOTHIC", "GothIn", ""},
        {TBoxSide::Source, "TERROVA", "TerrovaIn", "Terrova"},
        {TBoxSide::Dest, "TERROVA", "TerrovaOut", "terrova"},
        {TBoxSide::Generate, "TERROVA", "TerrovaIn", "terrova"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortName);
        const TBoxRegistration* entry = FindSettingsBox(c.side, c.shortName);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->DatasetText, c.datasetText);
        // The box is made without a parent, so the test owns it and must delete it.
        std::unique_ptr<TFormSettingsBox> box(CreateSettingsBox(c.side, c.shortName, nullptr));
        EXPECT_EQ(box->objectName(), c.objectName);
    }
    // Both Oracle names lead to the same class, and the object name cannot tell them apart; the
    // flag Oracle8i shows that the short name reached the box.
    std::unique_ptr<TFormSettingsBox> oracle(CreateSettingsBox(TBoxSide::Source, "ORACLE8I", nullptr));
    EXPECT_TRUE(static_cast<TOra8SCIn&>(*oracle).Oracle8i);
    std::unique_ptr<TFormSettingsBox> plain(CreateSettingsBox(TBoxSide::Source, "ORACLE", nullptr));
    EXPECT_FALSE(static_cast<TOra8SCIn&>(*plain).Oracle8i);
}

} // namespace
