#pragma once
// The coordinate systems the engine knows by keyword: coordsys.db in the installation directory, one
// system a line, seven fields separated by "|" ("%" inside a field stands for "|"):
//   Name|Description|Group|Datum|Ellipsoid|Projection|Units

#include "vcl/Classes.h"

#include <QString>

#include <vector>

struct TCoordSystemsEntry {
    QString Name;
    QString Description;
    QString Group;
    QString Datum;
    QString Ellipsoid;
    QString Projection;
    QString Units;
};

// The entry a line of coordsys.db describes.
TCoordSystemsEntry ParseCoordSysLine(const QString& Line);
// Field 1 to 7 of an entry (1 = Name ... 7 = Units), "" for any other number.
QString CoordSysField(const TCoordSystemsEntry& Entry, int Field);

class TCoordSystems {
public:
    // Reads coordsys.db (a missing file gives an empty list).
    void Load();
    // True and the description of the first entry with exactly that name; else false and "".
    bool DescriptionOf(const QString& Name, QString& Description) const;
    // 1 Name, 2 Description, 3 Group, 4 Datum, 5 Ellipsoid, 6 Projection, 7 Units (ordinal,
    // case-sensitive, stable); other columns leave the order.
    void Sort(int Column);
    // Appends each entry's fields to the seven lists, in entry order.
    void GetColumns(vcl::TStringList& Names, vcl::TStringList& Descriptions, vcl::TStringList& Groups,
                    vcl::TStringList& Datums, vcl::TStringList& Ellipsoids, vcl::TStringList& Projections,
                    vcl::TStringList& Units) const;
    // Appends each distinct group (without regard to case), in entry order.
    void Groups(vcl::TStringList& List) const;

    const std::vector<TCoordSystemsEntry>& Entries() const { return entries_; }

private:
    std::vector<TCoordSystemsEntry> entries_;
};
