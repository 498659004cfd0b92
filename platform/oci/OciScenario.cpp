/*
 * Turns the text form of a scenario into an OciScenario and answers lookups on the result. The
 * text is cut into lines, and each line is applied to the scenario built so far, so order matters:
 * a user belongs to the latest service, and a table or null row to the latest user. The first bad
 * line ends the parse with its number and a reason, and no partial scenario is returned.
 */
#include "OciScenario.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace {

// A status line must name one of these; a misspelt name would otherwise be stored and never match
// a call.
constexpr std::array<std::string_view, 15> knownFunctions = {
    "OCIInitialize",   "OCIEnvInit",      "OCIHandleAlloc", "OCIHandleFree", "OCIServerAttach",
    "OCIServerDetach", "OCIAttrSet",      "OCIAttrGet",     "OCISessionBegin", "OCISessionEnd",
    "OCIStmtPrepare",  "OCIDefineByPos",  "OCIStmtExecute", "OCIStmtFetch",  "OCIErrorGet"};

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Splits off the first word of `rest`, leaving the remainder without its leading blanks.
std::string_view nextWord(std::string_view& rest)
{
    // Blanks are trimmed at both ends of the remainder, so "table  MY ROADS " leaves "MY ROADS".
    // At the end of the line the word is empty, which callers take as a missing argument.
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !isBlank(rest[end]))
        ++end;
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(end);
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    while (!rest.empty() && isBlank(rest.back()))
        rest.remove_suffix(1);
    return word;
}

// The whole text must be a number: "-1" passes, while "3x" and "" fail.
bool toInt(std::string_view text, int& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Accepts LF, CR and CR LF, the last as one break, so "a\r\nb" gives a and b and line numbers stay
// right. The views point into the text, which must outlive them.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n' && text[i] != '\r')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Applies one line to the scenario; answers what is wrong with it, or "".
std::string apply(std::string_view line, OciScenario& scenario)
{
    std::string_view rest = line;
    const std::string_view directive = nextWord(rest);
    if (directive.empty() || directive.front() == '#')
        return {};
    if (directive == "service") {
        const std::string_view name = nextWord(rest);
        if (name.empty() || !rest.empty())
            return "'service' takes one name";
        scenario.services.push_back({std::string(name), {}});
        return {};
    }
    if (directive == "user") {
        if (scenario.services.empty())
            return "'user' must follow a 'service' line";
        // Declarators are evaluated from left to right, so the user is taken before the password.
        // Neither can contain a blank.
        const std::string_view user = nextWord(rest), password = nextWord(rest);
        if (user.empty() || password.empty() || !rest.empty())
            return "'user' takes a user name and a password";
        scenario.services.back().logins.push_back({std::string(user), std::string(password), {}});
        return {};
    }
    if (directive == "table" || directive == "null") {
        if (scenario.services.empty() || scenario.services.back().logins.empty())
            return "'" + std::string(directive) + "' must follow a 'user' line";
        if (directive == "table" && rest.empty())
            return "'table' takes a table name";
        if (directive == "null" && !rest.empty())
            return "'null' takes nothing";
        // The whole remainder is the table name, inner blanks included. A null line adds an empty
        // optional, which is delivered as a NULL.
        auto& rows = scenario.services.back().logins.back().rows;
        rows.push_back(directive == "null" ? OciScenario::Row() : OciScenario::Row(std::string(rest)));
        return {};
    }
    if (directive == "status") {
        const std::string_view function = nextWord(rest), call = nextWord(rest), status = nextWord(rest);
        // What remains after three words is the optional error text: "status OCIStmtFetch 2 -1
        // link lost" makes the second fetch answer -1 with "link lost".
        OciScenario::Status entry{std::string(function), 0, 0, std::string(rest)};
        if (!toInt(call, entry.call) || !toInt(status, entry.status) || entry.call < 1)
            return "'status' takes a function name, a call number from 1 and a status";
        if (std::find(knownFunctions.begin(), knownFunctions.end(), function) == knownFunctions.end())
            return "'status' names a function the stand-in does not offer";
        scenario.statuses.push_back(std::move(entry));
        return {};
    }
    return "unknown directive";
}

} // namespace

const OciScenario::Service* OciScenario::service(const std::string& name) const
{
    // The first match wins, so a repeated service name is accepted by the parser but its later
    // entry is never found.
    for (const Service& candidate : services)
        if (candidate.name == name)
            return &candidate;
    return nullptr;
}

const OciScenario::Status* OciScenario::statusOf(const std::string& function, int call) const
{
    // Calls are counted per function from 1. Of two entries for the same call the first one
    // counts.
    for (const Status& candidate : statuses)
        if (candidate.function == function && candidate.call == call)
            return &candidate;
    return nullptr;
}

OciScenarioParse parseOciScenario(const std::string& text)
{
    OciScenario scenario;
    int number = 0;
    for (const std::string_view line : splitLines(text)) {
        // Blank lines and comments count too, so the number matches what an editor shows.
        ++number;
        const std::string error = apply(line, scenario);
        if (!error.empty())
            return {std::nullopt, "line " + std::to_string(number) + ": " + error};
    }
    return {std::move(scenario), {}};
}
