#pragma once
// The session's log file as plug-ins see it: every line goes to the engine's log, and the text of
// the latest error or fatal message is kept, so that the session can say why a plug-in failed; so is
// the latest message of any level, for a plug-in that tells why in a note.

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
    // The latest message of a plug-in of any level since the last take or forget, then forgotten.
    std::string takeLastMessage();
    // What the plug-in said before is no reason for what it does next.
    void forgetMessages();

private:
    void keep(int level, std::string text);

    EngineLogFile& log_;
    std::string& error_;
    std::string lastError_;
    std::string lastMessage_;
};

} // namespace vkxengine
