/*
 * Keeps texts as tvtString copies and hands out pointers to the stored characters, so a pointer
 * from elementAt must not be kept across a change to the list. Lookups by text share indexOf,
 * while splitting runs through a tvuArrayReader.
 */
#include "tvvkxString.h"

#include <cstring>

#include "tvuReader.h"

const char* tvvkxString::assign(const char* text)
{
    text_.assign(text);
    return text;
}

const char* tvvkxString::assign(const char* text, int n)
{
    // Tested before the cast, because an n of -1 would become 4294967295 as an unsigned length.
    if (text == nullptr || n <= 0)
        text_.assign("");
    else
        text_ = tvtString(text, static_cast<std::uint32_t>(n));
    return text;
}

void tvvkxStringArray::append(const IVKXString& text)
{
    append(text.data());
}

void tvvkxStringArray::append(const char* text)
{
    entries_.emplace_back(text);
}

const char* tvvkxStringArray::elementAt(int index) const
{
    if (index < 0 || index >= entries())
        return "";
    return entries_[static_cast<std::size_t>(index)].c_str();
}

void tvvkxStringArray::appendTokens(const char* text, const char* delimiters)
{
    if (text == nullptr)
        return;
    if (delimiters == nullptr) {
        append(text);
        return;
    }
    tvuArrayReader reader(text, static_cast<std::int64_t>(std::strlen(text)));
    reader.setDelimiters(delimiters);
    tvtString token;
    while (!reader.atEnd()) {
        reader.nextToken(token);
        entries_.push_back(token);
        const char next = reader.peek();
        // strchr also matches the terminating zero, so '\0' is ruled out first. Just one delimiter
        // is consumed: in "a,,b" the second comma still ends an empty entry.
        if (next != '\0' && std::strchr(delimiters, next) != nullptr)
            reader.get();
    }
    reader.close();
}

int tvvkxStringArray::removeAll(const char* text)
{
    if (text == nullptr)
        return 0;
    return static_cast<int>(std::erase_if(entries_, [&](const tvtString& entry) { return entry == text; }));
}

std::unique_ptr<tvvkxString> tvvkxStringArray::stringAt(int index) const
{
    // Null lets a caller tell a missing entry from an empty one, which elementAt cannot.
    if (index < 0 || index >= entries())
        return nullptr;
    return std::make_unique<tvvkxString>(entries_[static_cast<std::size_t>(index)]);
}

int tvvkxStringArray::indexOf(const char* text) const
{
    if (text == nullptr)
        return -1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

tvvkxString tvvkxStringArray::popLast()
{
    if (entries_.empty())
        return tvvkxString();
    // Copied first, since pop_back destroys the entry that back() refers to.
    tvvkxString last(entries_.back());
    entries_.pop_back();
    return last;
}
