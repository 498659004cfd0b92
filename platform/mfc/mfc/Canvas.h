#pragma once
// The drawing surface a view paints on, in place of a device context: logical units, one per
// device pixel, with a movable window origin. The painter version draws with the toolkit; tests use
// a recording one.

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

namespace mfc {

class CDC {
public:
    virtual ~CDC() = default;

    // A solid pen of the colour and width; false when it cannot be made.
    virtual bool SelectPen(const QColor& colour, int width = 1) = 0;
    virtual void MoveTo(int x, int y) = 0;
    virtual void LineTo(int x, int y) = 0;
    virtual void SetBkTransparent(bool transparent) = 0;
    // Text with its bottom left corner at (x, y): height in pixels, escapement in tenths of a degree.
    virtual void TextOut(int x, int y, const QString& text, int height, int escapement, const QString& face) = 0;
    // The logical point that shows at the surface's upper left corner.
    virtual void SetWindowOrg(int x, int y) = 0;
    // The logical rectangle that needs painting.
    virtual QRect GetClipBox() const = 0;
    virtual int LogPixelsY() const = 0;
};

class CPainterDC final : public CDC {
public:
    // clip: the device rectangle to paint; scroll: the logical point at the device's upper left.
    CPainterDC(QPainter& painter, const QRect& clip, const QPoint& scroll);

    bool SelectPen(const QColor& colour, int width) override;
    void MoveTo(int x, int y) override { current_ = QPoint(x, y); }
    void LineTo(int x, int y) override;
    void SetBkTransparent(bool transparent) override { transparent_ = transparent; }
    void TextOut(int x, int y, const QString& text, int height, int escapement, const QString& face) override;
    void SetWindowOrg(int x, int y) override;
    QRect GetClipBox() const override;
    int LogPixelsY() const override;

private:
    QPainter& painter_;
    QRect clip_;
    QPoint scroll_;
    QPoint origin_;
    QPoint current_;
    bool transparent_ = false;
};

} // namespace mfc
