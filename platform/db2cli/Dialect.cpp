#include "Dialect.h"

#include <cctype>
#include <cstddef>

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

} // namespace

bool isDb2(const std::string& dbmsName)
{
    return dbmsName.rfind("DB2", 0) == 0;
}

std::string withoutDb2Clauses(const std::string& sql)
{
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
