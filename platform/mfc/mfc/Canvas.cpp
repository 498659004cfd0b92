#include "Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

namespace mfc {

CPainterDC::CPainterDC(QPainter& painter, const QRect& clip, const QPoint& scroll)
    : painter_(painter), clip_(clip), scroll_(scroll)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    SetWindowOrg(0, 0);
}

bool CPainterDC::SelectPen(const QColor& colour, int width)
{
    painter_.setPen(QPen(colour, width, Qt::SolidLine));
    return true;
}

void CPainterDC::LineTo(int x, int y)
{
    painter_.drawLine(QPointF(current_), QPointF(x, y));
    current_ = QPoint(x, y);
}

void CPainterDC::TextOut(int x, int y, const QString& text, int height, int escapement, const QString& face)
{
    QFont font(face);
    font.setPixelSize(std::max(1, std::abs(height)));
    painter_.save();
    painter_.setFont(font);
    painter_.translate(x, y);
    painter_.rotate(-escapement / 10.0);
    painter_.drawText(QPointF(0, -QFontMetrics(font).descent()), text);
    painter_.restore();
}

void CPainterDC::SetWindowOrg(int x, int y)
{
    origin_ = QPoint(x, y);
    painter_.resetTransform();
    painter_.translate(-(scroll_ + origin_));
}

QRect CPainterDC::GetClipBox() const
{
    return clip_.translated(scroll_ + origin_);
}

int CPainterDC::LogPixelsY() const
{
    return painter_.device() ? painter_.device()->logicalDpiY() : 96;
}

} // namespace mfc
