// The engine program: runs the translation or generation that its parameter file asks for.
#include "CommandLine.h"
#include "vkxenv.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    char home[VKX_ENV_BUFFER_SIZE];
    VKX_home(home);
    return vkxengine::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), home);
}
