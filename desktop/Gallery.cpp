#include "Gallery.h"

#include "Formats.h"
#include "Reg.h"
#include "tempfile.h"

#include "vcl/SysUtils.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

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
    for (const TGalleryEntry& entry : entries_)
        text += GalleryLine(entry).toUtf8() + "\r\n";
    const auto fail = [&](int error) {
        Error = "The registry \"" + path + "\" could not be saved: " + QString::fromLocal8Bit(std::strerror(error));
        return false;
    };
    // Written whole under a new name beside it, then put in its place in one step.
    auto file = vkxos::createTempFile("tgallery.db.", "", ExtractFilePath(path).toStdString());
    if (!file)
        return fail(errno);
    struct stat old {};
    const mode_t mode = stat(path.toLocal8Bit().constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    bool written = fchmod(file->fd, mode) == 0;
    for (qsizetype done = 0; written && done < text.size();) {
        const ssize_t n = ::write(file->fd, text.constData() + done, size_t(text.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += written ? n : 0;
    }
    int error = errno;
    written = written && fsync(file->fd) == 0;
    if (::close(file->fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && std::rename(file->path.c_str(), path.toLocal8Bit().constData()) == 0)
        return true;
    error = written ? errno : error;
    ::unlink(file->path.c_str());
    return fail(error ? error : EIO);
}

void TGallery::FillList(const QString& Source, const QString& Dest, bool AcceptsGeneric, TStringList& Items) const
{
    Items.Clear();
    for (const TGalleryEntry& entry : entries_) {
        if (!Source.isEmpty() && !entry.SourceFormat.isEmpty() && Source != entry.SourceFormat)
            continue;
        const bool generic = entry.DestFormat.isEmpty();
        if (!(Dest.isEmpty() || (generic && AcceptsGeneric) || Dest == entry.DestFormat))
            continue;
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
    if (found != entries_.end())
        entries_.erase(found);
}

void TGallery::Sort(int Column)
{
    static const std::vector<QString TGalleryEntry::*> fields = {
        &TGalleryEntry::Description, &TGalleryEntry::SourceFormat, &TGalleryEntry::DestFormat,
        &TGalleryEntry::FileName};
    if (Column < 1 || Column > int(fields.size()))
        return;
    const auto field = fields[size_t(Column - 1)];
    std::stable_sort(entries_.begin(), entries_.end(), [field](const TGalleryEntry& a, const TGalleryEntry& b) {
        return QString::compare(a.*field, b.*field, Qt::CaseSensitive) < 0;
    });
}

void TGallery::GetColumns(TStringList& Descriptions, TStringList& Sources, TStringList& Dests,
                          TStringList& FileNames) const
{
    for (const TGalleryEntry& entry : entries_) {
        Descriptions.Add(entry.Description);
        Sources.Add(entry.SourceFormat);
        Dests.Add(entry.DestFormat);
        FileNames.Add(entry.FileName);
    }
}
