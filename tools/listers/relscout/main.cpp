#include "relscout.h"

#include "Arguments.h"

#include <iostream>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (argc > 3)
        listers::scrubArgument(argv[3]); // the password, now that it has been read
    return relscout::run(args, std::cout, std::cerr);
}
