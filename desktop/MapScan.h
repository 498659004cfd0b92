#pragma once
// The lines of a mapping file that the translator reads before it runs the file: its GUI lines (the
// arguments to ask for) and its DEFAULT_MACRO lines (the answers to offer first).

#include "vcl/Classes.h"

#include <QString>

struct TMappingFileScan {
    vcl::TStringList GuiLines;      // whole lines beginning "GUI " or "GUI" + tab, any case
    vcl::TStringList DefaultMacros; // name and value as alternating items
};

// The scan of a mapping file's lines, each trimmed of blanks and control characters at both ends.
// A DEFAULT_MACRO line gives the name up to the first blank and the rest, after its leading blanks,
// as the value ("" when there is none); only blanks separate there, not tabs.
TMappingFileScan ScanMappingFileLines(const vcl::TStringList& Lines);

// Reads the mapping file (line ends LF, CR LF or CR) and scans it. Throws vcl::EFileError, naming
// the file, when it cannot be read.
TMappingFileScan ScanMappingFileText(const QString& FileName);
