/*
 * Reads text files into lines, takes lines apart into words and builds words that read back the
 * same, and converts numbers to and from text. The quoting rules live in readQuoted, which
 * splitWords, firstWordOf and hasUnterminatedQuote share; mappingWord is their inverse, so a
 * change to one side needs the same change to the other. Functions that can fail on a file or a
 * value answer with a phrase that completes a sentence about it, and an empty string means
 * success.
 */
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <charconv>
#include <cmath>
#include <iterator>

namespace vkxengine {

std::string readTextFile(const std::string& path, std::string& text, tvReadAs as)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // A status that cannot be asked for, as in a folder this user may not search, is told in the
    // same words as a missing file.
    if (error || !std::filesystem::exists(status))
        return "does not exist";
    // A folder, a device or a pipe is no text file; /dev/zero would never end.
    if (!std::filesystem::is_regular_file(status))
        return "is not a regular file";
    const auto size = std::filesystem::file_size(path, error);
    if (error)
        return "cannot be read";
    // A file of exactly the limit passes. The shift turns bytes into megabytes: 2^30 >> 20 gives
    // 1024.
    if (size > kMaxTextFileSize)
        return "is larger than " + formatNumber(int(kMaxTextFileSize >> 20)) + " MB";
    // A file that shrank while it was read keeps what was there.
    const std::string problem = tvReadRegularFile(path.c_str(), text, kMaxTextFileSize, as);
    // A refusal goes on with its reason; other problems are cut down to one of two fixed phrases
    // below.
    if (problem.empty() || problem.starts_with("is refused"))
        return problem;
    return problem.starts_with("cannot be opened") ? "cannot be opened" : "cannot be read";
}

void splitLines(std::string_view text, std::vector<std::string>& lines)
{
    lines.clear();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // CR LF is stepped over as one break: in "a\r\nb" the break is found at 1 and the next
        // line starts at 3. A break at the very end adds no empty line after it.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
}

std::string readLines(const std::string& path, std::vector<std::string>& lines, tvReadAs as)
{
    std::string text;
    if (std::string problem = readTextFile(path, text, as); !problem.empty())
        return problem;
    // Reached only after a successful read, so on failure the caller's lines stay as they were.
    splitLines(text, lines);
    return {};
}

namespace {

// Reads the quoted word whose opening quote stands at line[at]: appends its text to word (when given)
// and answers where reading goes on; closed says whether its closing quote was found.
size_t readQuoted(std::string_view line, size_t at, std::string* word, bool& closed)
{
    closed = false;
    for (size_t i = at + 1; i < line.size();) {
        if (line[i] == '"') {
            closed = true;
            return i + 1;
        }
        if (line[i] != '\\') {
            if (word)
                *word += line[i];
            ++i;
            continue;
        }
        // The whole run of backslashes is measured first, because its meaning depends on what
        // follows it. Three and a quote give one backslash and a quote of the word; two and a
        // quote give one backslash and end the word; three before a letter stay three.
        size_t run = i;
        while (run < line.size() && line[run] == '\\')
            ++run;
        const size_t count = run - i;
        const bool beforeQuote = run < line.size() && line[run] == '"';
        if (word)
            word->append(beforeQuote ? count / 2 : count, '\\');
        if (beforeQuote && count % 2 == 0) {
            closed = true;
            return run + 1;
        }
        if (beforeQuote && word)
            *word += '"';
        i = beforeQuote ? run + 1 : run;
    }
    return line.size();
}

} // namespace

std::string_view firstWordOf(std::string_view line)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return {};
    if (line[start] == '"') {
        bool closed = false;
        const size_t end = readQuoted(line, start, nullptr, closed);
        // Takes off the opening quote, and the closing one if there is one: for "ab" in quotes at
        // 0, end is 4 and the length 4 - 0 - 1 - 1 = 2. The result is a view into line and lives
        // no longer than its text.
        return line.substr(start + 1, end - start - 1 - (closed ? 1 : 0));
    }
    const size_t end = line.find_first_of(" \t", start);
    return line.substr(start, (end == std::string_view::npos ? line.size() : end) - start);
}

bool hasUnterminatedQuote(std::string_view line)
{
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ' || line[i] == '\t') {
            ++i;
        } else if (line[i] == '"') {
            bool closed = false;
            i = readQuoted(line, i, nullptr, closed);
            if (!closed)
                return true;
        } else {
            // A quote inside a word that began without one opens nothing, so the word is skipped
            // up to the next blank. At the end of the line find_first_of gives npos, which min
            // turns into the size.
            i = std::min(line.find_first_of(" \t", i), line.size());
        }
    }
    return false;
}

std::string escapeControls(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        // Without the unsigned type, bytes from 0x80 up could be negative and count as controls;
        // so they pass unchanged, as UTF-8 text needs. Byte 0x1b becomes \x1B.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n' || c == '\r')
            result += ' ';
        else if ((byte < 0x20 && c != '\t') || byte == 0x7f)
            result.append("\\x").append(1, hex[byte >> 4]).append(1, hex[byte & 15]);
        else
            result += c;
    }
    return result;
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
    // std::tolower is undefined for negative values other than EOF, hence the cast. It works byte
    // by byte, so letters of several bytes in UTF-8 are not folded.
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

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix)
{
    // The size test must come first: the subtraction is unsigned and would wrap for a suffix
    // longer than the text.
    return text.size() >= suffix.size() && equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

bool containsIgnoreCase(std::string_view text, std::string_view part)
{
    if (part.size() > text.size())
        return false;
    // An empty part is found at the first position, even in an empty text.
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
            bool closed = false;
            // Reading goes on right behind the closing quote, so text that touches it starts a new
            // word. A pair of quotes with nothing between them gives an empty word, which is kept.
            i = readQuoted(line, i, &word, closed);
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
    // The shortest text that reads back as the value, with the point where it stands ("0.00002848",
    // "900000000", not "2.848e-05", "9e+08"): a format that knows no exponent takes it too. Only the
    // very large and the very small keep an exponent, where the fixed form would run to many zeros.
    char buffer[64];
    const double size = std::fabs(value);
    // Zero is named apart because it lies below the lower bound. NaN and infinity fail the
    // comparisons and take the general form. Within these bounds the fixed form fits the buffer
    // with room to spare.
    const bool fixed = size == 0.0 || (size >= 1e-6 && size < 1e17);
    const auto result = fixed ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                              : std::to_chars(buffer, buffer + sizeof buffer, value);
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
    // from_chars takes a minus sign but no plus sign, so a leading plus is removed here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The end pointer is tested too, since from_chars stops without an error at the first
    // character it cannot use: "12abc" would give 12, and "1.5" read as an int would give 1. A
    // number out of range fails by its error code, and value is then left alone.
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
    return containsIgnoreCase(name, "PASSWORD") || containsIgnoreCase(name, "PASSWD") ||
           endsWithIgnoreCase(name, "_PWD");
}

std::string connectStringPassword(std::string_view text)
{
    text = trim(text);
    // The first slash ends the user and the last at sign starts the service, so "user/p@ss@db/x"
    // gives "p@ss". The password and the service must each have at least one character.
    const size_t slash = text.find('/');
    const size_t at = text.rfind('@');
    if (slash == std::string_view::npos || at == std::string_view::npos || at < slash + 2 ||
        at + 1 == text.size())
        return {};
    // What stands before the slash must look like a user name: an empty one means an absolute
    // path, dots or a tilde a relative or home path, and a colon a drive.
    const std::string_view user = text.substr(0, slash);
    if (user.empty() || user == "." || user == ".." || user.front() == '~' ||
        user.find_first_of("@:\\ \t") != std::string_view::npos)
        return {};
    return std::string(text.substr(slash + 1, at - slash - 1));
}

std::string mappingWordProblem(std::string_view value)
{
    // Line breaks are tested before the other control characters because they lie below 0x20 as
    // well and would get the less exact message.
    for (const char c : value) {
        if (c == '\n' || c == '\r')
            return "holds a line break";
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t')
            return "holds a control character";
    }
    if (value.find("$(") != std::string_view::npos)
        return "holds \"$(\", which would be read as a macro";
    return {};
}

std::string mappingValueProblem(std::string_view value)
{
    // The quote is named only when nothing else is wrong; otherwise the other problem is the one
    // told.
    if (value.find('"') != std::string_view::npos && mappingWordProblem(value).empty())
        return "holds a double quote";
    return mappingWordProblem(value);
}

std::string mappingWord(std::string_view value)
{
    // Backslashes alone need no quotes, as splitWords takes them literally in an unquoted word.
    if (!value.empty() && value.find_first_of(" \t\"") == std::string_view::npos)
        return std::string(value);
    // Backslashes count only before a double quote: those of the text are doubled there, and so are
    // those before the closing quote.
    std::string word = "\"";
    size_t backslashes = 0;
    for (const char c : value) {
        // The n backslashes before this quote are already written, so n + 1 more make the 2n + 1
        // that readQuoted takes for n backslashes and a quote. With one backslash before it, two
        // are added and three stand there.
        if (c == '"')
            word.append(backslashes + 1, '\\');
        backslashes = c == '\\' ? backslashes + 1 : 0;
        word += c;
    }
    // Doubles the backslashes at the end of the text; otherwise an odd number of them would escape
    // the closing quote and leave the word open.
    word.append(backslashes, '\\');
    word += '"';
    return word;
}

} // namespace vkxengine
