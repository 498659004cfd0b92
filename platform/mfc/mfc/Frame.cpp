/*
 * Routes commands and keeps their actions in step with the targets that can handle them now. A
 * triggered action or menu entry calls ExecuteCommand, which offers the id along routingChain
 * until one target handles it; UpdateCommandUI then asks a freshly built chain about each entry of
 * actions_. The chain starts from MDIGetActive, so a closing child hides itself before it releases
 * its document. Menu entries get no update pass of their own: they follow the changed signal of
 * their command's action.
 */
#include "Frame.h"

#include "DocTemplate.h"
#include "Document.h"
#include "View.h"
#include "WinApp.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>

namespace mfc {

CMDIChildWnd::CMDIChildWnd()
{
    // Closing then deletes the frame, and with it the view it holds, instead of just hiding it.
    setAttribute(Qt::WA_DeleteOnClose);
}

CView* CMDIChildWnd::GetView() const
{
    return dynamic_cast<CView*>(widget());
}

void CMDIChildWnd::closeEvent(QCloseEvent* event)
{
    CView* view = GetView();
    CDocument* document = view ? view->GetDocument() : nullptr;
    // Hidden until it goes, so that no command is routed to its view meanwhile.
    hide();
    if (document) {
        // Detaching first makes the list tell whether this was the last view: with two views it
        // still holds one and the document stays open. CloseDocument then finds no view left, so
        // it does not schedule this frame for deletion a second time.
        view->SetDocument(nullptr);
        if (document->Views().empty() && document->GetDocTemplate())
            document->GetDocTemplate()->CloseDocument(document);
    }
    QMdiSubWindow::closeEvent(event);
    if (auto* mainFrame = dynamic_cast<CMDIFrameWnd*>(window()))
        mainFrame->UpdateCommandUI();
}

CMDIFrameWnd::CMDIFrameWnd() : mdi_(new QMdiArea(this)), toolBar_(addToolBar("Standard")), message_(new QLabel(kIdleMessage))
{
    setCentralWidget(mdi_);
    toolBar_->setObjectName("ToolBar");
    message_->setObjectName("MessagePane");
    statusBar()->addWidget(message_, 1);
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommandUI(); });
    // When a command's prompt leaves the status bar, the message pane says the program is idle.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            message_->setText(kIdleMessage);
    });
}

CMDIFrameWnd::~CMDIFrameWnd()
{
    // The document windows go after the actions: no update pass on the way.
    disconnect(mdi_, nullptr, this, nullptr);
    // Only the pointers are dropped here. The actions are children of the frame, and Qt deletes
    // them with it.
    actions_.clear();
    menuEntries_.clear();
}

QLabel* CMDIFrameWnd::AddStatusPane(const QString& name, const QString& text)
{
    auto* pane = new QLabel(text);
    pane->setObjectName(name);
    statusBar()->addPermanentWidget(pane);
    return pane;
}

void CMDIFrameWnd::AddChild(CMDIChildWnd* child)
{
    // The area takes ownership of the child and uses it as it is, since it already is a
    // QMdiSubWindow.
    mdi_->addSubWindow(child);
}

// A window not shown yet counts as hidden too. The explicit show/hide attribute tells it from one
// that was hidden by a call, so a new frame can already be the active one.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive() const
{
    QMdiSubWindow* active = mdi_->activeSubWindow();
    // There is no active subwindow while the application is inactive; the current one keeps
    // commands aimed at the same view.
    if (!active && !mdi_->subWindowList().isEmpty())
        active = mdi_->currentSubWindow();
    // A window being closed is hidden until it goes: its view commands nothing.
    if (active && active->isHidden() && active->testAttribute(Qt::WA_WState_ExplicitShowHide))
        return nullptr;
    return dynamic_cast<CMDIChildWnd*>(active);
}

CView* CMDIFrameWnd::GetActiveView() const
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetView() : nullptr;
}

CDocument* CMDIFrameWnd::GetActiveDocument() const
{
    CView* view = GetActiveView();
    return view ? view->GetDocument() : nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::Children() const
{
    std::vector<CMDIChildWnd*> children;
    for (QMdiSubWindow* window : mdi_->subWindowList())
        if (auto* child = dynamic_cast<CMDIChildWnd*>(window))
            children.push_back(child);
    return children;
}

void CMDIFrameWnd::SetMessageText(const QString& text)
{
    message_->setText(text);
}

void CMDIFrameWnd::UpdateWindow()
{
    // Sends just this frame's queued update request. Other posted events stay in the queue, so the
    // running work is not interrupted by them.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

QString CMDIFrameWnd::GetMessageText() const
{
    return message_->text();
}

QAction* CMDIFrameWnd::AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key)
{
    // With "Open a file\nOpen" the break is at 11: the action's text becomes "Open" and its status
    // tip "Open a file". Without a break the whole text is the menu text and no tip is set.
    const qsizetype lineBreak = text.indexOf('\n');
    auto* action = new QAction(lineBreak < 0 ? text : text.mid(lineBreak + 1), this);
    if (lineBreak >= 0)
        action->setStatusTip(text.left(lineBreak));
    action->setShortcut(key);
    action->setObjectName(QString("Command%1").arg(id));
    connect(action, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    if (menu)
        menu->addAction(action);
    actions_[id] = action;
    return action;
}

void CMDIFrameWnd::AddToolButton(int id)
{
    // An id without a registered command adds a separator, so AddCommand has to come before this
    // call for a real button.
    if (QAction* action = CommandAction(id))
        toolBar_->addAction(action);
    else
        toolBar_->addSeparator();
}

QAction* CMDIFrameWnd::CommandAction(int id) const
{
    const auto found = actions_.find(id);
    return found == actions_.end() ? nullptr : found->second;
}

QAction* CMDIFrameWnd::AddMenuEntry(QMenu* menu, int id)
{
    QAction* command = CommandAction(id);
    // The entry copies from an existing action, so AddCommand must have run for this id; otherwise
    // the result is null.
    if (!command || !menu)
        return nullptr;
    auto* entry = new QAction(command->text(), this);
    entry->setStatusTip(command->statusTip());
    entry->setObjectName(QString("MenuCommand%1").arg(id));
    entry->setEnabled(command->isEnabled());
    // The menu shows the command's key; the key itself stays the command's (one action a key).
    entry->setShortcut(command->shortcut());
    entry->setShortcutContext(Qt::WidgetShortcut);
    // The entry is the connection's context, so the link ends when the entry is deleted and the
    // lambda cannot touch a dead one.
    connect(command, &QAction::changed, entry, [entry, command] {
        entry->setText(command->text());
        entry->setEnabled(command->isEnabled());
    });
    connect(entry, &QAction::triggered, this, [this, id] { ExecuteCommand(id); });
    menu->addAction(entry);
    menuEntries_[id] = entry;
    return entry;
}

QAction* CMDIFrameWnd::MenuEntry(int id) const
{
    const auto found = menuEntries_.find(id);
    return found == menuEntries_.end() ? nullptr : found->second;
}

std::vector<CCmdTarget*> CMDIFrameWnd::routingChain() const
{
    std::vector<CCmdTarget*> chain;
    CMDIChildWnd* child = MDIGetActive();
    if (CView* view = child ? child->GetView() : nullptr) {
        chain.push_back(view);
        if (view->GetDocument())
            chain.push_back(view->GetDocument());
    }
    if (child)
        chain.push_back(child);
    // The frame is in the chain even with no child open, so its own commands work without a
    // document.
    chain.push_back(const_cast<CMDIFrameWnd*>(this));
    if (CWinApp* app = AfxGetApp())
        chain.push_back(app);
    return chain;
}

bool CMDIFrameWnd::ExecuteCommand(int id)
{
    bool handled = false;
    // The loop stops right at the target that handled the command. Its handler may have closed a
    // document, so the later pointers of this chain are not touched again.
    for (CCmdTarget* target : routingChain())
        if (target->OnCmdMsg(id)) {
            handled = true;
            break;
        }
    UpdateCommandUI();
    return handled;
}

void CMDIFrameWnd::UpdateCommandUI()
{
    const std::vector<CCmdTarget*> chain = routingChain();
    for (const auto& [id, action] : actions_) {
        // Each command starts disabled and unchecked, and stays so when no target answers.
        CCmdUI ui(id);
        for (CCmdTarget* target : chain)
            if (target->OnUpdateCmdUI(ui))
                break;
        action->setEnabled(ui.enabled);
        // Checkable comes first because Qt ignores setChecked(true) on an action that is not
        // checkable. Once checkable, an action stays so, and a false state only clears its mark.
        action->setCheckable(ui.checked || action->isCheckable());
        action->setChecked(ui.checked);
    }
}

void CMDIFrameWnd::closeEvent(QCloseEvent* event)
{
    CWinApp* app = AfxGetApp();
    if (app)
        app->CloseAllDocuments();
    QMainWindow::closeEvent(event);
    // The main window's end is the program's, whatever other windows (a modeless dialog without
    // owner) are still open: they go with the application's end.
    if (app && event->isAccepted() && app->m_pMainWnd.get() == this)
        QCoreApplication::quit();
}

void CMDIFrameWnd::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if the drag was accepted on entering, so drags without URLs end
    // here.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void CMDIFrameWnd::dropEvent(QDropEvent* event)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return;
    event->acceptProposedAction();
    // URLs that are not local files are skipped; each local one is opened on its own.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            app->OpenDocumentFile(url.toLocalFile());
}

} // namespace mfc
