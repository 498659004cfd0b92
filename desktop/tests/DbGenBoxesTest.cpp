// The generation boxes of the database formats: their pairs, identifiers and dataset texts, their
// checks on OK and in the dialog, and nothing appended when a setting is missing.
#include "SetDbGenIn.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace vcl;

namespace {

// The settings sit in unit variables reached through calls such as SetSDE3GenIn(), outside the
// fixture, so a value stored by one test would still be there for the next. Resetting on both
// sides gives each test the defaults and leaves none of its values behind.
class DbGenBoxesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetDatabaseGenerationBoxes(); }
    void TearDown() override { ResetDatabaseGenerationBoxes(); }
    // Gives null both when no box is created and when the box is of another class, since
    // dynamic_cast passes a null through. Each call makes a box with owner_ as its owner.
    TDbGenBox* box(const char* shortName)
    {
        return dynamic_cast<TDbGenBox*>(CreateSettingsBox(TBoxSide::Generate, shortName, &owner_));
    }

    QWidget owner_;
    test::ScriptedUi ui_;
};

// Everything one call of addMacros produced, copied out as Qt types so that EXPECT_EQ can compare
// whole lists at once.
struct Written {
    QString format;
    QStringList prefixed, plain, ids;
    bool result = false;
};

// Runs the box's two output steps without opening its dialog. The keyword starts as "X" so that a
// box replacing it would be noticed, and "Source" becomes the front part of the names in the
// prefixed list, as in Source_ORACLE_Service. Identifiers are collected even when AddMacros
// returns false.
Written addMacros(TFormSettingsBox& box)
{
    Written w;
    TStringList prefixed, plain, ids;
    w.format = "X";
    w.result = box.AddMacros(w.format, prefixed, plain, "Source");
    box.AddIdentifiers(ids);
    w.prefixed = prefixed.Items();
    w.plain = plain.Items();
    w.ids = ids.Items();
    return w;
}

} // namespace

// The settings are stored before the boxes are created, and no dialog is opened, so the pairs must
// come straight from the unit variables.
TEST_F(DbGenBoxesTest, EveryBoxWritesItsStoredSettings)
{
    // The statement is held as separate lines and written as one value with a space before each
    // line: "select *" and "from t" become " select * from t", leading space included.
    SetSwareGenIn() = {"gis", "", "roads", {"select *", "from t"}};
    SetOra8scGenIn() = {"orcl", "scott", "tiger", "A:B"};
    // The layer list is split at each colon and empty parts are kept, so "roads::rivers" gives
    // three identifiers, the middle one empty.
    SetSDE3GenIn() = {"srv", "sde", "pw", "5151", "roads::rivers"};
    SetOGDIGenIn() = {"l1:l2"};
    const struct {
        const char* shortName;
        QStringList prefixed;
        QStringList ids;
    } cases[] = {
        {"SPATIALWARE",
         {"Source_SPATIALWARE_SERVER_VERSION", "3.5", "Source_SPATIALWARE_SERVER_TYPE", "informix",
          "Source_SPATIALWARE_USERID", "", "Source_SPATIALWARE_PASSWORD", "", "Source_SPATIALWARE_SQL_STATEMENT",
          " select * from t", "Source_SPATIALWARE_FEATURE_TYPE", "roads", "Source_SPATIALWARE_TABLELIST", ""},
         {}},
        {"ORACLE8I",
         {"Source_ORACLE_Service", "orcl", "Source_ORACLE_UserName", "scott", "Source_ORACLE_Password", "tiger",
          "Source_ORACLE_LayerList", "A:B"},
         {"A", "B"}},
        {"SDE30",
         {"Source_SDE3Server", "srv", "Source_SDE3UserName", "sde", "Source_SDE3Password", "pw", "Source_SDE3Instance",
          "5151", "Source_SDE3LayerList", "roads::rivers"},
         {"roads", "", "rivers"}},
        {"IIIOGDI", {"Source_OGDILayerList", "l1:l2"}, {"l1", "l2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortName);
        TDbGenBox* b = box(c.shortName);
        ASSERT_NE(b, nullptr);
        const Written w = addMacros(*b);
        EXPECT_TRUE(w.result);
        EXPECT_EQ(w.format, "X") << "no keyword swap";
        EXPECT_EQ(w.prefixed, c.prefixed);
        // Names and values alternate in both lists, so the four ORACLE8I settings make eight
        // entries. The plain list is compared by length alone.
        EXPECT_EQ(w.plain.size(), c.prefixed.size());
        EXPECT_EQ(w.ids, c.ids);
    }
    EXPECT_TRUE(ui_.messages.empty());
}

// SDE30 lacks its password and SPATIALWARE has a statement without a feature type. ORACLE and
// OGDI_READER are left at their reset defaults, which are incomplete too.
TEST_F(DbGenBoxesTest, MissingSettingFailsTheCheckAndAppendsNothing)
{
    SetSDE3GenIn() = {"srv", "sde", "", "esri_sde", "roads"};
    SetSwareGenIn() = {"gis", "", "", {"select *"}};
    const struct {
        const char* shortName;
        QStringList messages;
    } cases[] = {
        {"SDE30",
         {"A password must be specified in the SDE 3 Input Settings box",
          "A missing parameters in the SDE3 Input Settings"}},
        {"SPATIALWARE",
         {"A feature type must be specified when an SQL Statement is used",
          "A required parameter is missing in the Spatialware Generation Settings"}},
        {"ORACLE",
         {"A user ID  must be specified in the Oracle Spatial Generation Settings box",
          "A required parameter is missing in the Oracle Spatial Input Settings"}},
        {"OGDI_READER",
         {"A list of tables must be specified in the ODGI Generation Settings box",
          "A required parameter is missing in the OGDI Generation Settings"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortName);
        // Messages pile up in ui_, so they are cleared before each of the two checks; otherwise
        // the second comparison would also see those of the first.
        ui_.messages.clear();
        TDbGenBox* b = box(c.shortName);
        const Written w = addMacros(*b);
        EXPECT_FALSE(w.result);
        // Appending is all or nothing: the settings that are present, such as the SDE server, must
        // not reach either list.
        EXPECT_TRUE(w.prefixed.isEmpty() && w.plain.isEmpty());
        EXPECT_EQ(ui_.messageTexts(), c.messages);
        ui_.messages.clear();
        EXPECT_FALSE(b->ValidateSettings());
        // ValidateSettings names the missing setting only, while AddMacros follows that message
        // with a general one. Taking mid(0, 1) keeps just the first.
        EXPECT_EQ(ui_.messageTexts(), c.messages.mid(0, 1));
    }
}

TEST_F(DbGenBoxesTest, ControlsShowTheStoredSettingsAndOkChecksThem)
{
    // Stored before the box exists, because the next checks expect the controls to be filled
    // during creation.
    SetSDE3GenIn().Server = "srv";
    TDbGenBox* sde = box("SDE30");
    EXPECT_EQ(sde->Text("Server"), "srv") << "loaded on creation";
    EXPECT_EQ(sde->Text("Instance"), "esri_sde");
    QString dataset = "kept";
    sde->SetDataset("sde");
    // This box offers no dataset text, even just after SetDataset, unlike the SPATIALWARE and
    // ORACLE8I boxes.
    EXPECT_FALSE(sde->GetDataset(dataset));
    // The handler must be in place before EditSettings, which opens the dialog and runs it. The
    // first OK is refused for the empty user ID; the second, with the fields filled, closes the
    // box.
    ui_.answerModal([&](QDialog&) {
        sde->OKButton->click();
        EXPECT_EQ(sde->ModalResult(), mrNone) << "the box stays open";
        sde->SetText("UserID", "u");
        sde->SetText("Password", "p");
        sde->SetText("LayerList", "t");
        sde->OKButton->click();
        return sde->ModalResult();
    });
    sde->EditSettings();
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A user ID  must be specified in the SDE 3 Input Settings box"}));
    EXPECT_EQ(SetSDE3GenIn().LayerList, "t");
    EXPECT_TRUE(sde->ValidateSettings());

    // Values typed and then cancelled neither reach the run nor the dialog's check.
    ui_.answerModal([&](QDialog&) {
        sde->SetText("Password", "");
        sde->CancelButton->click();
        return sde->ModalResult();
    });
    sde->EditSettings();
    // An empty password fails this check, as the SDE30 case of the previous test shows, so success
    // here means the stored "p" is still what counts.
    EXPECT_TRUE(sde->ValidateSettings());
}

// SetDataset fills a different setting in each box: DatabaseName for SPATIALWARE, Service for
// ORACLE8I.
TEST_F(DbGenBoxesTest, DatasetTextIsTheDatasourceOrService)
{
    TDbGenBox* sware = box("SPATIALWARE");
    sware->SetDataset("gisdb");
    EXPECT_EQ(sware->Text("DatabaseName"), "gisdb");
    QString dataset;
    EXPECT_TRUE(sware->GetDataset(dataset));
    EXPECT_EQ(dataset, "gisdb");
    EXPECT_TRUE(sware->Checked("SpatialTablesOnly")) << "the form starts with it checked";
    EXPECT_FALSE(sware->Control("UserName")->isEnabled());
    EXPECT_EQ(sware->Text("UserName"), "vacant");

    // One class serves both Oracle names, and Oracle8i() tells which name the box was created
    // under.
    auto* oracle = dynamic_cast<TOra8SCGenIn*>(box("ORACLE8I"));
    ASSERT_NE(oracle, nullptr);
    EXPECT_TRUE(oracle->Oracle8i());
    EXPECT_FALSE(dynamic_cast<TOra8SCGenIn*>(box("ORACLE"))->Oracle8i());
    oracle->SetDataset("orcl");
    EXPECT_TRUE(oracle->GetDataset(dataset));
    EXPECT_EQ(dataset, "orcl");
    // The service reaches the unit variable without the dialog being opened or OK pressed.
    EXPECT_EQ(SetOra8scGenIn().Service, "orcl");
    EXPECT_EQ(FindSettingsBox(TBoxSide::Generate, "SDE30")->DatasetText, "sde");
    EXPECT_EQ(FindSettingsBox(TBoxSide::Generate, "OGDI_READER")->DatasetText, "gltp://");
}

// The box is at its defaults, so the connection is incomplete and the click brings up an
// information message instead of a list. The empty result still replaces "old".
TEST_F(DbGenBoxesTest, BrowseReachesThePickListWhichAsksForTheConnectionFirst)
{
    TDbGenBox* sde = box("SDE30");
    sde->SetText("LayerList", "old");
    sde->findChild<QToolButton*>("LayerBrowse")->click();
    // Stops the test here if there is no message, because the next line reads the first element.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtInformation);
    EXPECT_EQ(sde->Text("LayerList"), "") << "the field takes the result also when it is empty";
}
