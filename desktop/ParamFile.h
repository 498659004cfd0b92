#pragma once
// The parameter file of an engine run: what the translator hands the engine, one item a line, lines
// ended by CR LF, in this order:
//   MACRO name value      for each macro pair, in list order
//   INCLUDE mappingfile
//   the extra lines, as they stand
// Nothing is quoted: a value may hold blanks, but a line break would end its line and let the rest
// of the value pass as a line of its own, so such a request is refused before anything is written.
//
// The generation request of a mapping file: one line ended by CR LF,
//   Generate <keyword> <dest format> "<dataset>" "<mapping file>" LOG_STANDARDOUT YES
//   followed by  --<name> "<value>"  for each prefixed macro pair and  +ID "<identifier>"  for each
//   identifier.
// A double quote inside a quoted value would end the value early and let the rest pass as options of
// its own; such a value is refused like a line break, never altered (it may be a password).
//
// Passwords lie in neither file: a macro or setting whose name holds PASSWORD or PASSWD or ends in
// _PWD (the engine's own rule for secrets) reaches the engine on its standard input instead, as the
// lines "MACRO name value" (the engine's option MACROS_STANDARDIN YES). The parameter file says so in a
// comment line in its place, "# MACRO name: on standard input".

#include "spawn.h"

#include "vcl/Classes.h"

#include <QString>

struct TParameterFile {
    vcl::TStringList Macros; // name and value as alternating items
    QString MappingFile;
    vcl::TStringList ExtraLines;
};

// Whether a macro's value is a secret that no file may hold.
bool IsSecretMacro(const QString& Name);
// The engine's standard input for the secret pairs of a list of alternating names and values: one
// "MACRO name value" line each, ended by CR LF; empty when there is none.
QByteArray SecretMacroInput(const vcl::TStringList& Pairs);
// The engine's command line for a parameter file: with MACROS_STANDARDIN YES added when Input holds
// macros.
void AddMacroInputOption(TCommandLine& CommandLine, const QByteArray& Input);

// The file's text.
QString ParameterFileText(const TParameterFile& File);

// The error text for the first setting that would break its line, naming it; "" when every line
// stands whole.
QString ParameterFileRefusal(const TParameterFile& File);

// Writes the file as a new private temporary file and returns its name. Throws ETempFileError
// (RunFiles.h).
QString WriteParameterFile(const TParameterFile& File);

// The one check of every value written to a file the engine reads: "" when Value may be written, else
// the error text naming Setting. A value holds no line break; a quoted value no double quote either.
// Where names the file ("the parameter file").
QString SettingValueRefusal(const QString& Setting, const QString& Value, bool Quoted, const QString& Where);

struct TGenerationRequest {
    QString SourceKeyword;
    QString DestFormat;
    QString SourceDataset; // a last "\" is written as "/"
    QString MappingFile;   // likewise
    vcl::TStringList PrefixedPairs;
    vcl::TStringList Identifiers;
};

// The line and its CR LF; an unpaired last item of the prefixed pairs is left out, and so are the
// secret ones, which go on standard input (GenerationSecretInput).
QString GenerationLineText(const TGenerationRequest& Request);
QByteArray GenerationSecretInput(const TGenerationRequest& Request);
// The error text for the first value that cannot be written, naming it; "" when none.
QString GenerationLineRefusal(const TGenerationRequest& Request);
