#pragma once
// An engine log that takes the library's console lines (tvvkxConsole) for as long as it lives.

#include <string>
#include <vector>

#include "tvvkxConsole.h"
#include "vkxinterfaces.h"

class ConsoleLog : public IVKXLogFile {
public:
    static constexpr int kFreeTextNumber = 990100;

    struct Line {
        int number;
        int level;
        std::string text;
        bool operator==(const Line&) const = default;
    };

    ConsoleLog() { tvSetConsole(this, kFreeTextNumber); }
    ~ConsoleLog() { tvSetConsole(nullptr, 0); }
    ConsoleLog(const ConsoleLog&) = delete;
    ConsoleLog& operator=(const ConsoleLog&) = delete;

    int logMessage(int number, int level) override
    {
        lines.push_back({number, level, ""});
        return 0;
    }
    int logMessage(int number, const IVKXStringArray& params, int level) override
    {
        std::string text;
        for (int i = 0; i < params.entries(); ++i)
            text += (i > 0 ? "|" : "") + std::string(params.elementAt(i));
        lines.push_back({number, level, text});
        return 0;
    }
    int logFeature(const IVKXFeature&, int, int) override { return 0; }
    int setFileName(const char*, int) override { return 0; }

    // A line as the library tells it: an INFORM line whose one parameter is the text.
    static Line told(const std::string& text) { return {kFreeTextNumber, VKX_LOG_INFORM, text}; }

    std::vector<Line> lines;
};
