// The Translate and Generate commands through the real engine and its test plug-in, and the suite's
// file plug-ins: a generated mapping file that the translation then runs, and a mapping file the
// Generate dialog writes that Run runs afterwards, asking for what the file leaves open.
#include "Advanced.h"
#include "FlEdit.h"
#include "Generate.h"
#include "Main.h"
#include "Xlatedlg.h"

#include "DatasetComparison.h"
#include "CellJudgement.h"
#include "ArgumentsForm.h"
#include "TempHome.h"
#include "Tsmcode.h"
#include "spawn.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using desktoptest::answerArguments;
using desktoptest::TempHome;
using namespace vcl;

namespace {

const QString build = VKX_TEST_BINARY_DIR;
constexpr int patienceMs = 60000;

// Compared as a whole with what the translation writes, so it has to be spelled just as the test
// format's writer spells it, down to the numbers and the last line break.
const char* const source = "FEATURE roads\n"
                           "GEOMETRY 2 2\n"
                           "COORD 1 2 0\n"
                           "COORD 3.5 -4.25 0\n"
                           "TEXT name Main Street\n"
                           "END\n";

// Gives each test an installation of its own, with the format lists, a source file and an output
// folder, and runs the commands of the main window there. Dialogs are answered by scripts that
// must be queued in ui_ before the command that opens them.
class XlateE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMainUnit();
        ResetXlatedlgUnit();
        ResetGenerateUnit();
        ResetSpawnUnit();
        // Position 0 is PATH and 1 is TMPDIR; TearDown restores them in that order.
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR")};
        // The real engine, never the stub.
        qputenv("PATH", (build + "/bin:/usr/bin:/bin").toLocal8Bit());
        // Writing a file makes its folder. This one also stays behind as the only name the tests
        // expect in tmp after a run.
        home_.write("tmp/keep", "");
        qputenv("TMPDIR", home_.path("tmp").toLocal8Bit());
        // The three lists belong together: this one ties TESTFMT to its plug-in for the engine,
        // the next gives the name and the extension that the dialogs show, and the last the entry
        // of the gallery box.
        home_.write("engineformats.db",
                    "TESTFMT|" + build + "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|GENERIC\n");
        home_.write("formats.db", "TESTFMT|Test Format|FILE|BOTH|YES|NO|Test Files (*.tfm)%*.tfm\n");
        home_.write("gallery.db", "*|TESTFMT||Generate a mapping file for the test format\n");
        input_ = home_.write("data/in.tfm", source);
        home_.write("out/keep", "");
    }
    // VKX_HOME is not restored here: home_ does that in its destructor, after this method.
    void TearDown() override
    {
        ResetSpawnUnit();
        ResetXlatedlgUnit();
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
    }
    // The SICAD and INTERLIS plug-ins in the engine's registry, the translator's lists and the
    // registry of mapping files, with the installation's messages.
    void useSuiteFormats()
    {
        const QString share = build + "/share/vkx/";
        // Writing truncates, so these lists replace those of SetUp, and the test format is unknown
        // for the rest of the test.
        home_.write("engineformats.db", "SICAD|" + build +
                                            "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD\n"
                                            "INTERLIS|" +
                                            build + "/lib/alpplug.so|INTERLIS|INTERLIS|INTERLIS|INTERLIS\n");
        home_.write("formats.db",
                    "SICAD|SICAD Sequential Data|FILE|BOTH|YES|NO|SICAD Files (*.sqd)%*.sqd\n"
                    "INTERLIS|INTERLIS Transfer File (ITF)|FILE|BOTH|YES|NO|INTERLIS Files (*.itf)%*.itf\n");
        home_.write("gallery.db", "*|SICAD||Generate a mapping file from SICAD Sequential Data\n"
                                  "*|INTERLIS||Generate a mapping file from INTERLIS Transfer File (ITF)\n");
        // QFile::copy makes no folders, so the target must exist before the loop.
        QDir().mkpath(home_.path("messages"));
        for (const QString& catalogue : QDir(share + "messages").entryList(QDir::Files))
            QFile::copy(share + "messages/" + catalogue, home_.path("messages/" + catalogue));
    }
    // The run is over when the abort button is disabled and the pipe thread is gone. A timeout
    // fails the test but returns only from this function, so the caller goes on to its own checks.
    static void waitForRun(TfrmMain& form)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.AbortSpeed->isEnabled() && form.PipeThread.isNull(); },
                                    patienceMs));
    }

    test::IsolatedRegistry registry_;
    TempHome home_;
    test::ScriptedUi ui_;
    QString input_;
    std::array<QByteArray, 2> saved_;
};

} // namespace

TEST_F(XlateE2ETest, TranslateGeneratesAMappingFileAndRunsIt)
{
    // Set before the command, because the dialog takes its source dataset from here as it opens.
    Xlatedlg().LastSourceDataset = input_;
    // Only queued here; it runs once mnuFileTranslateClick has opened the dialog.
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmXlate&>(d);
        EXPECT_EQ(dialog.SourceFormat->currentText(), "Test Format") << "guessed from .tfm";
        dialog.DestFormat->setCurrentText("Test Format");
        // Setting the text of a combo box from code does not emit activated, so the signal of a
        // user's choice is sent by hand.
        emit dialog.DestFormat->activated(dialog.DestFormat->currentIndex());
        dialog.DestDataset->setText(home_.path("out/copy.tfm"));
        // The gallery entry is already selected, so the script need not choose one.
        EXPECT_EQ(dialog.GalleryBox->currentItem()->text(), "Generate a mapping file for the test format");
        dialog.btnOkay->click();
        return dialog.ModalResult();
    });
    TfrmMain form;
    form.mnuFileTranslateClick();
    waitForRun(form);

    const QStringList log = form.mmoMessages->Lines();
    EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)") << log.join('\n').toStdString();
    // Reading and writing the same format must give back the source text unchanged.
    EXPECT_EQ(TempHome::read(home_.path("out/copy.tfm")), source);
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
    EXPECT_EQ(QDir(home_.path("tmp")).entryList(QDir::Files | QDir::Hidden), QStringList({"keep"}))
        << "parameter, generation and mapping files are removed";
    form.close();
}

// What the user asks for in the dialog is done or the run fails: a function of the function builder and a
// clipping, neither of which the engine carries out, end the run FAILED, naming the line, before the
// destination is written.
TEST_F(XlateE2ETest, FunctionsAndClippingTheEngineDoesNotCarryOutFailTheRun)
{
    // The field named is the text that the log must contain, to show that the message points at
    // the line that cannot be carried out.
    struct Case {
        const char* name;
        bool clipping;
        const char* named;
    } cases[] = {
        {"a function from the function builder", false, "@Scale"},
        {"a clipping", true, "ClippingFactory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both units keep their state between dialogs; without the resets the function of the
        // first case could still be set in the second.
        ResetAdvancedUnit();
        ResetXlatedlgUnit();
        Xlatedlg().LastSourceDataset = input_;
        // Each case has its own destination, so a file left by one cannot be taken for the output
        // of the other.
        const QString destination = home_.path(QString("out/") + (c.clipping ? "clipped.tfm" : "scaled.tfm"));
        ui_.answerModal([&](QDialog& d) {
            auto& dialog = static_cast<TfrmXlate&>(d);
            dialog.DestFormat->setCurrentText("Test Format");
            emit dialog.DestFormat->activated(dialog.DestFormat->currentIndex());
            dialog.DestDataset->setText(destination);
            if (c.clipping) {
                dialog.EnableClipping->setChecked(true);
                dialog.ClipFeatureType->setText("roads");
            } else {
                EXPECT_TRUE(dialog.FunctionsButton->isEnabled()) << "the main window links the builder";
                // The click opens the builder, a second modal dialog, and returns when that is
                // closed; the text it produced can be checked on the next line.
                dialog.FunctionsButton->click();
                EXPECT_EQ(dialog.Functions->text(), "@Scale(2,1,1) ");
            }
            dialog.btnOkay->click();
            return dialog.ModalResult();
        });
        // Queued after the answer for the Translate dialog because the builder opens second. The
        // clipping case opens no builder, and an answer queued for it would be left over.
        if (!c.clipping)
            ui_.answerModal([](QDialog& d) {
                auto& builder = static_cast<TfrmAdvanced&>(d);
                // Only the X factor is changed. The other two stay at 1, which gives the
                // @Scale(2,1,1) expected above.
                builder.XScale->setText("2");
                builder.btnOkay->click();
                return builder.ModalResult();
            });
        TfrmMain form;
        form.mnuFileTranslateClick();
        waitForRun(form);

        const QString log = form.mmoMessages->Lines().join('\n');
        EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Failed)") << log.toStdString();
        EXPECT_TRUE(log.contains("cannot be carried out")) << log.toStdString();
        EXPECT_TRUE(log.contains(c.named)) << log.toStdString();
        // The run must fail before the writer opens its file, so not even an empty destination may
        // exist.
        EXPECT_FALSE(QFileInfo::exists(destination)) << "nothing is written";
        EXPECT_EQ(QDir(home_.path("tmp")).entryList(QDir::Files | QDir::Hidden), QStringList({"keep"}));
        form.close();
    }
    // SetUp and TearDown do not reset this unit, so the test does it here, to keep its function
    // from later tests.
    ResetAdvancedUnit();
}

TEST_F(XlateE2ETest, GenerateWritesAMappingFileThatRuns)
{
    const QString mapping = home_.path("out/test.vkx");
    // The script plays the user of the Generate dialog: source and its format, destination format,
    // and the name of the mapping file to write.
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmGenerate&>(d);
        dialog.setDefaultFormat(input_, "TESTFMT");
        dialog.DestFormat->setCurrentText("Test Format");
        dialog.CFEdit->setText(mapping);
        dialog.OK->click();
        return dialog.ModalResult();
    });
    TfrmMain form;
    form.Generate1Click();
    EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
    const QString text = TempHome::read(mapping);
    ASSERT_TRUE(text.contains("READER_TYPE TESTFMT")) << text.toStdString();
    // The destination stays a macro in the file, which is why Run has to ask for it.
    EXPECT_TRUE(text.contains("$(DestDataset)"));
    // Generating is no translation, so the label carries no verdict.
    EXPECT_EQ(form.StatusLabel->text(), "Ready");
    EXPECT_EQ(GenerateUnit().LastGenMappingFile, mapping);

    // The generated file runs as it stands: Run asks for both datasets, the source preset.
    const auto asked = answerArguments(ui_, {{"DestDataset", home_.path("out/generated.tfm")}});
    // The arguments form opens during this call, so its answers had to be queued on the line
    // before, and asked holds the questions only afterwards.
    form.RunFile(mapping);
    waitForRun(form);
    // The questions are recorded with their presets: the source dataset is filled in from
    // generation, the destination is empty.
    EXPECT_EQ(*asked, QStringList({"title=TESTFMT to TESTFMT", "SourceDataset=" + input_, "DestDataset="}));
    EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)")
        << form.mmoMessages->Lines().join('\n').toStdString();
    EXPECT_EQ(TempHome::read(home_.path("out/generated.tfm")), source);
    form.close();
}

// Generate, then Run on the file it wrote, between the suite's file formats: the file asks for its
// destination and runs.
TEST_F(XlateE2ETest, GenerateThenRunBetweenSicadAndInterlis)
{
    useSuiteFormats();
    const QString share = build + "/share/vkx/";
    // The long names are those the dialogs list, the short one is the format's name in the engine;
    // sample lies under the shared folder, output under the test's home.
    const struct {
        const char *sourceName, *shortName, *sample, *destinationName, *output;
    } cases[] = {
        {"SICAD Sequential Data", "SICAD", "samples/plan.sqd", "INTERLIS Transfer File (ITF)", "out/kept.itf"},
        {"INTERLIS Transfer File (ITF)", "INTERLIS", "samples/plan.itf", "SICAD Sequential Data", "out/kept.sqd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shortName);
        // Named after the source format, out/SICAD.vkx and out/INTERLIS.vkx, so the second pass
        // cannot run the mapping file of the first.
        const QString mapping = home_.path(QString("out/%1.vkx").arg(c.shortName));
        ui_.answerModal([&](QDialog& d) {
            auto& dialog = static_cast<TfrmGenerate&>(d);
            dialog.setDefaultFormat(share + c.sample, c.shortName);
            dialog.DestFormat->setCurrentText(c.destinationName);
            dialog.CFEdit->setText(mapping);
            dialog.OK->click();
            return dialog.ModalResult();
        });
        TfrmMain form;
        form.Generate1Click();
        // Stops the test here if nothing was generated, with the messages shown so far as the
        // reason.
        ASSERT_TRUE(QFileInfo::exists(mapping)) << ui_.messageTexts().join('\n').toStdString();

        const QString output = home_.path(c.output);
        const auto asked = answerArguments(ui_, {{"DestDataset", output}});
        form.RunFile(mapping);
        waitForRun(form);
        // Looks for this one question only, as the full list differs with the formats.
        EXPECT_TRUE(asked->contains("DestDataset=")) << asked->join('\n').toStdString();
        EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)")
            << form.mmoMessages->Lines().join('\n').toStdString();
        // Only that something was written; a file that does not exist has size 0 and fails as
        // well. The contents are compared in the next test.
        EXPECT_GT(QFileInfo(output).size(), 0);
        EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
        form.close();
    }
}

// The dialog's road between two of the suite's own formats, each way: the sample SICAD plan into an
// INTERLIS transfer and the sample transfer into a SICAD file, through "Generate a mapping file from
// ...", each read back through the engine session.
TEST_F(XlateE2ETest, TranslatesTheSamplesBetweenSicadAndInterlis)
{
    const QString share = build + "/share/vkx/";
    useSuiteFormats();
    // The cell is the name under which judgeCell gets the result of a direction.
    const struct {
        const char *source, *sourceName, *sample, *destination, *destinationName, *output, *cell;
    } cases[] = {
        {"SICAD", "SICAD Sequential Data", "samples/plan.sqd", "INTERLIS", "INTERLIS Transfer File (ITF)",
         "out/plan.itf", "SICAD_to_INTERLIS"},
        {"INTERLIS", "INTERLIS Transfer File (ITF)", "samples/plan.itf", "SICAD", "SICAD Sequential Data",
         "out/plan.sqd", "INTERLIS_to_SICAD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const QString sample = share + c.sample;
        const QString output = home_.path(c.output);
        Xlatedlg().LastSourceDataset = sample;
        ui_.answerModal([&](QDialog& d) {
            auto& dialog = static_cast<TfrmXlate&>(d);
            // Tells the first pass by the address of its case. Only there is the format still
            // open, so that the dialog can guess it from .sqd.
            if (&c == &cases[0]) {
                EXPECT_EQ(dialog.SourceFormat->currentText(), c.sourceName) << "guessed from the extension";
            } else {
                // The format chosen before stays chosen: the user chooses the source's own, then the sample.
                dialog.SourceFormat->setCurrentText(c.sourceName);
                // Comes before the dataset is filled in, so that whatever the choice of a format
                // changes in the dialog cannot undo the sample's name.
                emit dialog.SourceFormat->activated(dialog.SourceFormat->currentIndex());
                dialog.SourceDataset->setText(sample);
            }
            dialog.DestFormat->setCurrentText(c.destinationName);
            emit dialog.DestFormat->activated(dialog.DestFormat->currentIndex());
            dialog.DestDataset->setText(output);
            // The entry on offer follows the source format, so this also shows that the choice
            // above took effect.
            EXPECT_EQ(dialog.GalleryBox->currentItem()->text(),
                      QString("Generate a mapping file from ") + c.sourceName);
            dialog.btnOkay->click();
            return dialog.ModalResult();
        });
        TfrmMain form;
        form.mnuFileTranslateClick();
        waitForRun(form);
        const std::string log = form.mmoMessages->Lines().join('\n').toStdString();
        form.close();

        // Collected instead of asserted, so that judgeCell gets the whole outcome of a direction,
        // even when the translation itself failed.
        std::vector<std::string> problems;
        if (form.StatusLabel->text() != "Ready (Previous Translation Successful)")
            problems.push_back("the translation did not succeed:\n" + log);
        IVKXSession* session = nullptr;
        ASSERT_EQ(VKX_createSession(&session), 0);
        // These hide the text constant source of the same name for the rest of the pass.
        e2e::Dataset source, destination;
        // The steps below build on each other: the sample is read in any case, the result only if
        // there is no problem yet, and losses are looked for only when both could be read. The arc
        // setting is named after the format, for SICAD "SICAD_STROKE_ARCS no".
        std::string error;
        // Both read with their arcs as arcs: two strokings of one arc need not share their vertices.
        if (!e2e::readDataset(*session, c.source, sample.toStdString(), {std::string(c.source) + "_STROKE_ARCS no"},
                              source, error))
            problems.push_back("the sample cannot be read: " + error);
        else if (problems.empty() &&
                 !e2e::readDataset(*session, c.destination, output.toStdString(),
                                   {std::string(c.destination) + "_STROKE_ARCS no"}, destination, error))
            problems.push_back("the result cannot be read: " + error);
        else if (problems.empty())
            problems = e2e::translationLosses(source, destination);
        // Reached whichever step failed, so the session is released before the verdict. The
        // datasets are the test's own objects and outlive it.
        VKX_destroySession(&session);
        e2e::judgeCell(c.cell, problems);
    }
}

// The README's first translation both ways: the translator's Translate with its boxes as they start
// (the SICAD Input Settings with stroking off) and the command line's Generate and translation with
// nothing set give the same destination, transfer file and model byte for byte, the kerb an arc in both.
TEST_F(XlateE2ETest, TheReadmesTwoRoadsGiveTheSameFile)
{
    useSuiteFormats();
    const QString sample = build + "/share/vkx/samples/plan.sqd";
    // Each road writes into a folder of its own under the same file names, so that the loop at the
    // end can pair the files by name.
    QDir().mkpath(home_.path("out/translator"));
    QDir().mkpath(home_.path("out/command"));
    Xlatedlg().LastSourceDataset = sample;
    // Sets nothing but the destination and its format. Opening a settings box or choosing a
    // gallery entry would no longer test the boxes as they start.
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmXlate&>(d);
        dialog.DestFormat->setCurrentText("INTERLIS Transfer File (ITF)");
        emit dialog.DestFormat->activated(dialog.DestFormat->currentIndex());
        dialog.DestDataset->setText(home_.path("out/translator/plan.itf"));
        dialog.btnOkay->click();
        return dialog.ModalResult();
    });
    TfrmMain form;
    form.mnuFileTranslateClick();
    waitForRun(form);
    EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)")
        << form.mmoMessages->Lines().join('\n').toStdString();
    form.close();

    const QString mapping = home_.path("out/command/plan.vkx");
    // The first parameter file writes the mapping file, the second runs it. The names are quoted
    // here, so the paths may hold blanks.
    home_.write("out/command/generate.par", "Generate SICAD INTERLIS \"" + sample + "\" \"" + mapping + "\"\n");
    // The macro supplies the destination that the mapping file leaves open, the value Run would
    // ask the user for.
    home_.write("out/command/plan.par",
                "MACRO DestDataset " + home_.path("out/command/plan.itf") + "\nINCLUDE " + mapping + "\n");
    // The order matters: plan.par includes the mapping file that exists only after generate.par
    // has run.
    for (const char* parameters : {"out/command/generate.par", "out/command/plan.par"}) {
        // The process inherits the environment of the test, and so finds the same home, with the
        // same format lists, as the run from the dialog.
        QProcess vkx;
        vkx.start(build + "/bin/vkx", {home_.path(parameters)});
        // Also false when the program could not be started, so the exit code below belongs to a
        // process that really ended.
        ASSERT_TRUE(vkx.waitForFinished(patienceMs));
        EXPECT_EQ(vkx.exitCode(), 0) << vkx.readAllStandardOutput().toStdString();
    }
    // The transfer file and the model written beside it; both must agree, not only the data.
    for (const char* file : {"plan.itf", "plan.ili"}) {
        SCOPED_TRACE(file);
        const QString translated = TempHome::read(home_.path(QString("out/translator/") + file));
        EXPECT_FALSE(translated.isEmpty());
        EXPECT_EQ(translated, TempHome::read(home_.path(QString("out/command/") + file)));
    }
    // One file is enough for this check, as the loop has already compared it with the one from the
    // translator.
    EXPECT_TRUE(TempHome::read(home_.path("out/command/plan.itf")).contains("ARCP ")) << "the kerb is an arc";
}
