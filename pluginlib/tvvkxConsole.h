#pragma once
// The few lines the library itself tells (a log line without a log file, a refused empty polygon, the
// inputs of a factory definition submitted to an engine feature). The engine reads a plug-in's standard
// output as its tagged log, where an untagged line has no place: these lines go to the engine's log as
// INFORM lines under the plug-in's free-text number. Each create export of a plug-in names the log it
// received; until one has, the lines are dropped.

#include <cstdint>

#include "vkxinterfaces.h"

// log: the engine's log file of the latest create (not owned; null drops the lines from now on);
// freeTextNumber: the number whose text is the line itself.
void tvSetConsole(IVKXLogFile* log, std::int32_t freeTextNumber);
void tvConsoleLine(const char* text);
