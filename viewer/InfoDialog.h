#pragma once
// The modeless Info dialog of the Info tool: the features found closest to a click, in query order,
// and the details of the chosen one (its attributes sorted, coordinate system, coordinate count and
// extent), which the document shows in the selection colour. It owns the found features; they live
// until the next query, the closing of their document, or the dialog's closing.

#include "mfc/Dialog.h"
#include "vkxinterfaces.h"

#include <vector>

class CVKXDocument;
class QLabel;
class QListWidget;

class CInfoDialog : public mfc::CDialog {
public:
    explicit CInfoDialog(QWidget* parent = nullptr);
    ~CInfoDialog() override;

    void Query(CVKXDocument* document, double x, double y, double tolerance);
    // The document ends or reloads: its features go.
    virtual void OnDocumentClosing(CVKXDocument* document);
    void ShowSelected();

    const std::vector<IVKXFeature*>& Results() const { return results_; }
    CVKXDocument* Document() const { return document_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ShowFeature(IVKXFeature* feature);
    void KeepOnScreen();
    void ClearResults();
    void Destroy();

    QLabel* count_;
    QLabel* position_;
    QLabel* minY_;
    QLabel* maxY_;
    QLabel* numCoords_;
    QLabel* minX_;
    QLabel* maxX_;
    QListWidget* featureTypes_;
    QLabel* coordSys_;
    QListWidget* attributes_;
    IVKXSession* session_ = nullptr;
    CVKXDocument* document_ = nullptr;
    std::vector<IVKXFeature*> results_;
    bool destroyed_ = false;
};
