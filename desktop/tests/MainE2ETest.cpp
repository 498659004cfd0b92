// A mapping file run from the main window through the stand-in engine and its test plug-in: the
// arguments form gives both datasets, the engine copies the source, and the window judges the run.
#include "Main.h"

#include "Tsmcode.h"
#include "spawn.h"

#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace vcl;

namespace {

// Root of both the engine folder put on PATH and the plug-in named in engineformats.db, so the two
// come from one build tree.
const QString build = VKX_TEST_BINARY_DIR;

// The destination is compared with this text character for character, so it has to be in a form
// that survives reading and writing unchanged, number spelling and final line break included.
const char* const source = "FEATURE roads\n"
                           "GEOMETRY 2 2\n"
                           "COORD 1 2 0\n"
                           "COORD 3.5 -4.25 0\n"
                           "TEXT name Main Street\n"
                           "END\n";

class MainE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMainUnit();
        ResetSpawnUnit();
        // Read before the first qputenv below, because TearDown puts the values back by position:
        // 0 is PATH, 1 is VKX_HOME, 2 is TMPDIR.
        saved_ = {qgetenv("PATH"), qgetenv("VKX_HOME"), qgetenv("TMPDIR")};
        // The real engine, never the stub.
        qputenv("PATH", (build + "/bin:/usr/bin:/bin").toLocal8Bit());
        // Both folders must exist first: QFile creates a file but not its missing parent, so
        // writing home/engineformats.db would fail.
        QDir(dir_.path()).mkpath("home");
        QDir(dir_.path()).mkpath("tmp");
        qputenv("VKX_HOME", (dir_.path() + "/home/").toLocal8Bit());
        qputenv("TMPDIR", path("tmp").toLocal8Bit());
        write("home/engineformats.db",
              "TESTFMT|" + build + "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|GENERIC\n");
    }
    void TearDown() override
    {
        ResetSpawnUnit();
        qputenv("PATH", saved_[0]);
        qputenv("VKX_HOME", saved_[1]);
        qputenv("TMPDIR", saved_[2]);
    }
    QString path(const QString& name) const { return dir_.filePath(name); }
    // The local QFile flushes and closes as it leaves scope, so the whole text is on disk before
    // the caller can use the returned name.
    QString write(const QString& name, const QString& text) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return file.fileName();
    }
    static QString read(const QString& name)
    {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<none>");
    }

    test::IsolatedRegistry registry_;
    test::ScriptedUi ui_;
    QTemporaryDir dir_;
    std::array<QByteArray, 3> saved_;
};

} // namespace

TEST_F(MainE2ETest, MappingFileRunsThroughTheEngine)
{
    write("in.tfm", source);
    // The space in the folder name makes the run depend on the quotes around $(DestDataset) in the
    // mapping file.
    QDir(dir_.path()).mkpath("out dir");
    const QString mapping =
        write("copy.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\n"
                          "WRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                          "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n"
                          "GUI TITLE Copy a test dataset\n"
                          "GUI FILENAME SourceDataset Empty Source file:\n"
                          "GUI FILENAME DestDataset Empty Destination file:\n");
    // Set up before RunFile, which opens the form itself. GuiItems follows the order of the GUI
    // lines, so 0 is SourceDataset and 1 is DestDataset.
    ui_.answerModal([this](QDialog& dialog) {
        auto& form = static_cast<TfrmInterface&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Copy a test dataset");
        MainUnit().GuiItems[0].EditControl->setText(path("in.tfm"));
        MainUnit().GuiItems[1].EditControl->setText(path("out dir/out.tfm"));
        form.btnOkay->click();
        return form.ModalResult();
    });
    TfrmMain form;
    form.RunFile(mapping);
    // The run is over when Abort is disabled and the pipe thread is gone. ASSERT stops the test
    // here on a timeout, since the checks below read finished output.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !form.AbortSpeed->isEnabled() && form.PipeThread.isNull(); }, 60000));

    const QStringList log = form.mmoMessages->Lines();
    EXPECT_EQ(form.StatusLabel->text(), "Ready (Previous Translation Successful)")
        << log.join('\n').toStdString();
    EXPECT_EQ(read(path("out dir/out.tfm")), source);
    EXPECT_EQ(log.value(0), "Reading Mapping File...");
    for (const QString& line : log)
        EXPECT_FALSE(line.startsWith("|")) << "tags are removed without timings: " << line.toStdString();
    EXPECT_TRUE(QDir(path("tmp")).entryList(QDir::Files).isEmpty()) << "the parameter file is deleted";
    EXPECT_TRUE(ui_.messages.empty());
    form.close();
}
