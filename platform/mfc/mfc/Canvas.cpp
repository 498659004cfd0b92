/*
 * Paints lines and text given in logical units with a QPainter. LineTo clips each segment in
 * double and gathers connected ones in run_, which goes out as one polyline when the chain breaks.
 * Whatever changes the pen, background mode, origin or clip calls Flush first, or waiting lines
 * would be drawn with the new state. Map then derives the transform and the clipping bounds anew.
 */
#include "Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace mfc {

namespace {

// How far outside the clip box a clipped line may still end: its pen never shows there.
constexpr double kClipMargin = 4;

} // namespace

// Narrows the part t0 to t1 of the segment edge by edge. From (-10, 5) to (10, 5) with left at 0,
// the left edge gives t = -10 / -20 = 0.5, so a moves to (0, 5). An end that is not cut keeps its
// exact value, which LineTo relies on when it compares points.
bool ClipSegment(QPointF& a, QPointF& b, double left, double top, double right, double bottom)
{
    const double x0 = a.x(), y0 = a.y(), dx = b.x() - x0, dy = b.y() - y0;
    // The differences are tested too: two finite ends can lie so far apart that dx overflows.
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(dx) || !std::isfinite(dy))
        return false;
    double t0 = 0, t1 = 1;
    // Each edge as p * t <= q.
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {x0 - left, right - x0, y0 - top, bottom - y0};
    for (int i = 0; i < 4; ++i) {
        // Parallel to this edge: the segment is wholly outside it or not limited by it, and the
        // division is avoided.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    if (t1 < 1)
        b = QPointF(x0 + t1 * dx, y0 + t1 * dy);
    if (t0 > 0)
        a = QPointF(x0 + t0 * dx, y0 + t0 * dy);
    return true;
}

CPainterDC::CPainterDC(QPainter& painter, const QRect& clip, const QPoint& scroll)
    : painter_(painter), clip_(clip), scroll_(scroll)
{
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackground(Qt::white);
    SetBkMode(OPAQUE);
    SelectPen(colour_, width_);
    SetWindowOrg(0, 0);
}

CPainterDC::~CPainterDC()
{
    Flush();
}

void CPainterDC::Flush()
{
    if (run_.size() > 1)
        painter_.drawPolyline(run_.data(), int(run_.size()));
    run_.clear();
}

bool CPainterDC::SelectPen(const QColor& colour, int width)
{
    Flush();
    colour_ = colour;
    width_ = width;
    QPen pen(colour, width, Qt::SolidLine);
    // A line of one device unit stays one whatever the painter's scale; a wider one is as wide in
    // the device's units wherever the drawing goes (a print preview shows a page smaller).
    pen.setCosmetic(width <= 1);
    if (width > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    }
    painter_.setPen(pen);
    return true;
}

void CPainterDC::MoveTo(double x, double y)
{
    current_ = QPointF(x, y);
}

void CPainterDC::LineTo(double x, double y)
{
    QPointF a = current_, b(x, y);
    // Keeps the unclipped end, so the next segment starts from the true position and keeps its
    // slope.
    current_ = b;
    if (!ClipSegment(a, b, left_, top_, right_, bottom_)) {
        Flush();
        return;
    }
    // A start that differs from the last point means a MoveTo or a cut at the edge, so a new chain
    // begins.
    if (run_.empty() || run_.back() != a) {
        Flush();
        run_.push_back(a);
    }
    run_.push_back(b);
    // The end was cut, so the line leaves the area and the next segment cannot join here.
    if (b != current_)
        Flush();
}

int CPainterDC::SetBkMode(int mode)
{
    Flush();
    const int previous = bkMode_;
    bkMode_ = mode;
    painter_.setBackgroundMode(mode == TRANSPARENT ? Qt::TransparentMode : Qt::OpaqueMode);
    return previous;
}

void CPainterDC::TextOut(double x, double y, const QString& text, int height, int escapement, const QString& face)
{
    Flush();
    QFont font(face);
    font.setPixelSize(std::max(1, std::abs(height)));
    font.setStyleStrategy(QFont::NoAntialias);
    painter_.save();
    painter_.setFont(font);
    painter_.translate(x, y);
    // Qt turns clockwise for positive angles, hence the sign: 900 becomes -90 degrees and the text
    // runs upwards.
    painter_.rotate(-escapement / 10.0);
    // drawText places the baseline; raising it by the descent puts the bottom of the text at y.
    painter_.drawText(QPointF(0, -QFontMetrics(font).descent()), text);
    painter_.restore();
}

void CPainterDC::SetWindowOrg(int x, int y)
{
    Flush();
    origin_ = QPoint(x, y);
    Map();
}

void CPainterDC::SetViewportOrg(int x, int y)
{
    Flush();
    viewport_ = QPoint(x, y);
    Map();
}

void CPainterDC::IntersectClipRect(const QRect& rect)
{
    Flush();
    // Converts to device units before intersecting: with a window origin of 100 and no scroll or
    // viewport offset, logical 120 is device 20.
    clip_ &= rect.translated(viewport_ - scroll_ - origin_);
    painter_.setClipRect(rect, Qt::IntersectClip);
    Map();
}

void CPainterDC::Map()
{
    painter_.resetTransform();
    painter_.translate(viewport_ - (scroll_ + origin_));
    const QRect box = GetClipBox();
    left_ = box.left() - kClipMargin;
    top_ = box.top() - kClipMargin;
    // Uses left plus width because QRect::right() is one less. A box from 0 with width 100 gives
    // bounds of -4 and 104.
    right_ = box.left() + box.width() + kClipMargin;
    bottom_ = box.top() + box.height() + kClipMargin;
}

QRect CPainterDC::GetClipBox() const
{
    return clip_.translated(scroll_ + origin_ - viewport_);
}

int CPainterDC::LogPixelsY() const
{
    return painter_.device() ? painter_.device()->logicalDpiY() : 96;
}

} // namespace mfc
