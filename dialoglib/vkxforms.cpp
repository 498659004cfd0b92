// The export unit of the dialog library: the translator's dialogs behind ten C functions. The
// library keeps a hidden main window, its own format list and the answers of the last dialogs
// between Initialize and Shutdown.

#include "vkxforms.h"

#include "About.h"
#include "Formats.h"
#include "Generate.h"
#include "Main.h"
#include "Xlatedlg.h"

#include "vcl/Classes.h"

#include "programlookup.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <memory>

#define VKXFORMS_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct VkxformsState {
    std::unique_ptr<TfrmMain> MainForm;
    std::unique_ptr<TFormatList> LibraryFormats;
    std::array<QByteArray, 7> SourceResult;
    std::array<QByteArray, 6> DestResult;
    // The last non-zero return of each dialog: the size every results buffer was promised.
    int32_t SourceLimit = 0;
    int32_t DestLimit = 0;
    QString GenerateSourceDataset;
    // The application object, when the host had none and the library made it.
    std::unique_ptr<QApplication> OwnApplication;

    // A host that ends without Shutdown: the window and the application are left to the process's
    // end, since the toolkit may already be torn down.
    ~VkxformsState()
    {
        (void)MainForm.release();
        (void)OwnApplication.release();
    }
};

VkxformsState& unit()
{
    static VkxformsState state;
    return state;
}

// The suite's programs (the engine, the viewer, the lister tools) and its installation lie beside
// the library, <lib>/../bin/ and <lib>/../share/vkx/, wherever the program that loaded it lives.
void findTheSuiteBesideTheLibrary()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&findTheSuiteBesideTheLibrary), &info) == 0 || !info.dli_fname)
        return;
    std::error_code error;
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
    if (!error)
        vkxos::setProgramFolder((library.parent_path().parent_path() / "bin").string());
}

// Runs as the library is loaded, before any export is called.
[[maybe_unused]] const bool suiteFound = (findTheSuiteBesideTheLibrary(), true);

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vkxforms";
    static char* argv[] = {name, nullptr};
    unit().OwnApplication = std::make_unique<QApplication>(argc, argv);
}

// Dialogs need the widget application; a host that made a plain core application gets none.
bool haveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

QString fromC(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

// Copies text into Out, at most Limit - 1 bytes and the terminator, never splitting a character.
void copyBounded(const QByteArray& text, char* Out, int32_t Limit)
{
    if (!Out || Limit <= 0)
        return;
    qsizetype length = std::min<qsizetype>(text.size(), Limit - 1);
    while (length > 0 && length < text.size() && (uchar(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(Out, text.constData(), size_t(length));
    Out[length] = '\0';
}

void copyWhole(const QString& text, char* Out)
{
    const QByteArray bytes = text.toUtf8();
    std::memcpy(Out, bytes.constData(), size_t(bytes.size()) + 1);
}

// 2 + the longest of the results in bytes: the buffer size the results call needs.
template <size_t N> int32_t promisedSize(const std::array<QByteArray, N>& results)
{
    qsizetype longest = 0;
    for (const QByteArray& text : results)
        longest = std::max(longest, text.size());
    return int32_t(2 + longest);
}

// Presets a side's remembered format: its short name and long name (unchanged when unknown).
void presetFormat(const QString& Format, QString& ShortName, QString& LongName)
{
    ShortName = Format;
    unit().LibraryFormats->LongNameOf(Format, LongName);
}

int32_t sourceDialog(const QString& format, const QString& dataset)
{
    auto& xlate = Xlatedlg();
    if (!format.isEmpty())
        presetFormat(format, xlate.LastSourceFormat, xlate.LastSourceFormatName);
    if (!dataset.isEmpty()) {
        xlate.LastSourceDataset = dataset;
        // An empty format lets the dialog guess it from the dataset's extension.
        xlate.LastSourceFormat = format;
    }
    auto& result = unit().SourceResult;
    QString resultFormat = format, keyword = QString::fromUtf8(result[1]), resultDataset = dataset,
            coordSys = QString::fromUtf8(result[3]);
    result[0] = format.toUtf8();
    result[2] = dataset.toUtf8();
    TfrmXlate dialog;
    vcl::TStringList prefixed, identifiers, plain;
    if (!dialog.GetSourceInfo(resultFormat, keyword, resultDataset, coordSys, prefixed, identifiers, plain))
        return 0;
    result = {resultFormat.toUtf8(),          keyword.toUtf8(),       resultDataset.toUtf8(),
              coordSys.toUtf8(),              plain.CommaText().toUtf8(), prefixed.CommaText().toUtf8(),
              identifiers.CommaText().toUtf8()};
    return unit().SourceLimit = promisedSize(result);
}

int32_t destDialog(const QString& format, const QString& dataset)
{
    auto& xlate = Xlatedlg();
    if (!format.isEmpty())
        presetFormat(format, xlate.LastDestFormat, xlate.LastDestFormatName);
    if (!dataset.isEmpty())
        xlate.LastDestDataset = dataset;
    auto& result = unit().DestResult;
    QString resultFormat = format, keyword, resultDataset = dataset, coordSys;
    result[0] = format.toUtf8();
    result[2] = dataset.toUtf8();
    TfrmXlate dialog;
    vcl::TStringList prefixed, plain;
    if (!dialog.GetDestInfo(resultFormat, keyword, resultDataset, coordSys, prefixed, plain))
        return 0;
    result = {resultFormat.toUtf8(), keyword.toUtf8(),           resultDataset.toUtf8(),
              coordSys.toUtf8(),     plain.CommaText().toUtf8(), prefixed.CommaText().toUtf8()};
    return unit().DestLimit = promisedSize(result);
}

bool guessFormat(const QString& fileName, QString& shortName)
{
    const QString name = QFileInfo(QString(fileName).replace('\\', '/')).fileName();
    const qsizetype dot = name.lastIndexOf('.');
    if (dot < 0 || !unit().LibraryFormats)
        return false;
    QString longName;
    unit().LibraryFormats->GuessFromExtension(name.mid(dot), shortName, longName);
    return true;
}

int32_t generateDialog(char* out)
{
    auto& state = unit();
    TfrmGenerate dialog;
    QString guessed;
    if (!state.GenerateSourceDataset.isEmpty() && guessFormat(state.GenerateSourceDataset, guessed))
        dialog.setDefaultFormat(state.GenerateSourceDataset, guessed);
    dialog.RunForm(state.MainForm.get());
    QString mappingFile;
    if (!dialog.GetDialogResults(mappingFile))
        return 0;
    if (out)
        copyWhole(mappingFile, out);
    return 1;
}

// No exception leaves an export: a failure answers as a cancelled dialog.
template <class Body> int32_t guarded(Body body)
{
    try {
        return body();
    } catch (...) {
        return 0;
    }
}

} // namespace

VKXFORMS_EXPORT int32_t VKXFORMS_Initialize()
{
    return guarded([] {
        ensureApplication();
        auto& state = unit();
        MainUnit().AcceptDroppedFiles = false;
        state.MainForm.reset();
        state.MainForm = std::make_unique<TfrmMain>();
        state.LibraryFormats = std::make_unique<TFormatList>();
        state.LibraryFormats->Load();
        return 0;
    });
}

VKXFORMS_EXPORT int32_t VKXFORMS_Shutdown()
{
    return guarded([] {
        auto& state = unit();
        state.MainForm.reset();
        state.LibraryFormats.reset();
        state.OwnApplication.reset();
        return 0;
    });
}

VKXFORMS_EXPORT int32_t VKXFORMS_SourceDialog(const char* Format, const char* Dataset)
{
    return guarded([&] {
        if (!unit().LibraryFormats || !haveWidgets())
            return 0;
        return sourceDialog(fromC(Format), fromC(Dataset));
    });
}

VKXFORMS_EXPORT int32_t VKXFORMS_SourceDialogResults(char* Format, char* Keyword, char* Dataset, char* CoordSys,
                                                     char* PlainPairs, char* PrefixedPairs, char* Identifiers)
{
    const auto& state = unit();
    char* out[] = {Format, Keyword, Dataset, CoordSys, PlainPairs, PrefixedPairs, Identifiers};
    for (size_t i = 0; i < state.SourceResult.size(); ++i)
        copyBounded(state.SourceResult[i], out[i], state.SourceLimit);
    return 0;
}

VKXFORMS_EXPORT int32_t VKXFORMS_DestDialog(const char* Format, const char* Dataset)
{
    return guarded([&] {
        if (!unit().LibraryFormats || !haveWidgets())
            return 0;
        return destDialog(fromC(Format), fromC(Dataset));
    });
}

VKXFORMS_EXPORT int32_t VKXFORMS_DestDialogResults(char* Format, char* Keyword, char* Dataset, char* CoordSys,
                                                   char* PlainPairs, char* PrefixedPairs)
{
    const auto& state = unit();
    char* out[] = {Format, Keyword, Dataset, CoordSys, PlainPairs, PrefixedPairs};
    for (size_t i = 0; i < state.DestResult.size(); ++i)
        copyBounded(state.DestResult[i], out[i], state.DestLimit);
    return 0;
}

VKXFORMS_EXPORT int32_t VKXFORMS_GuessFormat(const char* FileName, char* Out)
{
    return guarded([&] {
        QString shortName;
        if (!guessFormat(fromC(FileName), shortName))
            return 0;
        if (Out)
            copyWhole(shortName, Out);
        return 1;
    });
}

VKXFORMS_EXPORT int32_t VKXFORMS_AboutDialog(const char* ProgramName)
{
    return guarded([&] {
        ensureApplication();
        if (!haveWidgets())
            return 0;
        TAboutBox box;
        box.SetProgramName(fromC(ProgramName));
        box.ShowModal();
        return 0;
    });
}

VKXFORMS_EXPORT int32_t VKXFORMS_GenerateDialogSourceDataset(const char* Dataset)
{
    unit().GenerateSourceDataset = fromC(Dataset);
    return 0;
}

VKXFORMS_EXPORT int32_t VKXFORMS_GenerateDialog(char* MappingFile)
{
    return guarded([&] {
        if (!unit().MainForm || !haveWidgets())
            return 0;
        return generateDialog(MappingFile);
    });
}
