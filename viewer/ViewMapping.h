#pragma once
// The map window's arithmetic: how dataset coordinates map to logical positions (one unit per pixel,
// scroll position included), the fit of the dataset's extent into the client area with a margin,
// the zoom and its limits, and the scroll positions the tools ask for.
//
// With s = zoom × fit: px = trunc((x − min x) × s) + margin x / 2, py = trunc((max y − y) × s) +
// margin y / 2. Everything is computed in double; a zoom whose logical size would pass 1073741823
// units either way (or make s zero) is refused. A zero client size changes nothing: the fit waits
// for the first real size.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class ViewMapping {
public:
    static constexpr double kMaxTotal = 1073741823.0;
    static constexpr double kZoomStep = 1.3;

    // The part of the extent the mapping uses: min x, min y, max x, max y.
    void SetExtent(double minX, double minY, double maxX, double maxY);
    void ComputeWorldSize();
    // False (nothing changed) for a client without width or height.
    bool ComputeFitScale(int width, int height);

    double Px(double x) const;
    double Py(double y) const;
    double X(double px) const;
    double Y(double py) const;
    double Scale() const { return zoom_ * fit_; }

    // The logical size at a zoom.
    QSizeF TotalSize(double zoom) const;
    QSize TotalSize() const;
    bool WouldOverflow(double zoom) const;

    // Zoom In and Out; false when refused.
    bool ZoomIn();
    bool ZoomOut();
    // The zoom that shows dx by dy dataset units in the client, the larger side filling it.
    double ZoomFor(double dx, double dy, QSize client) const;
    // Zoom Window on a logical band: the scroll position that puts the band's upper left corner at the
    // window's upper left, or nothing (a band without width or height, an overflow).
    std::optional<QPoint> ZoomToRect(const QRect& band, QSize client);
    // Zoom to a dataset box with a margin of five per cent of the client.
    std::optional<QPoint> ZoomToBox(double minX, double minY, double maxX, double maxY, QSize client);
    void FullExtent() { zoom_ = 1.0; }

    // The scroll position that keeps the dataset point (x, y), clicked at the device point, under the
    // mouse at the current zoom; never below 0.
    QPoint KeepPointUnderCursor(QPoint device, double x, double y) const;
    // The Info tool's largest distance: three per cent of the client's width or height, the smaller.
    double PickTolerance(QSize client) const;

    double Zoom() const { return zoom_; }
    void SetZoom(double zoom) { zoom_ = zoom; }
    double Fit() const { return fit_; }
    double WorldWidth() const { return worldWidth_; }
    double WorldHeight() const { return worldHeight_; }
    int MarginX() const { return marginX_; }
    int MarginY() const { return marginY_; }
    double MinX() const { return minX_; }
    double MaxY() const { return maxY_; }

private:
    // Zooms so that the dataset area fills the client; the scroll position of its upper left corner.
    std::optional<QPoint> ShowArea(double left, double top, double width, double height, QSize client);

    double minX_ = 0, minY_ = 0, maxX_ = 0, maxY_ = 0;
    double fit_ = 1.0;
    double zoom_ = 1.0;
    double worldWidth_ = 0, worldHeight_ = 0;
    int marginX_ = 0, marginY_ = 0;
};

// The Pan tool's new scroll position: the grabbed logical anchor follows the mouse; an axis stays where
// it is when it would leave 0 to the total size, or when the client is as large as the total.
QPoint PanScroll(QPoint anchor, QPoint logicalPoint, QPoint scroll, QSize total, QSize client);

// "X: 12.500, Y: -3.000"
QString GroundPositionText(double x, double y);
