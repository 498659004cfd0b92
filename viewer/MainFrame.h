#pragma once
// The viewer's main frame: menus and tool bar, the status bar with its message, "Coord Sys" and
// "Ground Position" panes, the mouse tool (at most one of Zoom In, Zoom Out, Zoom Window, Info and Pan
// is on; pressing the one that is on leaves none), the last source pair for the next source prompt
// (with the directives of a try that failed to open), and the modeless Info dialog, made at the first
// Info click.
//
// The menus follow the active window: without a document only View Dataset, Print Setup, the recent
// files, Exit, the bars and About; with one also Reload, Save As, Close, Close All, Print, Print
// Preview and the Window menu. The tool bar keeps every button: Save As, Reload, Print and the mouse
// tools are disabled there without a document.

#include "Resource.h"
#include "mfc/Frame.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <vector>

class CInfoDialog;
class QLabel;
class QMenu;

class CMainFrame : public mfc::CMDIFrameWnd {
public:
    CMainFrame();
    ~CMainFrame() override;

    // The application's main frame, null when there is none.
    static CMainFrame* Get();

    void RememberSource(const QString& format, const QString& dataset);
    const QString& LastSourceFormat() const { return lastSourceFormat_; }
    const QString& LastSourceDataset() const { return lastSourceDataset_; }
    // The directives of a last source that failed to open, offered again by the next source prompt
    // with the pair; empty once a source opened.
    void KeepDirectives(const QStringList& directives) { keptDirectives_ = directives; }
    const QStringList& KeptDirectives() const { return keptDirectives_; }

    lookwin::ToolMode CurrentTool() const { return tool_; }
    void OnTool(lookwin::ToolMode tool);

    // The open Info dialog, null when none is open.
    CInfoDialog* InfoDialog() const;
    // The Info dialog, made and shown when none is open.
    CInfoDialog* GetInfoDialog();
    // Tests put a dialog of their own in place.
    void SetInfoDialog(CInfoDialog* dialog);
    // The Info dialog tells the frame it is gone.
    void OnInfoDialogClosed();
    // Closes the Info dialog at once, if one is open.
    void CloseInfoDialog();

    bool HasSelection() const { return hasSelection_; }
    void SetHasSelection(bool flag);

    // The ground-position pane shows the text, its width following the text.
    void SetGroundPosition(const QString& text);
    QString GroundPosition() const;

    void UpdateCommandUI() override;

    // The recent-file entries of the File menu.
    static constexpr int kRecentEntries = 4;
    void showRecentFiles();
    // The Window menu's entries of the open document windows, after its commands: one a window,
    // numbered, the active one checked; choosing one activates its window.
    void showWindowList();

private:
    void buildMenus();
    void buildToolBar();
    void addToolCommand(int id, lookwin::ToolMode tool, const QString& text);
    void newWindow();

    QString lastSourceFormat_;
    QString lastSourceDataset_;
    QStringList keptDirectives_;
    lookwin::ToolMode tool_ = lookwin::ToolNone;
    bool hasSelection_ = false;
    QPointer<CInfoDialog> infoDialog_;
    QLabel* groundPosition_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    std::vector<QAction*> windowEntries_;
};
