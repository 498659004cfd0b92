// The Translate dialog with both Terrova settings boxes against the test database, through the real
// engine, plug-ins and table lister: the sample SICAD plan into Terrova tables, then those tables (picked
// in the Input Settings box's table browse) back into SICAD. Every feature comes back, its coordinates,
// arcs and texts unchanged.
#include "Generate.h"
#include "Listers.h"
#include "ListerForms.h"
#include "Main.h"
#include "SetFileIn.h"
#include "SetTerrova.h"
#include "Tsmcode.h"
#include "Xlatedlg.h"
#include "spawn.h"

#include "ArgumentsForm.h"
#include "DatasetContents.h"
#include "TempHome.h"
#include "TestDatabase.h"
#include "WaitForms.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using desktoptest::answerArguments;
using desktoptest::TempHome;
using desktoptest::waitUntilClosed;
using namespace vcl;

namespace {

const QString build = VKX_TEST_BINARY_DIR;

void choose(QComboBox* list, const QString& text)
{
    list->setCurrentText(text);
    emit list->activated(list->currentIndex());
}

void selectEntry(TfrmXlate& dialog, const QString& text)
{
    const auto found = dialog.GalleryBox->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << text.toStdString();
    dialog.GalleryBox->setCurrentItem(found.front());
}

class TerrovaXlateE2ETest : public ::testing::Test {
protected:
    // The schema the test writes into, its own so that tests may run side by side.
    virtual const char* schema() const { return "XLTVPLAN"; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(testdb::connect(connection_));
        dropSchema();
        ResetMainUnit();
        ResetXlatedlgUnit();
        ResetGenerateUnit();
        ResetSpawnUnit();
        ResetSetTerrovaUnits();
        ResetFileInputBoxes();
        ResetListerUnits();
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR")};
        // The real engine and table lister, never the stubs.
        qputenv("PATH", (build + "/bin:/usr/bin:/bin").toLocal8Bit());
        home_.write("tmp/keep", "");
        qputenv("TMPDIR", home_.path("tmp").toLocal8Bit());
        home_.write("engineformats.db", "SICAD|" + build + "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD|VOLUMES\n" +
                                            "TERROVA|" + build + "/lib/Terrova.so|TERROVA|TERROVA|TERROVA|TERROVA|DATABASE\n");
        home_.write("formats.db", "SICAD|SICAD Sequential Data|FILE|BOTH|YES|NO|SICAD Files (*.sqd)%*.sqd\n"
                                  "TERROVA|Terrova|DATABASE|BOTH|YES|NO|\n");
        home_.write("gallery.db", "*|SICAD||Generate a mapping file from SICAD Sequential Data\n"
                                  "*|TERROVA||Generate a mapping file from Terrova\n");
        const QString share = build + "/share/vkx/";
        QDir().mkpath(home_.path("messages"));
        for (const QString& catalogue : QDir(share + "messages").entryList(QDir::Files))
            QFile::copy(share + "messages/" + catalogue, home_.path("messages/" + catalogue));
        home_.write("out/keep", "");
    }
    void TearDown() override
    {
        ResetSpawnUnit();
        ResetXlatedlgUnit();
        ResetSetTerrovaUnits();
        ResetListerUnits();
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
        dropSchema();
    }
    void dropSchema()
    {
        const std::string name = schema();
        testdb::run(connection_, "DROP SCHEMA IF EXISTS \"" + name + "\" CASCADE");
        testdb::run(connection_, "DELETE FROM terrova.geometry_columns WHERE f_table_schema = '" + name + "'");
        testdb::run(connection_, "DELETE FROM terrova.index_columns WHERE schema = '" + name + "'");
        connection_.commit();
    }
    // Runs the Translate command the scripted answers fill in; the run's lines.
    std::string translate()
    {
        TfrmMain form;
        form.mnuFileTranslateClick();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.AbortSpeed->isEnabled() && form.PipeThread.isNull(); }, 60000));
        const std::string log = form.mmoMessages->Lines().join('\n').toStdString();
        EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)") << log;
        EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
        form.close();
        return log;
    }
    // Writes a mapping file with the Generate command: the source's format and dataset, the destination
    // format; whether it was written.
    bool generate(const QString& source, const QString& format, const QString& destination, const QString& mapping)
    {
        ui_.answerModal([&](QDialog& d) {
            auto& dialog = static_cast<TfrmGenerate&>(d);
            dialog.setDefaultFormat(source, format);
            dialog.DestFormat->setCurrentText(destination);
            dialog.CFEdit->setText(mapping);
            dialog.OK->click();
            return dialog.ModalResult();
        });
        TfrmMain form;
        form.Generate1Click();
        form.close();
        return QFileInfo::exists(mapping);
    }
    // Runs a mapping file with the Run command, the arguments form answered by name; the run's lines.
    std::string runFile(const QString& mapping, const QMap<QString, QString>& answers, QStringList& asked)
    {
        const auto questions = answerArguments(ui_, answers);
        TfrmMain form;
        form.RunFile(mapping);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.AbortSpeed->isEnabled() && form.PipeThread.isNull(); }, 60000));
        const std::string log = form.mmoMessages->Lines().join('\n').toStdString();
        EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)") << log;
        EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
        form.close();
        asked = *questions;
        return log;
    }
    void fillConnection(TDatabaseSettingsBox& box)
    {
        box.SetText("Server", qEnvironmentVariable("VKX_TESTDB_DSN"));
        box.SetText("UserID", qEnvironmentVariable("VKX_TESTDB_USER"));
        box.SetText("Password", qEnvironmentVariable("VKX_TESTDB_PASSWORD"));
        box.SetText("Schema", schema());
    }

    tvdConnection connection_;
    test::IsolatedRegistry registry_;
    TempHome home_;
    test::ScriptedUi ui_;
    std::array<QByteArray, 2> saved_;
};

} // namespace

TEST_F(TerrovaXlateE2ETest, SamplePlanGoesIntoTerrovaAndComesBackWhole)
{
    const QString plan = build + "/share/vkx/samples/plan.sqd";
    const QString back = home_.path("out/back.sqd");

    // SICAD into Terrova: the Output Settings box says where and how.
    Xlatedlg().LastSourceDataset = plan;
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmXlate&>(d);
        choose(dialog.DestFormat, "Terrova");
        dialog.DestSettings->click();
        selectEntry(dialog, "Generate a mapping file from SICAD Sequential Data");
        dialog.btnOkay->click();
        return dialog.ModalResult();
    });
    ui_.answerModal([&](QDialog& d) {
        auto& box = static_cast<TTerrovaOut&>(d);
        fillConnection(box);
        box.OKButton->click();
        return box.ModalResult();
    });
    const std::string written = translate();
    EXPECT_NE(written.find("On error: CONTINUE, ROLLBACK"), std::string::npos) << "the box's choices reach the writer";
    EXPECT_EQ(testdb::number(connection_, "SELECT COUNT(*) FROM terrova.geometry_columns WHERE f_table_schema = '" +
                                              std::string(schema()) + "'"),
              7)
        << written;

    // Terrova back into SICAD: the Input Settings box's table browse lists the tables the writer made.
    QStringList offered;
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmXlate&>(d);
        choose(dialog.SourceFormat, "Terrova");
        dialog.SourceSettings->click();
        choose(dialog.DestFormat, "SICAD Sequential Data");
        dialog.DestDataset->setText(back);
        selectEntry(dialog, "Generate a mapping file from Terrova");
        dialog.btnOkay->click();
        return dialog.ModalResult();
    });
    ui_.answerModal([&](QDialog& d) {
        auto& box = static_cast<TTerrovaIn&>(d);
        fillConnection(box);
        box.findChild<QToolButton*>("TableBrowse")->click();
        box.OKButton->click();
        return box.ModalResult();
    });
    ui_.answerModal([&](QDialog& d) { return waitUntilClosed(d); });
    ui_.answerModal([&](QDialog& d) {
        auto& list = static_cast<TPickListForm&>(d);
        for (int i = 0; i < list.List->count(); ++i) {
            offered.append(list.List->item(i)->text());
            list.List->item(i)->setSelected(true);
        }
        list.OkButton->click();
        return list.ModalResult();
    });
    const std::string read = translate();
    EXPECT_EQ(offered, QStringList({"BO", "FL", "KR", "LI", "LY", "PK", "TX"}));
    EXPECT_EQ(SetTerrovaIn().TableList, offered.join(':'));

    // Both read with their arcs as arcs.
    IVKXSession* session = nullptr;
    ASSERT_EQ(VKX_createSession(&session), 0);
    e2e::Dataset source, destination;
    std::string error;
    const std::vector<std::string> arcs = {"SICAD_STROKE_ARCS no"};
    ASSERT_TRUE(e2e::readDataset(*session, "SICAD", plan.toStdString(), arcs, source, error)) << error;
    ASSERT_TRUE(e2e::readDataset(*session, "SICAD", back.toStdString(), arcs, destination, error)) << error << read;
    VKX_destroySession(&session);

    // Every feature of the plan comes back with the same geometry, to the bit: its vertices, or its arc
    // (centre, radius, start and sweep), and its texts without padding.
    ASSERT_EQ(destination.features.size(), source.features.size()) << read;
    std::vector<bool> matched(destination.features.size(), false);
    const auto sameGeometry = [](const e2e::DatasetFeature& a, const e2e::DatasetFeature& b) {
        if (a.arc || b.arc)
            return a.arc && b.arc && a.arc->centre.x == b.arc->centre.x && a.arc->centre.y == b.arc->centre.y &&
                   a.arc->radius == b.arc->radius && a.arc->start == b.arc->start && a.arc->sweep == b.arc->sweep;
        if (a.parts.size() != b.parts.size())
            return false;
        for (size_t p = 0; p < a.parts.size(); ++p) {
            if (a.parts[p].size() != b.parts[p].size())
                return false;
            for (size_t v = 0; v < a.parts[p].size(); ++v)
                if (a.parts[p][v].x != b.parts[p][v].x || a.parts[p][v].y != b.parts[p][v].y)
                    return false;
        }
        return true;
    };
    const auto holdsTexts = [](const e2e::DatasetFeature& original, const e2e::DatasetFeature& copy) {
        for (const auto& [name, value] : original.attributes) {
            if (name != "NAM" && name != "TXT")
                continue;
            const auto found = std::find(copy.attributes.begin(), copy.attributes.end(), std::pair{name, value});
            if (found == copy.attributes.end())
                return false;
        }
        return true;
    };
    int sourceArcs = 0;
    for (const e2e::DatasetFeature& original : source.features) {
        bool found = false;
        for (size_t i = 0; i < destination.features.size() && !found; ++i)
            if (!matched[i] && sameGeometry(original, destination.features[i]) &&
                holdsTexts(original, destination.features[i]))
                found = matched[i] = true;
        EXPECT_TRUE(found) << "no feature like " << original.label() << " came back:\n" << TempHome::read(back).toStdString();
        sourceArcs += original.arc ? 1 : 0;
    }
    EXPECT_EQ(sourceArcs, 1) << "the plan's kerb is an arc";
}

class TerrovaKeptMappingE2ETest : public TerrovaXlateE2ETest {
protected:
    const char* schema() const override { return "XLTVKEPT"; }
};

// Generate, then Run on the file it wrote, into Terrova and back: Run asks for the connection (preset
// with what generation was given, the password never), and the password given to generation and to
// the runs is in no file the suite writes and not in the log.
TEST_F(TerrovaKeptMappingE2ETest, GenerateThenRunIntoTerrovaAndBackKeepsThePasswordOutOfEveryFile)
{
    const QString dsn = qEnvironmentVariable("VKX_TESTDB_DSN"), user = qEnvironmentVariable("VKX_TESTDB_USER"),
                  password = qEnvironmentVariable("VKX_TESTDB_PASSWORD");
    ASSERT_GE(password.size(), 4) << "a password too short to be looked for";
    const QString plan = build + "/share/vkx/samples/plan.sqd";
    const QString into = home_.path("out/into.vkx"), back = home_.path("out/back.vkx");
    std::string log;
    QStringList asked;

    ASSERT_TRUE(generate(plan, "SICAD", "Terrova", into)) << ui_.messageTexts().join('\n').toStdString();
    log += runFile(into, {{"_TV_WR_Server", dsn}, {"_TV_WR_UserName", user}, {"_TV_WR_Password", password},
                          {"_TV_WR_Schema", schema()}},
                   asked);
    EXPECT_EQ(asked, QStringList({"title=SICAD to TERROVA", "SourceDataset=" + plan, "_TV_WR_Server=",
                                  "_TV_WR_UserName=", "_TV_WR_Password (password)=", "_TV_WR_Schema="}));
    EXPECT_EQ(testdb::number(connection_, "SELECT COUNT(*) FROM terrova.geometry_columns WHERE f_table_schema = '" +
                                              std::string(schema()) + "'"),
              7)
        << log;

    // From Terrova: generation reads the tables with the Input Settings box's connection.
    auto& input = SetTerrovaIn();
    input = {dsn, user, password, "LI:PK:TX", schema(), {}};
    ASSERT_TRUE(generate("terrova", "TERROVA", "SICAD Sequential Data", back))
        << ui_.messageTexts().join('\n').toStdString();
    const QString output = home_.path("out/back.sqd");
    log += runFile(back, {{"DestDataset", output}, {"_TV_RD_Password", password}}, asked);
    EXPECT_EQ(asked, QStringList({"title=TERROVA to SICAD", "DestDataset=", "_TV_RD_Server=" + dsn,
                                  "_TV_RD_UserName=" + user, "_TV_RD_Password (password)=", "_TV_RD_Schema=" + QString(schema())}));
    EXPECT_GT(QFileInfo(output).size(), 0);

    // The test's folder holds every file the runs wrote (mapping, parameter and temporary files, the
    // destination); its own name may spell what the password spells.
    const QString folder = home_.path().chopped(1);
    for (QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = files.next();
        if (file.startsWith(home_.path("messages")))
            continue;
        const QString text = TempHome::read(file).remove(folder);
        EXPECT_FALSE(text.contains(password)) << file.toStdString();
    }
    EXPECT_FALSE(QString::fromStdString(log).remove(folder).contains(password)) << log;
}
