// The engine program: runs the translation or generation that its parameter file asks for.
#include "vkxenv.h"

#include <csignal>

extern "C" int VKX_runCommandLine(int argc, const char* const* argv, const char* home);

int main(int argc, char** argv)
{
    // Past the file-size limit a write then fails (EFBIG) as on a full disk, and the run ends with its
    // verdict and its temporary files removed, instead of dying mid-run.
    std::signal(SIGXFSZ, SIG_IGN);
    char home[VKX_ENV_BUFFER_SIZE];
    VKX_home(home);
    return VKX_runCommandLine(argc - 1, argv + 1, home);
}
