/*
 * Tests the document, view, frame and printing classes together through a real CWinApp with one
 * template. The test document and views write what happens to them into a shared Log, and the
 * tests compare its exact content and order. Message boxes and the print dialog are answered by
 * hooks, so no test waits for a user; each hook is put back at the end of its test.
 */
#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/Frame.h"
#include "mfc/Print.h"
#include "mfc/View.h"
#include "mfc/WinApp.h"
#include "vcl/testing/QtTestApp.h"

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

using namespace mfc;

namespace {

struct Log {
    std::vector<std::string> calls;
};

class TestDocument : public CDocument {
public:
    // Command 100 is also handled by the view, which lets a test see who comes first. Command 101
    // has only an update handler, so it can be checked but has nothing to execute here.
    TestDocument(Log& log, bool keep) : log_(log), keep_(keep)
    {
        OnCommand(100, [this] { log_.calls.push_back("document 100"); });
        OnUpdateCommand(101, [](CCmdUI& ui) { ui.SetCheck(1); });
    }
    // False refuses the new document, which makes the template's open fail.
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

// The app is declared last and so destroyed first: its documents and views hold references to log,
// which must outlive them.
class FrameworkTest : public ::testing::Test {
protected:
    FrameworkTest()
    {
        // The window comes before the template, because AddDocTemplate passes the frame pointer on
        // at once.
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
    // No event loop runs here, so deferred deletions happen only when their posted events are
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(app.m_pMainWnd->MdiArea()->subWindowList().isEmpty());
}

TEST_F(FrameworkTest, CommandsRouteFromTheViewAndUnhandledOnesAreDisabled)
{
    // The text before the line break becomes the status tip, the text after it the action's own
    // text.
    QAction* first = app.m_pMainWnd->AddCommand(nullptr, 100, "Prompt\nTip");
    QAction* checked = app.m_pMainWnd->AddCommand(nullptr, 101, "Checked");
    QAction* nobody = app.m_pMainWnd->AddCommand(nullptr, 102, "Nobody");
    CDocument* document = app.DocTemplate()->OpenDocumentFile("");
    ASSERT_NE(document, nullptr);
    app.m_pMainWnd->UpdateCommandUI();
    EXPECT_EQ(first->text(), "Tip");
    EXPECT_EQ(first->statusTip(), "Prompt");
    EXPECT_TRUE(first->isEnabled());
    // The document's update handler alone is enough to enable 101, while 102 has no handler
    // anywhere and ends up disabled.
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
    // Drops what opening the document and adding the view logged, so that only the update below
    // counts.
    log.calls.clear();
    // The second view is the sender, so the single "update 7" comes from the first one.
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
    // Without a limit above 0, AddToRecentFileList would return at once and the list checked below
    // would stay empty. ExitInstance is not called, so the list is not saved.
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
    // Only the file that opened is listed; the path refused above never got in.
    EXPECT_EQ(app.RecentFiles(), QStringList{file.fileName()});
    app.CloseAllDocuments();
    // The write left the position at the end of the file, so it goes back to the start before the
    // content is compared.
    file.seek(0);
    EXPECT_EQ(file.readAll(), "bytes") << "the framework never writes a document";
    SetMessageBoxHook(previous);
}

namespace {

// A view of as many pages as it is told, which records what printing asks of it.
class PagesView : public CView {
public:
    PagesView(Log& log, int pages) : log_(log), pages_(pages) {}
    void OnDraw(CDC& dc) override { log_.calls.push_back("draw " + std::to_string(dc.GetClipBox().width())); }
    void Print() { OnFilePrint(); }

protected:
    bool OnPreparePrinting(CPrintInfo& info) override
    {
        // The page count is set before the dialog is asked, so the print loop knows its last page:
        // 2 in the test below.
        info.m_nMaxPage = pages_;
        return DoPreparePrinting(info);
    }
    void OnBeginPrinting(CDC&, CPrintInfo&) override { log_.calls.push_back("begin"); }
    void OnPrint(CDC& dc, CPrintInfo& info) override
    {
        log_.calls.push_back("page " + std::to_string(info.m_nCurPage));
        // The base method calls OnDraw, so each page logs "page N" followed by "draw" and the
        // width of its clip box.
        CView::OnPrint(dc, info);
    }
    void OnEndPrinting(CDC&, CPrintInfo&) override { log_.calls.push_back("end"); }

private:
    Log& log_;
    int pages_;
};

} // namespace

// A print asks the print dialog on the application's printer, then begins, prints each page through
// OnPrint (by default OnDraw over the whole printable area) and ends; a cancelled dialog prints nothing.
TEST_F(FrameworkTest, PrintingPrintsEachPageBetweenBeginAndEnd)
{
    QTemporaryDir folder;
    const QString pdf = folder.filePath("pages.pdf");
    // The hook captures this by reference, so the same hook first cancels and later accepts.
    int answer = IDCANCEL;
    const PrintDialogHook previous = SetPrintDialogHook([&](const PrintDialogRequest& request) {
        EXPECT_EQ(request.kind, PrintDialogKind::Print);
        EXPECT_EQ(&request.printer, &app.Printer());
        // The PDF output is set even when the answer is cancel, so the absence of the file shows
        // that nothing was printed.
        request.printer.setOutputFormat(QPrinter::PdfFormat);
        request.printer.setOutputFileName(pdf);
        return answer;
    });
    PagesView view(log, 2);
    view.Print();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_FALSE(QFile::exists(pdf));
    answer = IDOK;
    view.Print();
    const std::string width = std::to_string(app.Printer().width());
    EXPECT_EQ(log.calls, (std::vector<std::string>{"begin", "page 1", "draw " + width, "page 2", "draw " + width, "end"}));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
    SetPrintDialogHook(previous);
}
