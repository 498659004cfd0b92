// Mapping-file generation and the Generate dialog offscreen, against the stub engine: same-format
// copies, the generation request, failures that keep an existing file, and the dialog's checks.
#include "Generate.h"
#include "Main.h"

#include "TempHome.h"
#include "Tsmcode.h"
#include "spawn.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

using desktoptest::TempHome;
using namespace vcl;

namespace {

// The macro is a string literal set by the build and joined to the rest at compile time.
const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";

// Gives each test a private home, registry and temporary folder, and puts the stub engine ahead of
// any real one. Each test starts with fresh unit state and its own main window.
class GenerateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These units hold state that outlives a single test, so it is reset before the window is
        // made and again at the end.
        ResetMainUnit();
        ResetGenerateUnit();
        ResetSpawnUnit();
        // The formats differ in kind, direction and in whether they accept a generic mapping,
        // which decides what the dialog offers and how it checks the dataset.
        home_.write("formats.db", "DWG|AutoCAD DWG%DXF|FILE|BOTH|YES|NO|DWG Files (*.dwg)%*.dwg\n"
                                  "IGDS|Design File|FILE|BOTH|YES|NO|Design Files (*.dgn)%*.dgn\n"
                                  "NTX|NTX|DIRFILE|BOTH|YES|NO|NTX Files (*.ntx)%*.ntx\n"
                                  "SDE30|SDE|DATABASE|BOTH|NO|YES|\n"
                                  "SWORLD|SWORLD|FILEDIR|OUTPUT|NO|NO|\n"
                                  "GIF|GIF|FILE|OUTPUT|NO|NO|GIF (*.gif)%*.gif\n");
        // Three formats have a generating entry. IGDS has none, so it can be a destination but not
        // a source in the dialog.
        home_.write("gallery.db", "*|DWG||Generate from DWG\n*|NTX||Generate from NTX\n*|SDE30||From SDE\n");
        prepared_ = home_.write("gallery/cad/dwg2dwg.vkx", "READER_TYPE DWG\nWRITER_TYPE DWG\n");
        dwg_ = home_.write("data/roads.dwg", "x");
        // Writing this file creates the folder that TMPDIR will point to. It also appears in later
        // listings of that folder.
        home_.write("tmp/keep", "");
        // The old values must be read before the lines below overwrite them.
        saved_ = {qgetenv("PATH"), qgetenv("TMPDIR")};
        // The stub folder goes in front, so the engine's name finds the stub first while other
        // programs are still found through the rest of the path.
        qputenv("PATH", (stubFolder + ":" + saved_[0]).toLocal8Bit());
        qputenv("TMPDIR", home_.path("tmp").toLocal8Bit());
        // The stub engine writes its command line to this file, which is how the tests see whether
        // and how it was started.
        qputenv("VKX_STUB_RECORD", home_.path("record.txt").toLocal8Bit());
        // The window comes last, when the files and the environment it may read are in place.
        form_ = std::make_unique<TfrmMain>();
    }
    void TearDown() override
    {
        // The window goes first, while the units and the environment it works with are still set
        // up.
        form_->close();
        form_.reset();
        ResetSpawnUnit();
        ResetGenerateUnit();
        qputenv("PATH", saved_[0]);
        qputenv("TMPDIR", saved_[1]);
        qunsetenv("VKX_STUB_RECORD");
    }
    // Runs a generation with dwg_ as the source dataset. The pairs alternate between setting name
    // and value, so their number must be even; ids lists the feature types to ask for.
    bool generate(const QString& keyword, const QString& dest, const QString& output, QStringList pairs = {},
                  QStringList ids = {})
    {
        return form_->GenerateMappingFile(keyword, dest, dwg_, output, TStringList(pairs), TStringList(ids));
    }
    QString record() const { return TempHome::read(home_.path("record.txt")); }
    QStringList tempFiles() const { return QDir(home_.path("tmp")).entryList(QDir::Files | QDir::Hidden); }
    // The state the window must return to after each generation, whether it succeeded, failed or
    // was refused. A window left busy would keep the user from trying again.
    void expectReady()
    {
        EXPECT_EQ(form_->StatusLabel->text(), "Ready");
        EXPECT_EQ(form_->pnlStatusLine->currentMessage().toStdString(), "") << "no status of the generation stays";
        EXPECT_TRUE(form_->mnuFileTranslate->isEnabled());
        EXPECT_TRUE(form_->GenerateButton->isEnabled());
    }

    // Members are destroyed in reverse order, so the window, declared last, would go before the
    // home and registry it uses.
    test::IsolatedRegistry registry_;
    TempHome home_;
    test::ScriptedUi ui_;
    QString prepared_;
    QString dwg_;
    std::array<QByteArray, 2> saved_;
    std::unique_ptr<TfrmMain> form_;
};

} // namespace

TEST_F(GenerateTest, SameFormatPairsCopyThePreparedFile)
{
    // The reader keyword decides by its beginning: autocadScan counts as DWG and designGeom as
    // IGDS. The plain format name DWG is not such a keyword and gives no file, nor does a pair of
    // different formats.
    const struct {
        const char* keyword;
        const char* dest;
        const char* file;
    } cases[] = {
        {"FF", "FF", "gallery/ff/ff2ff.vkx"},           {"autocadScan", "DWG", "gallery/cad/dwg2dwg.vkx"},
        {"designGeom", "IGDS", "gallery/cad/dgn2dgn.vkx"}, {"ntxByField", "NTX", "gallery/ntx/ntx2ntx.vkx"},
        {"grdScan", "GRD", "gallery/grd/grd2grd.vkx"},   {"autocadScan", "IGDS", ""},
        {"DWG", "DWG", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameFormatCopyFile(c.keyword, c.dest), c.file) << c.keyword << ">" << c.dest;

    // The output already exists, so the copy also has to replace old content.
    const QString output = home_.write("out/m.vkx", "old");
    ASSERT_TRUE(generate("autocadScan", "DWG", output));
    // The prepared file was written with plain line feeds, and the copy has CR LF line ends.
    EXPECT_EQ(TempHome::read(output), "READER_TYPE DWG\r\nWRITER_TYPE DWG\r\n");
    EXPECT_EQ(record(), "<none>") << "no engine runs";
    EXPECT_EQ(form_->mmoMessages->Lines(),
              QStringList({"Generating Mapping File...", "Completed Mapping File Generation"}));
    expectReady();
}

TEST_F(GenerateTest, MissingPreparedFileIsReportedAndTheWindowIsReady)
{
    // With the prepared file gone the copy must fail before it touches the existing output.
    QFile::remove(prepared_);
    const QString output = home_.write("out/m.vkx", "old");
    EXPECT_FALSE(generate("autocad", "DWG", output));
    // The count is asserted first because the next line indexes the messages.
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.contains("dwg2dwg.vkx")) << ui_.messages[0].text.toStdString();
    EXPECT_EQ(TempHome::read(output), "old");
    expectReady();
}

TEST_F(GenerateTest, EngineGetsTheGenerationRequestAndAFailureKeepsTheOldFile)
{
    // Keeps the request file after the run, so that its text can be read below.
    MainUnit().DeleteTempFiles = false;
    const QString output = home_.write("out/m.vkx", "old");
    // One setting and one feature type are passed, so that both show up in the request. The result
    // is false because no mapping file was produced.
    EXPECT_FALSE(generate("autocadScan", "IGDS", output, {"Source_EXPAND_BLOCKS", "yes"}, {"roads"}));
    EXPECT_EQ(TempHome::read(output), "old") << "the stub engine writes no mapping file";
    // The output folder must hold the old file alone, with no working file left beside it.
    EXPECT_EQ(QDir(home_.path("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"m.vkx"}));
    // The filter passes over the "keep" file that SetUp put in the same folder.
    const QStringList files = tempFiles().filter("vkx");
    ASSERT_EQ(files.size(), 1) << "the generation file stays while temporary files are kept";
    const QString request = TempHome::read(home_.path("tmp/" + files[0]));
    // The request is a single line. A pair becomes two dashes and the name followed by the quoted
    // value, here --Source_EXPAND_BLOCKS "yes", and each id becomes +ID "roads". Paths are quoted
    // as well, so they may contain spaces.
    EXPECT_EQ(request, "Generate autocadScan IGDS \"" + dwg_ + "\" \"" + output +
                           "\" LOG_STANDARDOUT YES --Source_EXPAND_BLOCKS \"yes\" +ID \"roads\"\r\n");
    // The engine gets just two arguments, separated by tabs in the record: the word PARAMETER_FILE
    // and the path of the request file.
    EXPECT_EQ(record(), "vkx\tPARAMETER_FILE\t" + home_.path("tmp/" + files[0]) + "\n");
    expectReady();
    // With no engine running there is nothing to abort.
    EXPECT_FALSE(form_->AbortSpeed->isEnabled());
}

// The engine is handed the file the user asked for, so that its log names that file; a file the
// engine put there is the generated mapping file.
TEST_F(GenerateTest, TheEngineWritesAndNamesTheFileTheUserAskedFor)
{
    const QString output = home_.path("out/new.vkx");
    // Only the folder is made. The output itself must not exist, so that finding it later proves
    // the engine wrote it.
    ASSERT_TRUE(QDir().mkpath(home_.path("out")));
    // The dataset doubles as the stub's script: its #STUB lines tell the stub what to print and
    // which file to write.
    dwg_ = home_.write("data/written.dwg", "#STUB PRINT |STATRP|Generating mapping file...\n#STUB WRITE " + output +
                                                "\n#STUB PRINT |INFORM|Mapping file `" + output + "' written\n");
    EXPECT_TRUE(generate("autocadScan", "IGDS", output));
    EXPECT_EQ(TempHome::read(output), "written by the stub engine\n");
    // The INFORM line reaches the log without its prefix. The STATRP line is missing from the log,
    // and expectReady checks that no status text remains either.
    EXPECT_EQ(form_->mmoMessages->Lines(), QStringList({"Mapping file `" + output + "' written"}));
    EXPECT_EQ(QDir(home_.path("out")).entryList(QDir::Files | QDir::Hidden), QStringList({"new.vkx"}));
    expectReady();
}

TEST_F(GenerateTest, RefusedValueStartsNoEngine)
{
    const QString output = home_.path("out.vkx");
    // Values go into the request between double quotes, so one that contains a double quote would
    // end early and is refused.
    EXPECT_FALSE(generate("DWG", "IGDS", output, {"Source_PASSWORD", "a\"b"}));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.startsWith("The value of Source_PASSWORD holds a double quote"));
    EXPECT_FALSE(ui_.messages[0].text.contains("a\"b")) << "the value itself is never shown";
    EXPECT_EQ(record(), "<none>");
    // The refusal comes before any output is created.
    EXPECT_FALSE(QFile::exists(output));
    expectReady();
}

TEST_F(GenerateTest, DialogOffersSourcesWithAGenericEntryAndDestinationsThatTakeOne)
{
    TfrmGenerate dialog;
    EXPECT_EQ(dialog.windowTitle(), "Generate Semantic Mapping File");
    QStringList sources, dests;
    for (int i = 0; i < dialog.SourceFormat->count(); ++i)
        sources.append(dialog.SourceFormat->itemText(i));
    for (int i = 0; i < dialog.DestFormat->count(); ++i)
        dests.append(dialog.DestFormat->itemText(i));
    // IGDS accepts a generic mapping but has no generating entry, so it is missing here. The names
    // are the long ones, in the order of the format list.
    EXPECT_EQ(sources, QStringList({"AutoCAD DWG|DXF", "NTX", "SDE"}));
    // GIF and SDE do not accept a generic mapping and are left out. SWORLD is offered although its
    // field says NO as well.
    EXPECT_EQ(dests, QStringList({"AutoCAD DWG|DXF", "Design File", "NTX", "SWORLD"}));
    // No source format is chosen yet, so there are no settings to open.
    EXPECT_FALSE(dialog.SourceSettings->isEnabled());

    // Presetting the source must also update the unit's remembered index and its file flag, not
    // just the visible fields.
    dialog.setDefaultFormat(dwg_, "DWG");
    EXPECT_EQ(dialog.SourceFormat->currentIndex(), 0);
    EXPECT_EQ(GenerateUnit().LastGenSourceIndex, 0);
    EXPECT_TRUE(GenerateUnit().GenSourceIsFile);
    EXPECT_EQ(dialog.SourceDataset->text(), dwg_);
}

TEST_F(GenerateTest, OkChecksInOrder)
{
    // One dialog is used for all steps. Each step mends what the one before complained about, so
    // the next message shows which check follows.
    TfrmGenerate dialog;
    const QString existing = home_.write("out/old.vkx", "old");
    // Setting the text from code does not emit activated, which Qt sends only for a choice by the
    // user. It is emitted here so that the dialog reacts as it would to a click.
    const auto choose = [](QComboBox* list, const QString& text) {
        list->setCurrentText(text);
        emit list->activated(list->currentIndex());
    };
    const struct {
        std::function<void()> change;
        QString message; // "" = passes
    } steps[] = {
        {[] {}, "A source format must be specified"},
        {[&] { choose(dialog.SourceFormat, "AutoCAD DWG|DXF"); }, "A destination format must be specified"},
        {[&] { choose(dialog.DestFormat, "Design File"); }, "A source dataset must be specified"},
        {[&] { dialog.SourceDataset->setText(home_.path("data")); },
         "Source dataset file \"" + home_.path("data") + "\" is a directory"},
        {[&] { dialog.SourceDataset->setText(home_.path("none.dwg")); },
         "Source dataset file \"" + home_.path("none.dwg") + "\" does not exist"},
        {[&] {
             // NTX is a DIRFILE format, so its dataset must be a folder. The data folder that was
             // refused for DWG is accepted in the next step.
             choose(dialog.SourceFormat, "NTX");
             dialog.SourceDataset->setText(home_.path("nofolder"));
         },
         "Source dataset directory \"" + home_.path("nofolder") + "\" does not exist"},
        {[&] { dialog.SourceDataset->setText(home_.path("data")); }, "A mapping file filename must be specified"},
        {[&] { dialog.CFEdit->setText(home_.path("out")); },
         "Output mapping file filename \"" + home_.path("out") + "\" is a directory"},
        {[&] { dialog.CFEdit->setText(existing); },
         "The mapping file \"" + existing + "\" already exists. Replace it?"},
        {[&] { dialog.CFEdit->setText(home_.path("out/new.vkx")); }, ""},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.message.toStdString());
        step.change();
        // Cleared after the change and before the click, so only messages from the OK button
        // count.
        ui_.messages.clear();
        dialog.OK->click();
        if (step.message.isEmpty()) {
            EXPECT_TRUE(ui_.messages.empty()) << ui_.messageTexts().join('\n').toStdString();
            EXPECT_TRUE(GenerateUnit().GenAccepted);
            continue;
        }
        EXPECT_EQ(ui_.messageTexts(), QStringList({step.message}));
        // Each complaint must leave the dialog unaccepted. This includes the question about
        // replacing the file, for which no answer is scripted.
        EXPECT_FALSE(GenerateUnit().GenAccepted);
    }
}

TEST_F(GenerateTest, SaveDialogNamesTheMappingFile)
{
    TfrmGenerate dialog;
    // The doubled extension is reduced to one, so "out.vkx.vkx" ends up as "out.vkx" in the field.
    ui_.chooseFile(home_.path("out.vkx.vkx"));
    dialog.CFButton->click();
    EXPECT_EQ(dialog.CFEdit->text(), home_.path("out.vkx"));
    // With the field still empty, the file dialog proposes a default name.
    EXPECT_EQ(ui_.fileRequests.at(0).fileName, "mapping.vkx");
    EXPECT_EQ(ui_.fileRequests.at(0).title, "Enter Name for Generated Mapping File");
    EXPECT_EQ(ui_.fileRequests.at(0).defaultExt, "vkx");
    // A cancelled dialog is recorded as a request too. The second one must start from the name and
    // folder already in the field.
    ui_.cancelFileDialog();
    dialog.CFButton->click();
    EXPECT_EQ(ui_.fileRequests.at(1).fileName, "out.vkx");
    // chopped(1) drops the last character of path(""), so the folder is expected without a closing
    // slash.
    EXPECT_EQ(ui_.fileRequests.at(1).initialDir, home_.path("").chopped(1));
}

TEST_F(GenerateTest, FailedGenerationFromTheDialogKeepsTheExistingFile)
{
    const QString existing = home_.write("out/old.vkx", "old");
    // Queued ahead of RunForm, which shows the dialog and waits for it.
    ui_.answerModal([&](QDialog& d) {
        auto& dialog = static_cast<TfrmGenerate&>(d);
        dialog.setDefaultFormat(dwg_, "DWG");
        dialog.DestFormat->setCurrentText("Design File");
        dialog.CFEdit->setText(existing);
        // The mapping file exists, so OK asks whether to replace it. The answer has to be queued
        // before the click.
        ui_.answerMessage(mrYes);
        dialog.OK->click();
        return dialog.ModalResult();
    });
    TfrmGenerate dialog(form_.get());
    dialog.RunForm(form_.get());
    // The last message is taken because the question about replacing the file came before it.
    EXPECT_EQ(ui_.messageTexts().last(), "Mapping File Generation Failed -- verify that the source dataset is valid");
    QString result;
    // A failed generation gives no results to the caller, although the user accepted the dialog.
    EXPECT_FALSE(dialog.GetDialogResults(result));
    EXPECT_EQ(TempHome::read(existing), "old");
    // Shows that the failure came from a real run of the engine and not from an earlier check.
    EXPECT_TRUE(record().startsWith("vkx\tPARAMETER_FILE\t"));
}

TEST_F(GenerateTest, UnwritableOutputFolderIsReportedBeforeTheEngineStarts)
{
    // The folder does not exist and must not be created on the user's behalf.
    const QString output = home_.path("no such folder/m.vkx");
    EXPECT_FALSE(generate("DWG", "IGDS", output));
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_TRUE(ui_.messages[0].text.startsWith("Unable to create a file in the folder"))
        << ui_.messages[0].text.toStdString();
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtError);
    EXPECT_EQ(record(), "<none>");
    // The listing shows only the file SetUp placed there, so the request file was never written or
    // has been removed.
    EXPECT_EQ(tempFiles(), QStringList({"keep"})) << "no generation file is left";
    expectReady();
}

// A generation that writes no mapping file is explained by what the engine said, in the Generate
// dialog's box and the Translate road's alike: its error lines without its verdict, or how it died
// when it died without one. An engine that said nothing leaves the boxes' own advice.
TEST_F(GenerateTest, AFailedGenerationShowsTheEnginesReasonInItsBoxes)
{
    // Creates the output folder, so the run gets as far as the engine. None of the scripts writes
    // the mapping file.
    home_.write("out/keep", "");
    const QString output = home_.path("out/m.vkx");
    // In the first case the FATAL text is the reason; the ERROR line is only the verdict and the
    // INFORM lines are not errors. In the second the engine dies without a verdict, so the signal
    // is the reason. In the third there is neither, and the reason stays empty.
    const struct {
        const char* name;
        QString script;
        QString reason;
    } cases[] = {
        {"the engine says why",
         "#STUB PRINT |INFORM|Generating a mapping file\n"
         "#STUB PRINT |FATAL |The reader reads whole tables and runs no SQL statement\n"
         "#STUB PRINT |ERROR |Mapping file generation FAILED\n#STUB PRINT |INFORM|Mapping file generation ended\n"
         "#STUB EXIT 1\n",
         "The reader reads whole tables and runs no SQL statement"},
        {"the engine is killed", "#STUB PRINT |INFORM|Generating a mapping file\n#STUB KILLSELF 9\n",
         "VKX ended unexpectedly: killed by signal 9 (Killed)"},
        {"the engine says nothing", "#STUB PRINT |INFORM|Generating a mapping file\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the dataset under the same path, so dwg_ now names this case's script.
        home_.write("data/roads.dwg", c.script);
        ui_.messages.clear();
        // The Generate dialog.
        ui_.answerModal([&](QDialog& d) {
            auto& dialog = static_cast<TfrmGenerate&>(d);
            dialog.SourceFormat->setCurrentText("AutoCAD DWG|DXF");
            // Called directly because setting the text from code does not count as a user's
            // choice.
            dialog.SourceFormatChange();
            dialog.SourceDataset->setText(dwg_);
            dialog.DestFormat->setCurrentText("Design File");
            dialog.CFEdit->setText(output);
            dialog.OK->click();
            return dialog.ModalResult();
        });
        TfrmGenerate dialog(form_.get());
        dialog.RunForm(form_.get());
        // The Translate road.
        form_->Run.AskTranslation = [&](TXlateAnswers& answers) {
            answers.SourceKeyword = "autocad";
            answers.DestFormat = "IGDS";
            answers.SourceDataset = dwg_;
            answers.DestDataset = home_.path("out/roads.dgn");
            // The asterisk asks for a mapping file to be generated, so this route runs into the
            // same failing engine.
            answers.MappingFile = "*";
            return true;
        };
        form_->Run.Translate();
        // One message comes from each route: the dialog's first, then the translation's.
        ASSERT_EQ(ui_.messages.size(), 2u) << ui_.messageTexts().join('\n').toStdString();
        // Without a reason each box falls back to advice of its own, and the two texts differ.
        if (c.reason.isEmpty()) {
            EXPECT_EQ(ui_.messages[0].text, "Mapping File Generation Failed -- verify that the source dataset is valid");
            EXPECT_TRUE(ui_.messages[1].text.endsWith(
                "-- check that the format is correct and that the dataset is not corrupt"));
            continue;
        }
        // With a reason the general advice is replaced by a colon and the engine's text on a new
        // line.
        EXPECT_EQ(ui_.messages[0].text, "Mapping File Generation Failed:\n" + c.reason);
        EXPECT_EQ(ui_.messages[1].text,
                  "Unable to generate mapping file for source dataset \"" + dwg_ + "\":\n" + c.reason);
        EXPECT_TRUE(form_->mmoMessages->Lines().contains(c.reason)) << "the log tells it too";
    }
}
