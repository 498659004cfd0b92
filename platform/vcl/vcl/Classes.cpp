/*
 * Implements a string list that converts to and from line text, comma text and files, and a worker
 * thread that hands calls to the main thread. Reading text into the list replaces its items and
 * sorts them again if the list is sorted. In the thread, Synchronize queues a call, posts an event
 * and sleeps; runSynchronizedCalls, reached from that event, from WaitFor or from the end of the
 * thread, runs what is queued and wakes the caller. The mutex guards the queue and the done flags.
 */
#include "Classes.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace vcl {

namespace {

bool lessIgnoringCase(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

bool needsQuotes(const QString& item)
{
    return std::any_of(item.begin(), item.end(),
                       [](QChar c) { return c.unicode() <= ' ' || c == '"' || c == ','; });
}

bool isBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= ' ';
}

} // namespace

void TStringList::SetSorted(bool sorted)
{
    sorted_ = sorted;
    if (sorted_)
        Sort();
}

// In a sorted list the item goes behind those equal to it without regard to case: adding b to a,
// B, c gives index 2. The binary search relies on the items already being in order.
int TStringList::Add(const QString& item)
{
    if (!sorted_) {
        items_.append(item);
        return Count() - 1;
    }
    const auto place = std::upper_bound(items_.begin(), items_.end(), item, lessIgnoringCase);
    const int index = int(place - items_.begin());
    items_.insert(index, item);
    return index;
}

void TStringList::Insert(int index, const QString& item)
{
    items_.insert(std::clamp(index, 0, Count()), item);
}

void TStringList::Delete(int index)
{
    if (index >= 0 && index < Count())
        items_.removeAt(index);
}

int TStringList::IndexOf(const QString& text) const
{
    for (int i = 0; i < Count(); ++i)
        if (items_[i].compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TStringList::Sort()
{
    std::stable_sort(items_.begin(), items_.end(), lessIgnoringCase);
}

QString TStringList::Text() const
{
    QString text;
    for (const auto& item : items_)
        text += item + "\r\n";
    return text;
}

// For a, CR LF, b, CR the items are a and b: start ends up equal to the size, so nothing is left
// to append. Two LFs in a row give an empty item.
void TStringList::SetText(const QString& text)
{
    items_.clear();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        items_.append(text.mid(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        items_.append(text.mid(start));
    if (sorted_)
        Sort();
}

QString TStringList::CommaText() const
{
    QStringList parts;
    for (const auto& item : items_) {
        if (!needsQuotes(item)) {
            parts.append(item);
            continue;
        }
        QString quoted = item;
        quoted.replace("\"", "\"\"");
        parts.append("\"" + quoted + "\"");
    }
    return parts.join(',');
}

// Blanks separate items as commas do, so a b,"c ""d""" gives a, b and c "d". A quoted item with no
// closing quote takes the rest of the text.
void TStringList::SetCommaText(const QString& text)
{
    items_.clear();
    qsizetype p = 0;
    const auto skipBlanks = [&] {
        while (p < text.size() && isBlank(text[p]))
            ++p;
    };
    skipBlanks();
    while (p < text.size()) {
        QString item;
        if (text[p] == '"') {
            ++p;
            while (p < text.size()) {
                if (text[p] == '"') {
                    if (p + 1 < text.size() && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < text.size() && text[p].unicode() > ' ' && text[p] != ',')
                ++p;
            item = text.mid(start, p - start);
        }
        items_.append(item);
        skipBlanks();
        if (p < text.size() && text[p] == ',') {
            ++p;
            skipBlanks();
        }
    }
    if (sorted_)
        Sort();
}

void TStringList::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFileError(
            QString("Cannot open file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
    SetText(QString::fromUtf8(file.readAll()));
}

void TStringList::SaveToFile(const QString& fileName) const
{
    // QSaveFile replaces the target in commit, so a failure before that leaves an old file as it
    // was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(Text().toUtf8()) < 0 || !file.commit())
        throw EFileError(
            QString("Cannot create file \"%1\". %2").arg(fileName, file.errorString()).toStdString());
}

TThread::TThread()
{
    // This object lives on the main thread, so the end of the thread is handled there.
    connect(this, &QThread::finished, this, [this] { finishOnMainThread(); });
}

TThread::~TThread()
{
    if (isRunning())
        wait();
}

void TThread::run()
{
    try {
        Execute();
    } catch (...) {
        // Nothing may leave a thread; the owner learns the outcome from what Execute reported.
    }
}

void TThread::Synchronize(std::function<void()> call)
{
    // On the main thread the call runs at once, since waiting there for its own queue would hang.
    if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
        call();
        return;
    }
    auto pending = std::make_shared<SyncCall>();
    pending->call = std::move(call);
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(pending);
    }
    QMetaObject::invokeMethod(
        this, [this] { runSynchronizedCalls(); }, Qt::QueuedConnection);
    std::unique_lock lock(mutex_);
    // The flag is tested under the lock, so a wake-up meant for another call, or one sent before
    // the wait began, does no harm.
    callDone_.wait(lock, [&] { return pending->done; });
    if (pending->failure)
        std::rethrow_exception(pending->failure);
}

// The lock is not held while a call runs, so the queue stays open to new calls meanwhile. A posted
// event may find the queue already emptied by WaitFor and then just returns.
void TThread::runSynchronizedCalls()
{
    while (true) {
        std::shared_ptr<SyncCall> next;
        {
            std::lock_guard lock(mutex_);
            if (calls_.empty())
                return;
            next = calls_.front();
            calls_.pop_front();
        }
        try {
            next->call();
        } catch (...) {
            // Kept for Synchronize, which throws it again on the worker; it must be stored before
            // done is set.
            next->failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex_);
            next->done = true;
        }
        callDone_.notify_all();
    }
}

// A plain wait would hang while the worker sleeps in Synchronize, so this waits in slices of 10 ms
// and runs the queue between them.
void TThread::WaitFor()
{
    while (!wait(QDeadlineTimer(10)))
        runSynchronizedCalls();
    runSynchronizedCalls();
}

// OnTerminate must leave the object alive, because FreeOnTerminate is read after it; deleteLater
// lets this handler return before the object goes.
void TThread::finishOnMainThread()
{
    runSynchronizedCalls();
    if (OnTerminate)
        OnTerminate();
    if (FreeOnTerminate)
        deleteLater();
}

} // namespace vcl
