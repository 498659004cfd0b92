#pragma once
// A viewer started in the test process over the real engine session and the engine's test plug-in:
// a private installation folder whose registry names the test format as TESTFMT and again as
// COPYFMT and POINTS (and the SICAD plug-in as SICAD), the source prompts answered from a script,
// message boxes and modal dialogs recorded.

#include "LookwinApp.h"
#include "MainFrame.h"
#include "VKXDocument.h"
#include "mfc/DocTemplate.h"
#include "mfc/Dialog.h"
#include "tvTestFiles.h"
#include "vcl/testing/QtTestApp.h"

#include <QLabel>
#include <QWindow>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace viewertest {

inline std::string testPlugin()
{
    return std::string(VKX_TEST_BINARY_DIR) + "/tests/plugins/vkxtestformat.so";
}

// Three located features and one without coordinates; extent 0,0 to 40,10.
inline const char* const kDataset =
    "FEATURE spot\nGEOMETRY 1 2\nCOORD 0 0 0\nTEXT code 007\nEND\n"
    "FEATURE road\nGEOMETRY 2 2\nCOORD 10 0 0\nCOORD 20 0 0\nTEXT code 12\nEND\n"
    "FEATURE lot\nGEOMETRY 4 2\nCOORD 30 0 0\nCOORD 40 0 0\nCOORD 40 10 0\nCOORD 30 10 0\nCOORD 30 0 0\nEND\n"
    "FEATURE note\nGEOMETRY 0 2\nTEXT code 4\nEND\n";

// Records every text the message pane shows, however short-lived.
class PaneRecorder : public QObject {
public:
    explicit PaneRecorder(QLabel* pane) : pane_(pane) { pane->installEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != pane_->text()))
            texts.append(pane_->text());
        return false;
    }

private:
    QLabel* pane_;
};

class ViewerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        home = folder.path().string() + "/home/";
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(folder / "bin");
        std::ofstream(home + "engineformats.db") << "TESTFMT|" << testPlugin() << "|TESTFMT|TESTFMT\n"
                                                 << "COPYFMT|" << testPlugin() << "|TESTFMT|TESTFMT|COPYFMT\n"
                                                 << "SINK|" << testPlugin() << "|NOREADER|NULL|SINK\n"
                                                 << "SICAD|" << VKX_TEST_BINARY_DIR << "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD|VOLUMES\n"
                                                 // a writer whose types hold one kind of geometry each
                                                 << "POINTS|" << testPlugin() << "|TESTFMT|TESTFMT|POINTS|TERROVA\n";
        dataset = (folder / "in.tst").string();
        std::ofstream(dataset) << kDataset;
        script = (folder / "script").string();
        std::ofstream{script};
        setenv("VKX_HOME", home.c_str(), 1);
        setenv("VKX_DIALOG_SCRIPT", script.c_str(), 1);
        setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
        setenv("VKX_REGISTRY_DIR", (folder / "registry").c_str(), 1);
        previousBox_ = mfc::SetMessageBoxHook([this](const mfc::MessageBoxRequest& r) {
            boxes.append(r.text);
            boxTypes.append(r.type);
            return mfc::IDOK;
        });
        previousModal_ = mfc::SetModalHook([this](QDialog& dialog) {
            modals.append(dialog.objectName());
            return modalAnswer;
        });
    }
    void TearDown() override
    {
        if (app) {
            app->ExitInstance();
            app.reset();
        }
        mfc::SetMessageBoxHook(previousBox_);
        mfc::SetModalHook(previousModal_);
        unsetenv("VKX_DIALOG_SCRIPT");
        unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(fileText(dataset), sourceText) << "the viewed dataset is never written";
    }

    // Lines of the prompt script, each "accept<TAB>format<TAB>dataset..." or "cancel".
    void answers(const std::string& lines) { std::ofstream(script, std::ios::app) << lines; }
    std::string asked() { return fileText(script + ".asked"); }

    bool start(const QString& commandLine, SessionFunctions functions = {})
    {
        app = std::make_unique<CLookwinApp>(std::move(functions));
        app->SetProgramPath(QString::fromStdString((folder / "bin" / "vkxlook").string()));
        app->m_lpCmdLine = commandLine;
        const bool started = app->InitInstance();
        if (frame()) {
            pane = std::make_unique<PaneRecorder>(frame()->statusBar()->findChild<QLabel*>("MessagePane"));
            // Painting (and so the pane's record) begins once the window shows.
            for (int i = 0; i < 200 && !(frame()->windowHandle() && frame()->windowHandle()->isExposed()); ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            pane->texts.clear();
        }
        return started;
    }

    CMainFrame* frame() const { return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd.get()) : nullptr; }
    std::vector<mfc::CDocument*> documents() const { return app->DocTemplate()->Documents(); }
    CVKXDocument* document(size_t i = 0) const
    {
        const auto all = documents();
        return i < all.size() ? dynamic_cast<CVKXDocument*>(all[i]) : nullptr;
    }
    // A new document through File > View Dataset.
    CVKXDocument* viewDataset(const std::string& answer)
    {
        answers(answer);
        const size_t before = documents().size();
        frame()->ExecuteCommand(mfc::ID_FILE_NEW);
        return documents().size() > before ? document(documents().size() - 1) : nullptr;
    }

    TestFolder folder;
    std::string home, dataset, script;
    std::string sourceText = kDataset;
    std::unique_ptr<CLookwinApp> app;
    std::unique_ptr<PaneRecorder> pane;
    QStringList boxes;
    QList<unsigned> boxTypes;
    QStringList modals;
    int modalAnswer = mfc::IDOK;
    std::string app_path_;

private:
    mfc::MessageBoxHook previousBox_;
    mfc::ModalHook previousModal_;
};

} // namespace viewertest
