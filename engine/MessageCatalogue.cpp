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

std::optional<std::string> MessageCatalogue::text(int number, const std::vector<std::string>& params) const
{
    const auto found = texts_.find(number);
    if (found == texts_.end())
        return std::nullopt;
    // One pass over the stored text, so a parameter holding "%1" is never filled in itself.
    const std::string& pattern = found->second;
    std::string result;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
            size_t end = i + 1;
            size_t index = 0;
            while (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])) && index < 1000)
                index = index * 10 + size_t(pattern[end++] - '0');
            if (index < params.size()) {
                result += params[index];
                i = end - 1;
                continue;
            }
        }
        result += pattern[i];
    }
    return result;
}

} // namespace vkxengine
