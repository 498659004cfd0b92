#include "ViewerFixture.h"

#include "DirectivesDialog.h"
#include "AddStringDialog.h"
#include "FeatureView.h"
#include "InfoDialog.h"
#include "ListOrder.h"
#include "ReloadDialog.h"
#include "Resource.h"
#include "tvvkxString.h"

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <cmath>
#include <fstream>

using namespace viewertest;
using namespace lookwin;

namespace {

const QColor kBlack(0, 0, 0), kRed(200, 0, 0), kWhite(255, 255, 255);

class FeatureViewTest : public ViewerTest {
protected:
    CVKXDocument* open(const std::string& path)
    {
        if (!app) {
            EXPECT_TRUE(start(""));
        }
        CVKXDocument* doc = viewDataset("accept\tTESTFMT\t" + path + "\n");
        if (doc) {
            view = dynamic_cast<CFeatureView*>(doc->Views().front());
            settle();
        }
        return doc;
    }
    // Lets paints and the messages after them happen.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The retained image's colour at a dataset point.
    QColor at(double x, double y)
    {
        view->RepaintImage();
        const QPoint scroll = view->GetScrollPosition();
        return view->Image().pixelColor(int(view->Mapping().Px(x)) - scroll.x(), int(view->Mapping().Py(y)) - scroll.y());
    }
    QPoint devicePoint(double x, double y)
    {
        const QPoint scroll = view->GetScrollPosition();
        return QPoint(int(view->Mapping().Px(x)) - scroll.x(), int(view->Mapping().Py(y)) - scroll.y());
    }
    void tool(int id) { frame()->ExecuteCommand(id); }
    void click(double x, double y) { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, devicePoint(x, y)); }
    QString label(QWidget* dialog, const char* name) { return dialog->findChild<QLabel*>(name)->text(); }

    CFeatureView* view = nullptr;
};

} // namespace

TEST_F(FeatureViewTest, TheOpenedDatasetShowsWhereItsFeaturesAre)
{
    CVKXDocument* doc = open(dataset);
    ASSERT_NE(doc, nullptr);
    ASSERT_FALSE(view->GetClientSize().isEmpty());
    EXPECT_EQ(at(15, 0), kBlack) << "the road";
    EXPECT_EQ(at(40, 5), kBlack) << "the lot's edge";
    EXPECT_EQ(at(35, 5), kWhite) << "nothing filled";
    EXPECT_EQ(at(0, 0), kBlack) << "the spot's marker";
    EXPECT_EQ(view->Image().pixelColor(1, 1), kWhite) << "the margin";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
    const QPoint fitted = devicePoint(40, 10);
    EXPECT_LE(fitted.x(), view->GetClientSize().width()) << "the whole extent fits";
    EXPECT_LE(fitted.y(), view->GetClientSize().height());
}

TEST_F(FeatureViewTest, ANewDocumentFillsTheAreaAndIsFittedOnceAtTheSizeItShows)
{
    answers("accept\tTESTFMT\t" + dataset + "\n");
    ASSERT_TRUE(start(QString::fromStdString("@TESTFMT@" + dataset)));
    ASSERT_NE(document(), nullptr);
    view = dynamic_cast<CFeatureView*>(document()->Views().front());
    settle();
    EXPECT_EQ(frame()->MDIGetActive()->geometry(), frame()->MdiArea()->viewport()->rect())
        << "the window fills the document area";
    // The extent fitted to the window at its present size.
    const auto fitted = [this] {
        ViewMapping fit;
        fit.SetExtent(0, 0, 40, 10);
        fit.ComputeWorldSize();
        fit.ComputeFitScale(view->GetClientSize().width(), view->GetClientSize().height());
        return fit.Scale();
    };
    EXPECT_DOUBLE_EQ(view->Scale(), fitted()) << "fitted at the size the window shows at";
    const double shown = view->Scale();
    frame()->resize(frame()->size() + QSize(400, 300));
    settle();
    EXPECT_EQ(frame()->MDIGetActive()->geometry(), frame()->MdiArea()->viewport()->rect());
    EXPECT_DOUBLE_EQ(view->Scale(), shown) << "resizing does not refit";
    tool(ID_VIEW_FULL_EXTENT);
    EXPECT_DOUBLE_EQ(view->Scale(), fitted()) << "Full Extent fits to the new size";
    const double full = view->Scale();
    frame()->resize(frame()->size() - QSize(400, 300));
    settle();
    EXPECT_DOUBLE_EQ(view->Scale(), full);
}

TEST_F(FeatureViewTest, EveryToolShowsItsIconWithItsTextAsTipAtTheDefaultSize)
{
    ASSERT_NE(open(dataset), nullptr);
    const auto* bar = frame()->findChild<QToolBar*>("ToolBar");
    const struct {
        int id;
        const char* tip;
    } tools[] = {
        {mfc::ID_FILE_NEW, "View Dataset"}, {ID_VIEW_SAVE_AS, "Save As"},
        {ID_VIEW_RELOAD, "Reload Dataset"}, {mfc::ID_APP_ABOUT, "About VKX Dataset Viewer"},
        {ID_PAN, "Pan"},                    {ID_INFO, "Info"},
        {ID_ZOOM_SELECTED, "Zoom to selected feature"}, {ID_ZOOM_IN, "Zoom In"},
        {ID_ZOOM_OUT, "Zoom Out"},          {ID_ZOOM_WINDOW, "Zoom Window"},
        {ID_VIEW_FULL_EXTENT, "Zoom Full Extent"},
    };
    for (const auto& t : tools) {
        SCOPED_TRACE(t.tip);
        QAction* action = frame()->CommandAction(t.id);
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << "not behind the tool bar's overflow";
        EXPECT_FALSE(action->icon().isNull());
        EXPECT_EQ(button->toolButtonStyle(), Qt::ToolButtonIconOnly);
        EXPECT_EQ(action->toolTip(), t.tip);
    }
}

TEST_F(FeatureViewTest, ToolsToggleOneAtATime)
{
    ASSERT_TRUE(start(""));
    tool(ID_ZOOM_IN);
    EXPECT_EQ(frame()->CurrentTool(), ToolZoomIn);
    EXPECT_TRUE(frame()->CommandAction(ID_ZOOM_IN)->isChecked());
    tool(ID_ZOOM_IN);
    EXPECT_EQ(frame()->CurrentTool(), ToolNone) << "pressing it again leaves no tool";
    tool(ID_PAN);
    tool(ID_INFO);
    EXPECT_EQ(frame()->CurrentTool(), ToolInfo);
    EXPECT_FALSE(frame()->CommandAction(ID_PAN)->isChecked()) << "Pan pops up";
    EXPECT_TRUE(frame()->CommandAction(ID_INFO)->isChecked());
    EXPECT_FALSE(frame()->CommandAction(ID_UNUSED_BUTTON)->isEnabled());
    open(dataset);
    EXPECT_EQ(view->viewport()->cursor().shape(), Qt::WhatsThisCursor);
}

// The menu leaves out the document's commands without a document; the tool bar keeps them, disabled.
TEST_F(FeatureViewTest, SaveAsAndReloadStayOnTheToolBarDisabledWithoutADocument)
{
    ASSERT_TRUE(start(""));
    const auto* bar = frame()->findChild<QToolBar*>("ToolBar");
    const auto expectShown = [&](bool document) {
        frame()->UpdateCommandUI();
        for (int id : {int(ID_VIEW_SAVE_AS), int(ID_VIEW_RELOAD)}) {
            SCOPED_TRACE(id);
            QWidget* button = bar->widgetForAction(frame()->CommandAction(id));
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible());
            EXPECT_EQ(button->isEnabled(), document);
            ASSERT_NE(frame()->MenuEntry(id), nullptr);
            EXPECT_EQ(frame()->MenuEntry(id)->isVisible(), document) << "the menu entry";
            EXPECT_EQ(frame()->MenuEntry(id)->isEnabled(), document);
        }
    };
    expectShown(false);
    ASSERT_NE(open(dataset), nullptr);
    expectShown(true);
    app->CloseAllDocuments();
    expectShown(false);

    // The menu entry runs the command.
    ASSERT_NE(open(dataset), nullptr);
    modalAnswer = mfc::IDCANCEL;
    frame()->UpdateCommandUI();
    frame()->MenuEntry(ID_VIEW_RELOAD)->trigger();
    EXPECT_EQ(modals, QStringList{"ReloadDialog"});
}

TEST_F(FeatureViewTest, ZoomInAndOutKeepTheClickedPointAndNoToolDoesNothing)
{
    ASSERT_NE(open(dataset), nullptr);
    const double scale = view->Scale();
    click(20, 5);
    EXPECT_EQ(view->Scale(), scale) << "no tool";
    tool(ID_ZOOM_IN);
    click(20, 5);
    EXPECT_DOUBLE_EQ(view->Scale(), scale * 1.3);
    for (int i = 0; i < 3; ++i)
        click(20, 5);
    // Deep enough to scroll both ways: the point stays under the mouse.
    const QPoint under = devicePoint(20, 5);
    click(20, 5);
    EXPECT_LE((devicePoint(20, 5) - under).manhattanLength(), 2);
    EXPECT_DOUBLE_EQ(view->Scale(), scale * std::pow(1.3, 5));
    tool(ID_ZOOM_OUT);
    click(20, 5);
    EXPECT_NEAR(view->Scale(), scale * std::pow(1.3, 4), 1e-9);
    tool(ID_VIEW_FULL_EXTENT);
    EXPECT_EQ(view->Mapping().Zoom(), 1.0);
}

TEST_F(FeatureViewTest, ZoomWindowAndPan)
{
    ASSERT_NE(open(dataset), nullptr);
    tool(ID_ZOOM_WINDOW);
    const double scale = view->Scale();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, devicePoint(10, 5));
    QTest::mouseMove(view->viewport(), devicePoint(20, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, devicePoint(20, 0));
    EXPECT_GT(view->Scale(), scale * 2);
    EXPECT_EQ(devicePoint(10, 5).x(), view->Mapping().Px(10) - view->GetScrollPosition().x());
    EXPECT_NEAR(view->Mapping().X(view->GetScrollPosition().x()), 10, 1) << "the band's corner at the upper left";
    EXPECT_EQ(at(15, 0), kBlack) << "the road fills the window";

    tool(ID_PAN);
    const QPoint before = view->GetScrollPosition();
    const QPoint grab(100, 50);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, grab);
    QTest::mouseMove(view->viewport(), grab + QPoint(-30, 0));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, grab + QPoint(-30, 0));
    EXPECT_EQ(view->GetScrollPosition().x(), before.x() + 30);
    EXPECT_EQ(frame()->GroundPosition().left(3), "X: ");
}

TEST_F(FeatureViewTest, GroundPositionFollowsTheMouse)
{
    ASSERT_NE(open(dataset), nullptr);
    QTest::mouseMove(view->viewport(), devicePoint(20, 5));
    const double x = view->Mapping().X(devicePoint(20, 5).x() + view->GetScrollPosition().x());
    EXPECT_EQ(frame()->GroundPosition(), GroundPositionText(x, view->Mapping().Y(devicePoint(20, 5).y())));
    EXPECT_TRUE(frame()->GroundPosition().contains(", Y: "));
}

TEST_F(FeatureViewTest, InfoShowsThePickedFeatureAndSelectsItInTheSelectionColour)
{
    CVKXDocument* doc = open(dataset);
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(frame()->CommandAction(ID_ZOOM_SELECTED)->isEnabled());
    tool(ID_INFO);
    click(15, 0);
    CInfoDialog* info = frame()->InfoDialog();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->isVisible());
    EXPECT_EQ(label(info, "Count"), "1 feature found");
    EXPECT_TRUE(label(info, "Position").startsWith("X: 1"));
    EXPECT_TRUE(label(info, "Position").contains(",  Y: "));
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("FeatureTypes")), QStringList{"road"});
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("Attributes")), QStringList{"code = 12"});
    EXPECT_EQ(label(info, "NumCoords"), "Num Coords: 2");
    EXPECT_EQ(label(info, "MinX"), "Min X: 10.000");
    EXPECT_EQ(label(info, "MaxX"), "Max X: 20.000");
    EXPECT_EQ(label(info, "MaxY"), "Max Y: 0.000");
    EXPECT_EQ(label(info, "CoordSys"), "Coord Sys: ");
    EXPECT_EQ(at(15, 0), kRed);
    frame()->UpdateCommandUI();
    EXPECT_TRUE(frame()->CommandAction(ID_ZOOM_SELECTED)->isEnabled());

    // Two found: the first is selected; choosing the second moves the colour.
    info->Query(doc, 6, 0, 6.5);
    EXPECT_EQ(label(info, "Count"), "2 features found");
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("FeatureTypes")), (QStringList{"road", "spot"}));
    EXPECT_EQ(at(15, 0), kRed);
    info->findChild<QListWidget*>("FeatureTypes")->setCurrentRow(1);
    EXPECT_EQ(at(15, 0), kBlack);
    EXPECT_EQ(Entries(*info->findChild<QListWidget*>("Attributes")), (QStringList{"code = 007", "vkx_type = vkx_point"}));

    tool(ID_ZOOM_SELECTED);
    EXPECT_GT(view->Mapping().Zoom(), 1);

    info->Query(doc, 100, 100, 1);
    EXPECT_EQ(label(info, "Count"), "0 features found");
    EXPECT_EQ(label(info, "NumCoords"), "");
    EXPECT_EQ(doc->SelectedFeature(), nullptr);
    EXPECT_FALSE(frame()->HasSelection());

    info->Query(doc, 15, 0, 1);
    info->close();
    settle();
    EXPECT_EQ(frame()->InfoDialog(), nullptr);
    EXPECT_EQ(doc->SelectedFeature(), nullptr);
    EXPECT_FALSE(frame()->HasSelection());
    click(15, 0);
    EXPECT_NE(frame()->InfoDialog(), nullptr) << "a new dialog for the next click";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

// What the user reads: the Info dialog's lists under their captions, the Reload dialog's text, and
// the Window menu's list of the open document windows.
TEST_F(FeatureViewTest, DialogsAndTheWindowMenuShowTheirTexts)
{
    CVKXDocument* first = open(dataset);
    ASSERT_NE(first, nullptr);
    tool(ID_INFO);
    click(15, 0);
    CInfoDialog* info = frame()->InfoDialog();
    ASSERT_NE(info, nullptr);
    settle();
    auto* caption = info->findChild<QLabel*>("FeatureTypeLabel");
    auto* types = info->findChild<QListWidget*>("FeatureTypes");
    EXPECT_EQ(caption->buddy(), types);
    EXPECT_LE(caption->geometry().bottom(), types->geometry().top()) << "the caption stands over its list";
    EXPECT_EQ(types->currentItem()->text(), "road") << "the feature shown is the one marked";
    info->close();

    QStringList reloadTexts;
    mfc::SetModalHook([&](QDialog& dialog) {
        for (const QLabel* text : dialog.findChildren<QLabel*>())
            reloadTexts << text->text();
        return mfc::IDCANCEL;
    });
    frame()->ExecuteCommand(ID_VIEW_RELOAD);
    EXPECT_EQ(reloadTexts, QStringList{"Reload Dataset"});

    const std::string other = (folder / "other.tst").string();
    std::ofstream(other) << kDataset;
    CVKXDocument* second = open(other);
    ASSERT_NE(second, nullptr);
    frame()->showWindowList();
    auto* firstEntry = frame()->findChild<QAction*>("Window1");
    auto* secondEntry = frame()->findChild<QAction*>("Window2");
    ASSERT_TRUE(firstEntry && secondEntry);
    EXPECT_EQ(firstEntry->text().toStdString(), "&1 TESTFMT - " + dataset);
    EXPECT_EQ(secondEntry->text().toStdString(), "&2 TESTFMT - " + other);
    EXPECT_FALSE(firstEntry->isChecked());
    EXPECT_TRUE(secondEntry->isChecked()) << "the active window";
    firstEntry->trigger();
    EXPECT_EQ(frame()->GetActiveDocument(), first);
    app->DocTemplate()->CloseDocument(second);
    settle();
    frame()->showWindowList();
    EXPECT_EQ(frame()->findChild<QAction*>("Window2"), nullptr) << "a closed window leaves the list";
}

TEST_F(FeatureViewTest, ClosingTheDocumentEmptiesTheInfoDialogShowingIt)
{
    CVKXDocument* first = open(dataset);
    ASSERT_NE(first, nullptr);
    CVKXDocument* second = open(dataset);
    ASSERT_NE(second, nullptr);
    CInfoDialog* info = frame()->GetInfoDialog();
    info->Query(first, 15, 0, 1);
    ASSERT_EQ(info->Results().size(), 1u);
    second->OnCloseDocument();
    EXPECT_EQ(info->Results().size(), 1u) << "another document leaves it";
    app->DocTemplate()->CloseDocument(first);
    EXPECT_TRUE(info->Results().empty());
    EXPECT_EQ(label(info, "Count"), "");
}

TEST_F(FeatureViewTest, DirectivesAreEditedSortedAndRestoredByACancelledReload)
{
    CVKXDocument* doc = open(dataset);
    ASSERT_NE(doc, nullptr);
    doc->Directives()->append("TESTFMT_MIDDLE x");
    int reloadAnswer = mfc::IDCANCEL;
    QStringList typed{"zeta", "   ", "alpha", "Beta"};
    mfc::SetModalHook([&](QDialog& dialog) -> int {
        modals.append(dialog.objectName());
        if (auto* reload = dynamic_cast<CReloadDialog*>(&dialog)) {
            reload->OnDirectives();
            return reloadAnswer;
        }
        if (auto* directives = dynamic_cast<CDirectivesDialog*>(&dialog)) {
            for (int i = 0; i < 4; ++i)
                directives->OnAdd();
            return mfc::IDCANCEL; // Esc keeps the list, as Close does
        }
        dialog.findChild<QLineEdit*>("Edit")->setText(typed.takeFirst());
        return mfc::IDOK;
    });
    frame()->ExecuteCommand(ID_VIEW_RELOAD);
    EXPECT_EQ(modals.first(), "ReloadDialog");
    ASSERT_EQ(doc->Directives()->entries(), 1) << "a cancelled reload restores them";
    EXPECT_STREQ(doc->Directives()->elementAt(0), "TESTFMT_MIDDLE x");

    typed = {"zeta", "   ", "alpha", "Beta"};
    reloadAnswer = mfc::IDOK;
    frame()->ExecuteCommand(ID_VIEW_RELOAD);
    QStringList stored;
    for (int i = 0; i < doc->Directives()->entries(); ++i)
        stored << doc->Directives()->elementAt(i);
    EXPECT_EQ(stored, (QStringList{"alpha", "Beta", "TESTFMT_MIDDLE x", "zeta"}));
    EXPECT_TRUE(doc->HasReader());
}

TEST(DirectivesDialogTest, EditRemoveAndTheButtonStates)
{
    tvvkxStringArray directives;
    for (const char* d : {"b two", "A one", "a one"})
        directives.append(d);
    CDirectivesDialog dialog(&directives, -1, -1);
    EXPECT_EQ(directives.entries(), 0) << "the list holds them while the dialog is open";
    auto* list = dialog.findChild<QListWidget*>("Directives");
    EXPECT_EQ(Entries(*list), (QStringList{"A one", "a one", "b two"})) << "ties keep their order";
    auto* edit = dialog.findChild<QPushButton*>("Edit");
    auto* remove = dialog.findChild<QPushButton*>("Remove");
    EXPECT_FALSE(edit->isEnabled());
    list->item(0)->setSelected(true);
    list->item(2)->setSelected(true);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(edit->isEnabled()) << "Edit takes exactly one";
    dialog.OnRemove();
    EXPECT_EQ(Entries(*list), QStringList{"a one"});
    EXPECT_FALSE(remove->isEnabled());

    const auto previous = mfc::SetModalHook([](QDialog& d) -> int {
        d.findChild<QLineEdit*>("Edit")->setText("  ");
        EXPECT_EQ(d.windowTitle(), "Edit Directive");
        return mfc::IDOK;
    });
    list->item(0)->setSelected(true);
    dialog.OnEdit();
    EXPECT_EQ(list->count(), 0) << "edited to blanks: removed";
    mfc::SetModalHook([](QDialog& d) -> int {
        EXPECT_EQ(d.windowTitle(), "Add New Directive");
        d.findChild<QLineEdit*>("Edit")->setText(" kept as typed ");
        return mfc::IDOK;
    });
    dialog.OnAdd();
    mfc::SetModalHook([](QDialog&) -> int { return mfc::IDOK; });
    dialog.Run();
    mfc::SetModalHook(previous);
    ASSERT_EQ(directives.entries(), 1);
    EXPECT_STREQ(directives.elementAt(0), " kept as typed ");
}

TEST_F(FeatureViewTest, APaintThatStopsShowsItsMessageAfterThePaintOnce)
{
    const std::string pip = (folder / "pip.tst").string();
    std::ofstream(pip) << "FEATURE odd\nGEOMETRY 256 2\nCOORD 1 1 0\nEND\nFEATURE road\nGEOMETRY 2 2\nCOORD 0 0 0\nCOORD 9 9 0\nEND\n";
    ASSERT_NE(open(pip), nullptr);
    settle();
    EXPECT_EQ(boxes, QStringList{"Don't know how to draw a PIP"});
    view->viewport()->repaint();
    settle();
    EXPECT_EQ(boxes.size(), 1) << "showing the retained image again is no new paint";
    tool(ID_VIEW_FULL_EXTENT);
    view->viewport()->repaint();
    settle();
    EXPECT_EQ(boxes.size(), 2) << "a new paint request, a new message";
}

TEST_F(FeatureViewTest, TheMessagePaneSaysReadyWhenAPromptLeaves)
{
    ASSERT_NE(open(dataset), nullptr);
    EXPECT_EQ(frame()->GetMessageText(), "Total TESTFMT features read: 4");
    frame()->statusBar()->showMessage("Zoom In");
    frame()->statusBar()->clearMessage();
    EXPECT_EQ(frame()->GetMessageText(), "Ready");
}
