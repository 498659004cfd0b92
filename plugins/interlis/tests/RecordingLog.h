#pragma once
// An engine log that keeps every message for the test to inspect.

#include <string>
#include <vector>

#include "vkxinterfaces.h"

class RecordingLog : public IVKXLogFile {
public:
    struct Entry {
        int number;
        std::vector<std::string> params;
        int level;
    };

    int logMessage(int number, int level) override
    {
        entries.push_back({number, {}, level});
        return 0;
    }
    int logMessage(int number, const IVKXStringArray& params, int level) override
    {
        Entry e{number, {}, level};
        for (int i = 0; i < params.entries(); ++i)
            e.params.emplace_back(params.elementAt(i));
        entries.push_back(e);
        return 0;
    }
    int logFeature(const IVKXFeature&, int, int) override { return 0; }
    int setFileName(const char*, int) override { return 0; }

    const Entry* find(int number) const
    {
        for (const Entry& e : entries)
            if (e.number == number)
                return &e;
        return nullptr;
    }
    bool has(int number) const { return find(number) != nullptr; }
    // Every entry on a line of its own, "number: parameters", for a failing test to show.
    std::string text() const
    {
        std::string all;
        for (const Entry& e : entries) {
            all += std::to_string(e.number) + ":";
            for (const std::string& p : e.params)
                all += " " + p;
            all += "\n";
        }
        return all;
    }

    std::vector<Entry> entries;
};
