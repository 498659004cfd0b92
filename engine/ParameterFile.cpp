#include "ParameterFile.h"

#include <cctype>
#include <filesystem>

namespace vkxengine {

namespace {

struct RawLine {
    std::string text;
    const std::string* file;
    size_t number;
};

using Macros = std::map<std::string, std::string>;

// "KEYWORD rest": the rest after the one blank that follows the keyword.
std::string restAfterWord(std::string_view line, size_t skipWords)
{
    size_t at = 0;
    for (size_t w = 0; w < skipWords; ++w) {
        at = line.find_first_not_of(" \t", at);
        at = at == std::string_view::npos ? line.size() : line.find_first_of(" \t", at);
        if (at == std::string_view::npos)
            return {};
    }
    return at < line.size() ? std::string(line.substr(at + 1)) : std::string();
}

bool isComment(std::string_view line)
{
    line = trim(line);
    return line.empty() || line.front() == '#';
}

std::string firstWord(std::string_view line)
{
    const Words words = splitWords(line);
    return words.empty() ? std::string() : words.front();
}

std::string withoutQuotes(std::string_view text)
{
    text = trim(text);
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    return std::string(text);
}

std::string place(const RawLine& line)
{
    return *line.file + " line " + formatNumber(int(line.number));
}

// Replaces every "$(NAME)" in one word; false with an error naming the macro when one is not defined.
bool expand(const std::string& text, const RawLine& line, const Macros& macros, std::string& result,
            std::string& error)
{
    result.clear();
    for (size_t i = 0; i < text.size();) {
        const size_t open = text.find("$(", i);
        if (open == std::string::npos) {
            result.append(text, i, std::string::npos);
            break;
        }
        const size_t close = text.find(')', open + 2);
        if (close == std::string::npos) {
            result.append(text, i, std::string::npos);
            break;
        }
        result.append(text, i, open - i);
        const std::string name = text.substr(open + 2, close - open - 2);
        const auto found = macros.find(name);
        if (found == macros.end()) {
            error = "Undefined macro $(" + name + ") on " + place(line);
            return false;
        }
        result += found->second;
        i = close + 1;
    }
    return true;
}

bool readFile(const std::string& path, const std::string& what, std::vector<std::string>& lines,
              std::string& error)
{
    if (readLines(path, lines))
        return true;
    error = "Unable to read the " + what + " `" + path + "'";
    return false;
}

} // namespace

std::string unsupportedLineWarning(std::string_view line)
{
    const Words words = splitWords(line);
    if (words.empty())
        return {};
    const std::string& keyword = words.front();
    if (equalsIgnoreCase(keyword, "FACTORY_DEF"))
        return "This engine runs no factories: the FACTORY_DEF line of " +
               (words.size() > 2 ? words[2] : std::string("(no name)")) + " for `" +
               (words.size() > 1 ? words[1] : std::string()) + "' is ignored";
    if (keyword.size() > 18 && equalsIgnoreCase(std::string_view(keyword).substr(keyword.size() - 18), "_COORDINATE_SYSTEM"))
        return "This engine transforms no coordinates: the coordinate system " +
               (words.size() > 1 ? words[1] : std::string()) + " of " + keyword + " is ignored";
    for (size_t at = line.find('@'); at != std::string_view::npos; at = line.find('@', at + 1)) {
        size_t end = at + 1;
        while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
            ++end;
        if (end > at + 1 && end < line.size() && line[end] == '(')
            return "This engine evaluates no functions: " + std::string(line.substr(at, end - at)) +
                   " on the line of " + keyword + " is ignored";
    }
    return {};
}

LoadedMapping loadParameterFile(const std::string& path)
{
    LoadedMapping loaded;
    std::vector<std::string> parameterLines;
    if (!readFile(path, "parameter file", parameterLines, loaded.error))
        return loaded;

    Macros macros;
    std::vector<RawLine> extra;
    std::string include;
    size_t includeLine = 0;
    for (size_t i = 0; i < parameterLines.size(); ++i) {
        const std::string& text = parameterLines[i];
        if (isComment(text))
            continue;
        const std::string keyword = firstWord(text);
        if (equalsIgnoreCase(keyword, "MACRO")) {
            const std::string name = firstWord(restAfterWord(text, 1));
            macros[name] = restAfterWord(text, 2);
            if (isSecretName(name))
                loaded.secrets.push_back(macros[name]);
        } else if (equalsIgnoreCase(keyword, "INCLUDE")) {
            if (includeLine) {
                loaded.error = "Only one INCLUDE line is allowed: " + path + " line " + formatNumber(int(i + 1)) +
                               " holds a second one";
                return loaded;
            }
            include = withoutQuotes(restAfterWord(text, 1));
            includeLine = i + 1;
        } else {
            extra.push_back({text, &path, i + 1});
        }
    }

    std::vector<RawLine> raw;
    std::vector<std::string> mappingLines;
    if (includeLine) {
        std::filesystem::path included(include);
        if (included.is_relative())
            included = std::filesystem::path(path).parent_path() / included;
        loaded.mappingFile = included.string();
        if (!readFile(loaded.mappingFile, "mapping file", mappingLines, loaded.error))
            return loaded;
        for (size_t i = 0; i < mappingLines.size(); ++i)
            if (!isComment(mappingLines[i]))
                raw.push_back({mappingLines[i], &loaded.mappingFile, i + 1});
    } else {
        loaded.mappingFile = path;
    }
    raw.insert(raw.end(), extra.begin(), extra.end());

    // DEFAULT_MACRO values give way to MACRO lines; the first default of a name holds.
    for (const RawLine& line : raw) {
        const std::string keyword = firstWord(line.text);
        if (equalsIgnoreCase(keyword, "INCLUDE")) {
            loaded.error = "INCLUDE is only taken in the parameter file, not on " + place(line);
            return loaded;
        }
        if (equalsIgnoreCase(keyword, "DEFAULT_MACRO")) {
            const std::string name = firstWord(restAfterWord(line.text, 1));
            const auto [entry, added] = macros.emplace(name, std::string(trim(restAfterWord(line.text, 2))));
            if (added && isSecretName(name))
                loaded.secrets.push_back(entry->second);
        }
    }

    std::string expanded;
    for (const RawLine& line : raw) {
        const std::string keyword = firstWord(line.text);
        if (equalsIgnoreCase(keyword, "DEFAULT_MACRO") || equalsIgnoreCase(keyword, "MACRO")) {
            loaded.lines.push_back(splitWords(line.text));
            continue;
        }
        if (std::string warning = unsupportedLineWarning(line.text); !warning.empty())
            loaded.warnings.push_back(std::move(warning));
        // Word by word, so that a value holding blanks or double quotes stays the one word it replaces:
        // a dataset "/data/my roads.tfm" must not turn into the dataset "/data/my".
        Words words = splitWords(line.text);
        if (words.empty())
            continue;
        for (std::string& word : words) {
            if (!expand(word, line, macros, expanded, loaded.error))
                return loaded;
            word.swap(expanded);
        }
        if (isSecretName(words.front()))
            for (size_t i = 1; i < words.size(); ++i)
                loaded.secrets.push_back(words[i]);
        loaded.lines.push_back(std::move(words));
    }
    return loaded;
}

} // namespace vkxengine
