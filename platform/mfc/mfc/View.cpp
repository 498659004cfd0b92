/*
 * Ties a view to its document and draws it on screen and on paper through CPainterDC objects.
 * Printing goes from OnFilePrint or OnFilePrintPreview through OnPreparePrinting to PrintPages,
 * which runs the begin, page and end stages on one painter. The preview dialog requests the pages
 * through a signal, possibly more than once. CScrollView adds scroll bars whose ranges cover what
 * the viewport cannot show.
 */
#include "View.h"

#include "Document.h"
#include "WinApp.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScrollBar>

namespace mfc {

CView::CView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
}

CView::~CView()
{
    if (document_)
        document_->RemoveView(this);
}

void CView::SetDocument(CDocument* document)
{
    // Leaving the old document first keeps the view on one document's list at most. Null just
    // detaches it.
    if (document_)
        document_->RemoveView(this);
    document_ = document;
    if (document_) {
        document_->AddView(this);
        OnTitleChanged(document_->GetTitle());
    }
}

void CView::OnUpdate(CView*, long, CObject*)
{
    viewport()->update();
}

void CView::OnTitleChanged(const QString& title)
{
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(title);
    setWindowTitle(title);
}

QPoint CView::GetScrollPosition() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CView::paintEvent(QPaintEvent* event)
{
    // A scroll area's content is painted on its viewport, not on the widget itself.
    QPainter painter(viewport());
    CPainterDC dc(painter, event->rect(), GetScrollPosition());
    OnDraw(dc);
}

bool CView::DoPreparePrinting(CPrintInfo& info)
{
    if (info.m_bPreview)
        return true;
    CWinApp* app = AfxGetApp();
    if (!app)
        return false;
    QPrinter& printer = app->Printer();
    QPrintDialog dialog(&printer, window());
    // No page range is offered, because PrintPages runs from page 1 to m_nMaxPage regardless.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return DoPrintDialog(PrintDialogKind::Print, dialog, printer) == IDOK;
}

bool CView::PrintPages(QPrinter& printer, CPrintInfo& info)
{
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString file = printer.outputFileName();
        AfxMessageBox(file.isEmpty() ? QString("The printer could not start printing.")
                                     : "The printer could not start printing into the file " + file + ".",
                      MB_OK | MB_ICONSTOP);
        return false;
    }
    info.m_rectDraw = QRect(0, 0, printer.width(), printer.height());
    {
        CPainterDC dc(painter, info.m_rectDraw, QPoint());
        OnBeginPrinting(dc, info);
    }
    // The limit is read again before each page. Three pages call newPage twice, which leaves no
    // blank sheet at the end, and OnEndPrinting then sees m_nCurPage at 4.
    for (info.m_nCurPage = 1; info.m_nCurPage <= info.m_nMaxPage; ++info.m_nCurPage) {
        if (info.m_nCurPage > 1)
            printer.newPage();
        CPainterDC dc(painter, info.m_rectDraw, QPoint());
        OnPrint(dc, info);
    }
    {
        CPainterDC dc(painter, info.m_rectDraw, QPoint());
        OnEndPrinting(dc, info);
    }
    painter.end();
    return true;
}

void CView::OnFilePrint()
{
    CPrintInfo info;
    CWinApp* app = AfxGetApp();
    if (!app || !OnPreparePrinting(info))
        return;
    CWaitCursor wait;
    PrintPages(app->Printer(), info);
}

void CView::OnFilePrintPreview()
{
    CPrintInfo info;
    info.m_bPreview = true;
    CWinApp* app = AfxGetApp();
    if (!app || !OnPreparePrinting(info))
        return;
    QPrinter& printer = app->Printer();
    QPrintPreviewDialog preview(&printer, window());
    preview.setWindowTitle("Print Preview");
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [this, &info](QPrinter* target) {
        // PrintPages changes the page number and rectangle, so each paint request works on a copy
        // and starts from the prepared values.
        CPrintInfo page = info;
        PrintPages(*target, page);
    });
    DoPrintDialog(PrintDialogKind::Preview, preview, printer);
}

CScrollView::CScrollView(QWidget* parent) : CView(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CScrollView::SetScrollSizes(const QSize& total)
{
    total_ = total;
    updateRanges();
}

void CScrollView::ScrollToPosition(const QPoint& position)
{
    // The scroll bars clamp to their ranges, so SetScrollSizes has to come before a jump into new
    // content.
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void CScrollView::updateRanges()
{
    const QSize client = viewport()->size();
    // A total width of 1000 in a client of 300 gives 0 to 700, so the last position shows 700 to
    // 1000. Content that fits gives 0 to 0. The steps are kept at 1 or more for a tiny viewport.
    horizontalScrollBar()->setRange(0, std::max(0, total_.width() - client.width()));
    verticalScrollBar()->setRange(0, std::max(0, total_.height() - client.height()));
    horizontalScrollBar()->setPageStep(std::max(1, client.width()));
    verticalScrollBar()->setPageStep(std::max(1, client.height()));
    horizontalScrollBar()->setSingleStep(std::max(1, client.width() / 10));
    verticalScrollBar()->setSingleStep(std::max(1, client.height() / 10));
}

void CScrollView::resizeEvent(QResizeEvent* event)
{
    CView::resizeEvent(event);
    // A new viewport size changes both the reachable range and the steps.
    updateRanges();
}

void CScrollView::scrollContentsBy(int, int)
{
    // Repaints the whole viewport at the new scroll position instead of shifting the pixels
    // already drawn.
    viewport()->update();
}

} // namespace mfc
