/*
 * Supplies the tool bar's icons and the zoom cursor pictures, taken from the application's style
 * or painted here. A painted picture is a function drawing in grid units; draw runs it on a
 * transparent pixmap under a scaled painter, and icon repeats that for the listed sizes. A fresh
 * painter is used for each pixmap, so a picture sets the pen it needs and may shift or scale the
 * painter freely. The application object must exist before any of this is called.
 */
#include "ToolIcons.h"

#include "FeatureDrawing.h"
#include "Resource.h"

#include "mfc/Afx.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <functional>

namespace lookwin {

namespace {

// Pictures are drawn on a 32 by 32 grid and scaled to each size the icon is asked for.
constexpr double kGrid = 32.0;
// Each size is painted anew from the same picture instead of being resized from one bitmap, which
// keeps the lines crisp.
const int kSizes[] = {16, 24, 32, 48};

using Picture = std::function<void(QPainter&)>;

QPixmap draw(int size, const Picture& picture)
{
    QPixmap pixmap(size, size);
    // A new pixmap's contents are undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // At size 16 the factor is 0.5, so a pen 2.5 units wide comes out 1.25 pixels wide: pen widths
    // scale with the picture.
    painter.scale(size / kGrid, size / kGrid);
    picture(painter);
    return pixmap;
}

QIcon icon(const Picture& picture)
{
    QIcon drawn;
    for (int size : kSizes)
        drawn.addPixmap(draw(size, picture));
    return drawn;
}

// The glass with its handle; sign 1 adds a plus, -1 a minus, 0 nothing. A clear glass shows what
// lies under it.
void magnifier(QPainter& painter, int sign, bool clear = false)
{
    painter.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(clear ? QBrush(Qt::NoBrush) : QBrush(Qt::white));
    // The centre at 12 of 32 units is the 3/8 that MagnifierPixmap's callers are told of, so
    // moving the circle would shift the point the cursor aims at.
    painter.drawEllipse(QPointF(12, 12), 9, 9);
    painter.setPen(QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap));
    // At 45 degrees the rim lies at about 12 + 9 × 0.707 = 18.4, so the handle starts just outside
    // it.
    painter.drawLine(QPointF(19, 19), QPointF(29, 29));
    painter.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
    // Plus and minus share the horizontal bar; a plus adds the upright one.
    if (sign != 0)
        painter.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
    if (sign > 0)
        painter.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
}

void zoomWindow(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 2, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(2, 2, 26, 20));
    // Shift first, then scale: a point p lands at 10 + 0.65 p, so the handle's end goes from 29 to
    // 28.85 and stays on the grid. In the other order the shift would shrink to 6.5.
    painter.translate(10, 10);
    painter.scale(0.65, 0.65);
    magnifier(painter, 1);
}

void zoomSelected(QPainter& painter)
{
    // The square is centred at (12, 12) like the glass and is painted first, so the rim lies over
    // it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(CFeatureDrawing::kSelectionColour);
    painter.drawRect(QRectF(7, 7, 10, 10));
    magnifier(painter, 0, true);
}

// An arrow from one point to another with its head at the second.
void arrow(QPainter& painter, QPointF from, QPointF to)
{
    painter.drawLine(from, to);
    // The line runs from the tip back to the tail because QLineF turns about its first point. Both
    // strokes of the head therefore start at the tip, 35 degrees to either side of the shaft.
    const QLineF shaft(to, from);
    for (double turn : {-35.0, 35.0}) {
        QLineF head = shaft;
        head.setLength(6);
        head.setAngle(shaft.angle() + turn);
        painter.drawLine(head);
    }
}

void fullExtent(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(2, 2, 28, 28));
    painter.setPen(QPen(Qt::darkBlue, 2.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(16, 16);
    // The arrows start 30 percent of the way out, which leaves the middle open: for the corner (7,
    // 7) the start is (13.3, 13.3).
    for (QPointF corner : {QPointF(7, 7), QPointF(25, 7), QPointF(25, 25), QPointF(7, 25)})
        arrow(painter, centre + (corner - centre) * 0.3, corner);
}

void pan(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 2.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF centre(16, 16);
    for (QPointF end : {QPointF(16, 3), QPointF(29, 16), QPointF(16, 29), QPointF(3, 16)})
        arrow(painter, centre, end);
}

// A printer with a sheet coming out.
void printer(QPainter& painter)
{
    painter.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8, 3, 16, 10));
    // Painting order makes the overlaps: the body covers the lower edge of the back sheet, and the
    // front sheet, painted after it, covers the body from y = 19 down.
    painter.setBrush(Qt::lightGray);
    painter.drawRect(QRectF(3, 12, 26, 11));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(8, 19, 16, 10));
    painter.drawLine(QPointF(11, 23), QPointF(21, 23));
    painter.drawLine(QPointF(11, 26), QPointF(19, 26));
}

QIcon standard(QStyle::StandardPixmap pixmap)
{
    return QApplication::style()->standardIcon(pixmap);
}

} // namespace

QIcon ToolIcon(int commandId)
{
    switch (commandId) {
    case mfc::ID_FILE_NEW:
        return standard(QStyle::SP_DialogOpenButton);
    case ID_VIEW_SAVE_AS:
        return standard(QStyle::SP_DialogSaveButton);
    case ID_VIEW_RELOAD:
        return standard(QStyle::SP_BrowserReload);
    case mfc::ID_FILE_PRINT:
        return icon(printer);
    case mfc::ID_APP_ABOUT:
        return standard(QStyle::SP_TitleBarContextHelpButton);
    case ID_INFO:
        return standard(QStyle::SP_MessageBoxInformation);
    case ID_PAN:
        return icon(pan);
    case ID_ZOOM_SELECTED:
        return icon(zoomSelected);
    case ID_ZOOM_IN:
        return icon([](QPainter& painter) { magnifier(painter, 1); });
    case ID_ZOOM_OUT:
        return icon([](QPainter& painter) { magnifier(painter, -1); });
    case ID_ZOOM_WINDOW:
        return icon(zoomWindow);
    case ID_VIEW_FULL_EXTENT:
        return icon(fullExtent);
    default:
        // ID_UNUSED_BUTTON ends here, so its button has no picture.
        return {};
    }
}

QPixmap MagnifierPixmap(int size, bool in)
{
    return draw(size, [in](QPainter& painter) { magnifier(painter, in ? 1 : -1); });
}

} // namespace lookwin
