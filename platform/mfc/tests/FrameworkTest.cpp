#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/Frame.h"
#include "mfc/View.h"
#include "mfc/WinApp.h"
#include "vcl/testing/QtTestApp.h"

#include <QAction>
#include <QMdiArea>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace mfc;

namespace {

struct Log {
    std::vector<std::string> calls;
};

class TestDocument : public CDocument {
public:
    TestDocument(Log& log, bool keep) : log_(log), keep_(keep)
    {
        OnCommand(100, [this] { log_.calls.push_back("document 100"); });
        OnUpdateCommand(101, [](CCmdUI& ui) { ui.SetCheck(1); });
    }
    bool OnNewDocument() override { return keep_; }
    void OnCloseDocument() override { log_.calls.push_back("close " + GetTitle().toStdString()); }

private:
    Log& log_;
    bool keep_;
};

class TestView : public CView {
public:
    explicit TestView(Log& log) : log_(log) { OnCommand(100, [this] { log_.calls.push_back("view 100"); }); }
    void OnUpdate(CView*, long hint, CObject*) override { log_.calls.push_back("update " + std::to_string(hint)); }
    void OnDraw(CDC&) override {}

private:
    Log& log_;
};

class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest()
    {
        app.m_pMainWnd = std::make_unique<CMDIFrameWnd>();
        auto docTemplate = std::make_unique<CDocTemplate>(
            "doc", [this] { return std::make_unique<TestDocument>(log, keep); }, nullptr,
            [this] { return new TestView(log); });
        app.AddDocTemplate(std::move(docTemplate));
    }

    Log log;
    bool keep = true;
    CWinApp app{"vkxmfctest"};
};

} // namespace

TEST_F(FrameworkTest, RefusedDocumentGoesWithItsWindow)
{
    keep = false;
    EXPECT_EQ(app.DocTemplate()->OpenDocumentFile(""), nullptr);
    EXPECT_TRUE(app.DocTemplate()->Documents().empty());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"close doc1"}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app.m_pMainWnd->MdiArea()->subWindowList().isEmpty());
}

TEST_F(FrameworkTest, CommandsRouteFromTheViewAndUnhandledOnesAreDisabled)
{
    QAction* first = app.m_pMainWnd->AddCommand(nullptr, 100, "Prompt\nTip");
    QAction* checked = app.m_pMainWnd->AddCommand(nullptr, 101, "Checked");
    QAction* nobody = app.m_pMainWnd->AddCommand(nullptr, 102, "Nobody");
    CDocument* document = app.DocTemplate()->OpenDocumentFile("");
    ASSERT_NE(document, nullptr);
    app.m_pMainWnd->UpdateCommandUI();
    EXPECT_EQ(first->text(), "Tip");
    EXPECT_EQ(first->statusTip(), "Prompt");
    EXPECT_TRUE(first->isEnabled());
    EXPECT_TRUE(checked->isEnabled() && checked->isChecked());
    EXPECT_FALSE(nobody->isEnabled());
    EXPECT_TRUE(app.m_pMainWnd->ExecuteCommand(100));
    EXPECT_EQ(log.calls.back(), "view 100") << "the view comes before its document";
    EXPECT_FALSE(app.m_pMainWnd->ExecuteCommand(102));
}

TEST_F(FrameworkTest, UpdatesReachEveryViewButTheSenderAndTheLastViewEndsTheDocument)
{
    CDocument* document = app.DocTemplate()->OpenDocumentFile("");
    ASSERT_NE(document, nullptr);
    CView* second = app.DocTemplate()->CreateNewView(document);
    log.calls.clear();
    document->UpdateAllViews(second, 7);
    EXPECT_EQ(log.calls, (std::vector<std::string>{"update 7"}));
    log.calls.clear();
    for (CMDIChildWnd* child : app.m_pMainWnd->Children())
        child->close();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"close doc1"})) << "once, with the last view";
    EXPECT_TRUE(app.DocTemplate()->Documents().empty());
}

TEST_F(FrameworkTest, OpeningAFileReadsNothingAndAMissingFileIsRefused)
{
    app.LoadStdProfileSettings(4);
    std::vector<MessageBoxRequest> boxes;
    const MessageBoxHook previous = SetMessageBoxHook([&](const MessageBoxRequest& r) {
        boxes.push_back(r);
        return IDOK;
    });
    EXPECT_EQ(app.OpenDocumentFile("/nonexistent/file.zip"), nullptr);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to open the document file /nonexistent/file.zip.");
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write("bytes");
    file.flush();
    ASSERT_NE(app.OpenDocumentFile(file.fileName()), nullptr);
    EXPECT_EQ(app.RecentFiles(), QStringList{file.fileName()});
    app.CloseAllDocuments();
    file.seek(0);
    EXPECT_EQ(file.readAll(), "bytes") << "the framework never writes a document";
    SetMessageBoxHook(previous);
}
