/*
 * Reads the "|"-separated data files of the installation directory and holds the format table
 * built from one of them. ReadDbLines fetches the lines, ReadDbFields cuts a line by calling
 * ReadDbField with one running position, and ParseFormatLine turns the fields into a TFormat. The
 * lookups find nothing until Load has run; after that they scan in file order, so the first of two
 * formats with the same name wins.
 */
#include "Formats.h"

#include "Reg.h"

#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

using namespace vcl;

namespace {

constexpr int formatFields = 7;

// Formats served by an outside library that may not be installed: shown only when it is.
bool libraryMissing(const QString& shortName, const QString& home)
{
    // Case is ignored here, whereas Find compares short names exactly.
    if (SameText(shortName, "GENAMAP"))
        return !FileExists(home + "genamap.dll");
    if (SameText(shortName, "LSL_GOTHIC"))
        return !FileExists(home + "lsl_gothic.dll");
    return false;
}

} // namespace

void ReadDbField(const QString& Line, QString& Field, int& Pos)
{
    Field.clear();
    // Pos counts from 1, hence the - 1 at each index, and the size test stands first so that Line
    // is not indexed past its end. From "A|B%C", the first call gives "A" and Pos 3, the second
    // "B|C" and Pos 7.
    while (Pos <= Line.size() && Line[Pos - 1] != '|') {
        const QChar c = Line[Pos - 1];
        Field += c == '%' ? QChar('|') : c;
        ++Pos;
    }
    // Moved on even at the end of the line: later calls then fail the size test at once and give
    // empty fields.
    ++Pos;
}

std::vector<QString> ReadDbFields(const QString& Line, int Count)
{
    std::vector<QString> fields(static_cast<size_t>(Count));
    int pos = 1;
    for (QString& field : fields)
        ReadDbField(Line, field, pos);
    return fields;
}

QString DbField(const QString& Value)
{
    QString field = Value;
    return field.replace('|', '%');
}

std::vector<QString> ReadDbLines(const QString& Name)
{
    QString home;
    GetVkxHome(home);
    const QString file = home + Name;
    if (!FileExists(file))
        return {};
    TStringList lines;
    lines.LoadFromFile(file);
    return {lines.Items().begin(), lines.Items().end()};
}

TFormat ParseFormatLine(const QString& Line)
{
    const std::vector<QString> f = ReadDbFields(Line, formatFields);
    // The fields go in by position, in the order of TFormat's members. A flag is true for exactly
    // "YES"; "yes" or a missing field reads as false.
    return {f[0], f[1], f[2], f[3], f[4] == "YES", f[5] == "YES", f[6]};
}

void TFormatList::Load()
{
    formats_.clear();
    QString home;
    GetVkxHome(home);
    for (const QString& line : ReadDbLines("formats.db")) {
        TFormat format = ParseFormatLine(line);
        // A format without its keyword cannot be asked of the engine.
        if (!format.ShortName.isEmpty() && !libraryMissing(format.ShortName, home))
            formats_.push_back(std::move(format));
    }
}

const TFormat* TFormatList::Find(const QString& ShortName) const
{
    for (const TFormat& format : formats_)
        if (format.ShortName == ShortName)
            return &format;
    return nullptr;
}

void TFormatList::ShortNameOf(const QString& LongName, QString& ShortName) const
{
    for (const TFormat& format : formats_)
        if (format.LongName == LongName) {
            ShortName = format.ShortName;
            return;
        }
}

void TFormatList::LongNameOf(const QString& ShortName, QString& LongName) const
{
    if (const TFormat* format = Find(ShortName))
        LongName = format->LongName;
}

bool TFormatList::AcceptsGeneric(const QString& ShortName) const
{
    const TFormat* format = Find(ShortName);
    // An unknown short name answers false, as it does in HasCoordSys.
    return format && format->AcceptsGeneric;
}

bool TFormatList::HasCoordSys(const QString& ShortName) const
{
    const TFormat* format = Find(ShortName);
    return format && format->HasCoordSys;
}

void TFormatList::GetKindAndFilter(const QString& ShortName, QString& Kind, QString& Filter) const
{
    if (const TFormat* format = Find(ShortName)) {
        Kind = format->DatasetKind;
        Filter = format->Extensions;
    }
}

void TFormatList::GuessFromExtension(const QString& Ext, QString& ShortName, QString& LongName) const
{
    ShortName.clear();
    LongName.clear();
    const QString ext = LowerCase(Ext);
    // Needed because every string contains the empty string: without this return the first format
    // would be the guess.
    if (ext.isEmpty())
        return;
    // The dot counts towards the length: ".dgn" has four characters and gives ".*gn", while ".e0"
    // has three and is sought only as it is.
    const QString wildcard = ext.size() > 3 ? ".*" + ext.mid(2) : QString();
    for (const TFormat& format : formats_) {
        const QString patterns = LowerCase(format.Extensions);
        if (patterns.contains(ext) || (!wildcard.isEmpty() && patterns.contains(wildcard))) {
            ShortName = format.ShortName;
            LongName = format.LongName;
            return;
        }
    }
}
