#pragma once
// Test control of the SDE client stand-in.

namespace sdeclient
{

// Forgets the scenario and the last error; the next call reads $VKX_SDE_SCENARIO again.
void reset();

// Connections made and not yet freed.
int openConnections();

} // namespace sdeclient
