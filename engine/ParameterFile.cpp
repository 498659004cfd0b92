#include "ParameterFile.h"

#include "FactoryDefinition.h"

#include <algorithm>
#include <iterator>
#include <filesystem>

namespace vkxengine {

namespace {

struct RawLine {
    std::string_view text; // inside the text of its file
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
    return std::string(firstWordOf(line));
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

std::string unterminatedQuoteWarning(const RawLine& line)
{
    return "The line " + place(line) + " holds an unterminated double quote: its last word runs to the end of the line";
}

// The whole text of a file and its lines, which point into the text.
struct FileLines {
    std::string text;
    std::vector<std::string_view> lines;
};

bool readFile(const std::string& path, const std::string& what, FileLines& file, std::string& error)
{
    if (const std::string problem = readTextFile(path, file.text); !problem.empty()) {
        error = "Unable to read the " + what + " `" + path + "': it " + problem;
        return false;
    }
    const std::string_view text = file.text;
    for (size_t start = 0; start < text.size();) {
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        file.lines.push_back(text.substr(start, end - start));
        start = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    // A value passes to the plug-ins as a C string: a NUL byte would cut it short without a word.
    if (text.find('\0') == std::string_view::npos)
        return true;
    size_t line = 0;
    while (file.lines[line].find('\0') == std::string_view::npos)
        ++line;
    error = "The " + what + " `" + path + "' holds a NUL byte on line " + formatNumber(int(line + 1)) +
            ": no value can hold one";
    return false;
}

} // namespace

LoadedMapping loadParameterFile(const std::string& path, const MacroLimits& limits,
                                const std::vector<InputMacro>& given)
{
    LoadedMapping loaded;
    FileLines parameter;
    if (!readFile(path, "parameter file", parameter, loaded.error))
        return loaded;
    const std::vector<std::string_view>& parameterLines = parameter.lines;

    Macros macros;
    std::vector<std::string> secretMacros;
    std::vector<RawLine> extra;
    std::string include;
    size_t includeLine = 0;
    for (size_t i = 0; i < parameterLines.size(); ++i) {
        const std::string_view text = parameterLines[i];
        if (isComment(text))
            continue;
        const std::string keyword = firstWord(text);
        if (equalsIgnoreCase(keyword, "MACRO")) {
            const std::string name = firstWord(restAfterWord(text, 1));
            macros[name] = restAfterWord(text, 2);
            if (isSecretName(name)) {
                loaded.secrets.push_back(macros[name]);
                secretMacros.push_back(name);
            }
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
    for (const InputMacro& macro : given) {
        macros[macro.name] = macro.value;
        if (isSecretName(macro.name)) {
            loaded.secrets.push_back(macro.value);
            secretMacros.push_back(macro.name);
        }
    }

    // A mapping file can be large: its lines are never copied, only pointed at, until their words go
    // into the compact line store.
    std::vector<RawLine> raw;
    FileLines mapping;
    if (includeLine) {
        std::filesystem::path included(include);
        if (included.is_relative())
            included = std::filesystem::path(path).parent_path() / included;
        loaded.mappingFile = included.string();
        if (!readFile(loaded.mappingFile, "mapping file", mapping, loaded.error))
            return loaded;
        raw.reserve(mapping.lines.size() + extra.size());
        for (size_t i = 0; i < mapping.lines.size(); ++i)
            if (!isComment(mapping.lines[i]))
                raw.push_back({mapping.lines[i], &loaded.mappingFile, i + 1});
        std::vector<std::string_view>().swap(mapping.lines);
    } else {
        loaded.mappingFile = path;
    }
    std::move(extra.begin(), extra.end(), std::back_inserter(raw));

    // DEFAULT_MACRO values give way to MACRO lines; the first default of a name holds.
    for (const RawLine& line : raw) {
        const std::string_view keyword = firstWordOf(line.text);
        if (equalsIgnoreCase(keyword, "INCLUDE")) {
            loaded.error = "INCLUDE is only taken in the parameter file, not on " + place(line);
            return loaded;
        }
        if (equalsIgnoreCase(keyword, "DEFAULT_MACRO")) {
            const std::string name = firstWord(restAfterWord(line.text, 1));
            const auto [entry, added] = macros.emplace(name, std::string(trim(restAfterWord(line.text, 2))));
            if (added && isSecretName(name)) {
                loaded.secrets.push_back(entry->second);
                secretMacros.push_back(name);
            }
        }
    }

    MacroExpander expander(macros, limits);
    std::string expanded;
    loaded.lines.reserve(raw.size(), mapping.text.size() + parameter.text.size());
    for (const RawLine& line : raw) {
        // The translator's arguments form (what its Run asks for) is no line for the engine: its
        // captions are free text, neither macros nor functions.
        if (equalsIgnoreCase(firstWordOf(line.text), "GUI"))
            continue;
        if (hasUnterminatedQuote(line.text))
            loaded.warnings.push_back(unterminatedQuoteWarning(line));
        Words words = splitWords(line.text);
        if (words.empty())
            continue;
        if (equalsIgnoreCase(words.front(), "DEFAULT_MACRO") || equalsIgnoreCase(words.front(), "MACRO")) {
            loaded.lines.push_back(words);
            continue;
        }
        // Word by word, so that a value holding blanks or double quotes stays the one word it replaces:
        // a dataset "/data/my roads.tfm" must not turn into the dataset "/data/my".
        for (std::string& word : words) {
            if (word.find("$(") == std::string::npos)
                continue;
            if (!expander.expand(word, place(line), expanded, loaded.error))
                return loaded;
            word.swap(expanded);
        }
        // A factory or function the user asked for must not be skipped in a run that then succeeds.
        if (const std::string refusal = lineNotCarriedOut(words, line.text); !refusal.empty()) {
            loaded.error = "The line " + place(line) + " cannot be carried out: " + refusal +
                           "; the translation ends before anything is written";
            return loaded;
        }
        if (isSecretName(words.front()))
            for (size_t i = 1; i < words.size(); ++i)
                loaded.secrets.push_back(words[i]);
        if (words.size() > 1 && endsWithIgnoreCase(words.front(), "_DATASET"))
            if (std::string password = connectStringPassword(words[1]); !password.empty())
                loaded.secrets.push_back(std::move(password));
        loaded.lines.push_back(words);
    }
    // A password macro is masked as written and as it reads once its own macros are replaced.
    for (const std::string& name : secretMacros) {
        std::string value, ignored;
        if (expander.expand(macros[name], path, value, ignored) && value != macros[name])
            loaded.secrets.push_back(value);
    }
    return loaded;
}

} // namespace vkxengine
