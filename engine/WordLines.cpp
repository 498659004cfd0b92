/*
 * Appends every line's words to one shared text and finds them again between the line's start
 * offset and the next line's.
 */
#include "WordLines.h"

namespace vkxengine {

WordLines::WordLines(const std::vector<Words>& lines)
{
    for (const Words& words : lines)
        push_back(words);
}

void WordLines::reserve(size_t lines, size_t bytes)
{
    starts_.reserve(lines);
    text_.reserve(bytes);
}

void WordLines::push_back(const Words& words)
{
    starts_.push_back(text_.size());
    for (const std::string& word : words) {
        // Without a NUL, find gives npos, the largest size_t, so the whole word is kept; a, b,
        // NUL, c gives min(4, 2) and keeps "ab".
        text_.append(word.data(), std::min(word.size(), word.find('\0')));
        text_ += '\0';
    }
}

Words WordLines::operator[](size_t line) const
{
    Words words;
    words.reserve(wordCount(line));
    forEachWord(line, [&](const char* word) { words.emplace_back(word); });
    return words;
}

size_t WordLines::wordCount(size_t line) const
{
    size_t count = 0;
    forEachWord(line, [&](const char*) { ++count; });
    return count;
}

std::string_view WordLines::keyword(size_t line) const
{
    // A line without words shares its start with the next, whose first word would otherwise come
    // back. The view points into text_, so a later push_back can invalidate it.
    return starts_[line] < endOf(line) ? std::string_view(text_.data() + starts_[line]) : std::string_view();
}

} // namespace vkxengine
