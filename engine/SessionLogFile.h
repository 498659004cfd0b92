#pragma once
// The session's log file as plug-ins see it: every line goes to the engine's log, and the text of
// the latest error or fatal message is kept, so that the session can say why a plug-in failed.

#include "LogFile.h"

#include <string>

namespace vkxengine {

class SessionLogFile final : public IVKXLogFile {
public:
    // error: where a log file that cannot be opened is explained.
    SessionLogFile(EngineLogFile& log, std::string& error) : log_(log), error_(error) {}
    SessionLogFile(const SessionLogFile&) = delete;
    SessionLogFile& operator=(const SessionLogFile&) = delete;
    ~SessionLogFile() = default;

    int logMessage(int number, int level) override;
    int logMessage(int number, const IVKXStringArray& params, int level) override;
    int logFeature(const IVKXFeature& feature, int level, int maxCoords) override;
    int setFileName(const char* path, int append) override;

    // The latest error message of a plug-in since the last take, then forgotten.
    std::string takeLastError();

private:
    void keep(int level, std::string text);

    EngineLogFile& log_;
    std::string& error_;
    std::string lastError_;
};

} // namespace vkxengine
