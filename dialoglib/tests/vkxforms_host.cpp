// A small host of the dialog library: loads it with dlopen and calls every export once, printing
// each result. With --cancel every dialog is cancelled as soon as it opens (for unattended runs);
// with --generate the Generate dialog is answered once (the destination format's long name and the
// mapping file) and every other dialog cancelled. The host makes no application object of its own,
// so the library makes one; at the end it unloads the library and tells whether it is still mapped.
//
//   vkxforms_host [--cancel | --generate DESTFORMAT MAPPINGFILE] LIBRARY [DATASET]

#include "FormsLibrary.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

using vkxformstest::FormsLibrary;

namespace {

// The Generate dialog's answer; an empty format leaves it to be cancelled.
struct GenerateAnswer {
    QString destFormat, mappingFile;
};

// Answers the Generate dialog once; false when the dialog was not that one or was answered before.
bool answerGenerate(QWidget& dialog, GenerateAnswer& answer)
{
    auto* format = dialog.findChild<QComboBox*>("DestFormat");
    auto* mapping = dialog.findChild<QLineEdit*>("CFEdit");
    auto* ok = dialog.findChild<QPushButton*>("OK");
    if (dialog.objectName() != "frmGenerate" || answer.destFormat.isEmpty() || !format || !mapping || !ok)
        return false;
    format->setCurrentIndex(format->findText(answer.destFormat));
    mapping->setText(answer.mappingFile);
    answer = {};
    ok->click();
    return true;
}

// While a Canceller lives, every modal dialog the library shows is rejected as soon as its modal loop
// runs, but for a Generate dialog it is to answer. It works on the application's own thread, from the
// dialog's showing: nothing waits on a clock, and nothing touches the application from another thread
// (the library makes the application inside the first call, so a helper thread could meet it half
// built).
class Canceller {
public:
    explicit Canceller(GenerateAnswer generate = {})
    {
        state().active = true;
        state().generate = std::move(generate);
        // Called when the library makes its application (or at once, were there one already).
        static const bool registered = (qAddPreRoutine(&watchApplication), true);
        (void)registered;
    }
    ~Canceller() { state().active = false; }
    Canceller(const Canceller&) = delete;
    Canceller& operator=(const Canceller&) = delete;

private:
    struct State {
        bool active = false;
        GenerateAnswer generate;
    };
    static State& state()
    {
        static State s;
        return s;
    }

    // Sees every dialog shown modally; answers it once its modal loop is running.
    class Watcher : public QObject {
    public:
        using QObject::QObject;

    protected:
        bool eventFilter(QObject* object, QEvent* event) override
        {
            auto* dialog = qobject_cast<QDialog*>(object);
            if (event->type() != QEvent::Show || !dialog || !dialog->isModal() || !state().active)
                return false;
            QTimer::singleShot(0, dialog, [dialog = QPointer<QDialog>(dialog)] {
                if (dialog && dialog->isVisible() && !answerGenerate(*dialog, state().generate))
                    dialog->close();
            });
            return false;
        }
    };
    static void watchApplication()
    {
        QCoreApplication* app = QCoreApplication::instance();
        app->installEventFilter(new Watcher(app));
    }
};

} // namespace

int main(int argc, char** argv)
{
    int first = 1;
    const bool cancel = argc > 1 && std::strcmp(argv[1], "--cancel") == 0;
    const bool generate = argc > 3 && std::strcmp(argv[1], "--generate") == 0;
    GenerateAnswer answer;
    if (generate)
        answer = {QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
    first += cancel ? 1 : generate ? 3 : 0;
    if (argc <= first) {
        std::fprintf(stderr, "usage: vkxforms_host [--cancel | --generate DESTFORMAT MAPPINGFILE] LIBRARY [DATASET]\n");
        return 2;
    }
    const char* dataset = argc > first + 1 ? argv[first + 1] : "";
    try {
        std::optional<FormsLibrary> loaded(std::in_place, argv[first]);
        FormsLibrary& lib = *loaded;
        int32_t size = 0;
        {
            std::unique_ptr<Canceller> canceller;
            if (cancel || generate)
                canceller = std::make_unique<Canceller>(answer);
            std::printf("AboutDialog %d\n", lib.AboutDialog("Library Host"));
            std::printf("Initialize %d\n", lib.Initialize());
            std::vector<char> guess(4096, '\0');
            std::printf("GuessFormat %d %s\n", lib.GuessFormat(dataset, guess.data()), guess.data());
            size = lib.SourceDialog("", dataset);
            std::printf("SourceDialog %d\n", size);
            if (size > 0) {
                std::vector<std::vector<char>> r(7, std::vector<char>(size_t(size)));
                lib.SourceDialogResults(r[0].data(), r[1].data(), r[2].data(), r[3].data(), r[4].data(),
                                        r[5].data(), r[6].data());
                for (const auto& text : r)
                    std::printf("  %s\n", text.data());
            }
            size = lib.DestDialog("", "");
            std::printf("DestDialog %d\n", size);
            if (size > 0) {
                std::vector<std::vector<char>> r(6, std::vector<char>(size_t(size)));
                lib.DestDialogResults(r[0].data(), r[1].data(), r[2].data(), r[3].data(), r[4].data(), r[5].data());
                for (const auto& text : r)
                    std::printf("  %s\n", text.data());
            }
            std::printf("GenerateDialogSourceDataset %d\n", lib.GenerateDialogSourceDataset(dataset));
            std::vector<char> mapping(4096, '\0');
            std::printf("GenerateDialog %d %s\n", lib.GenerateDialog(mapping.data()), mapping.data());
        }
        std::printf("Shutdown %d\n", lib.Shutdown());
        std::printf("application left %s\n", QCoreApplication::instance() ? "yes" : "no");
        loaded.reset();
        // Unloaded by the host, the library stays mapped: a thread of it may still be ending.
        void* still = dlopen(argv[first], RTLD_NOW | RTLD_NOLOAD);
        std::printf("library mapped after unloading %s\n", still ? "yes" : "no");
        if (still)
            dlclose(still);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vkxforms_host: %s\n", error.what());
        return 1;
    }
    return 0;
}
