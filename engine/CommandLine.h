#pragma once
// The engine's command line:
//   vkx PARAMETER_FILE [LOG_STANDARDOUT YES|NO] [LOG_TIMINGS YES|NO] [MACROS_STANDARDIN YES|NO]
//   vkx PARAMETER_FILE PARAMETER_FILE_NAME ...
// With MACROS_STANDARDIN YES further macros come on standard input (InputMacros.h).
// A parameter file whose first line begins with "Generate" asks for a mapping file (generation
// mode); any other runs a translation. The run ends with its verdict line ("... was SUCCESSFUL" or
// "... FAILED") and one more line, and the exit status is 0 on success, 1 on failure.

#include <cstdio>
#include <string>
#include <vector>

namespace vkxengine {

// args: the words after the program name; home: the installation folder, ending in "/".
int runCommandLine(const std::vector<std::string>& args, const std::string& home, std::FILE* out = stdout);

} // namespace vkxengine
