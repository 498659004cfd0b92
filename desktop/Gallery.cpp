/*
 * Holds the registry of mapping files as a vector of entries and moves it between gallery.db and
 * its callers. Load parses the lines that are not empty, and Save writes the entries back in their
 * present order, so a Sort before Save also settles the order on disk. The lookups and Remove
 * compare descriptions exactly and take the first match, which makes entry order decide between
 * duplicates.
 */
#include "Gallery.h"

#include "Formats.h"
#include "Reg.h"
#include "RunFiles.h"

#include "vcl/SysUtils.h"

#include <QDir>

#include <algorithm>

using namespace vcl;

namespace {

constexpr int galleryFields = 4;

QString galleryPath()
{
    QString home;
    GetVkxHome(home);
    return home + "gallery.db";
}

// A name that already says where it lies: an absolute path, or a drive-letter path kept from
// another system.
bool isRooted(const QString& name)
{
    return QDir::isAbsolutePath(name) || (name.size() > 1 && name[1] == ':');
}

} // namespace

TGalleryEntry ParseGalleryLine(const QString& Line, const QString& Home)
{
    const std::vector<QString> f = ReadDbFields(Line, galleryFields);
    TGalleryEntry entry{f[0], f[1], f[2], f[3]};
    // The length test leaves "*" and an empty name alone. With Home "/opt/t/", "ff/a.vkx" becomes
    // "/opt/t/gallery/ff/a.vkx", and a later Save writes that absolute name.
    if (entry.FileName.size() > 1 && !isRooted(entry.FileName))
        entry.FileName = Home + "gallery/" + entry.FileName;
    return entry;
}

QString GalleryLine(const TGalleryEntry& Entry)
{
    return DbField(Entry.FileName) + "|" + DbField(Entry.SourceFormat) + "|" + DbField(Entry.DestFormat) + "|" +
           DbField(Entry.Description);
}

bool IsSameFormatCopyPair(const QString& Source, const QString& Dest)
{
    // The same five formats are the destinations in SameFormatCopyFile's table; a change to one
    // table needs the same change in the other.
    static const QStringList prepared = {"GRD", "NTX", "FF", "DWG", "IGDS"};
    return Source == Dest && prepared.contains(Source);
}

void TGallery::Load()
{
    entries_.clear();
    QString home;
    GetVkxHome(home);
    for (const QString& line : ReadDbLines("gallery.db"))
        if (!line.isEmpty())
            entries_.push_back(ParseGalleryLine(line, home));
}

bool TGallery::Save(QString& Error) const
{
    const QString path = galleryPath();
    QByteArray text;
    // The whole text is built in memory first, so the file is replaced in a single step.
    for (const TGalleryEntry& entry : entries_)
        text += GalleryLine(entry).toUtf8() + "\r\n";
    QString reason;
    if (ReplaceFileContents(path, text, reason))
        return true;
    Error = "The registry \"" + path + "\" could not be saved: " + reason;
    return false;
}

void TGallery::FillList(const QString& Source, const QString& Dest, bool AcceptsGeneric, TStringList& Items) const
{
    Items.Clear();
    for (const TGalleryEntry& entry : entries_) {
        // An empty format on either side, the caller's or the entry's, fits anything.
        if (!Source.isEmpty() && !entry.SourceFormat.isEmpty() && Source != entry.SourceFormat)
            continue;
        const bool generic = entry.DestFormat.isEmpty();
        // An empty Dest takes every entry. For Dest "DWG", an entry with "DWG" always passes this
        // test, a generic one only when AcceptsGeneric is true.
        if (!(Dest.isEmpty() || (generic && AcceptsGeneric) || Dest == entry.DestFormat))
            continue;
        // For "DWG" to "DWG" the generic entry is left out, because a prepared file is copied for
        // that pair; an entry naming "DWG" as its destination is still listed.
        if (generic && IsSameFormatCopyPair(Source, Dest))
            continue;
        Items.Add(entry.Description);
    }
}

void TGallery::FileOf(const QString& Description, QString& FileName) const
{
    for (const TGalleryEntry& entry : entries_)
        if (entry.Description == Description) {
            FileName = entry.FileName;
            return;
        }
}

void TGallery::FormatsOf(const QString& Description, QString& Source, QString& Dest) const
{
    for (const TGalleryEntry& entry : entries_)
        if (entry.Description == Description) {
            Source = entry.SourceFormat;
            Dest = entry.DestFormat;
            return;
        }
}

void TGallery::GenericOf(const QString& Source, QString& Description) const
{
    Description.clear();
    // The source must be equal here: an entry with an empty source, which FillList fits to any
    // format, does not count for a named one.
    for (const TGalleryEntry& entry : entries_)
        if (entry.SourceFormat == Source && entry.DestFormat.isEmpty()) {
            Description = entry.Description;
            return;
        }
}

void TGallery::Add(const QString& FileName, const QString& Source, const QString& Dest, const QString& Description)
{
    entries_.push_back({FileName, Source, Dest, Description});
}

void TGallery::Remove(const QString& Description)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const TGalleryEntry& entry) { return entry.Description == Description; });
    // Erasing at end() would be undefined, so an unknown description leaves the list as it is.
    if (found != entries_.end())
        entries_.erase(found);
}

void TGallery::Sort(int Column)
{
    // Column 1 is index 0. The order must stay that of the grid headings in TfrmGalMaint, whose
    // section number plus one arrives as Column.
    static const std::vector<QString TGalleryEntry::*> fields = {
        &TGalleryEntry::Description, &TGalleryEntry::SourceFormat, &TGalleryEntry::DestFormat,
        &TGalleryEntry::FileName};
    if (Column < 1 || Column > int(fields.size()))
        return;
    const auto field = fields[size_t(Column - 1)];
    // Stable, so equal keys keep their earlier order: sorting by 2 and then by 3 on one instance
    // leaves the sources in order within each destination.
    std::stable_sort(entries_.begin(), entries_.end(), [field](const TGalleryEntry& a, const TGalleryEntry& b) {
        return QString::compare(a.*field, b.*field, Qt::CaseSensitive) < 0;
    });
}

void TGallery::GetColumns(TStringList& Descriptions, TStringList& Sources, TStringList& Dests,
                          TStringList& FileNames) const
{
    // The lists are appended to, not cleared as in FillList. Each entry adds one item to all four,
    // so lists that start empty share their indexes.
    for (const TGalleryEntry& entry : entries_) {
        Descriptions.Add(entry.Description);
        Sources.Add(entry.SourceFormat);
        Dests.Add(entry.DestFormat);
        FileNames.Add(entry.FileName);
    }
}
