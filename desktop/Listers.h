#pragma once
// Lister runs: the small console tools that list tables, layers, schemas or data sources write one
// item a line into an output file named last on their command line. A run makes that file (private,
// holding one empty line), starts the tool on a thread behind a modal wait form with an Abort
// button, reads the tool's console output to its end, and hands back the file's name. A tool that
// ends with a non-zero exit code has failed (a wrong database, no connection): what it said on its
// console is shown. The result of the last run of each wait unit is cached under its connection; a
// failed start, a failed tool and an aborted run are not cached.
//
// A password reaches the suite's own tools on their standard input, "-" standing in its place on the
// command line, which every user of the machine can read; an outside tool (sdoprobe) still takes it
// as an argument. Every text shown masks it, and the cache key that holds it is never shown or logged.

#include "spawn.h"

#include "vcl/Classes.h"
#include "vcl/Forms.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <vector>

#include "process.h"

class QGroupBox;
class QListWidget;
class QPushButton;

struct TListerArgument {
    QString Value;
    bool Quoted = false; // shown in double quotes
    bool Secret = false; // shown masked
};

// A tool's command line without the output file, which the run appends.
struct TListerCommand {
    QString Program;
    std::vector<TListerArgument> Arguments;
    bool TwoBlanksBeforeFile = false; // the DB2 tools are shown "ownerscout s u p  file"
    bool SecretOnInput = false;       // the tool reads a password given as "-" on its standard input

    // The argv: one element a value, no quotes, the file last; a secret is "-" for a tool that reads
    // it on its standard input.
    TCommandLine Argv(const QString& OutputFile) const;
    // What the tool reads on its standard input: the secret and a line end, or nothing.
    QByteArray Input() const;
    // The command as the translator shows it, secrets masked.
    QString Shown(const QString& OutputFile) const;
    // The command up to the file, secrets included: a cache key, never shown.
    QString Key() const;
};

// The tools' command lines.
TListerCommand UrlscoutCommand(const QString& Url);
TListerCommand LayerscoutCommand(const QString& Server, const QString& Instance, const QString& Dataset,
                                 const QString& User, const QString& Password);
TListerCommand TabscoutCommand(const QString& Database, bool SpatialTablesOnly);
// sdoscout in Oracle 8i mode, else sdoprobe.
TListerCommand SdoscoutCommand(const QString& Service, const QString& User, const QString& Password,
                               bool Oracle8i);
TListerCommand DsnscoutCommand();
TListerCommand OwnerscoutCommand(const QString& Server, const QString& User, const QString& Password);
TListerCommand RelscoutCommand(const QString& Server, const QString& User, const QString& Password,
                               const QString& Schema);

// What a wait unit keeps for the life of the process.
struct TListerUnitState {
    QString ErrorText; // why the last run failed (no start, or the tool's own text), "" when it did not
    QString TempFile;  // the output file of the current run; emptied by Abort
    QString CachedKey; // the connection whose result is cached, "" for none
    vcl::TStringList CachedList;
};

enum class TListerUnit { OGDILayers, Layers, SwareLayers, Ora8Layers, CatchOutput };
TListerUnitState& ListerUnit(TListerUnit Unit);
// Every wait unit back to its state at program start (for tests).
void ResetListerUnits();

// Runs one tool: up to StartTries starts StartDelayMs apart, then reads its output to the end and
// waits for it to end. Abort, from any thread, keeps a start from happening and kills the tool this
// thread started while it runs; no other process is ever signalled.
class TListThread : public vcl::TThread {
public:
    static constexpr int StartTries = 10;
    static constexpr int StartDelayMs = 100;
    // The last lines of a failed tool's output that its error text keeps.
    static constexpr int ErrorLines = 20;

    // ErrorText receives the start failure, or the failed tool's text (its last non-empty output
    // lines, or its exit code when it said nothing); it is read once the thread has ended.
    TListThread(TCommandLine Argv, QString Shown, QString& ErrorText, QByteArray Input = {});
    void Abort();

protected:
    void Execute() override;

private:
    bool startTool();
    // The tool's output to its end: its last ErrorLines non-empty lines.
    QStringList readOutput();

    TCommandLine argv_;
    QByteArray input_;
    QString shown_;
    QString& errorText_;
    std::mutex mutex_;
    bool aborted_ = false;
    vkxos::PipedChild child_;
};
// The generic unit's name for the same thread.
using TRunningThread = TListThread;

// The modal wait form of a wait unit: shows the connection, runs the tool (or reuses the cache) and
// closes when the tool has ended or Abort was pressed.
class TListerWaitForm : public vcl::TForm {
public:
    // Prefix starts the output file's name; FailureText leads the start-failure box.
    TListerWaitForm(QWidget* Owner, TListerUnit Unit, const QString& Prefix, const QString& Caption,
                    const QString& FailureText);

    QPushButton* AbortButton = nullptr;
    void AbortButtonClick();

protected:
    // A disabled edit showing a part of the connection, in the connection group.
    void AddConnectionField(const QString& Label, const char* Name, const QString& Value);
    // Runs the command unless Key is cached (and not Forced): the output file, "" after Abort.
    QString Run(const TListerCommand& Command, const QString& Key, bool Force = false);
    void reject() override; // Escape and the window's close button abort
    QGroupBox* Connection = nullptr;
    bool CloseOnAbort = false;

private:
    TListerUnitState& unit_;
    QString prefix_;
    QString failureText_;
    TListThread* thread_ = nullptr;
};

// A modal pick list: the items of a lister's output file, several selectable; OK needs one selected.
// After it closes, by either button, the selected items in list order joined by ":" are the result.
class TPickListForm : public vcl::TForm {
public:
    TPickListForm(QWidget* Owner, const QString& Caption, const char* ListName, const QString& NoneSelected,
                  bool WithRefresh = false);

    QListWidget* List = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* RefreshButton = nullptr; // only with WithRefresh

    void OkButtonClick();

protected:
    // Shows Items and returns the selection joined by ":"; Refreshed tells whether Refresh closed it.
    QString Choose(const QStringList& Items);
    bool Refreshed = false;

private:
    QString noneSelected_;
};

// The lines of an output file, which is deleted after reading.
QStringList TakeListerOutput(const QString& FileName);
// The selected items in list order joined by ":".
QString JoinedSelection(const QListWidget& List);
