/*
 * Load turns each non-empty line of coordsys.db into an entry, and the other methods sort, search
 * or copy out what it left in entries_. Sorting and the column lists both reach an entry's fields
 * by number, through one table of member pointers. Until Load has run, lookups fail and nothing is
 * copied.
 */
#include "coordsys.h"

#include "Formats.h"

#include <algorithm>

using namespace vcl;

namespace {

constexpr int coordSysFields = 7;

// The order here defines the column numbers: all[0] is column 1 and all[6] is column 7. The array
// in GetColumns must keep the same order.
const std::vector<QString TCoordSystemsEntry::*>& fields()
{
    static const std::vector<QString TCoordSystemsEntry::*> all = {
        &TCoordSystemsEntry::Name,      &TCoordSystemsEntry::Description, &TCoordSystemsEntry::Group,
        &TCoordSystemsEntry::Datum,     &TCoordSystemsEntry::Ellipsoid,   &TCoordSystemsEntry::Projection,
        &TCoordSystemsEntry::Units};
    return all;
}

} // namespace

TCoordSystemsEntry ParseCoordSysLine(const QString& Line)
{
    const std::vector<QString> f = ReadDbFields(Line, coordSysFields);
    // Fields are placed by position, so the struct's members must stay in file order and
    // ReadDbFields must give at least seven.
    return {f[0], f[1], f[2], f[3], f[4], f[5], f[6]};
}

QString CoordSysField(const TCoordSystemsEntry& Entry, int Field)
{
    if (Field < 1 || Field > coordSysFields)
        return {};
    return Entry.*fields()[size_t(Field - 1)];
}

void TCoordSystems::Load()
{
    entries_.clear();
    for (const QString& line : ReadDbLines("coordsys.db"))
        if (!line.isEmpty())
            entries_.push_back(ParseCoordSysLine(line));
}

bool TCoordSystems::DescriptionOf(const QString& Name, QString& Description) const
{
    for (const TCoordSystemsEntry& entry : entries_)
        if (entry.Name == Name) {
            Description = entry.Description;
            return true;
        }
    Description.clear();
    return false;
}

void TCoordSystems::Sort(int Column)
{
    if (Column < 1 || Column > coordSysFields)
        return;
    // Because equal entries keep their order, sorting by Name and then by Group leaves each group
    // sorted by name.
    std::stable_sort(entries_.begin(), entries_.end(), [Column](const auto& a, const auto& b) {
        return QString::compare(CoordSysField(a, Column), CoordSysField(b, Column), Qt::CaseSensitive) < 0;
    });
}

void TCoordSystems::GetColumns(TStringList& Names, TStringList& Descriptions, TStringList& Groups,
                               TStringList& Datums, TStringList& Ellipsoids, TStringList& Projections,
                               TStringList& Units) const
{
    TStringList* lists[] = {&Names, &Descriptions, &Groups, &Datums, &Ellipsoids, &Projections, &Units};
    for (const TCoordSystemsEntry& entry : entries_)
        for (int field = 1; field <= coordSysFields; ++field)
            lists[field - 1]->Add(CoordSysField(entry, field));
}

void TCoordSystems::Groups(TStringList& List) const
{
    QStringList seen;
    // The first spelling wins: groups UTM, utm and Geo add UTM and Geo. Names already in List are
    // not compared.
    for (const TCoordSystemsEntry& entry : entries_)
        if (!seen.contains(entry.Group, Qt::CaseInsensitive)) {
            seen.append(entry.Group);
            List.Add(entry.Group);
        }
}
