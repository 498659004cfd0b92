// The engine program: runs the translation or generation that its parameter file asks for.
#include "vkxenv.h"

extern "C" int VKX_runCommandLine(int argc, const char* const* argv, const char* home);

int main(int argc, char** argv)
{
    char home[VKX_ENV_BUFFER_SIZE];
    VKX_home(home);
    return VKX_runCommandLine(argc - 1, argv + 1, home);
}
