#include "sdoscout.h"

#include "Arguments.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (argc > 3)
        listers::scrubArgument(argv[3]); // the password, now that it has been read
    if (args.size() > 2)
        listers::takePasswordFromInput(args[2]);
    return sdoscout::run(args, std::cout, std::cerr);
}
