#pragma once
// Text helpers shared by the engine's units: files read as lines, mapping-file words, numbers written
// and read without regard to the locale, and the checks that keep a value from breaking its line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tvFiles.h"

namespace vkxengine {

using Words = std::vector<std::string>;

// Mapping, parameter, registry and message files are regular files of at most this size: far more
// than any real mapping file, and a limit on what a wrong path (a device, /dev/zero) can cost.
inline constexpr std::uintmax_t kMaxTextFileSize = std::uintmax_t(1) << 30;

// Reads a whole regular file of at most kMaxTextFileSize bytes, opened as the protected-links rules
// let this user reach it (tvOpenToRead; a file carried out as instructions is read as one taken on its
// own). "" when it was read, else why not ("does not exist", "is not a regular file", "is larger than
// ...", "cannot be read", "is refused: " and why).
std::string readTextFile(const std::string& path, std::string& text, tvReadAs as = tvReadAs::named);
// The lines of a text; LF, CR LF and a lone CR each end a line.
void splitLines(std::string_view text, std::vector<std::string>& lines);
// readTextFile, then splitLines: "" when the lines were read, else why not.
std::string readLines(const std::string& path, std::vector<std::string>& lines, tvReadAs as = tvReadAs::named);

// The first word of a line as splitWords would give it, without splitting the rest.
std::string_view firstWordOf(std::string_view line);
// A quoted word that is never closed: it runs to the end of the line.
bool hasUnterminatedQuote(std::string_view line);
// A text fit to stand inside one log line: line breaks become blanks (a message stays one line, and
// a name holding one cannot forge a line) and every other control character is shown as \xNN.
std::string escapeControls(std::string_view text);

std::string_view trim(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool containsIgnoreCase(std::string_view text, std::string_view part);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);

// Words separated by blanks and tabs; a word in double quotes keeps its blanks and loses the quotes.
// Inside the quotes a backslash escapes a double quote, and backslashes right before a double quote
// escape each other: 2n of them and a quote are n backslashes and the closing quote, 2n + 1 of them
// and a quote are n backslashes and a quote of the word. Any other backslash is itself, so that a
// folder path "C:\my data\x" reads as it is written.
Words splitWords(std::string_view line);

// The shortest text that reads back as the same number.
std::string formatNumber(double value);
std::string formatNumber(int value);
// The whole text (blanks around it allowed) must be the number.
bool parseNumber(std::string_view text, double& value);
bool parseNumber(std::string_view text, int& value);

// A setting whose name holds "PASSWORD" or "PASSWD", or ends in "_PWD" (any case), carries a secret.
bool isSecretName(std::string_view name);
// The password of a database connect string "user/password@service" (the service may hold "/", the
// password "@"), or "" when the text is no such string: a path starting with "/", "./", "../", "~"
// or a drive is none.
std::string connectStringPassword(std::string_view text);

// Why a text cannot be written as a mapping-file word that reads back as the same text, or "" when it
// can: a line break or other control character would end or garble the line, and "$(" would be taken
// for a macro.
std::string mappingWordProblem(std::string_view value);
// As mappingWordProblem, and a double quote too: for a value that goes onto a line unquoted, or into
// a plug-in's own line.
std::string mappingValueProblem(std::string_view value);
// The text as one mapping-file word that splitWords reads back as the same text: in double quotes
// when it is empty or holds a blank, a tab or a double quote (escaped as splitWords reads it).
std::string mappingWord(std::string_view value);

} // namespace vkxengine
