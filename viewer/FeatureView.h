#pragma once
// The map window on a document: maps the dataset into a scrollable logical area (ViewMapping), keeps
// a retained image of what it shows and repaints it through the document's drawing, and serves the
// main frame's mouse tools (Zoom In, Zoom Out, Zoom Window, Info, Pan), Full Extent, Zoom to selected
// feature, Save As, Reload, Print and Print Preview. Under the mouse it shows the dataset position in
// the status bar.
//
// The view fits the whole extent to the window once, when the window first shows at its real size (at
// its first paint); resizing the window later keeps the scale, and Full Extent or a reload fits again.
//
// A paint that stops with a message shows the message after the paint, once, and never while
// another of these messages is up.
//
// A print shows what the window shows, as large as the page's printable area takes it (the window's
// proportions kept), centred on the page, drawn at the printer's resolution.

#include "Resource.h"
#include "ViewMapping.h"
#include "WorldBox.h"
#include "mfc/View.h"

#include <QImage>

#include <functional>

class CVKXDocument;
class QRubberBand;

class CFeatureView : public mfc::CScrollView {
public:
    CFeatureView();

    CVKXDocument* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void OnDraw(mfc::CDC& dc) override;
    void OnPrint(mfc::CDC& dc, mfc::CPrintInfo& info) override;

    // The dataset rectangle the window shows.
    void VisibleWorldRect(double& left, double& right, double& top, double& bottom) const;
    // True when a zoom tool is on and a left-button press waits for the view.
    bool ClickPending() const;
    // Tests answer in place of the mouse.
    void SetClickProbe(std::function<bool()> probe) { probe_ = std::move(probe); }
    // Taller texts are far larger than the view.
    double MaxTextHeight() const;

    const ViewMapping& Mapping() const { return mapping_; }
    double Scale() const { return mapping_.Scale(); }
    // Draws the whole client into the retained image now.
    void RepaintImage();
    const QImage& Image() const { return image_; }
    void UpdateCursor();

    void OnFullExtent();
    void OnZoomToSelected();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ComputeFit();
    void UpdateScrollSizes();
    void InvalidateAll();
    void Render(const QRect& device, bool erase);
    void RepaintBox(const CWorldBox& box);
    void ShowDrawMessage();
    void ZoomAt(QPoint device, double x, double y, bool in);
    lookwin::ToolMode Tool() const;

    ViewMapping mapping_;
    bool fitted_ = false;
    // The fit for the size the window shows at is done.
    bool shownFitted_ = false;
    bool capturing_ = false;
    QPoint bandStart_, bandEnd_;
    QRubberBand* rubberBand_ = nullptr;
    QPoint anchor_;
    QImage image_;
    bool dirty_ = true;
    std::function<bool()> probe_;
};
