#include "Dialect.h"

#include <cctype>
#include <cstddef>
#include <vector>

namespace db2cli {
namespace {

bool isWordCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' || c == '@';
}

bool sameWord(const std::string& word, const char* keyword)
{
    std::size_t i = 0;
    for (; keyword[i] != 0; ++i) {
        if (i >= word.size() || std::toupper(static_cast<unsigned char>(word[i])) != keyword[i])
            return false;
    }
    return i == word.size();
}

// The word starting at `at` (empty when none starts there) and the position after it.
std::string wordAt(const std::string& sql, std::size_t at, std::size_t& end)
{
    end = at;
    while (end < sql.size() && isWordCharacter(sql[end]))
        ++end;
    return sql.substr(at, end - at);
}

std::size_t skipBlanks(const std::string& sql, std::size_t at)
{
    while (at < sql.size() && std::isspace(static_cast<unsigned char>(sql[at])))
        ++at;
    return at;
}

// The position after a quoted text that starts at `at`; a doubled quote stays inside it.
std::size_t skipQuoted(const std::string& sql, std::size_t at)
{
    const char quote = sql[at];
    std::size_t i = at + 1;
    while (i < sql.size()) {
        if (sql[i] == quote) {
            if (i + 1 < sql.size() && sql[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

// CREATE TABLE, also of a temporary table.
bool isCreateTable(const std::string& sql)
{
    std::size_t end = 0;
    if (!sameWord(wordAt(sql, skipBlanks(sql, 0), end), "CREATE"))
        return false;
    for (;;) {
        const std::string word = wordAt(sql, skipBlanks(sql, end), end);
        if (sameWord(word, "TABLE"))
            return true;
        if (!sameWord(word, "GLOBAL") && !sameWord(word, "LOCAL") && !sameWord(word, "TEMPORARY") &&
            !sameWord(word, "TEMP"))
            return false;
    }
}

bool isOptionWord(const std::string& word)
{
    return sameWord(word, "COMPACT") || sameWord(word, "LOGGED");
}

void dropTrailingBlanks(std::string& text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
}

// The words of a statement outside quotes, upper-cased; stops at the first quote.
std::vector<std::string> leadingWords(const std::string& sql)
{
    std::vector<std::string> words;
    for (std::size_t at = skipBlanks(sql, 0), end = 0; at < sql.size(); at = skipBlanks(sql, end)) {
        if (sql[at] == '=') {
            end = at + 1;
            continue;
        }
        std::string word = wordAt(sql, at, end);
        if (word.empty())
            break;
        for (char& c : word)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        words.push_back(word);
    }
    return words;
}

// DB2's special register of how long a statement waits for a lock, as the other database's setting:
// NOT WAIT (no wait: a millisecond there, as 0 would mean no limit), WAIT (no limit), NULL (the
// database's own default) or whole seconds. Empty when the statement is no such SET.
std::string lockTimeoutSetting(const std::string& sql)
{
    const std::vector<std::string> words = leadingWords(sql);
    if (words.size() < 5 || words[0] != "SET" || words[1] != "CURRENT" || words[2] != "LOCK" || words[3] != "TIMEOUT")
        return {};
    if (words.size() == 6 && words[4] == "NOT" && words[5] == "WAIT")
        return "SET lock_timeout = 1";
    if (words.size() != 5)
        return {};
    if (words[4] == "WAIT")
        return "SET lock_timeout = 0";
    if (words[4] == "NULL")
        return "RESET lock_timeout";
    if (words[4].find_first_not_of("0123456789") == std::string::npos && words[4].size() <= 6)
        return "SET lock_timeout = " + words[4] + "000";
    return {};
}

} // namespace

bool isDb2(const std::string& dbmsName)
{
    return dbmsName.rfind("DB2", 0) == 0;
}

std::string withoutDb2Clauses(const std::string& sql)
{
    if (std::string setting = lockTimeoutSetting(sql); !setting.empty())
        return setting;
    if (!isCreateTable(sql))
        return sql;
    std::string result;
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = skipQuoted(sql, i);
            result.append(sql, i, end - i);
            i = end;
            continue;
        }
        if (!isWordCharacter(c) || (i > 0 && isWordCharacter(sql[i - 1]))) {
            result += c;
            ++i;
            continue;
        }
        std::size_t end = 0;
        const std::string word = wordAt(sql, i, end);
        std::size_t next = 0;
        const bool notOption = sameWord(word, "NOT") && isOptionWord(wordAt(sql, skipBlanks(sql, end), next));
        if (isOptionWord(word) || notOption) {
            dropTrailingBlanks(result);
            i = notOption ? next : end;
            continue;
        }
        result.append(word);
        i = end;
    }
    return result;
}

} // namespace db2cli
