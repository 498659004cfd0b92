/*
 * Keeps one shared log pointer and free-text number, which tvSetConsole replaces together;
 * tvConsoleLine sends each text to that log as the message's only parameter, a null text as an
 * empty one.
 */
#include "tvvkxConsole.h"

#include "tvvkxString.h"

namespace {

struct ConsoleState {
    IVKXLogFile* log = nullptr;
    std::int32_t freeTextNumber = 0;
};

ConsoleState& state()
{
    static ConsoleState console;
    return console;
}

} // namespace

void tvSetConsole(IVKXLogFile* log, std::int32_t freeTextNumber)
{
    state() = {log, freeTextNumber};
}

void tvConsoleLine(const char* text)
{
    const ConsoleState& console = state();
    if (console.log == nullptr)
        return;
    tvvkxStringArray parameters;
    parameters.append(text != nullptr ? text : "");
    console.log->logMessage(console.freeTextNumber, parameters, VKX_LOG_INFORM);
}
