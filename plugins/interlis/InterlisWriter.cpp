#include "InterlisWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "CheckedFile.h"
#include "InterlisBanner.h"
#include "InterlisGuard.h"
#include "tvFiles.h"
#include "tvvkxCoordSys.h"

namespace {

constexpr int kCannotWrite = 702100;
constexpr int kCannotCopyModel = 702105;
constexpr int kModelUnreadable = 702106;
constexpr int kNoDestination = 702107;
constexpr int kModelDoesNotFit = 702170;

bool exists(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// The model file beside a transfer path: same folder and base name, ".ili".
std::string modelPathOf(const std::string& transferPath)
{
    tvtString drive;
    tvtString folder;
    tvtString base;
    tvSplitPath(transferPath.c_str(), &drive, &folder, &base, nullptr);
    return tvMakePath(drive, folder, base, ".ili").c_str();
}

// Whether the model file is one the writer generated: its first line is the writer's mark. Only a
// regular file is opened, and never so that the opening could block.
bool generatedByWriter(const std::string& path)
{
    if (!exists(path) || !tvNotRegularFile(path.c_str()).empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::size_t size = std::strlen(kGeneratedModelMark);
    std::string head(size, '\0');
    std::size_t got = 0;
    for (ssize_t n = 0; got < size && (n = ::read(fd, head.data() + got, size - got)) != 0;) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return got == size && head == kGeneratedModelMark;
}

} // namespace

InterlisWriter::EngineSet& InterlisWriter::writerSet()
{
    static EngineSet set;
    return set;
}

InterlisWriter::InterlisWriter(const char* typeName, const char* keyword)
    : feature_(attributeNames_),
      typeName_(typeName != nullptr ? typeName : ""),
      keyword_(keyword != nullptr ? keyword : ""),
      model_(writerSet().log)
{
}

InterlisWriter::~InterlisWriter() = default;

void InterlisWriter::logMessage(int number, std::initializer_list<std::string> params, int level)
{
    IVKXLogFile* log = writerSet().log;
    if (log == nullptr)
        return;
    parameters_.clear();
    for (const std::string& param : params)
        parameters_.append(param.c_str());
    log->logMessage(number, parameters_, level);
}

std::string InterlisWriter::lastValue(const char* suffix)
{
    IVKXMappingFile* mapping = writerSet().mapping;
    std::string value;
    if (mapping == nullptr)
        return value;
    const std::string key = std::string(keyword_.c_str()) + suffix;
    tvvkxStringArray words;
    mapping->startScan();
    while (mapping->nextLine(words))
        if (words.entries() >= 2 && key == words.elementAt(0))
            value = words.elementAt(1);
    return value;
}

// Stages a copy of the original model beside the destination, to be read as the model and committed
// with the transfer file; a model already there is kept and used, unless the writer generated it. The
// original must be a regular file: a FIFO would block the run, a device never end.
bool InterlisWriter::copyOriginalModel(const std::string& from, const std::string& destination, bool replace)
{
    const std::string to = modelPathOf(destination);
    if (exists(to) && !replace)
        return true;
    if (const std::string kind = tvNotRegularFile(from.c_str()); !kind.empty()) {
        logMessage(kCannotCopyModel, {from, to, "it is " + kind, "\n"}, VKX_LOG_FATAL);
        return false;
    }
    tvMakeDirectories(to.c_str());
    tvStagedFile* file = staged_.create(to);
    CheckedFile copy;
    if (file == nullptr || !copy.open(*file) || !copy.copyFrom(from) || !copy.close()) {
        logMessage(kCannotCopyModel, {from, to, file == nullptr ? staged_.error() : copy.error(), "\n"},
                   VKX_LOG_FATAL);
        staged_.discardAll();
        return false;
    }
    copiedModel_ = file->temporaryPath();
    return true;
}

// A model beside the destination is used when it can be read, and fails the open when it cannot;
// one the writer generated is generated anew (generateNew). A destination folder that cannot take the
// files fails the open too, before any feature is translated.
bool InterlisWriter::readDestinationModel(const std::string& destination, bool generateNew)
{
    bool ok = true;
    if (generateNew && copiedModel_.empty())
        model_.startNewModel(destination.c_str());
    else
        ok = model_.readModelFile(destination.c_str(), copiedModel_.c_str());
    const std::string path = model_.modelPath().c_str();
    if (!ok || (exists(path) && !model_.modelFromFile() && !generateNew)) {
        logMessage(kModelUnreadable, {path, "\n"});
        return false;
    }
    tvtString drive;
    tvtString folder;
    tvSplitPath(path.c_str(), &drive, &folder, nullptr, nullptr);
    std::string where = std::string(drive.c_str()) + folder.c_str();
    if (where.empty())
        where = ".";
    if (::access(where.c_str(), W_OK | X_OK) != 0) {
        logMessage(kCannotWrite, {"`" + where + "': " + std::strerror(errno), "\n"}, VKX_LOG_FATAL);
        return false;
    }
    return true;
}

// The decimals a generated model's coordinates need to hold a millimetre in the destination's
// coordinate system ("<keyword>_COORDINATE_SYSTEM" and its units in the engine's coordinate systems):
// in degrees 9, in metres 3. -1 when the system is not known: the data decide.
std::int32_t InterlisWriter::coordinateDecimals()
{
    return tvvkxSystemDecimals(writerSet().coordSys, lastValue("_COORDINATE_SYSTEM").c_str());
}

bool InterlisWriter::eachDefinition(const std::function<bool(const tvvkxStringArray&)>& take)
{
    IVKXMappingFile* mapping = writerSet().mapping;
    if (mapping == nullptr)
        return true;
    const std::string key = std::string(keyword_.c_str()) + "_DEF";
    tvvkxStringArray words;
    mapping->startScan();
    while (mapping->nextLine(words))
        if (words.entries() >= 1 && key == words.elementAt(0) && !take(words))
            return false;
    return true;
}

bool InterlisWriter::generateModel()
{
    return eachDefinition([this](const tvvkxStringArray& words) { return model_.generate(words); });
}

bool InterlisWriter::hasDefinitions()
{
    return !eachDefinition([](const tvvkxStringArray&) { return false; });
}

int InterlisWriter::open(const char*, IVKXStringArray&)
{
    return interlisGuarded(kFailed, [this] { return openFromMapping(); });
}

int InterlisWriter::openFromMapping()
{
    logMessage(702000, {interlisBanner(true)});
    const std::string original = lastValue("_ORIGINAL_MODEL");
    const std::string destination = lastValue("_DATASET");
    if (destination.empty()) {
        logMessage(kNoDestination, {keyword_.c_str(), "\n"});
        return kFailed;
    }
    // A model the writer generated for an earlier translation (or left by a commit that was stopped
    // between the model and the transfer file) is no model of the user's: a run that generates one
    // makes it anew, instead of checking its definitions against another source's tables.
    const bool replaceGenerated = generatedByWriter(modelPathOf(destination)) && hasDefinitions();
    if (!original.empty() && !copyOriginalModel(original, destination, replaceGenerated))
        return kFailed;
    model_.setCoordinateDecimals(coordinateDecimals());
    if (!readDestinationModel(destination, replaceGenerated))
        return kFailed;
    if (!generateModel()) {
        // The user's model, used as it stands: the failure says which file it was.
        if (model_.modelFromFile())
            logMessage(kModelDoesNotFit, {copiedModel_.empty() ? model_.modelPath().c_str() : original, "\n"},
                       VKX_LOG_FATAL);
        return kFailed;
    }
    opened_ = true;
    return 0;
}

int InterlisWriter::write(const IVKXFeature& feature)
{
    if (!opened_ || closed_)
        return kFailed;
    feature_.attachForReading(feature);
    return interlisGuarded(kFailed, [this] { return model_.writeFeature(feature_) ? 0 : kFailed; });
}

int InterlisWriter::close()
{
    if (!opened_ || closed_)
        return kFailed;
    const int status = interlisGuarded(kFailed, [this] {
        if (!model_.writeTransfer(staged_))
            return kFailed;
        if (!staged_.commitAll()) {
            logMessage(kCannotWrite, {staged_.error(), "\n"}, VKX_LOG_FATAL);
            return kFailed;
        }
        closed_ = true;
        return 0;
    });
    // A close that failed leaves the files that were there as they were.
    if (status != 0)
        staged_.discardAll();
    return status;
}

int InterlisWriter::abort()
{
    opened_ = false;
    staged_.discardAll();
    return interlisGuarded(0, [this] {
        logMessage(702001, {"mid-stream"});
        return 0;
    });
}
