#pragma once
// Macros given on the engine's standard input (command-line option MACROS_STANDARDIN YES), so that a
// password need lie neither in a file nor on a command line, where other users of the machine could
// read it: "MACRO name value" lines as a parameter file holds them, ended by LF or CR LF, up to the end
// of the input. The translator passes the macros with secret names so; in a translation they stand
// after the parameter file's MACRO lines, in a generation they are settings as a "--name" of the
// generation line.

#include <string>
#include <vector>

namespace vkxengine {

struct InputMacro {
    std::string name;
    std::string value;
};

// The most bytes the input may hold.
constexpr size_t kMaxMacroInput = 1 << 20;

// Reads the descriptor to its end: false with error when a line is no MACRO line, holds a NUL byte or
// the input is larger than kMaxMacroInput. The error names the line by its number, never its value.
bool readInputMacros(int fd, std::vector<InputMacro>& macros, std::string& error);

} // namespace vkxengine
