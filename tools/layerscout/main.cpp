#include "layerscout.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv, argv + argc);
    // The password must stand on the command line (the translator's form); hide it from the process
    // list as soon as it has been read.
    if (argc > 5) {
        layerscout::scrubArgument(argv[5]);
    }
    return layerscout::run(args, std::cout, std::cerr);
}
