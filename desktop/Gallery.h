#pragma once
// The registry of mapping files ("Semantic Mapping File Registry"): gallery.db in the installation
// directory, one entry a line, four fields separated by "|" ("%" inside a field stands for "|"):
//   FileName|SourceFormat|DestFormat|Description
// FileName "*" means no file: one is generated for the chosen formats. A relative file name lies
// in the installation's gallery folder. An empty SourceFormat matches every source; an empty
// DestFormat marks a generic mapping file. Description is the key of every lookup (exact).
// Each user loads its own TGallery when it needs one; the maintenance dialogs save after every
// change, so readers see the file as last saved.

#include "vcl/Classes.h"

#include <QString>

#include <vector>

struct TGalleryEntry {
    QString FileName;
    QString SourceFormat;
    QString DestFormat;
    QString Description;
};

// The entry a line of gallery.db describes; a relative file name is made absolute under Home +
// "gallery/".
TGalleryEntry ParseGalleryLine(const QString& Line, const QString& Home);
// The line Save writes for an entry: each "|" inside a field written as "%", so Load reads it back.
QString GalleryLine(const TGalleryEntry& Entry);

class TGallery {
public:
    // Reads gallery.db (a missing file gives an empty registry).
    void Load();
    // Writes every entry to gallery.db through a temporary file beside it that replaces it only when
    // all of it was written. False with the reason in Error; the old gallery.db then stays.
    bool Save(QString& Error) const;

    // The descriptions of the entries that fit the formats, in entry order (Items is cleared first).
    void FillList(const QString& Source, const QString& Dest, bool AcceptsGeneric, vcl::TStringList& Items) const;
    // The first entry with that description; the written arguments stay unchanged when none has it.
    void FileOf(const QString& Description, QString& FileName) const;
    void FormatsOf(const QString& Description, QString& Source, QString& Dest) const;
    // The description of the source format's generic entry (the first of that source without a
    // destination), or "".
    void GenericOf(const QString& Source, QString& Description) const;
    void Add(const QString& FileName, const QString& Source, const QString& Dest, const QString& Description);
    // Removes the first entry with that description.
    void Remove(const QString& Description);
    // 1 by description, 2 by source, 3 by destination, 4 by file name (ordinal, case-sensitive, stable);
    // other columns leave the order.
    void Sort(int Column);
    void GetColumns(vcl::TStringList& Descriptions, vcl::TStringList& Sources, vcl::TStringList& Dests,
                    vcl::TStringList& FileNames) const;

    const std::vector<TGalleryEntry>& Entries() const { return entries_; }

private:
    std::vector<TGalleryEntry> entries_;
};

// The same-format pairs that copy a prepared mapping file instead of a generic one.
bool IsSameFormatCopyPair(const QString& Source, const QString& Dest);
