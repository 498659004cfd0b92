#include "kvtutil.h"
#include "layerscout.h"
#include "vkxenv.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    // The password must stand on the command line (the translator's form); hide it from the process
    // list as soon as it has been read.
    if (argc > 5) {
        layerscout::scrubArgument(argv[5]);
    }
    // The message catalogue is the installation's, wherever the program is started from.
    char home[VKX_ENV_BUFFER_SIZE];
    VKX_home(home);
    kvt::setFrameworkHome(home);
    return layerscout::run(args, std::cout, std::cerr);
}
