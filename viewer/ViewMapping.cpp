/*
 * Turns dataset coordinates into logical pixel positions and back, and works out the zoom and
 * scroll positions the map tools need. Setup has an order: SetExtent, then ComputeWorldSize, then
 * ComputeFitScale, because the fit divides by the world size. The conversions all go through
 * Scale(), so a changed zoom or fit alters every later result. Tools that change the zoom test it
 * first and store it only when accepted, leaving the mapping as it was after a refusal.
 */
#include "ViewMapping.h"

#include "NumberText.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// A zero side of the extent: a sliver around a coordinate away from the origin, else the other side.
double sliver(double at)
{
    // About 2 % of the distance from zero: a coordinate of 100 gives 101 - 99.01 = 1.99 units.
    const double a = std::fabs(at);
    return a * 1.01 - a * 0.9900990099009901;
}

int scrollValue(double value)
{
    // Clamped before the cast, since a position far outside the map would not fit an int.
    return int(std::clamp(value, 0.0, ViewMapping::kMaxTotal));
}

} // namespace

void ViewMapping::SetExtent(double minX, double minY, double maxX, double maxY)
{
    minX_ = minX;
    minY_ = minY;
    maxX_ = maxX;
    maxY_ = maxY;
}

// Leaves neither side at zero, as ComputeFitScale divides by both. The height comes second because
// it may borrow the width already repaired: a single point at the origin becomes 1 by 1, one at
// (100, 0) 1.99 by 1.99.
void ViewMapping::ComputeWorldSize()
{
    worldWidth_ = maxX_ - minX_;
    worldHeight_ = maxY_ - minY_;
    if (worldWidth_ == 0)
        worldWidth_ = minX_ != 0 ? sliver(minX_) : worldHeight_ != 0 ? worldHeight_ : 1;
    if (worldHeight_ == 0)
        worldHeight_ = minY_ != 0 ? sliver(minY_) : worldWidth_;
}

bool ViewMapping::ComputeFitScale(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    marginX_ = int(width * 0.1);
    marginY_ = int(height * 0.1);
    // The first guess fits one side, then gives way if the other overruns. A 1000 by 800 client
    // leaves 900 by 720; a 200 by 100 world gets 7.2 from its height, but 1440 exceeds 900, so the
    // fit becomes 4.5.
    const double a = width - marginX_, b = height - marginY_;
    if (a > b) {
        fit_ = b / worldHeight_;
        if (fit_ * worldWidth_ > a)
            fit_ = a / worldWidth_;
    } else {
        fit_ = a / worldWidth_;
        if (fit_ * worldHeight_ > b)
            fit_ = b / worldHeight_;
    }
    return true;
}

double ViewMapping::Px(double x) const
{
    return std::trunc((x - minX_) * Scale()) + marginX_ / 2;
}

double ViewMapping::Py(double y) const
{
    return std::trunc((maxY_ - y) * Scale()) + marginY_ / 2;
}

// Inverse of Px only to within a pixel, because Px drops the fraction.
double ViewMapping::X(double px) const
{
    return (px - marginX_ / 2) / Scale() + minX_;
}

double ViewMapping::Y(double py) const
{
    return maxY_ - (py - marginY_ / 2) / Scale();
}

QSizeF ViewMapping::TotalSize(double zoom) const
{
    return QSizeF(std::trunc(worldWidth_ * zoom * fit_ + marginX_), std::trunc(worldHeight_ * zoom * fit_ + marginY_));
}

QSize ViewMapping::TotalSize() const
{
    const QSizeF total = TotalSize(zoom_);
    return QSize(scrollValue(total.width()), scrollValue(total.height()));
}

bool ViewMapping::WouldOverflow(double zoom) const
{
    const QSizeF total = TotalSize(zoom);
    const auto fits = [](double side) { return side >= 0 && side <= kMaxTotal; };
    // A NaN fits nowhere.
    return !(fits(total.width()) && fits(total.height()));
}

bool ViewMapping::ZoomIn()
{
    if (WouldOverflow(zoom_ * kZoomStep))
        return false;
    zoom_ *= kZoomStep;
    return true;
}

bool ViewMapping::ZoomOut()
{
    const double zoom = zoom_ * (1 / kZoomStep);
    // Zooming out has no limit of its own, but a scale of zero would map everything to one point.
    if (!(zoom * fit_ >= DBL_MIN))
        return false;
    zoom_ = zoom;
    return true;
}

// With fit 4.5 and a 1000 by 800 client, 20 by 18 units first give 11.11 from the width; the
// height would then need 900 pixels, so the zoom drops to 9.88.
double ViewMapping::ZoomFor(double dx, double dy, QSize client) const
{
    const double w = client.width(), h = client.height();
    double z = 0;
    if (dx > dy) {
        z = w / (dx * fit_);
        if (z * fit_ * dy > h)
            z = h / (dy * fit_);
    } else {
        z = h / (dy * fit_);
        if (z * fit_ * dx > w)
            z = w / (dx * fit_);
    }
    return z;
}

std::optional<QPoint> ViewMapping::ShowArea(double left, double top, double width, double height, QSize client)
{
    if (!(width > 0) || !(height > 0) || client.isEmpty())
        return std::nullopt;
    const double z = ZoomFor(width, height, client);
    if (WouldOverflow(z))
        return std::nullopt;
    // Stored before Px and Py run, since the scroll position must be in the new zoom's units.
    zoom_ = z;
    return QPoint(scrollValue(Px(left)), scrollValue(Py(top)));
}

std::optional<QPoint> ViewMapping::ZoomToRect(const QRect& band, QSize client)
{
    // The band may be dragged in any direction, hence min and max. Dataset y grows upwards, so the
    // larger logical y gives the lower edge y1.
    const double x1 = X(std::min(band.left(), band.right())), x2 = X(std::max(band.left(), band.right()));
    const double y1 = Y(std::max(band.top(), band.bottom())), y2 = Y(std::min(band.top(), band.bottom()));
    return ShowArea(x1, y2, x2 - x1, y2 - y1, client);
}

std::optional<QPoint> ViewMapping::ZoomToBox(double minX, double minY, double maxX, double maxY, QSize client)
{
    if (client.isEmpty())
        return std::nullopt;
    // Differences of two positions cancel the margin offset and leave a length in dataset units,
    // measured at the zoom before the change. At scale 4.5, 50 pixels are 11.11 units. The margin
    // also gives a box of a single point a width and height that ShowArea accepts.
    const double mx = X(int(client.width() * 0.05)) - X(0);
    const double my = Y(int(client.height() * 0.95)) - Y(client.height());
    const double left = minX - mx, top = maxY + my;
    return ShowArea(left, top, (maxX + mx) - left, top - (minY - my), client);
}

// Call after the zoom has changed: a point now at logical 700 that was clicked at device 300 needs
// scroll 400.
QPoint ViewMapping::KeepPointUnderCursor(QPoint device, double x, double y) const
{
    return QPoint(scrollValue(Px(x) - device.x()), scrollValue(Py(y) - device.y()));
}

double ViewMapping::PickTolerance(QSize client) const
{
    const int w = client.width(), h = client.height();
    const double tx = X(int(w * 0.03)) - X(0);
    const double ty = Y(int(h * 0.97)) - Y(h);
    return std::min(tx, ty);
}

QPoint PanScroll(QPoint anchor, QPoint logicalPoint, QPoint scroll, QSize total, QSize client)
{
    const auto axis = [](int a, int p, int s, int t, int c) {
        // The logical point already contains the scroll position: anchor 500, mouse at 520 and
        // scroll 100 give 80, which brings 500 back under the mouse. The sum is 64-bit so it
        // cannot overflow an int.
        const long long moved = (long long)s + a - p;
        return moved < 0 || moved > t || c >= t ? s : int(moved);
    };
    return QPoint(axis(anchor.x(), logicalPoint.x(), scroll.x(), total.width(), client.width()),
                  axis(anchor.y(), logicalPoint.y(), scroll.y(), total.height(), client.height()));
}

QString GroundPositionText(double x, double y)
{
    return "X: " + FixedToText(x, 3) + ", Y: " + FixedToText(y, 3);
}
