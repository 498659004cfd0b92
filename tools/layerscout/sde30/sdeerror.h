#pragma once
// Turning an SDE client return code into a status without asking a connection for details.

#include "statinfo.h"

namespace sde30
{

// A status with the caller's text, ":" and the client's text for the code.
kvt::Status sdeErrorStatus(long code, const RWCString& text);

} // namespace sde30
