#pragma once
// The application object: start-up (InitInstance), the message loop, the end (ExitInstance), the
// command line, the document templates, the standard file commands and the recent-file list (kept
// in the current user's registry store under "<application>\Recent File List", its entries the
// commands ID_FILE_MRU_FILE1 and on) and the printer, whose setup holds from one print to the next.

#include "CmdTarget.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QPrinter;

namespace mfc {

class CDocTemplate;
class CDocument;
class CMDIFrameWnd;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(QString appName);
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;
    ~CWinApp() override;

    // False ends the program (ExitInstance still runs).
    virtual bool InitInstance() { return true; }
    // Saves the recent-file list; the exit code.
    virtual int ExitInstance();
    // InitInstance, the message loop while the main window lives, every document's end, ExitInstance.
    int Run();

    // The text after the program name: the arguments joined by single blanks.
    QString m_lpCmdLine;
    std::unique_ptr<CMDIFrameWnd> m_pMainWnd;
    QString AppName() const { return appName_; }

    void AddDocTemplate(std::unique_ptr<CDocTemplate> docTemplate);
    CDocTemplate* DocTemplate() const { return templates_.empty() ? nullptr : templates_.front().get(); }

    void LoadStdProfileSettings(int maxRecentFiles);
    void AddToRecentFileList(const QString& pathName);
    const QStringList& RecentFiles() const { return recentFiles_; }
    // A recent-file entry (0 the latest); one that fails to open is dropped from the list.
    void OpenRecentFile(int index);

    // File > New: a new document of the template.
    void OnFileNew();
    // File > Open: asks for a file, then opens it.
    void OnFileOpen();
    virtual CDocument* OpenDocumentFile(const QString& pathName);
    void CloseAllDocuments();

    // The printer every print and preview uses, made at the first need.
    QPrinter& Printer();
    // File > Print Setup: the page setup dialog on the printer.
    void OnFilePrintSetup();

protected:
    // The file to open, or "" when the user cancelled.
    virtual QString PromptFileName();

private:
    QString recentFileKey() const;

    QString appName_;
    std::vector<std::unique_ptr<CDocTemplate>> templates_;
    QStringList recentFiles_;
    int maxRecentFiles_ = 0;
    std::unique_ptr<QPrinter> printer_;
};

// The one application object, null when none exists.
CWinApp* AfxGetApp();

} // namespace mfc
