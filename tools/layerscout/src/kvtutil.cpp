/*
 * Turns numbers into text and back, and rewrites separators in paths. normalizePath is built from
 * the two replace functions, while parseInteger reports a failure as a numbered status that
 * carries the offending text. The home folder is one process-wide string, which callers receive as
 * a copy.
 */
#include "kvtutil.h"

#include <array>
#include <cstdlib>

namespace kvt
{

// Every part is optional here, so even an empty text matches as a whole; the exponent form below
// insists on an "e" and at least one digit after it.
const RWCRegexp KVT_DECIMAL_PATTERN("[+-]?[0-9]*[.]?[0-9]*");
const RWCRegexp KVT_EXPONENT_PATTERN("[+-]?[0-9]*[.]?[0-9]*[eE][+-]?[0-9]+");
const RWCRegexp KVT_INTEGER_PATTERN("[+-]?[0-9]+");

namespace
{
RWCString theFrameworkHome;
} // namespace

Status parseInteger(const RWCString& text, long& value)
{
    if (text.empty()) {
        return StatusInfo::fromMessage(257001, KVT_HERE, messageParameters());
    }
    char* end = nullptr;
    value = std::strtol(text.c_str(), &end, 10);
    const std::string_view rest(end);
    if (rest.empty() || rest == "." || rest == ".0") {
        return nullptr;
    }
    return StatusInfo::fromMessage(257002, KVT_HERE, messageParameters(text));
}

RWCString intToText(long n)
{
    // Built once, on the first call; 0 to 255 are copied from here, while 256 and negative numbers
    // are converted each time.
    static const auto smallNumbers = [] {
        std::array<RWCString, 256> texts;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            texts[i] = std::to_string(i);
        }
        return texts;
    }();
    if (n >= 0 && n < static_cast<long>(smallNumbers.size())) {
        return smallNumbers[static_cast<std::size_t>(n)];
    }
    return std::to_string(n);
}

RWCString replaceAll(RWCString text, std::string_view pattern, std::string_view replacement)
{
    if (pattern.empty()) {
        return text;
    }
    std::size_t at = text.find(pattern);
    while (at != RWCString::npos) {
        text.replace(at, pattern.size(), replacement);
        // Resuming behind the inserted text keeps a replacement that contains the pattern from
        // being replaced again without end.
        at = text.find(pattern, at + replacement.size());
    }
    return text;
}

RWCString replaceChar(RWCString text, char from, char to)
{
    for (char& c : text) {
        if (c == from) {
            c = to;
        }
    }
    return text;
}

RWCString normalizePath(const RWCString& path)
{
    RWCString normal = replaceChar(path, '/', '\\');
    // One pass only halves a run of separators: four become two, then one, and the next pass
    // changes nothing and ends the loop.
    for (;;) {
        RWCString folded = replaceAll(normal, "\\\\", "\\");
        if (folded == normal) {
            break;
        }
        normal = std::move(folded);
    }
    // Tests the original path, because the folding has already cut the leading pair to one:
    // "\\host\\a" becomes "\host\a" and regains its first backslash here.
    if (path.size() > 2 && path.compare(0, 2, "\\\\") == 0) {
        normal = "\\" + normal;
    }
    return normal;
}

RWCString frameworkHome()
{
    return theFrameworkHome;
}

void setFrameworkHome(const RWCString& home)
{
    theFrameworkHome = home;
}

} // namespace kvt
