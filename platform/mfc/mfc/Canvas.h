#pragma once
// The drawing surface a view paints on, in place of a device context: logical units, one per
// device pixel, with a movable window origin. Positions are doubles: a position far outside the
// surface (deep zoom) is clipped, never converted to an integer out of range. The painter version
// draws with the toolkit; tests use a recording one.

#include <QColor>
#include <QPointF>
#include <QRect>
#include <QString>

#include <vector>

class QPainter;

namespace mfc {

// Background modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };

class CDC {
public:
    virtual ~CDC() = default;

    // Makes a solid pen of the colour and width the current one; false when it cannot be made.
    virtual bool SelectPen(const QColor& colour, int width = 1) = 0;
    virtual QColor GetPenColour() const = 0;
    virtual void MoveTo(double x, double y) = 0;
    virtual void LineTo(double x, double y) = 0;
    // The previous mode.
    virtual int SetBkMode(int mode) = 0;
    // Text with its bottom left corner at (x, y): height in pixels (negative: character height),
    // escapement in tenths of a degree counter-clockwise.
    virtual void TextOut(double x, double y, const QString& text, int height, int escapement, const QString& face) = 0;
    // The logical point that shows at the viewport origin (the surface's upper left corner unless
    // moved).
    virtual void SetWindowOrg(int x, int y) = 0;
    // The device point where the window origin shows.
    virtual void SetViewportOrg(int x, int y) = 0;
    // Narrows the area painted to its part inside the logical rectangle.
    virtual void IntersectClipRect(const QRect& rect) = 0;
    // The logical rectangle that needs painting.
    virtual QRect GetClipBox() const = 0;
    virtual int LogPixelsY() const = 0;
};

// Draws with a painter: chains of lines go out as one polyline, each segment clipped in double to
// the area being painted.
class CPainterDC final : public CDC {
public:
    // clip: the device rectangle to paint; scroll: the logical point at the device's upper left.
    CPainterDC(QPainter& painter, const QRect& clip, const QPoint& scroll);
    ~CPainterDC() override;
    CPainterDC(const CPainterDC&) = delete;
    CPainterDC& operator=(const CPainterDC&) = delete;

    bool SelectPen(const QColor& colour, int width) override;
    QColor GetPenColour() const override { return colour_; }
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    int SetBkMode(int mode) override;
    void TextOut(double x, double y, const QString& text, int height, int escapement, const QString& face) override;
    void SetWindowOrg(int x, int y) override;
    void SetViewportOrg(int x, int y) override;
    void IntersectClipRect(const QRect& rect) override;
    QRect GetClipBox() const override;
    int LogPixelsY() const override;

private:
    void Flush();
    // The painter's transform and the bounds of segments after a change of origin or clip.
    void Map();

    QPainter& painter_;
    QRect clip_; // device
    QPoint scroll_;
    QPoint origin_;
    QPoint viewport_;
    QPointF current_;
    QColor colour_ = Qt::black;
    int width_ = 1;
    int bkMode_ = OPAQUE;
    // Logical bounds segments are clipped to: the clip box grown by a few pixels.
    double left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;
    std::vector<QPointF> run_;
};

// Clips the segment a-b to the rectangle in double; false when nothing of it lies inside.
bool ClipSegment(QPointF& a, QPointF& b, double left, double top, double right, double bottom);

} // namespace mfc
