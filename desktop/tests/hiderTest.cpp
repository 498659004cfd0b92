// The hidden-items dialog, the About box and the main window's categorize menus.
#include "About.h"
#include "CoordSel.h"
#include "Main.h"
#include "Xlatedlg.h"
#include "hider.h"

#include "TempHome.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using desktoptest::TempHome;
using namespace vcl;

namespace {

QStringList textsOf(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

void select(QListWidget* list, const QString& text)
{
    // first() needs a match, so the text must be in the list at that moment.
    list->findItems(text, Qt::MatchExactly).first()->setSelected(true);
}

// Opens the real dialog modally and lets a scripted handler take the user's place, so that the
// tests work through its buttons and lists.
class HiderTest : public ::testing::Test {
protected:
    // Runs the hider on hidden; handle acts on the open dialog.
    bool run(QString& hidden, const QStringList& keys, const QStringList& items,
             std::function<void(TfrmHider&)> handle)
    {
        // RunForm does not return until the dialog closes, so the answer has to be registered
        // first.
        ui_.answerModal([&](QDialog& d) {
            auto& form = static_cast<TfrmHider&>(d);
            handle(form);
            // mrNone means that handle left the dialog open, as after a refused OK. Cancel then
            // ends it, and run returns false.
            if (form.ModalResult() == mrNone)
                form.Cancel->click();
            return form.ModalResult();
        });
        TfrmHider form;
        return form.RunForm(hidden, "Categorize", TStringList(keys), TStringList(items));
    }

    test::ScriptedUi ui_;
};

} // namespace

TEST_F(HiderTest, MovingAnItemAndOkWritesTheHiddenKeysInSortedOrder)
{
    QString hidden = "|DWG|";
    EXPECT_TRUE(run(hidden, {"DWG", "IGDS", "SHAPE"}, {"AutoCAD DWG", "Design File", "Shape File"}, [](TfrmHider& f) {
        EXPECT_EQ(f.windowTitle(), "Categorize");
        EXPECT_EQ(textsOf(f.VisibleItems), QStringList({"Design File", "Shape File"}));
        EXPECT_EQ(textsOf(f.HiddenItems), QStringList({"AutoCAD DWG"}));
        // Both buttons stay disabled until an item is selected.
        EXPECT_FALSE(f.MakeHidden->isEnabled());
        EXPECT_FALSE(f.MakeVisible->isEnabled());
        select(f.VisibleItems, "Design File");
        EXPECT_TRUE(f.MakeHidden->isEnabled());
        f.MakeHidden->click();
        EXPECT_FALSE(f.MakeHidden->isEnabled()) << "nothing selected any more";
        f.OKButton->click();
    }));
    // Each key carries its own pair of bars, hence the double bar between neighbours.
    EXPECT_EQ(hidden, "|DWG||IGDS|");
}

TEST_F(HiderTest, EverythingHiddenIsRefusedAndCancelKeepsTheList)
{
    QString hidden = "|DWG|";
    EXPECT_FALSE(run(hidden, {"DWG", "IGDS"}, {"AutoCAD DWG", "Design File"}, [](TfrmHider& f) {
        select(f.VisibleItems, "Design File");
        f.MakeHidden->click();
        f.OKButton->click();
        EXPECT_EQ(f.ModalResult(), mrNone) << "the dialog stays";
    }));
    EXPECT_EQ(ui_.messageTexts(), QStringList{"At least one item must be visible"});
    // The move of Design File is dropped with the cancelled dialog.
    EXPECT_EQ(hidden, "|DWG|");
}

TEST_F(HiderTest, KeysMatchOnlyBetweenBars)
{
    // The bars bound a key, so DG and DGN cannot pass for each other although one begins with the
    // other.
    EXPECT_FALSE(IsHiddenKey("|DG|", "DGN"));
    EXPECT_TRUE(IsHiddenKey("|DGN||DG|", "DG"));
    QString hidden = "|DG|";
    EXPECT_TRUE(run(hidden, {"DGN", "DG"}, {"Design", "Short"}, [](TfrmHider& f) {
        EXPECT_EQ(textsOf(f.VisibleItems), QStringList{"Design"});
        select(f.HiddenItems, "Short");
        f.MakeVisible->click();
        f.OKButton->click();
    }));
    // When nothing is hidden the list is an empty string, with no bars left over.
    EXPECT_EQ(hidden, "");
}

TEST(AboutBox, MemoryTextAndProgramName)
{
    // The text gives whole megabytes plus one: 268435456 / 1048576 is 256, shown as 257, and 0
    // gives 1. The two largest sizes do not fit in 32 bits and also show the thousands separators.
    EXPECT_EQ(MemoryText(268435456), "257 MB");
    EXPECT_EQ(MemoryText(0), "1 MB");
    EXPECT_EQ(MemoryText(17179869184ULL), "16,385 MB");
    EXPECT_EQ(MemoryText(1099511627776ULL * 2), "2,097,153 MB");
    EXPECT_GT(TotalPhysicalMemory(), 0u);

    TAboutBox box;
    EXPECT_TRUE(box.Version->text().startsWith("Release 2.3a "));
    EXPECT_TRUE(box.TotMem->text().endsWith(" MB"));
    box.SetProgramName("Host Program");
    EXPECT_EQ(box.windowTitle(), "About Host Program");
    EXPECT_EQ(box.ProductName->text(), "Host Program");
    // isHidden tells whether the panel itself was hidden. isVisible would be false in both cases,
    // as the box is not on screen.
    EXPECT_FALSE(box.Panel2->isHidden());
    box.SetProgramName(TAboutBox::ViewerTitle);
    EXPECT_TRUE(box.Panel2->isHidden());
}

TEST(MainCategorize, MenusKeepTheHiddenListsAndHandThemOn)
{
    // These units keep their hidden lists outside the windows, so they must start clear here.
    ResetMainUnit();
    ResetXlatedlgUnit();
    ResetCoordSelUnit();
    // The registry and the home folder must be in place before the main window is built, as it
    // takes its settings and lists from them.
    test::IsolatedRegistry registry;
    TempHome home;
    // The fourth field decides the menus: DWG (INPUT) is offered as a source, GIF (OUTPUT) as a
    // destination, and IGDS (BOTH) as either.
    home.write("formats.db", "DWG|AutoCAD DWG|FILE|INPUT|YES|NO|*.dwg\n"
                             "IGDS|Design File|FILE|BOTH|YES|NO|*.dgn\n"
                             "GIF|GIF Image|FILE|OUTPUT|YES|NO|*.gif\n");
    home.write("coordsys.db", "LL84|Lat/Long|LL|WGS84|WGS84|LL|DEGREES\nUTM1|UTM 1|UTM|WGS84|WGS84|TM|METER\n");
    test::ScriptedUi ui;
    QStringList shown;
    // The visible items are recorded before the first one is moved, since the move changes the
    // list.
    auto hideFirst = [&](QDialog& d) {
        auto& form = static_cast<TfrmHider&>(d);
        shown = QStringList{form.windowTitle()} + textsOf(form.VisibleItems);
        form.VisibleItems->item(0)->setSelected(true);
        form.MakeHidden->click();
        form.OKButton->click();
        return form.ModalResult();
    };
    TfrmMain form;
    // trigger() does nothing on a disabled action, so the steps below make sense only if the menu
    // is enabled.
    ASSERT_TRUE(form.SourceFormats1->isEnabled());

    ui.answerModal(hideFirst);
    form.SourceFormats1->trigger();
    EXPECT_EQ(shown, QStringList({"Categorize Source Formats", "AutoCAD DWG", "Design File"}));
    EXPECT_EQ(MainUnit().HiddenSourceFormats, "|DWG|");
    // The menu also hands the new list to the Translate dialog's unit, without a restart.
    EXPECT_EQ(Xlatedlg().HiddenSourceFormats, "|DWG|");

    ui.answerModal(hideFirst);
    form.DestinationFormats1->trigger();
    EXPECT_EQ(shown, QStringList({"Categorize Destination Formats", "Design File", "GIF Image"}));
    EXPECT_EQ(Xlatedlg().HiddenDestFormats, "|IGDS|");

    ui.answerModal(hideFirst);
    form.CoordinateSystems1->trigger();
    EXPECT_EQ(shown, QStringList({"Categorize Coordinate System Groups", "LL", "UTM"}));
    EXPECT_EQ(CoordSelUnit().HiddenGroups, "|LL|");

    // The answer depends on the dialog's name, so a wrong dialog is cancelled rather than
    // accepted.
    ui.answerModal([](QDialog& d) { return d.objectName() == "AboutBox" ? mrOk : mrCancel; });
    form.About1->trigger();
    EXPECT_EQ(ui.modalDialogs.back(), "AboutBox");

    // The settings were saved: a new window reads the lists back.
    ResetMainUnit();
    // After the reset, the lists can come only from the saved settings.
    TfrmMain again;
    EXPECT_EQ(MainUnit().HiddenSourceFormats, "|DWG|");
    EXPECT_EQ(MainUnit().HiddenDestFormats, "|IGDS|");
    EXPECT_EQ(MainUnit().HiddenCoordSysGroups, "|LL|");
}
