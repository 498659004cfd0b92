#pragma once
// The files of an engine run: private temporary files for parameter and generated mapping files,
// and the rules for dataset names the run hands on.

#include <QByteArray>
#include <QString>

#include <stdexcept>

// Thrown when a temporary file cannot be made or written; the text says which and why.
class ETempFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A new temporary file "vkx" + six characters + ".tmp" in the system's temporary folder, readable by
// its owner alone, holding Contents. The file is written through the descriptor that made it, never
// deleted and made again by name. Returns its name; throws ETempFileError.
QString WriteTempFile(const QByteArray& Contents);

// A new temporary file holding one empty line, as a generated mapping file starts out.
void MakeTempFile(QString& FileName);

// A last "\" becomes "/" (a folder given as "C:\DATA\" would escape what follows it).
void FixTrailingBackslash(QString& Path);

// A destination that the GIF viewer shows: an existing regular file whose name ends in ".gif", in
// any case.
bool IsGifDestination(const QString& Dataset);
// Which file stands at a name, as written last (device, inode, modification time and size); "" where
// there is none. A run that replaced or rewrote the file leaves another text.
QString FileVersion(const QString& Path);

// Replaces (or creates) File with Contents through a new file beside it that takes File's place in
// one step once it is written whole; the new file keeps File's permissions (0644 for a new one).
// False with the reason in Error; File is then unchanged and nothing is left beside it.
bool ReplaceFileContents(const QString& File, const QByteArray& Contents, QString& Error);
