// A Terrova source box against the test database: its schema browse runs ownerscout and its pick
// list, and the Translate command writes the box's settings into the parameter file of the run.
#include "Main.h"
#include "SetTerrova.h"
#include "Xlatedlg.h"

#include "Listers.h"
#include "TempHome.h"
#include "spawn.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "WaitForms.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using desktoptest::TempHome;
using desktoptest::waitUntilClosed;
using namespace vcl;

namespace {

// Folders of the built programs: the schema lister is linked from the first, the engine from the
// second.
const QString toolFolder = VKX_TEST_BINARY_DIR "/bin";
const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";

// Qt emits activated for a choice made by the user, not for setCurrentText, so the signal is sent
// by hand to run the dialog's handler as well.
void choose(QComboBox* list, const QString& text)
{
    list->setCurrentText(text);
    emit list->activated(list->currentIndex());
}

class DatabaseBoxDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dsn_.isEmpty()) << "the test database environment is not set (scripts/testdb env)";
        ResetXlatedlgUnit();
        ResetMainUnit();
        ResetSpawnUnit();
        ResetSetTerrovaUnits();
        ResetListerUnits();
        home_.write("formats.db", "TERROVA|Terrova|DATABASE|BOTH|YES|NO|\n"
                                  "SHAPE|Shape|FILEDIR|BOTH|YES|NO|Shape Files (*.shp)%*.shp\n");
        const QString mapping = home_.write("maps/tv2shp.vkx", "READER_TYPE TERROVA\nWRITER_TYPE SHAPE\n");
        // The gallery entry ties the mapping file to the format pair and to the title by which the
        // test later picks it.
        home_.write("gallery.db", mapping + "|TERROVA|SHAPE|Terrova to Shape\n");
        // Leaves a tmp folder for TMPDIR to point at. The name does not match "vkx*", so the
        // search for the parameter file passes it by.
        home_.write("tmp/keep", "");
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR")};
        // The real schema lister, the stand-in engine.
        QDir().mkpath(home_.path("bin"));
        QFile::link(toolFolder + "/ownerscout", home_.path("bin/ownerscout"));
        QFile::link(stubFolder + "/vkx", home_.path("bin/vkx"));
        // The folder holds just the two links, so a search along PATH cannot find some other
        // ownerscout or vkx installed on the machine.
        qputenv("PATH", home_.path("bin").toLocal8Bit());
        qputenv("TMPDIR", home_.path("tmp").toLocal8Bit());
    }
    void TearDown() override
    {
        // Comes first so that a child left running by a failed test is ended before its
        // surroundings are put back.
        ResetSpawnUnit();
        ResetXlatedlgUnit();
        ResetSetTerrovaUnits();
        ResetListerUnits();
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
    }

    QString dsn_ = qEnvironmentVariable("VKX_TESTDB_DSN");
    QString user_ = qEnvironmentVariable("VKX_TESTDB_USER");
    QString password_ = qEnvironmentVariable("VKX_TESTDB_PASSWORD");
    test::IsolatedRegistry registry_;
    TempHome home_;
    test::ScriptedUi ui_;
    std::array<QByteArray, 2> saved_;
};

} // namespace

// The four answers are queued in the order in which the dialogs open: Translate dialog, settings
// box, the wait form of the lister, pick list. They open inside one another, so the settings click
// in the first answer returns after the other three are done.
TEST_F(DatabaseBoxDbTest, SchemaBrowseOfTheTerrovaBoxReachesTheParameterFile)
{
    QStringList schemas;
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmXlate&>(d);
        choose(dialog.SourceFormat, "Terrova");
        EXPECT_EQ(dialog.SourceDataset->text(), "Terrova");
        choose(dialog.DestFormat, "Shape");
        dialog.DestDataset->setText(home_.path("out"));
        dialog.SourceSettings->click();
        dialog.GalleryBox->setCurrentItem(dialog.GalleryBox->findItems("Terrova to Shape", Qt::MatchExactly).front());
        dialog.btnOkay->click();
        return dialog.ModalResult();
    });
    ui_.answerModal([&](QDialog& d) {
        auto& box = static_cast<TTerrovaIn&>(d);
        box.SetText("Server", dsn_);
        box.SetText("UserID", user_);
        box.SetText("Password", password_);
        // A table list from some other schema, there to be emptied by the browse.
        box.SetText("TableList", "TABLES_OF_ANOTHER_SCHEMA");
        box.findChild<QToolButton*>("SchemaBrowse")->click();
        EXPECT_EQ(box.Text("Schema"), "GIS_DATA") << "named as the plug-in names it";
        EXPECT_EQ(box.Text("TableList"), "") << "the tables of the schema before";
        box.SetText("TableList", "roads");
        box.OKButton->click();
        return box.ModalResult();
    });
    ui_.answerModal([&](QDialog& d) {
        EXPECT_EQ(d.windowTitle(), dsn_ + " Schemas");
        return waitUntilClosed(d);
    });
    ui_.answerModal([&](QDialog& d) {
        auto& list = static_cast<TPickListForm&>(d);
        for (int i = 0; i < list.List->count(); ++i)
            schemas.append(list.List->item(i)->text());
        const auto found = list.List->findItems("gis_data", Qt::MatchExactly);
        // When the schema is not listed nothing is selected, and the test fails at the checks
        // instead of calling front on an empty list.
        if (!found.isEmpty())
            found.front()->setSelected(true);
        list.OkButton->click();
        return list.ModalResult();
    });

    TfrmMain form;
    // Keeps the parameter file after the run, since its text is what the test reads at the end.
    MainUnit().DeleteTempFiles = false;
    form.mnuFileTranslateClick();
    // The run goes on after the menu call returns. It counts as over when the abort button is
    // disabled and the pipe thread is gone, with at most 60 seconds allowed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.AbortSpeed->isEnabled() && form.PipeThread.isNull(); }, 60000));
    EXPECT_TRUE(schemas.contains("public")) << schemas.join(',').toStdString();
    // This name has 18 characters, so the list shows names whole although a box keeps just the
    // first 8.
    EXPECT_TRUE(schemas.contains("survey_points_of_t"));
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
    EXPECT_EQ(SetTerrovaIn().Schema, "GIS_DATA");

    QString parameters;
    for (const QString& name : QDir(home_.path("tmp")).entryList({"vkx*"}, QDir::Files)) {
        const QString text = TempHome::read(home_.path("tmp/" + name));
        // Other files of the run may match "vkx*" too; the parameter file is known by its INCLUDE
        // line.
        if (text.contains("INCLUDE"))
            parameters = text;
    }
    ASSERT_FALSE(parameters.isEmpty()) << "no parameter file was left";
    const QStringList lines = {"MACRO _TV_RD_Server " + dsn_, "MACRO _TV_RD_UserName " + user_,
                               "MACRO _TV_RD_Schema GIS_DATA", "MACRO _TV_RD_TableList roads",
                               "MACRO SourceDataset Terrova"};
    for (const QString& line : lines)
        EXPECT_TRUE(parameters.contains(line + "\r\n")) << line.toStdString() << "\n" << parameters.toStdString();
    form.close();
}
