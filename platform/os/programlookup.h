#pragma once
// Finding programs by bare name, the way the desktop programs name the suite's programs ("VKX",
// "vkxlook.exe"): the running program's own folder first, then each folder of PATH. The current
// folder is never searched, so a file dropped there cannot stand in for a program.

#include <string>
#include <string_view>

namespace vkxos {

// The folder of the running program, ending in "/"; "" when it cannot be told. Where the suite's
// units run inside another program (a library loaded by a host), the folder set with
// setProgramFolder stands in for it, so that the suite's programs and installation are found.
std::string programFolder();
// Names the suite's program folder ("" = the running program's again). Set it before any program
// is looked up: it is not guarded against lookups on other threads.
void setProgramFolder(std::string folder);

// The path of the program called name, or "" when none is found. Case is ignored and an ".exe"
// ending dropped ("VKX", "vkx" and "vkx.exe" all find vkx); within a folder an exact name wins over
// one that differs in case. Only executable regular files count. A name holding "/" is taken as a
// path and only checked.
std::string findProgram(std::string_view name);

} // namespace vkxos
