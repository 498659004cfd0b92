// The engine library's C entry points: the only names it exports.
#include "CommandLine.h"

#include <string>
#include <vector>

#define VKX_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))

// Runs the engine as the program vkx does: argv without the program name, home the installation
// folder ending in "/". The exit status of the run.
VKX_ENGINE_EXPORT int VKX_runCommandLine(int argc, const char* const* argv, const char* home)
{
    try {
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i)
            args.emplace_back(argv[i] ? argv[i] : "");
        return vkxengine::runCommandLine(args, home ? home : "");
    } catch (...) {
        return 1;
    }
}
