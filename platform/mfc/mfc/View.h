#pragma once
// Views: a window on a document that paints through a CDC. The scroll view keeps a total size in
// logical units (one per pixel) and scrolls over it; logical = device + scroll position.
//
// Printing (File > Print, Print Preview): the view prepares (by default the print dialog, not for a
// preview), begins, prints each page through OnPrint (by default OnDraw on a canvas over the page,
// one printer unit per logical unit) and ends, on the application's printer.

#include "Afx.h"
#include "Canvas.h"
#include "CmdTarget.h"
#include "Print.h"

#include <QAbstractScrollArea>

namespace mfc {

class CDocument;

class CView : public QAbstractScrollArea, public CCmdTarget {
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return document_; }
    // Joins the document's views.
    void SetDocument(CDocument* document);

    // After the document opened, before the view shows: by default an update with hint 0.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    // By default repaints everything.
    virtual void OnUpdate(CView* sender, long hint, CObject* hintObject);
    virtual void OnDraw(CDC& dc) = 0;
    virtual void OnTitleChanged(const QString& title);

    QSize GetClientSize() const { return viewport()->size(); }
    QPoint GetScrollPosition() const;

    void OnFilePrint();
    void OnFilePrintPreview();

protected:
    void paintEvent(QPaintEvent* event) override;

    // False ends the print before it begins.
    virtual bool OnPreparePrinting(CPrintInfo& info) { return DoPreparePrinting(info); }
    // Asks the print dialog on the printer (a preview asks nothing): false when the user cancelled.
    bool DoPreparePrinting(CPrintInfo& info);
    virtual void OnBeginPrinting(CDC&, CPrintInfo&) {}
    virtual void OnEndPrinting(CDC&, CPrintInfo&) {}
    virtual void OnPrint(CDC& dc, CPrintInfo&) { OnDraw(dc); }

private:
    // The pages onto the printer; false (and a message) when the printer cannot start.
    bool PrintPages(QPrinter& printer, CPrintInfo& info);

    CDocument* document_ = nullptr;
};

class CScrollView : public CView {
public:
    explicit CScrollView(QWidget* parent = nullptr);

    // The total logical size; the page and line steps follow the client size.
    void SetScrollSizes(const QSize& total);
    QSize GetTotalSize() const { return total_; }
    void ScrollToPosition(const QPoint& position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateRanges();

    QSize total_;
};

} // namespace mfc
