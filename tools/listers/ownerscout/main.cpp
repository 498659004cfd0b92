/*
 * Passes the arguments after the program path to ownerscout::run.
 */
#include "ownerscout.h"

#include <iostream>

int main(int argc, char** argv)
{
    return ownerscout::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
