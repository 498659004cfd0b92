/*
 * Answers look-ups by keyword through one backward search, so the last matching line wins. The
 * fetch operations match the keyword exactly and return 0 for a missing or null one, leaving the
 * caller's output untouched; findLine and value ignore case. Reading line by line uses its own
 * cursor, which look-ups do not move.
 */
#include "MappingFile.h"

namespace vkxengine {

std::optional<size_t> EngineMappingFile::find(std::string_view keyword, bool exact) const
{
    for (size_t line = lines_.size(); line-- > 0;) {
        const std::string_view first = lines_.keyword(line);
        if (exact ? first == keyword : equalsIgnoreCase(first, keyword))
            if (lines_.wordCount(line) > 0)
                return line;
    }
    return std::nullopt;
}

std::optional<Words> EngineMappingFile::findLine(std::string_view keyword) const
{
    if (const auto line = find(keyword, false))
        return lines_[*line];
    return std::nullopt;
}

std::string EngineMappingFile::value(std::string_view keyword) const
{
    const auto line = findLine(keyword);
    return line && line->size() > 1 ? (*line)[1] : std::string();
}

int EngineMappingFile::fetchFlag(const char* keyword)
{
    const auto line = keyword ? find(keyword, true) : std::nullopt;
    if (!line)
        return 0;
    const Words words = lines_[*line];
    // A later line "X NO" turns off an earlier "X YES"; the answer 0 is then the same as for no
    // line at all.
    return words.size() < 2 || equalsIgnoreCase(words[1], "YES") ? 1 : 0;
}

int EngineMappingFile::fetchValues(const char* keyword, IVKXStringArray& values)
{
    const auto line = keyword ? find(keyword, true) : std::nullopt;
    if (!line)
        return 0;
    values.clear();
    bool first = true;
    // The first word is the keyword and is skipped; a line of the keyword alone gives 1 with
    // nothing appended.
    lines_.forEachWord(*line, [&](const char* word) {
        if (!first)
            values.append(word);
        first = false;
    });
    return 1;
}

int EngineMappingFile::fetchValue(const char* keyword, IVKXString& value)
{
    const auto line = keyword ? find(keyword, true) : std::nullopt;
    if (!line)
        return 0;
    const Words words = lines_[*line];
    value.assign(words.size() > 1 ? words[1].c_str() : "");
    return 1;
}

int EngineMappingFile::nextLine(IVKXStringArray& words)
{
    if (cursor_ >= lines_.size())
        return 0;
    words.clear();
    // The keyword is passed on too, unlike in fetchValues.
    lines_.forEachWord(cursor_++, [&](const char* word) { words.append(word); });
    return 1;
}

} // namespace vkxengine
