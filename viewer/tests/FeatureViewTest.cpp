/*
 * Runs the whole viewer on small datasets and checks what a user would see: image pixels, scroll
 * positions, dialogs, menu entries and printed pages. The fixture opens a dataset through the
 * application, keeps its view, and converts dataset points to window pixels with the view's own
 * mapping and scroll position, so that clicks and pixel checks work at any zoom. Hooks answer
 * modal and print dialogs in place of a user. Printing is checked twice, by reading the paths back
 * from a PDF and by comparing pixels on an image page. Paints and deferred deletions need the
 * event loop, so tests let events run before they look at the outcome.
 */
#include "ViewerFixture.h"

#include "DirectivesDialog.h"
#include "AddStringDialog.h"
#include "FeatureView.h"
#include "InfoDialog.h"
#include "ListOrder.h"
#include "ReloadDialog.h"
#include "Resource.h"
#include "tvvkxString.h"
#include "mfc/Print.h"

#include <QAction>
#include <QFile>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <fstream>

using namespace viewertest;
using namespace lookwin;

namespace {

// Unselected features, the selected feature, and the background of the retained image.
const QColor kBlack(0, 0, 0), kRed(200, 0, 0), kWhite(255, 255, 255);

// What a PDF file holds: its pages, the size of the first (in points), and the points that the paths
// of its content streams go through, in the printer's device units (as the toolkit writes them).
struct PdfContent {
    int pages = 0;
    QSizeF pageSize;
    std::vector<QPointF> pathPoints;
};

// Reads just enough of the PDF for the checks. A file that is missing or does not start as a PDF
// gives zero pages, which the callers' page count check then catches.
PdfContent readPdf(const std::string& path)
{
    PdfContent content;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return content;
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("%PDF-"))
        return content;
    // Latin-1 turns each byte into one character, so binary parts of the file neither fail to
    // decode nor disturb the searches.
    const QString text = QString::fromLatin1(bytes);
    // The character after "Page" must not be an s, which leaves out the "/Type /Pages" node of the
    // page tree and counts single pages only.
    for (auto pages = QRegularExpression(R"(/Type\s*/Page[^s])").globalMatch(text); pages.hasNext(); pages.next())
        ++content.pages;
    const auto box = QRegularExpression(R"(/MediaBox\s*\[\s*0\s+0\s+([\d.]+)\s+([\d.]+))").match(text);
    if (box.hasMatch())
        content.pageSize = QSizeF(box.captured(1).toDouble(), box.captured(2).toDouble());
    // The content streams are deflated; each path point is "x y m" or "x y l".
    for (qsizetype at = bytes.indexOf("stream\n"); at >= 0; at = bytes.indexOf("stream\n", at + 1)) {
        // The search text also matches the tail of "endstream"; the three characters before it
        // tell the two apart.
        if ((at >= 3 && bytes.mid(at - 3, 3) == "end") || !bytes.mid(bytes.lastIndexOf("<<", at), at).contains("/FlateDecode"))
            continue;
        // Seven is the length of "stream" and its line break, so the data begins right behind
        // them.
        const qsizetype begin = at + 7, end = bytes.indexOf("endstream", begin);
        if (end < 0)
            break;
        QByteArray deflated = bytes.mid(begin, end - begin);
        // qUncompress expects four bytes of big-endian length before the deflated data, which a
        // PDF does not store. The value put here, 65536, is only a starting size for the output.
        deflated.prepend(QByteArray("\x00\x01\x00\x00", 4));
        // PDF operators follow their operands, so with the content split into words an operator
        // finds its numbers at the indices just before it.
        const QStringList words = QString::fromLatin1(qUncompress(deflated)).split(QRegularExpression(R"(\s+)"));
        // The painter's moves of the origin come as translations ("1 0 0 1 x y cm") within q ... Q;
        // the page's own scale to points is left out, so that points stay in device units.
        std::vector<QPointF> origins{QPointF()};
        // The stack follows the painter's saved states: q copies the current origin, Q returns to
        // the one before, and the bottom entry is never popped. For example "1 0 0 1 5 6 cm"
        // followed by "2 3 m" yields the point (7, 9).
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (words[i] == "q")
                origins.push_back(origins.back());
            else if (words[i] == "Q" && origins.size() > 1)
                origins.pop_back();
            else if (words[i] == "cm" && i >= 6 && words[i - 6].toDouble() == 1 && words[i - 5].toDouble() == 0 &&
                     words[i - 4].toDouble() == 0 && words[i - 3].toDouble() == 1)
                origins.back() += QPointF(words[i - 2].toDouble(), words[i - 1].toDouble());
            else if ((words[i] == "m" || words[i] == "l") && i >= 2)
                content.pathPoints.push_back(origins.back() + QPointF(words[i - 2].toDouble(), words[i - 1].toDouble()));
        }
    }
    return content;
}

// Without points the result stays at 1e300, so an empty page fails any check for an upper limit on
// the distance.
double distanceToNearest(const std::vector<QPointF>& points, QPointF to)
{
    double nearest = 1e300;
    for (QPointF p : points)
        nearest = std::min(nearest, std::hypot(p.x() - to.x(), p.y() - to.y()));
    return nearest;
}

// Where a window's drawing goes on a page: as many times larger as the page takes it, centred.
struct PageFit {
    // Page units per window pixel; the print tests also derive their tolerances from it.
    double k;
    QRect area;
};

// The smaller of the two ratios lets both sides fit. A window of 800 by 600 on a page of 3300 by
// 2550 gives min(4.125, 4.25) = 4.125, a drawing of 3300 by 2475, and a top margin of 75 / 2 = 37.
// The client size must not be empty, as it is the divisor.
PageFit fitOnPage(QSize client, QRect page)
{
    const double k = std::min(double(page.width()) / client.width(), double(page.height()) / client.height());
    const QSize size(int(std::lround(client.width() * k)), int(std::lround(client.height() * k)));
    return {k, QRect(QPoint((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size)};
}

// Answers the print dialogs for as long as it lives: a print goes into a PDF file.
class PrintDialogs {
public:
    explicit PrintDialogs(std::string pdf) : pdf(std::move(pdf))
    {
        // The hook is global and refers to this object, so the destructor has to put the previous
        // one back before the object is gone.
        previous_ = mfc::SetPrintDialogHook([this](const mfc::PrintDialogRequest& request) { return answer(request); });
    }
    ~PrintDialogs() { mfc::SetPrintDialogHook(previous_); }

    // Read at the time of each print, so a test may change the target between two prints.
    std::string pdf;
    // The kinds of dialog asked for, in order; tests clear it before a step to see that step's
    // dialogs alone.
    std::vector<mfc::PrintDialogKind> asked;
    int printAnswer = mfc::IDOK;
    QPageLayout::Orientation setupOrientation = QPageLayout::Landscape;
    QPageLayout::Orientation printOrientation = QPageLayout::Portrait;
    // Stays 0 until a preview is shown and becomes -1 if the dialog holds no preview widget, so
    // neither can be taken for one page.
    int previewPages = 0;
    bool previewShown = false;

private:
    int answer(const mfc::PrintDialogRequest& request)
    {
        asked.push_back(request.kind);
        switch (request.kind) {
        case mfc::PrintDialogKind::PageSetup:
            request.printer.setPageOrientation(setupOrientation);
            return mfc::IDOK;
        case mfc::PrintDialogKind::Print:
            // Noted before anything is changed here, so it shows the orientation with which the
            // printer reached the dialog, including an earlier Page Setup choice.
            printOrientation = request.printer.pageLayout().orientation();
            request.printer.setOutputFormat(QPrinter::PdfFormat);
            request.printer.setOutputFileName(QString::fromStdString(pdf));
            return printAnswer;
        case mfc::PrintDialogKind::Preview:
            // The preview shows as a user sees it, then the user closes it.
            QTimer::singleShot(0, &request.dialog, [this, &request] {
                // Runs inside the exec call below, because a zero timer fires once that call's
                // event loop turns. The request is still alive then, and rejecting the dialog is
                // what lets exec return.
                const auto* preview = request.dialog.findChild<QPrintPreviewWidget*>();
                previewPages = preview ? preview->pageCount() : -1;
                previewShown = request.dialog.isVisible();
                request.dialog.reject();
            });
            return request.dialog.exec() == QDialog::Accepted ? mfc::IDOK : mfc::IDCANCEL;
        }
        return mfc::IDCANCEL;
    }

    mfc::PrintDialogHook previous_;
};

// Adds to the common fixture the view of the dataset opened last and helpers that work in dataset
// coordinates. The view pointer is set by open, so the pixel and click helpers may be used only
// after a successful open.
class FeatureViewTest : public ViewerTest {
protected:
    // Starts the application on first use only, so a test can open several datasets in one window.
    // The line passed on is the scripted answer to the dataset dialog: accept, format and path,
    // separated by tabs. On failure the result is null and the view pointer is left as it was.
    CVKXDocument* open(const std::string& path)
    {
        if (!app) {
            EXPECT_TRUE(start(""));
        }
        CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + path + "\n");
        if (doc) {
            view = dynamic_cast<CFeatureView*>(doc->Views().front());
            settle();
        }
        return doc;
    }
    // Lets paints and the messages after them happen.
    void settle()
    {
        // One pass is not enough where a paint posts a message that is itself handled later, so a
        // few passes are made.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The retained image's colour at a dataset point.
    QColor at(double x, double y)
    {
        // Brings the image up to date first; otherwise the pixel could still show the state before
        // the last zoom or selection.
        view->RepaintImage();
        const QPoint scroll = view->GetScrollPosition();
        return view->Image().pixelColor(int(view->Mapping().Px(x)) - scroll.x(), int(view->Mapping().Py(y)) - scroll.y());
    }
    QPoint devicePoint(double x, double y)
    {
        // The mapping gives positions in the whole scrollable drawing; taking off the scroll
        // position leaves the pixel within the window. The position is cut to a whole pixel, so
        // converting it back may miss the dataset point by up to a pixel.
        const QPoint scroll = view->GetScrollPosition();
        return QPoint(int(view->Mapping().Px(x)) - scroll.x(), int(view->Mapping().Py(y)) - scroll.y());
    }
    void tool(int id) { frame()->ExecuteCommand(id); }
    void click(double x, double y) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, devicePoint(x, y)); }
    // The named label must exist in the dialog, since the lookup result is used without a check.
    QString label(QWidget* dialog, const char* name) { return dialog->findChild<QLabel*>(name)->text(); }

    CFeatureView* view = nullptr;
};

} // namespace

TEST_F(FeatureViewTest, TheOpenedDatasetShowsWhereItsFeaturesAre)
{
    CVKXDocument* doc = open(dataset);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(view->GetClientSize().isEmpty());
    EXPECT_EQ(at(15, 0), kBlack) << "the road";
    EXPECT_EQ(at(40, 5), kBlack) << "the lot's edge";
    // The point is inside the lot, whose edge at x = 40 was just found black, so white here shows
    // that polygons are outlines.
    EXPECT_EQ(at(35, 5), kWhite) << "nothing filled";
    EXPECT_EQ(at(0, 0), kBlack) << "the spot's marker";
    EXPECT_EQ(view->Image().pixelColor(1, 1), kWhite) << "the margin";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    const QPoint fitted = devicePoint(40, 10);
    EXPECT_LE(fitted.x(), view->GetClientSize().width()) << "the whole extent fits";
    EXPECT_LE(fitted.y(), view->GetClientSize().height());
}

TEST_F(FeatureViewTest, ANewDocumentFillsTheAreaAndIsFittedOnceAtTheSizeItShows)
{
    // The answer has to be queued before the start, because the dataset named on the command line
    // is opened while the application starts.
    answers("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(start(QString::fromStdString("@TESTFMT@" + dataset)));
    ASSERT_NE(document(), nullptr);
    view = dynamic_cast<CFeatureView*>(document()->Views().front());
    settle();
    EXPECT_EQ(frame()->MDIGetActive()->geometry(), frame()->MdiArea()->viewport()->rect())
        << "the window fills the document area";
    // The extent fitted to the window at its present size.
    const auto fitted = [this] {
        // A mapping of its own, fed with the dataset's extent of 40 by 10 and the present client
        // size, gives the expected scale without relying on the view's state.
        ViewMapping fit;
        fit.SetExtent(0, 0, 40, 10);
        fit.ComputeWorldSize();
        fit.ComputeFitScale(view->GetClientSize().width(), view->GetClientSize().height());
        return fit.Scale();
    };
    EXPECT_DOUBLE_EQ(view->Scale(), fitted()) << "fitted at the size the window shows at";
    // Kept from before the resize: the scale must stay at this value until Full Extent asks for a
    // new fit, although the window has become larger.
    const double shown = view->Scale();
    frame()->resize(frame()->size() + QSize(400, 300));
    settle();
    EXPECT_EQ(frame()->MDIGetActive()->geometry(), frame()->MdiArea()->viewport()->rect());
    EXPECT_DOUBLE_EQ(view->Scale(), shown) << "resizing does not refit";
    tool(ID_VIEW_FULL_EXTENT);
    EXPECT_DOUBLE_EQ(view->Scale(), fitted()) << "Full Extent fits to the new size";
    const double full = view->Scale();
    frame()->resize(frame()->size() - QSize(400, 300));
    settle();
    EXPECT_DOUBLE_EQ(view->Scale(), full);
}

TEST_F(FeatureViewTest, EveryToolShowsItsIconWithItsTextAsTipAtTheDefaultSize)
{
    ASSERT_NE(open(dataset), nullptr);
    const auto* bar = frame()->findChild<QToolBar*>("ToolBar");
    const struct {
        int id;
        const char* tip;
    } tools[] = {
        {mfc::ID_FILE_NEW, "View Dataset"}, {ID_VIEW_SAVE_AS, "Save As"},
        {ID_VIEW_RELOAD, "Reload Dataset"}, {mfc::ID_FILE_PRINT, "Print"},
        {mfc::ID_APP_ABOUT, "About VKX Dataset Viewer"},
        {ID_PAN, "Pan"},                    {ID_INFO, "Info"},
        {ID_ZOOM_SELECTED, "Zoom to selected feature"}, {ID_ZOOM_IN, "Zoom In"},
        {ID_ZOOM_OUT, "Zoom Out"},          {ID_ZOOM_WINDOW, "Zoom Window"},
        {ID_VIEW_FULL_EXTENT, "Zoom Full Extent"},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tip);
        QAction* action = frame()->CommandAction(t.id);
        // The cast gives null when the bar has no tool button for the action, and the assertion
        // then ends the test before the button is used.
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << "not behind the tool bar's overflow";
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(action->toolTip(), t.tip);
    }
}

TEST_F(FeatureViewTest, ToolsToggleOneAtATime)
{
    ASSERT_TRUE(start(""));
    // The tool is chosen with no document open: commands run this way reach the frame directly,
    // whatever the state of their buttons.
    tool(ID_ZOOM_IN);
    EXPECT_EQ(frame()->CurrentTool(), ToolZoomIn);
    EXPECT_TRUE(frame()->CommandAction(ID_ZOOM_IN)->isChecked());
    tool(ID_ZOOM_IN);
    EXPECT_EQ(frame()->CurrentTool(), ToolNone) << "pressing it again leaves no tool";
    tool(ID_PAN);
    tool(ID_INFO);
    EXPECT_EQ(frame()->CurrentTool(), ToolInfo);
    EXPECT_FALSE(frame()->CommandAction(ID_PAN)->isChecked()) << "Pan pops up";
    EXPECT_TRUE(frame()->CommandAction(ID_INFO)->isChecked());
    EXPECT_FALSE(frame()->CommandAction(ID_UNUSED_BUTTON)->isEnabled());
    // The dataset is opened after Info was chosen, so the cursor check shows that a new view takes
    // over the tool already in force.
    open(dataset);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::WhatsThisCursor);
}

// The menu leaves out the document's commands without a document; the tool bar keeps them, disabled,
// and the mouse tools too. They come with a document and go with it, however it goes (closed, or
// discarded by an open that failed), with no other window to be activated first. Print Setup is there
// with or without a document.
TEST_F(FeatureViewTest, DocumentCommandsAndToolsAreDisabledWithoutADocument)
{
    ASSERT_TRUE(start(""));
    const auto* bar = frame()->findChild<QToolBar*>("ToolBar");
    // Checks one state of the whole interface. The tool bar buttons stay visible and are merely
    // disabled without a document, whereas the menu entries vanish; Print Setup is the same in
    // both states.
    const auto expectShown = [&](bool document) {
        EXPECT_EQ(frame()->CommandAction(mfc::ID_FILE_PRINT_PREVIEW)->isVisible(), document);
        EXPECT_EQ(frame()->CommandAction(mfc::ID_FILE_PRINT_PREVIEW)->isEnabled(), document);
        EXPECT_TRUE(frame()->CommandAction(mfc::ID_FILE_PRINT_SETUP)->isVisible());
        EXPECT_TRUE(frame()->CommandAction(mfc::ID_FILE_PRINT_SETUP)->isEnabled());
        // The casts give the list a single element type, as the ids come from separate
        // declarations.
        for (int id : {int(ID_VIEW_SAVE_AS), int(ID_VIEW_RELOAD), int(mfc::ID_FILE_PRINT)}) {
            SCOPED_TRACE(id);
            QWidget* button = bar->widgetForAction(frame()->CommandAction(id));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->isEnabled(), document);
            ASSERT_NE(frame()->MenuEntry(id), nullptr);
            EXPECT_EQ(frame()->MenuEntry(id)->isVisible(), document) << "the menu entry";
            EXPECT_EQ(frame()->MenuEntry(id)->isEnabled(), document);
        }
        for (int id : {int(ID_ZOOM_IN), int(ID_ZOOM_OUT), int(ID_ZOOM_WINDOW), int(ID_INFO), int(ID_PAN),
                       int(ID_VIEW_FULL_EXTENT)}) {
            SCOPED_TRACE(id);
            EXPECT_EQ(bar->widgetForAction(frame()->CommandAction(id))->isEnabled(), document);
        }
    };
    expectShown(false);
    ASSERT_NE(open(dataset), nullptr);
    expectShown(true);
    tool(ID_PAN);
    // Two ways for the last document to go are tried, this one through the application and a later
    // one through its window. The commands must follow at once, with no call here to refresh them.
    app->CloseAllDocuments();
    expectShown(false);
    ASSERT_NE(open(dataset), nullptr);
    EXPECT_TRUE(frame()->CommandAction(ID_PAN)->isChecked()) << "the tool chosen before is kept";
    frame()->MDIGetActive()->close();
    expectShown(false);
    // The scripted answer names a file that does not exist, so the open fails and the state must
    // be the one without a document.
    answers("accept\tTESTFMT\t" + (folder / "missing.tst").string() + "\n");
    frame()->ExecuteCommand(mfc::ID_FILE_NEW);
    expectShown(false);

    // The menu entry runs the command.
    ASSERT_NE(open(dataset), nullptr);
    modalAnswer = mfc::IDCANCEL;
    // Refreshes the entry first, because Qt ignores a trigger on a disabled action.
    frame()->UpdateCommandUI();
    frame()->MenuEntry(ID_VIEW_RELOAD)->trigger();
    EXPECT_EQ(modals, QStringList{"ReloadDialog"});
}

// File > Print puts what the window shows on one page of the printer chosen in the print dialog, as
// large as the page takes it: here a PDF file, whose page's paths go through the features' corners
// where the window has them, and nowhere outside the window's area.
TEST_F(FeatureViewTest, PrintPutsWhatTheWindowShowsOnOnePage)
{
    ASSERT_NE(open(dataset), nullptr);
    PrintDialogs dialogs((folder / "print.pdf").string());
    // Ends and corners of the dataset's features, at which the printed paths must have points.
    const QPointF corners[] = {{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {40, 10}, {30, 10}};
    const auto expectPrinted = [&](const char* what) {
        SCOPED_TRACE(what);
        dialogs.asked.clear();
        // Removes the previous print, so that an old file cannot pass for the result of this one.
        std::filesystem::remove(dialogs.pdf);
        frame()->ExecuteCommand(mfc::ID_FILE_PRINT);
        EXPECT_EQ(dialogs.asked, std::vector{mfc::PrintDialogKind::Print});
        const PdfContent printed = readPdf(dialogs.pdf);
        ASSERT_EQ(printed.pages, 1);
        const QPrinter& printer = app->Printer();
        const PageFit fit = fitOnPage(view->GetClientSize(), QRect(0, 0, printer.width(), printer.height()));
        // The tolerance below is about one window pixel, which is worth checking only if such a
        // pixel covers several units of the page.
        ASSERT_GT(fit.k, 2) << "a page of finer resolution than the window";
        int shown = 0;
        for (QPointF corner : corners) {
            const QPoint device = devicePoint(corner.x(), corner.y());
            // After zooming in some corners lie outside the window. They are skipped here, and the
            // count further down ensures that the loop still checked at least three.
            if (!QRect(QPoint(), view->GetClientSize()).contains(device))
                continue;
            ++shown;
            const QPointF expected = QPointF(fit.area.topLeft()) + fit.k * QPointF(device);
            // A window position is cut to a whole pixel, which is up to k units on the page; one
            // more unit allows for rounding there.
            EXPECT_LE(distanceToNearest(printed.pathPoints, expected), fit.k + 1) << corner.x() << ", " << corner.y();
        }
        EXPECT_GE(shown, 3);
        // The window's area, widened by one window pixel on each side to allow for the same
        // rounding.
        const QRectF area = QRectF(fit.area).adjusted(-fit.k, -fit.k, fit.k, fit.k);
        for (QPointF point : printed.pathPoints)
            EXPECT_TRUE(area.contains(point)) << point.x() << ", " << point.y();
    };
    expectPrinted("the whole dataset");
    // Zoomed in on the lot: the page shows the part of the dataset the window shows.
    tool(ID_ZOOM_IN);
    // Two clicks enlarge by 1.3 * 1.3 = 1.69 around the lot, which pushes part of the dataset out
    // of the window. Running the command again afterwards switches the tool off.
    click(35, 5);
    click(35, 5);
    tool(ID_ZOOM_IN);
    expectPrinted("zoomed in");
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// The page as pixels: every pixel the window draws has its drawing on the page where the page puts
// it, nothing is drawn outside the window's area, and lines are as much wider as the page is finer.
TEST_F(FeatureViewTest, APrintedPageIsTheWindowsDrawingAsLargeAsThePageTakesIt)
{
    ASSERT_NE(open(dataset), nullptr);
    view->RepaintImage();
    const QImage shown = view->Image();
    QImage page(3300, 2550, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        // The inner block ends the painting before the page's pixels are read.
        QPainter painter(&page);
        mfc::CPainterDC dc(painter, page.rect(), QPoint());
        mfc::CPrintInfo info;
        // Prints straight onto an image, so the page rectangle that a printer would supply is set
        // by hand.
        info.m_rectDraw = page.rect();
        view->OnPrint(dc, info);
    }
    const PageFit fit = fitOnPage(shown.size(), page.rect());
    ASSERT_GT(fit.k, 2);
    // How far from the computed place a black page pixel may lie: one window pixel rounded up,
    // plus one. For k = 4.125 this is 6.
    const int reach = int(std::ceil(fit.k)) + 1;
    // Searches the square of that reach around a page position and skips the parts of it that fall
    // off the page.
    const auto blackNear = [&](QPointF at) {
        for (int dy = -reach; dy <= reach; ++dy)
            for (int dx = -reach; dx <= reach; ++dx) {
                const QPoint p = at.toPoint() + QPoint(dx, dy);
                if (page.rect().contains(p) && page.pixelColor(p) == kBlack)
                    return true;
            }
        return false;
    };
    int drawn = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixelColor(x, y) == kBlack) {
                ++drawn;
                // Half a pixel is added to start from the middle of the window's pixel, so the
                // reach extends equally to both sides of its enlarged square.
                EXPECT_TRUE(blackNear(QPointF(fit.area.topLeft()) + fit.k * QPointF(x + 0.5, y + 0.5))) << x << ", " << y;
            }
    // Guards against a blank window image, for which the loop above would pass without checking
    // anything.
    EXPECT_GT(drawn, 50);
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixelColor(x, y) != kWhite && !fit.area.adjusted(-reach, -reach, reach, reach).contains(x, y))
                ADD_FAILURE() << "drawn outside the window's area at " << x << ", " << y;
    // Counts black pixels down one page column through the middle of the road. The column reaches
    // three window pixels to either side, enough for a line about k pixels wide.
    const QPointF road = QPointF(fit.area.topLeft()) + fit.k * QPointF(devicePoint(15, 0));
    int width = 0;
    for (int y = int(road.y() - 3 * fit.k); y <= int(road.y() + 3 * fit.k); ++y)
        width += page.pixelColor(int(road.x()), y) == kBlack ? 1 : 0;
    EXPECT_NEAR(width, fit.k, 1) << "the road's line";
}

// Print Setup's choice holds for the next print; a cancelled print prints nothing, one that cannot
// start says so; the preview shows the page and closes, asking no print dialog.
TEST_F(FeatureViewTest, PrintSetupHoldsForTheNextPrintAndThePreviewShowsThePage)
{
    ASSERT_TRUE(start(""));
    PrintDialogs dialogs((folder / "print.pdf").string());
    // Page Setup runs before any document exists, so its choice has to be kept by the application
    // and not by a view.
    frame()->ExecuteCommand(mfc::ID_FILE_PRINT_SETUP);
    EXPECT_EQ(dialogs.asked, std::vector{mfc::PrintDialogKind::PageSetup});
    ASSERT_NE(open(dataset), nullptr);
    frame()->ExecuteCommand(mfc::ID_FILE_PRINT);
    EXPECT_EQ(dialogs.printOrientation, QPageLayout::Landscape);
    const PdfContent printed = readPdf(dialogs.pdf);
    ASSERT_EQ(printed.pages, 1);
    EXPECT_GT(printed.pageSize.width(), printed.pageSize.height()) << "a landscape page";

    std::filesystem::remove(dialogs.pdf);
    dialogs.printAnswer = mfc::IDCANCEL;
    dialogs.asked.clear();
    // Qt delivers shortcuts only to the active window, so the frame is activated and waited for
    // before Ctrl+P is sent.
    frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
    QTest::keyClick(frame(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(dialogs.asked, std::vector{mfc::PrintDialogKind::Print}) << "Ctrl+P prints";
    // The hook sets the file name even when it answers Cancel, so a missing file proves that
    // printing never began.
    EXPECT_FALSE(std::filesystem::exists(dialogs.pdf));
    EXPECT_TRUE(boxes.isEmpty());
    dialogs.printAnswer = mfc::IDOK;
    // The folder does not exist, which makes the start of printing fail without a real printer.
    dialogs.pdf = (folder / "no" / "such" / "folder.pdf").string();
    frame()->ExecuteCommand(mfc::ID_FILE_PRINT);
    EXPECT_EQ(boxes, QStringList{QString::fromStdString("The printer could not start printing into the file " +
                                                        dialogs.pdf + ".")});
    EXPECT_EQ(boxTypes, QList<unsigned>{mfc::MB_OK | mfc::MB_ICONSTOP});

    dialogs.asked.clear();
    frame()->ExecuteCommand(mfc::ID_FILE_PRINT_PREVIEW);
    EXPECT_EQ(dialogs.asked, std::vector{mfc::PrintDialogKind::Preview});
    EXPECT_TRUE(dialogs.previewShown);
    EXPECT_EQ(dialogs.previewPages, 1);
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(window->inherits("QPrintPreviewDialog") && window->isVisible()) << "the preview closed";
}

TEST_F(FeatureViewTest, ZoomInAndOutKeepTheClickedPointAndNoToolDoesNothing)
{
    ASSERT_NE(open(dataset), nullptr);
    const double scale = view->Scale();
    click(20, 5);
    EXPECT_EQ(view->Scale(), scale) << "no tool";
    tool(ID_ZOOM_IN);
    click(20, 5);
    EXPECT_DOUBLE_EQ(view->Scale(), scale * 1.3);
    // Together with the click before, the scale is now 1.3 to the power of 4. The next click is
    // the fifth, which gives the power checked below.
    for (int i = 0; i < 3; ++i)
        click(20, 5);
    // Deep enough to scroll both ways: the point stays under the mouse.
    const QPoint under = devicePoint(20, 5);
    click(20, 5);
    // Both the scroll position and the mapped point are whole pixels, so the clicked point may
    // shift by a pixel in each direction.
    EXPECT_LE((devicePoint(20, 5) - under).manhattanLength(), 2);
    EXPECT_DOUBLE_EQ(view->Scale(), scale * std::pow(1.3, 5));
    tool(ID_ZOOM_OUT);
    click(20, 5);
    // One click of Zoom Out takes back exactly one step, from the fifth power to the fourth; the
    // tolerance covers the rounding of the division.
    EXPECT_NEAR(view->Scale(), scale * std::pow(1.3, 4), 1e-9);
    tool(ID_VIEW_FULL_EXTENT);
    EXPECT_EQ(view->Mapping().Zoom(), 1.0);
}

TEST_F(FeatureViewTest, ZoomWindowAndPan)
{
    ASSERT_NE(open(dataset), nullptr);
    tool(ID_ZOOM_WINDOW);
    const double scale = view->Scale();
    // Drags a band from its upper left corner (10, 5) to its lower right (20, 0). It covers a
    // quarter of the dataset's width and half its height, so the scale has to grow more than
    // twofold.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, devicePoint(10, 5));
    QTest::mouseMove(view->viewport(), devicePoint(20, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, devicePoint(20, 0));
    EXPECT_GT(view->Scale(), scale * 2);
    EXPECT_EQ(devicePoint(10, 5).x(), view->Mapping().Px(10) - view->GetScrollPosition().x());
    EXPECT_NEAR(view->Mapping().X(view->GetScrollPosition().x()), 10, 1) << "the band's corner at the upper left";
    EXPECT_EQ(at(15, 0), kBlack) << "the road fills the window";

    tool(ID_PAN);
    const QPoint before = view->GetScrollPosition();
    const QPoint grab(100, 50);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(view->viewport(), grab + QPoint(-30, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, grab + QPoint(-30, 0));
    // The drawing follows the mouse: dragging 30 pixels to the left shows what lay to the right,
    // so the scroll position grows by 30.
    EXPECT_EQ(view->GetScrollPosition().x(), before.x() + 30);
    EXPECT_EQ(frame()->GroundPosition().left(3), "X: ");
}

TEST_F(FeatureViewTest, GroundPositionFollowsTheMouse)
{
    ASSERT_NE(open(dataset), nullptr);
    QTest::mouseMove(view->viewport(), devicePoint(20, 5));
    // The expected position is computed back from the whole pixel the mouse is on, since the cut
    // to a pixel means that it is not exactly (20, 5).
    const double x = view->Mapping().X(devicePoint(20, 5).x() + view->GetScrollPosition().x());
    EXPECT_EQ(frame()->GroundPosition(), GroundPositionText(x, view->Mapping().Y(devicePoint(20, 5).y())));
    EXPECT_TRUE(frame()->GroundPosition().contains(", Y: "));
}

TEST_F(FeatureViewTest, InfoShowsThePickedFeatureAndSelectsItInTheSelectionColour)
{
    CVKXDocument* doc = open(dataset);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(frame()->CommandAction(ID_ZOOM_SELECTED)->isEnabled());
    tool(ID_INFO);
    click(15, 0);
    CInfoDialog* info = frame()->InfoDialog();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(label(info, "Count"), "1 feature found");
    // Only the first digit is compared: the click lands on a whole pixel, so the position shown is
    // near 15 but need not be 15 itself.
    EXPECT_TRUE(label(info, "Position").startsWith("X: 1"));
    EXPECT_TRUE(label(info, "Position").contains(",  Y: "));
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("FeatureTypes")), QStringList{"road"});
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("Attributes")), QStringList{"code = 12"});
    EXPECT_EQ(label(info, "NumCoords"), "Num Coords: 2");
    EXPECT_EQ(label(info, "MinX"), "Min X: 10.000");
    EXPECT_EQ(label(info, "MaxX"), "Max X: 20.000");
    EXPECT_EQ(label(info, "MaxY"), "Max Y: 0.000");
    EXPECT_EQ(label(info, "CoordSys"), "Coord Sys: ");
    EXPECT_EQ(at(15, 0), kRed);
    frame()->UpdateCommandUI();
    EXPECT_TRUE(frame()->CommandAction(ID_ZOOM_SELECTED)->isEnabled());

    // Two found: the first is selected; choosing the second moves the colour.
    info->Query(doc, 6, 0, 6.5);
    // The search around (6, 0) with radius 6.5 spans x from -0.5 to 12.5. That takes in the spot
    // at 0 and the start of the road at 10, but not the lot, which begins at 30.
    EXPECT_EQ(label(info, "Count"), "2 features found");
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("FeatureTypes")), (QStringList{"road", "spot"}));
    EXPECT_EQ(at(15, 0), kRed);
    // Changing the current row is the same event as a user's choice in the list, so the selection
    // in the document and the colours in the view must follow it.
    info->findChild<QListWidget*>("FeatureTypes")->setCurrentRow(1);
    EXPECT_EQ(at(15, 0), kBlack);
    // The value keeps its leading zeros, so it is shown as the text stored and not as a number.
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("Attributes")), (QStringList{"code = 007", "vkx_type = vkx_point"}));

    tool(ID_ZOOM_SELECTED);
    EXPECT_GT(view->Mapping().Zoom(), 1);

    // A search that finds nothing must also drop the earlier selection, not merely empty the
    // dialog.
    info->Query(doc, 100, 100, 1);
    EXPECT_EQ(label(info, "Count"), "0 features found");
    EXPECT_EQ(label(info, "NumCoords"), "");
    EXPECT_EQ(doc->SelectedFeature(), nullptr);
    EXPECT_FALSE(frame()->HasSelection());

    // Selects the road again, so that closing the dialog has a selection to clear.
    info->Query(doc, 15, 0, 1);
    info->close();
    settle();
    EXPECT_EQ(frame()->InfoDialog(), nullptr);
    EXPECT_EQ(doc->SelectedFeature(), nullptr);
    EXPECT_FALSE(frame()->HasSelection());
    click(15, 0);
    EXPECT_NE(frame()->InfoDialog(), nullptr) << "a new dialog for the next click";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// The Info dialog stands in the screen's top right corner; grown to show long coordinates and
// values, it moves left rather than running off the screen's edge.
TEST(InfoDialogTest, GrownDialogStaysInTheTopRightCornerOfTheScreen)
{
    CInfoDialog info;
    info.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&info));
    const QRect screen = info.screen()->availableGeometry();
    // The dialog's own width, a moderate one, and one that cannot fit on the screen.
    for (const int width : {info.width(), 600, screen.width() * 2}) {
        SCOPED_TRACE(width);
        info.resize(width, 400);
        // Gives the window system time to carry out the resize and the move that follows it.
        QTest::qWait(20);
        const QRect frame = info.frameGeometry();
        EXPECT_EQ(frame.top(), screen.top());
        // QRect's right edge is inclusive, hence the minus one. On a screen from 0 to 1919 a frame
        // 3840 wide keeps its left edge at 0 and so ends at 3839, where a narrower one ends at
        // 1919.
        EXPECT_EQ(frame.right(), std::max(screen.right(), screen.left() + frame.width() - 1));
        EXPECT_GE(frame.left(), screen.left()) << "the left part, the labels, stays in sight";
    }
}

// What the user reads: the Info dialog's lists under their captions, the Reload dialog's text, and
// the Window menu's list of the open document windows.
TEST_F(FeatureViewTest, DialogsAndTheWindowMenuShowTheirTexts)
{
    CVKXDocument* first = open(dataset);
    ASSERT_NE(first, nullptr);
    tool(ID_INFO);
    click(15, 0);
    CInfoDialog* info = frame()->InfoDialog();
    ASSERT_NE(info, nullptr);
    settle();
    auto* caption = info->findChild<QLabel*>("FeatureTypeLabel");
    auto* types = info->findChild<QListWidget*>("FeatureTypes");
    // The buddy link is what makes the caption's keyboard mnemonic lead to the list.
    EXPECT_EQ(caption->buddy(), types);
    EXPECT_LE(caption->geometry().bottom(), types->geometry().top()) << "the caption stands over its list";
    EXPECT_EQ(types->currentItem()->text(), "road") << "the feature shown is the one marked";
    info->close();

    QStringList reloadTexts;
    // Collects the label texts of the dialog and cancels it, so nothing is reloaded.
    mfc::SetModalHook([&](QDialog& dialog) {
        for (const QLabel* text : dialog.findChildren<QLabel*>())
            reloadTexts << text->text();
        return mfc::IDCANCEL;
    });
    frame()->ExecuteCommand(ID_VIEW_RELOAD);
    EXPECT_EQ(reloadTexts, QStringList{"Reload Dataset"});

    const std::string other = (folder / "other.tst").string();
    // The same contents under another name, so that the two windows differ only by path in the
    // menu.
    std::ofstream(other) << kDataset;
    CVKXDocument* second = open(other);
    ASSERT_NE(second, nullptr);
    // Rebuilds the list of windows, which a test must ask for since no menu is opened here.
    // Entries are numbered from 1 in the order in which the windows were opened.
    frame()->showWindowList();
    auto* firstEntry = frame()->findChild<QAction*>("Window1");
    auto* secondEntry = frame()->findChild<QAction*>("Window2");
    ASSERT_TRUE(firstEntry && secondEntry);
    EXPECT_EQ(firstEntry->text().toStdString(), "&1 TESTFMT - " + dataset);
    EXPECT_EQ(secondEntry->text().toStdString(), "&2 TESTFMT - " + other);
    EXPECT_FALSE(firstEntry->isChecked());
    EXPECT_TRUE(secondEntry->isChecked()) << "the active window";
    firstEntry->trigger();
    EXPECT_EQ(frame()->GetActiveDocument(), first);
    app->DocTemplate()->CloseDocument(second);
    settle();
    frame()->showWindowList();
    EXPECT_EQ(frame()->findChild<QAction*>("Window2"), nullptr) << "a closed window leaves the list";
}

// The Info window closes as a window does, by Esc or by the window's close button: it goes, with the
// features it showed, and the selection leaves the map.
TEST_F(FeatureViewTest, TheInfoWindowClosesWithEscAndItsCloseButton)
{
    CVKXDocument* doc = open(dataset);
    ASSERT_NE(doc, nullptr);
    tool(ID_INFO);
    for (const char* how : {"Esc", "close button"}) {
        SCOPED_TRACE(how);
        click(15, 0);
        // A QPointer becomes null when its object is deleted, which lets the test see that the
        // dialog is gone and not just hidden.
        QPointer<CInfoDialog> info = frame()->InfoDialog();
        ASSERT_FALSE(info.isNull());
        ASSERT_TRUE(info->isVisible());
        ASSERT_NE(doc->SelectedFeature(), nullptr);
        if (std::string(how) == "Esc")
            QTest::keyClick(info, Qt::Key_Escape);
        else
            info->windowHandle()->close();
        // Deletions requested with deleteLater wait for the event loop; sending them here makes
        // the dialog's end visible to the next line.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(info.isNull());
        EXPECT_EQ(frame()->InfoDialog(), nullptr);
        EXPECT_EQ(doc->SelectedFeature(), nullptr);
    }
}

TEST_F(FeatureViewTest, ClosingTheDocumentEmptiesTheInfoDialogShowingIt)
{
    CVKXDocument* first = open(dataset);
    ASSERT_NE(first, nullptr);
    CVKXDocument* second = open(dataset);
    ASSERT_NE(second, nullptr);
    // Gives a dialog although no click has opened one, so the query can be run directly for a
    // chosen document.
    CInfoDialog* info = frame()->GetInfoDialog();
    info->Query(first, 15, 0, 1);
    ASSERT_EQ(info->Results().size(), 1u);
    // The dialog shows a feature of the first document, so the close of the second must not touch
    // it; results are dropped only when their own document goes.
    second->OnCloseDocument();
    EXPECT_EQ(info->Results().size(), 1u) << "another document leaves it";
    app->DocTemplate()->CloseDocument(first);
    EXPECT_TRUE(info->Results().empty());
    EXPECT_EQ(label(info, "Count"), "");
}

TEST_F(FeatureViewTest, DirectivesAreEditedSortedAndRestoredByACancelledReload)
{
    CVKXDocument* doc = open(dataset);
    ASSERT_NE(doc, nullptr);
    // A directive that is there before the reload, to be put back on Cancel and sorted in with the
    // new ones on OK.
    doc->Directives()->append("TESTFMT_MIDDLE x");
    int reloadAnswer = mfc::IDCANCEL;
    QStringList typed{"zeta", "   ", "alpha", "Beta"};
    // One hook answers three nested dialogs: Reload opens the directives list, and each addition
    // there opens an edit box, whose text is the next of the typed ones. The cast to the dialog's
    // type tells which one is asking.
    mfc::SetModalHook([&](QDialog& dialog) -> int {
        modals.append(dialog.objectName());
        if (auto* reload = dynamic_cast<CReloadDialog*>(&dialog)) {
            reload->OnDirectives();
            // Captured by reference, so the second reload can be accepted with the same hook.
            return reloadAnswer;
        }
        if (auto* directives = dynamic_cast<CDirectivesDialog*>(&dialog)) {
            // Four additions use up the four typed texts, so the list must be refilled before the
            // next reload; taking from an empty one is an error.
            for (int i = 0; i < 4; ++i)
                directives->OnAdd();
            return mfc::IDCANCEL; // Esc keeps the list, as Close does
        }
        dialog.findChild<QLineEdit*>("Edit")->setText(typed.takeFirst());
        return mfc::IDOK;
    });
    frame()->ExecuteCommand(ID_VIEW_RELOAD);
    EXPECT_EQ(modals.first(), "ReloadDialog");
    ASSERT_EQ(doc->Directives()->entries(), 1) << "a cancelled reload restores them";
    EXPECT_STREQ(doc->Directives()->elementAt(0), "TESTFMT_MIDDLE x");

    typed = {"zeta", "   ", "alpha", "Beta"};
    reloadAnswer = mfc::IDOK;
    frame()->ExecuteCommand(ID_VIEW_RELOAD);
    QStringList stored;
    for (int i = 0; i < doc->Directives()->entries(); ++i)
        stored << doc->Directives()->elementAt(i);
    // The order ignores case, otherwise "Beta" would come before "alpha". The entry of blanks was
    // dropped, which leaves three new directives and the old one.
    EXPECT_EQ(stored, (QStringList{"alpha", "Beta", "TESTFMT_MIDDLE x", "zeta"}));
    EXPECT_TRUE(doc->HasReader());
}

TEST(DirectivesDialogTest, EditRemoveAndTheButtonStates)
{
    tvvkxStringArray directives;
    for (const char* d : {"b two", "A one", "a one"})
        directives.append(d);
    CDirectivesDialog dialog(&directives, -1, -1);
    // The constructor moves the directives out of the array into its list; they return when the
    // dialog has run, as the end of this test shows.
    EXPECT_EQ(directives.entries(), 0) << "the list holds them while the dialog is open";
    auto* list = dialog.findChild<QListWidget*>("Directives");
    EXPECT_EQ(Entries(*list), (QStringList{"A one", "a one", "b two"})) << "ties keep their order";
    auto* edit = dialog.findChild<QPushButton*>("Edit");
    auto* remove = dialog.findChild<QPushButton*>("Remove");
    EXPECT_FALSE(edit->isEnabled());
    // Selects the first and the last of three rows, so removal has to cope with rows that are not
    // adjacent and whose indices shift.
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(edit->isEnabled()) << "Edit takes exactly one";
    dialog.OnRemove();
    EXPECT_EQ(Entries(*list), QStringList{"a one"});
    EXPECT_FALSE(remove->isEnabled());

    // Only this first call returns the hook that was in force before the test. The later ones
    // replace the test's own hooks, so this value is the one to restore.
    const auto previous = mfc::SetModalHook([](QDialog& d) -> int {
        d.findChild<QLineEdit*>("Edit")->setText("  ");
        EXPECT_EQ(d.windowTitle(), "Edit Directive");
        return mfc::IDOK;
    });
    // The selected rows were removed and the remaining one is not selected, so Edit needs a new
    // selection to work on.
    list->item(0)->setSelected(true);
    dialog.OnEdit();
    EXPECT_EQ(list->count(), 0) << "edited to blanks: removed";
    mfc::SetModalHook([](QDialog& d) -> int {
        EXPECT_EQ(d.windowTitle(), "Add New Directive");
        d.findChild<QLineEdit*>("Edit")->setText(" kept as typed ");
        return mfc::IDOK;
    });
    dialog.OnAdd();
    // Answers the dialog itself with OK in place of showing it; Run then writes the list back into
    // the array.
    mfc::SetModalHook([](QDialog&) -> int { return mfc::IDOK; });
    dialog.Run();
    mfc::SetModalHook(previous);
    ASSERT_EQ(directives.entries(), 1);
    // Blanks around a text are kept; only a text made up wholly of blanks counts as empty.
    EXPECT_STREQ(directives.elementAt(0), " kept as typed ");
}

TEST_F(FeatureViewTest, APaintThatStopsShowsItsMessageAfterThePaintOnce)
{
    const std::string pip = (folder / "pip.tst").string();
    // The odd feature comes before the road and has the geometry that cannot be drawn, so the
    // paint stops at the very first feature.
    std::ofstream(pip) << "FEATURE odd\nGEOMETRY 256 2\nCOORD 1 1 0\nEND\nFEATURE road\nGEOMETRY 2 2\nCOORD 0 0 0\nCOORD 9 9 0\nEND\n";
    ASSERT_NE(open(pip), nullptr);
    settle();
    EXPECT_EQ(boxes, QStringList{"Don't know how to draw a PIP"});
    // The retained image is merely copied to the window, so the features are not drawn again and
    // the message must not come back.
    view->viewport()->repaint();
    settle();
    EXPECT_EQ(boxes.size(), 1) << "showing the retained image again is no new paint";
    // Asks for a new drawing of the features, which stops at the same feature and so reports it
    // again.
    tool(ID_VIEW_FULL_EXTENT);
    view->viewport()->repaint();
    settle();
    EXPECT_EQ(boxes.size(), 2) << "a new paint request, a new message";
}

TEST_F(FeatureViewTest, TheMessagePaneSaysReadyWhenAPromptLeaves)
{
    ASSERT_NE(open(dataset), nullptr);
    EXPECT_EQ(frame()->GetMessageText(), "Total TESTFMT features read: 4");
    // Imitates the prompt a menu shows while the mouse is over a command. Once it is cleared the
    // pane falls back to "Ready", not to the count of features shown before.
    frame()->statusBar()->showMessage("Zoom In");
    frame()->statusBar()->clearMessage();
    EXPECT_EQ(frame()->GetMessageText(), "Ready");
}
