#pragma once
// Text helpers shared by the engine's units: files read as lines, mapping-file words, numbers written
// and read without regard to the locale, and the checks that keep a value from breaking its line.

#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

using Words = std::vector<std::string>;

// The lines of a text file; LF, CR LF and a lone CR each end a line. False when it cannot be read.
bool readLines(const std::string& path, std::vector<std::string>& lines);

std::string_view trim(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool containsIgnoreCase(std::string_view text, std::string_view part);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

// Words separated by blanks and tabs; a word in double quotes keeps its blanks and loses the quotes.
Words splitWords(std::string_view line);

// The shortest text that reads back as the same number.
std::string formatNumber(double value);
std::string formatNumber(int value);
// The whole text (blanks around it allowed) must be the number.
bool parseNumber(std::string_view text, double& value);
bool parseNumber(std::string_view text, int& value);

// A setting whose name holds "PASSWORD" (any case) carries a secret.
bool isSecretName(std::string_view name);

// Why a value cannot stand as one word of a mapping-file line, or "" when it can: a line break or
// other control character would end or garble the line, a double quote would end its word, and "$("
// would be taken for a macro.
std::string mappingValueProblem(std::string_view value);
// The value as one mapping-file word: in double quotes when it is empty or holds a blank or tab.
std::string mappingWord(std::string_view value);

} // namespace vkxengine
