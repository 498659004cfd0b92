#pragma once
// A password on a command line can be read by every local user in the process list. The translator
// therefore gives "-" in its place and the password on standard input; a user who types the password
// on the command line still may, and the program then hides it from the process list at once.
#include <string>

namespace listers {

// Overwrites an argument in place, so that the process list no longer shows it. Take a copy first.
void scrubArgument(char* argument);

// "-" in place of the password: the password is the first line of standard input (without its line
// end). Any other value is the password itself and stays as it is.
void takePasswordFromInput(std::string& password);

} // namespace listers
