/*
 * Passes plug-in messages on to the engine's log and holds back a short list of them in said_ as
 * possible reasons for a failure. Both logMessage forms end in keep(), which trims that list at
 * every message, and takeReasons() hands it over and empties it.
 */
#include "SessionLogFile.h"

#include <iterator>
#include <utility>

namespace vkxengine {

namespace {

bool isProblem(int level)
{
    return level == VKX_LOG_WARN || level == VKX_LOG_ERROR || level == VKX_LOG_FATAL;
}

bool isError(int level)
{
    return level == VKX_LOG_ERROR || level == VKX_LOG_FATAL;
}

} // namespace

void SessionLogFile::keep(int level, std::string text)
{
    // Filtering comes first so that the log and the kept reason hold the same filtered text.
    text = log_.filter(text);
    log_.write(level, text);
    // Returning before the push keeps these levels from displacing a real reason.
    if (level == VKX_LOG_STATUS_REPORT || level == VKX_LOG_STATISTICS)
        return;
    said_.push_back({level, std::move(text)});
    // Only what may still be told is kept: the latest problems and the latest notes.
    std::vector<Said> kept;
    size_t problems = 0;
    // Walking from the newest back makes the limits favour the latest. On a sixth warning in a
    // row, indexes 5 to 1 are problems one to five and stay; index 0 is the sixth, and 0 + 2 < 6,
    // so it goes.
    for (size_t i = said_.size(); i-- > 0;) {
        const bool problem = isProblem(said_[i].level) && ++problems <= kKeptProblems;
        if (problem || i + kKeptNotes >= said_.size())
            kept.push_back(std::move(said_[i]));
    }
    // kept was filled newest first, so the reverse iterators restore the order said.
    said_.assign(std::make_move_iterator(kept.rbegin()), std::make_move_iterator(kept.rend()));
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

std::vector<std::string> SessionLogFile::takeReasons(bool notes)
{
    std::vector<std::string> reasons;
    for (Said& said : said_)
        if (notes || isError(said.level))
            reasons.push_back(std::move(said.text));
    // Messages not chosen are dropped too, so a second call returns nothing until more is said.
    said_.clear();
    return reasons;
}

} // namespace vkxengine
