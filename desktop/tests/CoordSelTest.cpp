// The coordinate-system picker, offscreen.
#include "CoordSel.h"
#include "Gui.h"

#include "TempHome.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QScreen>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

using desktoptest::TempHome;
using namespace vcl;

namespace {

// Reads the name column from top to bottom as the grid shows it, so one comparison checks both the
// filter and the sort order.
QStringList names(const TfrmCoordSel& picker)
{
    QStringList cells;
    for (int row = 0; row < picker.Grid->rowCount(); ++row)
        cells.append(picker.Grid->item(row, 0)->text());
    return cells;
}

// The four systems are written out of name order to make the sorting visible. Two share the datum
// NAD83, and OLD spells it in lower case, which tells an exact filter from one that ignores case.
// The filter and sort column outlive a picker in CoordSelUnit(), hence the resets.
class CoordSelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetCoordSelUnit();
        home_.write("coordsys.db", "UTM83-10|UTM 10 NAD83|North America|NAD83|GRS1980|UTM|Meter\n"
                                   "LL84|Lat/Long WGS84|World|WGS84|WGS84|LL|Degree\n"
                                   "LL83|Lat/Long NAD83|North America|NAD83|GRS1980|LL|Degree\n"
                                   "OLD|Old system|Legacy|nad83|CLRK66|LL|Degree\n");
    }
    void TearDown() override { ResetCoordSelUnit(); }
    TempHome home_;
    test::ScriptedUi ui_;
};

} // namespace

TEST_F(CoordSelTest, PickingARowGivesItsNameAndDescription)
{
    ui_.answerModal([](QDialog& dialog) {
        auto& picker = static_cast<TfrmCoordSel&>(dialog);
        EXPECT_EQ(picker.windowTitle(), "Coordinate System Gallery");
        EXPECT_EQ(names(picker), QStringList({"LL83", "LL84", "OLD", "UTM83-10"})) << "sorted by name";
        // The row counts in the sorted grid: LL83 is row 0 and LL84 is row 1.
        picker.Grid->selectRow(1);
        picker.OKButton->click();
        return picker.ModalResult();
    });
    TfrmCoordSel picker;
    QString name, description;
    EXPECT_TRUE(picker.RunForm(name, description));
    EXPECT_EQ(name, "LL84");
    EXPECT_EQ(description, "Lat/Long WGS84");
    EXPECT_EQ(CoordSelUnit().SelectedName, "LL84");
}

TEST_F(CoordSelTest, SeveralRowsAreRefusedAndCancelChoosesNothing)
{
    ui_.answerModal([&](QDialog& dialog) {
        auto& picker = static_cast<TfrmCoordSel&>(dialog);
        // All four rows are selected. The refusal shows its message and leaves the picker open, so
        // Cancel is needed to end it.
        picker.Grid->selectAll();
        picker.OKButton->click();
        EXPECT_EQ(ui_.messageTexts(), QStringList({"Only one coordinate system may be selected"}));
        EXPECT_EQ(ui_.messages.at(0).type, TMsgDlgType::mtInformation);
        picker.CancelButton->click();
        return picker.ModalResult();
    });
    // A name that is already filled in shows that Cancel leaves the caller's text alone.
    QString name = "kept";
    EXPECT_FALSE(PickCoordinateSystem(nullptr, name));
    EXPECT_EQ(name, "kept");
}

TEST_F(CoordSelTest, FilterIsExactAndANewFieldResetsIt)
{
    TfrmCoordSel picker;
    EXPECT_EQ(picker.FieldList->currentText(), "Datum");
    EXPECT_EQ(picker.ValueList->currentText(), "*");
    picker.ValueList->setCurrentText("NAD83");
    EXPECT_EQ(names(picker), QStringList({"LL83", "UTM83-10"})) << "nad83 is not NAD83";
    EXPECT_EQ(CoordSelUnit().FilterField, "Datum") << "a value filters by the field shown";

    // A datum such as NAD83 means nothing among the units, so a new field puts the value back to
    // "*" and all four rows return.
    picker.FieldList->setCurrentText("Units");
    EXPECT_EQ(CoordSelUnit().FilterField, "Units");
    EXPECT_EQ(CoordSelUnit().FilterValue, "*");
    EXPECT_EQ(picker.ValueList->currentText(), "*");
    EXPECT_EQ(names(picker).size(), 4);
    picker.ValueList->setCurrentText("Meter");
    EXPECT_EQ(names(picker), QStringList({"UTM83-10"}));

    // Emits the header's signal as a click would. Section 1, the second column, is remembered as
    // 2.
    picker.Grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(CoordSelUnit().SortColumn, 2);

    // The next picker opens with the remembered filter.
    TfrmCoordSel next;
    EXPECT_EQ(next.FieldList->currentText(), "Units");
    EXPECT_EQ(next.ValueList->currentText(), "Meter");
    EXPECT_EQ(names(next), QStringList({"UTM83-10"}));
}

TEST_F(CoordSelTest, HiddenGroupsNeverShow)
{
    // Each hidden group has its own pair of bars, so two groups meet in a double bar. Of the four
    // systems only LL84, in the group World, is left.
    SetHiddenCoordSysGroups("|North America||Legacy|");
    TfrmCoordSel picker;
    EXPECT_EQ(names(picker), QStringList({"LL84"}));
    picker.FieldList->setCurrentText("Ellipsoid");
    // Both GRS1980 systems belong to North America, so the filter must not bring a hidden group
    // back.
    picker.ValueList->setCurrentText("GRS1980");
    EXPECT_TRUE(names(picker).isEmpty());
}

TEST_F(CoordSelTest, ArgumentsFormBrowseOpensThePicker)
{
    SetCoordSysPickHook(PickCoordinateSystem);
    ui_.answerModal([](QDialog& dialog) {
        auto& picker = static_cast<TfrmCoordSel&>(dialog);
        picker.Grid->selectRow(0);
        picker.OKButton->click();
        return picker.ModalResult();
    });
    QString name;
    // Setting an empty hook returns the one installed above. That hands the test the function to
    // call and also leaves no hook behind for other tests.
    const auto hook = SetCoordSysPickHook({});
    EXPECT_TRUE(hook(nullptr, name));
    EXPECT_EQ(name, "LL83");
}

// Names and descriptions show whole: a column is as wide as its longest text (at the least as drawn),
// and the dialog opens wide enough for all of them.
TEST_F(CoordSelTest, NamesAndDescriptionsShowWhole)
{
    const QString name = "CH1903Plus.LV95/01-Bern", description = "Swiss national grid of 1995 with its new frame";
    home_.write("coordsys.db", name + "|" + description + "|Europe|CH1903+|BESSEL|SOC|Meter\n"
                               "LL84|Lat/Long WGS84|World|WGS84|WGS84|LL|Degree\n");
    ui_.answerModal([&](QDialog& dialog) {
        auto& picker = static_cast<TfrmCoordSel&>(dialog);
        const QFontMetrics metrics = picker.Grid->fontMetrics();
        EXPECT_GE(picker.Grid->columnWidth(0), metrics.horizontalAdvance(name));
        EXPECT_GE(picker.Grid->columnWidth(1), metrics.horizontalAdvance(description));
        EXPECT_EQ(picker.Grid->columnWidth(2), 80) << "a narrow column keeps its width as drawn";
        int columns = 0;
        for (int column = 0; column < picker.Grid->columnCount(); ++column)
            columns += picker.Grid->columnWidth(column);
        // The columns must fit unless they need more than 80 percent of the screen. On a screen
        // 1000 wide, columns of 700 need a viewport of 700, while columns of 900 need just 800.
        EXPECT_GE(picker.Grid->viewport()->width(), std::min(columns, picker.screen()->availableGeometry().width() * 8 / 10));
        picker.CancelButton->click();
        return picker.ModalResult();
    });
    TfrmCoordSel picker;
    QString chosen, text;
    picker.show();
    picker.RunForm(chosen, text);
}
