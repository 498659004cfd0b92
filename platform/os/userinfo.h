#pragma once
// Who runs the process.

#include <string>

namespace vkxos {

// The login name of the process's user: the user database's entry for the effective user, else
// $USER or $LOGNAME; "" when none is known.
std::string userName();

} // namespace vkxos
