#pragma once
// The engine's formats as the translator knows them: formats.db in the installation directory, one
// format a line, seven fields separated by "|" ("%" inside a field stands for "|"):
//   ShortName|LongName|DatasetKind|Direction|AcceptsGeneric|HasCoordSys|Extensions
// Missing fields at the end read as empty; a format whose direction is none of INPUT, OUTPUT and
// BOTH is kept but shown in no list; a line without a short name is left out. Each user of the list makes and loads its own instance.

#include <QString>

#include <vector>

// Reads the field that starts at the 1-based position Pos, up to the next "|" or the end of the
// line, each "%" turned into "|"; Pos then points just after that "|" (or past the end). Shared by
// every data file of the installation.
void ReadDbField(const QString& Line, QString& Field, int& Pos);
// A line's fields, read with ReadDbField; fields beyond the line read as empty.
std::vector<QString> ReadDbFields(const QString& Line, int Count);
// A field as a data file writes it: each "|" written as "%".
QString DbField(const QString& Value);
// The lines of a data file of the installation directory (LF, CR LF or CR); none when it is missing.
std::vector<QString> ReadDbLines(const QString& Name);

struct TFormat {
    QString ShortName;   // the engine's keyword: the key of every lookup (exact)
    QString LongName;    // shown in the lists
    QString DatasetKind; // "FILE", "FILEDIR", "DIRFILE" or "DATABASE"
    QString Direction;   // "INPUT", "OUTPUT" or "BOTH"
    bool AcceptsGeneric = false;
    bool HasCoordSys = false;
    QString Extensions; // file-dialog filter: description and pattern pairs joined by "|"

    bool IsInput() const { return Direction == "INPUT" || Direction == "BOTH"; }
    bool IsOutput() const { return Direction == "OUTPUT" || Direction == "BOTH"; }
};

// The format a line of formats.db describes.
TFormat ParseFormatLine(const QString& Line);

class TFormatList {
public:
    // Reads formats.db of the installation directory, replacing the list. GENAMAP and LSL_GOTHIC are
    // left out unless their marker files genamap.dll / lsl_gothic.dll lie beside it.
    void Load();

    int Count() const { return int(formats_.size()); }
    const TFormat& Items(int Index) const { return formats_[size_t(Index)]; }

    // Each lookup leaves its written arguments unchanged when no format has the name.
    void ShortNameOf(const QString& LongName, QString& ShortName) const;
    void LongNameOf(const QString& ShortName, QString& LongName) const;
    bool AcceptsGeneric(const QString& ShortName) const;
    bool HasCoordSys(const QString& ShortName) const;
    void GetKindAndFilter(const QString& ShortName, QString& Kind, QString& Filter) const;
    // The first format whose extensions hold Ext (with its dot, any case) or, for extensions longer
    // than three characters, ".*" + Ext from its third character (".dgn" also finds "*.*gn").
    // Both names are "" when none does.
    void GuessFromExtension(const QString& Ext, QString& ShortName, QString& LongName) const;

    // The format with that short name, or nullptr.
    const TFormat* Find(const QString& ShortName) const;

private:
    std::vector<TFormat> formats_;
};
