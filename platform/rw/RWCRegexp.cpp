/*
 * Compiles a pattern into a list of elements, each a set of bytes with a least and greatest repeat
 * count, and searches text with it. The constructor runs compile, which hands classes and escapes
 * to helpers that move the shared position forward. index then tries start positions from left to
 * right and asks longestMatchAt for the furthest end, so the result is the leftmost match and the
 * longest one there. A pattern that fails to compile matches nothing.
 */
#include "RWCRegexp.h"

#include <limits>

namespace
{

// No text is long enough for a count to reach this, so the limit never stops a repeat.
constexpr std::size_t unbounded = std::numeric_limits<std::size_t>::max();

bool isOctal(char c)
{
    return c >= '0' && c <= '7';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The named escapes, in either case; 0 when the letter names none.
int namedEscape(char c)
{
    // Setting bit 0x20 turns a capital into its small letter.
    switch (c | 0x20) {
    case 'b':
        return '\b';
    case 'e':
        return 0x1b;
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 's':
        return ' ';
    case 't':
        return '\t';
    default:
        return 0;
    }
}

} // namespace

RWCRegexp::RWCRegexp(std::string_view pattern) : pattern_(pattern)
{
    status_ = compile() ? OK : ILLEGAL;
    if (status_ != OK) {
        elements_.clear();
    }
}

bool RWCRegexp::compile()
{
    const std::size_t n = pattern_.size();
    if (n == 0) {
        return false;
    }
    std::size_t i = 0;
    // Only a leading '^' anchors; further on it is an ordinary character.
    if (pattern_[0] == '^') {
        anchoredAtStart_ = true;
        i = 1;
    }
    while (i < n) {
        const char c = pattern_[i];
        // Only a '$' in last place anchors. An escaped one never gets here, as parseEscape has
        // already consumed it.
        if (c == '$' && i == n - 1) {
            anchoredAtEnd_ = true;
            break;
        }
        if (c == '*' || c == '+' || c == '?') {
            // A repeat needs an element before it, so "*a" and "^*" are illegal.
            if (elements_.empty()) {
                return false;
            }
            repeat(elements_.back(), c);
            ++i;
            continue;
        }
        Element element;
        if (c == '.') {
            element.members.set();
            ++i;
        } else if (c == '[') {
            ++i;
            if (!parseClass(i, element)) {
                return false;
            }
        } else if (c == '\\') {
            ++i;
            element.members.set(parseEscape(i));
        } else {
            element.members.set(static_cast<unsigned char>(c));
            ++i;
        }
        elements_.push_back(element);
    }
    return true;
}

// i stands after the opening bracket; on success it stands after the closing one.
bool RWCRegexp::parseClass(std::size_t& i, Element& element) const
{
    const std::size_t n = pattern_.size();
    bool inverted = false;
    if (i < n && pattern_[i] == '^') {
        inverted = true;
        ++i;
    }
    auto member = [&](std::size_t& at) -> unsigned char {
        if (pattern_[at] == '\\') {
            ++at;
            return parseEscape(at);
        }
        return static_cast<unsigned char>(pattern_[at++]);
    };
    while (i < n && pattern_[i] != ']') {
        const unsigned char low = member(i);
        // A '-' just before the closing bracket is a plain member: "[a-]" holds 'a' and '-'.
        if (i + 1 < n && pattern_[i] == '-' && pattern_[i + 1] != ']') {
            ++i;
            const unsigned char high = member(i);
            // The counter is wider than a byte, since a byte counter would wrap and never pass a
            // high end of 255. A reversed range such as "z-a" adds nothing.
            for (unsigned c = low; c <= high; ++c) {
                element.members.set(c);
            }
        } else {
            element.members.set(low);
        }
    }
    // The pattern ended before a closing bracket.
    if (i >= n) {
        return false;
    }
    ++i;
    if (inverted) {
        element.members.flip();
    }
    return true;
}

// i stands after the backslash; on return it stands after the escape.
unsigned char RWCRegexp::parseEscape(std::size_t& i) const
{
    const std::size_t n = pattern_.size();
    if (i >= n) {
        // A backslash at the very end of the pattern stands for itself.
        return '\\';
    }
    const char c = pattern_[i++];
    if (const int named = namedEscape(c); named != 0 && isLetter(c)) {
        return static_cast<unsigned char>(named);
    }
    // One or two hex digits: "\x41" gives 4 * 16 + 1 = 65, 'A'. Without a digit the 'x' stands for
    // itself.
    if (c == 'x' && i < n && hexValue(pattern_[i]) >= 0) {
        int code = hexValue(pattern_[i++]);
        if (i < n && hexValue(pattern_[i]) >= 0) {
            code = code * 16 + hexValue(pattern_[i++]);
        }
        return static_cast<unsigned char>(code);
    }
    if (isOctal(c)) {
        // Up to three octal digits: "\101" gives 65. "\777" would be 511 and is cut to 255.
        int code = c - '0';
        for (int digits = 1; digits < 3 && i < n && isOctal(pattern_[i]); ++digits) {
            code = code * 8 + (pattern_[i++] - '0');
        }
        return static_cast<unsigned char>(code & 0xff);
    }
    // A control character: "\^A" gives 0x41 & 0x1f = 1.
    if (c == '^' && i < n && isLetter(pattern_[i])) {
        return static_cast<unsigned char>(pattern_[i++] & 0x1f);
    }
    return static_cast<unsigned char>(c);
}

// A repeat after a repeat widens the element the way nesting would: (x*)+ is x*, (x+)? is x*.
void RWCRegexp::repeat(Element& element, char op)
{
    if (op == '*' || op == '?') {
        element.min = 0;
    }
    if (op == '*' || op == '+') {
        element.max = unbounded;
    }
}

// The end of the longest match that starts at start, or RW_NPOS.
std::size_t RWCRegexp::longestMatchAt(std::string_view text, std::size_t start) const
{
    const std::size_t n = text.size();
    // reached marks each position where the elements handled so far can end. Keeping them all
    // replaces backtracking: for "a*ab" on "aab" from 0, the marks go from {0} to {0,1,2}, then
    // {1,2}, then {3}, so the match ends at 3.
    std::vector<char> reached(n + 1, 0);
    reached[start] = 1;
    for (const Element& element : elements_) {
        std::vector<char> next(n + 1, 0);
        bool any = false;
        for (std::size_t p = start; p <= n; ++p) {
            if (!reached[p]) {
                continue;
            }
            std::size_t count = 0;
            std::size_t q = p;
            // An element that may occur zero times also ends where it began.
            if (element.min == 0) {
                next[p] = 1;
                any = true;
            }
            while (q < n && count < element.max &&
                   element.members.test(static_cast<unsigned char>(text[q]))) {
                ++q;
                ++count;
                if (count >= element.min) {
                    next[q] = 1;
                    any = true;
                }
            }
        }
        if (!any) {
            return RW_NPOS;
        }
        reached.swap(next);
    }
    if (anchoredAtEnd_) {
        return reached[n] ? n : RW_NPOS;
    }
    // Counts down from n to start inclusive; testing before the decrement keeps the unsigned p
    // from wrapping when start is 0.
    for (std::size_t p = n + 1; p-- > start;) {
        if (reached[p]) {
            return p;
        }
    }
    return RW_NPOS;
}

std::size_t RWCRegexp::index(std::string_view text, std::size_t* length, std::size_t start) const
{
    if (status_ != OK || start > text.size()) {
        return RW_NPOS;
    }
    // '^' means the start of the text, not of the search, so an anchored pattern finds nothing
    // when start is above 0. Otherwise the end of the text is tried too, where an empty match can
    // still succeed.
    const std::size_t lastStart = anchoredAtStart_ ? 0 : text.size();
    for (std::size_t s = start; s <= lastStart; ++s) {
        const std::size_t end = longestMatchAt(text, s);
        if (end != RW_NPOS) {
            if (length != nullptr) {
                *length = end - s;
            }
            return s;
        }
    }
    return RW_NPOS;
}

bool RWCRegexp::matchesWhole(std::string_view text) const
{
    std::size_t length = 0;
    // Comparing lengths is enough because index reports the longest match at 0: "a+" on "aab"
    // gives 2, not 3, and fails.
    return index(text, &length) == 0 && length == text.size();
}
