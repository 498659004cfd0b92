#include "SessionLogFile.h"

#include <utility>

namespace vkxengine {

void SessionLogFile::keep(int level, std::string text)
{
    text = log_.filter(text);
    if (level == VKX_LOG_ERROR || level == VKX_LOG_FATAL)
        lastError_ = text;
    lastMessage_ = text;
    log_.write(level, text);
}

int SessionLogFile::logMessage(int number, int level)
{
    keep(level, log_.messageText(number, {}));
    return 0;
}

int SessionLogFile::logMessage(int number, const IVKXStringArray& params, int level)
{
    std::vector<std::string> texts;
    for (int i = 0; i < params.entries(); ++i)
        texts.push_back(log_.quoted(params.elementAt(i)));
    keep(level, log_.messageText(number, texts));
    return 0;
}

int SessionLogFile::logFeature(const IVKXFeature& feature, int level, int maxCoords)
{
    return log_.logFeature(feature, level, maxCoords);
}

int SessionLogFile::setFileName(const char* path, int append)
{
    const int status = log_.setFileName(path, append);
    if (status != 0)
        error_ = std::string("Unable to write the log file `") + (path ? path : "") + "'";
    return status;
}

std::string SessionLogFile::takeLastError()
{
    return std::exchange(lastError_, std::string());
}

std::string SessionLogFile::takeLastMessage()
{
    return std::exchange(lastMessage_, std::string());
}

void SessionLogFile::forgetMessages()
{
    lastError_.clear();
    lastMessage_.clear();
}

} // namespace vkxengine
