#pragma once
// The multi-document template: makes a document with its child frame and view, opens or starts it,
// and discards all three when the document refuses. It owns its documents; a document ends (and is
// deleted) when its last view closes, with Close All, or at the program's end.

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace mfc {

class CDocument;
class CMDIChildWnd;
class CMDIFrameWnd;
class CView;

class CDocTemplate {
public:
    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CMDIChildWnd*()>;
    using ViewFactory = std::function<CView*()>;

    // docName: the name of new documents, numbered from 1 ("saif1", "saif2", ...).
    CDocTemplate(QString docName, DocumentFactory document, FrameFactory frame, ViewFactory view);
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;
    ~CDocTemplate();

    void SetMainFrame(CMDIFrameWnd* frame) { mainFrame_ = frame; }

    // An empty name starts a new document, any other opens that file. The document, or null when it
    // refused (its window and it are gone then).
    CDocument* OpenDocumentFile(const QString& name);
    // A further view (and child frame) on an open document.
    CView* CreateNewView(CDocument* document);
    // Ends the document (OnCloseDocument), closes its windows and deletes it.
    void CloseDocument(CDocument* document);
    void CloseAllDocuments();
    std::vector<CDocument*> Documents() const;

private:
    CMDIChildWnd* makeFrame(CDocument* document);
    // The view's initial update, the frame shown and made active, the commands updated.
    void showFrame(CMDIChildWnd* frame);

    QString docName_;
    DocumentFactory documentFactory_;
    FrameFactory frameFactory_;
    ViewFactory viewFactory_;
    CMDIFrameWnd* mainFrame_ = nullptr;
    int untitled_ = 0;
    std::vector<std::unique_ptr<CDocument>> documents_;
};

} // namespace mfc
