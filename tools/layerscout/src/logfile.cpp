/*
 * Routes each text from the static log call to the installed log file, or to the console's error
 * stream when there is no usable one. An installed log passes the text through take, which holds
 * back repeats, and then write, which stamps it and hands it to the file, the console copy and the
 * callback. The installed object and the console streams live in one shared state, so installing
 * or redirecting affects every later caller. A held repeat count is settled when a different text
 * arrives or the log is destroyed.
 */
#include "logfile.h"

#include "kvtutil.h"

#include <charconv>
#include <ctime>
#include <iostream>
#include <sys/resource.h>

namespace kvt
{

const RWCString KVT_VERSION_BANNER("Tessal Translation Framework Version 2.7.0 (Aug 16, 1996)");
const RWCString LOG_MAX_FEATURES_KEYWORD("LOG_MAX_FEATURES");
const RWCString LOG_APPEND_KEYWORD("LOG_APPEND");

namespace
{

struct LogState {
    std::unique_ptr<LogFile> logFile;
    std::ostream* error = &std::cerr;
    std::ostream* output = &std::cout;
};

// A function-local static is built on first use, so a text logged by another unit's start-up code
// still finds working console pointers.
LogState& logState()
{
    static LogState state;
    return state;
}

// value in fixed notation with one decimal, right-aligned in width characters; locale-independent.
RWCString fixedOneDecimal(double value, std::size_t width)
{
    // Pads on the left only: 3.14159 in width 6 gives "   3.1", and a number longer than the width
    // is kept whole.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    RWCString text(buffer, result.ptr);
    if (text.size() < width) {
        text.insert(0, width - text.size(), ' ');
    }
    return text;
}

double processCpuSeconds(std::clock_t timerStart)
{
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
        const auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6;
        };
        return seconds(usage.ru_utime) + seconds(usage.ru_stime);
    }
    // This fallback counts from the creation of the clock, whereas the figures above cover the
    // whole life of the process.
    return static_cast<double>(std::clock() - timerStart) / CLOCKS_PER_SEC;
}

RWCString localDateTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%m/%d/%y %H:%M:%S", &local);
    return RWCString(buffer, n);
}

} // namespace

const char* logLevelTag(int level)
{
    static const char* const tags[] = {"INFORM", "WARN  ", "ERROR ", "FATAL ", "STATS ", "STATRP"};
    // Levels outside 0 to 5 get a tag of the same width, so the columns stay aligned.
    return level >= 0 && level <= 5 ? tags[level] : "UNKNWN";
}

LogFile::Clock LogFile::systemClock()
{
    const std::clock_t timerStart = std::clock();
    return Clock{[timerStart] { return processCpuSeconds(timerStart); }, localDateTime};
}

LogFile::LogFile(std::unique_ptr<std::ostream> output, Clock clock)
    : output_(std::move(output)), clock_(std::move(clock))
{
}

LogFile::~LogFile()
{
    // Without a stream a pending count is dropped, and neither the console nor the callback hears
    // of it.
    if (output_) {
        settleRepeats();
    }
}

void LogFile::setStandardOutput(bool first, bool second)
{
    standardOutput_[0] = first;
    standardOutput_[1] = second;
}

void LogFile::setCallback(Callback callback)
{
    callback_ = std::move(callback);
}

void LogFile::log(int level, const RWCString& text)
{
    LogFile* logFile = logState().logFile.get();
    // A log file installed without a stream counts as not installed.
    if (logFile == nullptr || !logFile->output_) {
        std::ostream& error = consoleError();
        error << "LOGFILE NOT INSTANTIATED--OUTPUTING MESSAGE ANYWAY\n" << std::flush;
        error << text << '\n' << std::flush;
        return;
    }
    logFile->take(level, text);
}

void LogFile::take(int level, const RWCString& text)
{
    // Level 5 bypasses the repeat check and leaves its state alone, so equal texts on either side
    // of such a line still count as one run.
    if (level == 5) {
        write(level, text);
        return;
    }
    // Only the text is compared: the same text at another level counts as a repeat and is later
    // reported at the first one's level.
    if (text == lastText_) {
        ++repeatCount_;
        return;
    }
    // Must come before the new text is stored, since the notice is written with the old text and
    // level.
    settleRepeats();
    lastText_ = text;
    lastLevel_ = level;
    write(level, text);
}

void LogFile::settleRepeats()
{
    // A single repeat is written out as the line itself. Three equal texts give the first line and
    // then a notice saying "repeated 2 times".
    if (repeatCount_ == 1) {
        write(lastLevel_, lastText_);
    } else if (repeatCount_ > 1) {
        write(lastLevel_,
              "... Last line repeated " + intToText(static_cast<long>(repeatCount_)) + " times ...");
    }
    repeatCount_ = 0;
}

void LogFile::write(int level, const RWCString& text)
{
    const char* tag = logLevelTag(level);
    const double cpuSeconds = clock_.cpuSeconds();
    // Level 5 lines stay out of the file and leave lastCpuSeconds_ as it was, so the second figure
    // is the CPU time since the last filed line: after a line at 2.0, one at 3.5 shows "   3.5|
    // 1.5".
    if (level != 5 && output_) {
        *output_ << clock_.localDateTime() << '|' << fixedOneDecimal(cpuSeconds, 6) << '|'
                 << fixedOneDecimal(cpuSeconds - lastCpuSeconds_, 5) << '|' << tag << '|' << text << '\n'
                 << std::flush;
        lastCpuSeconds_ = cpuSeconds;
    }
    if (standardOutput_[0] && standardOutput_[1]) {
        consoleOutput() << '|' << tag << '|' << text << '\n' << std::flush;
    }
    if (callback_) {
        callback_(level, text);
    }
}

void LogFile::install(std::unique_ptr<LogFile> logFile)
{
    // Replacing the pointer destroys the previous log file, whose destructor writes its pending
    // repeats.
    logState().logFile = std::move(logFile);
}

void LogFile::setConsole(std::ostream& error, std::ostream& output)
{
    logState().error = &error;
    logState().output = &output;
}

std::ostream& LogFile::consoleError()
{
    return *logState().error;
}

std::ostream& LogFile::consoleOutput()
{
    return *logState().output;
}

} // namespace kvt
