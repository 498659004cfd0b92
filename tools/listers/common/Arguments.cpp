#include "Arguments.h"

namespace listers {

void scrubArgument(char* argument)
{
    // Volatile, so that the writes are not dropped as dead stores.
    for (volatile char* c = argument; c != nullptr && *c != '\0'; ++c)
        *c = '\0';
}

} // namespace listers
