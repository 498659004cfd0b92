#pragma once
// The framework's process-wide log. While no log file is installed (always, in layerscout) every text
// goes to the console's error stream behind a notice line. An installed log file files each line with
// date, time, CPU seconds and a level tag, folds runs of equal texts into a repeat notice, may copy each
// line to the console's output in the engine's tagged form, and may hand each line to a callback.

#include "RWCString.h"

#include <functional>
#include <memory>
#include <ostream>

namespace kvt
{

extern const RWCString KVT_VERSION_BANNER;
extern const RWCString LOG_MAX_FEATURES_KEYWORD;
extern const RWCString LOG_APPEND_KEYWORD;

class LogFile
{
public:
    using Callback = std::function<void(int level, const RWCString& text)>;

    // Where the time stamp and the process's CPU seconds come from.
    struct Clock {
        std::function<double()> cpuSeconds;
        std::function<RWCString()> localDateTime;
    };

    // The operating system's: user plus system time (a CPU timer of the log when that cannot be had),
    // and the local date and time as "MM/DD/YY HH:MM:SS".
    static Clock systemClock();

    explicit LogFile(std::unique_ptr<std::ostream> output, Clock clock = systemClock());
    ~LogFile(); // a pending repeat count is written out as the next different text would write it
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    // Both switches on: every line is copied to the console's output (the LOG_STANDARDOUT setting).
    void setStandardOutput(bool first, bool second);
    void setCallback(Callback callback);

    // Logs one text at a level through the installed log file, or to the console's error stream.
    static void log(int level, const RWCString& text);

    // Makes the given object the process's log file (closing one installed before), or, with null,
    // closes the installed one.
    static void install(std::unique_ptr<LogFile> logFile);

    // Where the fallback and the standard-output copies go; std::cerr and std::cout unless redirected.
    static void setConsole(std::ostream& error, std::ostream& output);
    static std::ostream& consoleError();
    static std::ostream& consoleOutput();

    void write(int level, const RWCString& text);

private:
    void take(int level, const RWCString& text);
    void settleRepeats();

    std::unique_ptr<std::ostream> output_;
    Clock clock_;
    double lastCpuSeconds_ = 0.0;
    bool standardOutput_[2] = {false, false};
    Callback callback_;
    RWCString lastText_;
    int lastLevel_ = 0;
    unsigned repeatCount_ = 0;
};

// The six-character tag of a log level.
const char* logLevelTag(int level);

} // namespace kvt
