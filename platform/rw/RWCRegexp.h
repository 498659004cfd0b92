#pragma once
// Regular expressions of the Tools.h++ kit's simple dialect, which std::regex cannot express:
//   "^" anchors only as the first character and "$" only as the last; elsewhere they are ordinary.
//   "." is any one character; "[...]" a class with ranges, "[^...]" its complement.
//   "*", "+" and "?" repeat the element before them.
//   A backslash makes the next character ordinary, inside a class too; "\b \e \f \n \r \s \t" (either
//   case) are backspace, escape, form feed, line feed, carriage return, blank and tab; "\x" with one or
//   two hex digits, or up to three octal digits, give a character code; "\^" and a letter a control
//   character.
//   Parentheses, braces, "@", "%", "&" and "," are ordinary characters.
// A pattern that is empty, starts with a repeat, or leaves a class open is not valid and never matches.
// Matching finds the leftmost match and, at that position, the longest one.

#include <bitset>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t RW_NPOS = std::string::npos;

class RWCRegexp
{
public:
    enum statVal { OK = 0, ILLEGAL = 1 };

    explicit RWCRegexp(std::string_view pattern);

    statVal status() const { return status_; }
    const std::string& pattern() const { return pattern_; }

    // Position of the first match that starts at or after start, or RW_NPOS; its length goes to
    // *length when given.
    std::size_t index(std::string_view text, std::size_t* length = nullptr, std::size_t start = 0) const;

    // Whether the first match found in the text spans all of it.
    bool matchesWhole(std::string_view text) const;

private:
    struct Element {
        std::bitset<256> members;
        std::size_t min = 1;
        std::size_t max = 1;
    };

    bool compile();
    bool parseClass(std::size_t& i, Element& element) const;
    unsigned char parseEscape(std::size_t& i) const;
    static void repeat(Element& element, char op);
    std::size_t longestMatchAt(std::string_view text, std::size_t start) const;

    std::string pattern_;
    std::vector<Element> elements_;
    bool anchoredAtStart_ = false;
    bool anchoredAtEnd_ = false;
    statVal status_ = ILLEGAL;
};
