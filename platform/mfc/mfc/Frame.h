#pragma once
// The multi-document main frame (menus, tool bar, status bar with its message pane, the area of the
// document windows) and the document child frame. Commands of menus and tool bar route through the
// active view, its document, the active child frame, the main frame and the application; after each
// command, each activation change and before a menu shows, the update pass sets every command's
// enabled and checked state. Closing the application's main frame closes every document and ends the
// message loop.

#include "CmdTarget.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMdiSubWindow>

#include <map>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;

namespace mfc {

class CDocument;
class CView;

class CMDIChildWnd : public QMdiSubWindow, public CCmdTarget {
public:
    CMDIChildWnd();
    CView* GetView() const;
    // Shows the frame of a new document or view; by default at the size it has.
    virtual void ActivateFrame() { show(); }

protected:
    void closeEvent(QCloseEvent* event) override;
};

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    void AddChild(CMDIChildWnd* child);
    CMDIChildWnd* MDIGetActive() const;
    CView* GetActiveView() const;
    CDocument* GetActiveDocument() const;
    std::vector<CMDIChildWnd*> Children() const;

    // The status bar's message pane; it shows with the next paint.
    void SetMessageText(const QString& text);
    // Paints now what waits to be painted in the frame: long work on the user-interface thread, whose
    // events wait, shows its progress this way.
    void UpdateWindow();
    // The message pane says the program is idle.
    void SetIdleMessage() { SetMessageText(kIdleMessage); }
    static constexpr const char* kIdleMessage = "Ready";
    QString GetMessageText() const;

    // A command in a menu (and the tool bar when asked): text is "menu text" or "prompt\ntip".
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key = {});
    void AddToolButton(int id);
    QAction* CommandAction(int id) const;
    // A menu entry of its own for a command that is on the tool bar too: it runs the command and
    // follows its text and enabled state, but is shown or hidden apart from the tool-bar button.
    QAction* AddMenuEntry(QMenu* menu, int id);
    // The command's own menu entry, null when it has none.
    QAction* MenuEntry(int id) const;
    // Runs the command through the routing chain; false when nobody handled it.
    bool ExecuteCommand(int id);
    virtual void UpdateCommandUI();

    QMdiArea* MdiArea() const { return mdi_; }
    // Files dropped on the frame are opened as documents.
    void DragAcceptFiles(bool accept = true) { setAcceptDrops(accept); }
    QLabel* AddStatusPane(const QString& name, const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::vector<CCmdTarget*> routingChain() const;

    QMdiArea* mdi_;
    QToolBar* toolBar_;
    QLabel* message_;
    std::map<int, QAction*> actions_;
    std::map<int, QAction*> menuEntries_;
};

} // namespace mfc
