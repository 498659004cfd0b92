/*
 * Takes in the whole input before it splits it into lines, each of which is skipped as blank,
 * becomes a name and value pair, or ends the call with an error. Pairs are appended in input order
 * and duplicates are kept. When a line is refused, the pairs before it already stand in the
 * caller's vector.
 */
#include "InputMacros.h"

#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vkxengine {

namespace {

bool readAll(int fd, std::string& text, std::string& error)
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = std::string("Unable to read the macros on standard input: ") + std::strerror(errno);
            return false;
        }
        if (n == 0)
            return true;
        text.append(chunk, size_t(n));
        // Checked after the append, so the text can pass the limit by up to one chunk before it is
        // refused; exactly kMaxMacroInput bytes are accepted.
        if (text.size() > kMaxMacroInput) {
            error = "The macros on standard input are larger than " + std::to_string(kMaxMacroInput) + " bytes";
            return false;
        }
    }
}

} // namespace

bool readInputMacros(int fd, std::vector<InputMacro>& macros, std::string& error)
{
    std::string text;
    if (!readAll(fd, text, error))
        return false;
    size_t number = 0;
    for (size_t start = 0; start < text.size(); ++number) {
        // Without a final LF, find gives npos, the largest size_t, so the minimum is the end of
        // the text; start then passes it and the loop ends.
        const size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const auto refuse = [&](const char* why) {
            error = "Line " + formatNumber(int(number + 1)) + " of the macros on standard input " + why;
            return false;
        };
        if (line.find('\0') != std::string_view::npos)
            return refuse("holds a NUL byte: no value can hold one");
        if (trim(line).empty())
            continue;
        // "MACRO", one blank, the name, one blank, the value as it stands (blanks included).
        if (!startsWithIgnoreCase(line, "MACRO "))
            return refuse("is no MACRO line");
        // Six is the length of "MACRO ": "MACRO a  b" gives the name "a" and the value " b",
        // "MACRO a" an empty value.
        const std::string_view rest = line.substr(6);
        const size_t blank = rest.find(' ');
        const std::string_view name = rest.substr(0, blank);
        const auto plain = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'; };
        if (name.empty() || !std::all_of(name.begin(), name.end(), plain))
            return refuse("names no macro by a plain word");
        macros.push_back({std::string(name), blank == std::string_view::npos ? std::string()
                                                                              : std::string(rest.substr(blank + 1))});
    }
    return true;
}

} // namespace vkxengine
