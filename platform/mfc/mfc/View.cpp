#include "View.h"

#include "Document.h"

#include <QPaintEvent>
#include <QPainter>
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
    QPainter painter(viewport());
    CPainterDC dc(painter, event->rect(), GetScrollPosition());
    OnDraw(dc);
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
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void CScrollView::updateRanges()
{
    const QSize client = viewport()->size();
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
    updateRanges();
}

void CScrollView::scrollContentsBy(int, int)
{
    viewport()->update();
}

} // namespace mfc
