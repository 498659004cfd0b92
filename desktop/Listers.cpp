/*
 * Describes the lister tools' command lines, runs one tool at a time for a modal wait form and
 * turns the file it writes into items to pick from. One TListerCommand is the source of the
 * process arguments, the standard input, the masked display text and the cache key, so these stay
 * in step. TListerWaitForm::Run creates the output file, fills it from the unit's cache when the
 * key matches, and otherwise starts a TListThread and stays in ShowModal until the form closes.
 * Error text, current file name and cached list live in the unit's state, which outlives the
 * forms; the thread writes the error text, and Run reads it only after WaitFor.
 */
#include "Listers.h"

#include "FormParts.h"

#include "tempfile.h"

#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <unistd.h>

using namespace vcl;

namespace {

// A masked secret shows nothing of the password, not even its length.
const QString secretMask = "********";

// The array is indexed by the value of TListerUnit, so its size must grow with that enumeration. A
// static inside the function is built on first use and does not depend on the order of start-up.
std::array<TListerUnitState, 5>& units()
{
    static std::array<TListerUnitState, 5> all;
    return all;
}

TListerArgument plain(const QString& value)
{
    return {value, false, false};
}

TListerArgument quoted(const QString& value)
{
    return {value, true, false};
}

TListerArgument secret(const QString& value, bool quote = false)
{
    return {value, quote, true};
}

bool writeWhole(int fd, const QByteArray& bytes)
{
    // A write may take only part of the bytes: of 10 bytes with 4 taken, the next round writes 6
    // from offset 4.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since a write that makes no progress would keep the loop
        // running for ever.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

QByteArray linesOf(const TStringList& list)
{
    QByteArray bytes;
    for (const QString& item : list.Items())
        bytes += item.toUtf8() + '\n';
    return bytes;
}

} // namespace

// ---- command lines ----

TCommandLine TListerCommand::Argv(const QString& OutputFile) const
{
    TCommandLine argv{Program};
    // An empty secret also becomes "-", and Input still sends an empty line for it, so the tool
    // finds one line for each "-".
    for (const TListerArgument& argument : Arguments)
        argv.append(argument.Secret && SecretOnInput ? "-" : argument.Value);
    argv.append(OutputFile);
    return argv;
}

QByteArray TListerCommand::Input() const
{
    QByteArray input;
    for (const TListerArgument& argument : Arguments)
        if (argument.Secret && SecretOnInput)
            input += argument.Value.toUtf8() + '\n';
    return input;
}

QString TListerCommand::Shown(const QString& OutputFile) const
{
    QString text = Program;
    for (const TListerArgument& argument : Arguments) {
        // An empty secret stays empty, so the text shows that no password was given.
        const QString value = argument.Secret && !argument.Value.isEmpty() ? secretMask : argument.Value;
        text += " " + (argument.Quoted ? "\"" + value + "\"" : value);
    }
    return text + (TwoBlanksBeforeFile ? "  " : " ") + OutputFile;
}

QString TListerCommand::Key() const
{
    // Values are joined by a character no connection text holds, so no two commands share a key.
    QString key = Program;
    // Without a separator the values "ab", "c" and "a", "bc" would give the same key.
    for (const TListerArgument& argument : Arguments)
        key += QChar(0) + argument.Value;
    return key;
}

TListerCommand UrlscoutCommand(const QString& Url)
{
    return {"urlscout", {plain(Url)}};
}

TListerCommand LayerscoutCommand(const QString& Server, const QString& Instance, const QString& Dataset,
                                 const QString& User, const QString& Password)
{
    // The two flags at the end are TwoBlanksBeforeFile and SecretOnInput, here and in the other
    // builders.
    return {"layerscout", {plain(Server), plain(Instance), plain(Dataset), plain(User), secret(Password), plain("READ")},
            false, true};
}

TListerCommand TabscoutCommand(const QString& Database, bool SpatialTablesOnly)
{
    return {"tabscout", {quoted(Database), plain(SpatialTablesOnly ? "Y" : "N")}};
}

TListerCommand SdoscoutCommand(const QString& Service, const QString& User, const QString& Password, bool Oracle8i)
{
    // sdoprobe is no tool of the suite's: it takes the password on its command line.
    return {Oracle8i ? "sdoscout" : "sdoprobe", {quoted(Service), quoted(User), secret(Password, true)}, false, Oracle8i};
}

TListerCommand DsnscoutCommand()
{
    return {"dsnscout", {}, true};
}

TListerCommand OwnerscoutCommand(const QString& Server, const QString& User, const QString& Password)
{
    return {"ownerscout", {plain(Server), plain(User), secret(Password)}, true, true};
}

TListerCommand RelscoutCommand(const QString& Server, const QString& User, const QString& Password,
                               const QString& Schema)
{
    return {"relscout", {plain(Server), plain(User), secret(Password), plain(Schema)}, true, true};
}

// ---- unit state ----

TListerUnitState& ListerUnit(TListerUnit Unit)
{
    return units()[size_t(Unit)];
}

void ResetListerUnits()
{
    // Assigns in place, so references handed out by ListerUnit stay valid.
    for (TListerUnitState& unit : units())
        unit = {};
}

// ---- the thread ----

TListThread::TListThread(TCommandLine Argv, QString Shown, QString& ErrorText, QByteArray Input)
    : argv_(std::move(Argv)), input_(std::move(Input)), shown_(std::move(Shown)), errorText_(ErrorText)
{
}

// The flag and the kill share one lock with startTool: either the start sees the flag and does not
// happen, or the child has been started and is killed here.
void TListThread::Abort()
{
    std::lock_guard lock(mutex_);
    aborted_ = true;
    child_.kill();
}

bool TListThread::startTool()
{
    vkxos::Argv argv;
    for (const QString& item : argv_)
        argv.push_back(item.toStdString());
    // The pause comes before the first try as well, so ten failed starts take at least 10 x 100
    // ms, one second. It lies outside the lock so that Abort need not wait for it.
    for (int attempt = 0; attempt < StartTries; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(StartDelayMs));
        std::lock_guard lock(mutex_);
        if (aborted_)
            return false;
        if (child_.start(argv, nullptr, input_.toStdString()))
            return true;
    }
    errorText_ = "Failed to start command line \"" + shown_ + "\"";
    return false;
}

QStringList TListThread::readOutput()
{
    QStringList said;
    std::string line;
    // Reads to the end even though only the last lines are kept: a tool whose output nobody reads
    // would block on a full pipe.
    for (vkxos::PipedChild::Read read; (read = child_.readLine(line, 500)) != vkxos::PipedChild::Read::End;) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (read != vkxos::PipedChild::Read::Line || text.isEmpty())
            continue;
        said.append(text);
        if (said.size() > ErrorLines)
            said.removeFirst();
    }
    return said;
}

void TListThread::Execute()
{
    errorText_.clear();
    if (!startTool())
        return;
    const QStringList said = readOutput();
    // The pipe can end before the tool does; the tool stays killable by Abort until it has ended.
    child_.process().waitFinished(-1);
    const int exitCode = child_.process().exitCode();
    child_.close();
    std::lock_guard lock(mutex_);
    // A killed tool ends with a failure of its own making; the test of aborted_ keeps that from
    // being reported as an error.
    if (exitCode == 0 || aborted_)
        return;
    // A silent tabscout with exit code 3 gives "tabscout ended with exit code 3".
    errorText_ = said.isEmpty() ? argv_.front() + " ended with exit code " + QString::number(exitCode)
                                : said.join('\n');
}

// ---- the wait form ----

TListerWaitForm::TListerWaitForm(QWidget* Owner, TListerUnit Unit, const QString& Prefix, const QString& Caption,
                                 const QString& FailureText)
    : TForm(Owner), unit_(ListerUnit(Unit)), prefix_(Prefix), failureText_(FailureText)
{
    setWindowTitle(Caption);
    setCursor(Qt::WaitCursor);
    auto* layout = new QVBoxLayout(this);
    Connection = new QGroupBox("Database Connection:", this);
    // Created with the group as parent, the layout installs itself there; AddConnectionField
    // relies on its type when it casts.
    new QFormLayout(Connection);
    layout->addWidget(Connection);
    AbortButton = AddButtonRow(this, layout, {{}, {"AbortButton", "Abort"}, {}})[1];
    connect(AbortButton, &QPushButton::clicked, this, [this] { AbortButtonClick(); });
}

void TListerWaitForm::AddConnectionField(const QString& Label, const char* Name, const QString& Value)
{
    auto* edit = new QLineEdit(Value, Connection);
    edit->setObjectName(Name);
    edit->setEnabled(false);
    static_cast<QFormLayout*>(Connection->layout())->addRow(Label, edit);
}

// Even a cached answer goes into a new file, because the caller reads and deletes the file it is
// given. After a failed tool the name still comes back once the message has been shown.
QString TListerWaitForm::Run(const TListerCommand& Command, const QString& Key, bool Force)
{
    unit_.ErrorText.clear();
    auto file = vkxos::createTempFile(prefix_.toStdString());
    if (!file) {
        MessageDlg(failureText_ + "Unable to create a temporary file in " + QString::fromStdString(vkxos::tempFolder()) +
                       ": " + QString::fromLocal8Bit(std::strerror(errno)),
                   TMsgDlgType::mtInformation, mbOK);
        return {};
    }
    unit_.TempFile = QString::fromStdString(file->path);
    // An empty CachedKey stands for no cache, so an empty Key never matches.
    const bool cached = !Force && !unit_.CachedKey.isEmpty() && Key == unit_.CachedKey;
    const bool written = writeWhole(file->fd, cached ? linesOf(unit_.CachedList) : QByteArray("\n"));
    ::close(file->fd);
    if (!written) {
        MessageDlg(failureText_ + "Unable to write the temporary file " + unit_.TempFile, TMsgDlgType::mtInformation,
                   mbOK);
        DeleteFile(unit_.TempFile);
        return {};
    }
    if (cached)
        return unit_.TempFile;

    // Cleared before the tool runs, so a failed or aborted run leaves no key behind, not even that
    // of the connection before.
    unit_.CachedKey.clear();
    TListThread thread(Command.Argv(unit_.TempFile), Command.Shown(unit_.TempFile), unit_.ErrorText, Command.Input());
    thread.OnTerminate = [this] { SetModalResult(mrOk); };
    thread_ = &thread;
    thread.Start();
    ShowModal();
    // With CloseOnAbort the form can close before the thread has ended. Waiting makes the error
    // text final and keeps the thread object, a local of this method, alive as long as it runs.
    thread.WaitFor();
    thread_ = nullptr;

    if (!unit_.ErrorText.isEmpty())
        MessageDlg(failureText_ + unit_.ErrorText, TMsgDlgType::mtInformation, mbOK);
    // AbortButtonClick empties TempFile, so an aborted run returns "" below.
    const QString name = unit_.TempFile;
    // A failed start or tool is not cached either: the next browse tries the tool again.
    if (name.isEmpty() || !unit_.ErrorText.isEmpty())
        return name;
    try {
        // The key is set only after the list has loaded, so a file that fails to load leaves no
        // cache.
        unit_.CachedList.LoadFromFile(name);
        unit_.CachedKey = Key;
    } catch (const EFileError&) {
        unit_.CachedList.Clear();
    }
    return name;
}

void TListerWaitForm::AbortButtonClick()
{
    if (thread_)
        thread_->Abort();
    // A second click finds the name empty and deletes nothing. Without CloseOnAbort the form stays
    // open until the end of the thread closes it.
    if (!unit_.TempFile.isEmpty())
        DeleteFile(unit_.TempFile);
    unit_.TempFile.clear();
    if (CloseOnAbort)
        SetModalResult(mrAbort);
}

void TListerWaitForm::reject()
{
    AbortButtonClick();
}

// ---- the pick list ----

TPickListForm::TPickListForm(QWidget* Owner, const QString& Caption, const char* ListName, const QString& NoneSelected,
                             bool WithRefresh)
    : TForm(Owner), noneSelected_(NoneSelected)
{
    setWindowTitle(Caption);
    auto* layout = new QVBoxLayout(this);
    List = new QListWidget(this);
    List->setObjectName(ListName);
    List->setSelectionMode(QAbstractItemView::ExtendedSelection);
    layout->addWidget(List);
    const auto buttons = AddButtonRow(this, layout,
                                      {{"OkButton", "OK"}, {"CancelButton", "Cancel"}, {"Refresh", "Refresh"}});
    OkButton = buttons[0];
    CancelButton = buttons[1];
    RefreshButton = buttons[2];
    // The button row is built with all three buttons; deleting the widget also takes it out of the
    // layout, and the null pointer tells that there is none.
    if (!WithRefresh) {
        delete RefreshButton;
        RefreshButton = nullptr;
    } else {
        connect(RefreshButton, &QPushButton::clicked, this, [this] {
            // Set before the form closes, so that it can be read as soon as Choose returns.
            Refreshed = true;
            SetModalResult(mrRetry);
        });
    }
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(List, &QListWidget::itemDoubleClicked, this, [this] { OkButtonClick(); });
}

void TPickListForm::OkButtonClick()
{
    if (List->selectedItems().isEmpty()) {
        MessageDlg(noneSelected_, TMsgDlgType::mtInformation, mbOK);
        return;
    }
    SetModalResult(mrOk);
}

QString TPickListForm::Choose(const QStringList& Items)
{
    // Resets what an earlier showing left, since the same form can be shown again after Refresh.
    Refreshed = false;
    List->clear();
    List->addItems(Items);
    ShowModal();
    return JoinedSelection(*List);
}

QStringList TakeListerOutput(const QString& FileName)
{
    TStringList lines;
    try {
        lines.LoadFromFile(FileName);
    } catch (const EFileError&) {
    }
    // Deleted also when it could not be read; the caller then gets the lines loaded so far, if
    // there are any.
    DeleteFile(FileName);
    return lines.Items();
}

QString JoinedSelection(const QListWidget& List)
{
    QStringList chosen;
    // Goes by row because selectedItems() promises no order: with C clicked before A the result is
    // still "A:C", and with nothing selected it is "".
    for (int i = 0; i < List.count(); ++i)
        if (List.item(i)->isSelected())
            chosen.append(List.item(i)->text());
    return chosen.join(':');
}
