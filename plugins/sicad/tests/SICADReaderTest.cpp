// The reader engine and the reader object over fixture sets: every element kind, composite lines,
// arcs and surfaces, volume sets, line ends, malformed and unreadable input.
#include <gtest/gtest.h>

#include <cmath>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SICADMessages.h"
#include "SICADReader.h"
#include "SICADTestSupport.h"
#include "tvCodepage.h"

namespace {

using namespace std::string_literals;
using ReadResult = SICADRead<MemoryFeature>;

// An attribute the feature does not carry comes back as the text "<missing>", so a check against
// "" proves that the attribute is there and empty, while "<missing>" proves that it was never set.
// Where a local string called text hides this helper, it has to be called as ::text.
std::string text(const MemoryFeature& f, const char* name)
{
    return textOf(f, name);
}

// Keeps x and y in the order the feature holds them, so that one comparison covers the number of
// points, their direction and the repeated closing point of a ring. The doubles are compared
// exactly. That suits points copied from the input, while points calculated on an arc are checked
// with EXPECT_NEAR instead.
std::vector<std::pair<double, double>> coords(const MemoryFeature& f)
{
    std::vector<std::pair<double, double>> list;
    for (const auto& c : f.coords)
        list.emplace_back(c.x, c.y);
    return list;
}

using Coords = std::vector<std::pair<double, double>>;

// The texts as the volumes v.001, v.002 ... of a set in the folder; their names, in order.
std::vector<std::string> writeVolumes(const TestFolder& folder, const std::vector<std::string>& volumes)
{
    // The full path names are kept because the messages name a volume by its path: the callers
    // compare those parameters with these very strings. The first entry is the one to open, and
    // the reader is to find the others itself.
    std::vector<std::string> names;
    for (std::size_t n = 0; n < volumes.size(); ++n) {
        // Numbers start at 1 and have two fixed zeros before them, so index 0 gives v.001 and
        // index 1 gives v.002. The pattern holds for up to nine volumes; a tenth would be called
        // v.0010 and break the three-digit sequence.
        names.push_back((folder / ("v.00" + std::to_string(n + 1)).c_str()).string());
        writeFile(names.back(), volumes[n]);
    }
    return names;
}

TEST(SICADReaderTest, PointElementBecomesOneFeature)
{
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("point.sqd"), log);
    ASSERT_EQ(r.openStatus, 0);
    ASSERT_EQ(r.features.size(), 1u);
    const MemoryFeature& f = r.features[0];
    // The feature type is the kind without the digits of ETYP: PK01 is delivered under PK. The
    // ETYP attribute keeps the full text, so nothing of the header is lost by the shorter type
    // name.
    EXPECT_EQ(f.featureType, "PK");
    EXPECT_EQ(f.geometryType, VKX_GEOM_POINT);
    EXPECT_EQ(text(f, "ETYP"), "PK01");
    EXPECT_EQ(text(f, "STU"), "1");
    EXPECT_EQ(text(f, "ENUM"), "7");
    EXPECT_EQ(text(f, "NAM"), "Pt 7");
    EXPECT_EQ(coords(f), (Coords{{10, 20}}));
    // The two counts cover everything readAll does with the reader, so the one volume is announced
    // once and its closing is announced once as well. A pass that logged the volume again would
    // raise them.
    EXPECT_EQ(log.count(sicadMsgVolumeOpened), 1);
    EXPECT_EQ(log.count(sicadMsgVolumeClosed), 1);
}

TEST(SICADReaderTest, SimpleKindsKeepTheirValuesAndGeometry)
{
    RecordingLog log;
    // Complex handling is switched off so that the surface at the end stands as an element of its
    // own and is not built from a boundary. The checks below go by index, which is the order of
    // the elements in the fixture.
    const ReadResult r = readAll(fixturePath("kinds.sqd"), log, LineMapping({{"SICAD_COMPLEX_FEATURE_HANDLING", "no"}}));
    ASSERT_EQ(r.features.size(), 7u);
    const auto& tx = r.features[0];
    EXPECT_EQ(tx.featureType, "TX");
    EXPECT_EQ(coords(tx), (Coords{{1.0, -100.0}}));
    EXPECT_EQ(text(tx, "TXT"), "Hello world");
    EXPECT_EQ(text(tx, "EB"), "1");
    const auto& kr = r.features[1];
    EXPECT_EQ(kr.geometryType, VKX_GEOM_POINT) << "a circle is its centre, as the writer takes it";
    EXPECT_EQ(text(kr, "SICAD_SAX"), "3.0");
    EXPECT_EQ(text(r.features[2], "NAM"), "ZAUN") << "a text column keeps a value that starts with Z";
    const auto& fr = r.features[3];
    EXPECT_EQ(coords(fr), (Coords{{100, 200}}));
    EXPECT_EQ(text(fr, "NR1"), "1.000000") << "a numeric column decodes the Z form";
    EXPECT_EQ(r.features[4].featureType, "QQ");
    EXPECT_EQ(r.features[4].geometryType, VKX_GEOM_UNDEFINED);
    EXPECT_EQ(r.features[5].featureType, "ADRESSE");
    EXPECT_EQ(text(r.features[5], "STR"), "Hauptstrasse");
    EXPECT_EQ(r.features[6].featureType, "FL");
    EXPECT_EQ(r.features[6].geometryType, VKX_GEOM_POINT) << "without complex handling a surface is its point";
}

TEST(SICADReaderTest, SchemaDefaultsFillWhatAnElementLacks)
{
    // Two rules are checked: a default is given only to a kind that has the attribute somewhere in
    // the set, and its value follows from the column type, not from another element's value.
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("kinds.sqd"), log);
    // The TX record of the schema pass lists H, TXT, EB, SM, ST; the KR element carried none of the
    // SY's NAM, but both kinds only default their own attributes.
    const auto& tx = r.features[0];
    // X and Y are turned into the point of the feature and are not delivered as attributes as
    // well, so they must not come back through the defaults either.
    EXPECT_FALSE(tx.has("X"));
    const auto& kr = r.features[1];
    EXPECT_EQ(text(kr, "EB"), "<missing>");
    // A type seen twice with different attributes gets the missing ones by column type.
    std::filesystem::path path = std::filesystem::temp_directory_path() / ("sicad-defaults-" + std::to_string(getpid()) + ".sqd");
    // The first element carries ST, H, TXT and R; the second has none of them. The columns of TX
    // are the union of both, so the second must receive four defaults. Its ST becomes 4 although
    // the first element has 3, which shows that no value is carried over from the element before
    // it.
    writeFile(path, "ETYP=TX01 STU=1 ENUM=1 ST=3\nX 1\nY 2\nH 2.5\nTXT a\nR 1\n*\n"
                    "ETYP=TX01 STU=1 ENUM=2\nX 3\nY 4\n*\n");
    RecordingLog log2;
    const ReadResult d = readAll(path.string(), log2);
    // The file is removed before the first assertion on the result, because a failing ASSERT
    // leaves the test at once and would leave the file in the temporary folder. The features are
    // held in memory by then.
    std::filesystem::remove(path);
    ASSERT_EQ(d.features.size(), 2u);
    const auto& second = d.features[1];
    EXPECT_EQ(text(second, "ST"), "4");
    EXPECT_EQ(text(second, "H"), "0.0");
    EXPECT_EQ(text(second, "TXT"), "");
    EXPECT_EQ(text(second, "R"), "") << "number(16,4) defaults to the empty text";
    EXPECT_FALSE(second.has("X"));
    // A default only fills a gap: the number the element gives itself stays as it was read.
    EXPECT_EQ(text(second, "ENUM"), "2");
}

TEST(SICADReaderTest, LinesTakeTheirEndPointsAndFieldValues)
{
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("lines.sqd"), log);
    ASSERT_EQ(r.features.size(), 5u);
    EXPECT_EQ(r.features[0].featureType, "PG");
    const auto& li = r.features[1];
    EXPECT_EQ(li.featureType, "LI");
    EXPECT_EQ(li.geometryType, VKX_GEOM_LINE);
    EXPECT_EQ(text(li, "ETYP"), "LI01");
    EXPECT_EQ(text(li, "NAM"), "Weg") << "the line's own attribute lines stay on the line";
    EXPECT_EQ(coords(li), (Coords{{0, 0}, {10, 5}})) << "a bare point header refers to the point by its ENUM";
    const auto& ly = r.features[2];
    // A line with a field list is put together as first end point, field values in pairs, last end
    // point. Here (0, 1) and (3, 3) are the ends, and the two points between them come from the
    // list.
    EXPECT_EQ(coords(ly), (Coords{{0, 1}, {1, 1.5}, {2, 2.5}, {3, 3}}));
    EXPECT_EQ(text(ly, "NAM"), "Bach");
    const auto& reference = r.features[3];
    EXPECT_EQ(reference.featureType, "PG");
    EXPECT_EQ(coords(reference), (Coords{{0, 0}}));
    const auto& sn = r.features[4];
    EXPECT_EQ(sn.featureType, "SN");
    EXPECT_EQ(sn.geometryType, VKX_GEOM_LINE);
    EXPECT_EQ(coords(sn), (Coords{{5, 5}, {6, 6}})) << "without end points the field values alone";
}

// A line header followed directly by point headers at its own level: they are its end points, each
// naming by its ENUM the record that holds the point.
TEST(SICADReaderTest, SameLevelPointHeadersAreTheEndsOfTheLineBeforeThem)
{
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("line_done.sqd"), log);
    // The whole sequence of types is compared first, so that an extra or a lost feature shows as a
    // readable list. The checks by index further down depend on exactly this order.
    std::vector<std::string> types;
    for (const MemoryFeature& f : r.features)
        types.push_back(f.featureType);
    EXPECT_EQ(types, (std::vector<std::string>{"PG", "PG", "LI", "LY", "SN", "PG", "TX"}))
        << "bare references are no features; a point that carries its own data is one, after its line";
    ASSERT_EQ(r.features.size(), 7u);
    EXPECT_EQ(coords(r.features[2]), (Coords{{0, 0}, {10, 5}}));
    EXPECT_EQ(text(r.features[2], "NAM"), "Weg");
    EXPECT_EQ(coords(r.features[3]), (Coords{{0, 0}, {3, 1}, {6, 2}, {10, 5}}));
    EXPECT_EQ(text(r.features[3], "NAM"), "Bach");
    // The last point of this line, (7, 7), is also the point of the next feature. A point header
    // with data of its own therefore serves twice: as the end of the line before it and as a
    // feature that keeps its attributes, here PNR.
    EXPECT_EQ(coords(r.features[4]), (Coords{{10, 5}, {4, 4}, {7, 7}}));
    EXPECT_EQ(coords(r.features[5]), (Coords{{7, 7}}));
    EXPECT_EQ(text(r.features[5], "PNR"), "6");
}

// The end points may lie in the next volume, and the records they name later still.
TEST(SICADReaderTest, SameLevelEndsAndForwardReferencesSpanVolumes)
{
    TestFolder folder;
    // The line's record is complete at the end of this volume, but its end points are not known
    // yet. The reader has to hold the line open across the change of volume instead of delivering
    // it with the field point (5, 5) alone.
    writeFile(folder / "v.001", "ETYP=PG01 STU=1 ENUM=1\nX 1\nY 1\n*\nETYP=LY01 STU=1 ENUM=2\nFLD 5\n    5\n*\n");
    // Both bare headers belong to the line in v.001. Number 1 leads back to (1, 1) in the first
    // volume, number 9 forward to (8, 9) in the third. The PK after them has its own coordinates
    // and is not an end point.
    writeFile(folder / "v.002", "ETYP=PG01 STU=1 ENUM=1\n*\nETYP=PG01 STU=1 ENUM=9\n*\nETYP=PK01 STU=1 ENUM=3\nX 2\nY 2\n*\n");
    writeFile(folder / "v.003", "ETYP=PG01 STU=1 ENUM=9\nX 8\nY 9\n*\n");
    RecordingLog log;
    const ReadResult r = readAll((folder / "v.001").string(), log);
    // Six PG, LY and PK headers stand in the three volumes, but the two bare ones are only
    // references, which leaves PG, LY, PK and the PG of the third volume.
    ASSERT_EQ(r.features.size(), 4u);
    EXPECT_EQ(r.features[1].featureType, "LY");
    EXPECT_EQ(coords(r.features[1]), (Coords{{1, 1}, {5, 5}, {8, 9}}));
    EXPECT_EQ(r.features[2].featureType, "PK");
    EXPECT_EQ(coords(r.features[3]), (Coords{{8, 9}}));
}

// A bare point header that comes before the record holding its point still finds that record.
TEST(SICADReaderTest, ReferenceFindsTheRecordThatCarriesThePoint)
{
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("reference_later.sqd"), log);
    ASSERT_EQ(r.features.size(), 2u);
    // The points follow the order in which the line names its ends, not the order in which their
    // records stand in the file. So the point found later, (3, 4), still comes first.
    EXPECT_EQ(coords(r.features[0]), (Coords{{3, 4}, {1, 1}}));
    EXPECT_EQ(coords(r.features[1]), (Coords{{3, 4}}));
}

// A point header without coordinates takes the point of the element its ENUM names: where several
// carry the number (a volume that numbers from 1 again, a number repeated), the nearest one before
// it in its own volume, else the first after it there, before those of other volumes; a look-up with
// more than one candidate is named and counted.
TEST(SICADReaderTest, APointNamedByItsNumberTakesTheNearestElementBeforeIt)
{
    const std::string lineFrom1To3 = "ETYP=LI01 STU=1 ENUM=20\n*\nETYP=PG01 STU=2 ENUM=1\n*\nETYP=PG01 STU=2 ENUM=3\n*\n";
    struct Case {
        const char* name;
        std::vector<std::string> volumes;
        Coords line;                    // of the LI feature
        // Six texts for each warning: the five listed here and then the closing note, which is
        // empty as long as no warnings are held back. A case with two warnings thus holds twelve
        // entries in one flat list.
        std::vector<std::string> warned; // after the volume: line, element, ENUM, candidates, line taken
        // Index into the names of the volumes, counted from 0. It is the volume holding the
        // element that was chosen, which need not be the one with the reference.
        std::size_t volumeTaken = 0;
    } cases[] = {
        {"a second volume that numbers from 1 again",
         {"ETYP=PG01 STU=1 ENUM=1\nX 999\nY 999\n*\nETYP=PG01 STU=1 ENUM=3\nX 998\nY 998\n*\n",
          "ETYP=PG01 STU=1 ENUM=1\nX 10\nY 10\n*\n" + lineFrom1To3 + "ETYP=PK01 STU=1 ENUM=3\nX 20\nY 20\n*\n"},
         {{10, 10}, {20, 20}},
         {"7", "PG01 ENUM=1", "1", "2", "1", "", "9", "PG01 ENUM=3", "3", "2", "11", ""},
         1},
        {"a number given twice in one volume",
         {"ETYP=PG01 STU=1 ENUM=1\nX 1\nY 1\n*\nETYP=PG01 STU=1 ENUM=1\nX 2\nY 2\n*\n" + lineFrom1To3 +
          "ETYP=PG01 STU=1 ENUM=3\nX 3\nY 3\n*\n"},
         {{2, 2}, {3, 3}},
         {"11", "PG01 ENUM=1", "1", "2", "5", ""}},
        {"a reference before every element of its number",
         {lineFrom1To3 + "ETYP=PG01 STU=1 ENUM=1\nX 4\nY 4\n*\nETYP=PG01 STU=1 ENUM=1\nX 8\nY 8\n*\n"
                         "ETYP=PG01 STU=1 ENUM=3\nX 5\nY 5\n*\n"},
         {{4, 4}, {5, 5}},
         {"3", "PG01 ENUM=1", "1", "2", "7", ""}},
        {"numbers given once", {"ETYP=PG01 STU=1 ENUM=1\nX 1\nY 1\n*\n" + lineFrom1To3 + "ETYP=PG01 STU=1 ENUM=3\nX 3\nY 3\n*\n"},
         {{1, 1}, {3, 3}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::vector<std::string> names = writeVolumes(folder, c.volumes);
        // The choice among several candidates, and the number of warnings, must be the same
        // whether or not a schema pass has gone through the set before the data are read.
        for (const bool schemaFirst : {true, false}) {
            RecordingLog log;
            const ReadResult r = readAll(names[0], log, LineMapping(), {}, schemaFirst);
            // The line is searched by type because the number of points delivered before it
            // differs from case to case: none in the third, one or more in the others.
            const auto line = std::find_if(r.features.begin(), r.features.end(),
                                           [](const MemoryFeature& f) { return f.featureType == "LI"; });
            ASSERT_NE(line, r.features.end());
            EXPECT_EQ(coords(*line), c.line);
            std::vector<std::string> warned;
            for (const LoggedMessage& m : log.messages) {
                if (m.level != VKX_LOG_WARN)
                    continue;
                // An ambiguous number is the only warning these inputs may cause. Any other would
                // also have parameters of another meaning, so the test stops before it reads them
                // by position.
                ASSERT_EQ(m.number, sicadMsgEnumAmbiguous);
                // In every case the line and its references stand in the last volume, so the place
                // of the reference is always there. Parameter 6 names the volume of the element
                // taken, and is compared separately because temporary paths cannot stand in the
                // table of cases.
                EXPECT_EQ(m.params.at(0), names.back());
                EXPECT_EQ(m.params.at(6), names[c.volumeTaken]);
                // Takes parameters 1 to 5, and the next step adds parameter 7. The volume of the
                // element taken, at position 6, is left out because it has just been compared.
                warned.insert(warned.end(), m.params.begin() + 1, m.params.begin() + 6);
                warned.push_back(m.params.at(7));
            }
            EXPECT_EQ(warned, c.warned);
            const LoggedMessage* counted = log.find(sicadMsgWarningsByType);
            // The count appears in the statistics exactly when something was warned about; a set
            // with unique numbers must not produce a line that counts nothing.
            EXPECT_EQ(counted != nullptr, !c.warned.empty());
            if (counted) {
                // The warnings are counted under PG, the type of the reference that was looked up,
                // and not under LI, the line it belongs to. With twelve texts the count is 12 / 6
                // = 2, with six it is 1.
                EXPECT_EQ(counted->params, (std::vector<std::string>{std::to_string(sicadMsgEnumAmbiguous), "PG",
                                                                     std::to_string(c.warned.size() / 6)}));
            }
        }
    }
}

// An arc header without attribute lines: an arc when the record its ENUM names gives the centre,
// radius and sweep; else its end points.
TEST(SICADReaderTest, BareArcHeaderKeepsWhatItsRecordsHold)
{
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("arc_bare.sqd"), log);
    ASSERT_EQ(r.features.size(), 3u);
    const MemoryFeature& ends = r.features[0];
    EXPECT_EQ(ends.featureType, "BO");
    EXPECT_EQ(ends.geometryType, VKX_GEOM_LINE);
    // Only the two end points are known for this arc. Without centre, radius and sweep there is
    // nothing to stroke, so the feature stays a line of two points instead of being lost.
    EXPECT_EQ(coords(ends), (Coords{{10, 0}, {0, 10}}));
    const MemoryFeature& arc = r.features[1];
    EXPECT_EQ(arc.geometryType, VKX_GEOM_LINE);
    // A quarter circle of radius 10 gives the two ends and two points between them, at 30 and 60
    // degrees. The first of these is checked as x = 10 * cos(30 degrees).
    ASSERT_EQ(arc.coords.size(), 4u) << "stroked about the referenced centre";
    EXPECT_NEAR(arc.coords[1].x, 10 * std::cos(M_PI / 6), 1e-9);
    // Radius and start angle are not on the arc's own bare header. They reach the feature from the
    // record found through its ENUM, so the attributes have to be completed together with the
    // geometry.
    EXPECT_EQ(text(arc, "R"), "10.0");
    EXPECT_EQ(arc.number("SICAD_STA"), 0.0);
    EXPECT_EQ(coords(r.features[2]), (Coords{{0, 0}})) << "the full record stands as its centre";
}

TEST(SICADReaderTest, ArcIsStrokedOrStandsAsItsCentre)
{
    // The same file is read twice, first with the default settings and then with stroking switched
    // off, so the difference between the two results can only come from the setting.
    RecordingLog log;
    const ReadResult stroked = readAll(fixturePath("arc.sqd"), log);
    ASSERT_EQ(stroked.features.size(), 1u);
    const auto& arc = stroked.features[0];
    EXPECT_EQ(arc.featureType, "BO");
    EXPECT_EQ(arc.geometryType, VKX_GEOM_LINE);
    // Within 0.5 a step may be 36.4 degrees: two would leave the segments 0.76 from the arc, three keep
    // within it.
    ASSERT_EQ(arc.coords.size(), 4u);
    // The sweep of 90 degrees is divided evenly into three steps of 30 degrees. The inner points
    // are calculated, hence the tolerance.
    EXPECT_NEAR(arc.coords[1].x, 10 * std::cos(M_PI / 6), 1e-9);
    EXPECT_NEAR(arc.coords[1].y, 10 * std::sin(M_PI / 6), 1e-9);
    EXPECT_NEAR(arc.coords[2].x, 10 * std::cos(M_PI / 3), 1e-9);
    // The last point is compared exactly. A calculated 10 * cos(90 degrees) would leave a tiny
    // remainder instead of 0, so the arc must end on the recorded end point; only then does it
    // meet its neighbours without a gap.
    EXPECT_EQ(arc.coords[3].x, 0.0);
    EXPECT_EQ(arc.coords[3].y, 10.0);
    const LoggedMessage* counted = log.find(sicadMsgArcsStroked);
    ASSERT_NE(counted, nullptr) << "the statistics count the arc stroked";
    // The first value is the number of arcs stroked, the second the largest distance between a
    // segment and its arc. For steps of 30 degrees that is 10 * (1 - cos(15 degrees)) = 0.341,
    // which is below the permitted 0.5.
    EXPECT_EQ(counted->params, (std::vector<std::string>{"1", "0.341"}));
    // The start angle is seen from the centre (0, 0): the arc begins at (10, 0), which lies at 0
    // degrees.
    EXPECT_EQ(arc.number("SICAD_STA"), 0.0);
    EXPECT_EQ(text(arc, "SICAD_ROT"), "0");
    EXPECT_EQ(text(arc, "SICAD_SAX"), "10.0");
    EXPECT_EQ(text(arc, "W"), "90.000000");

    RecordingLog log2;
    const ReadResult centre = readAll(fixturePath("arc.sqd"), log2, LineMapping(), {"STROKE_ARCS", "no"});
    ASSERT_EQ(centre.features.size(), 1u);
    EXPECT_EQ(centre.features[0].geometryType, VKX_GEOM_POINT);
    // An arc that is kept is delivered as its centre point. What describes the curve then stands
    // in the attributes only, as for a circle.
    EXPECT_EQ(coords(centre.features[0]), (Coords{{0, 0}}));
}

TEST(SICADReaderTest, SurfaceChainsItsMembersIntoOneRing)
{
    // The members of the boundary are absorbed by the surface and are not delivered again as
    // lines, so only the surface and the text after it remain. The ring is closed by repeating its
    // first point.
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("surface.sqd"), log);
    ASSERT_EQ(r.features.size(), 2u);
    const auto& fl = r.features[0];
    EXPECT_EQ(fl.featureType, "FL");
    EXPECT_EQ(fl.geometryType, VKX_GEOM_POLYGON);
    EXPECT_EQ(text(fl, "NAM"), "Feld");
    EXPECT_EQ(coords(fl), (Coords{{0, 0}, {10, 0}, {10, 10}, {5, 12}, {0, 10}, {0, 0}}))
        << "the second member, given end first, is turned";
    EXPECT_EQ(r.features[1].featureType, "TX");
}

// An area without a boundary below it is the point its X and Y lines give, whether surfaces are
// combined or not; with no lines of its own it has no geometry.
TEST(SICADReaderTest, AreaWithoutBoundaryIsItsPoint)
{
    TestFolder folder;
    const auto path = folder / "area.sqd";
    // The first area has coordinates and no boundary, the second has neither. Both must still be
    // delivered with their attributes, the second with an undefined geometry instead of an
    // invented point.
    writeFile(path, "ETYP=FL01 STU=1 ENUM=1\nX 600115.0\nY 200015.0\nNAM 'Flur 7'\n*\n"
                    "ETYP=FL01 STU=1 ENUM=2\nNAM 'leer'\n*\n");
    RecordingLog log;
    const ReadResult r = readAll(path.string(), log);
    ASSERT_EQ(r.features.size(), 2u);
    EXPECT_EQ(r.features[0].geometryType, VKX_GEOM_POINT);
    EXPECT_EQ(coords(r.features[0]), (Coords{{600115, 200015}}));
    EXPECT_EQ(text(r.features[0], "NAM"), "Flur 7");
    EXPECT_EQ(r.features[1].geometryType, VKX_GEOM_UNDEFINED);
    EXPECT_TRUE(coords(r.features[1]).empty());

    // The schema says so: an area is a surface, or its point.
    LineMapping mapping;
    // The schema is asked of a reader of its own, because readAll returns only the data features.
    // The parameter list may be empty, in which case the defaults hold and surfaces are combined.
    SICADReader reader(&log, &mapping, "SICAD", "SICAD");
    tvvkxStringArray params;
    ASSERT_EQ(reader.open(path.string().c_str(), params), 0);
    MemoryFeature schema;
    int end = 0;
    ASSERT_EQ(reader.readSchema(schema, end), 0);
    // An area can turn out as either geometry, and which one is known only when its record is
    // read. The schema therefore has to announce both in advance, numbered from 0.
    EXPECT_EQ(text(schema, "vkx_geometry{0}"), "SICAD_surface");
    EXPECT_EQ(text(schema, "vkx_geometry{1}"), "SICAD_FL");
}

TEST(SICADReaderTest, ReversedFirstMemberTurnsWithAllItsPoints)
{
    // Chaining usually turns the member that is to be added. Here the first member itself lies the
    // wrong way round, which shows only when the second one does not start where the first one
    // ends.
    TestFolder folder;
    const auto path = folder / "reversed.sqd";
    // First member runs (5,5) -> (0,0) with an inner point; the second starts at (5,5).
    writeFile(path, "ETYP=FL01 STU=1 ENUM=1\n*\n"
                    "ETYP=LY01 STU=2 ENUM=2\nFLD 3\n    3\n*\n"
                    "ETYP=PG01 STU=3 ENUM=3\nX 5\nY 5\n*\nETYP=PG01 STU=3 ENUM=4\nX 0\nY 0\n*\n"
                    "ETYP=LI01 STU=2 ENUM=5\n*\nETYP=PG01 STU=3 ENUM=3\n*\n"
                    "ETYP=PG01 STU=3 ENUM=6\nX 5\nY 0\n*\n"
                    "ETYP=LI01 STU=2 ENUM=7\n*\nETYP=PG01 STU=3 ENUM=6\n*\nETYP=PG01 STU=3 ENUM=4\n*\n");
    RecordingLog log;
    const ReadResult r = readAll(path.string(), log);
    // As written, the first member ends at (0, 0), but the second joins (5, 5) and (5, 0). So the
    // first is turned into (0, 0), (3, 3), (5, 5), its inner point included. Then (5, 0) follows,
    // and the third member closes the ring at (0, 0).
    ASSERT_EQ(r.features.size(), 1u);
    EXPECT_EQ(coords(r.features[0]), (Coords{{0, 0}, {3, 3}, {5, 5}, {5, 0}, {0, 0}}));
}

TEST(SICADReaderTest, VolumeSetReadsAsOneTextWithoutEmptyFeatures)
{
    TestFolder folder;
    // The loop also writes a.003, but the next call replaces that file with the line. Only a.001
    // and a.002 keep their points, and those are the two the line refers to.
    for (int n = 1; n <= 3; ++n)
        writeFile(folder / ("a.00" + std::to_string(n)).c_str(),
                  "ETYP=PK01 STU=1 ENUM=" + std::to_string(n) + "\nX " + std::to_string(n) + "\nY 0\n*\n");
    // A line whose end point lies in another volume.
    writeFile(folder / "a.003", "ETYP=LI01 STU=1 ENUM=9\n*\nETYP=PG01 STU=2 ENUM=1\n*\nETYP=PG01 STU=2 ENUM=2\n*\n");
    // Leaves a gap in the numbers on purpose: a set ends before the first number that is missing,
    // even when higher ones exist.
    writeFile(folder / "a.005", "ETYP=PK01 STU=1 ENUM=5\nX 5\nY 5\n*\n");
    RecordingLog log;
    const ReadResult r = readAll((folder / "a.001").string(), log);
    ASSERT_EQ(r.features.size(), 3u);
    EXPECT_EQ(coords(r.features[1]), (Coords{{2, 0}}));
    // The end points are asked for with PG headers but held by PK elements. The look-up goes by
    // the ENUM and not by the type, and it reaches across volumes: number 1 is found in a.001 and
    // number 2 in a.002.
    EXPECT_EQ(coords(r.features[2]), (Coords{{1, 0}, {2, 0}}));
    EXPECT_EQ(log.count(sicadMsgVolumeOpened), 3) << "a.004 is missing, so a.005 is not part of the set";
    // There is one change of volume fewer than there are volumes: from the first to the second and
    // from the second to the third.
    EXPECT_EQ(log.count(sicadMsgNextVolume), 2);
    ASSERT_NE(log.find(sicadMsgSetIndexed), nullptr);
    // Three volumes with five headers between them: a point each in a.001 and a.002, and the line
    // with its two references in a.003. References count here although they never become features.
    EXPECT_EQ(log.find(sicadMsgSetIndexed)->params, (std::vector<std::string>{"3", "5"}));
}

// The end of a volume ends an element as a separator line would: a whole element that no "*" follows
// is read without a word; one visibly cut there is read as it stands and named with why.
TEST(SICADReaderTest, TheEndOfAVolumeEndsAnElement)
{
    // The last line has no line end, so that each case can choose what follows. Used as it is, the
    // value may have been cut: the reader cannot tell whether 20.0 was meant to go on.
    const std::string point = "ETYP=PK01 STU=1 ENUM=7\nX 10.0\nY 20.0";
    struct Case {
        const char* name;
        std::vector<std::string> volumes;
        // The number is the same whether or not an element was cut: a damaged end costs a warning,
        // never the element.
        std::size_t features;
        std::vector<std::string> cut; // the reasons named, in order
    } cases[] = {
        {"a point and nothing after it", {point + "\n"}, 1, {}},
        {"carriage returns and line feeds", {"ETYP=PK01 STU=1 ENUM=7\r\nX 10.0\r\nY 20.0\r\n"}, 1, {}},
        {"carriage returns", {"ETYP=PK01 STU=1 ENUM=7\rX 10.0\rY 20.0\r"}, 1, {}},
        {"blanks after the last line end", {point + "\n  "}, 1, {}},
        {"an attribute line last", {point + "\nNAM Pt 7\n"}, 1, {}},
        {"a line with its end points", {"ETYP=LI01 STU=1 ENUM=1\n*\nETYP=PG01 STU=2 ENUM=2\nX 1\nY 1\n*\n"
                                        "ETYP=PG01 STU=2 ENUM=3\nX 2\nY 2\n"}, 1, {}},
        {"two volumes, neither ending in a separator", {point + "\n", "ETYP=PK01 STU=1 ENUM=8\nX 1\nY 2\n"}, 2, {}},
        {"the last line without its line end", {point}, 1, {"its last line has no line end"}},
        {"an X without its Y", {"ETYP=PK01 STU=1 ENUM=7\nX 10.0\n"}, 1, {"its X line has no Y line"}},
        {"an odd FLD list", {"ETYP=LY01 STU=1 ENUM=7\nFLD 0\n    0\n    1\n"}, 1,
         {"its FLD list holds an odd number of values"}},
        {"a line without its end points", {"ETYP=LI01 STU=1 ENUM=1\n*\nETYP=PG01 STU=2 ENUM=2\nX 1\nY 1\n*\n"}, 1,
         {"its end points are missing"}},
        {"a cut first volume", {"ETYP=PK01 STU=1 ENUM=7\nX 10.0\nY 2", "ETYP=PK01 STU=1 ENUM=8\nX 1\nY 2\n"}, 2,
         {"its last line has no line end"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const std::vector<std::string> names = writeVolumes(folder, c.volumes);
        // Without a schema pass the data pass is the first to meet the cut end, with one it is the
        // second. Either way each reason must be named once and not once per pass.
        for (const bool schemaFirst : {true, false}) {
            RecordingLog log;
            const ReadResult r = readAll(names[0], log, LineMapping(), {}, schemaFirst);
            EXPECT_EQ(r.features.size(), c.features);
            std::vector<std::string> cut;
            for (const LoggedMessage& m : log.messages)
                if (m.number == sicadMsgEndsInsideElement) {
                    EXPECT_EQ(m.level, VKX_LOG_WARN);
                    // Parameter 3 is the reason; before it come the volume, the element and the
                    // line of its header. Collecting the reasons as a list also checks their
                    // number, so an empty list means that nothing was logged.
                    cut.push_back(m.params.at(3));
                }
            EXPECT_EQ(cut, c.cut);
        }
    }
}

// A set named through a link (a link to its first volume, whatever the link's name) goes on in the
// volumes beside the file the link leads to, not beside the link.
TEST(SICADReaderTest, ASetNamedThroughALinkGoesOnBesideItsRealFirstVolume)
{
    // The files are divided between two folders: R holds the real volumes, L the links to the
    // first of them. A reader that looked for the next volume by the name it was given would
    // search L.
    TestFolder folder;
    std::filesystem::create_directories(folder / "R");
    std::filesystem::create_directories(folder / "L");
    for (int n = 1; n <= 3; ++n)
        writeFile(folder.path() / "R" / ("set.00" + std::to_string(n)),
                  "ETYP=PK01 STU=1 ENUM=" + std::to_string(n) + "\nX " + std::to_string(n) + "\nY 0\n*\n");
    // This file is the trap: it carries the right number beside link.001 but does not belong to
    // the set. Taken as the second volume, it would bring in the point (9, 9).
    writeFile(folder.path() / "L" / "link.002", "ETYP=PK01 STU=1 ENUM=9\nX 9\nY 9\n*\n");
    // A relative target is resolved from the folder of the link and not from the working
    // directory. The other link has an absolute target and a name without a volume number, so the
    // numbering can only come from the real file.
    std::filesystem::create_symlink("../R/set.001", folder.path() / "L" / "link.001");
    std::filesystem::create_symlink(folder.path() / "R" / "set.001", folder.path() / "L" / "current.sqd");
    for (const char* name : {"link.001", "current.sqd"}) {
        SCOPED_TRACE(name);
        RecordingLog log;
        const ReadResult r = readAll((folder.path() / "L" / name).string(), log);
        ASSERT_EQ(r.features.size(), 3u);
        EXPECT_EQ(coords(r.features[2]), (Coords{{3, 0}}));
        std::vector<std::string> opened;
        for (const LoggedMessage& m : log.messages)
            if (m.number == sicadMsgVolumeOpened)
                opened.push_back(m.params.at(0));
        // The reader reports resolved paths, and the temporary folder may itself be reached
        // through a link. The expected names have to be resolved in the same way or they might
        // differ in their first part.
        const std::string real = std::filesystem::canonical(folder / "R").string();
        // The first volume is named as the caller gave it, so that a user finds the name again in
        // the log; the further ones carry the real path where they were found.
        EXPECT_EQ(opened, (std::vector<std::string>{(folder.path() / "L" / name).string(), real + "/set.002",
                                                    real + "/set.003"}));
    }
}

// In a sticky folder everybody may write to, anybody may put a file under the next free number of
// another user's set: such a volume is not taken, the set ends before it, and the log names it.
TEST(SICADReaderTest, AFurtherVolumeAnotherUserPutInAStickyFolderEndsTheSet)
{
    // Only root may give a file to another user, and the account nobody need not exist on every
    // system. In both cases the pointer is null and the test is skipped, not failed.
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (other == nullptr)
        GTEST_SKIP() << "a file of another user needs root to make";
    TestFolder folder;
    // The leading 1 is the sticky bit, 777 lets everybody write. The mode is set by chmod after
    // the folder was made, because a mode given at creation would be reduced by the umask.
    ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
    writeFile(folder / "v.001", "ETYP=PK01 STU=1 ENUM=1\nX 1\nY 1\n*\n");
    writeFile(folder / "v.002", "ETYP=PK01 STU=1 ENUM=2\nX 666\nY 666\n*\n");
    // The second set serves as the counter-check: both of its volumes will belong to the other
    // user, so it must be read whole although the folder and the reading user are the same.
    writeFile(folder / "w.001", "ETYP=PK01 STU=1 ENUM=1\nX 1\nY 1\n*\n");
    writeFile(folder / "w.002", "ETYP=PK01 STU=1 ENUM=2\nX 2\nY 2\n*\n");
    // v.001 is left out and stays with root, so the two v volumes have different owners while the
    // two w volumes have the same one. What counts is the owner of the first volume, not the user
    // who runs the reader.
    for (const char* name : {"v.002", "w.001", "w.002"})
        ASSERT_EQ(::chown((folder / name).c_str(), other->pw_uid, other->pw_gid), 0);
    RecordingLog log;
    const ReadResult planted = readAll((folder / "v.001").string(), log);
    ASSERT_EQ(planted.features.size(), 1u);
    const LoggedMessage* refused = log.find(sicadMsgVolumeRefused);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->level, VKX_LOG_WARN);
    EXPECT_EQ(refused->params.at(0), (folder / "v.002").string());
    EXPECT_EQ(refused->params.at(1), "belongs to another user (uid " + std::to_string(other->pw_uid) +
                                         ") than the first volume, in a sticky folder that everybody may write to");
    EXPECT_EQ(log.find(sicadMsgWarningsCounted)->params,
              (std::vector<std::string>{std::to_string(sicadMsgVolumeRefused), "1"}));

    RecordingLog ownerLog;
    EXPECT_EQ(readAll((folder / "w.001").string(), ownerLog).features.size(), 2u)
        << "the volumes of one owner form the set, whoever reads it";
    EXPECT_FALSE(ownerLog.find(sicadMsgVolumeRefused));
}

TEST(SICADReaderTest, CarriageReturnsBelongToTheLineEnd)
{
    TestFolder folder;
    std::string text = fileText(fixturePath("point.sqd"));
    // Inserting at the position found moves the line feed one place on, so the search has to go on
    // two places further. With a step of one it would find the same line feed again and never end.
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
        text.insert(at, "\r");
    writeFile(folder / "crlf.sqd", text);
    RecordingLog log;
    const ReadResult r = readAll((folder / "crlf.sqd").string(), log);
    ASSERT_EQ(r.features.size(), 1u);
    // The value must be exactly "7": a carriage return left at the end of the line would become
    // part of the last header field. NAM checks the same for an attribute line.
    EXPECT_EQ(::text(r.features[0], "ENUM"), "7");
    EXPECT_EQ(::text(r.features[0], "NAM"), "Pt 7");
}

TEST(SICADReaderTest, MalformedLinesAreSkippedOrReadSafely)
{
    RecordingLog log;
    const ReadResult r = readAll(fixturePath("malformed.sqd"), log);
    ASSERT_EQ(r.openStatus, 0);
    // Skipped lines and damaged values are matters for the log. The status is kept for failures to
    // read, so a caller still receives all features of a malformed file as a successful read.
    EXPECT_EQ(r.status, 0);
    std::vector<std::string> skipped, badHeaders;
    for (const LoggedMessage& m : log.messages) {
        if (m.number == sicadMsgLineSkipped)
            skipped.push_back(m.params.at(1));
        if (m.number == sicadMsgBadHeader)
            badHeaders.push_back(m.params.at(1));
    }
    // Parameter 1 is the line number in the volume. The lists are compared whole, so a line
    // reported twice, or one skipped without need, would fail here too.
    EXPECT_EQ(skipped, (std::vector<std::string>{"1", "37"})) << "GARBAGE LINE, the last X line; once";
    EXPECT_EQ(badHeaders, (std::vector<std::string>{"2"})) << "ETYP= without a type";
    ASSERT_GE(r.features.size(), 6u);
    EXPECT_EQ(text(r.features[0], "STU"), "1");
    EXPECT_EQ(coords(r.features[1]), Coords{}) << "text where a number stands gives no point";
    EXPECT_EQ(r.features[1].geometryType, VKX_GEOM_UNDEFINED);
    EXPECT_FALSE(r.features[1].has("STU")) << "a level that is no number is left unset";
    // Whatever the damaged numbers were, no infinity and no NaN may reach a geometry. A value such
    // as 1e400, which no double can hold, is the kind of input that would bring one in.
    for (const MemoryFeature& f : r.features)
        for (const auto& c : f.coords)
            EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y)) << f.featureType;
    const MemoryFeature& tx = r.features.back();
    EXPECT_EQ(tx.featureType, "TX");
    EXPECT_EQ(coords(tx), Coords{}) << "a Z form of one digit, and one of no digits";
    EXPECT_EQ(text(tx, "TXT"), "");
    std::vector<std::string> damaged;
    for (const LoggedMessage& m : log.messages)
        if (m.number == sicadMsgNotANumber)
            damaged.push_back(m.params.at(2) + " " + m.params.at(3));
    // Each entry is the value as it stands in the file and the attribute it was meant for, in the
    // order of the file. An entry that begins with a blank has an empty value.
    EXPECT_EQ(damaged, (std::vector<std::string>{" Y", "x STU", "abc X", "1e400 W", "Z4 X", "ZZZZ Y"}));
}

// Values that are no numbers, coordinate lines without their partners, NUL bytes, headers that name no
// type, lines that begin no record, arcs that cannot be drawn, attribute lines and coordinate pairs
// given twice and the coordinates and field list of an LI, which its points do not take: each is named in a warning with its
// element and line, and none of it becomes data. A record that the end of the file ends is read as it
// stands, and named, for it may have been cut short.
TEST(SICADReaderTest, DamagedInputIsNamedAndNeverBecomesData)
{
    const std::string point = "ETYP=PK01 STU=1 ENUM=1\nX 1\nY 2\n*\n";
    // The end points for the arcs that cannot be drawn. Such an arc falls back to the straight
    // line between them, so (10, 0) and (0, 10) must come out unchanged.
    const std::string arcEnds = "ETYP=PG01 STU=2 ENUM=3\nX 10\nY 0\n*\nETYP=PG01 STU=2 ENUM=4\nX 0\nY 10\n*\n";
    const struct Case {
        const char* name;
        // A std::string and not a plain pointer, because one case has a NUL byte in the middle;
        // read as a C string, its text would stop there. For the same reason that case uses a
        // literal with the suffix s.
        std::string text;
        Coords firstPoints;                 // of the first feature that is not the leading point
        std::size_t features;               // delivered
        // All warnings of the run, so anything logged beyond them fails the case. An arc with a
        // damaged radius has two: one for the value, and one because the file ends before its end
        // points.
        std::vector<int> warnings;          // logged, in order
        std::vector<std::string> firstArgs; // of the first warning, after the volume
        // A damaged value must leave its attribute unset. Filling it with the default of its
        // column would make the damage look like data, even though a schema pass knows such a
        // default.
        const char* unset = nullptr;        // an attribute the first feature after the point lacks
        // For attributes given twice: the first value stays and the later one is only reported.
        std::pair<const char*, const char*> kept{}; // an attribute of it and the value it keeps
    } cases[] = {
        {"a text for x", point + "ETYP=PK01 STU=1 ENUM=2\nX abc\nY 2\n*\n", {}, 2, {sicadMsgNotANumber},
         {"6", "abc", "X", "PK01 ENUM=2", ""}},
        {"y beyond a double", point + "ETYP=PK01 STU=1 ENUM=2\nX 1\nY 1e309\n*\n", {}, 2, {sicadMsgNotANumber},
         {"7", "1e309", "Y", "PK01 ENUM=2", ""}},
        {"a decimal comma", point + "ETYP=PK01 STU=1 ENUM=2\nX 600000,5\nY 200000\n*\n", {}, 2, {sicadMsgNotANumber},
         {"6", "600000,5", "X", "PK01 ENUM=2", ""}},
        {"a field value", point + "ETYP=LY01 STU=1 ENUM=2\nFLD 0\n    0\n    1,5\n    1\n    2\n    2\n\n*\n",
         {{0, 0}, {2, 2}}, 2, {sicadMsgNotANumber}, {"8", "1,5", "FLD", "LY01 ENUM=2", ""}},
        {"an arc radius", point + "ETYP=BO01 STU=1 ENUM=2\nX 0\nY 0\nR zehn\nW 90\n*\n", {{0, 0}}, 2,
         {sicadMsgNotANumber, sicadMsgEndsInsideElement}, {"8", "zehn", "R", "BO01 ENUM=2", ""}, "R"},
        {"a broken Z form of a number", point + "ETYP=TX01 STU=1 ENUM=2\nX 5\nY 6\nH Z4G\n*\n", {{5, 6}}, 2,
         {sicadMsgNotANumber}, {"8", "Z4G", "H", "TX01 ENUM=2", ""}, "H"},
        {"letters after a number", point + "ETYP=PG01 STU=1 ENUM=2\nX 5\nY 6\nHO 12abc\n*\n", {{5, 6}}, 2,
         {sicadMsgNotANumber}, {"8", "12abc", "HO", "PG01 ENUM=2", ""}, "HO"},
        {"a hexadecimal integer", point + "ETYP=PG01 STU=1 ENUM=2\nX 5\nY 6\nPNR 0x1F\n*\n", {{5, 6}}, 2,
         {sicadMsgNotANumber}, {"8", "0x1F", "PNR", "PG01 ENUM=2", ""}, "PNR"},
        {"a header field", point + "ETYP=PK01 STU=1 ENUM=2 HO=abc\nX 5\nY 6\n*\n", {{5, 6}}, 2,
         {sicadMsgNotANumber}, {"5", "abc", "HO", "PK01 ENUM=2", ""}, "HO"},
        {"an x without its y", point + "ETYP=PK01 STU=1 ENUM=2\nX 7\nNAM a\n*\n", {}, 2, {sicadMsgNoPartner},
         {"6", "X", "7", "PK01 ENUM=2", "Y", ""}},
        {"an attribute line given twice", point + "ETYP=PG01 STU=1 ENUM=2\nX 5\nY 6\nPNR 5\nPNR 6\n*\n", {{5, 6}}, 2,
         {sicadMsgRepeated}, {"9", "PG01 ENUM=2", "PNR", "6", "5", ""}, nullptr, {"PNR", "5"}},
        {"a further coordinate pair", point + "ETYP=PK01 STU=1 ENUM=2\nX 5\nY 6\nX 7\nY 8\n*\n", {{5, 6}}, 2,
         {sicadMsgFurtherPair}, {"8", "PK01 ENUM=2", "7 8", ""}},
        {"a field list of an odd length", point + "ETYP=LY01 STU=1 ENUM=2\nFLD 0\n    0\n    1\n\n*\n", {{0, 0}}, 2,
         {sicadMsgNoPartner}, {"8", "FLD", "1", "LY01 ENUM=2", "partner", ""}},
        {"a field list whose first line is empty", point + "ETYP=LY01 STU=1 ENUM=2\nFLD \n    0\n\n*\n", {}, 2,
         {sicadMsgNoPartner}, {"7", "FLD", "0", "LY01 ENUM=2", "partner", ""}},
        {"coordinates and a field list of an LI", point + "ETYP=LI01 STU=1 ENUM=2\nX 1\nY 1\nFLD 3\n    4\n\n*\n", {},
         2, {sicadMsgNoPlaceInLine, sicadMsgNoPlaceInLine, sicadMsgEndsInsideElement},
         {"6", "LI01 ENUM=2", "X and Y lines", "1 1", ""}},
        {"a NUL in a text", point + "ETYP=TX01 STU=1 ENUM=2\nX 5\nY 6\nTXT ab\0cd\n*\n"s, {{5, 6}},
         2, {sicadMsgNulByte}, {"8", "TX01 ENUM=2", ""}},
        {"a header without its type", point + "ETYP= STU=1 ENUM=3\nX 5\nY 6\n*\n", {}, 1, {sicadMsgBadHeader},
         {"5", "ETYP= STU=1 ENUM=3", ""}},
        {"a misspelt header", point + "ETYQ=PK01 STU=1 ENUM=3\nX 5\nY 6\n*\n", {}, 1, {sicadMsgLineSkipped},
         {"5", "ETYQ=PK01 STU=1 ENUM=3", " with the 2 lines after it", ""}},
        {"an arc of radius 0", point + "ETYP=BO01 STU=1 ENUM=2\nX 0\nY 0\nR 0\nW 90\n*\n" + arcEnds,
         {{10, 0}, {0, 10}}, 2, {sicadMsgArcNotDrawn},
         {"5", "BO01 ENUM=2", "0", "90", "it is read as the straight line between its end points", ""}},
        {"an arc of a negative radius", point + "ETYP=BO01 STU=1 ENUM=2\nX 0\nY 0\nR -5\nW 90\n*\n" + arcEnds,
         {{10, 0}, {0, 10}}, 2, {sicadMsgArcNotDrawn},
         {"5", "BO01 ENUM=2", "-5", "90", "it is read as the straight line between its end points", ""}},
        {"an arc of a huge radius", point + "ETYP=BO01 STU=1 ENUM=2\nX 0\nY 0\nR 1e300\nW 90\n*\n" + arcEnds,
         {{10, 0}, {0, 10}}, 2, {sicadMsgArcNotDrawn},
         {"5", "BO01 ENUM=2", "1e300", "90", "it is read as the straight line between its end points", ""}},
        {"ends inside the y line", point + "ETYP=PK01 STU=1 ENUM=2\nX 20.0\nY 21.0", {{20, 21}}, 2,
         {sicadMsgEndsInsideElement}, {"PK01 ENUM=2", "5", "its last line has no line end", ""}},
        {"ends at a line end inside an element", point + "ETYP=LI01 STU=1 ENUM=2\nBR 5\nNAM Weg\n", {}, 2,
         {sicadMsgEndsInsideElement}, {"LI01 ENUM=2", "5", "its end points are missing", ""}},
        {"ends inside a header", point + "ETYP=PK01 STU=1 EN", {}, 2, {sicadMsgEndsInsideElement},
         {"PK01", "5", "its last line has no line end", ""}},
        {"ends after an x", point + "ETYP=PK01 STU=1 ENUM=2\nX 12.0", {}, 2,
         {sicadMsgEndsInsideElement, sicadMsgNoPartner}, {"PK01 ENUM=2", "5", "its last line has no line end", ""}},
        {"ends inside a line's end point",
         point + "ETYP=LY01 STU=1 ENUM=2\nFLD 0\n    0\n\n*\nETYP=PG STU=2 ENUM=3\nX 1\nY 1\n*\nETYP=PG STU=2 ENUM=4\nX 2",
         {{1, 1}, {0, 0}}, 2, {sicadMsgEndsInsideElement, sicadMsgNoPartner},
         {"PG ENUM=4", "14", "its last line has no line end", ""}},
        {"ends in a blank line", point + "   ", {}, 1, {}, {}},
        {"whole, without a last line end", point + "ETYP=PK01 STU=1 ENUM=2\nX 3\nY 4\n*", {{3, 4}}, 2, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        writeFile(folder / "damaged.sqd", c.text);
        // The schema pass meets the same damage before the data pass does. The expected warnings
        // are the same in both rounds, so damage that both passes see must be reported only once.
        for (const bool schemaFirst : {true, false}) {
            RecordingLog log;
            const ReadResult r = readAll((folder / "damaged.sqd").string(), log, LineMapping(), {}, schemaFirst);
            ASSERT_EQ(r.openStatus, 0);
            // Stops the test on a wrong number, since the checks after it index into the list.
            ASSERT_EQ(r.features.size(), c.features);
            EXPECT_EQ(coords(r.features[0]), (Coords{{1, 2}}));
            if (c.features > 1) {
                EXPECT_EQ(coords(r.features[1]), c.firstPoints);
                // Geometry type and points must agree: undefined exactly when there are no points.
                // A coordinate pair with one damaged value is dropped as a whole, so "X abc" with
                // "Y 2" gives no point, not one at x = 0.
                EXPECT_EQ(r.features[1].geometryType == VKX_GEOM_UNDEFINED, c.firstPoints.empty());
                if (c.unset) {
                    EXPECT_FALSE(r.features[1].has(c.unset)) << "no default stands for the damaged value";
                }
                if (c.kept.first) {
                    EXPECT_EQ(text(r.features[1], c.kept.first), c.kept.second);
                }
            }
            std::vector<int> warnings;
            const LoggedMessage* first = nullptr;
            for (const LoggedMessage& m : log.messages) {
                if (m.level != VKX_LOG_WARN)
                    continue;
                warnings.push_back(m.number);
                // The pointer leads into the list of logged messages, which does not change any
                // more after readAll has returned. It stays null if nothing was warned about.
                first = first ? first : &m;
            }
            EXPECT_EQ(warnings, c.warnings);
            if (first && !c.firstArgs.empty()) {
                // The first parameter is the path of the volume, which lies in a new temporary
                // folder for each case; the rest can stand in the table.
                EXPECT_EQ(std::vector<std::string>(first->params.begin() + 1, first->params.end()), c.firstArgs);
            }
            // Each warning is counted in the statistics, under the type of the element's feature.
            int counted = 0;
            // The last parameter of a counting message is its number. Adding these up over all
            // types must give as many as were logged, for example 2 for the arc whose radius is
            // damaged and whose end points are missing.
            for (const LoggedMessage& m : log.messages)
                if (m.level == VKX_LOG_STATISTICS)
                    counted += std::stoi(m.params.back());
            EXPECT_EQ(counted, static_cast<int>(c.warnings.size()));
        }
    }
}

// Files written in ISO 8859-1: a text that is no UTF-8 is read as ISO 8859-1, one that is stays as it
// is; what the log quotes of a line is UTF-8 too.
TEST(SICADReaderTest, TextsThatAreNoUtf8AreReadAsLatin1)
{
    TestFolder folder;
    // The byte FC in the first name cannot stand alone in UTF-8, so the text is taken as ISO
    // 8859-1 and becomes C3 BC. The second element is UTF-8 already. Both are in one file, so the
    // decision is made for each text and not for the file.
    writeFile(folder / "latin1.sqd", "ETYP=TX01 STU=1 ENUM=1 NAM=M\xFCller\nX 1\nY 2\nTXT 'B\xE4renplatz Z\xFCrich'\n*\n"
                                     "ETYP=TX01 STU=1 ENUM=2\nX 3\nY 4\nTXT 'B\xC3\xA4renplatz'\nHO 12\xE4\n*\n");
    for (const bool schemaFirst : {true, false}) {
        RecordingLog log;
        const ReadResult r = readAll((folder / "latin1.sqd").string(), log, LineMapping(), {}, schemaFirst);
        ASSERT_EQ(r.features.size(), 2u);
        EXPECT_EQ(text(r.features[0], "TXT"), "B\xC3\xA4renplatz Z\xC3\xBCrich");
        EXPECT_EQ(text(r.features[0], "NAM"), "M\xC3\xBCller");
        EXPECT_EQ(text(r.features[1], "TXT"), "B\xC3\xA4renplatz") << "UTF-8 stays UTF-8";
        ASSERT_EQ(log.count(sicadMsgNotANumber), 1);
        // HO is a number column, so the value is rejected, and the message quotes it after
        // conversion: the byte E4 appears as C3 A4. A message with raw bytes would not be valid
        // UTF-8.
        EXPECT_EQ(log.find(sicadMsgNotANumber)->params.at(2), "12\xC3\xA4");
        for (const LoggedMessage& m : log.messages)
            for (const std::string& param : m.params)
                EXPECT_TRUE(tvIsUtf8(param)) << m.number << ": " << param;
    }
}

TEST(SICADReaderTest, NulBytesAreReadAsReplacementCharacters)
{
    TestFolder folder;
    // The suffix s makes a std::string with its full length; without it the text would end at the
    // first NUL. There is one such byte in the header and two in the TXT line.
    writeFile(folder / "nul.sqd", "ETYP=TX01 STU=1 ENUM=1 NAM=a\0b\nX 5\nY 6\nTXT ab\0cd\0\n*\n"s);
    RecordingLog log;
    const ReadResult r = readAll((folder / "nul.sqd").string(), log);
    ASSERT_EQ(r.features.size(), 1u);
    // Each NUL becomes U+FFFD, in UTF-8 the bytes EF BF BD, and the text goes on after it. The
    // literal is divided before "cd" because c and d are hexadecimal digits and would otherwise be
    // read as part of the escape.
    EXPECT_EQ(text(r.features[0], "TXT"), "ab\xEF\xBF\xBD" "cd\xEF\xBF\xBD");
    EXPECT_EQ(text(r.features[0], "NAM"), "a\xEF\xBF\xBD" "b");
    ASSERT_EQ(log.count(sicadMsgNulByte), 2);
    EXPECT_EQ(log.find(sicadMsgNulByte)->params,
              (std::vector<std::string>{(folder / "nul.sqd").string(), "1", "TX01 ENUM=1", ""}));
}

// A set with much damage names the first three values of a type, then counts them all.
TEST(SICADReaderTest, DamagedValuesAreToldAFewThenCounted)
{
    TestFolder folder;
    std::string text;
    // All 25 elements share the type PK, while the single TX after them has its own allowance. So
    // the limit on one type must not silence the first damage of another.
    for (int i = 0; i < 25; ++i)
        text += "ETYP=PK01 STU=1 ENUM=" + std::to_string(i) + "\nX ?\nY 1\n*\n";
    text += "ETYP=TX01 STU=1 ENUM=99\nX ?\nY 1\n*\n";
    writeFile(folder / "many.sqd", text);
    RecordingLog log;
    const ReadResult r = readAll((folder / "many.sqd").string(), log);
    // Every element is delivered, although none of them has a usable x. Holding warnings back has
    // no effect on the data.
    ASSERT_EQ(r.features.size(), 26u);
    std::vector<std::string> told;
    for (const LoggedMessage& m : log.messages)
        if (m.number == sicadMsgNotANumber && m.level == VKX_LOG_WARN)
            told.push_back(m.params.at(4) + m.params.at(5));
    EXPECT_EQ(told, (std::vector<std::string>{"PK01 ENUM=0", "PK01 ENUM=1",
                                              "PK01 ENUM=2 (further ones about type `PK' are only counted)",
                                              "TX01 ENUM=99"}));
    std::vector<std::vector<std::string>> counted;
    for (const LoggedMessage& m : log.messages)
        if (m.number == sicadMsgWarningsByType && m.level == VKX_LOG_STATISTICS)
            counted.push_back(m.params);
    // The first entry is the number of the message that was counted, then come the type and the
    // count. The 25 include the three warnings that were written out, so the statistics give the
    // full extent.
    EXPECT_EQ(counted, (std::vector<std::vector<std::string>>{{"709337", "PK", "25"}, {"709337", "TX", "1"}}));
}

TEST(SICADReaderTest, UnreadableVolumeIsReportedAndReadingGoesOn)
{
    TestFolder folder;
    writeFile(folder / "b.001", "ETYP=PK01 STU=1 ENUM=1\nX 1\nY 1\n*\n");
    std::filesystem::create_directory(folder / "b.002"); // opens, but every read fails
    writeFile(folder / "b.003", "ETYP=PK01 STU=1 ENUM=3\nX 3\nY 3\n*\n");
    RecordingLog log;
    // The schema pass is left out so that the data pass is the one to run into the unreadable
    // volume. Its failure must not end the set: b.003 is still read.
    const ReadResult r = readAll((folder / "b.001").string(), log, LineMapping(), {}, false);
    // The status reports the failure although features from before and after the gap were
    // delivered. A caller therefore has to look at the status as well as at the features to know
    // whether the set is complete.
    EXPECT_EQ(r.status, sicadMsgReadError);
    EXPECT_GE(log.count(sicadMsgReadError), 1);
    ASSERT_EQ(r.features.size(), 2u);
    EXPECT_EQ(coords(r.features[1]), (Coords{{3, 3}}));

    RecordingLog schemaLog;
    // The reader is made without a mapping file here; it then works with its defaults. Opening
    // succeeds because the first volume is readable, and the failure shows only when the schema
    // pass goes through the whole set.
    SICADReader reader(&schemaLog, nullptr, "SICAD", "SICAD");
    tvvkxStringArray params;
    ASSERT_EQ(reader.open((folder / "b.001").c_str(), params), 0);
    MemoryFeature schema;
    int end = 0;
    // The schema pass is stricter than the data pass: a schema from a part of the set could lack
    // types or attributes, so it reports failure instead of describing what it could read.
    EXPECT_EQ(reader.readSchema(schema, end), sicadSchemaFailed);
}

TEST(SICADReaderTest, BytesOfAnotherKindFailOpen)
{
    TestFolder folder;
    std::string noise(64 * 1024, '\0');
    // A fixed start value makes the noise the same in every run, so a failure can be repeated. The
    // multiplication wraps around in 32 bits, which is well defined for unsigned numbers.
    std::uint32_t state = 12345;
    for (char& c : noise) {
        state = state * 1103515245u + 12345u;
        // Takes the highest byte of the state, because the low bits of such a generator repeat
        // after very few steps and would give a visible pattern.
        c = static_cast<char>(state >> 24);
    }
    writeFile(folder / "noise.sqd", noise);
    writeFile(folder / "empty.sqd", "");
    // Separator lines and an empty line only. Such a file has no elements, and like the empty file
    // it must open without complaint and deliver nothing.
    writeFile(folder / "stars.sqd", std::string(52, '*') + "\n\n*\n");
    struct Case {
        const char* file;
        int openStatus;
    };
    for (const Case& c : {Case{"noise.sqd", 1}, Case{"empty.sqd", 0}, Case{"stars.sqd", 0}}) {
        SCOPED_TRACE(c.file);
        RecordingLog log;
        const ReadResult r = readAll((folder / c.file).string(), log);
        EXPECT_EQ(r.openStatus, c.openStatus);
        EXPECT_TRUE(r.features.empty());
        // The status doubles as the expected count: the message appears once when the file is
        // rejected, and not at all when it is accepted.
        EXPECT_EQ(log.count(sicadMsgNotSicad), c.openStatus);
        // Noise is rejected as a whole and not reported line by line, and separator lines are no
        // lines to be skipped.
        EXPECT_EQ(log.count(sicadMsgLineSkipped), 0);
    }
}

TEST(SICADReaderTest, UnreadableLinesAreToldAFewThenCounted)
{
    TestFolder folder;
    // Headers whose type is empty or holds a control character are skipped with their attribute lines.
    std::string text = std::string("ETYP=P\x01K STU=1 ENUM=2\nX 2\nY 2\n*\nETYP=\nX 3\n*\n") +
                       "ETYP=PK01 STU=1 ENUM=1\nX 1\nY 1\n*\n";
    for (int i = 0; i < 50; ++i)
        text += "noise " + std::to_string(i) + "\n";
    text += "ETYP=PK01 STU=1 ENUM=4\nX 4\nY 4\n*\n";
    writeFile(folder / "noisy.sqd", text);
    for (const bool schemaFirst : {true, false}) {
        SCOPED_TRACE(schemaFirst ? "schema first" : "data only");
        RecordingLog log;
        const ReadResult r = readAll((folder / "noisy.sqd").string(), log, LineMapping(), {}, schemaFirst);
        ASSERT_EQ(r.openStatus, 0);
        // The attribute lines and separators under a bad header go with it. Otherwise X 2 or X 3
        // could be attached to another element, or be reported as lines of their own.
        ASSERT_EQ(r.features.size(), 2u);
        EXPECT_EQ(coords(r.features[1]), (Coords{{4, 4}}));
        ASSERT_EQ(log.count(sicadMsgBadHeader), 2);
        EXPECT_EQ(log.find(sicadMsgBadHeader)->params.at(1), "1");
        EXPECT_EQ(log.find(sicadMsgBadHeader)->level, VKX_LOG_WARN);
        // The run of lines that begin no record is told once.
        ASSERT_EQ(log.count(sicadMsgLineSkipped), 1);
        EXPECT_EQ(log.find(sicadMsgLineSkipped)->params,
                  (std::vector<std::string>{(folder / "noisy.sqd").string(), "12", "noise 0", " with the 49 lines after it", ""}));
        std::vector<std::vector<std::string>> counted;
        for (const LoggedMessage& m : log.messages)
            if (m.number == sicadMsgWarningsCounted)
                counted.push_back(m.params);
        // These warnings belong to no feature type, so each entry has only the number of the
        // message and the count. A run of 50 lines counts as 1 because it was told once, and the
        // two bad headers count as 2.
        EXPECT_EQ(counted, (std::vector<std::vector<std::string>>{{"709332", "1"}, {"709336", "2"}}));
    }
}

TEST(SICADReaderTest, MissingDatasetFailsOpen)
{
    RecordingLog log;
    const ReadResult r = readAll("/nonexistent/x.sqd", log);
    EXPECT_EQ(r.openStatus, 1);
    // Checked with ASSERT because the next line reads the parameters through the pointer that find
    // returns, and it is null if the message was never logged.
    ASSERT_NE(log.find(sicadMsgCannotOpen), nullptr);
    EXPECT_EQ(log.find(sicadMsgCannotOpen)->params[0], "/nonexistent/x.sqd");
}

TEST(SICADReaderTest, SchemaFeaturesDescribeEveryKind)
{
    RecordingLog log;
    LineMapping mapping;
    SICADReader reader(&log, &mapping, "SICAD", "SICAD");
    tvvkxStringArray params;
    ASSERT_EQ(reader.open(fixturePath("arc.sqd").c_str(), params), 0);
    std::vector<MemoryFeature> schema;
    // The end is announced by a call of its own that brings no feature, so the feature of that
    // last round is dropped. A new one is made for each call because the one before was moved into
    // the list.
    for (int end = 0; !end;) {
        MemoryFeature f;
        ASSERT_EQ(reader.readSchema(f, end), 0);
        if (!end)
            schema.push_back(std::move(f));
    }
    // The end points of the arc have a schema feature of their own although the data pass delivers
    // only the arc. The schema lists the types that occur in the set, and not only those that
    // become features.
    ASSERT_EQ(schema.size(), 2u);
    const MemoryFeature& bo = schema[0];
    EXPECT_EQ(bo.featureType, "BO");
    EXPECT_EQ(text(bo, "vkx_geometry{0}"), "SICAD_BO_STROKE");
    EXPECT_EQ(text(bo, "vkx_geomattr{0}.R"), "float") << "arcs announce their geometry attributes as floats";
    EXPECT_EQ(text(bo, "vkx_geomattr{0}.SICAD_STA"), "float");
    EXPECT_EQ(text(bo, "ETYP"), "char(5)");
    EXPECT_FALSE(bo.has("X"));
    EXPECT_EQ(text(schema[1], "vkx_geometry{0}"), "SICAD_PG");
    EXPECT_EQ(log.count(sicadMsgSchemaFeature), 2);
}

// A surface holds no arc: with arcs kept as arcs, the arc of a surface's boundary is still stroked,
// within the deviation, and counted with how far it lies from its arc; an arc of its own stays an arc.
TEST(SICADReaderTest, ArcsInSurfacesAreStrokedWhereArcsAreKept)
{
    TestFolder folder;
    // The boundary is a straight side from (-10, 0) to (10, 0) and a half circle back to (-10, 0).
    // The arc at the end is outside the surface and has the same radius, so only its place decides
    // that it is kept.
    writeFile(folder / "s.sqd", "ETYP=FL01 STU=1 ENUM=1\nX 0\nY 5\n*\n"
                                "ETYP=LI01 STU=2 ENUM=2\n*\nETYP=PG01 STU=3 ENUM=3\nX -10\nY 0\n*\n"
                                "ETYP=PG01 STU=3 ENUM=4\nX 10\nY 0\n*\n"
                                "ETYP=BO01 STU=2 ENUM=5\nX 0\nY 0\nR 10\nW 180\n*\n"
                                "ETYP=PG01 STU=3 ENUM=4\n*\nETYP=PG01 STU=3 ENUM=3\n*\n"
                                "****************************************************\n"
                                "ETYP=BO01 STU=1 ENUM=6\nX 0\nY 0\nR 10\nW 90\n*\n"
                                "ETYP=PG01 STU=2 ENUM=7\nX 10\nY 0\n*\nETYP=PG01 STU=2 ENUM=8\nX 0\nY 10\n*\n");
    RecordingLog log;
    const ReadResult r = readAll(folder / "s.sqd", log,
                                 LineMapping({{"SICAD_STROKE_ARCS", "no"}, {"SICAD_ARC_DEVIATION", "0.001"}}));
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(r.features.size(), 2u);
    const MemoryFeature& surface = r.features[0];
    ASSERT_EQ(surface.geometryType, VKX_GEOM_POLYGON);
    // With radius 10 and a deviation of 0.001 a step may be 2 * acos(1 - 0.0001), about 0.0283. A
    // half circle of 3.1416 then needs 112 steps, so a ring with fewer than 100 points would be
    // too coarse.
    ASSERT_GT(surface.coords.size(), 100u) << "a half circle of radius 10 within a millimetre";
    for (std::size_t i = 1; i < surface.coords.size(); ++i) {
        const auto& a = surface.coords[i - 1];
        const auto& b = surface.coords[i];
        if (a.y == 0 && b.y == 0)
            continue; // the straight side
        EXPECT_NEAR(std::hypot(b.x, b.y), 10, 1e-9) << i;
        // The middle of a segment is where it lies furthest inside its arc. The radius minus the
        // distance of that middle from the centre is therefore the deviation, and it is checked
        // for each segment.
        EXPECT_LE(10 - std::hypot((a.x + b.x) / 2, (a.y + b.y) / 2), 0.001) << i;
    }
    EXPECT_EQ(r.features[1].geometryType, VKX_GEOM_POINT) << "the arc of its own stays an arc";
    const LoggedMessage* stroked = log.find(sicadMsgArcsStroked);
    ASSERT_NE(stroked, nullptr);
    EXPECT_EQ(stroked->level, VKX_LOG_STATISTICS);
    // Only the arc in the surface was stroked; the one that stands alone must not be counted.
    EXPECT_EQ(stroked->params.at(0), "1");
    // Searching backwards from position 0 finds the text only at the very start, so this tests how
    // the number begins. For 112 steps the deviation is about 0.00098.
    EXPECT_EQ(stroked->params.at(1).rfind("0.000", 0), 0u) << stroked->params.at(1);
}

TEST(SICADReaderTest, SettingsComeFromParametersThenTheMappingFile)
{
    struct Case {
        const char* name;
        // Names and values in turn. A name at the end without a value has no effect, as the case
        // with the odd list shows.
        std::vector<std::string> params; // after the first entry
        // Each line has a name and a value, and the names carry the prefix SICAD_ that the
        // parameters lack. The last usable line wins: with a deviation of 2 and then 0 the result
        // stays 2, because 0 is ignored and does not reset the value.
        std::vector<std::vector<std::string>> mapping;
        bool stroke, complex;
        double deviation;
    };
    const Case cases[] = {
        {"defaults", {}, {}, true, true, 0.5},
        {"parameter", {"STROKE_ARCS", "no"}, {{"SICAD_STROKE_ARCS", "yes"}}, false, true, 0.5},
        {"mapping, last line wins", {}, {{"SICAD_COMPLEX_FEATURE_HANDLING", "combine"}, {"SICAD_COMPLEX_FEATURE_HANDLING", "no"}}, true, false, 0.5},
        {"deviation parameter", {"ARC_DEVIATION", "0.25"}, {}, true, true, 0.25},
        {"deviation 0 is ignored", {"ARC_DEVIATION", "0"}, {}, true, true, 0.5},
        {"deviation mapping", {}, {{"SICAD_ARC_DEVIATION", "2"}, {"SICAD_ARC_DEVIATION", "0"}}, true, true, 2.0},
        {"odd parameter list", {"STROKE_ARCS"}, {}, true, true, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingLog log;
        LineMapping mapping(c.mapping);
        SICADReader reader(&log, &mapping, "SICAD", "SICAD");
        tvvkxStringArray params;
        // Fills position 0, where no setting is looked for, so that the pairs of the case start at
        // position 1.
        params.append("SICAD");
        for (const std::string& p : c.params)
            params.append(p.c_str());
        ASSERT_EQ(reader.open(fixturePath("point.sqd").c_str(), params), 0);
        EXPECT_EQ(reader.strokeArcs(), c.stroke);
        EXPECT_EQ(reader.complexHandling(), c.complex);
        EXPECT_EQ(reader.arcDeviation(), c.deviation);
        EXPECT_EQ(reader.id(), 153025);
    }
    // The name at position 0 is not a setting name.
    RecordingLog log;
    LineMapping mapping;
    SICADReader reader(&log, &mapping, "SICAD", "SICAD");
    tvvkxStringArray params;
    // Here the pair stands one place too early. Reading starts at position 1, where "no" would be
    // a name without a value, so stroking keeps its default. A reader that started at position 0
    // would switch it off.
    params.append("STROKE_ARCS");
    params.append("no");
    ASSERT_EQ(reader.open(fixturePath("point.sqd").c_str(), params), 0);
    EXPECT_TRUE(reader.strokeArcs());
}

} // namespace
