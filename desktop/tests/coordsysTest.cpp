// Coordinate systems: coordsys.db lines, the picker's filter, and the installed systems.
#include "CoordSel.h"
#include "coordsys.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using desktoptest::TempHome;

namespace {

// The entries differ in ways the tests depend on: one group and one datum come in two spellings
// that differ only by case, and OLD has an empty ellipsoid and empty units.
const char* const fixture = "LL84|Lat/Long WGS84|World|WGS84|WGS84|LL|Degree\n"
                            "UTM83-10|UTM 10 NAD83|North America|NAD83|GRS1980|UTM|Meter\n"
                            "LL83|Lat/Long NAD83|north america|NAD83|GRS1980|LL|Degree\n"
                            "OLD|Old system|Legacy|nad83||LL|\n";

} // namespace

TEST(coordsysTest, LineReadsAsSevenFields)
{
    const TCoordSystemsEntry e = ParseCoordSysLine("LL84|Lat/Long WGS84|World|WGS84|WGS84|LL|Degree");
    EXPECT_EQ(QStringList({e.Name, e.Description, e.Group, e.Datum, e.Ellipsoid, e.Projection, e.Units}),
              QStringList({"LL84", "Lat/Long WGS84", "World", "WGS84", "WGS84", "LL", "Degree"}));
    // A percent sign in the file stands for a bar inside a field, so a%b reads as a|b. Fields
    // missing from a short line stay empty.
    const TCoordSystemsEntry s = ParseCoordSysLine("X|a%b");
    EXPECT_EQ(s.Description, "a|b");
    EXPECT_EQ(s.Units, "");
}

TEST(coordsysTest, ListLookupsSortAndGroups)
{
    TempHome home;
    // Load takes no path, so the file must lie in the temporary home before the call.
    home.write("coordsys.db", fixture);
    TCoordSystems systems;
    systems.Load();
    QString description = "x";
    EXPECT_TRUE(systems.DescriptionOf("LL84", description));
    EXPECT_EQ(description, "Lat/Long WGS84");
    // Names match by case, and a failed lookup clears the text left by the earlier hit.
    EXPECT_FALSE(systems.DescriptionOf("ll84", description));
    EXPECT_EQ(description, "");

    vcl::TStringList groups;
    systems.Groups(groups);
    // The entry in north america joins the group first spelt North America, and the groups keep
    // the order of the file.
    EXPECT_EQ(groups.Items(), QStringList({"World", "North America", "Legacy"}));

    // Column 4 counts from one, so it is the datum. Upper case sorts before lower, which puts
    // nad83 last, and UTM83-10 stays ahead of LL83 as in the file.
    systems.Sort(4);
    vcl::TStringList names, d, g, datums, el, pr, un;
    systems.GetColumns(names, d, g, datums, el, pr, un);
    EXPECT_EQ(names.Items(), QStringList({"UTM83-10", "LL83", "LL84", "OLD"}));
    EXPECT_EQ(datums.Items(), QStringList({"NAD83", "NAD83", "WGS84", "nad83"}));
}

TEST(coordsysTest, FilterShowsExactMatchesOutsideHiddenGroups)
{
    const TCoordSystemsEntry nad83 = ParseCoordSysLine("LL83|Lat/Long NAD83|North America|NAD83|GRS1980|LL|Degree");
    const TCoordSystemsEntry lower = ParseCoordSysLine("OLD|Old|Legacy|nad83||LL|");
    // The hidden list puts each group between bars and is matched by whole names, so |North| does
    // not hide North America. A hidden group wins over a matching filter, and "*" lets every value
    // through.
    const struct {
        const char* name;
        const TCoordSystemsEntry& entry;
        const char* hidden;
        const char* field;
        const char* value;
        bool shown;
    } cases[] = {
        {"datum NAD83 exactly", nad83, "", "Datum", "NAD83", true},
        {"nad83 is another datum", lower, "", "Datum", "NAD83", false},
        {"all values", lower, "", "Datum", "*", true},
        {"hidden group, no filter", nad83, "|World||North America|", "", "*", false},
        {"hidden group, matching filter", nad83, "|North America|", "Datum", "NAD83", false},
        {"a part of a group name hides nothing", nad83, "|North|", "", "*", true},
        {"unknown field hides all", nad83, "", "Name", "LL83", false},
        {"units", nad83, "", "Units", "Degree", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CoordSysShown(c.entry, c.hidden, c.field, c.value), c.shown);
    }
}

TEST(coordsysTest, FilterValuesAreDistinctAndSorted)
{
    TempHome home;
    home.write("coordsys.db", fixture);
    TCoordSystems systems;
    systems.Load();
    // Here nad83 comes right after NAD83 and before WGS84, unlike the order that Sort gives.
    EXPECT_EQ(CoordSysFilterValues(systems, "Datum"), QStringList({"*", "NAD83", "nad83", "WGS84"}));
    EXPECT_EQ(CoordSysFilterValues(systems, "Units"), QStringList({"*", "Degree", "Meter"})) << "no empty value";
}

TEST(coordsysTest, InstalledSystemsIncludeTheCommonGrids)
{
    TCoordSystems systems;
    // With no temporary home set up, Load reads the installed list.
    systems.Load();
    const struct {
        const char* name;
        const char* datum;
        const char* ellipsoid;
        const char* inDescription;
    } expected[] = {
        {"LL84", "WGS84", "WGS84", "EPSG:4326"},
        {"UTM84-32N", "WGS84", "WGS84", "EPSG:32632"},
        {"UTM84-33S", "WGS84", "WGS84", "EPSG:32733"},
        {"ETRS89-UTM32N", "ETRS89", "GRS1980", "EPSG:25832"},
        {"CH1903.LV03", "CH1903", "BESSEL", "EPSG:21781"},
        {"CH1903Plus.LV95", "CH1903+", "BESSEL", "EPSG:2056"},
        {"DHDN.GK3", "DHDN", "BESSEL", "central meridian 9°E"},
        {"DHDN.GK5", "DHDN", "BESSEL", "EPSG:31469"},
        {"LL83", "NAD83", "GRS1980", "EPSG:4269"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const auto& all = systems.Entries();
        const auto found = std::find_if(all.begin(), all.end(), [&](const auto& s) { return s.Name == e.name; });
        // This has to stop the test, because the checks below read through found, which must not
        // be the end of the list.
        ASSERT_NE(found, all.end());
        EXPECT_EQ(found->Datum, e.datum);
        EXPECT_EQ(found->Ellipsoid, e.ellipsoid);
        // One expected text holds a degree sign, which takes more than one byte in UTF-8, so the
        // conversion is spelt out.
        EXPECT_TRUE(found->Description.contains(QString::fromUtf8(e.inDescription))) << found->Description.toStdString();
    }
}
