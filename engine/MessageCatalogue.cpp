#include "MessageCatalogue.h"

#include "Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace vkxengine {

void MessageCatalogue::load(const std::string& folder)
{
    std::error_code error;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.is_regular_file(error))
            files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    for (const std::string& file : files)
        loadFile(file);
}

void MessageCatalogue::loadFile(const std::string& path)
{
    std::vector<std::string> lines;
    if (!readLines(path, lines).empty())
        return;
    for (const std::string& raw : lines) {
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '/')
            continue;
        const size_t comma = line.find(',');
        int number = 0;
        if (comma == std::string_view::npos || !parseNumber(line.substr(0, comma), number))
            continue;
        std::string_view text = line.substr(comma + 1);
        if (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        texts_.emplace(number, std::string(text));
    }
}

namespace {

// The pattern with each parameter place, "%<n>" or "%m<n>", given by `parameter` (n, whether it is an
// "m" place, whether the place ends the pattern), or kept where that answers nothing. One pass over the
// stored text, so a parameter holding "%1" is never filled in itself.
template <typename Parameter>
std::string filledIn(const std::string& pattern, Parameter parameter)
{
    const auto digit = [&](size_t at) {
        return at < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[at]));
    };
    std::string result;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const bool words = pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 'm';
        if (pattern[i] == '%' && digit(i + (words ? 2 : 1))) {
            size_t end = i + (words ? 2 : 1);
            size_t index = 0;
            while (digit(end) && index < 1000)
                index = index * 10 + size_t(pattern[end++] - '0');
            if (const std::optional<std::string> value = parameter(index, words, end == pattern.size())) {
                result += *value;
                i = end - 1;
                continue;
            }
        }
        result += pattern[i];
    }
    return result;
}

} // namespace

std::optional<std::string> MessageCatalogue::text(int number, const std::vector<std::string>& params) const
{
    const auto found = texts_.find(number);
    if (found == texts_.end())
        return std::nullopt;
    return filledIn(found->second, [&](size_t index, bool words, bool) -> std::optional<std::string> {
        if (index >= params.size())
            return std::nullopt;
        // "%m<n>": the message whose number the parameter is, in words (what a count line counts).
        int subject = 0;
        if (words && parseNumber(params[index], subject))
            if (auto said = textWithoutArguments(subject); said && !said->empty())
                return said;
        return params[index];
    });
}

std::optional<std::string> MessageCatalogue::textWithoutArguments(int number) const
{
    const auto found = texts_.find(number);
    if (found == texts_.end())
        return std::nullopt;
    const std::string& pattern = found->second;
    // A place at the very end, right after a word, is a suffix (a line's count note), not a value.
    const bool suffix = !pattern.empty() && pattern.back() != '%' &&
                        [&] {
                            const size_t place = pattern.find_last_of('%');
                            return place != std::string::npos && place > 0 && pattern[place - 1] != ' ';
                        }();
    const std::string text = filledIn(pattern, [&](size_t, bool, bool atEnd) -> std::optional<std::string> {
        return atEnd && suffix ? "" : "\u2026";
    });
    // A message that is all value (a free text) says nothing without it.
    const std::string words = filledIn(pattern, [](size_t, bool, bool) -> std::optional<std::string> { return ""; });
    if (std::none_of(words.begin(), words.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
        return std::string();
    return std::string(trim(text));
}

} // namespace vkxengine
