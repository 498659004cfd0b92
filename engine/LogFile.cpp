#include "LogFile.h"

#include "tvvkxString.h"
#include "MessageCatalogue.h"
#include "Text.h"
#include "tvFiles.h"
#include "tvStagedFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vkxengine {

namespace {
constexpr std::string_view kMask = "********";
// The log file a crash verdict goes to besides standard output; -1 for none.
volatile std::sig_atomic_t crashFileDescriptor = -1;
}

EngineLogFile::EngineLogFile(const MessageCatalogue* catalogue, std::FILE* out) : catalogue_(catalogue), out_(out)
{
}

EngineLogFile::~EngineLogFile()
{
    if (file_) {
        crashFileDescriptor = -1;
        std::fclose(file_);
    }
}

namespace {

// What a crash signal handler may touch: plain data prepared beforehand, write(2), raise(3).
char crashVerdict[512];
size_t crashVerdictSize = 0;
volatile std::sig_atomic_t crashOutDescriptor = -1;

extern "C" void writeCrashVerdict(int signal)
{
    const char* text = crashVerdict;
    for (const int fd : {int(crashOutDescriptor), int(crashFileDescriptor)})
        if (fd >= 0 && crashVerdictSize > 0) {
            ssize_t ignored = ::write(fd, text, crashVerdictSize);
            (void)ignored;
        }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A stack overflow leaves no room on the thread's own stack for the handler: it runs on this one.
alignas(16) char crashStack[64 * 1024];

void installCrashHandler()
{
    static bool stackSet = false;
    if (!stackSet) {
        stack_t stack{};
        stack.ss_sp = crashStack;
        stack.ss_size = sizeof crashStack;
        stackSet = sigaltstack(&stack, nullptr) == 0;
    }
    struct sigaction action {};
    action.sa_handler = writeCrashVerdict;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCrashSignals)
        sigaction(signal, &action, nullptr);
}

} // namespace

void EngineLogFile::setStandardOut(bool on)
{
    toStandardOut_ = on;
    if (!crashWhat_.empty())
        armCrashVerdict(crashWhat_.c_str());
}

void EngineLogFile::setTimings(bool on)
{
    timings_ = on;
    if (!crashWhat_.empty())
        armCrashVerdict(crashWhat_.c_str());
}

void EngineLogFile::armCrashVerdict(const char* what)
{
    crashWhat_ = what;
    const std::string verdict = lineOf(VKX_LOG_FATAL, "The engine was stopped by a crash signal") +
                                lineOf(VKX_LOG_ERROR, std::string(what) + " FAILED") +
                                lineOf(VKX_LOG_INFORM, std::string(what) + " ended");
    crashVerdictSize = std::min(verdict.size(), sizeof crashVerdict);
    std::memcpy(crashVerdict, verdict.data(), crashVerdictSize);
    crashOutDescriptor = toStandardOut_ && out_ ? fileno(out_) : -1;
    crashFileDescriptor = file_ ? fileno(file_) : -1;
    installCrashHandler();
}

void EngineLogFile::disarmCrashVerdict()
{
    for (const int signal : kCrashSignals)
        std::signal(signal, SIG_DFL);
    crashVerdictSize = 0;
}

const char* EngineLogFile::tag(int level)
{
    static const char* const tags[] = {"|INFORM|", "|WARN  |", "|ERROR |", "|FATAL |", "|STATS |", "|STATRP|"};
    return level >= 0 && level <= 5 ? tags[level] : tags[0];
}

void EngineLogFile::addSecret(std::string_view value)
{
    // As given, without the blanks around it (a message parameter may be trimmed before it reaches a
    // line), and as escapeControls shows it (a text may arrive escaped already).
    for (const std::string_view form : {value, trim(value)}) {
        for (const std::string& shown : {std::string(form), escapeControls(form)})
            if (!shown.empty() && std::find(secrets_.begin(), secrets_.end(), shown) == secrets_.end())
                secrets_.push_back(shown);
    }
    // The longest first, so that a secret holding a shorter one is masked whole.
    std::stable_sort(secrets_.begin(), secrets_.end(),
                     [](const auto& a, const auto& b) { return a.size() > b.size(); });
}

namespace {

// Letters, digits, "_" and the bytes of characters beyond ASCII make up words.
bool wordByte(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return std::isalnum(byte) || byte == '_' || byte >= 0x80;
}

// A secret is masked where it stands as a value of its own, not where its characters are part of a
// longer word: a password "E" must not turn "Reading" into "R********ading".
void mask(std::string& text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets) {
        const bool wordStart = wordByte(secret.front()), wordEnd = wordByte(secret.back());
        for (size_t at = text.find(secret); at != std::string::npos;) {
            const size_t end = at + secret.size();
            if ((wordStart && at > 0 && wordByte(text[at - 1])) ||
                (wordEnd && end < text.size() && wordByte(text[end]))) {
                at = text.find(secret, at + 1);
                continue;
            }
            text.replace(at, secret.size(), kMask);
            at = text.find(secret, at + kMask.size());
        }
    }
}

} // namespace

std::string EngineLogFile::filter(std::string_view text) const
{
    // Masked before escaping and trimming, which would change a secret holding a control character
    // or ending in a blank so that it no longer matches; and after, for a text that came escaped.
    std::string result(text);
    mask(result, secrets_);
    result = escapeControls(result);
    mask(result, secrets_);
    while (!result.empty() && (result.back() == ' ' || result.back() == '\t'))
        result.pop_back();
    return result;
}

std::string EngineLogFile::quoted(const char* value) const
{
    if (!value)
        return {};
    const size_t size = std::strlen(value);
    if (size <= kQuotedBytes)
        return std::string(value, size);
    // Masked before the cut, so that no part of a secret that begins in the quoted start is left.
    size_t longest = 0;
    for (const std::string& secret : secrets_)
        longest = std::max(longest, secret.size());
    std::string start(value, std::min(size, kQuotedBytes + longest));
    mask(start, secrets_);
    size_t cut = std::min(start.size(), kQuotedBytes);
    // Not inside a character.
    while (cut > 0 && cut < start.size() && (static_cast<unsigned char>(start[cut]) & 0xC0) == 0x80)
        --cut;
    start.resize(cut);
    return start + "... (" + std::to_string(size) + " bytes)";
}

std::string EngineLogFile::messageText(int number, const std::vector<std::string>& rawParams) const
{
    // Plug-ins often end a parameter with a line feed; it has no place inside a line.
    std::vector<std::string> params;
    for (const std::string& param : rawParams)
        params.push_back(param.substr(0, param.find_last_not_of("\r\n") + 1));
    if (catalogue_)
        if (auto text = catalogue_->text(number, params))
            return *text;
    std::string text = "Message " + formatNumber(number);
    const char* separator = ": ";
    for (const std::string& param : params) {
        const std::string_view word = trim(param);
        if (word.find_first_not_of("\r\n") == std::string_view::npos)
            continue;
        text += separator;
        text += word;
        separator = ", ";
    }
    return text;
}

std::string EngineLogFile::messageKind(int number) const
{
    if (catalogue_)
        if (auto text = catalogue_->textWithoutArguments(number))
            return *text;
    return "Message " + formatNumber(number);
}

int EngineLogFile::logMessage(int number, int level)
{
    return writeOutside(level, messageText(number, {})) ? 0 : 1;
}

int EngineLogFile::logMessage(int number, const IVKXStringArray& params, int level)
{
    std::vector<std::string> texts;
    for (int i = 0; i < params.entries(); ++i)
        texts.push_back(quoted(params.elementAt(i)));
    return writeOutside(level, messageText(number, texts)) ? 0 : 1;
}

int EngineLogFile::logFeature(const IVKXFeature& feature, int level, int maxCoords)
{
    tvvkxString text;
    feature.getFeatureType(text);
    writeOutside(level, "Feature Type: `" + quoted(text.c_str()) + "'");
    tvvkxStringArray names;
    feature.getAllAttributeNames(names);
    for (int i = 0; i < names.entries(); ++i) {
        const char* name = names.elementAt(i);
        feature.getAttribute(name, text);
        writeOutside(level, "Attribute: `" + quoted(name) + "' has value `" + quoted(text.c_str()) + "'");
        text = tvvkxString();
    }
    const int count = feature.numCoords();
    write(level, "Geometry Type: " + formatNumber(feature.getGeometryType()) +
                     "  Number of Coordinates: " + formatNumber(count) +
                     "  Coordinate Dimension: " + formatNumber(feature.getDimension()));
    const bool threeD = feature.getDimension() == 3;
    for (int i = 0; i < count && i < maxCoords; ++i) {
        double x = 0, y = 0, z = 0;
        feature.getCoordinate(i, x, y, z);
        std::string line = "(" + formatNumber(x) + "," + formatNumber(y);
        if (threeD)
            line += "," + formatNumber(z);
        write(level, line + ")");
    }
    return 0;
}

namespace {

// Opens the log file as a staged file is written: through links, anywhere on its path, only where the
// protected-links rule would follow them, and never into another user's file in a sticky folder that
// everybody may write to (the protected-regular rule). The file is opened in the folder the walk
// reached, without following a link put there since; what was opened is looked at again before
// anything in it is emptied. -1 when refused.
int openLogFile(const char* path, bool append)
{
    tvWalkedPath walked;
    if (!walked.walk(path, true) || walked.name().empty())
        return -1;
    // Not held up by a FIFO without a reader.
    const int fd = ::openat(walked.folder(), walked.name().c_str(),
                            O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat opened {}, holder {};
    bool ok = ::fstat(fd, &opened) == 0 && ::fstat(walked.folder(), &holder) == 0;
    ok = ok && (!S_ISREG(opened.st_mode) || tvMayWriteInto(opened, holder));
    ok = ok && ::fcntl(fd, F_SETFL, append ? O_APPEND : 0) == 0;
    ok = ok && (append || !S_ISREG(opened.st_mode) || ::ftruncate(fd, 0) == 0);
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int EngineLogFile::setFileName(const char* path, int append)
{
    if (!path || !*path)
        return 1;
    const int fd = openLogFile(path, append != 0);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, append ? "a" : "w");
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        return 1;
    }
    if (file_)
        std::fclose(file_);
    file_ = file;
    fileName_ = path;
    fileError_.clear();
    for (const std::string& line : held_)
        std::fwrite(line.data(), 1, line.size(), file_);
    checkFile();
    release();
    crashFileDescriptor = fileno(file_);
    return 0;
}

bool EngineLogFile::write(int level, std::string_view text)
{
    return emit(level, filter(text));
}

void EngineLogFile::writeVerdict(int level, std::string_view text)
{
    emit(level, text);
}

bool EngineLogFile::writeOutside(int level, std::string_view text)
{
    if (level == VKX_LOG_FATAL || level == VKX_LOG_ERROR)
        ++outsideProblems_;
    return emit(level, filter(text));
}

void EngineLogFile::release()
{
    holding_ = false;
    held_.clear();
    held_.shrink_to_fit();
}

std::string EngineLogFile::timingPrefix() const
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, std::min(seconds, 9999999.9),
                                   std::chars_format::fixed, 1).ptr;
    // 19 + 1 + 9 + 1 = 30 characters.
    std::string prefix = stamp;
    prefix += '|';
    prefix.append(size_t(std::max<long>(0, 9 - (end - number))), ' ');
    prefix.append(number, end);
    prefix += '|';
    return prefix;
}

std::string EngineLogFile::lineOf(int level, std::string_view text) const
{
    std::string line = timings_ ? timingPrefix() : std::string();
    line += tag(level);
    line += text;
    line += '\n';
    return line;
}

bool EngineLogFile::checkFile()
{
    if (std::fflush(file_) == 0 && !std::ferror(file_))
        return true;
    if (fileError_.empty())
        fileError_ = "Unable to write the log file `" + filter(fileName_) + "': " + std::strerror(errno != 0 ? errno : EIO);
    std::clearerr(file_);
    return false;
}

bool EngineLogFile::emit(int level, std::string_view text)
{
    std::string cut;
    if (text.size() > kMaxLineBytes) {
        size_t end = kMaxLineBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        cut = std::string(text.substr(0, end)) + "... (" + std::to_string(text.size()) + " bytes)";
        text = cut;
    }
    const std::string line = lineOf(level, text);
    if (holding_)
        held_.push_back(line);
    if (toStandardOut_ && out_) {
        std::fwrite(line.data(), 1, line.size(), out_);
        std::fflush(out_);
    }
    if (!file_)
        return true;
    errno = 0;
    const bool written = std::fwrite(line.data(), 1, line.size(), file_) == line.size();
    return checkFile() && written;
}

} // namespace vkxengine
