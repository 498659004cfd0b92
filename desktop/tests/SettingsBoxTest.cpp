// The settings box base: the plain box, a box written as a table (fill, check, store, emit), the
// helpers and the registry.
#include "SettingsBox.h"

#include "FlEdit.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <memory>

#include <QCheckBox>
#include <QDir>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace vcl;

namespace {

// The unit variables of a sample box.
struct SampleUnit {
    QString Server;
    QString Password;
    QString Layers;
    long double Scale = 100;
    int Grouping = 1;
    bool Expand = true;
    bool Template = false;
};

// One lasting instance, because the box table keeps pointers to its members.
SampleUnit& sample()
{
    static SampleUnit unit;
    return unit;
}

// Describes a box with one setting of each kind or special rule. The settings point straight into
// sample(), so a box reads and stores the variables there, and a test can change them after the
// box is made.
TBoxTable sampleTable()
{
    auto& u = sample();
    TBoxTable table;
    table.Caption = "Sample Settings";
    table.Settings = {
        TBoxSetting::Text("Server", "Server:", "_SERVER", &u.Server),
        TBoxSetting::Text("Password", "Password:", "_PASSWORD", &u.Password),
        TBoxSetting::Text("Layers", "Layers:", "_LAYERS", &u.Layers),
        TBoxSetting::Number("Scale", "Scale:", "_SCALE", &u.Scale),
        TBoxSetting::Choice("Grouping", "Group By", "", &u.Grouping, {"Layer", "Geometry", "Scan"}),
        TBoxSetting::Switch("Expand", "Expand blocks", "_EXPAND", &u.Expand),
        TBoxSetting::Switch("Template", "Template", "_TMPL", &u.Template, {"off", "on"}),
    };
    // The indexes follow the order of the list above: 0 is Server, 1 Password, 2 Layers and 6
    // Template. A setting added in between shifts them.
    table.Settings[0].Missing = "A server must be specified";
    table.Settings[1].Password = true;
    // The password goes to the plain list and never to the prefixed one; Layers, below, is the
    // reverse.
    table.Settings[1].Lists = TMacroLists::PlainOnly;
    table.Settings[2].Identifiers = true;
    table.Settings[2].Lists = TMacroLists::PrefixedOnly;
    // The condition is evaluated when the macros are written, so Template appears only while its
    // variable is true.
    table.Settings[6].When = [] { return sample().Template; };
    // Grouping has no macro name of its own. It acts by replacing the format: 2 turns any format
    // into autocadScan.
    table.Keyword = [](QString& format) {
        format = QStringList({"autocad", "autocadGeom", "autocadScan"})[sample().Grouping];
    };
    return table;
}

class SettingsBoxTest : public ::testing::Test {
protected:
    // Assigns to the same instance, so the defaults return while its address stays valid.
    void SetUp() override { sample() = {}; }
    void TearDown() override { ResetSettingsBoxRegistry(); }
    test::ScriptedUi ui_;
};

// Gives null when no control has this name or it is of another type, so T must match the kind of
// setting.
template <class T> T* control(TTableSettingsBox& box, const char* name)
{
    return dynamic_cast<T*>(box.Control(name));
}

} // namespace

TEST_F(SettingsBoxTest, PlainBoxAddsNothing)
{
    TFormSettingsBox box;
    QString format = "SHAPE", dataset = "unchanged";
    TStringList prefixed, plain, ids;
    box.SetDataset("/data/x.shp");
    box.EditSettings();
    // False means the box has no dataset to offer, and the caller's text must then stay as it was.
    EXPECT_FALSE(box.GetDataset(dataset));
    EXPECT_EQ(dataset, "unchanged");
    EXPECT_TRUE(box.ValidateSettings());
    EXPECT_TRUE(box.AddMacros(format, prefixed, plain, "Source"));
    box.AddIdentifiers(ids);
    EXPECT_EQ(format, "SHAPE");
    EXPECT_EQ(prefixed.Count() + plain.Count() + ids.Count(), 0);
    EXPECT_TRUE(ui_.modalDialogs.empty()) << "the plain box shows nothing";
}

TEST_F(SettingsBoxTest, TableBoxWritesTheStoredSettings)
{
    auto& u = sample();
    u.Server = "db1";
    u.Password = "s e\"cret";
    u.Layers = "roads:rivers";
    u.Scale = 0.001L;
    u.Grouping = 2;
    TTableSettingsBox box(nullptr, sampleTable());
    QString format = "DWG";
    TStringList prefixed, plain;
    // Items already in the list must stay in front of the new ones.
    prefixed.Add("Earlier");
    prefixed.Add("kept");
    EXPECT_TRUE(box.AddMacros(format, prefixed, plain, "Dest"));
    EXPECT_EQ(format, "autocadScan");
    // Server, Scale and Expand go to both lists, Layers to this one alone. Password is missing
    // here, Grouping has no macro, and Template is off. The name is the side and the macro joined:
    // Dest and _SERVER give Dest_SERVER.
    EXPECT_EQ(prefixed.Items(), QStringList({"Earlier", "kept", "Dest_SERVER", "db1", "Dest_LAYERS", "roads:rivers",
                                             "Dest_SCALE", "0.001", "Dest_EXPAND", "yes"}));
    EXPECT_EQ(plain.Items(),
              QStringList({"_SERVER", "db1", "_PASSWORD", "s e\"cret", "_SCALE", "0.001", "_EXPAND", "yes"}));

    u.Template = true;
    u.Scale = 100;
    plain.Clear();
    box.AddMacros(format, prefixed, plain, "Dest");
    // The first four items are the server and password pairs, already checked above. Template now
    // appears, with its own text "on" in place of "yes".
    EXPECT_EQ(plain.Items().mid(4), QStringList({"_SCALE", "100", "_EXPAND", "yes", "_TMPL", "on"}));
}

TEST_F(SettingsBoxTest, OkStoresTheControlsAndCancelKeepsTheVariables)
{
    auto& u = sample();
    u.Server = "before";
    TTableSettingsBox box(nullptr, sampleTable());
    // The answer is set up first because EditSettings opens the box and returns only when the box
    // closes. The function then plays the user.
    ui_.answerModal([&](QDialog&) {
        EXPECT_EQ(control<QLineEdit>(box, "Server")->text(), "before");
        EXPECT_EQ(control<QLineEdit>(box, "Password")->echoMode(), QLineEdit::Password);
        control<QLineEdit>(box, "Server")->setText("typed");
        control<QCheckBox>(box, "Expand")->setChecked(false);
        box.CancelButton->click();
        return box.ModalResult();
    });
    box.EditSettings();
    EXPECT_FALSE(box.Accepted);
    EXPECT_EQ(u.Server, "before");
    EXPECT_TRUE(u.Expand);

    // The same box is opened again, so the text typed before Cancel must have been replaced by the
    // stored value.
    ui_.answerModal([&](QDialog&) {
        EXPECT_EQ(control<QLineEdit>(box, "Server")->text(), "before") << "the controls show the stored values again";
        control<QLineEdit>(box, "Server")->setText("typed");
        control<QCheckBox>(box, "Expand")->setChecked(false);
        // The buttons of a choice are named after the setting and the position, so Grouping0 is
        // "Layer" and stores 0.
        box.findChild<QRadioButton*>("Grouping0")->click();
        control<TFloatEdit>(box, "Scale")->SetValue(2.5L);
        box.OKButton->click();
        return box.ModalResult();
    });
    box.EditSettings();
    EXPECT_TRUE(box.Accepted);
    EXPECT_EQ(u.Server, "typed");
    EXPECT_FALSE(u.Expand);
    EXPECT_EQ(u.Grouping, 0);
    EXPECT_EQ(double(u.Scale), 2.5);
}

TEST_F(SettingsBoxTest, RequiredSettingKeepsTheBoxOpenAndFailsValidation)
{
    TTableSettingsBox box(nullptr, sampleTable());
    ui_.answerModal([&](QDialog&) {
        box.OKButton->click();
        // Server is empty, so the first OK shows the warning and leaves the result unset. The
        // second OK, with "db" typed, closes the box.
        EXPECT_EQ(box.ModalResult(), mrNone) << "the box stays open";
        control<QLineEdit>(box, "Server")->setText("db");
        box.OKButton->click();
        return box.ModalResult();
    });
    box.EditSettings();
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A server must be specified"}));
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtWarning);
    EXPECT_TRUE(box.ValidateSettings());

    // Validation looks at the stored variable, not the control, and shows the warning again, which
    // makes two messages.
    sample().Server.clear();
    EXPECT_FALSE(box.ValidateSettings());
    EXPECT_EQ(ui_.messageTexts().size(), 2);
}

TEST_F(SettingsBoxTest, ValidatingBoxAppendsNothingWhenASettingIsMissing)
{
    TBoxTable table = sampleTable();
    // With this set, AddMacros checks the required settings before it writes. Server is empty by
    // default, so it returns false and leaves both lists and the format alone.
    table.ValidateInAddMacros = true;
    TTableSettingsBox box(nullptr, table);
    QString format = "DWG";
    TStringList prefixed, plain;
    EXPECT_FALSE(box.AddMacros(format, prefixed, plain, "Source"));
    EXPECT_EQ(prefixed.Count() + plain.Count(), 0);
    EXPECT_EQ(format, "DWG");
}

TEST_F(SettingsBoxTest, LoadOnCreateShowsTheStoredValuesAtOnce)
{
    sample().Server = "stored";
    TBoxTable table = sampleTable();
    // The temporary box lives until the end of the full expression, long enough for its control to
    // be read. Without LoadOnCreate a new box starts with empty fields.
    EXPECT_EQ(control<QLineEdit>(*std::make_unique<TTableSettingsBox>(nullptr, table), "Server")->text(), "");
    table.LoadOnCreate = true;
    TTableSettingsBox box(nullptr, table);
    EXPECT_EQ(control<QLineEdit>(box, "Server")->text(), "stored");
}

TEST_F(SettingsBoxTest, IdentifiersSplitAtColons)
{
    // A colon ends an item, so "a:" gives one item and not a second empty one, while ":a" and
    // "a::b" keep the empty item before or between colons. An empty text gives no items.
    const struct {
        const char* text;
        QStringList expected;
    } cases[] = {
        {"a::b", {"a", "", "b"}}, {"a:", {"a"}}, {"", {}}, {"roads", {"roads"}}, {":a", {"", "a"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TStringList ids;
        SplitIdentifiers(c.text, ids);
        EXPECT_EQ(ids.Items(), c.expected);
    }
    // The box takes its identifiers from the setting marked Identifiers, here Layers.
    sample().Layers = "x:y";
    TTableSettingsBox box(nullptr, sampleTable());
    TStringList ids;
    box.AddIdentifiers(ids);
    EXPECT_EQ(ids.Items(), QStringList({"x", "y"}));
}

TEST_F(SettingsBoxTest, HelpersFormatValues)
{
    EXPECT_EQ(YesNo(true), "yes");
    EXPECT_EQ(YesNo(false), "no");
    // Numbers are written in their short form without trailing zeros, and a very large one takes
    // an exponent without a plus sign.
    const struct {
        long double value;
        const char* text;
    } numbers[] = {{100, "100"}, {0.001L, "0.001"}, {2.5L, "2.5"}, {-7, "-7"}, {1e20L, "1E20"}, {0.1L, "0.1"}};
    for (const auto& n : numbers)
        EXPECT_EQ(MacroNumber(n.value), n.text);
    // The maximum is the sum of both arguments: 10 + 2.5 = 12.5.
    EXPECT_EQ(double(EnvelopeMax(10, 2.5L)), 12.5);
    TStringList p, l;
    AppendMacro(p, l, "Source", "_X", "", TMacroLists::Both);
    EXPECT_EQ(p.Items(), QStringList({"Source_X", ""})) << "an empty value still adds its item";
    EXPECT_EQ(l.Items(), QStringList({"_X", ""}));
}

TEST_F(SettingsBoxTest, BrowseStartsInTheFieldsFolder)
{
    QString field = QDir::tempPath() + "/no-such-file.dgn";
    // The scripted answer must be queued before the call that opens the dialog.
    ui_.chooseFile("/data/seed.dgn");
    EXPECT_TRUE(BrowseSettingFile(field, "Design Files|*.dgn", "Select a seed file"));
    EXPECT_EQ(field, "/data/seed.dgn");
    ASSERT_EQ(ui_.fileRequests.size(), 1u);
    // The dialog starts in the folder of the field's file. That file need not exist, but its
    // folder must, as the empty folder in the second part shows.
    EXPECT_EQ(ui_.fileRequests[0].initialDir, QDir::tempPath());
    EXPECT_EQ(ui_.fileRequests[0].title, "Select a seed file");
    EXPECT_TRUE(ui_.fileRequests[0].options & ofFileMustExist);

    field = "/no/such/folder/x";
    ui_.cancelFileDialog();
    // The last argument asks for a save dialog. On cancel the result is false and the field keeps
    // its text.
    EXPECT_FALSE(BrowseSettingFile(field, "", "t", true));
    EXPECT_EQ(field, "/no/such/folder/x");
    EXPECT_EQ(ui_.fileRequests[1].initialDir, "");
    EXPECT_EQ(ui_.fileRequests[1].kind, FileDialogRequest::Kind::Save);
}

TEST_F(SettingsBoxTest, RegistryServesOwnBoxesAndThePlainBoxForTheRest)
{
    QWidget owner;
    EXPECT_EQ(FindSettingsBox(TBoxSide::Source, "SAMPLE"), nullptr);
    TFormSettingsBox* plain = CreateSettingsBox(TBoxSide::Source, "SAMPLE", &owner);
    // Compares the exact type, since a derived box would also fit the pointer.
    EXPECT_EQ(typeid(*plain), typeid(TFormSettingsBox));
    EXPECT_EQ(plain->parent(), &owner);

    QStringList made;
    // One registration serves several short names, and the function receives the name that was
    // asked for, so it can tell them apart.
    RegisterSettingsBox({TBoxSide::Source, {"SAMPLE", "SAMPLE2"},
                         [&](QWidget* o, const QString& name) -> TFormSettingsBox* {
                             made.append(name);
                             return new TTableSettingsBox(o, sampleTable());
                         },
                         "sample"});
    EXPECT_NE(dynamic_cast<TTableSettingsBox*>(CreateSettingsBox(TBoxSide::Source, "SAMPLE2", &owner)), nullptr);
    EXPECT_EQ(made, QStringList({"SAMPLE2"}));
    EXPECT_EQ(FindSettingsBox(TBoxSide::Source, "SAMPLE")->DatasetText, "sample");
    EXPECT_EQ(FindSettingsBox(TBoxSide::Dest, "SAMPLE"), nullptr) << "each side has its own boxes";
    EXPECT_EQ(FindSettingsBox(TBoxSide::Source, "sample"), nullptr) << "short names compare exactly";
    // The registered function refers to the local list made, so the entry should not outlive this
    // test.
    ResetSettingsBoxRegistry();
    EXPECT_EQ(FindSettingsBox(TBoxSide::Source, "SAMPLE"), nullptr);
}

TEST_F(SettingsBoxTest, EveryBoxShowsWideEnoughForItsWholeTitle)
{
    QWidget owner;
    for (const TBoxRegistration& entry : BuiltInSettingsBoxes())
        for (const QString& name : entry.ShortNames) {
            // The box has both a parent and this pointer. It is destroyed first, at the end of the
            // pass, and so leaves the parent's children before owner goes.
            std::unique_ptr<TFormSettingsBox> box(entry.Create(&owner, name));
            SCOPED_TRACE(box->windowTitle().toStdString());
            box->show();
            QFont bold = box->font();
            bold.setBold(true);
            // Room for the title drawn in bold and for the frame's icon and buttons.
            EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100);
            box->hide();
        }
}
