/*
 * Keeps the list of attached views free of duplicates and passes title changes and update hints on
 * to them; CView::SetDocument adds and removes the entries.
 */
#include "Document.h"

#include "View.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace mfc {

bool CDocument::OnOpenDocument(const QString& pathName)
{
    QFile file(pathName);
    if (QFileInfo(pathName).isDir() || !file.open(QIODevice::ReadOnly)) {
        AfxMessageBox("Unable to open the document file " + pathName + ".", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

void CDocument::SetTitle(const QString& title)
{
    title_ = title;
    for (CView* view : views_)
        view->OnTitleChanged(title);
}

void CDocument::AddView(CView* view)
{
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void CDocument::RemoveView(CView* view)
{
    views_.erase(std::remove(views_.begin(), views_.end(), view), views_.end());
}

void CDocument::UpdateAllViews(CView* sender, long hint, CObject* hintObject)
{
    // Walks a copy, so a view that attaches or detaches views during OnUpdate does not invalidate
    // the loop's iterators.
    const std::vector<CView*> views = views_;
    for (CView* view : views)
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
}

} // namespace mfc
