/*
 * Forwards calls to the engine log and hands back its answers; answers to logged lines also pass
 * through noted, whose flag, once set, stays set.
 */
#include "tvvkxLogFile.h"

int tvvkxLogFile::noted(int answer)
{
    if (answer != 0)
        lostLine_ = true;
    return answer;
}

int tvvkxLogFile::logMessage(int number, int level)
{
    return engineLog_ == nullptr ? 0 : noted(engineLog_->logMessage(number, level));
}

int tvvkxLogFile::logMessage(int number, const IVKXStringArray& params, int level)
{
    return engineLog_ == nullptr ? 0 : noted(engineLog_->logMessage(number, params, level));
}

int tvvkxLogFile::logFeature(const IVKXFeature& feature, int level, int maxCoords)
{
    return engineLog_ == nullptr ? 0 : noted(engineLog_->logFeature(feature, level, maxCoords));
}

int tvvkxLogFile::setFileName(const char* path, int append)
{
    // Without a log this reports failure, whereas a dropped line answers 0.
    return engineLog_ == nullptr ? 1 : engineLog_->setFileName(path, append);
}
