// The mapping-file registry: reading, the lists it fills, and saving without losing the old file.
#include "Gallery.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using desktoptest::TempHome;

namespace {

// An asterisk in place of a file name marks an entry that generates its mapping file. The last
// line has no source format and so fits any source.
const char* const fixture = "*|DWG||Generic DWG\n"
                            "cad/x.vkx|DWG|IGDS|DWG to DGN\n"
                            "/maps/y.vkx|IGDS|DWG|DGN to DWG\n"
                            "*|SHAPE||Generate a mapping file\n"
                            "*|NTX||Generic NTX\n"
                            "any.vkx||SHAPE|Anything to shape\n";

QStringList fill(const TGallery& gallery, const QString& source, const QString& dest, bool generic)
{
    vcl::TStringList items;
    // The leftover item shows whether FillList clears the list before filling it.
    items.Add("stale");
    gallery.FillList(source, dest, generic, items);
    return items.Items();
}

} // namespace

TEST(GalleryTest, FileNamesAreMadeAbsoluteUnderTheGalleryFolder)
{
    // A relative name goes under the gallery folder; a rooted path, a drive letter path and a
    // one-character name stay as they are. The percent sign is turned back into a bar in the file
    // name too.
    const struct {
        const char* line;
        const char* fileName;
    } cases[] = {
        {"cad/x.vkx|DWG|IGDS|DWG to DGN", "/home/gallery/cad/x.vkx"},
        {"/maps/y.vkx|DWG|IGDS|d", "/maps/y.vkx"},
        {"C:\\maps\\y.vkx|DWG|IGDS|d", "C:\\maps\\y.vkx"},
        {"*|SHAPE||Generate a mapping file", "*"},
        {"x|A|B|one character stays", "x"},
        {"a%b.vkx|A|B|d%e", "/home/gallery/a|b.vkx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ParseGalleryLine(c.line, "/home/").FileName, c.fileName);
    }
    // Each percent sign becomes its own bar, so "A %% B" reads as "A || B". Joining the fields
    // checks three of them at once: "S", "D" and the description.
    const TGalleryEntry entry = ParseGalleryLine("f|S|D|A %% B", "/home/");
    EXPECT_EQ(entry.SourceFormat + entry.DestFormat + entry.Description, "SDA || B");
}

TEST(GalleryTest, FillListTakesTheEntriesThatFitTheFormats)
{
    TempHome home;
    home.write("gallery.db", fixture);
    TGallery gallery;
    gallery.Load();
    // An entry fits when its source is empty or equal and its destination is equal. Generating
    // entries have no destination and also need the generic flag, except when no destination is
    // asked for: SHAPE with an empty destination lists its generating entry although the flag is
    // false.
    const struct {
        const char* name;
        const char* source;
        const char* dest;
        bool generic;
        QStringList expected;
    } cases[] = {
        {"same-format pair leaves out the generic entry", "DWG", "DWG", true, {}},
        {"generic entry for a destination that accepts it", "DWG", "IGDS", true, {"Generic DWG", "DWG to DGN"}},
        {"no generic entry when not accepted", "DWG", "IGDS", false, {"DWG to DGN"}},
        {"an entry without source matches every source", "IGDS", "SHAPE", false, {"Anything to shape"}},
        {"no destination takes all of the source", "SHAPE", "", false,
         {"Generate a mapping file", "Anything to shape"}},
        {"NTX to NTX copies a prepared file", "NTX", "NTX", true, {}},
        {"no formats at all", "", "", false,
         {"Generic DWG", "DWG to DGN", "DGN to DWG", "Generate a mapping file", "Generic NTX", "Anything to shape"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fill(gallery, c.source, c.dest, c.generic), c.expected);
    }
}

TEST(GalleryTest, LookupsByDescription)
{
    TempHome home;
    home.write("gallery.db", fixture);
    TGallery gallery;
    gallery.Load();
    QString file = "unchanged", source = "s", dest = "d";
    // A description that is not found must leave the results alone, which the joined text below
    // checks for all three.
    gallery.FileOf("No such entry", file);
    gallery.FormatsOf("No such entry", source, dest);
    EXPECT_EQ(file + source + dest, "unchangedsd");
    gallery.FileOf("DWG to DGN", file);
    EXPECT_EQ(file, home.path("gallery/cad/x.vkx"));
    gallery.FormatsOf("DWG to DGN", source, dest);
    EXPECT_EQ(source + ">" + dest, "DWG>IGDS");
    QString generic = "x";
    gallery.GenericOf("DWG", generic);
    EXPECT_EQ(generic, "Generic DWG");
    // GenericOf differs from the other lookups in that it clears its result on a miss. IGDS has an
    // entry here, but that one names a file and is not generic.
    gallery.GenericOf("IGDS", generic);
    EXPECT_EQ(generic, "");
}

TEST(GalleryTest, SortIsOrdinalAndStable)
{
    TGallery gallery;
    // The arguments are file, source, destination and description. The entries are out of order in
    // every sortable column tested below.
    gallery.Add("b", "S2", "", "beta");
    gallery.Add("a", "S1", "X", "Alpha");
    gallery.Add("c", "S1", "", "alpha");
    // Reads the order back through GetColumns, which fills four parallel lists; only the
    // descriptions are compared.
    const auto descriptions = [&] {
        vcl::TStringList d, s, t, f;
        gallery.GetColumns(d, s, t, f);
        return d.Items();
    };
    // Ordinal order puts capitals before small letters, so "Alpha" comes before "alpha" and both
    // before "beta".
    gallery.Sort(1);
    EXPECT_EQ(descriptions(), QStringList({"Alpha", "alpha", "beta"}));
    gallery.Sort(2);
    EXPECT_EQ(descriptions(), QStringList({"Alpha", "alpha", "beta"})) << "equal sources keep their order";
    // The two empty destinations sort before "X" and keep the order they had, alpha before beta.
    gallery.Sort(3);
    EXPECT_EQ(descriptions(), QStringList({"alpha", "beta", "Alpha"}));
    // A column number that does not exist leaves the order as it was.
    gallery.Sort(9);
    EXPECT_EQ(descriptions(), QStringList({"alpha", "beta", "Alpha"}));
    gallery.Remove("beta");
    gallery.Remove("nothing");
    EXPECT_EQ(descriptions(), QStringList({"alpha", "Alpha"}));
}

TEST(GalleryTest, SaveRoundTripKeepsBarsAndPercents)
{
    TempHome home;
    TGallery gallery;
    // The bar separates fields in the file, so those inside a name or description have to be
    // written as percent signs.
    gallery.Add(home.path("maps/a|b.vkx"), "DWG", "", "Roads | rivers");
    gallery.Add("*", "SHAPE", "", "Generate");
    QString error;
    ASSERT_TRUE(gallery.Save(error)) << error.toStdString();
    EXPECT_EQ(TempHome::read(home.path("gallery.db")),
              home.path("maps/a%b.vkx") + "|DWG||Roads % rivers\r\n*|SHAPE||Generate\r\n");
    TGallery again;
    again.Load();
    // The size is asserted because the lines below index into the entries.
    ASSERT_EQ(again.Entries().size(), 2u);
    EXPECT_EQ(again.Entries()[0].FileName, home.path("maps/a|b.vkx"));
    EXPECT_EQ(again.Entries()[0].Description, "Roads | rivers");
    EXPECT_EQ(again.Entries()[1].FileName, "*");
    // Hidden files are listed too, so a temporary file left behind by the save would show up.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"gallery.db"}));
}

TEST(GalleryTest, FailedSaveKeepsTheOldRegistry)
{
    TempHome home;
    const QString old = "*|DWG||Generic DWG\n";
    home.write("gallery.db", old);
    TGallery gallery;
    gallery.Load();
    // The 4096-character description makes the new registry far larger than the 100 bytes allowed
    // below.
    gallery.Add("/a.vkx", "A", "B", QString(4096, 'x'));

    // A write cut short: the file size limit stops it part way, whoever runs the test.
    {
        // By default this signal would end the test program when the limit is hit. Ignored, it
        // lets the write fail with an error that Save can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. The hard limit stays, so the old value can be set again
        // without special rights.
        rlimit small = saved;
        small.rlim_cur = 100;
        setrlimit(RLIMIT_FSIZE, &small);
        QString error;
        const bool saved_ok = gallery.Save(error);
        // The limit covers every file the process writes, so it is lifted before the checks, which
        // may write output of their own.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        EXPECT_FALSE(saved_ok);
        EXPECT_TRUE(error.contains(home.path("gallery.db"))) << error.toStdString();
        EXPECT_EQ(TempHome::read(home.path("gallery.db")), old);
    }
    // A folder that cannot be written (the superuser writes anyway, so only others see this case).
    if (geteuid() != 0) {
        // Without write permission no new file can be made in the folder. The permission is given
        // back before the checks, so that the folder can be cleaned up.
        chmod(home.path().toLocal8Bit(), 0500);
        QString error;
        EXPECT_FALSE(gallery.Save(error));
        chmod(home.path().toLocal8Bit(), 0700);
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(TempHome::read(home.path("gallery.db")), old);
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"gallery.db"})) << "no temporary file is left";
}

TEST(GalleryTest, MissingRegistryIsEmpty)
{
    TempHome home;
    TGallery gallery;
    // A missing registry file is not an error: Load simply leaves no entries.
    gallery.Load();
    EXPECT_TRUE(gallery.Entries().empty());
}

TEST(GalleryTest, InstalledRegistryHasAGenericEntryForEveryInputFormat)
{
    // There is no temporary home, so this reads the installed registry. Seven source formats are
    // checked by name.
    TGallery gallery;
    gallery.Load();
    for (const char* source : {"DWG", "IGDS", "NTX", "SHAPE", "INTERLIS", "SICAD", "TERROVA"}) {
        QString description;
        gallery.GenericOf(source, description);
        EXPECT_FALSE(description.isEmpty()) << source;
    }
}
