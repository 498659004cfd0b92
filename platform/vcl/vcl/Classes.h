#pragma once
// The form library's string list and thread.

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace vcl {

// A file that cannot be read or written; the text names the file.
class EFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStringList {
public:
    TStringList() = default;
    explicit TStringList(const QStringList& items) : items_(items) {}

    int Count() const { return int(items_.size()); }
    const QString& operator[](int index) const { return items_[index]; }
    QString& operator[](int index) { return items_[index]; }
    const QStringList& Items() const { return items_; }

    // Sorted lists keep their items in order without regard to case; Add places the item.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool sorted);

    int Add(const QString& item);
    void Insert(int index, const QString& item);
    void Delete(int index);
    void Clear() { items_.clear(); }
    // The first item equal to text without regard to case, or -1.
    int IndexOf(const QString& text) const;
    void Sort();

    // Every item followed by CR LF.
    QString Text() const;
    // Splits at LF, CR LF and lone CR; a last line end adds no empty item.
    void SetText(const QString& text);

    // Items joined by ","; an item holding a blank, a control character, a double quote or a comma
    // is double-quoted with inner quotes doubled.
    QString CommaText() const;
    // Reads that form back: items end at a comma or a blank unless quoted.
    void SetCommaText(const QString& text);

    // UTF-8 text; throw EFileError when the file cannot be read or written.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

private:
    QStringList items_;
    bool sorted_ = false;
};

// A worker thread. Execute runs on the thread; Synchronize runs a call on the main thread and waits
// for it; OnTerminate runs on the main thread once Execute has returned. With FreeOnTerminate the
// object deletes itself after OnTerminate.
class TThread : public QThread {
public:
    TThread();
    ~TThread() override;

    std::function<void()> OnTerminate;
    bool FreeOnTerminate = false;

    void Start() { start(); }
    // Asks Execute to stop; Execute reads Terminated().
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // From the main thread: waits for the end of Execute, meanwhile running the thread's
    // synchronized calls, so a thread waiting in Synchronize cannot dead-lock the wait. OnTerminate
    // is not run by the wait: a caller that does not want it clears it first.
    void WaitFor();

protected:
    virtual void Execute() = 0;
    // Runs call on the main thread and returns when it has run; an exception it throws is thrown
    // again here.
    void Synchronize(std::function<void()> call);

private:
    struct SyncCall {
        std::function<void()> call;
        std::exception_ptr failure;
        bool done = false;
    };

    void run() override;
    void runSynchronizedCalls();
    void finishOnMainThread();

    std::mutex mutex_;
    std::condition_variable callDone_;
    std::deque<std::shared_ptr<SyncCall>> calls_;
    std::atomic<bool> terminated_ = false;
};

} // namespace vcl
