/*
 * Splits a generation line into words that remember their quoting and column, then checks them in
 * order and fills a request. The first five words are fixed by position, and what follows is read
 * as pairs of a key and a value. Helpers report only the reason for a refusal; parseGenerateLine
 * puts the common opening before it. The secrets are picked afterwards from the filled request.
 */
#include "GenerateLine.h"

#include "Text.h"

#include <cctype>

namespace vkxengine {

namespace {

struct Token {
    std::string text;
    bool quoted = false;
    size_t column = 0; // 1-based
};

// Takes a 1-based column, so callers holding an index add one first.
std::string at(size_t column)
{
    return " at column " + formatNumber(int(column));
}

// Appends the words to tokens and stops at the first error. For `Generate A "b c"` it gives three
// words at columns 1, 10 and 12, the last one quoted with the text b c.
bool tokenize(std::string_view line, std::vector<Token>& tokens, std::string& error)
{
    for (size_t i = 0; i < line.size(); ++i) {
        // Unsigned, since bytes of UTF-8 text above 0x7F would be negative in a signed char and
        // pass for control characters.
        const auto c = static_cast<unsigned char>(line[i]);
        if (c < 0x20 && c != '\t') {
            error = std::string(c == '\r' || c == '\n' ? "a line break" : "a control character") + at(i + 1);
            return false;
        }
    }
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        Token token;
        token.column = i + 1;
        if (line[i] == '"') {
            const size_t close = line.find('"', i + 1);
            if (close == std::string_view::npos) {
                error = "a quoted value that is never closed" + at(i + 1);
                return false;
            }
            // In `"a"b"` the quote at index 2 is followed by b, so column 3 is reported. Without
            // this test the rest would be read as a new word.
            if (close + 1 < line.size() && line[close + 1] != ' ' && line[close + 1] != '\t') {
                error = "a double quote inside a quoted value" + at(close + 1);
                return false;
            }
            token.text.assign(line.substr(i + 1, close - i - 1));
            // The flag keeps an empty quoted value apart from a missing one and lets the parser
            // tell a keyword from a value of the same text.
            token.quoted = true;
            i = close + 1;
        } else {
            size_t end = i;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t') {
                if (line[end] == '"') {
                    error = "a stray double quote" + at(end + 1);
                    return false;
                }
                ++end;
            }
            token.text.assign(line.substr(i, end - i));
            i = end;
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

bool isName(std::string_view text)
{
    if (text.empty())
        return false;
    // The cast is needed because isalnum is undefined for negative values.
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

// Leaves value untouched when it returns false; a quoted "YES" is refused too.
bool flagValue(const Token& token, bool& value)
{
    if (token.quoted)
        return false;
    if (equalsIgnoreCase(token.text, "YES"))
        value = true;
    else if (equalsIgnoreCase(token.text, "NO"))
        value = false;
    else
        return false;
    return true;
}

bool checkValue(const std::string& what, const Token& token, std::string& error)
{
    if (const std::string problem = mappingValueProblem(token.text); !problem.empty()) {
        error = "the value of " + what + at(token.column) + " " + problem;
        return false;
    }
    return true;
}

} // namespace

bool isGenerateLine(std::string_view line)
{
    const std::string_view text = trim(line);
    // Eight is the length of Generate: the next character must be a blank, so Generated does not
    // match. The size test comes first, which keeps text[8] within the text.
    return startsWithIgnoreCase(text, "Generate") &&
           (text.size() == 8 || text[8] == ' ' || text[8] == '\t');
}

bool parseGenerateLine(std::string_view line, GenerateRequest& request, std::string& error)
{
    std::vector<Token> tokens;
    // The callers may pass error itself as the reason: the new text is complete before it is
    // assigned.
    const auto refuse = [&error](const std::string& why) {
        error = "The generation line is refused: " + why;
        return false;
    };
    if (!tokenize(line, tokens, error))
        return refuse(error);
    // The count is tested first, as the checks below index tokens 0 to 4 directly.
    if (tokens.size() < 5 || tokens[0].quoted || !equalsIgnoreCase(tokens[0].text, "Generate"))
        return refuse("it must begin with Generate, the reader keyword, the destination format, the quoted "
                      "dataset and the quoted mapping file name");
    if (tokens[1].quoted || !isName(tokens[1].text))
        return refuse("the reader keyword" + at(tokens[1].column) + " is not a plain word");
    if (tokens[2].quoted || !isName(tokens[2].text))
        return refuse("the destination format" + at(tokens[2].column) + " is not a plain word");
    if (!tokens[3].quoted || tokens[3].text.empty())
        return refuse("the source dataset" + at(tokens[3].column) + " must be given in double quotes");
    if (!tokens[4].quoted || tokens[4].text.empty())
        return refuse("the mapping file name" + at(tokens[4].column) + " must be given in double quotes");
    if (!checkValue("the source dataset", tokens[3], error))
        return refuse(error);
    // Drops what an earlier use left in the request. A refusal above this point leaves the
    // caller's request as it was; one below leaves it partly filled.
    request = GenerateRequest{};
    request.sourceKeyword = tokens[1].text;
    request.destFormat = tokens[2].text;
    request.dataset = tokens[3].text;
    request.mappingFile = tokens[4].text;

    // Steps by pairs, so a key left alone at the end must be caught before its value is read: with
    // eight words, i is 7 in the second round and there is no word 8.
    for (size_t i = 5; i < tokens.size(); i += 2) {
        const Token& key = tokens[i];
        if (i + 1 >= tokens.size())
            return refuse("`" + key.text + "'" + at(key.column) + " has no value");
        const Token& value = tokens[i + 1];
        if (key.quoted)
            return refuse("a quoted value" + at(key.column) + " stands where a keyword belongs");
        if (equalsIgnoreCase(key.text, "LOG_STANDARDOUT") || equalsIgnoreCase(key.text, "LOG_TIMINGS")) {
            // A reference into the request, so the value lands there directly; a flag given twice
            // keeps its last value.
            bool& flag = equalsIgnoreCase(key.text, "LOG_STANDARDOUT") ? request.standardOut : request.timings;
            if (!flagValue(value, flag))
                return refuse(key.text + at(value.column) + " takes YES or NO");
        } else if (key.text.starts_with("--")) {
            const std::string name = key.text.substr(2);
            if (!isName(name))
                return refuse("the setting name" + at(key.column) + " is not a plain word");
            if (!value.quoted)
                return refuse("the value of --" + name + at(value.column) + " must be given in double quotes");
            if (!checkValue("--" + name, value, error))
                return refuse(error);
            // The name is kept without its dashes, and a repeated name is kept as a further pair,
            // in the order of the line.
            request.settings.emplace_back(name, value.text);
        } else if (key.text == "+ID") {
            if (!value.quoted)
                return refuse("the identifier" + at(value.column) + " must be given in double quotes");
            if (!checkValue("+ID", value, error))
                return refuse(error);
            request.ids.push_back(value.text);
        } else {
            return refuse("`" + key.text + "'" + at(key.column) + " is not known");
        }
    }
    return true;
}

// Settings are judged by their names, the dataset by whether a password can be taken out of its
// text.
std::vector<std::string> requestSecrets(const GenerateRequest& request)
{
    std::vector<std::string> secrets;
    for (const auto& [name, value] : request.settings)
        if (isSecretName(name))
            secrets.push_back(value);
    if (std::string password = connectStringPassword(request.dataset); !password.empty())
        secrets.push_back(std::move(password));
    return secrets;
}

} // namespace vkxengine
