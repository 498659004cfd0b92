#include "MainFrame.h"

#include "Resource.h"
#include "mfc/Afx.h"
#include "mfc/WinApp.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>

using namespace mfc;
using namespace lookwin;

CMainFrame::CMainFrame()
{
    setObjectName("MainFrame");
    setWindowTitle(kAppTitle);
    AddStatusPane("CoordSys", "Coord Sys")->setEnabled(false);
    groundPosition_ = AddStatusPane("GroundPosition", "Ground Position");
    buildMenus();
    // The document's own commands enable themselves; Close All is the frame's.
    OnCommand(ID_FILE_CLOSE_ALL, [this] {
        if (CWinApp* app = AfxGetApp())
            app->CloseAllDocuments();
    });
    OnCommand(ID_APP_EXIT, [this] { close(); });
    OnCommand(ID_FILE_CLOSE, [this] {
        if (CMDIChildWnd* child = MDIGetActive())
            child->close();
    });
    OnUpdateCommand(ID_FILE_CLOSE, [this](CCmdUI& ui) { ui.Enable(MDIGetActive() != nullptr); });
    OnCommand(ID_WINDOW_CASCADE, [this] { MdiArea()->cascadeSubWindows(); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { MdiArea()->tileSubWindows(); });
    OnUpdateCommand(ID_FILE_CLOSE_ALL, [this](CCmdUI& ui) { ui.Enable(!Children().empty()); });
    resize(900, 650);
}

void CMainFrame::buildMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    AddCommand(file, ID_FILE_NEW, "Opens a Dataset for Viewing\nView Dataset...", QKeySequence("Ctrl+N"));
    AddCommand(file, ID_VIEW_RELOAD, "Reload Dataset");
    AddCommand(file, ID_VIEW_SAVE_AS, "Saves Dataset\nSave As...");
    AddCommand(file, ID_FILE_CLOSE, "Close the active document\nClose");
    AddCommand(file, ID_FILE_CLOSE_ALL, "Close all Documents\nClose All");
    file->addSeparator();
    for (int i = 0; i < kRecentEntries; ++i)
        AddCommand(file, ID_FILE_MRU_FILE1 + i, "Open this document\nRecent File");
    connect(file, &QMenu::aboutToShow, this, [this] { showRecentFiles(); });
    file->addSeparator();
    AddCommand(file, ID_APP_EXIT, "Quit the application\nExit");
    // Opening a file as a document is reached by its key only, as the menus never offer it.
    addAction(AddCommand(nullptr, ID_FILE_OPEN, "Open an existing document\nOpen", QKeySequence("Ctrl+O")));
    QMenu* window = menuBar()->addMenu("&Window");
    AddCommand(window, ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade");
    AddCommand(window, ID_WINDOW_TILE_HORZ, "Arrange windows as non-overlapping tiles\nTile");
    QMenu* help = menuBar()->addMenu("&Help");
    AddCommand(help, ID_APP_ABOUT, QString("&About ") + kAppTitle + "...");
    for (QMenu* menu : {file, window, help})
        connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommandUI(); });
    for (int id : {int(ID_FILE_NEW), int(ID_VIEW_SAVE_AS), int(ID_VIEW_RELOAD), 0, int(ID_APP_ABOUT)})
        AddToolButton(id);
}

void CMainFrame::RememberSource(const QString& format, const QString& dataset)
{
    lastSourceFormat_ = format;
    lastSourceDataset_ = dataset;
}

void CMainFrame::SetGroundPosition(const QString& text)
{
    groundPosition_->setText(text);
}

void CMainFrame::showRecentFiles()
{
    const QStringList files = AfxGetApp() ? AfxGetApp()->RecentFiles() : QStringList();
    for (int i = 0; i < kRecentEntries; ++i) {
        QAction* entry = CommandAction(ID_FILE_MRU_FILE1 + i);
        entry->setText(i < files.size() ? QString("&%1 %2").arg(i + 1).arg(files[i]) : "Recent File");
        entry->setVisible(i < files.size() || i == 0);
    }
}
