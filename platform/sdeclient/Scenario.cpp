/*
 * Turns the text form of a scenario into a Scenario, line by line: a line is split into values,
 * and the first value is the keyword that decides which field changes. Lines take effect in order,
 * so read and write lines extend the latest login and need one before them, while a repeated
 * delay, exterror, fail for the same call or text for the same code replaces the earlier one.
 * Parsing stops at the first bad line; what earlier lines set stays in the caller's Scenario.
 */
#include "Scenario.h"

#include "RWCString.h"

#include <charconv>

namespace sdeclient
{
namespace
{

// Splits a line at blanks and tabs; "..." groups a value, with \" and \\ inside it (any other
// backslash stands for itself, as in a Windows path).
bool splitValues(const std::string& line, std::vector<std::string>& values)
{
    values.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
            continue;
        }
        std::string value;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') {
                // Only a backslash before a quote or another backslash is dropped: "C:\dir" keeps
                // its backslash, and "a\"b" becomes a"b.
                const bool escape =
                    line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\');
                if (escape) {
                    ++i;
                }
                value.push_back(line[i++]);
            }
            if (i >= line.size()) {
                return false;
            }
            ++i;
        } else {
            // A quote inside an unquoted word is an ordinary character, so a"b is one value.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                value.push_back(line[i++]);
            }
        }
        // Pushed even when empty, so that "" can stand for an empty password and still be counted.
        values.push_back(value);
    }
    return true;
}

// Accepts the text only if all of it is one decimal number in range: "12x" stops before the end,
// and an empty text or an overflow sets ec.
bool toLong(const std::string& text, long& value)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

// These must match the names sdeclient.cpp passes to injectedFailure(), or a scenario could not
// make that call fail.
const char* const failingCalls[] = {"create", "configuration", "table_list", "ext_error"};

bool isFailingCall(const std::string& name)
{
    for (const char* call : failingCalls) {
        if (name == call) {
            return true;
        }
    }
    return false;
}

// Applies one line; answers what is wrong with it, or an empty text.
std::string applyLine(const std::vector<std::string>& v, Scenario& scenario)
{
    const std::string& keyword = v[0];
    // The keyword itself is not counted. v[0] exists because parseScenario skips blank lines.
    const std::size_t count = v.size() - 1;
    if (keyword == "login") {
        if (count != 5) {
            return "'login' takes server, instance, database, user and password";
        }
        scenario.logins.push_back(Login{v[1], v[2], v[3], v[4], v[5], {}, {}});
        return {};
    }
    if (keyword == "read" || keyword == "write") {
        if (scenario.logins.empty()) {
            return "'" + keyword + "' comes before any 'login'";
        }
        Login& login = scenario.logins.back();
        auto& tables = keyword == "read" ? login.readTables : login.writeTables;
        tables.insert(tables.end(), v.begin() + 1, v.end());
        return {};
    }
    if (keyword == "fail") {
        long code = 0;
        // Zero is refused because injectedFailure() answers 0 for "no failure".
        if (count != 2 || !isFailingCall(v[1]) || !toLong(v[2], code) || code == 0) {
            return "'fail' takes a call (create, configuration, table_list, ext_error) and a "
                   "non-zero code";
        }
        scenario.failures[v[1]] = code;
        return {};
    }
    if (keyword == "exterror") {
        // Filled on the side, so a line with a bad code leaves the scenario's record as it was.
        ExtendedError error;
        if (count != 4 || !toLong(v[1], error.sdeError) || !toLong(v[2], error.extError)) {
            return "'exterror' takes two codes and two texts";
        }
        error.message1 = v[3];
        error.message2 = v[4];
        scenario.extendedError = error;
        return {};
    }
    if (keyword == "text") {
        long code = 0;
        if (count != 2 || !toLong(v[1], code)) {
            return "'text' takes a code and a text";
        }
        scenario.texts[code] = v[2];
        return {};
    }
    if (keyword == "delay") {
        long milliseconds = 0;
        if (count != 1 || !toLong(v[1], milliseconds) || milliseconds < 0) {
            return "'delay' takes a number of milliseconds";
        }
        scenario.delayMilliseconds = milliseconds;
        return {};
    }
    return "the line begins with no known keyword";
}

} // namespace

std::string parseScenario(std::istream& in, Scenario& scenario)
{
    std::string line;
    std::vector<std::string> values;
    // Blank and comment lines advance the number too, so a message names the line as an editor
    // counts it.
    for (int number = 1; rwReadLine(in, line); ++number) {
        const std::size_t first = line.find_first_not_of(" \t");
        // A # starts a comment only as the first non-blank character; further along it is part of
        // a value.
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        std::string problem =
            splitValues(line, values) ? applyLine(values, scenario) : "a quote is not closed";
        if (!problem.empty()) {
            return "line " + std::to_string(number) + ": " + problem;
        }
    }
    return {};
}

} // namespace sdeclient
