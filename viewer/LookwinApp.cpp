#include "LookwinApp.h"

#include "ChildFrame.h"
#include "FeatureView.h"
#include "MainFrame.h"
#include "Resource.h"
#include "VKXDocument.h"
#include "mfc/DocTemplate.h"
#include "registry.h"

#include <csignal>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace mfc;
using namespace lookwin;

namespace {

// OLE starts a server program with one of these; there is no OLE here, so they start the viewer
// without a document.
bool isServerOption(const QString& commandLine)
{
    for (const char* option : {"Embedding", "Automation"})
        if (commandLine == QString("-") + option || commandLine == QString("/") + option)
            return true;
    return false;
}

// The user's state folder, for a log that cannot lie beside the program.
QString stateFolder()
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state))
        return state + "/vkx/";
    return QDir::homePath() + "/.local/state/vkx/";
}

// Beside the recent-file list, the format each of its files was opened with.
constexpr const char* kRecentFormatsKey = "vkxlook\\Recent File Formats";

} // namespace

StartCommand ParseStartCommand(const QString& commandLine)
{
    StartCommand command;
    if (commandLine.isEmpty() || isServerOption(commandLine))
        return command;
    if (commandLine.startsWith('@')) {
        const QString rest = commandLine.mid(1);
        const qsizetype at = rest.indexOf('@');
        if (at < 0)
            return command;
        command.kind = StartCommand::Kind::Source;
        command.format = rest.left(at);
        command.dataset = rest.mid(at + 1);
        return command;
    }
    command.kind = StartCommand::Kind::File;
    command.file = commandLine;
    return command;
}

CLookwinApp* LookwinApp()
{
    return dynamic_cast<CLookwinApp*>(AfxGetApp());
}

CLookwinApp::CLookwinApp(SessionFunctions sessionFunctions)
    : CWinApp("vkxlook"), sessionFunctions_(std::move(sessionFunctions)), title_(kAppTitle)
{
}

CLookwinApp::~CLookwinApp()
{
    // Documents hold engine objects of the session: they go first.
    CloseAllDocuments();
}

void CLookwinApp::SetProgramPath(const QString& path)
{
    programPath_ = path;
    programFolder_ = path.left(path.lastIndexOf('/') + 1);
}

bool CLookwinApp::InitInstance()
{
    // Past the file-size limit a write of Save As then fails (EFBIG) as on a full disk, and says so,
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    LoadStdProfileSettings(CMainFrame::kRecentEntries);
    LoadRecentFormats();
    auto mainFrame = std::make_unique<CMainFrame>();
    m_pMainWnd = std::move(mainFrame);
    AddDocTemplate(std::make_unique<CDocTemplate>(
        kDocName, [] { return std::make_unique<CVKXDocument>(); }, [] { return new CChildFrame; },
        [] { return new CFeatureView; }));
    OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    m_pMainWnd->DragAcceptFiles();
    m_pMainWnd->show();
    m_pMainWnd->UpdateCommandUI();

    if (programPath_.isEmpty())
        SetProgramPath(QCoreApplication::applicationFilePath());
    if (!StartSession())
        return false;
    ProcessCommandLine();
    return true;
}

void CLookwinApp::ShowSessionError()
{
    AfxMessageBox(QString::fromUtf8(session_->lastErrorMessage()), MB_OK | MB_ICONSTOP);
}

bool CLookwinApp::StartSession()
{
    if (sessionFunctions_.create(&session_) != 0 || !session_) {
        session_ = nullptr;
        AfxMessageBox("Error creating VKX Session", MB_OK | MB_ICONSTOP);
        return false;
    }
    if (session_->init(0) != 0) {
        ShowSessionError();
        return false;
    }
    if (!PointLogFile()) {
        ShowSessionError();
        return false;
    }
    if (session_->createDialog(&dialog_) != 0) {
        dialog_ = nullptr;
        ShowSessionError();
        return false;
    }
    return true;
}

bool CLookwinApp::PointLogFile()
{
    IVKXLogFile* log = session_->logFile();
    if (!log)
        return false;
    logFilePath_ = programFolder_ + kLogFileName;
    if (log->setFileName(logFilePath_.toUtf8().constData(), 0) == 0)
        return true;
    // An installed program's folder is seldom writable by its users.
    const QString folder = stateFolder();
    QDir().mkpath(folder);
    logFilePath_ = folder + kLogFileName;
    return log->setFileName(logFilePath_.toUtf8().constData(), 0) == 0;
}

void CLookwinApp::ProcessCommandLine()
{
    const StartCommand command = ParseStartCommand(m_lpCmdLine);
    switch (command.kind) {
    case StartCommand::Kind::None:
        break;
    case StartCommand::Kind::Source:
        if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd.get()))
            frame->RememberSource(command.format, command.dataset);
        OpenDocumentFile(programPath_);
        break;
    case StartCommand::Kind::File:
        OpenDocumentFile(command.file);
        break;
    }
}

CDocument* CLookwinApp::OpenDocumentFile(const QString& pathName)
{
    // The recent files are the datasets documents opened (the document adds its own), not the names
    // the documents were asked for: the program's own path, or a file whose prompt chose another.
    return DocTemplate() ? DocTemplate()->OpenDocumentFile(pathName) : nullptr;
}

void CLookwinApp::OnAppAbout()
{
    if (dialog_)
        dialog_->about(title_.toUtf8().constData());
}

int CLookwinApp::ExitInstance()
{
    // The Info dialog's features are the session's.
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd.get()))
        frame->CloseInfoDialog();
    CloseAllDocuments();
    if (dialog_ && session_)
        session_->destroyDialog(&dialog_);
    dialog_ = nullptr;
    if (session_) {
        if (sessionFunctions_.destroy(&session_) != 0)
            return 0;
        session_ = nullptr;
    }
    SaveRecentFormats();
    return CWinApp::ExitInstance();
}

void CLookwinApp::AddToRecentFiles(const QString& dataset, const QString& format)
{
    AddToRecentFileList(dataset);
    recentFormats_[dataset] = format;
}

QString CLookwinApp::RecentFormat(const QString& dataset) const
{
    return RecentFiles().contains(dataset) ? recentFormats_.value(dataset) : QString();
}

// The format of each recent file, by the file's place in the list.
void CLookwinApp::LoadRecentFormats()
{
    const vkxos::Registry registry(vkxos::RegistryHive::CurrentUser);
    recentFormats_.clear();
    for (int i = 0; i < RecentFiles().size(); ++i)
        if (const auto format = registry.readString(kRecentFormatsKey, "Format" + std::to_string(i + 1)))
            recentFormats_[RecentFiles()[i]] = QString::fromStdString(*format);
}

void CLookwinApp::SaveRecentFormats()
{
    std::vector<vkxos::Registry::Value> values;
    for (int i = 0; i < CMainFrame::kRecentEntries; ++i)
        values.push_back({"Format" + std::to_string(i + 1),
                          i < RecentFiles().size() ? recentFormats_.value(RecentFiles()[i]).toStdString() : std::string()});
    vkxos::Registry(vkxos::RegistryHive::CurrentUser).writeStrings(kRecentFormatsKey, values);
}
