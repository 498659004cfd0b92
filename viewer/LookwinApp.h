#pragma once
// The viewer's application: start-up over one engine session (its log file beside the program, the
// engine's dialog object), the command line, About and the end. Every document shares the session
// and the dialog object.
//
// Command line (the arguments joined by blanks):
// - empty: no document;
// - "@format@dataset": the pair becomes the last source and a document asks the source prompt preset
//   with it (the dataset part may hold blanks and further "@"); "@" without a second "@" is taken as
//   an empty command line;
// - anything else: a document file to open, then the source prompt with that dataset.

#include "mfc/WinApp.h"
#include "vkxinterfaces.h"

#include <QHash>
#include <QString>

#include <functional>

struct StartCommand {
    enum class Kind { None, Source, File };
    Kind kind = Kind::None;
    QString format, dataset, file;
};

StartCommand ParseStartCommand(const QString& commandLine);

// How the session is made and ended: the engine library's exports unless a test replaces them.
struct SessionFunctions {
    std::function<int(IVKXSession**)> create = VKX_createSession;
    std::function<int(IVKXSession**)> destroy = VKX_destroySession;
};

class CLookwinApp : public mfc::CWinApp {
public:
    explicit CLookwinApp(SessionFunctions sessionFunctions = {});
    ~CLookwinApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    void OnAppAbout();
    mfc::CDocument* OpenDocumentFile(const QString& pathName) override;

    IVKXSession* Session() const { return session_; }
    IVKXDialog* Dialog() const { return dialog_; }
    const QString& Title() const { return title_; }
    // The running program's full path, and its folder with a trailing "/".
    const QString& ProgramPath() const { return programPath_; }
    const QString& ProgramFolder() const { return programFolder_; }
    // Tests run the viewer as another program file.
    void SetProgramPath(const QString& path);
    // Where the log file went.
    const QString& LogFilePath() const { return logFilePath_; }

    // A dataset file a document opened becomes a recent file with its format, which presets the
    // source prompt when the file is opened again; the formats are kept with the recent-file list.
    void AddToRecentFiles(const QString& dataset, const QString& format);
    // The format a recent file was opened with, "" for another file.
    QString RecentFormat(const QString& dataset) const;

private:
    bool StartSession();
    bool PointLogFile();
    void ProcessCommandLine();
    void ShowSessionError();
    void LoadRecentFormats();
    void SaveRecentFormats();

    SessionFunctions sessionFunctions_;
    IVKXSession* session_ = nullptr;
    QString programPath_;
    QString programFolder_;
    QString title_;
    IVKXDialog* dialog_ = nullptr;
    QString logFilePath_;
    QHash<QString, QString> recentFormats_;
};

// The application object, null when none exists.
CLookwinApp* LookwinApp();
