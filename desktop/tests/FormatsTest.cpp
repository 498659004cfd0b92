// The format list: formats.db lines, the lookups and the extension guess, and the installed file.
#include "Formats.h"

#include "TempHome.h"

#include <gtest/gtest.h>

using desktoptest::TempHome;

namespace {

// The lines between them cover the reader's edge cases. DWG has a bare bar in its filter, which
// makes an eighth part, while IGDS writes that bar as a percent sign. GENAMAP and LSL_GOTHIC
// depend on a library file, one line is blank, one has no keyword, and NTX stops after three
// fields.
const char* const fixture = "DWG|AutoCAD DWG%DXF|FILE|BOTH|YES|NO|DWG Files (*.dwg)|*.dwg\n"
                            "IGDS|Design File|FILE|BOTH|yes|YES|Design Files (*.dgn)%*.dgn\n"
                            "GENAMAP|Genamap|FILE|INPUT|NO|NO|\n"
                            "LSL_GOTHIC|Gothic|DATABASE|BOTH|NO|NO|\n"
                            "\n"
                            "|No keyword|FILE|BOTH|YES|NO|\n"
                            "WILD|Wildcard|FILE|INPUT|NO|NO|Wild (*.*gn)%*.*gn\n"
                            "NTX|NTX|DIRFILE\n";

// One input line and the format it must parse to; name labels the case in a failure.
struct LineCase {
    const char* name;
    const char* line;
    TFormat expected;
};

} // namespace

TEST(FormatsTest, LinesReadAsSevenFields)
{
    // Only the exact word YES sets a flag, so both "yes" and "Yes" give false. A percent sign
    // becomes a bar after the line is split, so "a%b" arrives as "a|b" in one field.
    const LineCase cases[] = {
        {"an eighth part is not read", "DWG|AutoCAD DWG%DXF|FILE|BOTH|YES|NO|DWG Files (*.dwg)|*.dwg",
         {"DWG", "AutoCAD DWG|DXF", "FILE", "BOTH", true, false, "DWG Files (*.dwg)"}},
        {"lower-case yes is false", "IGDS|Design|FILE|BOTH|yes|Yes|a%b",
         {"IGDS", "Design", "FILE", "BOTH", false, false, "a|b"}},
        {"a short line has empty fields", "NTX|NTX|DIRFILE", {"NTX", "NTX", "DIRFILE", "", false, false, ""}},
        {"an empty line", "", {}},
        {"empty fields in between", "A||||YES||", {"A", "", "", "", true, false, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TFormat f = ParseFormatLine(c.line);
        EXPECT_EQ(f.ShortName, c.expected.ShortName);
        EXPECT_EQ(f.LongName, c.expected.LongName);
        EXPECT_EQ(f.DatasetKind, c.expected.DatasetKind);
        EXPECT_EQ(f.Direction, c.expected.Direction);
        EXPECT_EQ(f.AcceptsGeneric, c.expected.AcceptsGeneric);
        EXPECT_EQ(f.HasCoordSys, c.expected.HasCoordSys);
        EXPECT_EQ(f.Extensions, c.expected.Extensions);
    }
}

TEST(FormatsTest, ReadDbFieldAdvancesPastTheBar)
{
    // Positions count from 1. In "ab|c%d|" the first bar is character 3, so pos moves to 4; the
    // second is character 7, so pos moves to 8.
    QString field;
    int pos = 1;
    ReadDbField("ab|c%d|", field, pos);
    EXPECT_EQ(field, "ab");
    EXPECT_EQ(pos, 4);
    ReadDbField("ab|c%d|", field, pos);
    EXPECT_EQ(field, "c|d");
    EXPECT_EQ(pos, 8);
    // Reading past the end gives an empty field and still moves pos on by one, from 8 to 9. That
    // is how short lines end in empty fields.
    ReadDbField("ab|c%d|", field, pos);
    EXPECT_EQ(field, "");
    EXPECT_EQ(pos, 9);
}

TEST(FormatsTest, LoadDropsFormatsWhoseLibraryIsMissing)
{
    TempHome home;
    // The file must be in place before Load, which reads it from the temporary home.
    home.write("formats.db", fixture);
    TFormatList list;
    list.Load();
    QStringList names;
    for (int i = 0; i < list.Count(); ++i)
        names.append(list.Items(i).ShortName);
    // GENAMAP and LSL_GOTHIC are gone because no library file exists yet. The blank line and the
    // line without a keyword are dropped as well, and the rest keep their file order.
    EXPECT_EQ(names, QStringList({"DWG", "IGDS", "WILD", "NTX"}));

    // Empty files are enough, since only their presence counts. The lower-case name is found and
    // the upper-case one is not.
    home.write("genamap.dll", "");
    home.write("LSL_GOTHIC.DLL", "");
    list.Load();
    EXPECT_NE(list.Find("GENAMAP"), nullptr);
    EXPECT_EQ(list.Find("LSL_GOTHIC"), nullptr) << "the marker file's name is exact on this system";
}

TEST(FormatsTest, MissingFileGivesAnEmptyList)
{
    TempHome home;
    TFormatList list;
    list.Load();
    EXPECT_EQ(list.Count(), 0);
}

TEST(FormatsTest, LookupsLeaveTheirResultsWhenNothingIsFound)
{
    TempHome home;
    home.write("formats.db", fixture);
    TFormatList list;
    list.Load();
    // The results start with known text, so a lookup that cleared them on a miss would be caught.
    QString text = "previous";
    list.LongNameOf("NONE", text);
    EXPECT_EQ(text, "previous");
    list.ShortNameOf("No such name", text);
    EXPECT_EQ(text, "previous");
    QString kind = "k", filter = "f";
    list.GetKindAndFilter("NONE", kind, filter);
    EXPECT_EQ(kind + filter, "kf");

    list.LongNameOf("DWG", text);
    EXPECT_EQ(text, "AutoCAD DWG|DXF");
    list.ShortNameOf("Design File", text);
    EXPECT_EQ(text, "IGDS");
    list.GetKindAndFilter("IGDS", kind, filter);
    EXPECT_EQ(kind, "FILE");
    EXPECT_EQ(filter, "Design Files (*.dgn)|*.dgn");
    EXPECT_TRUE(list.AcceptsGeneric("DWG"));
    EXPECT_FALSE(list.AcceptsGeneric("IGDS"));
    EXPECT_TRUE(list.HasCoordSys("IGDS"));
    // An unknown short name answers false instead of failing.
    EXPECT_FALSE(list.HasCoordSys("NONE"));
    EXPECT_FALSE(list.AcceptsGeneric("dwg")) << "short names compare exactly";
}

TEST(FormatsTest, GuessFromExtension)
{
    TempHome home;
    home.write("formats.db", fixture);
    TFormatList list;
    list.Load();
    // ".dgn" fits both *.dgn and the wildcard *.*gn, and IGDS, which stands earlier in the list,
    // is the answer. ".3gn" fits only the wildcard. ".ntx" finds nothing because the NTX line has
    // no filter field.
    const struct {
        const char* ext;
        const char* shortName;
    } cases[] = {
        {".dgn", "IGDS"}, {".DGN", "IGDS"}, {".DwG", "DWG"}, {".3gn", "WILD"},
        {".zzz", ""},     {"", ""},         {".ntx", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ext);
        // Unlike the lookups by name, a failed guess must clear both results, so they start out
        // non-empty.
        QString shortName = "x", longName = "y";
        list.GuessFromExtension(c.ext, shortName, longName);
        EXPECT_EQ(shortName, c.shortName);
        // For an empty short name LongNameOf leaves this string empty, which is what the failed
        // guess must return too.
        QString expectedLong;
        list.LongNameOf(c.shortName, expectedLong);
        EXPECT_EQ(longName, expectedLong);
    }
}

TEST(FormatsTest, InstalledListHoldsEveryFormatWithItsFields)
{
    // No temporary home is set up here, so Load reads the installed list.
    TFormatList list;
    list.Load();
    const QStringList kinds = {"FILE", "FILEDIR", "DIRFILE", "DATABASE"};
    for (int i = 0; i < list.Count(); ++i) {
        const TFormat& f = list.Items(i);
        SCOPED_TRACE(f.ShortName.toStdString());
        EXPECT_TRUE(kinds.contains(f.DatasetKind));
        EXPECT_TRUE(f.IsInput() || f.IsOutput());
        EXPECT_FALSE(f.LongName.isEmpty());
        // Database formats are not picked by file name and need no filter, and SWORLD is exempt by
        // name.
        if (f.DatasetKind != "DATABASE" && f.ShortName != "SWORLD") {
            EXPECT_TRUE(f.Extensions.contains("|*.")) << "a file format has a filter";
        }
    }
    // The loop above would pass on an empty list; these names make sure that the list was really
    // read.
    for (const char* name : {"DWG", "IGDS", "NTX", "MGE", "SICAD", "INTERLIS", "DSFL", "GRD", "FF", "SDE30",
                             "ORACLE", "ORACLE8I", "OGDI_READER", "IIIOGDI", "SPATIALWARE", "TERROVA", "SHAPE",
                             "E00", "GIF", "VRML", "SWORLD"})
        EXPECT_NE(list.Find(name), nullptr) << name;
    QString shortName, longName;
    list.GuessFromExtension(".DGN", shortName, longName);
    EXPECT_EQ(shortName, "IGDS");
}
