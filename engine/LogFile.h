#pragma once
// The engine's log: every message is one line carrying one of the six tags by its level,
// 0 "|INFORM|", 1 "|WARN  |", 2 "|ERROR |", 3 "|FATAL |", 4 "|STATS |", 5 "|STATRP|". Lines go to
// standard output and, once a file is named, to that file too. With timings on, every line starts
// with a 30-character prefix (local date and time, then seconds since the start), so that the tag
// ends at character 38.
//
// Every line passes one filter, the engine's own lines as well as the plug-ins' (an engine line can
// echo a dataset or a file name that holds a password or a control character): line breaks become
// blanks, so one message stays one line, other control characters are shown escaped, and every
// secret the engine was told about (a password given as a setting or macro) is replaced by asterisks
// where it stands as a value (not inside a longer word), whether it holds control characters or blanks
// at its ends. The verdict lines are the engine's own fixed words and pass unmasked: the translator
// reads them.
//
// A line quotes at most kQuotedBytes of any value (a message parameter, an attribute of a dumped
// feature), then "..." and the value's whole length, and no line is longer than kMaxLineBytes: a text
// of 100 MB makes neither a line of 100 MB nor copies of it.
//
// Until the run knows whether its mapping file names a log file, lines are also held back, so that a
// log file named later still gets the whole run from its first line. A log file that refuses a line
// (a full disk) is remembered: the run is then not successful, whatever else it did. A plug-in's
// logMessage answers 1 for a line the log file refused.
//
// Should the process die of a crash signal (inside a plug-in, say, or a stack overflow anywhere on
// the thread that armed it) while a run is armed, the run's failure verdict lines are still written
// to standard output and the log file before it ends.

#include "vkxinterfaces.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class MessageCatalogue;

class EngineLogFile final : public IVKXLogFile {
public:
    static constexpr size_t kQuotedBytes = 300;
    static constexpr size_t kMaxLineBytes = 65536;

    explicit EngineLogFile(const MessageCatalogue* catalogue = nullptr, std::FILE* out = stdout);
    EngineLogFile(const EngineLogFile&) = delete;
    EngineLogFile& operator=(const EngineLogFile&) = delete;
    ~EngineLogFile();

    using IVKXLogFile::logMessage;
    int logMessage(int number, int level) override;
    int logMessage(int number, const IVKXStringArray& params, int level) override;
    int logFeature(const IVKXFeature& feature, int level, int maxCoords) override;
    // 0 when the file could be opened (emptied unless append is non-zero).
    int setFileName(const char* path, int append) override;

    void setStandardOut(bool on);
    void setTimings(bool on);
    // A value that must never appear in a line.
    void addSecret(std::string_view value);

    // One line; both pass the filter (the two names say where the text came from). False when the log
    // file refused it.
    bool write(int level, std::string_view text);
    bool writeOutside(int level, std::string_view text);
    // A verdict line ("... was SUCCESSFUL", "... FAILED", "... ended"), taken as it stands: only the
    // engine's fixed words go here, never a value.
    void writeVerdict(int level, std::string_view text);

    // Holds back every line from now on until a log file is named (it gets them first) or release().
    void holdLines() { holding_ = true; }
    void release();

    // From now on a crash signal writes "<what> FAILED" and "<what> ended" before the process ends.
    void armCrashVerdict(const char* what);
    static void disarmCrashVerdict();
    // What the armed verdict names ("" when none is armed).
    const std::string& armedVerdict() const { return crashWhat_; }

    // The lines at level FATAL or ERROR that came from outside (the plug-ins) so far.
    long outsideProblems() const { return outsideProblems_; }
    // Why the log file refused a line ("" while it took them all).
    const std::string& fileError() const { return fileError_; }

    static const char* tag(int level);
    std::string filter(std::string_view text) const;
    // A value as a line quotes it: whole up to kQuotedBytes, else its start, "..." and its length.
    std::string quoted(const char* value) const;
    std::string messageText(int number, const std::vector<std::string>& params) const;
    // What a numbered message says without its parameters, for the line that counts it ("" for a
    // message that is all parameter, a free text).
    std::string messageKind(int number) const;

private:
    bool emit(int level, std::string_view text);
    // Notes in fileError_ why the log file refused what was written to it; false then.
    bool checkFile();
    std::string timingPrefix() const;
    std::string lineOf(int level, std::string_view text) const;

    const MessageCatalogue* catalogue_;
    std::FILE* out_;
    std::FILE* file_ = nullptr;
    std::string fileName_;
    std::string fileError_;
    long outsideProblems_ = 0;
    bool toStandardOut_ = true;
    bool timings_ = false;
    std::vector<std::string> secrets_;
    std::string crashWhat_; // what an armed crash verdict names
    bool holding_ = false;
    std::vector<std::string> held_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace vkxengine
