/*
 * Implements the two engine interfaces in memory, so that a test can hand them to the code under
 * test and look at the outcome. The log only appends, in call order, and is searched by message
 * number afterwards. The mapping file is filled line by line first, then answers in two ways: by
 * keyword, from the first line that starts with it, or by a scan over the lines. The scan has one
 * shared position, which keyword lookups leave alone.
 */
#pragma once
// Stand-ins for the engine's log file and mapping file, for tests of the Terrova reader and writer:
// the log keeps every entry as its number, level and parameters; the mapping file answers from lines
// of blank-separated words.
#include "tvvkxString.h"
#include "vkxinterfaces.h"

#include <sstream>
#include <string>
#include <vector>

namespace enginefakes
{

struct Entry {
    int number;
    int level;
    std::vector<std::string> params;
};

class Log final : public IVKXLogFile
{
public:
    int logMessage(int number, int level) override
    {
        entries.push_back({number, level, {}});
        return 0;
    }
    int logMessage(int number, const IVKXStringArray& params, int level) override
    {
        Entry entry{number, level, {}};
        // Each parameter is copied into a string, so the entry does not depend on the caller's
        // array.
        for (int i = 0; i < params.entries(); ++i)
            entry.params.emplace_back(params.elementAt(i));
        entries.push_back(entry);
        return 0;
    }
    int logFeature(const IVKXFeature&, int, int) override
    {
        // Features are only counted; find and has do not see them.
        ++features;
        return 0;
    }
    int setFileName(const char*, int) override { return 0; }

    // The entries with the number.
    std::vector<Entry> find(int number) const
    {
        std::vector<Entry> found;
        for (const Entry& entry : entries)
            if (entry.number == number)
                found.push_back(entry);
        return found;
    }
    bool has(int number) const { return !find(number).empty(); }

    std::vector<Entry> entries;
    int features = 0;
};

class Mapping final : public IVKXMappingFile
{
public:
    void add(const std::string& line)
    {
        // Splits at white space alone, so quotes do not hold words together: A "b c" becomes three
        // words. A blank line is kept as an empty one.
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;)
            words.push_back(word);
        lines.push_back(words);
    }

    int fetchFlag(const char* keyword) override { return line(keyword) != nullptr; }
    int fetchValues(const char* keyword, IVKXStringArray& values) override
    {
        const auto* found = line(keyword);
        if (!found)
            return 0;
        // Word 0 is the keyword and is left out. A keyword alone still returns 1, with nothing
        // appended.
        for (std::size_t i = 1; i < found->size(); ++i)
            values.append((*found)[i].c_str());
        return 1;
    }
    int fetchValue(const char* keyword, IVKXString& value) override
    {
        const auto* found = line(keyword);
        // Unlike fetchValues, a keyword without a value counts as not found here.
        if (!found || found->size() < 2)
            return 0;
        value.assign((*found)[1].c_str());
        return 1;
    }
    void startScan() override { next = 0; }
    int nextLine(IVKXStringArray& words) override
    {
        if (next >= lines.size())
            return 0;
        // Words are appended, keyword included, without clearing what the caller's array already
        // holds.
        for (const std::string& word : lines[next])
            words.append(word.c_str());
        ++next;
        return 1;
    }

private:
    // Matches the whole word, case included. The pointer leads into lines, so a later add may
    // invalidate it.
    const std::vector<std::string>* line(const char* keyword) const
    {
        for (const auto& words : lines)
            if (!words.empty() && words[0] == keyword)
                return &words;
        return nullptr;
    }

    std::vector<std::vector<std::string>> lines;
    std::size_t next = 0;
};

} // namespace enginefakes
