/*
 * Builds the viewer's menus, tool bar and status panes once, in the constructor, and ties command
 * ids to handlers and, where a state varies, to update handlers. What depends on the open
 * documents is worked out when it is needed: UpdateCommandUI shows or hides entries, and the
 * recent files and the window list are filled in as their menus open. The frame also keeps what
 * has to outlast a single document: the mouse tool, the last source pair and the Info dialog.
 * Documents and views reach it through Get and must expect null.
 */
#include "MainFrame.h"

#include "FeatureView.h"
#include "InfoDialog.h"
#include "ToolIcons.h"
#include "mfc/Afx.h"
#include "mfc/DocTemplate.h"
#include "mfc/Document.h"
#include "mfc/WinApp.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

using namespace mfc;
using namespace lookwin;

namespace {

// Menu entries shown only while a document window is active.
constexpr int kDocumentCommands[] = {ID_VIEW_RELOAD, ID_VIEW_SAVE_AS, ID_FILE_CLOSE, ID_FILE_CLOSE_ALL, ID_FILE_PRINT,
                                     ID_FILE_PRINT_PREVIEW};

} // namespace

CMainFrame* CMainFrame::Get()
{
    // Null comes back in three cases: no application, no main window yet, or a main window of
    // another class.
    CWinApp* app = AfxGetApp();
    return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd.get()) : nullptr;
}

CMainFrame::CMainFrame()
{
    setObjectName("MainFrame");
    setWindowTitle(kAppTitle);
    AddStatusPane("CoordSys", "Coord Sys")->setEnabled(false);
    // This pane is kept in a member because SetGroundPosition rewrites its text and width later.
    groundPosition_ = AddStatusPane("GroundPosition", "Ground Position");
    // The menus come first: buildToolBar looks up actions such as ID_FILE_NEW and ID_FILE_PRINT by
    // id, and buildMenus is what creates them.
    buildMenus();
    buildToolBar();
    OnCommand(ID_FILE_CLOSE_ALL, [] {
        if (CWinApp* app = AfxGetApp())
            app->CloseAllDocuments();
    });
    OnUpdateCommand(ID_FILE_CLOSE_ALL, [this](CCmdUI& ui) { ui.Enable(!Children().empty()); });
    OnCommand(ID_APP_EXIT, [this] { close(); });
    OnCommand(ID_FILE_CLOSE, [this] {
        if (CMDIChildWnd* child = MDIGetActive())
            child->close();
    });
    OnUpdateCommand(ID_FILE_CLOSE, [this](CCmdUI& ui) { ui.Enable(MDIGetActive() != nullptr); });
    OnCommand(ID_WINDOW_NEW, [this] { newWindow(); });
    OnUpdateCommand(ID_WINDOW_NEW, [this](CCmdUI& ui) { ui.Enable(GetActiveDocument() != nullptr); });
    OnCommand(ID_WINDOW_CASCADE, [this] { MdiArea()->cascadeSubWindows(); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { MdiArea()->tileSubWindows(); });
    OnCommand(ID_VIEW_TOOLBAR, [this] {
        QToolBar* bar = findChild<QToolBar*>("ToolBar");
        bar->setVisible(!bar->isVisible());
    });
    // isHidden tells whether the bar itself was hidden, so the check mark stays on while merely
    // the frame is out of sight.
    OnUpdateCommand(ID_VIEW_TOOLBAR, [this](CCmdUI& ui) { ui.SetCheck(!findChild<QToolBar*>("ToolBar")->isHidden()); });
    OnCommand(ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    OnUpdateCommand(ID_VIEW_STATUS_BAR, [this](CCmdUI& ui) { ui.SetCheck(!statusBar()->isHidden()); });
    resize(900, 650);
}

CMainFrame::~CMainFrame()
{
    // GetInfoDialog creates the dialog without handing it a parent, so the frame has to end it
    // here.
    CloseInfoDialog();
}

void CMainFrame::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    AddCommand(file, ID_FILE_NEW, "Opens a Dataset for Viewing\nView Dataset...", QKeySequence("Ctrl+N"));
    // The tool bar keeps these two (disabled without a document) while the menu leaves them out.
    AddCommand(nullptr, ID_VIEW_RELOAD, "Reload Dataset");
    // The menu gets an entry of its own for the command. UpdateCommandUI can then hide that entry
    // while the tool bar's action stays in place.
    AddMenuEntry(file, ID_VIEW_RELOAD);
    AddCommand(nullptr, ID_VIEW_SAVE_AS, "Saves Dataset\nSave As...");
    AddMenuEntry(file, ID_VIEW_SAVE_AS);
    AddCommand(file, ID_FILE_CLOSE, "Close the active document\nClose");
    AddCommand(file, ID_FILE_CLOSE_ALL, "Close all Documents\nClose All");
    file->addSeparator();
    AddCommand(nullptr, ID_FILE_PRINT, "Print the active document\nPrint", QKeySequence("Ctrl+P"));
    AddMenuEntry(file, ID_FILE_PRINT);
    AddCommand(file, ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview");
    AddCommand(file, ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup");
    file->addSeparator();
    // The recent-file ids must be consecutive: with four entries, i runs from 0 to 3 and the ids
    // from ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE1 + 3. The text is a placeholder that
    // showRecentFiles replaces.
    for (int i = 0; i < kRecentEntries; ++i)
        AddCommand(file, ID_FILE_MRU_FILE1 + i, "Open this document\nRecent File");
    connect(file, &QMenu::aboutToShow, this, [this] { showRecentFiles(); });
    file->addSeparator();
    AddCommand(file, ID_APP_EXIT, "Quit the application\nExit");
    // Opening a file as a document is reached by its key only, as the menus never offer it.
    addAction(AddCommand(nullptr, ID_FILE_OPEN, "Open an existing document\nOpen", QKeySequence("Ctrl+O")));
    QMenu* view = menuBar()->addMenu("&View");
    AddCommand(view, ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar");
    AddCommand(view, ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar");
    windowMenu_ = menuBar()->addMenu("&Window");
    AddCommand(windowMenu_, ID_WINDOW_NEW, "Open another window for the active document\nNew Window");
    AddCommand(windowMenu_, ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows");
    AddCommand(windowMenu_, ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile Windows");
    connect(windowMenu_, &QMenu::aboutToShow, this, [this] { showWindowList(); });
    QMenu* help = menuBar()->addMenu("&Help");
    AddCommand(help, ID_APP_ABOUT, QString("Display program information, version number and copyright\n&About ") +
                                       kAppTitle + "...");
    // Qt calls slots in the order they were connected. As this comes after the two connections
    // above, the recent files and the window list are already up to date when the command states
    // are refreshed.
    for (QMenu* menu : {file, view, windowMenu_, help})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    // Each of these texts is "menu text" for the menus, "prompt\ntip" elsewhere: the tool bar's.
    CommandAction(ID_VIEW_TOOLBAR)->setText("&Toolbar");
    CommandAction(ID_VIEW_STATUS_BAR)->setText("&Status Bar");
    CommandAction(ID_WINDOW_NEW)->setText("&New Window");
    CommandAction(ID_WINDOW_CASCADE)->setText("&Cascade");
    CommandAction(ID_WINDOW_TILE_HORZ)->setText("&Tile");
    CommandAction(ID_APP_EXIT)->setText("E&xit");
    CommandAction(ID_FILE_PRINT)->setText("&Print...");
    CommandAction(ID_FILE_PRINT_PREVIEW)->setText("Print Pre&view");
    CommandAction(ID_FILE_PRINT_SETUP)->setText("P&rint Setup...");
}

// Makes a checkable command for one mouse tool. The buttons know nothing of each other; what makes
// them exclusive is that they all compare themselves with tool_.
void CMainFrame::addToolCommand(int id, ToolMode tool, const QString& text)
{
    AddCommand(nullptr, id, text)->setCheckable(true);
    OnCommand(id, [this, tool] { OnTool(tool); });
    // A tool acts on a document's view: without one it is disabled (its state is kept for the next).
    OnUpdateCommand(id, [this, tool](CCmdUI& ui) {
        ui.Enable(GetActiveDocument() != nullptr);
        // Because the check is derived from tool_, choosing another tool unchecks the old button
        // at the next update.
        ui.SetCheck(tool_ == tool);
    });
}

void CMainFrame::buildToolBar()
{
    // These commands have no menu entry, so they have to be registered before the loop below asks
    // for their actions.
    addToolCommand(ID_ZOOM_OUT, ToolZoomOut, "Zoom Out\n Zoom Out");
    addToolCommand(ID_ZOOM_IN, ToolZoomIn, "Zoom In\nZoom In");
    addToolCommand(ID_ZOOM_WINDOW, ToolZoomWindow, "Zoom Window\nZoom Window");
    addToolCommand(ID_INFO, ToolInfo, "Info\nInfo");
    addToolCommand(ID_PAN, ToolPan, "Pan\nPan");
    AddCommand(nullptr, ID_VIEW_FULL_EXTENT, "Zoom to full extent\nZoom Full Extent");
    AddCommand(nullptr, ID_ZOOM_SELECTED, "Zoom to selected feature\nZoom to selected feature");
    AddCommand(nullptr, ID_UNUSED_BUTTON, "");
    // The entries without the editing buttons, which have nothing to do here. The buttons show icons,
    // with the command's text as their tip; the menus keep their texts alone.
    for (int id : {int(ID_FILE_NEW), int(ID_VIEW_SAVE_AS), int(ID_VIEW_RELOAD), 0, int(ID_FILE_PRINT), int(ID_APP_ABOUT), 0, int(ID_PAN), 0,
                   int(ID_INFO), int(ID_ZOOM_SELECTED), 0, int(ID_ZOOM_IN), int(ID_ZOOM_OUT), int(ID_ZOOM_WINDOW),
                   int(ID_VIEW_FULL_EXTENT), 0, int(ID_UNUSED_BUTTON)}) {
        // An id without an action skips the icon but still goes on to AddToolButton.
        if (QAction* action = CommandAction(id)) {
            action->setIcon(ToolIcon(id));
            action->setIconVisibleInMenu(false);
        }
        AddToolButton(id);
    }
}

void CMainFrame::OnTool(ToolMode tool)
{
    // Pressing the tool that is on turns it off: with ToolPan on, ToolPan gives ToolNone, while
    // ToolInfo gives ToolInfo.
    tool_ = tool_ == tool ? ToolNone : tool;
    // The cursor depends on the tool, so open feature views are told at once. The cast passes over
    // a window whose view is missing or of another kind.
    for (CMDIChildWnd* child : Children())
        if (auto* view = dynamic_cast<CFeatureView*>(child->GetView()))
            view->UpdateCursor();
}

void CMainFrame::UpdateCommandUI()
{
    // The base class refreshes the command states first; below, only visibility is decided.
    CMDIFrameWnd::UpdateCommandUI();
    const bool document = GetActiveDocument() != nullptr;
    // A command with a separate menu entry, such as Reload, has that entry hidden so that its tool
    // bar button stays. One added straight to the menu, such as Close, has its own action hidden.
    for (int id : kDocumentCommands)
        if (QAction* entry = MenuEntry(id) ? MenuEntry(id) : CommandAction(id))
            entry->setVisible(document);
    // windowMenu_ is null until buildMenus has made it. A menu's title in the menu bar is shown or
    // hidden through its menuAction.
    if (windowMenu_)
        windowMenu_->menuAction()->setVisible(document);
}

// The new window is a second view of the same document, made by the document's own template;
// without a document or a template nothing happens.
void CMainFrame::newWindow()
{
    if (CDocument* document = GetActiveDocument())
        if (CDocTemplate* docTemplate = document->GetDocTemplate())
            docTemplate->CreateNewView(document);
}

CInfoDialog* CMainFrame::InfoDialog() const
{
    return infoDialog_;
}

CInfoDialog* CMainFrame::GetInfoDialog()
{
    // infoDialog_ is a QPointer, so a dialog deleted elsewhere reads as null here and a new one is
    // made.
    if (!infoDialog_) {
        infoDialog_ = new CInfoDialog;
        infoDialog_->show();
    }
    return infoDialog_;
}

void CMainFrame::SetInfoDialog(CInfoDialog* dialog)
{
    infoDialog_ = dialog;
}

void CMainFrame::OnInfoDialogClosed()
{
    // The QPointer would clear itself only on destruction. Clearing it now lets GetInfoDialog make
    // a new dialog even while the old object still exists.
    infoDialog_ = nullptr;
}

void CMainFrame::CloseInfoDialog()
{
    // The local copy keeps the pointer steady should the dialog call OnInfoDialogClosed while it
    // is being deleted.
    if (CInfoDialog* dialog = infoDialog_)
        delete dialog;
    infoDialog_ = nullptr;
}

void CMainFrame::SetHasSelection(bool flag)
{
    hasSelection_ = flag;
    // The action is switched at once instead of waiting for an update; it needs both a selection
    // and an active view.
    if (QAction* action = CommandAction(ID_ZOOM_SELECTED))
        action->setEnabled(flag && GetActiveView() != nullptr);
}

void CMainFrame::RememberSource(const QString& format, const QString& dataset)
{
    lastSourceFormat_ = format;
    lastSourceDataset_ = dataset;
}

void CMainFrame::SetGroundPosition(const QString& text)
{
    // The width is measured in the status bar's font with 4 pixels to spare: a text 120 pixels
    // wide gives a pane of 124.
    groundPosition_->setFixedWidth(QFontMetrics(statusBar()->font()).horizontalAdvance(text) + 4);
    groundPosition_->setText(text);
}

QString CMainFrame::GroundPosition() const
{
    return groundPosition_->text();
}

void CMainFrame::showRecentFiles()
{
    const QStringList files = AfxGetApp() ? AfxGetApp()->RecentFiles() : QStringList();
    for (int i = 0; i < kRecentEntries; ++i) {
        QAction* entry = CommandAction(ID_FILE_MRU_FILE1 + i);
        // The number doubles as the access key: the first file "a" becomes "&1 a". The file name
        // is filled in last, so a "%1" within it is left alone.
        entry->setText(i < files.size() ? QString("&%1 %2").arg(i + 1).arg(files[i]) : "Recent File");
        // The first entry stays visible even when the list is empty and then reads "Recent File".
        entry->setVisible(i < files.size() || i == 0);
    }
}

void CMainFrame::showWindowList()
{
    // Deleting an action also takes it out of the menu. The separator is in this list too, so
    // repeated openings do not pile up entries.
    for (QAction* entry : windowEntries_)
        delete entry;
    windowEntries_.clear();
    // A window being closed is hidden until it goes.
    std::vector<CMDIChildWnd*> children;
    for (CMDIChildWnd* child : Children())
        if (!child->isHidden())
            children.push_back(child);
    if (children.empty())
        return;
    windowEntries_.push_back(windowMenu_->addSeparator());
    CMDIChildWnd* active = MDIGetActive();
    for (size_t i = 0; i < children.size(); ++i) {
        CMDIChildWnd* child = children[i];
        QAction* entry = windowMenu_->addAction(QString("&%1 %2").arg(i + 1).arg(child->windowTitle()));
        entry->setObjectName(QString("Window%1").arg(i + 1));
        entry->setCheckable(true);
        entry->setChecked(child == active);
        // The entry stays in the menu until the list is next rebuilt, and its window may be gone
        // by then. The QPointer turns null in that case and the click does nothing.
        const QPointer<CMDIChildWnd> window(child);
        connect(entry, &QAction::triggered, this, [this, window] {
            if (window)
                MdiArea()->setActiveSubWindow(window);
        });
        windowEntries_.push_back(entry);
    }
}
