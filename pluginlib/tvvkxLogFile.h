#pragma once
// The engine's log as a file writer hands it to its parts: every call goes on to the engine's log, and
// a line the log file refused (the engine answers 1: a full disk, a size limit) is remembered. A run
// whose log lost a line fails, and its reader would take the log for complete: a writer asks here
// before its close renames anything over the destination, so that a line lost among its closing
// statistics leaves the destination as it was.

#include "vkxinterfaces.h"

class tvvkxLogFile final : public IVKXLogFile {
public:
    // engineLog: not owned, outlives this adapter; null drops every line.
    explicit tvvkxLogFile(IVKXLogFile* engineLog) : engineLog_(engineLog) {}
    tvvkxLogFile(const tvvkxLogFile&) = delete;
    tvvkxLogFile& operator=(const tvvkxLogFile&) = delete;
    ~tvvkxLogFile() = default;

    int logMessage(int number, int level) override;
    int logMessage(int number, const IVKXStringArray& params, int level) override;
    int logFeature(const IVKXFeature& feature, int level, int maxCoords) override;
    int setFileName(const char* path, int append) override;

    // Whether the log refused a line handed on through this adapter.
    bool lostLine() const { return lostLine_; }

private:
    int noted(int answer);

    IVKXLogFile* engineLog_;
    bool lostLine_ = false;
};
