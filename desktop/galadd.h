#pragma once
// TfrmGalAdd: adds a mapping file to the registry. The chosen file is scanned for its reader and
// writer types, its use of the SourceDataset and DestDataset macros and its GUI TITLE; only a file
// that has all four can be added.

#include "vcl/Forms.h"

class QLineEdit;
class QPushButton;
class QToolButton;

// What the scan of a mapping file found.
struct TControlFileScan {
    QString ReaderType;
    QString WriterType;
    QString Title;
    bool UsesSourceMacro = false;
    bool UsesDestMacro = false;
};

// Reads each line's first two words (words end at blanks); a missing file finds nothing.
TControlFileScan ScanControlFileText(const QString& FileName);
// The warning for the first thing a scanned file lacks, or "" when it may be added.
QString ControlFileRefusal(const TControlFileScan& Scan);

class TfrmGalAdd : public vcl::TForm {
public:
    explicit TfrmGalAdd(QWidget* owner = nullptr);

    QLineEdit* CFEdit = nullptr;
    QToolButton* CFBrowse = nullptr;
    QLineEdit* Description = nullptr;
    QLineEdit* SFEdit = nullptr;
    QLineEdit* DFEdit = nullptr;
    QPushButton* AddButton = nullptr;
    QPushButton* CancelButton = nullptr;

    void CFBrowseClick();
    // Scans the file CFEdit names and enables Add when it may be added.
    void ScanControlFile();
    void AddButtonClick();
};
