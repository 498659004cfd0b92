#include "Text.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>

namespace vkxengine {

bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return false;
    lines.clear();
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(std::move(line));
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(std::move(line));
    return true;
}

std::string_view trim(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

namespace {
char lower(char c)
{
    return char(std::tolower(static_cast<unsigned char>(c)));
}
} // namespace

bool equalsIgnoreCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool containsIgnoreCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    for (size_t i = 0; i + part.size() <= text.size(); ++i)
        if (equalsIgnoreCase(text.substr(i, part.size()), part))
            return true;
    return false;
}

Words splitWords(std::string_view line)
{
    Words words;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string word;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            const size_t end = close == std::string_view::npos ? line.size() : close;
            word.assign(line.substr(i + 1, end - i - 1));
            i = close == std::string_view::npos ? end : close + 1;
        } else {
            const size_t end = line.find_first_of(" \t", i);
            const size_t stop = end == std::string_view::npos ? line.size() : end;
            word.assign(line.substr(i, stop - i));
            i = stop;
        }
        words.push_back(std::move(word));
    }
    return words;
}

std::string formatNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string formatNumber(int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

namespace {
template <class T> bool parseWhole(std::string_view text, T& value)
{
    text = trim(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return false;
    value = parsed;
    return true;
}
} // namespace

bool parseNumber(std::string_view text, double& value)
{
    return parseWhole(text, value);
}

bool parseNumber(std::string_view text, int& value)
{
    return parseWhole(text, value);
}

bool isSecretName(std::string_view name)
{
    return containsIgnoreCase(name, "PASSWORD");
}

std::string mappingValueProblem(std::string_view value)
{
    for (const char c : value) {
        if (c == '\n' || c == '\r')
            return "holds a line break";
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return "holds a control character";
        if (c == '"')
            return "holds a double quote";
    }
    if (value.find("$(") != std::string_view::npos)
        return "holds \"$(\", which would be read as a macro";
    return {};
}

std::string mappingWord(std::string_view value)
{
    if (value.empty() || value.find_first_of(" \t") != std::string_view::npos)
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

} // namespace vkxengine
