#pragma once
// The parameter file of an engine run: what the translator hands the engine, one item a line, lines
// ended by CR LF, in this order:
//   MACRO name value      for each macro pair, in list order
//   INCLUDE mappingfile
//   the extra lines, as they stand
// Nothing is quoted: a value may hold blanks, but a line break would end its line and let the rest
// of the value pass as a line of its own, so such a request is refused before anything is written.

#include "vcl/Classes.h"

#include <QString>

struct TParameterFile {
    vcl::TStringList Macros; // name and value as alternating items
    QString MappingFile;
    vcl::TStringList ExtraLines;
};

// The file's text.
QString ParameterFileText(const TParameterFile& File);

// The error text for the first setting that would break its line, naming it; "" when every line
// stands whole.
QString ParameterFileRefusal(const TParameterFile& File);

// Writes the file as a new private temporary file and returns its name. Throws ETempFileError
// (RunFiles.h).
QString WriteParameterFile(const TParameterFile& File);
