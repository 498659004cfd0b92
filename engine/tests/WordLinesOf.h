#pragma once
// Mapping-file lines from their texts, for the tests of what reads them.

#include "WordLines.h"

#include <string>
#include <vector>

namespace vkxengine {

inline WordLines wordLinesOf(const std::vector<std::string>& texts)
{
    std::vector<Words> words;
    for (const std::string& text : texts)
        words.push_back(splitWords(text));
    return WordLines(words);
}

} // namespace vkxengine
