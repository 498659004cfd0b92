// Lister runs and pick lists against the lister tools of the build (layerscout and sdoscout on
// scenario files, dsnscout on a private ODBC configuration) and the recording stub for the tools
// that are not part of the suite: the command lines, the cache, Abort, start failures, the OGDI
// bounds and the joined choice.
#include "ListerForms.h"

#include "vcl/SysUtils.h"
#include "WaitForms.h"

#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <functional>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

using desktoptest::waitUntilClosed;
using namespace vcl;

// GoogleTest finds this by the namespace of its argument. QString is in the global one, so the
// function must be too and cannot move into the unnamed namespace below. It makes failures show
// readable text.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

const QString toolFolder = VKX_TEST_BINARY_DIR "/bin";
const QString stubFolder = VKX_TEST_BINARY_DIR "/tests/stubs/bin";
const QString sdeFixtures = VKX_TEST_SOURCE_DIR "/../tools/layerscout/tests/fixtures/";
// The password the SDE scenario accepts; the tests use "other" to be refused. Its blank shows that
// it reaches the tool in one piece.
const QString password = "Pass Word-7";

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is read in the initialisers, before the body overwrites it. The name is kept
    // as a pointer and must outlive the object, as the literals used here do.
    ScopedEnv(const char* name, const QString& value) : name_(name), saved_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toLocal8Bit());
    }
    // A variable that was not set before is removed again rather than left empty. Two objects for
    // the same variable in one scope are destroyed in reverse order, so the first value comes back
    // last.
    ~ScopedEnv() { had_ ? void(qputenv(name_, saved_)) : void(qunsetenv(name_)); }

private:
    const char* name_;
    QByteArray saved_;
    bool had_;
};

class ListersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The lister units keep their cache outside the fixture. Without a reset, a test could be
        // given the list of an earlier one and never run its tool.
        ResetListerUnits();
        // The stub tools write their command lines to this file. It lies in the test's own folder,
        // so runs of other tests do not show up in it.
        qputenv("VKX_STUB_RECORD", folder_.filePath("record.txt").toLocal8Bit());
    }
    void TearDown() override
    {
        ResetListerUnits();
        qunsetenv("VKX_STUB_RECORD");
        qunsetenv("VKX_STUB_OUTPUT");
    }

    // Returns the full path, so the result can go straight into an environment variable. The file
    // is closed when the function ends, before a tool reads it.
    QString write(const QString& name, const QString& text) const
    {
        QFile file(folder_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return file.fileName();
    }
    // No file means that no stub ran, which gives an empty list. Empty pieces are dropped because
    // the newline at the end of the file would otherwise count as a line.
    QStringList recorded() const
    {
        QFile file(folder_.filePath("record.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        lines.removeAll(QString());
        return lines;
    }
    // The next wait form runs to its end; the pick list then shows its items (kept in shown) and
    // is closed by button after selecting rows.
    void expectRunAndPick(std::vector<int> rows, const char* button = "OkButton")
    {
        // The wait form opens before the list, so its answer is queued first.
        ui_.answerModal(waitUntilClosed);
        expectPick(std::move(rows), button);
    }
    void expectPick(std::vector<int> rows, const char* button = "OkButton")
    {
        // The handler runs after this function has returned, so it takes copies of rows and
        // button. The button name is copied as a pointer and has to be a literal.
        ui_.answerModal([this, rows, button](QDialog& dialog) {
            auto& form = static_cast<TPickListForm&>(dialog);
            shown.clear();
            for (int i = 0; i < form.List->count(); ++i)
                shown.append(form.List->item(i)->text());
            for (int row : rows) {
                // item() gives null beyond the end. The row is checked first, and the list is
                // cancelled so that the call under test can still return.
                if (row >= form.List->count()) {
                    ADD_FAILURE() << "no row " << row;
                    return int(mrCancel);
                }
                form.List->item(row)->setSelected(true);
            }
            // The button is found by object name, which lets one helper press OK, Cancel or
            // Refresh. A wrong name gives a null pointer here.
            dialog.findChild<QPushButton*>(button)->click();
            return form.ModalResult();
        });
    }
    // A browse of SDE tables through layerscout with the scenario file.
    QString browseSde(const QString& scenario, const QString& pass = password)
    {
        // PATH holds the one folder, so a tool of the same name elsewhere on the machine cannot be
        // started by mistake.
        const ScopedEnv path("PATH", toolFolder);
        const ScopedEnv sde("VKX_SDE_SCENARIO", sdeFixtures + scenario);
        // A value no list holds, so a result that was never written can be told from an empty
        // choice.
        QString tables = "before";
        // The order is password, database, user, instance, server, which differs from that of
        // LayerscoutCommand. All but the first are strings of the same type, so a swap would
        // compile.
        TfrmLayerList().RunForm(pass, "gisdb", "ann", "esri_sde", "gis.example", tables);
        return tables;
    }

    QTemporaryDir folder_;
    test::ScriptedUi ui_;
    QStringList shown;
};

// The suite's own tools read the password on their standard input, "-" in its place on the command
// line, which every user can read; the outside sdoprobe still takes it as an argument.
TEST_F(ListersTest, CommandLinesOfTheToolsWithThePasswordMaskedAndOnStandardInput)
{
    // One command in its three forms: the separate arguments for the process, the text shown to
    // people, and the bytes for standard input. "/t/f" stands for the file the tool writes.
    struct Case {
        TListerCommand command;
        QStringList argv;
        QString shown;
        QByteArray input;
    };
    // Arguments are separate strings, so "my db" needs no quotes in argv; quotes appear only in
    // the shown text. The flag of SdoscoutCommand chooses the program: true gives sdoscout with
    // the password as input, false gives sdoprobe with the password as an argument and no input.
    // Text such as "p;rm -rf" passes through unchanged, with a newline behind it.
    const Case cases[] = {
        {LayerscoutCommand("srv", "esri_sde", "sde", "ann", "s3cret"),
         {"layerscout", "srv", "esri_sde", "sde", "ann", "-", "READ", "/t/f"},
         "layerscout srv esri_sde sde ann ******** READ /t/f",
         "s3cret\n"},
        {SdoscoutCommand("ORCL", "scott", "ti ger", true),
         {"sdoscout", "ORCL", "scott", "-", "/t/f"},
         "sdoscout \"ORCL\" \"scott\" \"********\" /t/f",
         "ti ger\n"},
        {SdoscoutCommand("ORCL", "scott", "tiger", false),
         {"sdoprobe", "ORCL", "scott", "tiger", "/t/f"},
         "sdoprobe \"ORCL\" \"scott\" \"********\" /t/f",
         ""},
        {TabscoutCommand("my db", true), {"tabscout", "my db", "Y", "/t/f"}, "tabscout \"my db\" Y /t/f", ""},
        {TabscoutCommand("db", false), {"tabscout", "db", "N", "/t/f"}, "tabscout \"db\" N /t/f", ""},
        {UrlscoutCommand("gltp://h/x"), {"urlscout", "gltp://h/x", "/t/f"}, "urlscout gltp://h/x /t/f", ""},
        {DsnscoutCommand(), {"dsnscout", "/t/f"}, "dsnscout  /t/f", ""},
        {OwnerscoutCommand("DSN", "u", "p;rm -rf"),
         {"ownerscout", "DSN", "u", "-", "/t/f"},
         "ownerscout DSN u ********  /t/f",
         "p;rm -rf\n"},
        {RelscoutCommand("DSN", "u", "p", "GIS"), {"relscout", "DSN", "u", "-", "GIS", "/t/f"},
         "relscout DSN u ******** GIS  /t/f", "p\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        EXPECT_EQ(c.command.Argv("/t/f"), c.argv);
        EXPECT_EQ(c.command.Shown("/t/f"), c.shown);
        EXPECT_EQ(c.command.Input(), c.input);
    }
}

TEST_F(ListersTest, SdeTablesComeFromLayerscoutAndACancelKeepsTheSelection)
{
    expectRunAndPick({0, 3}, "CancelButton");
    // Rows 0 and 3 were selected before Cancel, and they still come back, joined by a colon.
    EXPECT_EQ(browseSde("ann.scn"), "ANN.ROADS:OWNER.STREETS");
    EXPECT_EQ(shown, QStringList({"ANN.ROADS", "ANNE.X", "ANN.", "OWNER.STREETS", "OWNER.FS1", "OWNER.S1A"}));
    // The wait form comes first and the list second; tests below count dialogs on this basis, two
    // for a run and one for a cached list.
    EXPECT_EQ(ui_.modalDialogs, std::vector<QString>({"frmGetLayers", "frmLayerList"}));
    EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(ListersTest, ASecondBrowseUsesTheCacheAndAChangedPasswordRunsAgain)
{
    expectRunAndPick({0});
    EXPECT_EQ(browseSde("ann.scn"), "ANN.ROADS");

    // Same connection: no wait form, no run (the scenario now names another list).
    expectPick({1});
    // Row 1 of the first scenario's list comes back, so the rows are those kept from the first
    // browse. No answer for a wait form is queued here.
    EXPECT_EQ(browseSde("slow_connect.scn"), "ANNE.X");
    EXPECT_EQ(ui_.modalDialogs.size(), 3u);

    // Another password is another connection: the tool runs, is refused and writes nothing.
    expectRunAndPick({0});
    EXPECT_EQ(browseSde("ann.scn", "other"), "");
    // A tool that wrote nothing still gives one row with empty text. This is why row 0 can be
    // selected and the choice is an empty string.
    EXPECT_EQ(shown, QStringList({""}));
    EXPECT_EQ(ui_.modalDialogs.size(), 5u);
}

TEST_F(ListersTest, AFailedToolShowsWhatItSaidAndIsNotCached)
{
    // A tool that says nothing and fails.
    QFile::link("/bin/false", folder_.filePath("dsnscout"));
    struct Case {
        const char* name;
        std::function<void()> browse;
        QString start;  // the box's text begins so
        QString saying; // and holds what the tool said
    } cases[] = {
        {"refused login", [this] { browseSde("ann.scn", "other"); }, "Unable to determine table list : ",
         "Error connecting to instance 'esri_sde' for database 'gisdb' on server 'gis.example' for user 'ann'"},
        {"silent failure",
         [this] {
             const ScopedEnv path("PATH", folder_.path());
             QString server;
             TfrmGeneralList().RunForm(DsnscoutCommand(), "ODBC Servers", "", "", false, server);
         },
         "Unable to get list: ", "dsnscout ended with exit code 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's interface, so the records of the first must go before the
        // second is counted.
        ui_.messages.clear();
        ui_.modalDialogs.clear();
        // The same browse is done twice. Had the failure been cached, the second would show a list
        // alone, giving three dialogs and one box instead of four and two.
        for (int run = 0; run < 2; ++run) {
            expectRunAndPick({}, "CancelButton");
            c.browse();
        }
        ASSERT_EQ(ui_.messages.size(), 2u);
        EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtInformation);
        EXPECT_TRUE(ui_.messages[0].text.startsWith(c.start)) << ui_.messages[0].text.toStdString();
        EXPECT_TRUE(ui_.messages[0].text.contains(c.saying)) << ui_.messages[0].text.toStdString();
        EXPECT_EQ(ui_.modalDialogs.size(), 4u) << "the second browse ran the tool again";
    }
}

TEST_F(ListersTest, AbortKillsTheToolAndIsNotCached)
{
    QElapsedTimer timer;
    timer.start();
    ui_.answerModal([](QDialog& dialog) {
        QElapsedTimer running;
        running.start();
        // Events are pumped for 600 ms so that the form can start the tool and the tool is running
        // when Abort comes. A plain sleep would hold up the form as well.
        while (running.elapsed() < 600)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        static_cast<TListerWaitForm&>(dialog).AbortButton->click();
        return waitUntilClosed(dialog);
    });
    EXPECT_EQ(browseSde("slow_connect.scn"), "");
    // The limit includes the 600 ms waited above, which leaves about 1.2 seconds for the kill and
    // the closing of the form.
    EXPECT_LT(timer.elapsed(), 1800) << "the tool was not killed";
    EXPECT_EQ(ui_.modalDialogs.size(), 1u) << "no list after Abort";
    EXPECT_TRUE(ListerUnit(TListerUnit::Layers).CachedKey.isEmpty());

    // Abort before the first start try: nothing is started.
    ui_.answerModal([](QDialog& dialog) {
        // Clicked before any event is handled, so the form has not yet tried to start the tool.
        static_cast<TListerWaitForm&>(dialog).AbortButton->click();
        return waitUntilClosed(dialog);
    });
    {
        // The stub would leave a record if it were started, so the empty record below shows that
        // nothing ran.
        const ScopedEnv path("PATH", stubFolder);
        QString tables;
        TfrmLayerList().RunForm("p", "sde", "u", "esri_sde", "srv", tables);
        EXPECT_EQ(tables, "");
    }
    EXPECT_TRUE(recorded().isEmpty());

    // The same connection runs the tool again.
    expectRunAndPick({0});
    // This is the connection that was aborted first. It needs a wait form again and now gets its
    // full list.
    EXPECT_EQ(browseSde("slow_connect.scn"), "ANN.ROADS");
}

TEST_F(ListersTest, AStartFailureIsShownMaskedAndNotCached)
{
    // The folder holds no tools, so the start itself fails.
    const ScopedEnv path("PATH", folder_.path());
    expectRunAndPick({0});
    QString tables;
    TfrmLayerList().RunForm("s3cret", "sde", "u", "esri_sde", "srv", tables);
    EXPECT_EQ(tables, "") << "the one empty line is the list";
    ASSERT_EQ(ui_.messages.size(), 1u);
    EXPECT_EQ(ui_.messages[0].type, TMsgDlgType::mtInformation);
    const QString text = ui_.messages[0].text;
    // The text is compared up to the first slash of the output file, whose path differs from run
    // to run. The password is masked here although the process would have received it on its
    // input.
    EXPECT_TRUE(text.startsWith("Unable to determine table list : Failed to start command line \"layerscout srv "
                                "esri_sde sde u ******** READ /"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("s3cret"));
    EXPECT_TRUE(ListerUnit(TListerUnit::Layers).CachedKey.isEmpty());

    // Covers the PATH set above until the end of the test; the two are undone in reverse order.
    const ScopedEnv stubs("PATH", stubFolder);
    // A wait form is expected again for the same connection, which holds only if the failed start
    // was not cached.
    expectRunAndPick({0});
    TfrmLayerList().RunForm("s3cret", "sde", "u", "esri_sde", "srv", tables);
    // The password on the tool's standard input, "-" in its place on the command line.
    ASSERT_EQ(recorded().size(), 2);
    EXPECT_TRUE(recorded()[0].startsWith("layerscout\tsrv\tesri_sde\tsde\tu\t-\tREAD\t/"));
    EXPECT_EQ(recorded()[1], "layerscout\t<stdin>\ts3cret\\n");
}

TEST_F(ListersTest, ConnectionChecksComeFirstAndRunNothing)
{
    const ScopedEnv path("PATH", stubFolder);
    QString result = "kept";
    // Each call lacks something and gets one box. Here the user is blank; the next call has
    // neither password nor user, and it is the password that is named.
    TfrmLayerList().RunForm("p", "sde", "", "", "srv", result);
    TfrmOra8LayerList().RunForm("", "", true, result, "ORCL");
    TfrmSwareLayerList().RunForm("", true, result);
    QString minX;
    TfrmOGDILayerList().RunForm("", result, minX, minX, minX, minX);
    EXPECT_EQ(ui_.messageTexts(), QStringList({"A user name must be entered before browsing tables",
                                               "A password must be entered before browsing tables",
                                               "A database name must be entered before browsing tables",
                                               "An OGDI source URL must be entered before browsing layers"}));
    EXPECT_TRUE(ui_.modalDialogs.empty());
    EXPECT_TRUE(recorded().isEmpty());
}

TEST_F(ListersTest, OgdiBoundsComeFromTheLastFourLines)
{
    const ScopedEnv path("PATH", stubFolder);
    struct Case {
        const char* output;
        QStringList layers;
        QStringList bounds; // min X, min Y, max X, max Y
    };
    // The four bounds stand last, in the order max Y, min Y, max X, min X. "50, 40, 9, 5" thus
    // gives (5), (40), (9), (50) in the order of the results, and "roads" is left as the layer.
    // With four lines alone no layer is left, and the bounds are reported as unknown.
    const Case cases[] = {
        {"roads\n50\n40\n9\n5\n", {"roads"}, {"(5)", "(40)", "(9)", "(50)"}},
        {"50\n40\n9\n5\n", {}, {"(Unknown)", "(Unknown)", "(Unknown)", "(Unknown)"}},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        qputenv("VKX_STUB_OUTPUT", c.output);
        expectRunAndPick({}, "CancelButton");
        QString layers, minX, minY, maxX, maxY;
        // The number makes each URL a new connection, so the second case runs the tool and is not
        // answered from the cache.
        TfrmOGDILayerList().RunForm("gltp://host/" + QString::number(++run), layers, minX, minY, maxX, maxY);
        EXPECT_EQ(shown, c.layers);
        EXPECT_EQ(QStringList({minX, minY, maxX, maxY}), c.bounds);
    }
    EXPECT_EQ(recorded()[0].section('\t', 0, 1), "urlscout\tgltp://host/1");
}

TEST_F(ListersTest, OracleTablesThroughSdoscoutAndAPickOfTwo)
{
    // The password here must match the one given to RunForm below, as the scenario defines the
    // login the tool accepts.
    const QString scenario = write("oci.txt", "service ORCL\nuser scott tiger-7\ntable ROADS\ntable RIVERS\ntable PARCELS\n");
    const ScopedEnv oci("VKX_OCI_SCENARIO", scenario);
    const ScopedEnv path("PATH", toolFolder);
    // Rows 0 and 2 are not neighbours, so the joined text shows that the row between them is left
    // out.
    expectRunAndPick({0, 2});
    QString tables;
    TfrmOra8LayerList().RunForm("tiger-7", "scott", true, tables, "ORCL");
    EXPECT_EQ(tables, "ROADS:PARCELS");

    // OK with nothing selected keeps the list open.
    ui_.answerModal(waitUntilClosed);
    // The flag is false this time, so sdoprobe is wanted, which PATH does not hold. The start
    // failure is the first box, and the list then has its one empty row, which is enough to test
    // OK without and with a selection.
    ui_.answerModal([](QDialog& dialog) {
        auto& form = static_cast<TPickListForm&>(dialog);
        form.OkButton->click();
        EXPECT_EQ(form.ModalResult(), mrNone);
        form.List->item(0)->setSelected(true);
        form.OkButton->click();
        return form.ModalResult();
    });
    TfrmOra8LayerList().RunForm("tiger-7", "scott", false, tables, "ORCL");
    ASSERT_EQ(ui_.messages.size(), 2u);
    EXPECT_EQ(ui_.messages[1].text, "At least one table must be selected");
    EXPECT_TRUE(ui_.messages[0].text.startsWith("Unable to determine table list : Failed to start command line "
                                                "\"sdoprobe \"ORCL\" \"scott\" \"********\" /"));
}

TEST_F(ListersTest, SwareRefreshRunsTheToolAgain)
{
    const ScopedEnv path("PATH", stubFolder);
    qputenv("VKX_STUB_OUTPUT", "T1\nT2\n");
    ui_.answerModal(waitUntilClosed);
    // Refresh closes the list and leads to another wait form and another list, so four answers are
    // queued for a single RunForm.
    expectPick({}, "Refresh");
    expectRunAndPick({1});
    QString tables;
    TfrmSwareLayerList().RunForm("gis db", false, tables);
    EXPECT_EQ(tables, "T2");
    // This tool gets no password and so no input line; one line is one run here.
    ASSERT_EQ(recorded().size(), 2) << "Refresh ran the tool again for the same connection";
    EXPECT_TRUE(recorded()[1].startsWith("tabscout\tgis db\tN\t/"));
}

TEST_F(ListersTest, DataSourcesThroughDsnscoutInASingleChoiceList)
{
    write("odbcinst.ini", "[PostgreSQL]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/psqlodbca.so\n");
    write("odbc.ini", "[GISDB]\nDriver=PostgreSQL\n[SURVEY]\nDriver=PostgreSQL\n");
    // The ODBC driver manager takes its system files from this folder and its user file from
    // ODBCINI. The user file is empty, so data sources set up on the machine do not get into the
    // list.
    const ScopedEnv sys("ODBCSYSINI", folder_.path());
    const ScopedEnv ini("ODBCINI", write("user.ini", ""));
    const ScopedEnv path("PATH", toolFolder);
    ui_.answerModal([](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "ODBC Servers");
        EXPECT_EQ(dialog.findChild<QLabel*>("WaitMessage1")->text(), "Obtaining ODBC Server List");
        return waitUntilClosed(dialog);
    });
    // Row 1 is SURVEY; the sources are listed in the order of the file.
    expectPick({1});
    QString server;
    TfrmGeneralList().RunForm(DsnscoutCommand(), "ODBC Servers", "Obtaining ODBC Server List", "", false, server);
    EXPECT_EQ(shown, QStringList({"GISDB", "SURVEY"}));
    EXPECT_EQ(server, "SURVEY");
}

} // namespace
