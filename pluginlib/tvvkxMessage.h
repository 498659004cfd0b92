#pragma once
// The message at the root of a plug-in's message tree: every report becomes one entry of the engine's
// log file, numbered in the plug-in's own range (number base plus the code; free texts all under one
// number, the base plus the free-text offset). The texts of the numbers are the engine's.

#include <cstdint>

#include "tvuMessage.h"
#include "vkxinterfaces.h"

class tvvkxMessage : public tvuMessage
{
public:
    // logFile: the engine's log file handed to the create export; not owned, outlives the message.
    tvvkxMessage(IVKXLogFile* logFile, std::int32_t numberBase, std::int32_t freeTextOffset);

    void report() override;
    // Logs the engine feature attached to a tvvkxFeature; nothing for any other feature. Never
    // forwards: this message is the root of its tree.
    void logFeature(tvuFeature& feature) override;

    // The engine log level of a message severity: 0 inform, 3 fatal, 5 status report.
    static int levelOf(int severity);

private:
    IVKXLogFile* logFile;
    std::int32_t numberBase;
    std::int32_t freeTextOffset;
};
