#pragma once
// The map window on a document: fits the dataset's extent into the window with a margin and hands
// the document the area to paint. Save As and Reload go to the document.

#include "WorldBox.h"
#include "mfc/View.h"

class CVKXDocument;

class CFeatureView : public mfc::CScrollView {
public:
    CFeatureView();

    CVKXDocument* GetDocument() const;
    void OnInitialUpdate() override;
    void OnUpdate(mfc::CView* sender, long hint, mfc::CObject* hintObject) override;
    void OnDraw(mfc::CDC& dc) override;

    // The dataset rectangle the window shows.
    void VisibleWorldRect(double& left, double& right, double& top, double& bottom) const;
    double Scale() const { return scale_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ComputeFit();
    double WorldX(int px) const;
    double WorldY(int py) const;

    double scale_ = 1.0;
    int marginX_ = 0, marginY_ = 0;
};
