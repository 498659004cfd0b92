// The Translate dialog offscreen: its set-up from remembered answers, its checks in order, the
// request it gives, its settings buttons and preview, and the Translate road it starts.
#include "Main.h"
#include "SetFileIn.h"
#include "SetFileOut.h"
#include "Xlatedlg.h"

#include "TempHome.h"
#include "Tsmcode.h"
#include "spawn.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using desktoptest::TempHome;
using namespace vcl;

namespace {

// Adjacent string literals are joined at compile time, so VKX_TEST_BINARY_DIR has to be defined as
// a quoted string. SetUp puts this folder at the front of PATH, so a program started by its bare
// name is looked up here first.
const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";
// Upper limit for the waits on child processes. qWaitFor returns as soon as its condition holds,
// so the full minute is spent only when a test is about to fail.
constexpr int patienceMs = 60000;

// One format per line, fields split by "|". A "%" stands for a bar inside a field: "AutoCAD
// DWG%DXF" shows in the dialog as "AutoCAD DWG|DXF". The first field is the key the unit
// remembers, such as IGDS for "Design File", and the third decides how datasets are treated:
// DATABASE disables browsing, DIRFILE makes the source a directory. The lines are deliberately not
// in alphabetical order, since a test expects the dialog to sort them.
const char* const formats = "DWG|AutoCAD DWG%DXF|FILE|BOTH|YES|NO|DWG Files (*.dwg)%*.dwg\n"
                            "IGDS|Design File|FILE|BOTH|YES|NO|Design Files (*.dgn)%*.dgn\n"
                            "NTX|NTX|DIRFILE|BOTH|YES|NO|NTX Files (*.ntx)%*.ntx\n"
                            "SDE30|SDE|DATABASE|BOTH|YES|YES|\n"
                            "E00|E00|FILE|BOTH|YES|NO|E00 Files (*.e00)%*.e00\n"
                            "SHAPE|Shape|FILEDIR|BOTH|YES|NO|Shape Files (*.shp)%*.shp\n";

// A box that records how the dialog calls it.
class RecordingBox : public TFormSettingsBox {
public:
    // The box keeps a reference to the test's list, so the list must outlive the box. The tests
    // declare it before the dialog for that reason.
    RecordingBox(QWidget* owner, QStringList& calls) : TFormSettingsBox(owner), calls_(calls) {}
    void SetDataset(const QString& Dataset) override { calls_.append("SetDataset " + Dataset); }
    void EditSettings() override { calls_.append("EditSettings"); }
    // Overwrites whatever was typed and returns true, so a test can see the dialog take over
    // "service" as its dataset.
    bool GetDataset(QString& Dataset) override
    {
        calls_.append("GetDataset");
        Dataset = "service";
        return true;
    }
    bool ValidateSettings() override
    {
        calls_.append("ValidateSettings");
        return valid;
    }
    // Both lists are flat, name and value in turn. With the prefix "Source" the first gets
    // "Source_EXPAND_BLOCKS", "yes" and the second "_EXPAND_BLOCKS", "yes". Changing FormatName as
    // well shows that a box can replace the keyword of the request.
    bool AddMacros(QString& FormatName, TStringList& Prefixed, TStringList& Plain, const QString& Prefix) override
    {
        calls_.append("AddMacros " + Prefix);
        FormatName = "autocadGeom";
        Prefixed.Add(Prefix + "_EXPAND_BLOCKS");
        Prefixed.Add("yes");
        Plain.Add("_EXPAND_BLOCKS");
        Plain.Add("yes");
        return true;
    }
    bool valid = true;

private:
    QStringList& calls_;
};

// Gives each test a home folder of its own with small format, gallery and coordinate system
// tables, clean unit state, and stub programs in place of the real ones. Dialogs are driven
// through their widgets, while ui_ collects the messages and plays the user for modal and file
// dialogs. The unit behind Xlatedlg() outlives a dialog and carries the remembered answers, so it
// is reset before and after each test. A test must set remembered answers before it builds the
// dialog that is to read them.
class XlatedlgGuiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetXlatedlgUnit();
        ResetMainUnit();
        ResetSpawnUnit();
        home_.write("formats.db", formats);
        // The GUI TITLE line becomes the caption of the arguments form, and the GUI TEXT line
        // gives it the one field that the Translate test fills in.
        mapping_ = home_.write("maps/dwg2dgn.vkx", "READER_TYPE DWG\nWRITER_TYPE IGDS\n"
                                                   "GUI TITLE DWG to DGN\n"
                                                   "GUI TEXT LEVEL Level:\n"
                                                   "#STUB PRINT |INFORM|Translation was SUCCESSFUL\n"
                                                   "#STUB PRINT |INFORM|Done\n");
        // Fields are mapping file, source key, destination key and title. "*" marks an entry
        // without a mapping file of its own, and an empty destination fits more than one
        // destination. So source DWG alone lists three entries, while DWG to DWG leaves just "Copy
        // DWG".
        home_.write("gallery.db", "*|DWG||Generate from DWG\n" + mapping_ +
                                      "|DWG|IGDS|DWG to DGN\n*|NTX||Generate from NTX\n*|E00||Generate from E00\n"
                                      "*|DWG|DWG|Copy DWG\n");
        // The first field is the name a user types. The lookup minds the case: "LL84" is found and
        // "ll84" is refused.
        home_.write("coordsys.db", "LL84|Lat/Long WGS84|World|WGS84|WGS84|LL|Degree\n"
                                   "UTM84-32N|UTM 32N|UTM|WGS84|WGS84|UTM|Meter\n");
        dwg_ = home_.write("data/roads.dwg", "x");
        // The upper-case extension makes the format guess prove that it matches "*.dgn" without
        // regard to case.
        home_.write("data/A.DGN", "x");
        home_.write("ntx/a.ntx", "x");
        home_.write("ntx/b.ntx", "x");
        // Puts one known file into the folder that becomes TMPDIR, so the Translate test can tell
        // its own leftovers from what was there before.
        home_.write("tmp/keep", "");
        home_.write("design/seed3d_m.dgn", ""); // the design-file writer box needs its seed file
        ResetFileInputBoxes();
        ResetFileOutputBoxes();
        // Must be read before the qputenv calls below, which would otherwise be what TearDown
        // restores.
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR")};
        qputenv("PATH", (stubFolder + ":" + saved_[0]).toLocal8Bit());
        qputenv("TMPDIR", home_.path("tmp").toLocal8Bit());
        // Child processes inherit the environment, which is how the stubs learn where to write the
        // record that the tests read back.
        qputenv("VKX_STUB_RECORD", home_.path("record.txt").toLocal8Bit());
    }
    void TearDown() override
    {
        ResetSpawnUnit();
        // Factories registered by a test capture its local call list by reference. That list is
        // gone once the test body returns, so the factories must not stay registered for the next
        // test.
        ResetSettingsBoxRegistry();
        ResetXlatedlgUnit();
        // The environment belongs to the whole process. Restoring it here rather than in the tests
        // also covers a test that an ASSERT ended early.
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
        qunsetenv("VKX_STUB_RECORD");
    }
    // Qt emits activated for a choice by the user but not for setCurrentText, so the signal is
    // sent by hand to run the dialog's handler. The text must match an entry exactly; otherwise a
    // list that is not editable keeps its old choice.
    static void choose(QComboBox* list, const QString& text)
    {
        list->setCurrentText(text);
        emit list->activated(list->currentIndex());
    }
    // Chooses the formats and datasets of a request that passes every check.
    void fillGood(TfrmXlate& dialog)
    {
        choose(dialog.SourceFormat, "AutoCAD DWG|DXF");
        choose(dialog.DestFormat, "Design File");
        dialog.SourceDataset->setText(dwg_);
        dialog.DestDataset->setText(home_.path("out.dgn"));
    }
    // Clears the log first, so the result holds just the messages of this one press of OK. The
    // click runs its handlers before it returns, so no wait is needed.
    QStringList checkMessages(TfrmXlate& dialog)
    {
        ui_.messages.clear();
        dialog.btnOkay->click();
        return ui_.messageTexts();
    }

    // Members are built in this order before SetUp and destroyed in reverse after TearDown, so the
    // home folder still exists while TearDown runs.
    test::IsolatedRegistry registry_;
    TempHome home_;
    test::ScriptedUi ui_;
    QString mapping_;
    QString dwg_;
    // Index 0 holds PATH and index 1 holds TMPDIR.
    std::array<QByteArray, 2> saved_;
};

// Keeps the order of the list, so a comparison with a QStringList checks the sorting as well as
// the contents.
QStringList items(const QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->itemText(i));
    return texts;
}

QStringList items(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

} // namespace

TEST_F(XlatedlgGuiTest, DatasetWithoutFormatGuessesItAndPresetsTheDestinationFolder)
{
    // Only the dataset is remembered, without a format. The constructor has to work out IGDS from
    // the extension and offer the dataset's own folder, with its trailing slash, as the start of
    // the destination.
    Xlatedlg().LastSourceDataset = home_.path("data/A.DGN");
    TfrmXlate dialog;
    EXPECT_EQ(dialog.windowTitle(), "Set Translation Parameters");
    EXPECT_EQ(Xlatedlg().LastSourceFormat, "IGDS");
    EXPECT_EQ(dialog.SourceFormat->currentText(), "Design File");
    EXPECT_EQ(dialog.DestDataset->text(), home_.path("data/"));
    EXPECT_EQ(items(dialog.SourceFormat),
              QStringList({"AutoCAD DWG|DXF", "Design File", "E00", "NTX", "SDE", "Shape"})) << "sorted";
    EXPECT_EQ(dialog.SourceCoordSys->text(), "Unknown");
    EXPECT_EQ(dialog.DestCoordSys->text(), "Same as source");
    EXPECT_TRUE(dialog.SourceSettings->isEnabled()) << "the design-file reader has a box of its own";
    choose(dialog.SourceFormat, "Shape");
    EXPECT_FALSE(dialog.SourceSettings->isEnabled()) << "a format without a box of its own";
    EXPECT_FALSE(dialog.ClipFeatureType->isEnabled());
}

TEST_F(XlatedlgGuiTest, HiddenFormatsStayHiddenUnlessRememberedOrAllShown)
{
    // The first list hides source formats and the second destination formats. Both hold keys
    // rather than display names, each key between bars.
    SetHiddenFormats("|DWG||SDE30|", "|IGDS|");
    {
        TfrmXlate dialog;
        EXPECT_EQ(items(dialog.SourceFormat), QStringList({"Design File", "E00", "NTX", "Shape"}));
        EXPECT_FALSE(items(dialog.DestFormat).contains("Design File"));
    }
    // Key and display name are remembered separately, so both are set here. DWG is still hidden at
    // this point, and the dialog has to add it for the remembered choice to be shown.
    Xlatedlg().LastSourceFormat = "DWG";
    Xlatedlg().LastSourceFormatName = "AutoCAD DWG|DXF";
    TfrmXlate dialog;
    EXPECT_EQ(dialog.SourceFormat->currentText(), "AutoCAD DWG|DXF") << "the remembered format is added";
    // One click refills both lists and stores the choice in the unit, yet the selected source
    // format must survive the refill.
    dialog.ShowAll->click();
    EXPECT_TRUE(Xlatedlg().ShowAllFormats);
    EXPECT_TRUE(items(dialog.SourceFormat).contains("SDE"));
    EXPECT_TRUE(items(dialog.DestFormat).contains("Design File"));
    EXPECT_EQ(dialog.SourceFormat->currentText(), "AutoCAD DWG|DXF");
}

TEST_F(XlatedlgGuiTest, FormatChoiceFillsTheRegistryListAndSetsUpBothSides)
{
    TfrmXlate dialog;
    choose(dialog.SourceFormat, "AutoCAD DWG|DXF");
    EXPECT_EQ(items(dialog.GalleryBox), QStringList({"Copy DWG", "DWG to DGN", "Generate from DWG"}));
    EXPECT_EQ(dialog.GalleryBox->currentItem()->text(), "Generate from DWG") << "the generic entry is chosen";
    choose(dialog.DestFormat, "AutoCAD DWG|DXF");
    EXPECT_EQ(items(dialog.GalleryBox), QStringList({"Copy DWG"})) << "the same-format pair copies instead";
    choose(dialog.DestFormat, "Design File");
    // Selecting a row from code does not emit itemClicked, so the click handler is called
    // directly.
    dialog.GalleryBox->setCurrentRow(1);
    dialog.GalleryBoxClick();
    EXPECT_EQ(Xlatedlg().LastDestFormat, "IGDS");

    // A database source has no file to browse for, and its coordinate system text switches to
    // "Read from source". Going on to NTX must turn that back into "Unknown".
    choose(dialog.SourceFormat, "SDE");
    EXPECT_FALSE(dialog.SourceBrowse->isEnabled());
    EXPECT_TRUE(Xlatedlg().SourceIsDatabase);
    EXPECT_EQ(dialog.SourceCoordSys->text(), "Read from source");
    choose(dialog.SourceFormat, "NTX");
    EXPECT_EQ(dialog.SourceCoordSys->text(), "Unknown");
    EXPECT_TRUE(Xlatedlg().SourceIsDirectory);
    choose(dialog.DestFormat, "Shape");
    EXPECT_TRUE(Xlatedlg().DestIsDirectory);
}

// A coordinate system the user named for the source stays whatever source format is chosen next,
// so that the pair chosen is the pair run; only "Unknown" and "Read from source" follow the format.
TEST_F(XlatedlgGuiTest, ANamedSourceSystemStaysWhenTheSourceFormatChanges)
{
    TfrmXlate dialog;
    choose(dialog.SourceFormat, "AutoCAD DWG|DXF");
    dialog.SourceCoordSys->setText("UTM84-32N");
    dialog.DestCoordSys->setText("LL84");
    // SDE comes first because a database is the format that would put "Read from source" in place
    // of the name; the file formats after it would bring back "Unknown".
    for (const char* format : {"SDE", "NTX", "Design File"}) {
        SCOPED_TRACE(format);
        choose(dialog.SourceFormat, format);
        EXPECT_EQ(dialog.SourceCoordSys->text(), "UTM84-32N");
        EXPECT_EQ(dialog.DestCoordSys->text(), "LL84");
    }
    // Typing "Unknown" gives the field back to the format, so the same SDE and NTX choices now
    // change it.
    dialog.SourceCoordSys->setText("Unknown");
    choose(dialog.SourceFormat, "SDE");
    EXPECT_EQ(dialog.SourceCoordSys->text(), "Read from source");
    choose(dialog.SourceFormat, "NTX");
    EXPECT_EQ(dialog.SourceCoordSys->text(), "Unknown");
}

TEST_F(XlatedlgGuiTest, OkChecksInOrder)
{
    TfrmXlate dialog;
    // The steps build on each other in one dialog: each change mends what the step before
    // complained about and so exposes the next check. Moving or dropping a step breaks those after
    // it. The message is compared as a beginning, and the type of the last step is not looked at
    // because its message is null.
    const struct {
        std::function<void()> change; // made before the check
        const char* message;
        TMsgDlgType type;
    } steps[] = {
        {[] {}, "A source format must be specified", TMsgDlgType::mtWarning},
        {[&] { choose(dialog.SourceFormat, "AutoCAD DWG|DXF"); }, "A destination format must be specified",
         TMsgDlgType::mtWarning},
        {[&] { choose(dialog.DestFormat, "Design File"); }, "A source dataset must be specified",
         TMsgDlgType::mtWarning},
        {[&] { dialog.SourceDataset->setText(home_.path("none.dwg")); },
         "The source file `", TMsgDlgType::mtWarning},
        {[&] { dialog.SourceDataset->setText(dwg_); }, "A destination dataset must be specified",
         TMsgDlgType::mtWarning},
        {[&] {
             dialog.DestDataset->setText(home_.path("out.dgn"));
             // Choosing the formats has already selected a gallery entry, so it must be deselected
             // to reach the mapping file check.
             dialog.GalleryBox->setCurrentItem(nullptr);
         },
         "A mapping file must be selected", TMsgDlgType::mtWarning},
        {[&] {
             dialog.GalleryBox->setCurrentRow(0);
             dialog.SourceCoordSys->setText("ll84");
         },
         "Source Coordinate System \"ll84\" is not defined", TMsgDlgType::mtError},
        {[&] {
             dialog.SourceCoordSys->setText("LL84");
             dialog.DestCoordSys->setText("NOPE");
         },
         "Destination Coordinate System \"NOPE\" is not defined", TMsgDlgType::mtError},
        {[&] {
             dialog.DestCoordSys->setText("UTM84-32N");
             // Clipping is switched on while its feature type is still empty, which is the state
             // the next check refuses.
             dialog.EnableClipping->click();
         },
         "A clipping feature type must be specified when clipping is enabled", TMsgDlgType::mtError},
        {[&] { dialog.ClipFeatureType->setText("BOUNDARY"); }, nullptr, TMsgDlgType::mtWarning},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message ? step.message : "passes");
        step.change();
        const QStringList messages = checkMessages(dialog);
        if (!step.message) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
            EXPECT_TRUE(Xlatedlg().DialogAccepted);
            continue;
        }
        // An ASSERT rather than an EXPECT, because the lines below index the first message. It
        // also proves that the checks stop at the first failure.
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(step.message)) << messages[0].toStdString();
        EXPECT_EQ(ui_.messages[0].type, step.type);
        EXPECT_FALSE(Xlatedlg().DialogAccepted);
    }
    EXPECT_EQ(ui_.messageTexts().size(), 0);
}

TEST_F(XlatedlgGuiTest, DatasetKindChecks)
{
    // Each case gets a fresh dialog and differs from a good request in its datasets. Several
    // source files go into one string, joined by commas.
    const struct {
        const char* name;
        const char* source;
        QString sourceDataset;
        const char* dest;
        QString destDataset;
        QString message; // "" = passes
    } cases[] = {
        {"an E00 source need not exist", "E00", home_.path("none.e00"), "Design File", home_.path("o.dgn"), ""},
        {"files of a missing folder", "NTX", home_.path("nofolder/a.ntx"), "Design File", home_.path("o.dgn"),
         "The source dataset does not contain a valid directory"},
        {"files of a folder", "NTX", home_.path("ntx/a.ntx") + "," + home_.path("ntx/b.ntx"), "Design File",
         home_.path("o.dgn"), ""},
        {"a folder as source file", "AutoCAD DWG|DXF", home_.path("ntx"), "Design File", home_.path("o.dgn"),
         "The source file `" + home_.path("ntx") + "' is a directory"},
        {"a source file that is missing", "AutoCAD DWG|DXF", home_.path("none.dwg"), "Design File",
         home_.path("o.dgn"), "The source file `" + home_.path("none.dwg") + "' does not exist"},
        {"a file as destination folder", "AutoCAD DWG|DXF", dwg_, "Shape", dwg_,
         "The destination dataset must be a valid directory -- \"" + dwg_ + "\" is a file"},
        {"a double quote in the source", "E00", home_.path("a\"b.e00"), "Design File", home_.path("o.dgn"),
         "The source dataset holds a double quote and cannot be written to the translation request. Remove the "
         "double quote and try again."},
        {"a line break in the destination", "E00", home_.path("a.e00"), "Design File", "a\nINCLUDE x",
         "The destination dataset holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the answers of the case before would be remembered and preset in the next
        // dialog.
        ResetXlatedlgUnit();
        TfrmXlate dialog;
        choose(dialog.SourceFormat, c.source);
        choose(dialog.DestFormat, c.dest);
        dialog.SourceDataset->setText(c.sourceDataset);
        dialog.DestDataset->setText(c.destDataset);
        // Makes sure a mapping entry is selected, so that the mapping file check cannot hide the
        // dataset message under test.
        if (dialog.GalleryBox->count() > 0)
            dialog.GalleryBox->setCurrentRow(0);
        const QStringList messages = checkMessages(dialog);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages[0].startsWith(c.message)) << messages[0].toStdString();
        }
    }
}

TEST_F(XlatedlgGuiTest, RunFormGivesTheRequestOfAFolderSource)
{
    QStringList calls;
    RegisterSettingsBox({TBoxSide::Source, {"NTX"},
                         [&](QWidget* owner, const QString&) { return new RecordingBox(owner, calls); }, ""});
    // Only the source box adds pairs here.
    RegisterSettingsBox({TBoxSide::Dest, {"IGDS"},
                         [](QWidget* owner, const QString&) { return new TFormSettingsBox(owner); }, ""});
    // The script is only stored here and runs when RunForm opens the dialog modally, so it has to
    // be set before that call.
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmXlate&>(d);
        choose(dialog.SourceFormat, "NTX");
        choose(dialog.DestFormat, "Design File");
        // The answer must be waiting before the click, since the click opens the file dialog and
        // takes it at once.
        ui_.fileAnswers.push_back({true, {home_.path("ntx/a.ntx"), home_.path("ntx/b.ntx")}, 1});
        dialog.SourceBrowse->click();
        dialog.DestDataset->setText(home_.path("out.dgn"));
        dialog.SourceCoordSys->setText("LL84");
        dialog.DestCoordSys->setText("UTM84-32N");
        dialog.Functions->setText("  @Scale(2,1,1) ");
        dialog.EnableClipping->click();
        dialog.ClipFeatureType->setText("BOUNDARY");
        dialog.btnOkay->click();
        return dialog.ModalResult();
    });
    TfrmXlate dialog;
    TXlateAnswers answers;
    ASSERT_TRUE(dialog.RunForm(answers)) << ui_.messageTexts().join('\n').toStdString();
    EXPECT_EQ(ui_.fileRequests.at(0).title, "Select Input NTX Files");
    EXPECT_TRUE(ui_.fileRequests.at(0).options & ofAllowMultiSelect);
    // The box is asked to validate before it hands over its pairs. SetDataset and EditSettings are
    // absent because the settings button was not pressed.
    EXPECT_EQ(calls, QStringList({"ValidateSettings", "AddMacros Source"}));
    EXPECT_EQ(answers.SourceKeyword, "autocadGeom") << "the box swaps the keyword";
    EXPECT_EQ(answers.DestFormat, "IGDS");
    // The two chosen files are split up: the shared folder becomes the dataset, and the bare names
    // "a" and "b" become the identifiers checked below.
    EXPECT_EQ(answers.SourceDataset, home_.path("ntx/"));
    EXPECT_EQ(answers.DestDataset, home_.path("out.dgn"));
    EXPECT_EQ(answers.MappingFile, "*");
    EXPECT_EQ(answers.Identifiers.Items(), QStringList({"a", "b"}));
    EXPECT_EQ(answers.PrefixedPairs.Items(), QStringList({"Source_EXPAND_BLOCKS", "yes"}));
    // The box's pairs come first, followed by the dialog's own: the extension of the chosen files,
    // then the two coordinate systems.
    EXPECT_EQ(answers.PlainPairs.Items(), QStringList({"_EXPAND_BLOCKS", "yes", "_EXTENSION", "ntx", "_SOURCE_CSYS",
                                                       "LL84", "_DEST_CSYS", "UTM84-32N"}));
    const QStringList extra = answers.ExtraLines.Items();
    // Two identifier lines, four for clipping, one for the functions and two for the coordinate
    // systems make nine. Hence the clipping starts at index 2, the functions stand at 6 and the
    // coordinate systems begin at 7. The lines keep using the key NTX, although the box changed
    // the source keyword to "autocadGeom".
    ASSERT_EQ(extra.size(), 2 + 4 + 1 + 2);
    EXPECT_EQ(extra.mid(0, 2), QStringList({"NTX_IDs \"a\" \"b\" ", "NTX_IN_IDs \"a\" \"b\" "}));
    EXPECT_TRUE(extra[2].startsWith("FACTORY_DEF NTX ClippingFactory  INPUT CLIPPER FEATURE_TYPE BOUNDARY "));
    EXPECT_EQ(extra[6], "FACTORY_DEF *  TeeFactory OUTPUT FEATURE_TYPE * INPUT FEATURE_TYPE * @Scale(2,1,1)");
    EXPECT_EQ(extra.mid(7), QStringList({"NTX_COORDINATE_SYSTEM LL84", "IGDS_COORDINATE_SYSTEM UTM84-32N"}));

    // The next dialog opens with these answers.
    const auto& unit = Xlatedlg();
    EXPECT_EQ(unit.LastFunctions, "@Scale(2,1,1)");
    // The unit remembers the full file list as entered, not the folder that went into the request,
    // so the same choice can be shown again.
    EXPECT_EQ(unit.LastSourceDataset, home_.path("ntx/a.ntx") + "," + home_.path("ntx/b.ntx"));
    TfrmXlate next;
    EXPECT_EQ(next.SourceFormat->currentText(), "NTX");
    EXPECT_EQ(next.DestFormat->currentText(), "Design File");
    EXPECT_EQ(next.SourceCoordSys->text(), "LL84");
    EXPECT_EQ(next.GalleryBox->currentItem()->text(), "Generate from NTX");
    EXPECT_TRUE(next.EnableClipping->isChecked());
    EXPECT_EQ(next.ClipFeatureType->text(), "BOUNDARY");
}

TEST_F(XlatedlgGuiTest, SettingsButtonCallsTheBoxInOrderAndCancelGivesNothing)
{
    QStringList calls;
    RegisterSettingsBox({TBoxSide::Dest, {"IGDS"},
                         [&](QWidget* owner, const QString&) { return new RecordingBox(owner, calls); }, ""});
    TfrmXlate dialog;
    choose(dialog.DestFormat, "Design File");
    EXPECT_TRUE(dialog.DestSettings->isEnabled());
    dialog.DestDataset->setText("typed");
    dialog.DestSettings->click();
    // The box is given the typed dataset before it is edited and asked for the result afterwards.
    // In any other order it would edit without the user's text or lose its own answer.
    EXPECT_EQ(calls, QStringList({"SetDataset typed", "EditSettings", "GetDataset"}));
    EXPECT_EQ(dialog.DestDataset->text(), "service");

    ui_.answerModal([](QDialog& d) {
        static_cast<TfrmXlate&>(d).btnCancel->click();
        return static_cast<TfrmXlate&>(d).ModalResult();
    });
    TXlateAnswers answers;
    EXPECT_FALSE(dialog.RunForm(answers));
    // The registered box would add pairs if it were asked, so an empty list shows that Cancel
    // skips the gathering of answers.
    EXPECT_EQ(answers.PlainPairs.Count(), 0);
}

TEST_F(XlatedlgGuiTest, PreviewStartsTheViewerOnTheSource)
{
    TfrmXlate dialog;
    dialog.PreView->click();
    // Preview needs just the source side; no destination is chosen anywhere in this test. The log
    // is not cleared between clicks, which is why the next check looks at the last message.
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A source format must be specified"}));
    choose(dialog.SourceFormat, "AutoCAD DWG|DXF");
    dialog.SourceDataset->clear();
    dialog.PreView->click();
    EXPECT_EQ(ui_.messageTexts().last(), "A source dataset must be specified");
    // The blank in the name shows that the path reaches the viewer as one argument. The file was
    // not created, so Preview starts without checking that it exists.
    dialog.SourceDataset->setText(home_.path("data/a b.dwg"));
    dialog.PreView->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return TempHome::read(home_.path("record.txt")) != "<none>"; }, patienceMs));
    EXPECT_EQ(TempHome::read(home_.path("record.txt")).section('\n', 0, 0),
              "vkxlook\t@DWG@" + home_.path("data/a b.dwg"));
}

TEST_F(XlatedlgGuiTest, TranslateCommandRunsTheChosenMappingFileWithItsArguments)
{
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmXlate&>(d);
        fillGood(dialog);
        // fillGood leaves the selection to the dialog, so the entry is picked by title. This one
        // names the mapping file written in SetUp, whose GUI lines bring up the arguments form.
        dialog.GalleryBox->setCurrentItem(dialog.GalleryBox->findItems("DWG to DGN", Qt::MatchExactly).front());
        dialog.btnOkay->click();
        return dialog.ModalResult();
    });
    // Second scripted answer. The answers are used in the order they were added, so this one must
    // follow the Translate dialog's.
    ui_.answerModal([](QDialog& d) {
        auto& form = static_cast<TfrmInterface&>(d);
        EXPECT_EQ(form.windowTitle(), "DWG to DGN");
        // The form's fields are reached through the unit's item list; item 0 is the LEVEL text
        // from the mapping file.
        MainUnit().GuiItems[0].EditControl->setText("7");
        form.btnOkay->click();
        return form.ModalResult();
    });
    TfrmMain form;
    form.mnuFileTranslateClick();
    // Both conditions are needed: the abort button is disabled again and the thread object is
    // gone. qWaitFor keeps handling events meanwhile, so the window can finish its work.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.AbortSpeed->isEnabled() && form.PipeThread.isNull(); },
                                patienceMs));
    EXPECT_EQ(ui_.modalDialogs, std::vector<QString>({"frmXlate", "frmInterface"}));
    EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)")
        << form.mmoMessages->Lines().join('\n').toStdString();
    const QString record = TempHome::read(home_.path("record.txt"));
    // The stub's record holds the program name, a tab and then its argument, here a file in the
    // TMPDIR folder whose name begins with "vkx".
    EXPECT_TRUE(record.startsWith("vkx\t" + home_.path("tmp/vkx"))) << record.toStdString();
    EXPECT_EQ(QDir(home_.path("tmp")).entryList(QDir::Files), QStringList({"keep"})) << "temporary files removed";
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
    form.close();
}

TEST_F(XlatedlgGuiTest, MainWindowOpensTheRegistryAndLinksThePicker)
{
    TfrmMain form;
    // The button and the menu entry must lead to the same dialog, so its name is expected twice.
    form.Registry->click();
    form.ViewGallery1->trigger();
    EXPECT_EQ(ui_.modalDialogs, std::vector<QString>({"frmGalMaint", "frmGalMaint"}));
    // Setting a hook returns the one before it, so an empty hook is put in to read what the main
    // window installed. The hook is shared state, so it is put back straight after the check.
    const CoordSysPickHook picker = SetCoordSysPickHook({});
    EXPECT_TRUE(bool(picker)) << "the arguments form's CoordSys button opens the picker";
    SetCoordSysPickHook(picker);
    form.close();
}
