/*
 * Turns a report into a single engine log entry: the severity picks the level, the code or
 * free-text offset picks the number, and the arguments become parameters.
 */
#include "tvvkxMessage.h"

#include "tvvkxFeature.h"
#include "tvvkxString.h"

tvvkxMessage::tvvkxMessage(IVKXLogFile* logFile, std::int32_t numberBase, std::int32_t freeTextOffset)
    : logFile(logFile), numberBase(numberBase), freeTextOffset(freeTextOffset)
{
}

int tvvkxMessage::levelOf(int severity)
{
    // Severities 3 and 4 share level 3; 5 and anything above 6 fall through to 0.
    if (severity < 3)
        return 0;
    if (severity == 3 || severity == 4)
        return 3;
    if (severity == 6)
        return 5;
    return 0;
}

void tvvkxMessage::report()
{
    if (logFile == nullptr)
        return;
    const int level = levelOf(severity());
    if (isFreeText()) {
        tvvkxStringArray parameters;
        parameters.append(arguments().empty() ? "" : arguments().front().c_str());
        // The code plays no part here: base 1000 with offset 99 logs 1099. Only the first argument
        // is kept, or an empty text, so the entry has exactly one parameter.
        logFile->logMessage(numberBase + freeTextOffset, parameters, level);
        return;
    }
    if (arguments().empty()) {
        logFile->logMessage(numberBase + code(), level);
        return;
    }
    tvvkxStringArray parameters;
    for (const tvtString& argument : arguments())
        parameters.append(argument.c_str());
    logFile->logMessage(numberBase + code(), parameters, level);
}

void tvvkxMessage::logFeature(tvuFeature& feature)
{
    const auto* adapter = dynamic_cast<const tvvkxFeature*>(&feature);
    if (adapter == nullptr || logFile == nullptr)
        return;
    const IVKXFeature* engineFeature = adapter->engineFeature();
    if (engineFeature != nullptr)
        logFile->logFeature(*engineFeature, 0, 20);
}
