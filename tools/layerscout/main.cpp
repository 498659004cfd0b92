#include "Arguments.h"
#include "kvtutil.h"
#include "layerscout.h"
#include "vkxenv.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv, argv + argc);
    // A password typed on the command line is hidden from the process list as soon as it has been
    // read; the translator gives "-" there and the password on standard input.
    if (argc > 5) {
        layerscout::scrubArgument(argv[5]);
        listers::takePasswordFromInput(args[5]);
    }
    // The message catalogue is the installation's, wherever the program is started from.
    char home[VKX_ENV_BUFFER_SIZE];
    VKX_home(home);
    kvt::setFrameworkHome(home);
    return layerscout::run(args, std::cout, std::cerr);
}
