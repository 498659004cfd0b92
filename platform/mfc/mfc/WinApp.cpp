/*
 * Runs an MFC-style application on Qt: Run starts the instance, enters the Qt event loop only if a
 * main window is visible by then, closes the documents and leaves through ExitInstance. New and
 * opened files both go to the first registered template, and a successful open puts the path at
 * the front of the recent list. That list is read from the registry by LoadStdProfileSettings and
 * written back by ExitInstance, so changes in between live only in memory.
 */
#include "WinApp.h"

#include "DocTemplate.h"
#include "Document.h"
#include "Frame.h"
#include "Print.h"
#include "registry.h"

#include <QApplication>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrinter>

namespace mfc {

namespace {

CWinApp*& currentApp()
{
    static CWinApp* app = nullptr;
    return app;
}

} // namespace

CWinApp* AfxGetApp()
{
    return currentApp();
}

CWinApp::CWinApp(QString appName) : appName_(std::move(appName))
{
    currentApp() = this;
    QStringList args = QCoreApplication::arguments();
    if (!args.isEmpty())
        args.removeFirst();
    m_lpCmdLine = args.join(' ');
}

CWinApp::~CWinApp()
{
    // The templates hold the raw frame pointer from AddDocTemplate, so they go before the window.
    // Both go while AfxGetApp still answers this object.
    templates_.clear();
    m_pMainWnd.reset();
    // A later application object may have taken the slot; only its own entry is cleared.
    if (currentApp() == this)
        currentApp() = nullptr;
}

QString CWinApp::recentFileKey() const
{
    return appName_ + "\\Recent File List";
}

void CWinApp::LoadStdProfileSettings(int maxRecentFiles)
{
    maxRecentFiles_ = maxRecentFiles;
    for (int i = 0; i < maxRecentFiles; ++i) {
        // The handlers capture the position, not the path, so they follow the list as it is
        // reordered.
        OnCommand(ID_FILE_MRU_FILE1 + i, [this, i] { OpenRecentFile(i); });
        OnUpdateCommand(ID_FILE_MRU_FILE1 + i, [this, i](CCmdUI& ui) { ui.Enable(i < recentFiles_.size()); });
    }
    recentFiles_.clear();
    const vkxos::Registry registry(vkxos::RegistryHive::CurrentUser);
    // Registry values count from 1, the list from 0. Empty values are skipped, so File1 "a", File2
    // "", File3 "b" loads as a, b.
    for (int i = 1; i <= maxRecentFiles; ++i)
        if (const auto file = registry.readString(recentFileKey().toStdString(), "File" + std::to_string(i));
            file && !file->empty())
            recentFiles_.append(QString::fromStdString(*file));
}

void CWinApp::AddToRecentFileList(const QString& pathName)
{
    if (maxRecentFiles_ <= 0 || pathName.isEmpty())
        return;
    // With a limit of 3 and the list a, b, c, adding b gives b, a, c, and adding d instead gives
    // d, a, b.
    recentFiles_.removeAll(pathName);
    recentFiles_.prepend(pathName);
    while (recentFiles_.size() > maxRecentFiles_)
        recentFiles_.removeLast();
}

int CWinApp::ExitInstance()
{
    if (maxRecentFiles_ > 0) {
        vkxos::Registry registry(vkxos::RegistryHive::CurrentUser);
        // Unused slots are overwritten with empty strings, so entries of a longer earlier list do
        // not come back at the next load.
        for (int i = 1; i <= maxRecentFiles_; ++i)
            registry.writeString(recentFileKey().toStdString(), "File" + std::to_string(i),
                                 i <= recentFiles_.size() ? recentFiles_[i - 1].toStdString() : std::string());
    }
    return 0;
}

int CWinApp::Run()
{
    if (InitInstance() && m_pMainWnd && m_pMainWnd->isVisible())
        QApplication::exec();
    CloseAllDocuments();
    return ExitInstance();
}

void CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate)
{
    // The frame is read once, here, so m_pMainWnd must be set before a template is added.
    docTemplate->SetMainFrame(m_pMainWnd.get());
    templates_.push_back(std::move(docTemplate));
}

void CWinApp::OnFileNew()
{
    if (CDocTemplate* docTemplate = DocTemplate())
        docTemplate->OpenDocumentFile(QString());
}

QString CWinApp::PromptFileName()
{
    return QFileDialog::getOpenFileName(m_pMainWnd.get(), "Open");
}

void CWinApp::OnFileOpen()
{
    const QString name = PromptFileName();
    if (!name.isEmpty())
        OpenDocumentFile(name);
}

CDocument* CWinApp::OpenDocumentFile(const QString& pathName)
{
    CDocTemplate* docTemplate = DocTemplate();
    if (!docTemplate)
        return nullptr;
    CDocument* document = docTemplate->OpenDocumentFile(pathName);
    if (document && !pathName.isEmpty())
        AddToRecentFileList(pathName);
    return document;
}

void CWinApp::OpenRecentFile(int index)
{
    if (index < 0 || index >= recentFiles_.size())
        return;
    // A copy, because opening the file reorders recentFiles_ while the path is still needed.
    const QString pathName = recentFiles_[index];
    // An entry that no longer opens leaves the list.
    if (!OpenDocumentFile(pathName))
        recentFiles_.removeAll(pathName);
}

QPrinter& CWinApp::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

namespace {

QtMessageHandler toolkitHandler = nullptr;

// Without an installed printer the printer is a file printer (PDF), whose page setup the dialog
// serves all the same; its warning that it serves only installed printers goes nowhere.
void withoutFilePrinterWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg && text.startsWith("QPageSetupDialog: Cannot be used on non-native printers"))
        return;
    if (toolkitHandler)
        toolkitHandler(type, context, text);
}

} // namespace

void CWinApp::OnFilePrintSetup()
{
    // The filter is in place only while the dialog is constructed; the former handler is back
    // before it runs.
    toolkitHandler = qInstallMessageHandler(withoutFilePrinterWarning);
    QPageSetupDialog dialog(&Printer(), m_pMainWnd.get());
    qInstallMessageHandler(toolkitHandler);
    DoPrintDialog(PrintDialogKind::PageSetup, dialog, Printer());
}

void CWinApp::CloseAllDocuments()
{
    for (const auto& docTemplate : templates_)
        docTemplate->CloseAllDocuments();
}

} // namespace mfc
