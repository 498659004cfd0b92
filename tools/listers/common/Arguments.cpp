#include "Arguments.h"

#include <iostream>

namespace listers {

void scrubArgument(char* argument)
{
    // Volatile, so that the writes are not dropped as dead stores.
    for (volatile char* c = argument; c != nullptr && *c != '\0'; ++c)
        *c = '\0';
}

void takePasswordFromInput(std::string& password)
{
    if (password != "-")
        return;
    password.clear();
    std::getline(std::cin, password);
    if (!password.empty() && password.back() == '\r')
        password.pop_back();
}

} // namespace listers
