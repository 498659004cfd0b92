/*
 * Turns a query near a point into a list of features and the details of one of them. A query takes
 * the found features into results_ and adds one list row for each in the same order, so a row
 * number is also an index into results_. A change of row fills the detail fields and has the
 * document select that feature. The features go back to the session before new ones are taken, and
 * the ways out of the dialog meet in one teardown that runs once.
 */
#include "InfoDialog.h"

#include "ListOrder.h"
#include "LookwinApp.h"
#include "MainFrame.h"
#include "NumberText.h"
#include "VKXDocument.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QScreen>

#include <algorithm>

namespace {

QLabel* label(QWidget* parent, const char* name, const char* text)
{
    auto* control = new QLabel(text, parent);
    control->setObjectName(name);
    return control;
}

// A null string gives empty text; otherwise the bytes are read as UTF-8.
QString text(const IVKXString* value)
{
    return value ? QString::fromUtf8(value->c_str()) : QString();
}

} // namespace

// The session is taken from the application once, here. Without it session_ stays null, and a
// query then reports no features.
CInfoDialog::CInfoDialog(QWidget* parent)
    : CDialog(parent), count_(label(this, "Count", "# features found")),
      position_(label(this, "Position", "X: ###.###   Y: ###.###")), minY_(label(this, "MinY", "Min Y:")),
      maxY_(label(this, "MaxY", "Max Y:")), numCoords_(label(this, "NumCoords", "Num Coords:")),
      minX_(label(this, "MinX", "Min X:")), maxX_(label(this, "MaxX", "Max X:")),
      featureTypes_(new QListWidget(this)), coordSys_(label(this, "CoordSys", "Coord Sys:")),
      attributes_(new QListWidget(this))
{
    setObjectName("InfoDialog");
    setWindowTitle("Info");
    // An accepted close also deletes the object, so the dialog has to be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    featureTypes_->setObjectName("FeatureTypes");
    attributes_->setObjectName("Attributes");
    attributes_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    attributes_->setSelectionMode(QAbstractItemView::NoSelection);
    auto* layout = new QGridLayout(this);
    layout->addWidget(position_, 0, 0, 1, 2);
    layout->addWidget(count_, 1, 0, 1, 2);
    // Each list under its caption: the feature types of the found features, the chosen one marked.
    QLabel* featureTypeLabel = label(this, "FeatureTypeLabel", "Feature Type:");
    featureTypeLabel->setBuddy(featureTypes_);
    layout->addWidget(featureTypeLabel, 2, 0, 1, 2);
    layout->addWidget(featureTypes_, 3, 0, 1, 2);
    layout->addWidget(coordSys_, 4, 0, 1, 2);
    layout->addWidget(numCoords_, 5, 0, 1, 2);
    layout->addWidget(minX_, 6, 0);
    layout->addWidget(minY_, 6, 1);
    layout->addWidget(maxX_, 7, 0);
    layout->addWidget(maxY_, 7, 1);
    QLabel* attributesLabel = label(this, "AttributesLabel", "Attributes:");
    attributesLabel->setBuddy(attributes_);
    layout->addWidget(attributesLabel, 8, 0, 1, 2);
    layout->addWidget(attributes_, 9, 0, 1, 2);
    // The signal follows the current row, however it changes, so the row set at the end of a query
    // takes this path too.
    connect(featureTypes_, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    if (CLookwinApp* app = LookwinApp())
        session_ = app->Session();
    // The size comes before the move below, which works out the left edge from the frame's width.
    resize(260, 400);
    // The top right corner of the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().right() + 1 - frameGeometry().width(), screen->availableGeometry().top());
}

// The dialog grows to the right to show long values, and its frame is known only once it shows: its
// right part, the values, would lie off the screen. It moves left as far as they need.
void CInfoDialog::KeepOnScreen()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    // The last pixel column is right(), hence the + 1. On an area from 0 to 1919, a frame 500 wide
    // at 1620 moves to 1420. One 2000 wide would get -80, and the outer max keeps it at 0, so its
    // left edge stays visible.
    const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    if (left != frame.left())
        move(left, frame.top());
}

void CInfoDialog::showEvent(QShowEvent* event)
{
    CDialog::showEvent(event);
    KeepOnScreen();
}

void CInfoDialog::resizeEvent(QResizeEvent* event)
{
    CDialog::resizeEvent(event);
    KeepOnScreen();
}

CInfoDialog::~CInfoDialog()
{
    Destroy();
}

// Runs from closeEvent and again from the destructor; the flag makes the second call do nothing.
// The document deselects while the feature still exists, and only then are the features destroyed.
void CInfoDialog::Destroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (document_)
        document_->DeselectFeature();
    document_ = nullptr;
    ClearResults();
    // The frame is told only while it still refers to this dialog, so one that has taken its place
    // is left alone.
    if (CMainFrame* frame = CMainFrame::Get(); frame && frame->InfoDialog() == this)
        frame->OnInfoDialogClosed();
}

void CInfoDialog::closeEvent(QCloseEvent* event)
{
    Destroy();
    // Not the dialog's own handling, which would reject, that is close again: a close already under
    // way does nothing, and the dialog, still shown, would refuse to close.
    event->accept();
}

// Goes through closeEvent, so that rejecting the dialog also releases the features.
void CInfoDialog::reject()
{
    close();
}

void CInfoDialog::ClearResults()
{
    // Each pointer leaves results_ before its feature is destroyed, so the list never holds a dead
    // one.
    while (!results_.empty()) {
        IVKXFeature* feature = results_.back();
        results_.pop_back();
        if (session_)
            session_->destroyFeature(&feature);
    }
    if (CMainFrame* frame = CMainFrame::Get())
        frame->SetHasSelection(false);
}

// The earlier document, perhaps a different one, deselects before its features are destroyed. A
// null document gives the empty result.
void CInfoDialog::Query(CVKXDocument* document, double x, double y, double tolerance)
{
    if (document_)
        document_->DeselectFeature();
    ClearResults();
    document_ = document;
    if (document_)
        document_->QueryClosest(x, y, tolerance, results_);
    position_->setText("X: " + FixedToText(x, 3) + ",  Y: " + FixedToText(y, 3));
    {
        // results_ already holds the new features while the rows are still the old ones, so
        // ShowSelected must not run here.
        const QSignalBlocker quiet(featureTypes_);
        featureTypes_->clear();
    }
    if (results_.empty() || !session_) {
        count_->setText("0 features found");
        ShowFeature(nullptr);
        return;
    }
    IVKXString* type = session_->createString();
    count_->setText(results_.size() == 1 ? QString("1 feature found")
                                         : IntToText(long(results_.size())) + " features found");
    {
        const QSignalBlocker quiet(featureTypes_);
        // A row is added even when no type string could be created, which keeps rows and results_
        // in step. The one string is emptied each time so that no type carries over from the
        // feature before.
        for (IVKXFeature* feature : results_) {
            if (type) {
                type->assign("");
                feature->getFeatureType(*type);
            }
            featureTypes_->addItem(text(type));
        }
    }
    // Signals are on again: this runs ShowSelected, which shows the first feature and selects it
    // in the document.
    featureTypes_->setCurrentRow(0);
    session_->destroyString(&type);
    if (CMainFrame* frame = CMainFrame::Get())
        frame->SetHasSelection(true);
}

void CInfoDialog::ShowSelected()
{
    const int row = featureTypes_->currentRow();
    // Without a chosen entry there is nothing to show.
    if (row < 0 || size_t(row) >= results_.size())
        return;
    if (document_ && document_->SelectedFeature())
        document_->DeselectFeature();
    ShowFeature(results_[size_t(row)]);
    if (document_)
        document_->SelectFeature(results_[size_t(row)]);
}

// A null feature just blanks the details.
void CInfoDialog::ShowFeature(IVKXFeature* feature)
{
    attributes_->clear();
    for (QLabel* field : {numCoords_, coordSys_, minX_, minY_, maxX_, maxY_})
        field->clear();
    if (!feature || !session_)
        return;
    IVKXStringArray* names = session_->createStringArray();
    IVKXString* value = session_->createString();
    if (!names || !value) {
        session_->destroyStringArray(&names);
        session_->destroyString(&value);
        return;
    }
    feature->getAllAttributeNames(*names);
    attributes_->setUpdatesEnabled(false);
    for (int i = 0; i < names->entries(); ++i) {
        value->assign("");
        feature->getAttribute(names->elementAt(i), *value);
        // The whole line is the sort key: "name = 1" goes before "Name = 2", since case is ignored
        // and the value then decides.
        AddSorted(*attributes_, QString::fromUtf8(names->elementAt(i)) + " = " + text(value));
    }
    attributes_->setUpdatesEnabled(true);
    value->assign("");
    feature->getCoordSys(*value);
    coordSys_->setText("Coord Sys: " + text(value));
    numCoords_->setText("Num Coords: " + IntToText(feature->numCoords()));
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    feature->boundingBox(minX, maxX, minY, maxY);
    minX_->setText("Min X: " + FixedToText(minX, 3));
    minY_->setText("Min Y: " + FixedToText(minY, 3));
    maxX_->setText("Max X: " + FixedToText(maxX, 3));
    maxY_->setText("Max Y: " + FixedToText(maxY, 3));
    session_->destroyString(&value);
    session_->destroyStringArray(&names);
}

// Other documents may close without effect here. For its own, the dialog stays open but blank,
// ready for another query.
void CInfoDialog::OnDocumentClosing(CVKXDocument* document)
{
    if (!document || document != document_)
        return;
    ClearResults();
    document_ = nullptr;
    {
        const QSignalBlocker quiet(featureTypes_);
        featureTypes_->clear();
    }
    attributes_->clear();
    for (QLabel* field : {position_, count_, numCoords_, coordSys_, minX_, minY_, maxX_, maxY_})
        field->clear();
}
