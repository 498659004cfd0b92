/*
 * Runs a worker that makes synchronized calls and checks that they run on the main thread and are
 * done before OnTerminate. The first test pumps the event loop until the thread deletes itself;
 * the second blocks in WaitFor, which has to run the calls itself.
 */
#include "vcl/Classes.h"
#include "vcl/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <atomic>

namespace {

class CountingThread : public vcl::TThread {
public:
    std::vector<bool> ranOnMainThread;
    std::atomic<int> calls = 0;
    int count = 3;

protected:
    void Execute() override
    {
        for (int i = 0; i < count && !Terminated(); ++i)
            Synchronize([this] {
                // No lock guards the vector, because the worker is blocked in Synchronize while
                // the main thread appends.
                ranOnMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
                ++calls;
            });
    }
};

void processEventsUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // Long enough for a loaded machine; it only bounds a wait that would otherwise never end.
    while (!done() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(ThreadTest, SynchronizedCallsAndOnTerminateRunOnTheMainThread)
{
    auto* thread = new CountingThread;
    QPointer<QThread> alive(thread);
    int callsAtTerminate = -1;
    std::vector<bool> seen;
    thread->OnTerminate = [&, thread] {
        callsAtTerminate = thread->calls;
        seen = thread->ranOnMainThread;
    };
    thread->FreeOnTerminate = true;
    thread->Start();
    // The QPointer turns null once the deferred deletion has happened, so this wait covers the
    // deletion too.
    processEventsUntil([&] { return alive.isNull(); });
    EXPECT_EQ(callsAtTerminate, 3);
    EXPECT_EQ(seen, std::vector<bool>(3, true));
    EXPECT_TRUE(alive.isNull()) << "FreeOnTerminate deletes the thread after OnTerminate";
}

TEST(ThreadTest, WaitForRunsPendingSynchronizedCallsInsteadOfDeadlocking)
{
    CountingThread thread;
    thread.count = 50;
    bool terminated = false;
    thread.OnTerminate = [&] { terminated = true; };
    thread.Start();
    thread.OnTerminate = nullptr; // the owner goes away: no termination handling wanted
    thread.WaitFor();
    EXPECT_TRUE(thread.isFinished());
    EXPECT_EQ(thread.calls, 50);
    // Delivers the queued finished signal, which would call OnTerminate had it not been cleared
    // before WaitFor.
    QCoreApplication::processEvents();
    EXPECT_FALSE(terminated);
}

} // namespace
