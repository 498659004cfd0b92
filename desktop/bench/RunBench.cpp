// How fast the main window takes an engine's output: the stub engine prints a number of log lines
// and the window runs the mapping file as a user's Run command would, the lines reaching the log in
// batches of those that have arrived. A timer on the main thread measures how long the window goes
// without handling events, which is what a user feels as a frozen window. The same engine run with
// its output on /dev/null gives the figure the window is measured against.
//   desktop_run_bench <stub folder> [line count]

#include "Main.h"
#include "Tsmcode.h"
#include "process.h"
#include "spawn.h"

#include "vcl/testing/ScriptedUi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Seconds the stub engine takes for the mapping file with its output on /dev/null; < 0 on failure.
double engineAloneSeconds(const QString& stubFolder, const QString& mapping, const QString& folder)
{
    const QString parameters = folder + "/alone.tmp";
    {
        QFile file(parameters);
        if (!file.open(QIODevice::WriteOnly))
            return -1;
        file.write(("INCLUDE " + mapping + "\r\n").toUtf8());
    }
    const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    QElapsedTimer clock;
    clock.start();
    const vkxos::ProcessHandle engine = vkxos::startProcess(
        {(stubFolder + "/vkx").toStdString(), parameters.toStdString(), "LOG_STANDARDOUT", "YES"}, sink, false);
    close(sink);
    if (!engine.valid() || !engine.waitFinished(-1))
        return -1;
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <stub folder> [line count]\n", argv[0]);
        return 2;
    }
    const int count = argc > 2 ? std::atoi(argv[2]) : 200000;
    QTemporaryDir work;
    qputenv("VKX_REGISTRY_DIR", work.filePath("registry").toLocal8Bit());
    qputenv("TMPDIR", work.path().toLocal8Bit());
    qputenv("PATH", (QString(argv[1]) + ":" + qgetenv("PATH")).toLocal8Bit());

    const QString mapping = work.filePath("bench.vkx");
    {
        QFile file(mapping);
        if (!file.open(QIODevice::WriteOnly))
            return 2;
        for (int i = 1; i <= count; ++i)
            file.write(QByteArray("#STUB PRINT |INFORM|Feature ") + QByteArray::number(i) + " written\n");
        file.write("#STUB PRINT |INFORM|Translation was SUCCESSFUL\n#STUB PRINT |INFORM|Translation ended\n");
    }

    vcl::test::ScriptedUi ui;
    TfrmMain form;
    form.show();
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    double longestGapAt = 0;
    QElapsedTimer clock;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (const qint64 gap = sinceTick.restart(); gap > longestGap) {
            longestGap = gap;
            longestGapAt = double(clock.nsecsElapsed()) / 1e9;
        }
    });

    clock.start();
    sinceTick.start();
    ticker.start(10);
    form.RunFile(mapping);
    // Scanning the benchmark's mapping file (every line of the run is a directive in it) is not part
    // of the engine run the window serves; the gaps are counted from here on.
    const double startSeconds = double(clock.nsecsElapsed()) / 1e9;
    longestGap = 0;
    sinceTick.restart();
    QTimer finished;
    QObject::connect(&finished, &QTimer::timeout, [&] {
        if (!form.AbortSpeed->isEnabled() && !form.PipeThread)
            app.quit();
    });
    finished.start(5);
    app.exec();
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    ticker.stop();

    const int lines = form.mmoMessages->LineCount();
    const QString status = form.StatusLabel->text();
    std::printf("engine lines: %d, log lines: %d, status: %s\n", count, lines, qPrintable(status));
    std::printf("start (scan of the %d-line mapping file, parameter file): %.3f s\n", count + 2,
                startSeconds);
    std::printf("whole run: %.3f s, %.0f lines per second\n", seconds, count / seconds);
    std::printf("longest time the window handled no event: %lld ms, ending %.3f s into the run\n",
                static_cast<long long>(longestGap), longestGapAt);
    if (const double alone = engineAloneSeconds(argv[1], mapping, work.path()); alone > 0)
        std::printf("the engine alone, output to /dev/null: %.3f s, %.0f lines per second\n", alone,
                    count / alone);
    return lines >= count ? 0 : 1;
}
