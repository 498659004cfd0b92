// The settings boxes of the file formats, reached through the box registry as the dialogs reach
// them: every box and its stored variables give exact macro lists and keyword; Cancel keeps the
// variables; the values an engine run feeds to the design-file box.
#include "BoxLinks.h"
#include "SetFileIn.h"
#include "SetFileOut.h"
#include "SetGenIn.h"
#include "FileBoxesFixture.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "FlEdit.h"

using namespace vcl;

namespace {

// A pair the box writes: "P:" before the suffix for the prefixed list only, "L:" for the plain list
// only, else both.
struct Pair {
    // The macro name without its side prefix. The marker is two characters long and never part of
    // the name: on the source side "P:_FIELDNAME" stands for Source_FIELDNAME in the prefixed list
    // and for nothing in the plain one.
    QString suffix;
    QString value;
};

// One row of the table: setup fills the stored variables, then the box must leave keyword in the
// format and write pairs. result and messages have defaults, so a row whose box accepts its
// variables can end after pairs.
struct BoxCase {
    const char* name;
    TBoxSide side;
    // Used twice: as the key for the box registry and as the format name handed to AddMacros,
    // which the box may replace.
    const char* shortName;
    std::function<void()> setup; // the stored variables
    QString keyword;             // the format name after AddMacros
    // The order counts, because the finished lists are compared element by element.
    std::vector<Pair> pairs;
    // The expected return value of AddMacros. False does not imply an empty list: the row with the
    // missing seed file still expects three pairs.
    bool result = true;
    QStringList messages = {};
};

// Generation shares the "Source" prefix with the readers, so a generation row with "P:_FIELDNAME"
// expects Source_FIELDNAME.
QString prefixOf(TBoxSide side)
{
    return side == TBoxSide::Dest ? "Dest" : "Source";
}

// Flattens the pairs into lists of alternating names and values, the form the boxes write. On the
// Dest side {"_SEED", f} gives Dest_SEED, f in the prefixed list and _SEED, f in the plain one,
// while {"L:_COMPUTE_SEED", "no"} reaches the plain list alone. It appends, so the caller has to
// pass empty lists.
void expectedLists(const BoxCase& c, QStringList& prefixed, QStringList& plain)
{
    for (const Pair& p : c.pairs) {
        const QString suffix = p.suffix.startsWith("P:") || p.suffix.startsWith("L:") ? p.suffix.mid(2) : p.suffix;
        // The two tests are independent rather than if and else, so that a suffix without a marker
        // passes both.
        if (!p.suffix.startsWith("L:"))
            prefixed << prefixOf(c.side) + suffix << p.value;
        if (!p.suffix.startsWith("P:"))
            plain << suffix << p.value;
    }
}

// Asks the settings type for its default, so the expected macro follows that default instead of
// repeating a path here.
QString seedFile()
{
    return TDgnOutSettings::DefaultSeedFile();
}

// An existing file of the test's own (a template, a cell library).
QString fixture(const char* name)
{
    // Static, so one directory serves the whole run and the same name gives the same path each
    // time. The rows depend on this: they call fixture("tmpl.dwg") once in setup and again in the
    // expected value. The directory is removed when the program ends.
    static QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    // The file is created empty, and only on the first call for its name. The rows that use it
    // need a file that exists, not one with content.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    return path;
}

// Adds the call of AddMacros to the shared fixture, which supplies resetAll and the scripted user
// interface ui_.
class FileBoxesTest : public FileBoxesFixture {
protected:
    // AddMacros of the registered box of a case, on fresh lists.
    static void addMacros(TFormSettingsBox& box, TBoxSide side, QString& format, TStringList& prefixed,
                          TStringList& plain, bool* result = nullptr)
    {
        // format goes in as the short name and comes back as the keyword. The prefix is passed
        // separately, because the box itself writes both lists in one call.
        const bool r = box.AddMacros(format, prefixed, plain, prefixOf(side));
        if (result)
            *result = r;
    }
};

// The rows that the two table-driven tests walk through. A setup that assigns a braced list fills
// the members by position, so reordering the members of a settings struct changes what these rows
// store.
const std::vector<BoxCase>& cases()
{
    // Built once, on the first call. The setup functions are only stored here and run later, after
    // the reset of their row; the fixture() calls among the expected values run now and create
    // their files.
    static const std::vector<BoxCase> all = {
        // ---- readers ----
        {"autocad in, defaults", TBoxSide::Source, "DWG", [] {}, "autocad", {{"_EXPAND_BLOCKS", "no"}}},
        {"autocad in, by schema, expanded", TBoxSide::Source, "DWG",
         [] { SetAutocadIn() = {2, true}; }, "autocadScan", {{"_EXPAND_BLOCKS", "yes"}}},
        {"design in, defaults", TBoxSide::Source, "IGDS", [] {}, "designGeom",
         {{"_IGDS_MSLINKS", "no"}, {"_IGDS_FRAMME", "no"}, {"_XPNDCELL", "no"}, {"_IN_UNITS", "IGDS_MASTER_UNITS"}}},
        {"design in, by level", TBoxSide::Source, "IGDS", [] { SetDgnIn() = {1, true, 2, true, false}; }, "design",
         {{"_IGDS_MSLINKS", "yes"}, {"_IGDS_FRAMME", "no"}, {"_XPNDCELL", "yes"}, {"_IN_UNITS", "IGDS_UORS"}}},
        {"ntx in, defaults", TBoxSide::Source, "NTX", [] {}, "ntx",
         {{"_MASKBREAK", "yes"}, {"_NAMEBREAK", "ntx_nothing_matches_this"}, {"P:_FIELDNAME", "ntx_NOTHING"}}},
        {"ntx in, by theme id", TBoxSide::Source, "NTX", [] { SetNtxIn() = {0, 1, 5}; }, "ntxByField",
         {{"_MASKBREAK", "no"}, {"_NAMEBREAK", "ntx_name"}, {"P:_FIELDNAME", "ntx_theme_ID"}}},
        {"mge in", TBoxSide::Source, "MGE", [] { SetMGEIn() = {"gis", "anna", "pw \"x", true, 1}; }, "MGE",
         {{"_XPNDCELL", "yes"},
          {"_IN_UNITS", "IGDS_SUB_UNITS"},
          {"_DBSourceName", "gis"},
          {"_DBUserName", "anna"},
          {"_DBPassword", "pw \"x"}}},
        {"mge in without a datasource", TBoxSide::Source, "MGE", [] { SetMGEIn().UserID = "anna"; }, "MGE", {}, false,
         {"A datasource must be specified in the MGE Input Settings"}},
        {"sicad in, defaults: the deviation although arcs are not stroked", TBoxSide::Source, "SICAD", [] {}, "SICAD",
         {{"_STROKE_ARCS", "no"}, {"_ARC_DEVIATION", "0"}, {"_COMPLEX_FEATURE_HANDLING", "combine"}}},
        {"interlis in, stroked and split", TBoxSide::Source, "INTERLIS", [] { SetInterlisIn() = {1, true, 0.25L}; },
         "INTERLIS", {{"_STROKE_ARCS", "yes"}, {"_ARC_DEVIATION", "0.25"}, {"_COMPLEX_FEATURE_HANDLING", "split"}}},
        {"dsfl in, defaults", TBoxSide::Source, "DSFL", [] {}, "DSFL", {{"_SPLINE_POINTS", "3"}}},
        {"dsfl in", TBoxSide::Source, "DSFL", [] { SetDSFLIn().PointsPer = 7; }, "DSFL", {{"_SPLINE_POINTS", "7"}}},
        {"grd in, defaults", TBoxSide::Source, "GRD", [] {}, "grd",
         {{"_SCHEMA_TYPE", "layer"}, {"_EXPAND_INSERTS", "no"}}},
        {"grd in, by attribute schema", TBoxSide::Source, "GRD", [] { SetGrdIn() = {2, true}; }, "grdScan",
         {{"_SCHEMA_TYPE", "schema"}, {"_EXPAND_INSERTS", "yes"}}},
        {"ff in, no parameter file", TBoxSide::Source, "FF", [] { SetFF().DestTemplateFile = "/d/read.par"; }, "FF", {}},
        {"ff in", TBoxSide::Source, "FF", [] { SetFF() = {"/d/new.par", "/d/read.par"}; }, "FF",
         {{"_FF_PARAMETERFILE_CREATE", "/d/new.par"}}},
        // ---- writers ----
        {"ff out", TBoxSide::Dest, "FF", [] { SetFF() = {"/d/new.par", "/d/read.par"}; }, "FF",
         {{"_FF_PARAMETERFILE_READ", "/d/read.par"}}},
        {"ff out, no parameter file", TBoxSide::Dest, "FF", [] { SetFF().SourceTemplateFile = "/d/new.par"; }, "FF", {}},
        {"autocad out, defaults", TBoxSide::Dest, "DWG", [] {}, "DWG",
         {{"_ATTRKIND", "external_attributes"}, {"_REL", "Release12"}}},
        {"autocad out, template missing", TBoxSide::Dest, "DWG",
         [] { SetAutocadOut() = {0, 4, "/no/such/tmpl.dwg"}; }, "DWG",
         {{"_ATTRKIND", "extended_entity_data"}, {"_REL", "Release2000"}}},
        {"autocad out, template", TBoxSide::Dest, "DWG",
         [] { SetAutocadOut() = {1, 0, fixture("tmpl.dwg")}; }, "DWG",
         {{"_ATTRKIND", "insert_attributes"},
          {"_REL", "Release11"},
          {"_TMPL", fixture("tmpl.dwg")}}},
        {"design out, defaults", TBoxSide::Dest, "IGDS", [] {}, "IGDS",
         {{"_TYPE3", "yes"}, {"_OUT_UNITS", "IGDS_MASTER_UNITS"}, {"_SEED", seedFile()}, {"L:_COMPUTE_SEED", "no"}}},
        {"design out, overrides", TBoxSide::Dest, "IGDS",
         [] {
             // A reference to the shared variables, so these values stay in place until the next
             // reset.
             auto& u = SetDgnOut();
             // Turns _TYPE3 from the default "yes" into "no".
             u.TwoPointLines = 1;
             // Choice 1 gives IGDS_SUB_UNITS, where the default row gets IGDS_MASTER_UNITS.
             u.UnitType = 1;
             // Names an existing file, so _CELLLIB is expected right after _SEED. The row with the
             // missing seed file names a library that does not exist and expects no _CELLLIB.
             u.CellLibrary = fixture("cells.cel");
             u.ComputeSeed = true;
             // Adds the two _ORIGIN macros, which the default row lacks. They go to the plain list
             // alone.
             u.OverrideGlobalOrigin = true;
             // Negative, with seven digits before the point and a half after it: the text has to
             // come out as "-2147483.5", neither rounded nor in exponent form. A half is exact in
             // binary, so no stray digits can appear.
             u.OriginX = -2147483.5L;
             u.OriginY = 0.5L;
             // Adds the two unit names and the two ratios, again to the plain list alone and after
             // the origin.
             u.OverrideUnits = true;
             u.SubunitName = "ft";
             u.MasterUnitName = "mi";
             u.SubPerMaster = 5280;
             // The fraction must survive as "2.5", while the ratio above is written as the whole
             // number "5280".
             u.UorPerSub = 2.5L;
         },
         "IGDS",
         {{"_TYPE3", "no"},
          {"_OUT_UNITS", "IGDS_SUB_UNITS"},
          {"_SEED", seedFile()},
          {"_CELLLIB", fixture("cells.cel")},
          {"L:_COMPUTE_SEED", "yes"},
          {"L:_ORIGIN_X", "-2147483.5"},
          {"L:_ORIGIN_Y", "0.5"},
          {"L:_SUBUNIT_NAME", "ft"},
          {"L:_MASTERUNIT_NAME", "mi"},
          {"L:_SUB_PER_MASTER", "5280"},
          {"L:_UOR_PER_SUB", "2.5"}}},
        {"design out, seed file missing", TBoxSide::Dest, "IGDS",
         [] { SetDgnOut().SeedFile = "/no/seed.dgn"; SetDgnOut().CellLibrary = "/no/cells.cel"; }, "IGDS",
         {{"_TYPE3", "yes"}, {"_OUT_UNITS", "IGDS_MASTER_UNITS"}, {"L:_COMPUTE_SEED", "no"}}, false,
         {"A Seed File must be specified in the Design File Settings-"}},
        {"ntx out, override off", TBoxSide::Dest, "NTX", [] { SetNtxOut() = {0.5L, 2, 100, false, 1}; }, "NTX",
         {{"_XYRES", "0"}, {"_ZRES", "0"}, {"_SCALE", "0"}, {"_UNIX_FORMAT", "yes"}}},
        {"ntx out, override on", TBoxSide::Dest, "NTX", [] { SetNtxOut().Over = true; }, "NTX",
         {{"_XYRES", "0.001"}, {"_ZRES", "1"}, {"_SCALE", "20000"}, {"_UNIX_FORMAT", "no"}}},
        {"e00 out, defaults", TBoxSide::Dest, "E00", [] {}, "E00", {{"_PRECISION", "double"}, {"_COMPRESSION", "NONE"}}},
        {"e00 out", TBoxSide::Dest, "E00", [] { SetE00Out() = {1, 2}; }, "E00",
         {{"_PRECISION", "single"}, {"_COMPRESSION", "FULL"}}},
        {"shape out, defaults", TBoxSide::Dest, "SHAPE", [] {}, "SHAPE", {{"_SHAPE_FILE_TYPE", "2d"}}},
        {"shape out", TBoxSide::Dest, "SHAPE", [] { SetShpOut().ShapeType = 2; }, "SHAPE", {{"_SHAPE_FILE_TYPE", "3dm"}}},
        {"gif out, defaults", TBoxSide::Dest, "GIF", [] {}, "GIF",
         {{"_SQUARE", "yes"}, {"_HEIGHT", "512"}, {"_WIDTH", "512"}, {"_TRIM", "yes"}}},
        {"gif out", TBoxSide::Dest, "GIF", [] { SetGifOut() = {false, 640, 480, "/usr/bin/eog"}; }, "GIF",
         {{"_SQUARE", "no"}, {"_HEIGHT", "480"}, {"_WIDTH", "640"}, {"_TRIM", "yes"}}},
        {"vrml out, defaults", TBoxSide::Dest, "VRML", [] {}, "VRML",
         {{"_DISPLAY_TYPE", "none"}, {"L:_TEXT_SIZE", "10"}, {"L:_ZMULT", "2"}}},
        {"vrml out", TBoxSide::Dest, "VRML", [] { SetVRMLOut() = {2, 12.5L, 100}; }, "VRML",
         {{"_DISPLAY_TYPE", "click"}, {"L:_TEXT_SIZE", "12.5"}, {"L:_ZMULT", "100"}}},
        // ---- generation ----
        {"ntx generation, defaults", TBoxSide::Generate, "NTX", [] {}, "ntx", {{"P:_FIELDNAME", "ntx_NOTHING"}}},
        {"ntx generation, by user number", TBoxSide::Generate, "NTX", [] { SetNtxGenIn().EntityGroupBy = 6; },
         "ntxByField", {{"P:_FIELDNAME", "ntx_user_number"}}},
        {"autocad generation, defaults", TBoxSide::Generate, "DWG", [] {}, "autocad", {}},
        {"autocad generation, by geometry", TBoxSide::Generate, "DWG", [] { SetAutocadGenIn().EntityGroupBy = 1; },
         "autocadGeom", {}},
        {"design generation, defaults", TBoxSide::Generate, "IGDS", [] {}, "designGeom",
         {{"_IGDS_MSLINKS", "no"}, {"_IGDS_FRAMME", "no"}}},
        {"design generation, by level", TBoxSide::Generate, "IGDS", [] { SetDgnGenIn() = {1, false, true}; },
         "designScan", {{"_IGDS_MSLINKS", "no"}, {"_IGDS_FRAMME", "yes"}}},
        {"grd generation, by geometry", TBoxSide::Generate, "GRD", [] { SetGrdGenIn().EntityGroupBy = 1; }, "grd",
         {{"_SCHEMA_TYPE", "geometry"}}},
        {"grd generation, by attribute schema", TBoxSide::Generate, "GRD", [] { SetGrdGenIn().EntityGroupBy = 2; },
         "grdScan", {{"_SCHEMA_TYPE", "schema"}}},
        {"sicad generation uses the input box's variables", TBoxSide::Generate, "SICAD",
         [] { SetSicadIn() = {1, true, 12}; }, "SICAD",
         {{"_STROKE_ARCS", "yes"}, {"_ARC_DEVIATION", "12"}, {"_COMPLEX_FEATURE_HANDLING", "split"}}},
        {"interlis generation", TBoxSide::Generate, "INTERLIS", [] {}, "INTERLIS",
         {{"_STROKE_ARCS", "no"}, {"_ARC_DEVIATION", "0"}, {"_COMPLEX_FEATURE_HANDLING", "combine"}}},
        {"mge generation", TBoxSide::Generate, "MGE", [] { SetMGEIn().Datasource = "gis"; }, "MGE",
         {{"_XPNDCELL", "yes"},
          {"_IN_UNITS", "IGDS_MASTER_UNITS"},
          {"_DBSourceName", "gis"},
          {"_DBUserName", ""},
          {"_DBPassword", ""}}},
    };
    return all;
}

// Gives every control of a table box a value other than the one it shows.
void changeEveryControl(TTableSettingsBox& box)
{
    // Walks the box's own table of settings, so a setting added to a box is picked up here without
    // a change to this test.
    for (const TBoxSetting& setting : box.Table().Settings) {
        QWidget* control = box.Control(setting.Name);
        // Number fields are taken before the general line edits, because the next branch appends
        // an "x", which would not leave a number. A field showing "2" gets "3" and any other gets
        // "2", so the text differs in either case.
        if (auto* number = dynamic_cast<TFloatEdit*>(control))
            number->setText(number->text() == "2" ? "3" : "2");
        else if (auto* edit = dynamic_cast<QLineEdit*>(control))
            edit->setText(edit->text() + "x");
        else if (auto* check = dynamic_cast<QCheckBox*>(control); check && setting.Name != "Over")
            check->click();
        else if (!setting.Items.isEmpty()) {
            // The choice after the stored one, wrapping at the end: with three items a stored 2
            // gives (2 + 1) % 3 = 0. The setting must store an int, otherwise std::get throws.
            const int next = (std::get<int*>(setting.Store)[0] + 1) % int(setting.Items.size());
            // The button of a choice is found by object name, the setting's name followed by the
            // index, such as "UnitType1". If there is no such button, the setting stays as it is.
            if (auto* button = box.findChild<QAbstractButton*>(setting.Name + QString::number(next)))
                button->click();
        }
    }
}

} // namespace

// Compares whole lists, so a missing, additional or reordered macro fails as surely as a wrong
// value.
TEST_F(FileBoxesTest, EveryBoxWritesItsStoredSettings)
{
    QWidget owner;
    for (const BoxCase& c : cases()) {
        // Adds the row's name to each failure, since all rows share the same checks.
        SCOPED_TRACE(c.name);
        // Must come before setup: many rows set only one member, or none, and count on defaults
        // for the rest.
        resetAll();
        c.setup();
        // Drops the messages of earlier rows, such as the one about the missing datasource, so
        // that the comparison below sees this row's alone.
        ui_.messages.clear();
        // Ends the test at a box that is not registered, before its pointer is used.
        ASSERT_NE(FindSettingsBox(c.side, c.shortName), nullptr) << "registered";
        TFormSettingsBox* box = CreateSettingsBox(c.side, c.shortName, &owner);
        // Starts as the short name, so a box has to change it where the keyword differs: the DWG
        // reader turns "DWG" into "autocad", while the DWG writer leaves it.
        QString format = c.shortName;
        TStringList prefixed, plain;
        bool result = false;
        addMacros(*box, c.side, format, prefixed, plain, &result);
        QStringList expectedPrefixed, expectedPlain;
        expectedLists(c, expectedPrefixed, expectedPlain);
        EXPECT_EQ(format, c.keyword);
        EXPECT_EQ(prefixed.Items(), expectedPrefixed);
        EXPECT_EQ(plain.Items(), expectedPlain);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(ui_.messageTexts(), c.messages);
        // The boxes in the table contribute no identifiers and no dataset of their own.
        TStringList ids;
        box->AddIdentifiers(ids);
        EXPECT_EQ(ids.Count(), 0);
        QString dataset = "kept";
        EXPECT_FALSE(box->GetDataset(dataset));
    }
}

// Records the macros before the dialog, changes the controls, cancels, and then asks a second box.
// That box never saw the changed controls, so a difference in its lists could only come from the
// stored variables.
TEST_F(FileBoxesTest, CancelKeepsTheVariablesAndAFreshBoxWritesThem)
{
    QWidget owner;
    for (const BoxCase& c : cases()) {
        SCOPED_TRACE(c.name);
        resetAll();
        c.setup();
        // changeEveryControl needs the table and the controls, so each row's box has to be a table
        // box.
        auto* box = dynamic_cast<TTableSettingsBox*>(CreateSettingsBox(c.side, c.shortName, &owner));
        ASSERT_NE(box, nullptr);
        QString before = c.shortName, after = c.shortName;
        TStringList prefixedBefore, plainBefore, prefixedAfter, plainAfter;
        addMacros(*box, c.side, before, prefixedBefore, plainBefore);
        // Has to be set before EditSettings, which runs the dialog: the function acts on the
        // controls while the dialog is open, and its return value ends it.
        ui_.answerModal([&](QDialog&) {
            changeEveryControl(*box);
            box->CancelButton->click();
            return box->ModalResult();
        });
        box->EditSettings();
        EXPECT_FALSE(box->Accepted);
        TFormSettingsBox* fresh = CreateSettingsBox(c.side, c.shortName, &owner);
        addMacros(*fresh, c.side, after, prefixedAfter, plainAfter);
        EXPECT_EQ(after, before);
        EXPECT_EQ(prefixedAfter.Items(), prefixedBefore.Items());
        EXPECT_EQ(plainAfter.Items(), plainBefore.Items());
    }
}

// The counterpart of the Cancel test, on one box whose defaults are arcs not stroked, deviation 0
// and choice 0.
TEST_F(FileBoxesTest, OkStoresWhatTheControlsShow)
{
    QWidget owner;
    auto* box = dynamic_cast<TTableSettingsBox*>(CreateSettingsBox(TBoxSide::Source, "SICAD", &owner));
    ui_.answerModal([&](QDialog&) {
        changeEveryControl(*box);
        box->OKButton->click();
        return box->ModalResult();
    });
    box->EditSettings();
    EXPECT_TRUE(box->Accepted);
    EXPECT_TRUE(SetSicadIn().ExpandArcs);
    // The field showed "0", which is not "2", so changeEveryControl typed "2".
    EXPECT_EQ(double(SetSicadIn().Deviation), 2);
    // The choice after the stored 0.
    EXPECT_EQ(SetSicadIn().ComplexFeatureHandle, 1);
    EXPECT_EQ(SetInterlisIn().ComplexFeatureHandle, 0) << "INTERLIS keeps variables of its own";
}

// The values go from the engine's output lines straight into the stored variables, and a box that
// was never opened then writes them.
TEST_F(FileBoxesTest, EngineSeedValuesReachTheNextTranslationWithoutTheBox)
{
    // The two lines differ in form, one behind an "|INFORM|" mark and one bare, and both have to
    // be understood.
    FeedSeedValues("|INFORM|*IGDS_UORS_PER_SUB 250");
    // Only X is fed, yet the origin is written as a pair, with Y at 0.
    FeedSeedValues("*IGDS_UOR_GLOBAL_ORIGIN_X -100.5");
    QWidget owner;
    TFormSettingsBox* box = CreateSettingsBox(TBoxSide::Dest, "IGDS", &owner);
    QString format = "IGDS";
    TStringList prefixed, plain;
    box->AddMacros(format, prefixed, plain, "Dest");
    EXPECT_EQ(prefixed.Items(), QStringList({"Dest_TYPE3", "yes", "Dest_OUT_UNITS", "IGDS_MASTER_UNITS", "Dest_SEED",
                                             seedFile()}));
    // Skips six strings, the three pairs that the plain list shares with the prefixed one. Of the
    // units only the 250 was fed; the names "dm" and "m" and the ratio 10 are the defaults that
    // are written along with it.
    EXPECT_EQ(plain.Items().mid(6), QStringList({"_COMPUTE_SEED", "no", "_ORIGIN_X", "-100.5", "_ORIGIN_Y", "0",
                                                 "_SUBUNIT_NAME", "dm", "_MASTERUNIT_NAME", "m", "_SUB_PER_MASTER",
                                                 "10", "_UOR_PER_SUB", "250"}));

    // Confirming the box clears both overrides: it always opens with them off.
    auto* dgn = dynamic_cast<TTableSettingsBox*>(box);
    ui_.answerModal([&](QDialog&) {
        // Checked while the dialog is open, when the box has already loaded its controls. OK then
        // stores the unchecked state, which is why both flags are false below.
        EXPECT_FALSE(dynamic_cast<QCheckBox*>(dgn->Control("OverrideUnits"))->isChecked());
        dgn->OKButton->click();
        return dgn->ModalResult();
    });
    dgn->EditSettings();
    EXPECT_FALSE(SetDgnOut().OverrideUnits);
    EXPECT_FALSE(SetDgnOut().OverrideGlobalOrigin);
}

// No box is created here: the program name comes directly from the stored variable, which is empty
// by default.
TEST_F(FileBoxesTest, GifViewerIsNamedOnlyOnceChosen)
{
    EXPECT_EQ(GifViewerProgram(), "") << "a box never opened starts no viewer";
    SetGifOut().Viewer = "/usr/bin/eog";
    EXPECT_EQ(GifViewerProgram(), "/usr/bin/eog");
}

TEST_F(FileBoxesTest, DesignOutValidatesTheStoredSeedFile)
{
    QWidget owner;
    TFormSettingsBox* box = CreateSettingsBox(TBoxSide::Dest, "IGDS", &owner);
    EXPECT_TRUE(box->ValidateSettings());
    // Changed after the box was created, and the same box now refuses: validation reads the stored
    // variable at the time of the call, not a copy made earlier.
    SetDgnOut().SeedFile = "/no/seed.dgn";
    EXPECT_FALSE(box->ValidateSettings());
    // The wording differs from what AddMacros shows for the same problem, where the text ends in a
    // dash, so the two are kept apart.
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A Seed File must be specified in the Design File Settings"}));
    TFormSettingsBox* mge = CreateSettingsBox(TBoxSide::Source, "MGE", &owner);
    EXPECT_FALSE(mge->ValidateSettings());
    // Only the last message is compared, because the one about the seed file is still in the list.
    EXPECT_EQ(ui_.messageTexts().last(), "A datasource must be specified in the MGE Input Settings box");
    // A datasource is enough; the user name and password may stay empty.
    SetMGEIn().Datasource = "gis";
    EXPECT_TRUE(mge->ValidateSettings());
}
