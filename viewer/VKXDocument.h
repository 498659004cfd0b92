#pragma once
// The viewer's document: one dataset opened through the application's engine session. The source
// prompt names the format, the dataset and the reader's directives; a viewing reader reads every
// feature once (count and extent) and then answers each paint, Info query and Save As; Reload
// reopens it. The document never writes its file.
//
// After a failed open or reload the document holds no engine objects: painting, Info, Save As and
// Reload then do nothing.

#include "WorldBox.h"
#include "mfc/Canvas.h"
#include "mfc/Document.h"
#include "vkxinterfaces.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class CFeatureView;
class CMainFrame;

class CVKXDocument : public mfc::CDocument {
public:
    CVKXDocument();
    ~CVKXDocument() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& pathName) override;
    // Tells the Info dialog first, then releases the engine objects.
    void OnCloseDocument() override;

    int SourcePrompt(const QString& name);
    int OpenReader();
    // Reads every feature once; 0 when a read failed (OpenReader reports it).
    int ReadAllFeatures();
    int AddToExtent(const IVKXFeature& feature);
    void CloseReader();
    void ReleaseEngineObjects();
    void ReportEngineError();
    void QueryClosest(double x, double y, double tolerance, std::vector<IVKXFeature*>& results);
    int DrawFeatures(CFeatureView* view, mfc::CDC& dc, double scale, const CWorldBox& box);
    // A printed page: the box's upper left corner at the logical origin, a window pixel windowPixel
    // device units (CFeatureDrawing::SetWindowPixel), texts at most maxTextHeight units tall; no click
    // cuts it short.
    int PrintFeatures(mfc::CDC& dc, double scale, const CWorldBox& box, double windowPixel, double maxTextHeight);
    void SelectFeature(IVKXFeature* feature);
    void DeselectFeature();
    int GetSelectedBox(CWorldBox& box);
    void SaveAs(CFeatureView* view);
    void Reload(CFeatureView* view);
    void NotifyInfoDialog();
    // The status bar's message, shown at once.
    void SetStatusText(const QString& text, long count);
    // The clock of the reading's progress texts, in milliseconds; tests replace it (an empty clock
    // restores the steady one). The previous clock is returned.
    using ProgressClock = std::function<qint64()>;
    static ProgressClock SetProgressClock(ProgressClock clock);
    // Milliseconds between two progress texts of a reading: a few a second.
    static constexpr qint64 kProgressInterval = 250;
    // The message of the latest paint that stopped with one, once.
    std::optional<QString> TakeDrawMessage();

    // For the views and tests.
    const double* Extent() const { return extent_; }
    bool ExtentKnown() const { return extentKnown_; }
    const QString& Format() const { return format_; }
    const QString& Dataset() const { return dataset_; }
    bool HasReader() const { return reader_ != nullptr; }
    IVKXFeature* SelectedFeature() const { return selected_; }
    bool Highlight() const { return highlight_; }
    IVKXStringArray* Directives() const { return directives_; }
    // The directives as texts.
    QStringList DirectiveTexts() const;

private:
    // Closes (a failure reported) and destroys the open reader.
    void DestroyReader();
    // An open or reload that failed: the engine's reason in a stop box, the engine objects released,
    // the status bar idle; answers 0.
    int OpenFailed();
    // Save As: each step that fails tells the session's reason in one stop box and answers false.
    bool OpenWriter(IVKXSessionWriter*& writer);
    bool CopySchema(IVKXSessionWriter& writer);
    bool CopyFeaturesInView(CFeatureView* view, IVKXSessionWriter& writer);
    // Closes (a failure reported) and destroys the writer.
    void CloseWriter(IVKXSessionWriter*& writer);
    bool HintBox(IVKXFeature* feature, CWorldBox& box);
    // The drawing of a paint or a page, the dataset point (originX, originY) at the logical origin.
    int Draw(mfc::CDC& dc, double scale, const CWorldBox& box, double originX, double originY,
             std::function<bool()> clickProbe, double windowPixel, double maxTextHeight);
    void SetSearch(const char* searchType);
    static CMainFrame* MainFrame();

    IVKXSession* session_ = nullptr;
    IVKXSessionReader* reader_ = nullptr;
    IVKXFeature* query_ = nullptr;
    IVKXString* value_ = nullptr;
    IVKXStringArray* parameters_ = nullptr;
    double extent_[6];
    QString format_;
    QString dataset_;
    IVKXStringArray* directives_ = nullptr;
    bool extentKnown_ = false;
    IVKXFeature* selected_ = nullptr;
    bool highlight_ = false;
    bool selectionOnly_ = false;
    std::optional<QString> drawMessage_;
    // The reader has read the dataset and answers searches.
    bool readerReady_ = false;
};
