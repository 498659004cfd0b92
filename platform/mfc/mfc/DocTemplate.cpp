/*
 * Builds a document together with its frame and view, and takes them down again. OpenDocumentFile
 * and CreateNewView share makeFrame, which ties the view to the document, and showFrame, which
 * runs the initial update before the frame is activated. Each way of ending a document here goes
 * through CloseDocument, which takes it off the owned list first.
 */
#include "DocTemplate.h"

#include "Document.h"
#include "Frame.h"
#include "View.h"

#include <QMdiArea>

#include <algorithm>

namespace mfc {

CDocTemplate::CDocTemplate(QString docName, DocumentFactory document, FrameFactory frame, ViewFactory view)
    : docName_(std::move(docName)), documentFactory_(std::move(document)), frameFactory_(std::move(frame)),
      viewFactory_(std::move(view))
{
}

CDocTemplate::~CDocTemplate()
{
    CloseAllDocuments();
}

CMDIChildWnd* CDocTemplate::makeFrame(CDocument* document)
{
    CMDIChildWnd* frame = frameFactory_ ? frameFactory_() : new CMDIChildWnd;
    CView* view = viewFactory_();
    frame->setWidget(view);
    // The view must sit in the frame by now: SetDocument passes the title to the view's parent
    // widget.
    view->SetDocument(document);
    if (mainFrame_)
        mainFrame_->AddChild(frame);
    return frame;
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& name)
{
    documents_.push_back(documentFactory_());
    CDocument* document = documents_.back().get();
    document->SetDocTemplate(this);
    // The counter moves before the document can refuse, so a refused "saif1" is followed by
    // "saif2".
    document->SetTitle(name.isEmpty() ? docName_ + QString::number(++untitled_) : name);
    CMDIChildWnd* frame = makeFrame(document);
    const bool kept = name.isEmpty() ? document->OnNewDocument() : document->OnOpenDocument(name);
    if (!kept) {
        CloseDocument(document);
        return nullptr;
    }
    document->SetPathName(name);
    showFrame(frame);
    return document;
}

CView* CDocTemplate::CreateNewView(CDocument* document)
{
    CMDIChildWnd* frame = makeFrame(document);
    showFrame(frame);
    return frame->GetView();
}

void CDocTemplate::showFrame(CMDIChildWnd* frame)
{
    frame->GetView()->OnInitialUpdate();
    frame->ActivateFrame();
    if (!mainFrame_)
        return;
    mainFrame_->MdiArea()->setActiveSubWindow(frame);
    // The frame need not be the active window now (a prompt had the focus): the commands of the
    // new document are enabled all the same, not only once the window is next activated.
    mainFrame_->UpdateCommandUI();
}

void CDocTemplate::CloseDocument(CDocument* document)
{
    const auto found = std::find_if(documents_.begin(), documents_.end(),
                                    [&](const auto& owned) { return owned.get() == document; });
    if (found == documents_.end())
        return;
    // The document leaves the list before OnCloseDocument runs, so a nested call for it finds
    // nothing and returns. This pointer keeps it alive to the end of the function.
    std::unique_ptr<CDocument> ending = std::move(*found);
    documents_.erase(found);
    ending->OnCloseDocument();
    // A copy, because SetDocument(nullptr) removes the view from the list being walked.
    const std::vector<CView*> views = ending->Views();
    for (CView* view : views) {
        view->SetDocument(nullptr);
        QWidget* frame = view->parentWidget();
        while (frame && !dynamic_cast<CMDIChildWnd*>(frame))
            frame = frame->parentWidget();
        if (frame) {
            frame->hide();
            frame->deleteLater();
        } else {
            view->deleteLater();
        }
    }
    // The document's commands go with it, now: no other window need be activated to tell.
    if (mainFrame_)
        mainFrame_->UpdateCommandUI();
}

void CDocTemplate::CloseAllDocuments()
{
    // CloseDocument erases the front entry each time, which ends the loop.
    while (!documents_.empty())
        CloseDocument(documents_.front().get());
}

std::vector<CDocument*> CDocTemplate::Documents() const
{
    std::vector<CDocument*> documents;
    for (const auto& document : documents_)
        documents.push_back(document.get());
    return documents;
}

} // namespace mfc
