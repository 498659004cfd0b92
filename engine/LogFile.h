#pragma once
// The engine's log: every message is one line carrying one of the six tags by its level,
// 0 "|INFORM|", 1 "|WARN  |", 2 "|ERROR |", 3 "|FATAL |", 4 "|STATS |", 5 "|STATRP|". Lines go to
// standard output and, once a file is named, to that file too. With timings on, every line starts
// with a 30-character prefix (local date and time, then seconds since the start), so that the tag
// ends at character 38.
//
// Texts that come from outside (plug-in message parameters, feature values) pass a filter: line
// breaks become blanks, so one message stays one line, and every secret the engine was told about
// (a password given as a setting) is replaced by asterisks. The engine's own texts do not pass the
// filter: they hold no setting values.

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

    void setStandardOut(bool on) { toStandardOut_ = on; }
    void setTimings(bool on) { timings_ = on; }
    // A value that must never appear in a line.
    void addSecret(std::string_view value);

    // One line of the engine's own.
    void write(int level, std::string_view text);
    // One line whose text came from outside.
    void writeOutside(int level, std::string_view text);

    static const char* tag(int level);
    std::string filter(std::string_view text) const;
    std::string messageText(int number, const std::vector<std::string>& params) const;

private:
    void emit(int level, std::string_view text);
    std::string timingPrefix() const;

    const MessageCatalogue* catalogue_;
    std::FILE* out_;
    std::FILE* file_ = nullptr;
    bool toStandardOut_ = true;
    bool timings_ = false;
    std::vector<std::string> secrets_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

} // namespace vkxengine
