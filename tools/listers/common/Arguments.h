#pragma once
// The listers take a password on their command line (the translator's form, which outside tools share),
// so every local user could read it in the process list for as long as the program runs.
namespace listers {

// Overwrites an argument in place, so that the process list no longer shows it. Take a copy first.
void scrubArgument(char* argument);

} // namespace listers
