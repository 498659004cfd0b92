#include "MappingFile.h"

namespace vkxengine {

const Words* EngineMappingFile::findExact(const char* keyword) const
{
    if (!keyword)
        return nullptr;
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
        if (!line->empty() && line->front() == keyword)
            return &*line;
    return nullptr;
}

const Words* EngineMappingFile::findLine(std::string_view keyword) const
{
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
        if (!line->empty() && equalsIgnoreCase(line->front(), keyword))
            return &*line;
    return nullptr;
}

std::string EngineMappingFile::value(std::string_view keyword) const
{
    const Words* line = findLine(keyword);
    return line && line->size() > 1 ? (*line)[1] : std::string();
}

int EngineMappingFile::fetchFlag(const char* keyword)
{
    const Words* line = findExact(keyword);
    return line && (line->size() < 2 || equalsIgnoreCase((*line)[1], "YES")) ? 1 : 0;
}

int EngineMappingFile::fetchValues(const char* keyword, IVKXStringArray& values)
{
    const Words* line = findExact(keyword);
    if (!line)
        return 0;
    values.clear();
    for (size_t i = 1; i < line->size(); ++i)
        values.append((*line)[i].c_str());
    return 1;
}

int EngineMappingFile::fetchValue(const char* keyword, IVKXString& value)
{
    const Words* line = findExact(keyword);
    if (!line)
        return 0;
    value.assign(line->size() > 1 ? (*line)[1].c_str() : "");
    return 1;
}

int EngineMappingFile::nextLine(IVKXStringArray& words)
{
    if (cursor_ >= lines_.size())
        return 0;
    words.clear();
    for (const std::string& word : lines_[cursor_++])
        words.append(word.c_str());
    return 1;
}

} // namespace vkxengine
