// Times the viewer opening a dataset as a user would, offscreen: from the program's start, once its
// window shows, through View Dataset's source prompt (answered with the format and dataset named on the
// command line), the reading of every feature for count and extent, to the map window's first full
// drawing. Prints one line that bench/run-bench reads: the seconds to the opened document, the seconds
// to the first drawing, the peak resident memory in bytes, the feature count, how often the status
// bar's message was painted during the reading (each paint a round trip to a display server) and the
// processor seconds the program took.
//   vkxlook_open_bench <format> <dataset>

#include "FeatureView.h"
#include "LookwinApp.h"
#include "MainFrame.h"
#include "mfc/DocTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include <sys/resource.h>

#include <cstdio>
#include <fstream>

namespace {

// Counts the paints of the status bar's message pane.
class PaintCounter : public QObject {
public:
    long paints = 0;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint && object->objectName() == "MessagePane" ? 1 : 0;
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();
    if (argc != 3) {
        std::fprintf(stderr, "usage: vkxlook_open_bench <format> <dataset>\n");
        return 2;
    }
    const std::string format = argv[1], dataset = argv[2];
    const std::string script = dataset + ".script";
    std::ofstream(script) << "accept\t" << format << "\t" << dataset << "\n";
    setenv("VKX_DIALOG_SCRIPT", script.c_str(), 1);
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    CLookwinApp app;
    app.SetProgramPath(QApplication::applicationFilePath());
    if (!app.InitInstance()) {
        std::fprintf(stderr, "the viewer did not start\n");
        return 1;
    }
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd.get());
    while (!frame->windowHandle() || !frame->windowHandle()->isExposed())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    PaintCounter counter;
    application.installEventFilter(&counter);
    frame->ExecuteCommand(mfc::ID_FILE_NEW);
    if (app.DocTemplate()->Documents().empty()) {
        std::fprintf(stderr, "the dataset did not open\n");
        return 1;
    }
    const double opened = clock.nsecsElapsed() / 1e9;
    const long paints = counter.paints;
    auto* view = dynamic_cast<CFeatureView*>(frame->GetActiveView());
    // The view draws into its retained image at its first paint.
    while (view->Image().isNull())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double drawn = clock.nsecsElapsed() / 1e9;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QString status = frame->GetMessageText();
    const QString features = status.mid(status.lastIndexOf(' ') + 1);
    const double processor = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("opened %.3f drawn %.3f peak %lld features %s paints %ld cpu %.3f\n", opened, drawn,
                1024LL * usage.ru_maxrss, features.toUtf8().constData(), paints, processor);
    app.ExitInstance();
    std::remove(script.c_str());
    std::remove((script + ".asked").c_str());
    return 0;
}
