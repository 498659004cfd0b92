// The registry's maintenance and add dialogs, offscreen.
#include "GalMaint.h"
#include "Gallery.h"
#include "galadd.h"

#include "TempHome.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

using desktoptest::TempHome;
using namespace vcl;

namespace {

// Reads one column from top to bottom as shown, so the result also tells the sort order. Each cell
// must hold an item, because item() returns null for a cell that was never set.
QStringList column(const QTableWidget& grid, int c)
{
    QStringList cells;
    for (int row = 0; row < grid.rowCount(); ++row)
        cells.append(grid.item(row, c)->text());
    return cells;
}

// The spacing and quoting vary on purpose: WRITER_TYPE is indented and followed by two spaces, and
// one dataset macro is quoted while the other is not. The GUI TITLE line supplies the description.
const char* const goodMapping = "READER_TYPE DWG\n"
                                "  WRITER_TYPE  IGDS\n"
                                "DWG_DATASET \"$(SourceDataset)\"\n"
                                "IGDS_DATASET $(DestDataset)\n"
                                "GUI TITLE Drawings to design files\n";

class GalMaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This file comes first because its absolute path goes into the registry text below.
        existing_ = home_.write("maps/b.vkx", "x");
        // Zeta stands before Alpha, so a grid in file order would not pass for a sorted one.
        // missing.vkx is never created.
        home_.write("gallery.db", "*|SHAPE||Generate a mapping file\n" + existing_ +
                                      "|IGDS|DWG|Zeta\nmissing.vkx|DWG|IGDS|Alpha\n");
    }
    TempHome home_;
    test::ScriptedUi ui_;
    QString existing_;
};

} // namespace

TEST_F(GalMaintTest, GridShowsEntriesWithFilesAndSortsByHeading)
{
    TfrmGalMaint form;
    EXPECT_EQ(form.windowTitle(), "Semantic Mapping File Registry");
    EXPECT_EQ(column(*form.Grid, 0), QStringList({"Alpha", "Zeta"})) << "the generating entry is not shown";
    // A file that does not exist is marked with three asterisks in front of its path. The relative
    // name has been resolved under the gallery folder.
    EXPECT_EQ(column(*form.Grid, 3), QStringList({"***" + home_.path("gallery/missing.vkx"), existing_}));
    EXPECT_FALSE(form.RemoveButton->isEnabled());

    // Grid sections count from 0 and SortColumn from 1, so clicking section 1 sorts by column 2,
    // the source format.
    form.Grid->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(form.SortColumn, 2);
    EXPECT_EQ(column(*form.Grid, 1), QStringList({"DWG", "IGDS"}));
    // Alpha goes to IGDS and Zeta to DWG, so sorting by destination reverses the two rows.
    form.Grid->horizontalHeader()->sectionClicked(2);
    EXPECT_EQ(column(*form.Grid, 2), QStringList({"DWG", "IGDS"}));
}

TEST_F(GalMaintTest, RemoveAsksForEachSelectedRowAndSavesAlways)
{
    TfrmGalMaint form;
    form.Grid->selectAll();
    EXPECT_TRUE(form.RemoveButton->isEnabled());
    // Answers are used in the order they are queued: No keeps Alpha, Yes removes Zeta.
    ui_.answerMessage(mrNo);
    ui_.answerMessage(mrYes);
    form.RemoveButton->click();
    EXPECT_EQ(ui_.messageTexts(), QStringList({"Remove \"Alpha\"", "Remove \"Zeta\""}));
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(column(*form.Grid, 0), QStringList({"Alpha"}));
    // The generating entry is not in the grid but must survive the save. The relative name is
    // written back as an absolute path, and lines now end in CR LF.
    EXPECT_EQ(TempHome::read(home_.path("gallery.db")),
              "*|SHAPE||Generate a mapping file\r\n" + home_.path("gallery/missing.vkx") + "|DWG|IGDS|Alpha\r\n");

    // Nothing selected: still saved (a hand-edited file comes back in the saved form).
    home_.write("gallery.db", "*|A||Hand edited\n");
    form.Refresh();
    form.Grid->clearSelection();
    // The handler is called directly, so the button's enabled state plays no part.
    form.RemoveButtonClick();
    EXPECT_EQ(TempHome::read(home_.path("gallery.db")), "*|A||Hand edited\r\n");
}

TEST_F(GalMaintTest, AddTakesAMappingFileWithBothTypes)
{
    const QString mapping = home_.write("work/to dgn.vkx", goodMapping);
    // The script is queued before the Add button is clicked, because that click opens the modal
    // dialog and does not return until it closes.
    ui_.answerModal([&](QDialog& dialog) {
        auto& add = static_cast<TfrmGalAdd&>(dialog);
        EXPECT_EQ(add.windowTitle(), "Add To Semantic Mapping File Registry");
        EXPECT_FALSE(add.AddButton->isEnabled());
        ui_.chooseFile(mapping);
        // Browsing also scans the chosen file, which fills the three fields and enables Add
        // without a further call.
        add.CFBrowse->click();
        EXPECT_EQ(add.SFEdit->text(), "DWG");
        EXPECT_EQ(add.DFEdit->text(), "IGDS");
        EXPECT_EQ(add.Description->text(), "Drawings to design files");
        EXPECT_TRUE(add.AddButton->isEnabled());
        add.AddButton->click();
        return add.ModalResult();
    });
    TfrmGalMaint form;
    form.AddButton->click();
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
    EXPECT_EQ(ui_.fileRequests.at(0).title, "Select Mapping File");
    EXPECT_EQ(ui_.fileRequests.at(0).filter, "Mapping Files|*.vkx|All Files|*.*");
    EXPECT_EQ(column(*form.Grid, 0), QStringList({"Alpha", "Drawings to design files", "Zeta"}));
    // A second gallery loaded from disk shows that the entry was saved and not just added to the
    // grid.
    TGallery gallery;
    gallery.Load();
    QString file;
    gallery.FileOf("Drawings to design files", file);
    EXPECT_EQ(file, mapping);
}

TEST_F(GalMaintTest, AddStoresTheAbsolutePathOfARelativeName)
{
    home_.write("work/m.vkx", goodMapping);
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    const QString saved = QDir::currentPath();
    QDir::setCurrent(home_.path("work"));
    TfrmGalAdd add;
    add.CFEdit->setText("m.vkx");
    add.ScanControlFile();
    add.AddButtonClick();
    // The folder is restored before the registry is read, so the stored name must stand without
    // it.
    QDir::setCurrent(saved);
    TGallery gallery;
    gallery.Load();
    QString file;
    gallery.FileOf("Drawings to design files", file);
    EXPECT_EQ(file, home_.path("work/m.vkx"));
}

TEST_F(GalMaintTest, ScanRefusesFilesThatLackALine)
{
    // Each text lacks exactly one thing and must give exactly one warning. In the first, the
    // source macro is present but is the third word on its line, where it does not count.
    const struct {
        const char* name;
        const char* text;
        const char* warning;
    } cases[] = {
        {"source macro as a third word", "READER_TYPE A\nWRITER_TYPE B\nX Y $(SourceDataset)\nD $(DestDataset)\n",
         "Mapping file does not use the SourceDataset MACRO"},
        {"no destination macro", "READER_TYPE A\nWRITER_TYPE B\nS $(SourceDataset)\n",
         "Mapping file does not use the DestDataset MACRO"},
        {"no writer", "READER_TYPE A\nS $(SourceDataset)\nD \"$(DestDataset)\"\n",
         "Mapping file does not specify a WRITER_TYPE"},
        {"no reader", "WRITER_TYPE A\nS $(SourceDataset)\nD \"$(DestDataset)\"\n",
         "Mapping file does not specify a READER_TYPE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in the shared script, so they are cleared to compare one case at a
        // time.
        ui_.messages.clear();
        TfrmGalAdd add;
        add.CFEdit->setText(home_.write("bad.vkx", c.text));
        add.ScanControlFile();
        EXPECT_EQ(ui_.messageTexts(), QStringList({c.warning}));
        EXPECT_FALSE(add.AddButton->isEnabled());
    }
    ui_.messages.clear();
    TfrmGalAdd add;
    add.CFEdit->setText(home_.path("no such file.vkx"));
    add.ScanControlFile();
    EXPECT_TRUE(ui_.messages.empty()) << "a missing file only leaves Add disabled";
    EXPECT_FALSE(add.AddButton->isEnabled());
}

TEST_F(GalMaintTest, AddRefusesBlankDuplicateAndUnstorableDescriptions)
{
    // The registry file writes a bar as a percent sign, so a stored "100% roads" would be read
    // back as "100| roads".
    const struct {
        QString description;
        QString warning;
    } cases[] = {
        {"", "Description must not be blank"},
        {"Alpha", "The database already contains a mapping file with this description"},
        {"Roads | rivers", "The description must not contain the character \"|\""},
        {"100% roads", "The description must not contain the character \"%\""},
    };
    // Comparing the whole file shows that a refused description saves nothing.
    const QString before = TempHome::read(home_.path("gallery.db"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warning.toStdString());
        ui_.messages.clear();
        TfrmGalAdd add;
        add.CFEdit->setText(home_.write("good.vkx", goodMapping));
        add.ScanControlFile();
        add.Description->setText(c.description);
        add.AddButtonClick();
        EXPECT_EQ(ui_.messageTexts(), QStringList({c.warning}));
        // With mrNone the dialog stays open, so the user can correct the description.
        EXPECT_EQ(add.ModalResult(), mrNone);
        EXPECT_EQ(TempHome::read(home_.path("gallery.db")), before);
    }
}
