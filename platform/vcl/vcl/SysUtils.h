#pragma once
// String and file helpers with the form library's names. Paths split at "/" and at "\", so names
// written on either platform come apart the same way.

#include <QString>

namespace vcl {

// Removes characters up to and including the blank (control characters too) at both ends.
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);
QString UpperCase(const QString& text);
QString LowerCase(const QString& text);
// Equal without regard to case.
bool SameText(const QString& a, const QString& b);

// The extension with its dot (".vkx"), "" when the name has none.
QString ExtractFileExt(const QString& fileName);
// The name without its folder.
QString ExtractFileName(const QString& fileName);
// The folder with its last separator ("/data/"), "" when the name has none.
QString ExtractFilePath(const QString& fileName);
// The folder without its last separator.
QString ExtractFileDir(const QString& fileName);

// True for an existing regular file (a folder is not a file).
bool FileExists(const QString& fileName);
bool DirectoryExists(const QString& folder);
// True when the file was deleted.
bool DeleteFile(const QString& fileName);

// Decimal integers, locale-independent; surrounding blanks are allowed, nothing else.
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int defaultValue);
QString IntToStr(long long value);

// Decimal numbers with "." as separator and an optional exponent, locale-independent; surrounding
// blanks are allowed, nothing else. Infinities and NaN are refused.
bool TryStrToFloat(const QString& text, long double& value);
// The general format with up to precision significant digits: fixed notation from 0.00001 up to
// precision digits before the separator, else "1.5E20" / "1E-7"; no trailing zeros.
QString FloatToStrGeneral(long double value, int precision);

} // namespace vcl
