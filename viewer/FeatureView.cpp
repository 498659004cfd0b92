#include "FeatureView.h"

#include "Resource.h"
#include "VKXDocument.h"

#include <algorithm>

using namespace mfc;
using namespace lookwin;

CFeatureView::CFeatureView()
{
    setObjectName("FeatureView");
    resize(500, 400);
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
}

CVKXDocument* CFeatureView::GetDocument() const
{
    return dynamic_cast<CVKXDocument*>(CView::GetDocument());
}

void CFeatureView::ComputeFit()
{
    const CVKXDocument* document = GetDocument();
    const QSize client = GetClientSize();
    marginX_ = int(client.width() * 0.1);
    marginY_ = int(client.height() * 0.1);
    if (!document || client.isEmpty())
        return;
    const double* extent = document->Extent();
    const double width = extent[3] - extent[0], height = extent[4] - extent[1];
    const double usableX = client.width() - marginX_, usableY = client.height() - marginY_;
    const double fitX = width > 0 ? usableX / width : 0, fitY = height > 0 ? usableY / height : 0;
    scale_ = fitX > 0 && fitY > 0 ? std::min(fitX, fitY) : std::max({fitX, fitY, 1.0});
}

void CFeatureView::OnInitialUpdate()
{
    ComputeFit();
    CScrollView::OnInitialUpdate();
}

void CFeatureView::OnUpdate(CView* sender, long hint, CObject* hintObject)
{
    if (hint == 0)
        ComputeFit();
    CScrollView::OnUpdate(sender, hint, hintObject);
}

void CFeatureView::resizeEvent(QResizeEvent* event)
{
    CScrollView::resizeEvent(event);
    ComputeFit();
}

double CFeatureView::WorldX(int px) const
{
    const CVKXDocument* document = GetDocument();
    return (px - marginX_ / 2) / scale_ + (document ? document->Extent()[0] : 0);
}

double CFeatureView::WorldY(int py) const
{
    const CVKXDocument* document = GetDocument();
    return (document ? document->Extent()[4] : 0) - (py - marginY_ / 2) / scale_;
}

void CFeatureView::VisibleWorldRect(double& left, double& right, double& top, double& bottom) const
{
    const QPoint scroll = GetScrollPosition();
    const QSize client = GetClientSize();
    left = WorldX(scroll.x());
    right = WorldX(scroll.x() + client.width());
    top = WorldY(scroll.y());
    bottom = WorldY(scroll.y() + client.height());
}

void CFeatureView::OnDraw(CDC& dc)
{
    CVKXDocument* document = GetDocument();
    const QRect clip = dc.GetClipBox();
    if (!document || clip.isEmpty())
        return;
    CWorldBox box;
    box.minX = WorldX(clip.left());
    box.maxX = WorldX(clip.right());
    box.maxY = WorldY(clip.top());
    box.minY = WorldY(clip.bottom());
    dc.SetWindowOrg(-(marginX_ / 2), -(marginY_ / 2));
    document->DrawFeatures(this, dc, scale_, box);
}
