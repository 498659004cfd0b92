/*
 * Holds one open dataset: it prompts for the source, opens an engine reader, reads all features
 * once to find the extent, and then queries the same reader again for drawing, clicks and saving.
 * SourcePrompt gathers the engine objects that OpenReader needs, and ReleaseEngineObjects gives
 * them back after a failed open, on closing and in the destructor. query_ serves in turn as search
 * constraint and as read buffer, so its content lasts only until the next search or read. Status
 * conventions differ: engine calls give 0 for success, while the open and read methods here give
 * 1.
 */
#include "VKXDocument.h"

#include "FeatureDrawing.h"
#include "FeatureView.h"
#include "InfoDialog.h"
#include "LookwinApp.h"
#include "MainFrame.h"
#include "ReloadDialog.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <utility>

using namespace mfc;

namespace {

// One clock serves all documents; while it is empty, ReadAllFeatures falls back on
// steadyMilliseconds.
CVKXDocument::ProgressClock& progressClock()
{
    static CVKXDocument::ProgressClock clock;
    return clock;
}

qint64 steadyMilliseconds()
{
    // The timer starts at the first call, which returns about 0. That is enough, since the caller
    // only compares readings with each other.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

QString text(const IVKXString* value)
{
    return value ? QString::fromUtf8(value->c_str()) : QString();
}

} // namespace

CVKXDocument::CVKXDocument()
{
    // Slots 0 and 1 take the smallest x and y, 3 and 4 the largest. Whether they hold real values
    // is told by extentKnown_, not by the numbers.
    std::fill(std::begin(extent_), std::end(extent_), UndefinedValue());
}

CVKXDocument::~CVKXDocument()
{
    // After OnCloseDocument session_ is null already and this call returns at once.
    ReleaseEngineObjects();
}

CMainFrame* CVKXDocument::MainFrame()
{
    CLookwinApp* app = LookwinApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd.get()) : nullptr;
}

bool CVKXDocument::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    // A cancelled prompt or a failed open gives 0, and the new document is then refused.
    return SourcePrompt(QString()) != 0;
}

bool CVKXDocument::OnOpenDocument(const QString& pathName)
{
    CLookwinApp* app = LookwinApp();
    // The program's own path stands for "no dataset given". It skips the base class's file
    // opening, and SourcePrompt turns it into an empty name.
    if (!app || pathName != app->ProgramPath())
        if (!CDocument::OnOpenDocument(pathName))
            return false;
    return SourcePrompt(pathName) != 0;
}

void CVKXDocument::OnCloseDocument()
{
    // The Info dialog drops this document's features while the engine objects still exist.
    NotifyInfoDialog();
    ReleaseEngineObjects();
}

// Asks for format, dataset and directives, then opens the reader. Returns 1 when the dataset is
// open and 0 when there is no session or dialog, the prompt is cancelled or the open fails.
int CVKXDocument::SourcePrompt(const QString& nameGiven)
{
    CLookwinApp* app = LookwinApp();
    // A failed open clears session_, so a further prompt has to fetch it from the application
    // again.
    if (!session_ && app)
        session_ = app->Session();
    IVKXDialog* dialog = app ? app->Dialog() : nullptr;
    if (!session_ || !dialog)
        return 0;
    const QString name = nameGiven == app->ProgramPath() ? QString() : nameGiven;
    // A file opened before comes with the format it was opened with.
    QString formatDefault = app->RecentFormat(name), datasetDefault = name;
    CMainFrame* frame = MainFrame();
    // Without a name the prompt is preset with the last source pair, whether or not that source
    // opened.
    if (name.isEmpty() && frame) {
        formatDefault = frame->LastSourceFormat();
        datasetDefault = frame->LastSourceDataset();
    }
    IVKXString* formatOut = session_->createString();
    IVKXString* datasetOut = session_->createString();
    // A fresh array keeps the directives of an earlier prompt from leaking into this one.
    if (directives_)
        session_->destroyStringArray(&directives_);
    directives_ = session_->createStringArray();
    // The directives typed for a last source that failed to open are offered again with it.
    if (directives_ && name.isEmpty() && frame)
        for (const QString& directive : frame->KeptDirectives())
            directives_->append(directive.toUtf8().constData());
    // The order of the tests matters: the prompt runs only once all three objects exist, because
    // they are dereferenced for it.
    if (!formatOut || !datasetOut || !directives_ ||
        !dialog->sourcePrompt(formatDefault.toUtf8().constData(), datasetDefault.toUtf8().constData(), *formatOut,
                              *datasetOut, *directives_)) {
        session_->destroyString(&formatOut);
        session_->destroyString(&datasetOut);
        session_->destroyStringArray(&directives_);
        return 0;
    }
    // The texts are copied into the document's own strings before the engine strings are destroyed
    // below.
    format_ = text(formatOut);
    dataset_ = text(datasetOut);
    // The pair is remembered before the open is tried, so a source that fails is offered again
    // too.
    if (frame)
        frame->RememberSource(format_, dataset_);
    session_->destroyString(&formatOut);
    session_->destroyString(&datasetOut);

    CWaitCursor wait;
    if (!value_)
        value_ = session_->createString();
    if (!parameters_)
        parameters_ = session_->createStringArray();
    if (!query_)
        query_ = session_->createFeature();
    // The directives are copied now because a failed OpenReader releases directives_.
    const QStringList typed = DirectiveTexts();
    const int opened = OpenReader();
    if (frame)
        frame->KeepDirectives(opened ? QStringList() : typed);
    // A dataset that is a file is offered again among the recent files, with its format.
    if (const QFileInfo file(dataset_); opened && app && file.isFile())
        app->AddToRecentFiles(file.absoluteFilePath(), format_);
    return opened;
}

QStringList CVKXDocument::DirectiveTexts() const
{
    QStringList texts;
    // A null directives_ ends the loop at once and gives an empty list.
    for (int i = 0; directives_ && i < directives_->entries(); ++i)
        texts.append(QString::fromUtf8(directives_->elementAt(i)));
    return texts;
}

int CVKXDocument::OpenReader()
{
    // An existing reader counts as success, so whoever wants a real reopening has to call
    // CloseReader first.
    if (reader_)
        return 1;
    if (!session_ || !directives_ || !parameters_ || !query_)
        return 0;
    reader_ = session_->createReader(format_.toUtf8().constData(), 1, *directives_);
    if (!reader_)
        return OpenFailed();
    // Opening and reading block the event loop, so the message has to be painted right away.
    if (CMainFrame* frame = MainFrame()) {
        frame->SetMessageText("Opening " + format_ + " dataset.    Please Wait...");
        frame->UpdateWindow();
    }
    parameters_->clear();
    if (reader_->open(dataset_.toUtf8().constData(), *parameters_) != 0)
        return OpenFailed();
    if (!ReadAllFeatures())
        return OpenFailed();
    // A dataset without any coordinates gets a box of zeros in place of the undefined values,
    // which gives DrawFeatures a usable origin.
    if (!extentKnown_) {
        extent_[0] = extent_[1] = extent_[3] = extent_[4] = 0;
    }
    SetTitle(format_ + " - " + dataset_);
    // This is set only after the complete pass. A paint arriving during the reading is turned away
    // by Draw and cannot disturb the reader.
    readerReady_ = true;
    return 1;
}

int CVKXDocument::OpenFailed()
{
    // The error has to be reported first, since releasing the objects clears the session that
    // holds its text.
    ReportEngineError();
    ReleaseEngineObjects();
    // What the status bar said of the open no longer holds.
    if (CMainFrame* frame = MainFrame())
        frame->SetIdleMessage();
    return 0;
}

CVKXDocument::ProgressClock CVKXDocument::SetProgressClock(ProgressClock clock)
{
    // The previous clock is returned so that a caller can put it back; an empty one brings back
    // the steady clock.
    return std::exchange(progressClock(), std::move(clock));
}

int CVKXDocument::ReadAllFeatures()
{
    const QString progress = "Reading " + format_ + " Feature:  ";
    const ProgressClock clock = progressClock() ? progressClock() : ProgressClock(steadyMilliseconds);
    // The progress shows by time, not by count: each text costs a paint, however fast the reading.
    qint64 nextText = clock() + kProgressInterval;
    long count = 0;
    int end = 0;
    // The first read stands before the loop so that an empty dataset sets end at once and is
    // reported with a count of 0.
    if (reader_->read(*query_, end) != 0)
        return 0;
    while (!end) {
        if (AddToExtent(*query_) != 0)
            return 0;
        ++count;
        if (const qint64 now = clock(); now >= nextText) {
            SetStatusText(progress, count);
            // The next text is due one interval from now, not from the time it was due. After a
            // slow feature there is no burst of texts catching up.
            nextText = now + kProgressInterval;
        }
        if (reader_->read(*query_, end) != 0)
            return 0;
    }
    SetStatusText("Total " + format_ + " features read: ", count);
    return 1;
}

// Widens the extent by one feature's box. Returns the engine's status, so here 0 means success.
int CVKXDocument::AddToExtent(const IVKXFeature& feature)
{
    // A feature without coordinates is no error; it just leaves the extent as it is.
    if (feature.numCoords() == 0)
        return 0;
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    if (const int status = feature.boundingBox(minX, maxX, minY, maxY); status != 0)
        return status;
    // The first box is taken over whole, because taking a minimum or maximum against the undefined
    // start values would give a false extent.
    if (!extentKnown_) {
        extent_[0] = minX;
        extent_[1] = minY;
        extent_[3] = maxX;
        extent_[4] = maxY;
        extentKnown_ = true;
        return 0;
    }
    // For example, an x range of 0 to 10 and a box from 5 to 12 give 0 to 12.
    extent_[0] = std::min(extent_[0], minX);
    extent_[1] = std::min(extent_[1], minY);
    extent_[3] = std::max(extent_[3], maxX);
    extent_[4] = std::max(extent_[4], maxY);
    return 0;
}

void CVKXDocument::SetStatusText(const QString& prefix, long count)
{
    if (CMainFrame* frame = MainFrame()) {
        frame->SetMessageText(prefix + QString::number(count));
        frame->UpdateWindow();
    }
}

void CVKXDocument::DestroyReader()
{
    // Drawing is barred before the reader is touched, as the error message below may cause a paint
    // while the reader is closing.
    readerReady_ = false;
    if (reader_ && session_) {
        // A failed close is reported, but the reader is destroyed all the same.
        if (reader_->close() != 0)
            ReportEngineError();
        session_->destroyReader(&reader_);
    }
    reader_ = nullptr;
}

// Ends the reader for a reload. Session, directives, parameters and query stay, as OpenReader
// needs them; the extent and the selection are reset because they belong to the old reading.
void CVKXDocument::CloseReader()
{
    DestroyReader();
    extentKnown_ = false;
    selected_ = nullptr;
    highlight_ = false;
    selectionOnly_ = false;
}

void CVKXDocument::ReleaseEngineObjects()
{
    if (!session_)
        return;
    session_->destroyFeature(&query_);
    // DestroyReader needs the session to close and destroy the reader, so session_ is cleared
    // last.
    DestroyReader();
    session_->destroyString(&value_);
    session_->destroyStringArray(&parameters_);
    session_->destroyStringArray(&directives_);
    query_ = nullptr;
    value_ = nullptr;
    parameters_ = nullptr;
    directives_ = nullptr;
    selected_ = nullptr;
    session_ = nullptr;
}

void CVKXDocument::ReportEngineError()
{
    if (session_)
        AfxMessageBox(QString::fromUtf8(session_->lastErrorMessage()), MB_OK | MB_ICONSTOP);
}

void CVKXDocument::SetSearch(const char* searchType)
{
    // The query still holds whatever was last read into it. The reset drops that, so callers must
    // add their coordinates and further attributes after this call.
    query_->reset();
    query_->setDimension(2);
    query_->setAttribute("vkx_search_type", searchType);
}

// Appends the features found to results. They are not destroyed here, so whoever takes the list
// must return them to the session. If a read fails, those found so far stay in the list.
void CVKXDocument::QueryClosest(double x, double y, double tolerance, std::vector<IVKXFeature*>& results)
{
    if (!session_ || !reader_ || !query_)
        return;
    SetSearch("vkx_closest");
    query_->setAttribute("vkx_max_distance", tolerance);
    query_->addCoordinate(x, y, 0);
    if (reader_->setConstraints(*query_) != 0)
        ReportEngineError();
    for (;;) {
        // Each read gets a feature of its own because the results are kept; the one that merely
        // meets the end is destroyed again.
        IVKXFeature* feature = session_->createFeature();
        int end = 0;
        if (!feature)
            return;
        if (reader_->read(*feature, end) != 0) {
            ReportEngineError();
            session_->destroyFeature(&feature);
            return;
        }
        if (end) {
            session_->destroyFeature(&feature);
            return;
        }
        results.push_back(feature);
    }
}

int CVKXDocument::DrawFeatures(CFeatureView* view, CDC& dc, double scale, const CWorldBox& box)
{
    std::function<bool()> probe;
    // Without a view there is no click to ask about, and the text height has a limit too large to
    // matter.
    double maxTextHeight = 1e6;
    if (view) {
        probe = [view] { return view->ClickPending(); };
        maxTextHeight = view->MaxTextHeight();
    }
    // The origin is the dataset's upper left corner, smallest x and largest y, so it stays the
    // same whichever part of the data is drawn.
    return Draw(dc, scale, box, extent_[0], extent_[4], std::move(probe), 1, maxTextHeight);
}

int CVKXDocument::PrintFeatures(CDC& dc, double scale, const CWorldBox& box, double windowPixel, double maxTextHeight)
{
    // On paper the origin is the corner of the printed box instead of the dataset's, and no click
    // probe interrupts the drawing.
    return Draw(dc, scale, box, box.minX, box.maxY, {}, windowPixel, maxTextHeight);
}

int CVKXDocument::Draw(CDC& dc, double scale, const CWorldBox& box, double originX, double originY,
                       std::function<bool()> clickProbe, double windowPixel, double maxTextHeight)
{
    // A document whose reload failed, or whose reader is still reading the dataset, has nothing to draw.
    if (!session_ || !reader_ || !readerReady_ || !query_ || !value_)
        return 1;
    CFeatureDrawing drawing(*session_, dc, scale, originX, originY, *value_);
    if (clickProbe)
        drawing.SetClickProbe(std::move(clickProbe));
    drawing.SetMaxTextHeight(maxTextHeight);
    drawing.SetWindowPixel(windowPixel);
    const int result = drawing.DrawFeatures(*reader_, *query_, box, {selected_, highlight_, selectionOnly_});
    // The first message is kept until TakeDrawMessage collects it; later draws do not overwrite
    // it.
    if (!drawMessage_)
        drawMessage_ = drawing.Message();
    return result;
}

std::optional<QString> CVKXDocument::TakeDrawMessage()
{
    // Taking the message also empties the slot, so it is handed out once.
    return std::exchange(drawMessage_, std::nullopt);
}

bool CVKXDocument::HintBox(IVKXFeature* feature, CWorldBox& box)
{
    // A feature without coordinates, or whose box fails, has no area to repaint.
    if (!feature || feature->numCoords() == 0)
        return false;
    return feature->boundingBox(box.minX, box.maxX, box.minY, box.maxY) == 0;
}

void CVKXDocument::SelectFeature(IVKXFeature* feature)
{
    // The document merely points at the feature and never destroys it, so the feature must outlive
    // the selection.
    selected_ = feature;
    highlight_ = true;
    CWorldBox box;
    if (!HintBox(feature, box))
        return;
    // The flag is on just for the length of UpdateAllViews: draws made within it pass it on to the
    // drawing, and later paints show everything again.
    selectionOnly_ = true;
    UpdateAllViews(nullptr, 1, &box);
    selectionOnly_ = false;
}

void CVKXDocument::DeselectFeature()
{
    if (!selected_)
        return;
    CWorldBox box;
    const bool located = HintBox(selected_, box);
    // The highlight goes off while selected_ is still set, so the update below can draw this very
    // feature in its plain look. Clearing selected_ first would leave nothing to redraw.
    highlight_ = false;
    if (located) {
        selectionOnly_ = true;
        UpdateAllViews(nullptr, 1, &box);
    }
    selected_ = nullptr;
    selectionOnly_ = false;
}

// Returns 1 with the box filled, or 0 without a usable one. Unlike HintBox, it reports a failing
// box to the user.
int CVKXDocument::GetSelectedBox(CWorldBox& box)
{
    if (!selected_ || selected_->numCoords() == 0)
        return 0;
    if (selected_->boundingBox(box.minX, box.maxX, box.minY, box.maxY) != 0) {
        ReportEngineError();
        return 0;
    }
    return 1;
}

void CVKXDocument::NotifyInfoDialog()
{
    if (CMainFrame* frame = MainFrame())
        if (CInfoDialog* info = frame->InfoDialog())
            info->OnDocumentClosing(this);
}

bool CVKXDocument::OpenWriter(IVKXSessionWriter*& writer)
{
    IVKXDialog* dialog = LookwinApp() ? LookwinApp()->Dialog() : nullptr;
    if (!dialog)
        return false;
    IVKXString* formatOut = session_->createString();
    IVKXString* datasetOut = session_->createString();
    // Every way out from here on passes through done, so both strings are destroyed whether or not
    // the writer opened.
    const auto done = [&](bool result) {
        session_->destroyString(&formatOut);
        session_->destroyString(&datasetOut);
        return result;
    };
    if (!formatOut || !datasetOut)
        return done(false);
    parameters_->clear();
    if (!dialog->destinationPrompt("", "", *formatOut, *datasetOut, *parameters_))
        return done(false);
    // parameters_ first carries what the destination prompt collected into the writer, and is then
    // cleared to serve as the argument of open.
    writer = session_->createWriter(formatOut->c_str(), *parameters_);
    if (!writer) {
        ReportEngineError();
        return done(false);
    }
    parameters_->clear();
    if (writer->open(datasetOut->c_str(), *parameters_) != 0) {
        ReportEngineError();
        // This also resets the caller's pointer by way of destroyWriter, so after a false result
        // there is no writer left to end.
        CloseWriter(writer);
        return done(false);
    }
    return done(true);
}

bool CVKXDocument::CopySchema(IVKXSessionWriter& writer)
{
    // The schemas come from a second reader on the same dataset, which leaves reader_ open for the
    // features that follow.
    IVKXSessionReader* schemaReader = session_->createReader(format_.toUtf8().constData(), 0, *directives_);
    if (!schemaReader) {
        ReportEngineError();
        return false;
    }
    const auto fail = [&](bool opened) {
        // The error is shown before close and destroy, so that neither can replace its text.
        ReportEngineError();
        if (opened)
            schemaReader->close();
        session_->destroyReader(&schemaReader);
        return false;
    };
    parameters_->clear();
    if (schemaReader->open(dataset_.toUtf8().constData(), *parameters_) != 0)
        return fail(false);
    for (int end = 0;;) {
        if (schemaReader->readSchema(*query_, end) != 0)
            return fail(true);
        if (end)
            break;
        if (writer.addSchema(*query_) != 0)
            return fail(true);
    }
    // The close has been tried already, so fail is told not to close again.
    if (schemaReader->close() != 0)
        return fail(false);
    session_->destroyReader(&schemaReader);
    return true;
}

bool CVKXDocument::CopyFeaturesInView(CFeatureView* view, IVKXSessionWriter& writer)
{
    double left = 0, right = 0, top = 0, bottom = 0;
    view->VisibleWorldRect(left, right, top, bottom);
    // SetSearch resets the query, so the two corners of the visible rectangle have to be added
    // after it.
    SetSearch("vkx_envelope_intersects");
    query_->addCoordinate(left, top, 0);
    query_->addCoordinate(right, bottom, 0);
    const auto failed = [this] {
        ReportEngineError();
        return false;
    };
    if (reader_->setConstraints(*query_) != 0)
        return failed();
    for (int end = 0;;) {
        // With the constraints handed to the reader, query_ is free to act as the buffer that
        // carries each feature to the writer.
        if (reader_->read(*query_, end) != 0)
            return failed();
        if (end)
            return true;
        if (writer.write(*query_) != 0)
            return failed();
    }
}

void CVKXDocument::CloseWriter(IVKXSessionWriter*& writer)
{
    if (!writer)
        return;
    if (writer->close() != 0)
        ReportEngineError();
    // The writer is destroyed even when closing it failed.
    session_->destroyWriter(&writer);
}

// Writes the features that lie in the given view's visible rectangle, not the whole dataset. The
// schemas go first, and a failure there keeps the features from being tried.
void CVKXDocument::SaveAs(CFeatureView* view)
{
    if (!session_ || !reader_ || !query_ || !parameters_ || !directives_ || !view)
        return;
    IVKXSessionWriter* writer = nullptr;
    if (!OpenWriter(writer))
        return;
    CWaitCursor wait;
    // A step that fails has told why; the writer then ends unfinished.
    if (CopySchema(*writer) && CopyFeaturesInView(view, *writer)) {
        CloseWriter(writer);
        return;
    }
    // Here the writer is destroyed without a close, unlike the completed case above.
    session_->destroyWriter(&writer);
}

void CVKXDocument::Reload(CFeatureView* view)
{
    (void)view;
    if (!session_ || !reader_ || !directives_)
        return;
    // The directives as they were, for a cancelled dialog.
    const QStringList kept = DirectiveTexts();
    CReloadDialog dialog(directives_);
    if (dialog.DoModal() == IDCANCEL) {
        // The array is refilled in place, so directives_ remains the same object throughout.
        directives_->clear();
        for (const QString& directive : kept)
            directives_->append(directive.toUtf8().constData());
        return;
    }
    CWaitCursor wait;
    // The order counts: the Info dialog lets go of its features while the reader still exists, and
    // the reader must be gone before OpenReader, which would otherwise return at once with the old
    // data.
    NotifyInfoDialog();
    CloseReader();
    OpenReader();
    // The views are updated after a failed reopening too; Draw then finds no reader and draws
    // nothing.
    UpdateAllViews(nullptr, 0);
}
