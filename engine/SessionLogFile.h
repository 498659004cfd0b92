#pragma once
// The session's log file as plug-ins see it: every line goes to the engine's log, and what a plug-in
// says during a call of the session is kept, so that the session can say why a plug-in failed: its
// warnings and errors, and its last few messages of any level, for a plug-in that tells why in a note
// just before it gives up.

#include "LogFile.h"

#include <string>
#include <vector>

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

    // Warnings and errors kept at most (the latest), and the latest messages of any level.
    static constexpr size_t kKeptProblems = 5;
    static constexpr size_t kKeptNotes = 2;

    // What the plug-in said since the last take or forget, in the order said, then forgotten: with
    // notes, its warnings and errors and its latest messages of any level (status reports and
    // statistics aside); without, its errors alone.
    std::vector<std::string> takeReasons(bool notes);
    // What the plug-in said before is no reason for what it does next.
    void forgetMessages() { said_.clear(); }

private:
    struct Said {
        int level;
        std::string text;
    };
    void keep(int level, std::string text);

    EngineLogFile& log_;
    std::string& error_;
    std::vector<Said> said_;
};

} // namespace vkxengine
