#pragma once
// Lines of words, kept compactly: a mapping file of hundreds of megabytes holds millions of lines of
// short words, and a vector of strings for each line would cost several times the file's size. All
// words live in one text, each ending in a NUL (a word is cut at a NUL of its own, as the C strings
// that carry it to a plug-in would cut it), and each line is the offset of its first word.

#include "Text.h"

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace vkxengine {

class WordLines {
public:
    WordLines() = default;
    WordLines(const std::vector<Words>& lines);

    void push_back(const Words& words);
    void reserve(size_t lines, size_t bytes);

    size_t size() const { return starts_.size(); }
    bool empty() const { return starts_.empty(); }
    Words operator[](size_t line) const;
    Words back() const { return (*this)[size() - 1]; }

    size_t wordCount(size_t line) const;
    // The line's first word ("" for a line without words).
    std::string_view keyword(size_t line) const;
    // Every word of the line in turn, as NUL-terminated C strings.
    template <class F> void forEachWord(size_t line, F&& f) const
    {
        for (size_t at = starts_[line], end = endOf(line); at < end;) {
            const char* word = text_.data() + at;
            f(word);
            at += std::char_traits<char>::length(word) + 1;
        }
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Words;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Words;
        const_iterator(const WordLines* lines, size_t at) : lines_(lines), at_(at) {}
        Words operator*() const { return (*lines_)[at_]; }
        const_iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator==(const const_iterator& other) const { return at_ == other.at_; }
        bool operator!=(const const_iterator& other) const { return at_ != other.at_; }

    private:
        const WordLines* lines_;
        size_t at_;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    size_t endOf(size_t line) const { return line + 1 < starts_.size() ? starts_[line + 1] : text_.size(); }

    std::string text_;
    std::vector<std::uint64_t> starts_;
};

} // namespace vkxengine
