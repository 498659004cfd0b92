#pragma once
// A document: its views, its title and the name it was opened under. The framework never writes a
// document: there is no save command, no save question and no file written at close.

#include "Afx.h"
#include "CmdTarget.h"

#include <QString>

#include <vector>

namespace mfc {

class CView;
class CDocTemplate;

class CDocument : public CCmdTarget {
public:
    CDocument() = default;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;
    ~CDocument() override = default;

    // A new, empty document: true to keep it.
    virtual bool OnNewDocument() { return true; }
    // Opens the document file for reading (nothing is read from it): true to keep the document; a
    // file that cannot be opened shows a message and answers false.
    virtual bool OnOpenDocument(const QString& pathName);
    // The document ends: its last view closed, Close All, or the program ends.
    virtual void OnCloseDocument() {}

    const QString& GetTitle() const { return title_; }
    virtual void SetTitle(const QString& title);
    const QString& GetPathName() const { return pathName_; }
    void SetPathName(const QString& pathName) { pathName_ = pathName; }

    const std::vector<CView*>& Views() const { return views_; }
    void AddView(CView* view);
    void RemoveView(CView* view);
    // Every view but the sender gets OnUpdate with the hint.
    void UpdateAllViews(CView* sender, long hint = 0, CObject* hintObject = nullptr);

    CDocTemplate* GetDocTemplate() const { return template_; }
    void SetDocTemplate(CDocTemplate* docTemplate) { template_ = docTemplate; }

private:
    QString title_;
    QString pathName_;
    std::vector<CView*> views_;
    CDocTemplate* template_ = nullptr;
};

} // namespace mfc
