#pragma once
// Reading a translation's parameter file: "MACRO name value" lines, one "INCLUDE path" line naming
// the mapping file, and extra lines that join the mapping file's lines after them. A parameter file
// without an INCLUDE line is itself the mapping file.
//
// Macros: "$(NAME)" on a line is replaced by the value of a MACRO line, else of a DEFAULT_MACRO line
// of the mapping file (see MacroExpander: loops and values past its limits are refused). Lines are
// cut into words before macros are replaced: a value with blanks or double quotes stays inside the
// word that named it, quoted or not. A line with an unterminated double quote gives a warning.
//
// Secrets: the values of settings and macros with secret names, and the password of a connect
// string "user/password@service" given as a dataset ("<keyword>_DATASET").
// Comments start with "#", and GUI lines (the translator's arguments form) are passed over; lines end
// with LF, CR LF or CR.

#include "InputMacros.h"
#include "MacroExpander.h"
#include "Text.h"
#include "WordLines.h"

#include <map>
#include <string>
#include <vector>

namespace vkxengine {

struct LoadedMapping {
    std::string error;                 // "" when the files were read
    std::string mappingFile;           // the included file, or the parameter file itself
    WordLines lines;                   // every line as words, macros replaced
    std::vector<std::string> warnings; // what this engine does not do, one text per line asking for it
    std::vector<std::string> secrets;  // values of settings with secret names, passwords of connect strings
};

// A line that asks for a factory or a function this engine does not carry out is an error that names the
// line (FactoryDefinition.h): the run must not succeed without it. Given macros (InputMacros.h) stand
// after the parameter file's MACRO lines.
LoadedMapping loadParameterFile(const std::string& path, const MacroLimits& limits = {},
                                const std::vector<InputMacro>& given = {});

} // namespace vkxengine
