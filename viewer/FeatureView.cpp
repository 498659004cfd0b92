/*
 * Shows a document's features in a scrolling window by way of an image: a paint copies image_, and
 * the features are drawn into it again only when dirty_ is set, the viewport's size has changed or
 * a box is repainted. mapping_ converts between logical positions (viewport position plus scroll
 * position) and dataset coordinates; a zoom changes it first, then the scroll sizes, then the
 * scroll position. What the mouse does depends on the main frame's current tool, with capturing_
 * marking a drag from press to release.
 */
#include "FeatureView.h"

#include "InfoDialog.h"
#include "MainFrame.h"
#include "ToolIcons.h"
#include "VKXDocument.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRubberBand>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace mfc;
using namespace lookwin;

namespace {

// A magnifying glass with a plus or a minus, hot spot at the glass's centre.
QCursor zoomCursor(bool in)
{
    return QCursor(MagnifierPixmap(32, in), 12, 12);
}

QCursor toolCursor(ToolMode tool)
{
    switch (tool) {
    case ToolZoomIn:
        return zoomCursor(true);
    case ToolZoomOut:
        return zoomCursor(false);
    case ToolZoomWindow:
        return QCursor(Qt::CrossCursor);
    case ToolInfo:
        return QCursor(Qt::WhatsThisCursor);
    case ToolPan:
        return QCursor(Qt::OpenHandCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

// One message of a stopped paint at a time.
bool& drawMessageShowing()
{
    // One flag for all views, so two views whose paints stop together bring up one message.
    static bool showing = false;
    return showing;
}

// At a high zoom a box's edge can lie far outside the range of int. Both limits fit, and so does
// the distance of 2e9 between them.
int clampToInt(double value)
{
    return int(std::clamp(value, -1e9, 1e9));
}

} // namespace

CFeatureView::CFeatureView()
{
    setObjectName("FeatureView");
    resize(500, 400);
    // Without tracking, moves arrive only while a button is down, and the ground position would
    // stand still.
    viewport()->setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    probe_ = [] { return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton); };
    OnCommand(ID_VIEW_SAVE_AS, [this] {
        if (CVKXDocument* document = GetDocument())
            document->SaveAs(this);
    });
    OnCommand(ID_VIEW_RELOAD, [this] {
        if (CVKXDocument* document = GetDocument())
            document->Reload(this);
    });
    OnUpdateCommand(ID_VIEW_SAVE_AS, [this](CCmdUI& ui) { ui.Enable(GetDocument() && GetDocument()->HasReader()); });
    OnUpdateCommand(ID_VIEW_RELOAD, [this](CCmdUI& ui) { ui.Enable(GetDocument() && GetDocument()->HasReader()); });
    OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
    for (int id : {int(ID_FILE_PRINT), int(ID_FILE_PRINT_PREVIEW)})
        OnUpdateCommand(id, [this](CCmdUI& ui) { ui.Enable(GetDocument() && GetDocument()->HasReader()); });
    OnCommand(ID_VIEW_FULL_EXTENT, [this] { OnFullExtent(); });
    OnCommand(ID_ZOOM_SELECTED, [this] { OnZoomToSelected(); });
    OnUpdateCommand(ID_ZOOM_SELECTED, [](CCmdUI& ui) {
        CMainFrame* frame = CMainFrame::Get();
        ui.Enable(frame && frame->HasSelection());
    });
    UpdateCursor();
}

// Null without a document or with one of another class, so callers check the result.
CVKXDocument* CFeatureView::GetDocument() const
{
    return dynamic_cast<CVKXDocument*>(CView::GetDocument());
}

// Without a main frame the tool is ToolNone, for which the cursor is an arrow and clicks do
// nothing.
ToolMode CFeatureView::Tool() const
{
    const CMainFrame* frame = CMainFrame::Get();
    return frame ? frame->CurrentTool() : ToolNone;
}

void CFeatureView::UpdateCursor()
{
    viewport()->setCursor(toolCursor(Tool()));
}

// fitted_ becomes true with the first fit that succeeds and is not reset by a later one that
// fails. Until then the view neither draws, prints nor acts on clicks.
void CFeatureView::ComputeFit()
{
    const CVKXDocument* document = GetDocument();
    if (!document)
        return;
    const double* extent = document->Extent();
    mapping_.SetExtent(extent[0], extent[1], extent[3], extent[4]);
    mapping_.ComputeWorldSize();
    const QSize client = GetClientSize();
    if (mapping_.ComputeFitScale(client.width(), client.height()))
        fitted_ = true;
}

void CFeatureView::UpdateScrollSizes()
{
    const QSize total = mapping_.TotalSize();
    if (total != GetTotalSize())
        SetScrollSizes(total);
}

void CFeatureView::OnInitialUpdate()
{
    ComputeFit();
    UpdateScrollSizes();
    InvalidateAll();
}

// Hint 0 fits the view anew and repaints, hint 1 repaints at the present zoom, and other hints are
// ignored. A CWorldBox as hint object limits the repaint to that box; the cast gives null for
// anything else, null included.
void CFeatureView::OnUpdate(CView*, long hint, CObject* hintObject)
{
    if (hint == 0) {
        ComputeFit();
        UpdateScrollSizes();
    } else if (hint != 1) {
        return;
    }
    if (auto* box = dynamic_cast<CWorldBox*>(hintObject))
        RepaintBox(*box);
    else
        InvalidateAll();
}

void CFeatureView::OnDraw(CDC& dc)
{
    CVKXDocument* document = GetDocument();
    const QRect clip = dc.GetClipBox();
    if (!document || clip.width() <= 0 || clip.height() <= 0 || !fitted_)
        return;
    CWorldBox box;
    box.minX = mapping_.X(clip.left());
    // left + width is used because QRect::right() is one less, which would cut a strip off the
    // box.
    box.maxX = mapping_.X(clip.left() + clip.width());
    // The clip's top gives the largest y, as y grows upwards in the dataset.
    box.maxY = mapping_.Y(clip.top());
    box.minY = mapping_.Y(clip.top() + clip.height());
    // Moves the drawing by half of each margin. The clip box was taken before this shift of the
    // logical origin.
    dc.SetWindowOrg(-(mapping_.MarginX() / 2), -(mapping_.MarginY() / 2));
    document->DrawFeatures(this, dc, mapping_.Scale(), box);
}

void CFeatureView::OnPrint(CDC& dc, CPrintInfo& info)
{
    CVKXDocument* document = GetDocument();
    const QSize client = GetClientSize();
    const QRect page = info.m_rectDraw;
    if (!document || !fitted_ || client.isEmpty() || page.isEmpty())
        return;
    // k is the number of page units per window pixel, the smaller ratio so that the whole window
    // fits. A client of 500 x 400 on a page of 5000 x 3000 gives min(10, 7.5) = 7.5, an area of
    // 3750 x 3000 and 625 units free on either side.
    const double k = std::min(double(page.width()) / client.width(), double(page.height()) / client.height());
    const QSize area(std::min(page.width(), int(std::lround(client.width() * k))),
                     std::min(page.height(), int(std::lround(client.height() * k))));
    CWorldBox box;
    // The last two arguments are top and bottom, so they go to maxY and minY in this order.
    VisibleWorldRect(box.minX, box.maxX, box.maxY, box.minY);
    // The box's upper left corner is the page's logical origin, so that no position on the page grows
    // with the zoom.
    dc.SetViewportOrg(page.left() + (page.width() - area.width()) / 2, page.top() + (page.height() - area.height()) / 2);
    // Starts at (0, 0) because the viewport origin has just been moved to the area's corner.
    dc.IntersectClipRect(QRect(QPoint(0, 0), area));
    document->PrintFeatures(dc, mapping_.Scale() * k, box, k, 8.0 * std::max(area.width(), area.height()));
    ShowDrawMessage();
}

// Only marks the image and asks for a paint, so several calls in one handler cost one drawing.
void CFeatureView::InvalidateAll()
{
    dirty_ = true;
    viewport()->update();
}

// device is in viewport coordinates. Without erase the features are drawn over what the image
// already shows.
void CFeatureView::Render(const QRect& device, bool erase)
{
    if (image_.size() != viewport()->size()) {
        image_ = QImage(viewport()->size(), QImage::Format_RGB32);
        image_.fill(Qt::white);
    }
    const QRect area = device & image_.rect();
    if (area.isEmpty())
        return;
    {
        // The inner scope ends painting on the image before any message is dealt with.
        QPainter painter(&image_);
        if (erase)
            painter.fillRect(area, Qt::white);
        painter.setClipRect(area);
        CPainterDC dc(painter, area, GetScrollPosition());
        OnDraw(dc);
    }
    ShowDrawMessage();
}

void CFeatureView::RepaintImage()
{
    // Cleared before the drawing, so that an InvalidateAll during it still leads to another paint.
    dirty_ = false;
    Render(viewport()->rect(), true);
}

void CFeatureView::RepaintBox(const CWorldBox& box)
{
    // The image is out of date anyway, and the coming paint draws it whole, this box included.
    if (dirty_ || image_.size() != viewport()->size()) {
        viewport()->update();
        return;
    }
    const QPoint scroll = GetScrollPosition();
    // Three pixels more on each side take in what reaches past the box, such as the side of a
    // point marker. maxY gives the top edge because y is turned round.
    const QRect device = QRect(QPoint(clampToInt(mapping_.Px(box.minX) - 3 - scroll.x()),
                                      clampToInt(mapping_.Py(box.maxY) - 3 - scroll.y())),
                               QPoint(clampToInt(mapping_.Px(box.maxX) + 3 - scroll.x()),
                                      clampToInt(mapping_.Py(box.minY) + 3 - scroll.y()))) &
                         viewport()->rect();
    if (device.isEmpty())
        return;
    Render(device, false);
    // Shows the area at once; as dirty_ is not set, paintEvent only copies the image.
    viewport()->repaint(device);
}

// The message is taken from the document even while another one is showing, and is then dropped,
// not queued.
void CFeatureView::ShowDrawMessage()
{
    CVKXDocument* document = GetDocument();
    const std::optional<QString> taken = document ? document->TakeDrawMessage() : std::nullopt;
    if (!taken || drawMessageShowing())
        return;
    const QString message = *taken;
    drawMessageShowing() = true;
    // This can run inside a paint event, where a message box would start painting again, so the
    // box waits for the event loop. The lambda holds its own copy of the text and is tied to qApp,
    // so the view may be gone by then.
    QTimer::singleShot(0, qApp, [message] {
        AfxMessageBox(message, MB_OK | MB_ICONSTOP);
        drawMessageShowing() = false;
    });
}

void CFeatureView::paintEvent(QPaintEvent* event)
{
    // Before its first paint the window may have had any size; now it has the one it shows at.
    if (!shownFitted_ && GetDocument()) {
        // Done once, at the first paint that has a document; later size changes keep the zoom.
        shownFitted_ = true;
        ComputeFit();
        UpdateScrollSizes();
        dirty_ = true;
    }
    if (dirty_ || image_.size() != viewport()->size())
        RepaintImage();
    QPainter painter(viewport());
    painter.drawImage(event->rect(), image_, event->rect());
}

void CFeatureView::resizeEvent(QResizeEvent* event)
{
    CScrollView::resizeEvent(event);
    InvalidateAll();
}

// The image covers the viewport only and is drawn for one scroll position, so each scroll calls
// for a new drawing.
void CFeatureView::scrollContentsBy(int, int)
{
    InvalidateAll();
}

// In dataset coordinates, so top is larger than bottom.
void CFeatureView::VisibleWorldRect(double& left, double& right, double& top, double& bottom) const
{
    const QPoint scroll = GetScrollPosition();
    const QSize client = GetClientSize();
    left = mapping_.X(scroll.x());
    right = mapping_.X(scroll.x() + client.width());
    top = mapping_.Y(scroll.y());
    bottom = mapping_.Y(scroll.y() + client.height());
}

// Only the zoom tools let a held button end a paint. While panning the button is down all the
// time, and each paint would be cut short.
bool CFeatureView::ClickPending() const
{
    const ToolMode tool = Tool();
    return (tool == ToolZoomIn || tool == ToolZoomOut || tool == ToolZoomWindow) && probe_ && probe_();
}

double CFeatureView::MaxTextHeight() const
{
    const QSize client = GetClientSize();
    // Eight times the longer side: 500 x 400 gives 4000. The 1 keeps the limit above zero for an
    // empty window.
    return 8.0 * std::max({client.width(), client.height(), 1});
}

// x and y are the dataset point under the cursor, taken before the zoom. The scroll sizes are set
// before scrolling because the new position can lie beyond the old range. A refused zoom changes
// nothing.
void CFeatureView::ZoomAt(QPoint device, double x, double y, bool in)
{
    if (!(in ? mapping_.ZoomIn() : mapping_.ZoomOut()))
        return;
    const QPoint scroll = mapping_.KeepPointUnderCursor(device, x, y);
    UpdateScrollSizes();
    ScrollToPosition(scroll);
    InvalidateAll();
}

void CFeatureView::mousePressEvent(QMouseEvent* event)
{
    CScrollView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !fitted_)
        return;
    const QPoint device = event->position().toPoint();
    const QPoint logical = device + GetScrollPosition();
    const double x = mapping_.X(logical.x()), y = mapping_.Y(logical.y());
    switch (Tool()) {
    case ToolZoomIn:
    case ToolZoomOut:
        ZoomAt(device, x, y, Tool() == ToolZoomIn);
        break;
    case ToolZoomWindow:
        capturing_ = true;
        // The corners are kept in logical coordinates, while the rubber band itself is placed in
        // viewport coordinates.
        bandStart_ = bandEnd_ = logical;
        if (!rubberBand_)
            rubberBand_ = new QRubberBand(QRubberBand::Rectangle, viewport());
        rubberBand_->setGeometry(QRect(device, QSize()));
        rubberBand_->show();
        break;
    case ToolInfo:
        if (CMainFrame* frame = CMainFrame::Get()) {
            // Brings the window up to date before the query holds up the event loop.
            viewport()->repaint();
            CWaitCursor wait;
            frame->GetInfoDialog()->Query(GetDocument(), x, y, mapping_.PickTolerance(GetClientSize()));
        }
        break;
    case ToolPan:
        capturing_ = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
        anchor_ = logical;
        break;
    default:
        break;
    }
}

void CFeatureView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint logical = event->position().toPoint() + GetScrollPosition();
    if (capturing_ && Tool() == ToolZoomWindow && rubberBand_) {
        bandEnd_ = logical;
        // The present scroll position is taken off both corners, and normalized() allows for a
        // drag to the left or upwards.
        rubberBand_->setGeometry(QRect(bandStart_ - GetScrollPosition(), bandEnd_ - GetScrollPosition()).normalized());
    } else if (capturing_ && Tool() == ToolPan) {
        ScrollToPosition(PanScroll(anchor_, logical, GetScrollPosition(), GetTotalSize(), GetClientSize()));
    }
    if (CMainFrame* frame = CMainFrame::Get(); frame && fitted_)
        frame->SetGroundPosition(GroundPositionText(mapping_.X(logical.x()), mapping_.Y(logical.y())));
    CScrollView::mouseMoveEvent(event);
}

void CFeatureView::mouseReleaseEvent(QMouseEvent* event)
{
    if (capturing_ && Tool() == ToolZoomWindow) {
        capturing_ = false;
        if (rubberBand_)
            rubberBand_->hide();
        // Without a scroll position from ZoomToRect the view stays as it was.
        if (const auto scroll = mapping_.ZoomToRect(QRect(bandStart_, bandEnd_), GetClientSize())) {
            UpdateScrollSizes();
            ScrollToPosition(*scroll);
            UpdateScrollSizes();
            InvalidateAll();
        }
    } else if (capturing_ && Tool() == ToolPan) {
        capturing_ = false;
        UpdateCursor();
    }
    // Also ends a drag whose tool was changed between press and release, which neither branch
    // above takes.
    capturing_ = false;
    CScrollView::mouseReleaseEvent(event);
}

// Fits the extent mapping_ already holds; unlike ComputeFit, it does not read the document's
// again.
void CFeatureView::OnFullExtent()
{
    mapping_.FullExtent();
    const QSize client = GetClientSize();
    mapping_.ComputeFitScale(client.width(), client.height());
    UpdateScrollSizes();
    InvalidateAll();
}

void CFeatureView::OnZoomToSelected()
{
    CVKXDocument* document = GetDocument();
    CWorldBox box;
    // The menu item is enabled by the main frame's selection alone, so whether this document has a
    // selected box is decided here.
    if (!document || !document->GetSelectedBox(box))
        return;
    const auto scroll = mapping_.ZoomToBox(box.minX, box.minY, box.maxX, box.maxY, GetClientSize());
    if (!scroll)
        return;
    UpdateScrollSizes();
    ScrollToPosition(*scroll);
    InvalidateAll();
}
