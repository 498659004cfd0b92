// Times a full repaint of the map window into its retained image, offscreen: the viewer opens the
// dataset named on the command line (test format) through the engine session, as a user would, and
// repaints the whole window several times. For comparison, the same run times the floors under it:
// the engine's constrained read of every feature alone, and the painter drawing the same vertices
// as polylines into an image of the same size.
//   vkxlook_bench <dataset> [repeats]

#include "FeatureView.h"
#include "LookwinApp.h"
#include "MainFrame.h"
#include "Resource.h"
#include "VKXDocument.h"
#include "mfc/DocTemplate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <vector>

namespace {

// Keeps the fastest run, the one least disturbed by other load on the machine. At least one repeat
// is needed, otherwise the starting value 1e300 comes back.
double best(int repeats, const std::function<void()>& run)
{
    double fastest = 1e300;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        fastest = std::min(fastest, timer.nsecsElapsed() / 1e9);
    }
    return fastest;
}

} // namespace

// Exits with 2 for wrong usage, 1 when the dataset does not open or the repaint misses its goal,
// and 0 otherwise.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: vkxlook_bench <dataset> [repeats]\n");
        return 2;
    }
    const std::string dataset = argv[1];
    // Text that is not a number reads as 0 and is raised to one run.
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string script = dataset + ".script";
    std::ofstream(script) << "accept\tTESTFMT\t" << dataset << "\n";
    setenv("VKX_DIALOG_SCRIPT", script.c_str(), 1);
    // Qt is shown only the program name, so the dataset and repeat arguments are not taken for its
    // own options.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    CLookwinApp app;
    app.SetProgramPath(QApplication::applicationFilePath());
    // Set before InitInstance, which opens the dataset named here; the opening time therefore
    // includes starting the viewer.
    app.m_lpCmdLine = QString::fromStdString("@TESTFMT@" + dataset);
    QElapsedTimer opening;
    opening.start();
    if (!app.InitInstance() || app.DocTemplate()->Documents().empty()) {
        std::fprintf(stderr, "the dataset did not open\n");
        return 1;
    }
    const double openSeconds = opening.nsecsElapsed() / 1e9;
    auto* frame = dynamic_cast<CMainFrame*>(app.m_pMainWnd.get());
    // A fixed frame size keeps results comparable between runs. Pending events are handled before
    // the full extent is set and the client size read, so both see the final layout.
    frame->resize(1200, 900);
    frame->MDIGetActive()->showMaximized();
    QApplication::processEvents();
    frame->ExecuteCommand(lookwin::ID_VIEW_FULL_EXTENT);
    auto* view = dynamic_cast<CFeatureView*>(frame->GetActiveView());
    auto* document = dynamic_cast<CVKXDocument*>(view->CView::GetDocument());
    const QSize client = view->GetClientSize();

    const double repaint = best(repeats, [&] { view->RepaintImage(); });
    // Counts every pixel that is not pure white, whatever its colour; zero would show that the
    // timed repaint drew nothing.
    long black = 0;
    for (int y = 0; y < view->Image().height(); ++y)
        for (int x = 0; x < view->Image().width(); ++x)
            black += view->Image().pixel(x, y) != qRgb(255, 255, 255);

    // Floor 1: the same constrained read of every feature, drawing nothing.
    IVKXSession* session = app.Session();
    IVKXStringArray* none = session->createStringArray();
    // A reader of its own, so this pass does not move the one the document holds.
    IVKXSessionReader* reader = session->createReader("TESTFMT", 1, *none);
    reader->open(dataset.c_str(), *none);
    IVKXFeature* feature = session->createFeature();
    std::vector<QPointF> points;
    std::vector<int> sizes;
    long vertices = 0;
    // Indices 0 and 1 hold the minimum x and y, 3 and 4 the maximum.
    const double* e = document->Extent();
    const double scale = view->Scale();
    const double read = best(repeats, [&] {
        // The one feature object carries both the search box and the results, so each repeat must
        // clear what the last read left and build the box again.
        feature->reset();
        feature->setDimension(2);
        feature->setAttribute("vkx_search_type", "vkx_envelope_intersects");
        // Two opposite corners span the envelope, widened by one unit so features on the extent's
        // edge are surely inside.
        feature->addCoordinate(e[0] - 1, e[1] - 1, 0);
        feature->addCoordinate(e[3] + 1, e[4] + 1, 0);
        reader->setConstraints(*feature);
        // Only the first pass stores vertices. Later passes time the bare read, and best() can
        // then pick one of them; with a single repeat the copying is included.
        const bool collect = points.empty();
        for (int end = 0;;) {
            reader->read(*feature, end);
            if (end)
                break;
            if (!collect)
                continue;
            // One length per feature, matching the flat point list: features of 3 and 2 vertices
            // give sizes 3, 2 and five points.
            sizes.push_back(feature->numCoords());
            for (int i = 0; i < feature->numCoords(); ++i) {
                double x = 0, y = 0;
                feature->getCoordinate(i, x, y);
                // Whole pixels with y flipped, as in the view's mapping but without the margin,
                // which the painter's translation adds later.
                points.emplace_back(int(scale * (x - e[0])), int(scale * (e[4] - y)));
            }
        }
    });
    vertices = long(points.size());
    // These objects come from the application's session, so they are destroyed before
    // ExitInstance.
    reader->close();
    session->destroyReader(&reader);
    session->destroyFeature(&feature);
    session->destroyStringArray(&none);

    // Floor 2: the painter alone drawing the same polylines.
    QImage image(client, QImage::Format_RGB32);
    const double paint = best(repeats, [&] {
        // Clearing belongs to the timed work, and lets each run start from the same white image.
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 1));
        painter.translate(view->Mapping().MarginX() / 2, view->Mapping().MarginY() / 2);
        size_t at = 0;
        for (int size : sizes) {
            painter.drawPolyline(points.data() + at, size);
            // Moves to the next feature's first vertex: after a polyline of 3 points the next
            // starts at index 3.
            at += size_t(size);
        }
    });

    std::printf("dataset: %ld vertices in %zu polylines, window %dx%d, %ld pixels drawn\n", vertices, sizes.size(),
                client.width(), client.height(), black);
    std::printf("open (read once for count and extent): %.3f s\n", openSeconds);
    std::printf("full repaint into the retained image: %.3f s, %.0f vertices per second (goal: at most 0.5 s)\n",
                repaint, vertices / repaint);
    std::printf("floor, engine read of the same features alone: %.3f s (%.0f%% of the repaint)\n", read,
                100 * read / repaint);
    std::printf("floor, painter drawing the same polylines alone: %.3f s (%.0f%% of the repaint)\n", paint,
                100 * paint / repaint);
    // A value near 1 means the repaint costs little beyond reading and drawing; 0.3 s against
    // floors of 0.1 s each gives 1.50.
    std::printf("repaint / (read + paint floors): %.2f\n", repaint / (read + paint));
    app.ExitInstance();
    std::remove(script.c_str());
    std::remove((script + ".asked").c_str());
    // The exit code lets a calling script notice a repaint slower than half a second.
    return repaint <= 0.5 ? 0 : 1;
}
