#pragma once
// The library's implementations of the engine's string and string-list interfaces. A plug-in hands
// them to engine calls that fill or read texts, and reads the results back as tvtString.

#include <memory>
#include <vector>

#include "tvtString.h"
#include "vkxinterfaces.h"

class tvvkxString : public IVKXString {
public:
    tvvkxString() = default;
    tvvkxString(const tvvkxString& other) : IVKXString(), text_(other.text_) {}
    tvvkxString(const char* text) : text_(text) {}
    tvvkxString(const tvtString& text) : text_(text) {}
    tvvkxString& operator=(const tvvkxString& other)
    {
        text_ = other.text_;
        return *this;
    }

    // Answers the pointer it was given.
    const char* assign(const char* text) override;
    const char* data() const override { return text_.c_str(); }
    // At most n characters of the text (none for n <= 0); answers the pointer it was given.
    const char* assign(const char* text, int n) override;
    const char* c_str() const override { return text_.c_str(); }
    int length() const override { return static_cast<int>(text_.length()); }
    ~tvvkxString() override = default;

    const tvtString& string() const { return text_; }
    tvtString& string() { return text_; }
    tvtString toString() const { return text_; }

private:
    tvtString text_;
};

// An ordered list of texts, each a copy of what was appended. Equality is byte for byte and
// case-sensitive; a null pointer equals no entry.
class tvvkxStringArray : public IVKXStringArray {
public:
    tvvkxStringArray() = default;
    tvvkxStringArray(const tvvkxStringArray& other) : IVKXStringArray(), entries_(other.entries_) {}
    tvvkxStringArray& operator=(const tvvkxStringArray& other)
    {
        entries_ = other.entries_;
        return *this;
    }

    // The text the other object's data() answers.
    void append(const IVKXString& text) override;
    // A null pointer appends an empty entry.
    void append(const char* text) override;
    // "" for an index out of range, so that a caller's slip never reads foreign memory.
    const char* elementAt(int index) const override;
    int entries() const override { return static_cast<int>(entries_.size()); }
    void clear() override { entries_.clear(); }
    int contains(const IVKXString& text) const override { return contains(text.data()); }
    int contains(const char* text) const override { return indexOf(text) >= 0 ? 1 : 0; }
    // Tokens of the text ended by any of the delimiters, after blanks, tabs and line feeds; two
    // delimiters in a row give an empty entry. A null delimiter string appends the whole text.
    void appendTokens(const char* text, const char* delimiters) override;
    int removeAll(const IVKXString& text) override { return removeAll(text.data()); }
    // Keeps the order of the others; answers how many went.
    int removeAll(const char* text) override;
    ~tvvkxStringArray() override = default;
    // A new string object holding a copy of the entry, or null for an index out of range.
    virtual std::unique_ptr<tvvkxString> stringAt(int index) const;

    // Position of the first equal entry, or -1.
    int indexOf(const char* text) const;
    // Removes the last entry and answers it (an empty string when the list is empty).
    tvvkxString popLast();
    const std::vector<tvtString>& strings() const { return entries_; }

private:
    std::vector<tvtString> entries_;
};
