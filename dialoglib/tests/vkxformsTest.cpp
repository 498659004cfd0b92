// The dialog library loaded with dlopen, as a host loads it: its dialogs are real modal dialogs
// (offscreen), answered from their own event loop by looking them up as any Qt code can, since the
// library keeps its form layer to itself.
#include "FormsLibrary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

using vkxformstest::FormsLibrary;

// The AddressSanitizer runtime looks this function up by its C name at startup, so it needs C
// linkage and must stay visible and unstripped. A build without the sanitizer doesn't call it.
extern "C" __attribute__((used, visibility("default"))) const char* __asan_default_options()
{
    // Turns off the leak report at exit; the sanitizer's other checks stay on.
    return "detect_leaks=0";
}

namespace {

const std::string libraryPath = std::string(VKX_TEST_BINARY_DIR) + "/lib/libvkxforms.so";

// Runs handle on the next modal dialog, from inside its event loop.
void whenModal(std::function<void(QWidget&)> handle)
{
    // Has no parent and lives on the heap because it must outlast this call: the dialog opens only
    // later. If no modal dialog appears, it keeps polling and would answer the next one instead.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            // Stopped before handle runs, so a handler that spins its own event loop isn't entered
            // twice. Deletion is deferred because this code runs inside the timer's own signal.
            timer->stop();
            timer->deleteLater();
            handle(*dialog);
        }
    });
    timer->start();
}

// Finds a descendant by type and object name. A missing widget is recorded as a failure without
// ending the test, and null is returned.
template <class W> W* child(QWidget& dialog, const char* name)
{
    W* widget = dialog.findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

void click(QWidget& dialog, const char* name)
{
    if (auto* button = child<QPushButton>(dialog, name))
        button->click();
}

// Buffers of one size with guard bytes behind them, to see that a results call stays inside.
struct Buffers {
    static constexpr size_t guard = 32;
    // The buffers start without any terminator, so text() and promised() may be called only after
    // a results call has filled them.
    Buffers(size_t count, int32_t size) : size(size_t(size)), data(count, std::vector<char>(size + guard, 'Z')) {}
    char* operator[](size_t i) { return data[i].data(); }
    QString text(size_t i) const { return QString::fromUtf8(data[i].data()); }
    // 2 + the longest text: what the dialog returns.
    int32_t promised() const
    {
        size_t longest = 0;
        for (const auto& b : data)
            longest = std::max(longest, std::strlen(b.data()));
        // With a longest text of 20 bytes this gives 22, the same sum as the library's
        // promisedSize.
        return int32_t(2 + longest);
    }
    bool guardsIntact() const
    {
        // Starts at size, the first byte past what the library was promised; the bytes before it
        // are the library's to write.
        for (const auto& b : data)
            for (size_t i = size; i < b.size(); ++i)
                if (b[i] != 'Z')
                    return false;
        return true;
    }
    size_t size;
    std::vector<std::vector<char>> data;
};

class VkxformsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An exception inside the export also answers 0, so the application is checked separately.
        ASSERT_EQ(lib_.Initialize(), 0);
        ASSERT_NE(qobject_cast<QApplication*>(QCoreApplication::instance()), nullptr)
            << "the library made the application";
        QFile roads(dir_.filePath("roads.dgn"));
        ASSERT_TRUE(roads.open(QIODevice::WriteOnly));
        roads_ = dir_.filePath("roads.dgn");
    }
    void TearDown() override
    {
        // The next test needs this: each one expects the library to make a fresh application.
        // Shutdown doesn't clear the stored dialog results.
        EXPECT_EQ(lib_.Shutdown(), 0);
        EXPECT_EQ(QCoreApplication::instance(), nullptr) << "Shutdown deletes the application it made";
    }

    // The source dialog answered by answer; its return.
    int32_t source(const QString& format, const QString& dataset, std::function<void(QWidget&)> answer)
    {
        // Must come before the call below, which blocks until its dialog is closed.
        whenModal(std::move(answer));
        // The temporary byte arrays live until the full expression ends, so both pointers hold
        // while the dialog is open.
        return lib_.SourceDialog(format.toUtf8().constData(), dataset.toUtf8().constData());
    }
    int32_t dest(const QString& format, const QString& dataset, std::function<void(QWidget&)> answer)
    {
        whenModal(std::move(answer));
        return lib_.DestDialog(format.toUtf8().constData(), dataset.toUtf8().constData());
    }

    FormsLibrary lib_{libraryPath};
    QTemporaryDir dir_;
    QString roads_;
};

} // namespace

TEST_F(VkxformsTest, GuessFormatByExtension)
{
    std::vector<char> out(64, 'Z');
    EXPECT_EQ(lib_.GuessFormat("C:\\DATA\\ROADS.DGN", out.data()), 1);
    EXPECT_STREQ(out.data(), "IGDS");
    // Refilled so that an untouched buffer can be told from the IGDS left by the call before.
    out.assign(64, 'Z');
    EXPECT_EQ(lib_.GuessFormat("README", out.data()), 0);
    EXPECT_EQ(out[0], 'Z') << "left untouched";
    // The return says only that the name has an extension. An unknown one still answers 1, with an
    // empty format.
    EXPECT_EQ(lib_.GuessFormat("x.zzz", out.data()), 1);
    EXPECT_STREQ(out.data(), "");
}

TEST_F(VkxformsTest, SourceDialogGuessesTheFormatAndReturnsSevenResults)
{
    const int32_t size = source("", roads_, [&](QWidget& dialog) {
        EXPECT_EQ(child<QComboBox>(dialog, "SourceFormat")->currentText(), "Design File (DGN)");
        EXPECT_EQ(child<QLineEdit>(dialog, "SourceDataset")->text(), roads_);
        click(dialog, "btnOkay");
    });
    // The return is 2 + the longest result, and the dataset is one of the results: a path of 20
    // bytes gives at least 22, which is above 21.
    ASSERT_GT(size, 2 + roads_.toUtf8().size() - 1);
    Buffers out(7, size);
    EXPECT_EQ(lib_.SourceDialogResults(out[0], out[1], out[2], out[3], out[4], out[5], out[6]), 0);
    // Equal only if no text was cut: the limit leaves room for the longest one and its terminator.
    EXPECT_EQ(out.promised(), size);
    EXPECT_EQ(out.text(0), "IGDS");
    EXPECT_FALSE(out.text(1).isEmpty()) << "the reader keyword the settings box gives";
    EXPECT_EQ(out.text(2), roads_);
    EXPECT_EQ(out.text(3), "");
    EXPECT_TRUE(out.guardsIntact());
}

TEST_F(VkxformsTest, DestDialogCancelKeepsTheEarlierResultsAndTheCopyStaysInItsBuffer)
{
    const QString first = dir_.filePath("out.dgn");
    const int32_t size = dest("IGDS", first, [](QWidget& dialog) { click(dialog, "btnOkay"); });
    ASSERT_GT(size, 2 + first.toUtf8().size() - 1);
    Buffers out(6, size);
    lib_.DestDialogResults(out[0], out[1], out[2], out[3], out[4], out[5]);
    EXPECT_EQ(out.promised(), size);
    EXPECT_EQ(out.text(0), "IGDS");
    EXPECT_EQ(out.text(2), first);

    // A cancelled dialog with longer arguments: a re-fetch into the same buffers.
    const QString longer = dir_.filePath(QString(300, QChar(0x00e9)) + ".dgn"); // two bytes a character
    // destDialog stores the format and dataset arguments before it shows the dialog, so they
    // replace the old ones even on cancel. The other results and the size limit change only on
    // acceptance.
    EXPECT_EQ(dest("MGE", longer, [](QWidget& dialog) { click(dialog, "btnCancel"); }), 0);
    Buffers again(6, size);
    lib_.DestDialogResults(again[0], again[1], again[2], again[3], again[4], again[5]);
    EXPECT_TRUE(again.guardsIntact()) << "never more than the promised size";
    EXPECT_EQ(again.text(0), "MGE") << "the new format argument";
    // The new dataset, cut to the buffer at a character boundary.
    QByteArray cut = longer.toUtf8().left(size - 1);
    // Half a character decodes to the replacement character and so doesn't survive the round trip;
    // its byte is dropped.
    while (!cut.isEmpty() && QString::fromUtf8(cut).toUtf8() != cut)
        cut.chop(1);
    // The characters at the cut take two bytes, so at most one byte is lost: for a size of 50, 48
    // or 49 bytes remain.
    EXPECT_GE(cut.size(), size - 2);
    EXPECT_EQ(again.text(2).toUtf8(), cut);
    EXPECT_EQ(again.text(1), out.text(1)) << "the rest as the last accepted dialog left them";
}

TEST_F(VkxformsTest, SettingsBoxPairsComeBackAsCommaText)
{
    const QString drawing = dir_.filePath("plan.dwg");
    QFile(drawing).open(QIODevice::WriteOnly);
    const int32_t size = source("DWG", drawing, [](QWidget& dialog) { click(dialog, "btnOkay"); });
    ASSERT_GT(size, 0);
    Buffers out(7, size);
    lib_.SourceDialogResults(out[0], out[1], out[2], out[3], out[4], out[5], out[6]);
    EXPECT_TRUE(out.text(4).contains("_EXPAND_BLOCKS,no")) << out.text(4).toStdString();
    // The plain check above would match prefixed pairs too; this one requires the prefix.
    EXPECT_TRUE(out.text(5).contains("Source_EXPAND_BLOCKS,no")) << out.text(5).toStdString();
    EXPECT_TRUE(out.guardsIntact());
}

TEST_F(VkxformsTest, SourceDialogCancelReturnsZero)
{
    EXPECT_EQ(source("IGDS", roads_, [](QWidget& dialog) { click(dialog, "btnCancel"); }), 0);
}

TEST_F(VkxformsTest, GenerateDialogWithoutAnExtensionKeepsTheRememberedSource)
{
    // The name is only stored here. Without a dot no format can be guessed, so GenerateDialog
    // doesn't preset the dialog with it.
    EXPECT_EQ(lib_.GenerateDialogSourceDataset("README"), 0);
    std::vector<char> out(64, 'Z');
    whenModal([](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmGenerate");
        EXPECT_NE(child<QLineEdit>(dialog, "SourceDataset")->text(), "README");
        dialog.close();
    });
    EXPECT_EQ(lib_.GenerateDialog(out.data()), 0);
    EXPECT_EQ(out[0], 'Z');

    lib_.GenerateDialogSourceDataset(roads_.toUtf8().constData());
    whenModal([&](QWidget& dialog) {
        EXPECT_EQ(child<QLineEdit>(dialog, "SourceDataset")->text(), roads_);
        EXPECT_EQ(child<QComboBox>(dialog, "SourceFormat")->currentText(), "Design File (DGN)");
        dialog.close();
    });
    EXPECT_EQ(lib_.GenerateDialog(out.data()), 0);
}

TEST(VkxformsApplication, AboutBoxWithoutInitializeAndAHostApplicationIsKept)
{
    FormsLibrary lib(libraryPath);
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    // The library makes the application inside the call: the answer comes through its queue.
    std::atomic<bool> done{false};
    QString title;
    // whenModal can't serve here, as its timer needs an application that doesn't exist yet.
    std::thread answer([&] {
        while (!done) {
            if (QCoreApplication* app = QCoreApplication::instance()) {
                // Queued to the application's thread, where widgets may be touched. Posts that run
                // before the box is modal do nothing, hence the repetition.
                QMetaObject::invokeMethod(
                    app,
                    [&] {
                        if (QWidget* box = QApplication::activeModalWidget()) {
                            title = box->windowTitle();
                            box->close();
                        }
                    },
                    Qt::QueuedConnection);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    EXPECT_EQ(lib.AboutDialog("Host Program"), 0);
    done = true;
    // Joined before Shutdown deletes the application, which the thread might otherwise still be
    // using.
    answer.join();
    EXPECT_EQ(title, "About Host Program");
    EXPECT_EQ(lib.Shutdown(), 0);
    EXPECT_EQ(QCoreApplication::instance(), nullptr);

    // A host with its own application keeps it.
    int argc = 1;
    // QApplication keeps referring to argc and argv, so they are declared outside the block and
    // outlive it.
    char name[] = "host";
    char* argv[] = {name, nullptr};
    {
        QApplication host(argc, argv);
        EXPECT_EQ(lib.Initialize(), 0);
        // Initialize found an application and recorded none of its own, so there is none for
        // Shutdown to delete.
        EXPECT_EQ(lib.Shutdown(), 0);
        EXPECT_EQ(QCoreApplication::instance(), &host);
    }
}
