// The writer engine and the writer object: definitions, record texts, points, lines, polygons, arcs,
// the point registry, output failures, and what the reader makes of what was written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "SICADFormatter.h"
#include "SICADMessages.h"
#include "SICADReader.h"
#include "SICADTestSupport.h"
#include "SICADWriter.h"

namespace {

using Words = std::vector<std::string>;

// Copies the literals into owned strings, so that a row of the table below can hold a whole
// definition line and hand it to addDefinition as a vector.
Words words(std::initializer_list<const char*> list)
{
    return Words(list.begin(), list.end());
}

// Input and outcome of one pass through run(). The caller fills mapping first; the other members
// are results. When open fails, writeStatus stays empty and closeStatus keeps its 0, so a
// closeStatus of 0 means something only beside an openStatus of 0.
struct WriterRun {
    std::vector<std::vector<std::string>> mapping;
    int openStatus = 0;
    std::vector<int> writeStatus;
    int closeStatus = 0;
    // Lives here and not inside run(), because the tests read the messages after the writer that
    // logged them is gone.
    RecordingLog log;
};

// Drives one writer through open, a write for each feature, and close, and keeps the status of
// each step. The writer is a local, so it is destroyed before the caller looks at the files. Tests
// that need abort, or a look at the disk while the writer is still open, build their own
// SICADWriter instead.
void run(WriterRun& r, const std::vector<MemoryFeature>& features)
{
    // Declared before the writer, which receives its address: locals are destroyed in reverse
    // order, so the mapping is still there when the writer's destructor runs.
    LineMapping mapping(r.mapping);
    SICADWriter writer(&r.log, &mapping, nullptr, "SICAD", "SICAD");
    tvvkxStringArray params;
    params.append("SICAD");
    r.openStatus = writer.open("ignored", params);
    // Neither write nor close is called on a writer that did not open.
    if (r.openStatus != 0)
        return;
    // The loop goes on after a failed status, so writeStatus has one entry per feature in input
    // order, and entry i belongs to features[i]. The tests that compare whole status vectors
    // depend on this.
    for (const MemoryFeature& f : features)
        r.writeStatus.push_back(writer.write(f));
    // Close follows even when a write failed: the test of the refused write expects close to
    // report that failure as well, and the old file to survive it.
    r.closeStatus = writer.close();
}

// Shared by many tests, which copy it and add their own SICAD_DATASET line. A line holds the
// keyword, the element type, the marker sicad_etyp, the kind as sicad_ plus two letters, then
// pairs of attribute name and type. FirstTextPointWritesHeaderAndCoordinates expects a logged
// definition count of 9, so adding or removing a line here changes that number too.
const std::vector<std::vector<std::string>> kDefinitions = {
    {"SICAD_DEF", "TX01", "sicad_etyp", "sicad_TX", "sicad_X", "float", "sicad_Y", "float", "sicad_TXT", "char(254)"},
    {"SICAD_DEF", "PG01", "sicad_etyp", "sicad_PG", "sicad_PNR", "integer"},
    {"SICAD_DEF", "LI01", "sicad_etyp", "sicad_LI", "sicad_NAM", "char(8)", "child_EB", "char(2)"},
    {"SICAD_DEF", "LY01", "sicad_etyp", "sicad_LY", "sicad_NAM", "char(8)"},
    {"SICAD_DEF", "FL01", "sicad_etyp", "sicad_FL", "sicad_NAM", "char(8)", "sicad_ST", "char(2)"},
    {"SICAD_DEF", "BO01", "sicad_etyp", "sicad_BO", "sicad_R", "number(16,4)", "sicad_W", "float", "start_angle", "float"},
    {"SICAD_DEF", "KR01", "sicad_etyp", "sicad_KR", "sicad_R", "number(16,4)"},
    {"SICAD_DEF", "PK01", "sicad_etyp", "sicad_PK", "sicad_X", "float", "sicad_Y", "float"},
    {"SICAD_DEF", "PA01", "sicad_etyp", "sicad_PA", "sicad_NAM", "char(8)"},
};

// Feeds single lines straight to the formatter, without a writer or a file. The expected note is
// an offset from sicadWriterBase. The rows use the keyword K_DEF and some are still accepted, so
// addDefinition does not insist on the word SICAD_DEF. Length matters by degrees: one word alone
// gives 101, three words give 105, and a last attribute name without its type is accepted.
TEST(SICADWriterTest, DefinitionLinesAreCheckedWordByWord)
{
    const struct {
        const char* name;
        Words line;
        int note; // 0: accepted
    } cases[] = {
        {"point kind", words({"K_DEF", "PK01", "sicad_etyp", "sicad_PK", "sicad_X", "float", "sicad_Y", "float"}), 0},
        {"kind reference of another kind", words({"K_DEF", "PK01", "sicad_etyp", "sicad_LI", "sicad_X", "float"}), 104},
        {"no kind", words({"K_DEF", "XX01", "sicad_etyp", "sicad_XX"}), 103},
        {"marker", words({"K_DEF", "PK01", "etyp", "sicad_PK"}), 101},
        {"reference without underscore", words({"K_DEF", "PK01", "sicad_etyp", "PK"}), 105},
        {"short line", words({"K_DEF", "PK01", "sicad_etyp"}), 105},
        {"only a keyword", words({"K_DEF"}), 101},
        {"foreign attribute", words({"K_DEF", "PK01", "sicad_etyp", "sicad_PK", "NAME", "char(8)"}), 102},
        {"trailing name without type", words({"K_DEF", "PK01", "sicad_etyp", "sicad_PK", "sicad_X"}), 0},
        {"accepted extras", words({"K_DEF", "BO01", "sicad_etyp", "sicad_BO", "start_angle", "float", "OB_element_of", "x"}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Log and formatter are new for each row: the check for exactly one message must see this
        // row's messages alone, and PK01, which most rows define, must not meet an earlier
        // definition of itself.
        RecordingLog log;
        tvvkxMessage messages(&log, sicadWriterBase, sicadWriterFreeText);
        SICADFormatter formatter(messages);
        EXPECT_EQ(formatter.addDefinition(c.line), c.note == 0);
        if (c.note != 0) {
            // Stops the test here when the count is wrong, since the next two lines read
            // messages[0]. It also fixes that a refused line gives a single message, not one for
            // each word that is wrong.
            ASSERT_EQ(log.messages.size(), 1u);
            EXPECT_EQ(log.messages[0].number, sicadWriterBase + c.note);
            EXPECT_EQ(log.messages[0].level, VKX_LOG_FATAL);
        }
    }
}

// A name the definition lists beyond the kind's default list is written too, after it.
TEST(SICADWriterTest, AttributesBeyondTheKindsListAreWritten)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = {{"SICAD_DEF", "SY01", "sicad_etyp", "sicad_SY", "sicad_ORT", "char(20)", "sicad_NAM", "char(8)"},
                 {"SICAD_DATASET", (folder / "out.sqd").string()}};
    // The definition lists ORT before NAM and the feature carries NAM before ORT, yet the file
    // below has NAM, X, Y and then ORT. The order thus comes from the kind's own list first, and
    // ORT, which that list lacks, follows at the end.
    run(r, {feature("SY01", VKX_GEOM_POINT, {{5, 6}}, {{"sicad_NAM", std::string("BAUM")}, {"sicad_ORT", std::string("Dorf")}})});
    ASSERT_EQ(r.openStatus, 0);
    // Compares the whole file, which pins the line of 52 asterisks at the top, the CR LF line
    // ends, the header with its default values and the closing separator line.
    EXPECT_EQ(fileText(folder / "out.sqd"), std::string(52, '*') + "\r\n"
                                                "ETYP=SY01 STU=1 ENUM=1 EB=1 SM=1 ST=4\r\n"
                                                "NAM BAUM\r\n"
                                                "X 5.000000\r\n"
                                                "Y 6.000000\r\n"
                                                "ORT Dorf\r\n"
                                                "*\r\n");
}

TEST(SICADWriterTest, FirstTextPointWritesHeaderAndCoordinates)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // The text holds CR and LF side by side. Each of the two characters becomes one blank, so
    // "two\r\nlines" is expected as "two  lines" with two blanks, and the record stays on a single
    // line.
    run(r, {feature("TX01", VKX_GEOM_POINT, {{100, 200}}, {{"sicad_TXT", std::string("two\r\nlines")}})});
    ASSERT_EQ(r.openStatus, 0);
    EXPECT_EQ(r.closeStatus, 0);
    EXPECT_EQ(fileText(folder / "out.sqd"), std::string(52, '*') + "\r\n"
                                                "ETYP=TX01 STU=1 ENUM=1 EB=1 SM=1 ST=4\r\n"
                                                "X 100.000000\r\n"
                                                "Y 200.000000\r\n"
                                                "TXT two  lines\r\n"
                                                "*\r\n");
    EXPECT_NE(r.log.find(sicadWriterBase + sicadNoteOutputName), nullptr);
    // Must be an ASSERT, because the next line dereferences the pointer that find returns. The
    // count is 9 for the lines of kDefinitions; the SICAD_DATASET line, though it stands in the
    // same mapping, is not counted.
    ASSERT_NE(r.log.find(sicadWriterBase + sicadNoteDefinitionCount), nullptr);
    EXPECT_EQ(r.log.find(sicadWriterBase + sicadNoteDefinitionCount)->params[0], "9");
}

TEST(SICADWriterTest, LineEndReusesTheEnumOfAWrittenPoint)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // The point at 1,2 comes first and takes ENUM 1. The line takes 2, its start at 0,0 is new and
    // takes 3 with its coordinates, and its end at 1,2 is found again and refers back to ENUM 1
    // with no X and Y lines. Putting the line before the point would change the numbers expected
    // below.
    run(r, {feature("PG01", VKX_GEOM_POINT, {{1, 2}}, {{"sicad_PNR", 5}}),
            feature("LI01", VKX_GEOM_LINE, {{0, 0}, {1, 2}}, {{"sicad_NAM", std::string("Weg")}})});
    const std::string text = fileText(folder / "out.sqd");
    // The ends stand at STU=2, one level below their line, and the line's own NAM comes before
    // them, closed by its own separator. The search takes the three records as one piece, so their
    // order and the absence of anything between them are checked too.
    EXPECT_NE(text.find("ETYP=LI01 STU=1 ENUM=2 EB=1 SM=1 ST=4\r\nNAM Weg\r\n*\r\n"
                        "ETYP=PG STU=2 ENUM=3 EB=1 SM=1 ST=4\r\nX 0.000000\r\nY 0.000000\r\n*\r\n"
                        "ETYP=PG STU=2 ENUM=1 EB=1 SM=1 ST=4\r\n*\r\n"),
              std::string::npos)
        << text;
}

TEST(SICADWriterTest, WhatIsWrittenReadsBackWhole)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // A value line: type FL01, attribute, value. The feature below carries no sicad_ST, so the 7
    // can come from here alone; without this line the header would show the ST=4 seen in the other
    // tests.
    r.mapping.push_back({"SICAD", "FL01", "sicad_ST", "7"});
    // The checks at the end of the test address these features by position: 1 is the LI line, 2
    // the LY line, 3 the area and 5 the text. A feature inserted before them shifts those indexes.
    const std::vector<MemoryFeature> input = {
        feature("PG01", VKX_GEOM_POINT, {{1, 2}}, {{"sicad_PNR", 5}}),
        feature("LI01", VKX_GEOM_LINE, {{0, 0}, {1, 2}}, {{"sicad_NAM", std::string("Weg")}}),
        feature("LY01", VKX_GEOM_LINE, {{0, 0}, {1, 1}, {2, 0}, {3, 3}}, {{"sicad_NAM", std::string("Bach")}}),
        feature("FL01", VKX_GEOM_POLYGON, {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}, {{"sicad_NAM", std::string("Feld")}}),
        feature("BO01", VKX_GEOM_POINT, {{0, 0}}, {{"sicad_R", 10.0}, {"start_angle", 0.0}, {"sicad_W", 90.0}}),
        feature("TX01", VKX_GEOM_POINT, {{5, 6}}, {{"sicad_TXT", std::string("'quoted'")}}),
    };
    run(r, input);
    ASSERT_EQ(r.openStatus, 0);
    RecordingLog log;
    const SICADRead<MemoryFeature> read = readAll((folder / "out.sqd").string(), log);
    ASSERT_EQ(read.openStatus, 0);
    ASSERT_EQ(read.status, 0);
    const std::vector<MemoryFeature>& back = read.features;
    // Equal sizes also mean that the PG elements written for line ends do not come back as
    // features of their own. The count has to hold before the loop and the fixed indexes below use
    // back.
    ASSERT_EQ(back.size(), input.size()) << fileText(folder / "out.sqd");
    for (std::size_t i = 0; i < input.size(); ++i) {
        SCOPED_TRACE(input[i].featureType);
        // The reader returns the two-letter kind as the feature type, so "PG01" comes back as
        // "PG".
        EXPECT_EQ(back[i].featureType, input[i].featureType.substr(0, 2));
        // The arc goes in as a centre point with radius and angles and comes back as a line, so
        // neither geometry type nor coordinates can be compared. The start angle of 0 is checked
        // instead, and the rest of the loop is skipped.
        if (input[i].featureType == "BO01") {
            EXPECT_EQ(back[i].geometryType, VKX_GEOM_LINE);
            EXPECT_EQ(back[i].number("SICAD_STA"), 0.0);
            continue;
        }
        EXPECT_EQ(back[i].geometryType, input[i].geometryType);
        ASSERT_EQ(back[i].coords.size(), input[i].coords.size());
        for (std::size_t k = 0; k < input[i].coords.size(); ++k) {
            // Exact comparison: coordinates must survive the trip through decimal text without
            // loss, not merely come close.
            EXPECT_EQ(back[i].coords[k].x, input[i].coords[k].x);
            EXPECT_EQ(back[i].coords[k].y, input[i].coords[k].y);
        }
    }
    tvvkxString value;
    back[1].getAttribute("NAM", value);
    EXPECT_STREQ(value.c_str(), "Weg") << "a line's attribute lines are its own";
    back[2].getAttribute("NAM", value);
    EXPECT_STREQ(value.c_str(), "Bach");
    back[3].getAttribute("ST", value);
    EXPECT_STREQ(value.c_str(), "7") << "a header value from the SICAD value lines";
    back[5].getAttribute("TXT", value);
    EXPECT_STREQ(value.c_str(), "'quoted'") << "a written value reads back as it was";
}

// Arcs as the reader gives them, stroked into lines or as their centres, are written as arcs again:
// what is read back is what was read, in both directions of travel, and with ends that lie on the
// circle only to the precision they were given in. The definitions name nothing but
// the kind: the writer takes the radius, angles and points from the features.
TEST(SICADWriterTest, ArcsReadBackAsTheyWereRead)
{
    for (const char* fixture : {"arc.sqd", "arc_clockwise.sqd", "arc_millimetre.sqd"}) {
        for (const bool stroke : {true, false}) {
            SCOPED_TRACE(std::string(fixture) + (stroke ? " stroked" : " as centres"));
            // The same stroke setting is used for reading the fixture and for reading the result.
            // Comparing a stroked line with a centre would fail on geometry type and vertex count
            // however well the arc was written.
            const std::vector<MemoryFeature> source = readSet(fixturePath(fixture), stroke);
            ASSERT_EQ(source.size(), 1u);
            TestFolder folder;
            WriterRun r;
            // The type is the bare "BO" because the reader hands out the kind as feature type. A
            // definition for "BO01" would not match these features, and the writer refuses a type
            // that has no definition.
            r.mapping = {{"SICAD_DEF", "BO", "sicad_etyp", "sicad_BO"}, {"SICAD_DATASET", (folder / "out.sqd").string()}};
            run(r, source);
            ASSERT_EQ(r.openStatus, 0);
            const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string(), stroke);
            ASSERT_EQ(back.size(), 1u) << fileText(folder / "out.sqd");
            const MemoryFeature &a = source[0], &b = back[0];
            EXPECT_EQ(b.geometryType, a.geometryType);
            ASSERT_EQ(b.coords.size(), a.coords.size()) << fileText(folder / "out.sqd");
            for (std::size_t i = 0; i < a.coords.size(); ++i) {
                // Vertices between the ends are worked out from centre, radius and angles, so they
                // may differ in the last digits and get a tolerance of 1e-9. The first x and the
                // last y are compared exactly further down, as the message there says.
                EXPECT_NEAR(b.coords[i].x, a.coords[i].x, 1e-9) << i;
                EXPECT_NEAR(b.coords[i].y, a.coords[i].y, 1e-9) << i;
            }
            EXPECT_EQ(b.coords.front().x, a.coords.front().x) << "end points and centres are written exactly";
            EXPECT_EQ(b.coords.back().y, a.coords.back().y);
            // These are compared as text, so a radius or sweep that had the same value in another
            // notation would fail. The start angle is the exception: it is compared as a number,
            // within 1e-9.
            for (const char* name : {"ETYP", "R", "W", "SICAD_SAX", "SICAD_ROT"})
                EXPECT_EQ(textOf(b, name), textOf(a, name)) << name;
            EXPECT_NEAR(b.number("SICAD_STA"), a.number("SICAD_STA"), 1e-9);
            EXPECT_EQ(r.log.count(sicadWriterBase + sicadNoteNotHeld), 0);
            if (std::string(fixture) == "arc_millimetre.sqd") {
                // The centre, radius and sweep are expected in the file for both values of stroke:
                // whether the features came as a stroked line or as a centre, the same arc record
                // must result.
                EXPECT_NE(fileText(folder / "out.sqd").find("X 100.000000\r\nY 100.000000\r\nR 20.0\r\nW 120.000000\r\n"),
                          std::string::npos)
                    << "ends given to the millimetre lie on the circle within their precision";
            }
        }
    }
}

// An arc stroked into its ends and one middle point that a transfer file rounded to the millimetre, with
// its radius and sweep carried: written with the centre that its ends and radius give, not the circle
// through the rounded middle point, which misses it by more than a millimetre.
TEST(SICADWriterTest, AnArcsRadiusAndEndsGiveItsCentre)
{
    // The middle point of the first two rows is 5 times cos 45 degrees from the centre, which is
    // 3.5355 and was rounded to 3.536. Two circles of radius 5 pass through the ends, one about
    // 600095,200090 and one about 600100,200095; the first is expected. Swapping the ends and
    // turning the sign of the sweep, as the second row does to the first, leaves the centre where
    // it was.
    const struct {
        const char* name;
        std::vector<std::array<double, 3>> line;
        double sweep;
        const char* centre;
    } cases[] = {
        {"counter-clockwise", {{600100, 200090, 0}, {600098.536, 200093.536, 0}, {600095, 200095, 0}}, 90.0,
         "X 600095.000000\r\nY 200090.000000\r\n"},
        {"clockwise", {{600095, 200095, 0}, {600098.536, 200093.536, 0}, {600100, 200090, 0}}, -90.0,
         "X 600095.000000\r\nY 200090.000000\r\n"},
        {"more than a half turn", {{600100, 200090, 0}, {600091.464, 200086.464, 0}, {600095, 200095, 0}}, 270.0,
         "X 600095.000000\r\nY 200090.000000\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        WriterRun r;
        r.mapping = {{"SICAD_DEF", "BO01", "sicad_etyp", "sicad_BO", "sicad_R", "float", "sicad_W", "float"},
                     {"SICAD_DATASET", (folder / "out.sqd").string()}};
        run(r, {feature("BO01", VKX_GEOM_LINE, c.line, {{"sicad_R", 5.0}, {"sicad_W", c.sweep}})});
        ASSERT_EQ(r.openStatus, 0);
        const std::string text = fileText(folder / "out.sqd");
        EXPECT_NE(text.find(c.centre), std::string::npos) << text;
    }
}

// An arc of a few metres in longitude and latitude keeps its end points: they are told apart as finely
// as its coordinates.
TEST(SICADWriterTest, AnArcInDegreesKeepsItsEnds)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = {{"SICAD_DEF", "BO01", "sicad_etyp", "sicad_BO"}, {"SICAD_DATASET", (folder / "out.sqd").string()}};
    // The centre is 7.4393,46.9515 and the radius 0.0001, so the arc starts at 7.4394,46.9515 and,
    // after 90 degrees, ends at 7.4393,46.9516. The attributes have the names without the prefix
    // sicad_, as the reader gives them, because the definition lists none.
    run(r, {feature("BO01", VKX_GEOM_POINT, {{7.4393, 46.9515, 0}}, {{"R", 0.0001}, {"SICAD_STA", 0.0}, {"W", 90.0}})});
    ASSERT_EQ(r.openStatus, 0);
    EXPECT_EQ(r.log.count(sicadWriterBase + sicadNoteNotHeld), 0);
    const std::string text = fileText(folder / "out.sqd");
    // Only the leading digits are searched, since further decimals may follow them. The centre
    // cannot satisfy either search: its x starts with 7.4393 and its y with 46.9515.
    EXPECT_NE(text.find("X 7.4394"), std::string::npos) << text;
    EXPECT_NE(text.find("Y 46.9516"), std::string::npos) << text;
}

// Every point kind keeps its point although its definition names no X and Y, and a line element of
// the straight kind says what it cannot hold.
TEST(SICADWriterTest, EveryVertexIsWrittenOrTheLossIsAWarning)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = {{"SICAD_DATASET", (folder / "out.sqd").string()}};
    std::vector<MemoryFeature> input;
    for (const char* kind : {"PK", "PA", "PI", "PR", "PM", "QD", "FI", "GE", "MT", "MM", "TF", "TA", "TP", "FR", "TX",
                             "SY", "KR", "PG"}) {
        const std::string type = std::string(kind) + "01";
        r.mapping.push_back({"SICAD_DEF", type, "sicad_etyp", std::string("sicad_") + kind, "sicad_NAM", "char(8)"});
        // The x values run 0.5, 1.5, 2.5 and so on, so a point that ended up on the wrong element
        // would be noticed. Halves and quarters are exact in binary, which allows exact comparison
        // after reading. The name repeats the type for the same purpose.
        input.push_back(feature(type.c_str(), VKX_GEOM_POINT, {{input.size() + 0.5, -2.25}}, {{"sicad_NAM", type}}));
    }
    r.mapping.push_back({"SICAD_DEF", "LI01", "sicad_etyp", "sicad_LI"});
    // Four vertices for a kind that keeps two: the vertices at 1,1 and 2,0 are lost, and the
    // warning must say so. It is the last feature on purpose, as the loop below leaves out the
    // last one and back.back() picks it.
    input.push_back(feature("LI01", VKX_GEOM_LINE, {{0, 0}, {1, 1}, {2, 0}, {3, 3}}));
    run(r, input);
    ASSERT_EQ(r.openStatus, 0);
    const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string());
    ASSERT_EQ(back.size(), input.size()) << fileText(folder / "out.sqd");
    // Covers the point kinds and stops before the LI line. Writing i + 1 < size instead of i <
    // size - 1 avoids wrapping round to a huge number if the list were empty.
    for (std::size_t i = 0; i + 1 < input.size(); ++i) {
        SCOPED_TRACE(input[i].featureType);
        ASSERT_EQ(back[i].coords.size(), 1u);
        EXPECT_EQ(back[i].coords[0].x, input[i].coords[0].x);
        EXPECT_EQ(back[i].coords[0].y, input[i].coords[0].y);
        EXPECT_EQ(textOf(back[i], "NAM"), input[i].featureType);
    }
    EXPECT_EQ(back.back().coords.size(), 2u);
    ASSERT_EQ(r.log.count(sicadWriterBase + sicadNoteNotHeld), 1);
    const LoggedMessage& warning = *r.log.find(sicadWriterBase + sicadNoteNotHeld);
    EXPECT_EQ(warning.level, VKX_LOG_WARN);
    // The 18 point kinds and the line make 19, so the warning names element "19", its type, and
    // what was lost in words.
    EXPECT_EQ(warning.params, (std::vector<std::string>{std::to_string(input.size()), "LI01", "2 inner vertices of its line"}));
    EXPECT_EQ(r.log.count(sicadWriterBase + sicadNoteGeometryDropped), 0);
}

// Lines and areas of millimetres keep every vertex, in degrees as in metres; a leg finer than the
// precision of the coordinates is merged and named, and an area left without one gets no label point
// at 0,0.
TEST(SICADWriterTest, MillimetresKeepTheirVerticesAndWhatIsMergedIsNamed)
{
    // A millimetre east and north, in degrees near Bern and in metres.
    const struct {
        const char* name;
        double x, y, east, north;
    } systems[] = {{"degrees", 7.4412596449, 46.9510827635, 1.3136e-8, 8.993e-9},
                   {"metres", 2600200.0, 1200000.0, 0.001, 0.001}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        // Turns offsets in millimetres into coordinates of the current system, so the same five
        // shapes serve for degrees and for metres. 3 mm east is about 3.9e-8 in degrees and 0.003
        // in metres. The zero at the end is the height, which keeps the features free of height
        // warnings.
        const auto at = [&](double mmEast, double mmNorth) {
            return std::array<double, 3>{system.x + mmEast * system.east, system.y + mmNorth * system.north, 0};
        };
        TestFolder folder;
        WriterRun r;
        r.mapping = kDefinitions;
        r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
        // The first three shapes have legs of 3 mm and more and must stay whole. The fourth has a
        // first leg of 0.05 mm, about 6.6e-10 degrees or 0.00005 metres, and loses that vertex.
        // The fifth is a triangle no wider than 0.03 mm and loses its ring, but still comes back
        // as a feature, which is why five are expected.
        run(r, {feature("LY01", VKX_GEOM_LINE, {at(0, 0), at(3, 0)}),
                feature("LY01", VKX_GEOM_LINE, {at(0, 10), at(5, 10), at(10, 10)}),
                feature("FL01", VKX_GEOM_POLYGON, {at(0, 20), at(10, 20), at(5, 28), at(0, 20)}),
                feature("LY01", VKX_GEOM_LINE, {at(0, 40), at(0.05, 40), at(1000, 40)}),
                feature("FL01", VKX_GEOM_POLYGON, {at(0, 50), at(0.03, 50), at(0.01, 50.02), at(0, 50)})});
        ASSERT_EQ(r.openStatus, 0);
        const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string());
        ASSERT_EQ(back.size(), 5u) << fileText(folder / "out.sqd");
        // Vertices expected for the first four shapes: the fourth goes from three to two. The loop
        // leaves out the fifth, which has no ring to count.
        const std::size_t kept[] = {2, 3, 4, 2};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(back[i].coords.size(), kept[i]) << i << "\n" << fileText(folder / "out.sqd");
        // Each merge is named: the twentieth of a millimetre of the fourth line, and the area of less than
        // one, which is left without a ring.
        std::vector<std::vector<std::string>> named;
        for (const LoggedMessage& m : r.log.messages)
            if (m.number == sicadWriterBase + sicadNoteVerticesMerged && m.level == VKX_LOG_WARN)
                named.push_back(m.params);
        ASSERT_EQ(named.size(), 2u) << fileText(folder / "out.sqd");
        // The first value is not the feature's place in the input, as the fourth feature gives 9
        // and the fifth 12. The third is the number of merged vertices, 1 for the line that went
        // from three to two. The fourth depends on the system, "9" for degrees and "3" for metres,
        // and the last tells the area left without a ring from the line that was still written.
        EXPECT_EQ(named[0], (std::vector<std::string>{"9", "LY01", "1", system.east < 1e-6 ? "9" : "3", "0"}));
        EXPECT_EQ(named[1], (std::vector<std::string>{"12", "FL01", "2", system.east < 1e-6 ? "9" : "3", "1"}));
        // The area's label lies on it; the area left without a ring has none, at 0,0 least of all.
        const std::string text = fileText(folder / "out.sqd");
        const std::size_t area = text.find("ETYP=FL01");
        ASSERT_NE(area, std::string::npos) << text;
        // Searches from the header of the first area, so that X and Y are those of its label. The
        // leading line feed ties the match to the start of a line, and the + 3 below skips the
        // line feed, the letter and the blank before the number is parsed.
        const std::size_t x = text.find("\nX ", area), y = text.find("\nY ", area);
        ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << text;
        // The triangle spans 0 to 10 mm east and 20 to 28 mm north. Its middle is at 5 and 24, and
        // the tolerances of 6 and 5 mm admit a label within or just beside that box, while a label
        // at 0,0 is far outside in either system.
        EXPECT_NEAR(std::stod(text.substr(x + 3)), system.x + 5 * system.east, 6 * system.east) << text;
        EXPECT_NEAR(std::stod(text.substr(y + 3)), at(0, 24)[1], 5 * system.north) << text;
        // Starting one character after the first header finds the second FL01. From there to the
        // end of the file no X line may follow, which works because this area is the last feature;
        // a point or line written after it would bring X lines of its own.
        EXPECT_EQ(text.find("\nX ", text.find("ETYP=FL01", area + 1)), std::string::npos) << text;
    }
}

// A line whose vertices are all one point is written with both its ends there, as an LI or an LY
// element, never as an element without its point.
TEST(SICADWriterTest, ALineOfOnePointKeepsItsPoint)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // Three ways to have one point: an LI whose two vertices agree, an LY whose three agree, and
    // an LY that has a single vertex to begin with.
    run(r, {feature("LI01", VKX_GEOM_LINE, {{5, 6}, {5, 6}}), feature("LY01", VKX_GEOM_LINE, {{7, 8}, {7, 8}, {7, 8}}),
            feature("LY01", VKX_GEOM_LINE, {{9, 1}})});
    ASSERT_EQ(r.openStatus, 0);
    const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string());
    ASSERT_EQ(back.size(), 3u) << fileText(folder / "out.sqd");
    const double expected[][2] = {{5, 6}, {7, 8}, {9, 1}};
    for (std::size_t i = 0; i < back.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back[i].geometryType, VKX_GEOM_LINE);
        // An empty list would pass the loop below without a single check, so it is ruled out
        // first.
        ASSERT_FALSE(back[i].coords.empty()) << fileText(folder / "out.sqd");
        for (const auto& c : back[i].coords) {
            EXPECT_EQ(c.x, expected[i][0]);
            EXPECT_EQ(c.y, expected[i][1]);
        }
    }
    EXPECT_EQ(r.log.count(sicadWriterBase + sicadNoteGeometryDropped), 0);
}

// Texts and numbers are written so that the reader gives back the same value.
TEST(SICADWriterTest, WrittenValuesReadBackUnchanged)
{
    // The texts are those a reader could misread: apostrophes alone, doubled or around a word,
    // leading blanks, and words that begin with Z, one of them in the numeric attribute sicad_H.
    // Each feature carries one value. A plain text is among them as a control.
    const struct {
        const char* name;
        std::string value;
    } texts[] = {
        {"sicad_TXT", "it's 'quoted'"}, {"sicad_TXT", "'"},     {"sicad_TXT", "  indented"},
        {"sicad_NAM", "ZAUN"},          {"sicad_H", "Z4110"},    {"sicad_ORT", "Z12"},
        {"sicad_TXT", "''"},            {"sicad_TXT", "plain"},
    };
    // Six decimals would turn -1e-9 into zero and cut 2600000.123456789, so these need more
    // digits. 1e20 tests a large magnitude, and -0.0 a sign that the value alone does not show.
    const std::pair<double, double> points[] = {{-1e-9, 2600000.123456789}, {1e20, 0.1}, {-0.0, 1.5}};
    TestFolder folder;
    WriterRun r;
    r.mapping = {{"SICAD_DEF", "TX01", "sicad_etyp", "sicad_TX", "sicad_TXT", "char(254)", "sicad_NAM", "char(8)",
                  "sicad_H", "number(16,4)", "sicad_ORT", "char(254)"},
                 {"SICAD_DATASET", (folder / "out.sqd").string()}};
    std::vector<MemoryFeature> input;
    for (const auto& t : texts)
        input.push_back(feature("TX01", VKX_GEOM_POINT, {{1, 2}}, {{t.name, t.value}}));
    for (const auto& p : points)
        input.push_back(feature("TX01", VKX_GEOM_POINT, {{p.first, p.second, 0}}));
    run(r, input);
    const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string());
    ASSERT_EQ(back.size(), input.size()) << fileText(folder / "out.sqd");
    // The reader gives attribute names without the prefix, and + 6 skips the six characters of
    // "sicad_", so "sicad_TXT" is looked up as "TXT". Each name in the table must therefore start
    // with that prefix.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_EQ(textOf(back[i], texts[i].name + 6), texts[i].value) << texts[i].name;
    for (std::size_t i = 0; i < std::size(points); ++i) {
        // The points were appended after the texts, so point i is feature 8 + i with the eight
        // texts above.
        const MemoryFeature& f = back[std::size(texts) + i];
        ASSERT_EQ(f.coords.size(), 1u);
        EXPECT_EQ(f.coords[0].x, points[i].first);
        // -0.0 and 0.0 compare equal, so a lost minus sign would slip through the comparison
        // before this one; signbit tells them apart.
        EXPECT_EQ(std::signbit(f.coords[0].x), std::signbit(points[i].first));
        EXPECT_EQ(f.coords[0].y, points[i].second);
    }
    EXPECT_NE(fileText(folder / "out.sqd").find("X 1.000000\r\nY 2.000000\r\n"), std::string::npos)
        << "six decimals where they hold the value";
}

// A long value goes to the file from where the writer holds it, not through the feature's text: it is
// written as a short one is, its line breaks as blanks, between apostrophes where it must be.
TEST(SICADWriterTest, LongValuesAreWrittenAsShortOnesAre)
{
    // Long enough to count as a long value, and made of one letter so that blanks and apostrophes
    // at its ends or in its middle are what the rows differ in.
    const std::string body(100000, 'a');
    const struct {
        // The second member is what the reader must give. CR LF turns into two blanks and a lone
        // LF into one, so body, CR LF, body, LF is expected as body, two blanks, body, one blank.
        // The other rows put blanks, an apostrophe or a line break at the ends of the value.
        std::string value, back;
    } texts[] = {
        {body, body},
        {"  " + body + "'", "  " + body + "'"},
        {body + "\r\n" + body + "\n", body + "  " + body + " "},
        {"\n" + body, " " + body},
    };
    TestFolder folder;
    WriterRun r;
    r.mapping = {{"SICAD_DEF", "TX01", "sicad_etyp", "sicad_TX", "sicad_TXT", "char(254)"},
                 {"SICAD_DATASET", (folder / "out.sqd").string()}};
    std::vector<MemoryFeature> input;
    for (const auto& t : texts)
        input.push_back(feature("TX01", VKX_GEOM_POINT, {{1, 2}}, {{"sicad_TXT", t.value}}));
    run(r, input);
    const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string());
    ASSERT_EQ(back.size(), input.size());
    // Compares inside EXPECT_TRUE, which reports just the index on failure; EXPECT_EQ would print
    // both texts of 100,000 characters or more.
    for (std::size_t i = 0; i < std::size(texts); ++i)
        EXPECT_TRUE(textOf(back[i], "TXT") == texts[i].back) << i;
}

// The reader makes the kind the feature type and keeps the element type in ETYP: that element type
// heads the written element when the destination type is that bare kind. A destination type of its
// own (a renamed type "LY02") is written as it is named, whatever element type the feature carries.
TEST(SICADWriterTest, ElementKeepsItsFullElementTypeOnlyUnderItsBareKind)
{
    // Under the bare kind "PK", an element type PK07 is taken over, while TX01 of another kind,
    // "PK 7" with a blank in it and an empty one fall back to "PK". With a type such as LY02 or
    // PK02 the carried element type has no effect on the header.
    const struct {
        const char* type;
        int geometry;
        const char* etyp;
        const char* header;
    } cases[] = {{"PK", VKX_GEOM_POINT, "PK07", "ETYP=PK07 "},     {"PK", VKX_GEOM_POINT, "TX01", "ETYP=PK "},
                 {"PK", VKX_GEOM_POINT, "PK 7", "ETYP=PK "},       {"PK", VKX_GEOM_POINT, "", "ETYP=PK "},
                 {"OB", VKX_GEOM_UNDEFINED, "OB01", "ETYP=OB01 "}, {"LY02", VKX_GEOM_LINE, "LY01", "ETYP=LY02 "},
                 {"PK02", VKX_GEOM_POINT, "PK07", "ETYP=PK02 "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.etyp);
        TestFolder folder;
        WriterRun r;
        // The kind reference is made from the first two letters of the type, so "LY02" is defined
        // as sicad_LY.
        r.mapping = {{"SICAD_DEF", c.type, "sicad_etyp", std::string("sicad_") + std::string(c.type, 2)},
                     {"SICAD_DATASET", (folder / "out.sqd").string()}};
        // Gives the geometry the vertices it needs: none for the undefined one, one for a point,
        // two for a line.
        std::vector<std::array<double, 3>> points;
        if (c.geometry != VKX_GEOM_UNDEFINED)
            points = {{1, 2}};
        if (c.geometry == VKX_GEOM_LINE)
            points.push_back({3, 4});
        run(r, {feature(c.type, c.geometry, points, {{"ETYP", std::string(c.etyp)}})});
        // The CR LF in front ties the match to the start of a line. The blank at the end of each
        // expected header matters as much: without it "ETYP=PK" would also be found in
        // "ETYP=PK07".
        EXPECT_NE(fileText(folder / "out.sqd").find(std::string("\r\n") + c.header), std::string::npos)
            << fileText(folder / "out.sqd");
    }
}

TEST(SICADWriterTest, ObjectWritesEachPartUnderItsOwnType)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DEF", "OB01", "sicad_etyp", "sicad_OB", "sicad_ONR", "char(8)"});
    // The percent sign makes the value a reference: the text is taken from the attribute "label".
    // For the part below, that is attributes{0}.label, so TXT becomes "Haus".
    r.mapping.push_back({"SICAD", "TX01", "sicad_TXT", "%label"});
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // An aggregate of one point part: the part header (code, count), then its coordinate.
    MemoryFeature object = feature("OB01", VKX_GEOM_AGGREGATE, {{VKX_GEOM_POINT, 1}, {5, 6}},
                                   {{"sicad_ONR", std::string("7")},
                                    {"attributes{0}.type", std::string("TX01")},
                                    {"attributes{0}.label", std::string("Haus")}});
    // The part's type comes from attributes{0}.type, which is why it is written as TX01 and picks
    // up the definition and the value line of that type, while the object itself stays OB01 with
    // its own ONR.
    run(r, {object});
    ASSERT_EQ(r.openStatus, 0);
    // The object stands at level 1 with ENUM 1 and its part at level 2 with ENUM 2. The object has
    // no coordinates of its own here, so its record has no X and Y. The part closes with its
    // separator, and one more separator line ends the file.
    EXPECT_EQ(fileText(folder / "out.sqd"), std::string(52, '*') + "\r\n"
                                                "ETYP=OB01 STU=1 ENUM=1 EB=1 SM=1 ST=4\r\n"
                                                "ONR 7\r\n*\r\n"
                                                "ETYP=TX01 STU=2 ENUM=2 EB=1 SM=1 ST=4\r\n"
                                                "X 5.000000\r\nY 6.000000\r\nTXT Haus\r\n*\r\n*\r\n");
}

// An object read from SICAD keeps its position and its members: they follow it at their own levels,
// and read back as they were read.
TEST(SICADWriterTest, ObjectKeepsItsPositionAndItsMembers)
{
    const std::vector<MemoryFeature> source = readSet(fixturePath("object.sqd"));
    ASSERT_EQ(source.size(), 4u);
    EXPECT_EQ(source[0].featureType, "OB");
    EXPECT_EQ(source[0].geometryType, VKX_GEOM_POINT);
    TestFolder folder;
    WriterRun r;
    r.mapping = {{"SICAD_DEF", "OB", "sicad_etyp", "sicad_OB", "sicad_ONR", "char(8)"},
                 {"SICAD_DEF", "PK", "sicad_etyp", "sicad_PK"},
                 {"SICAD_DEF", "LY", "sicad_etyp", "sicad_LY", "sicad_NAM", "char(8)"},
                 {"SICAD_DEF", "TX", "sicad_etyp", "sicad_TX", "sicad_TXT", "char(254)"},
                 {"SICAD_DATASET", (folder / "out.sqd").string()}};
    // The features go in exactly as they were read, with the levels and numbers they carry, and in
    // the order of the fixture. That order is what places the members under their object.
    run(r, source);
    ASSERT_EQ(r.openStatus, 0);
    const std::string text = fileText(folder / "out.sqd");
    EXPECT_NE(text.find("ETYP=OB01 STU=1 ENUM=1 EB=1 SM=1 ST=4\r\nX 100.000000\r\nY 200.000000\r\nONR 7\r\n*\r\n"),
              std::string::npos)
        << text;
    // The members PK01 and LY01 are at level 2 and the line's end points one level lower, at 3.
    // TX01 is back at level 1: what follows an object is not drawn under it unless its own level
    // says so.
    for (const char* header : {"ETYP=PK01 STU=2 ", "ETYP=LY01 STU=2 ", "ETYP=PG STU=3 ", "ETYP=TX01 STU=1 "})
        EXPECT_NE(text.find(header), std::string::npos) << header << "\n" << text;
    const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string());
    ASSERT_EQ(back.size(), source.size()) << text;
    for (std::size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE(source[i].featureType);
        EXPECT_EQ(back[i].featureType, source[i].featureType);
        EXPECT_EQ(back[i].geometryType, source[i].geometryType);
        EXPECT_EQ(textOf(back[i], "STU"), textOf(source[i], "STU"));
        ASSERT_EQ(back[i].coords.size(), source[i].coords.size());
        for (std::size_t k = 0; k < source[i].coords.size(); ++k) {
            EXPECT_EQ(back[i].coords[k].x, source[i].coords[k].x);
            EXPECT_EQ(back[i].coords[k].y, source[i].coords[k].y);
        }
    }
}

// Only what follows an object in the source's order is its member: a level carried out of that order
// (features that a format between gathered by type) is written at the top level.
TEST(SICADWriterTest, MembersFollowTheirObjectInTheSourcesOrder)
{
    // One feature of a case, reduced to what decides its level: the type, the level it had in the
    // source and its number there.
    struct Element {
        const char* type;
        const char* stu; // "" carries none
        const char* number;
    };
    // In "members", the second object sits inside the first, its point goes to 3, and the point
    // after it returns to 2. In "numbers out of order", 5 and 6 follow an object numbered 9, so
    // they came before it in the source and go to the top. "No numbers" shows that missing numbers
    // do not prevent membership. In "no level", the point without a level also ends the object for
    // the one after it.
    const struct {
        const char* name;
        std::vector<Element> elements;
        std::vector<int> levels;
    } cases[] = {
        {"members", {{"OB", "1", "1"}, {"PK", "2", "2"}, {"OB", "2", "3"}, {"PK", "3", "4"}, {"PK", "2", "5"}},
         {1, 2, 2, 3, 2}},
        {"no object before", {{"PK", "2", "1"}, {"PK", "3", "2"}}, {1, 1}},
        {"numbers out of order", {{"OB", "1", "4"}, {"OB", "1", "9"}, {"PK", "2", "5"}, {"PK", "2", "6"}}, {1, 1, 1, 1}},
        {"a level not below", {{"OB", "2", "1"}, {"PK", "2", "2"}}, {1, 1}},
        {"no level", {{"OB", "1", "1"}, {"PK", "", "2"}, {"PK", "2", "3"}}, {1, 1, 1}},
        {"no numbers", {{"OB", "1", ""}, {"PK", "2", ""}}, {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        WriterRun r;
        r.mapping = {{"SICAD_DEF", "OB", "sicad_etyp", "sicad_OB"},
                     {"SICAD_DEF", "PK", "sicad_etyp", "sicad_PK"},
                     {"SICAD_DATASET", (folder / "out.sqd").string()}};
        std::vector<MemoryFeature> input;
        for (const Element& e : c.elements) {
            MemoryFeature f = feature(e.type, VKX_GEOM_POINT, {{1, 2}});
            // An empty string in the table means that the attribute is not set at all, which is
            // not the same as setting it to an empty text.
            if (*e.stu)
                f.setAttribute("STU", e.stu);
            if (*e.number)
                f.setAttribute("ENUM", e.number);
            input.push_back(f);
        }
        run(r, input);
        std::vector<int> levels;
        const std::string text = fileText(folder / "out.sqd");
        // Walks from header to header and collects the levels in file order. The search can rely
        // on CR LF before ETYP even for the first header, as the line of asterisks precedes it.
        // The + 5 skips " STU=", stoi stops at the blank behind the number, and ++at moves past
        // the match just handled.
        for (std::size_t at = 0; (at = text.find("\r\nETYP=", at)) != std::string::npos; ++at)
            levels.push_back(std::stoi(text.substr(text.find(" STU=", at) + 5)));
        EXPECT_EQ(levels, c.levels) << text;
    }
}

// SICAD sequential data is two-dimensional: the heights of three-dimensional features are left out,
// told for the first three features of each type and counted for all in the closing statistics.
TEST(SICADWriterTest, HeightsLeftOutAreToldAndCounted)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    std::vector<MemoryFeature> input;
    // Five points with a height of 400.5, of which the first three are to be told and the last two
    // merely counted.
    for (int i = 0; i < 5; ++i)
        input.push_back(feature("PK01", VKX_GEOM_POINT, {{1.0 * i, 2, 400.5}}));
    MemoryFeature flat = feature("PK01", VKX_GEOM_POINT, {{9, 9, 0}});
    flat.setDimension(3); // three-dimensional, no height
    input.push_back(flat);
    // A single inner vertex with a height is enough for the line to count, once. The line after it
    // has no heights and must not count.
    input.push_back(feature("LY01", VKX_GEOM_LINE, {{0, 0, 0}, {1, 1, 3}, {2, 0, 0}}));
    input.push_back(feature("LY01", VKX_GEOM_LINE, {{0, 0}, {1, 1}}));
    run(r, input);
    ASSERT_EQ(r.openStatus, 0);
    std::vector<std::vector<std::string>> told;
    std::vector<std::pair<int, std::vector<std::string>>> statistics;
    for (const LoggedMessage& m : r.log.messages) {
        if (m.number == sicadWriterBase + sicadNoteHeightsLost) {
            EXPECT_EQ(m.level, VKX_LOG_WARN);
            told.push_back(m.params);
        }
        if (m.level == VKX_LOG_STATISTICS)
            statistics.emplace_back(m.number - sicadWriterBase, m.params);
    }
    const std::string further = " (further features of this type are only counted)";
    // The flat point is sixth and missing here, as a height of 0 loses nothing. The third PK01
    // message announces that later ones are only counted. The limit is kept per type: LY01, the
    // seventh feature, is still told although PK01 has used up its three.
    EXPECT_EQ(told, (std::vector<std::vector<std::string>>{
                        {"1", "PK01", ""}, {"2", "PK01", ""}, {"3", "PK01", further}, {"7", "LY01", ""}}));
    // Five points and one line make 6. The total comes first and then the types, LY01 before PK01,
    // although the points came first in the input.
    EXPECT_EQ(statistics, (std::vector<std::pair<int, std::vector<std::string>>>{
                              {sicadNoteHeightsTotal, {"6"}},
                              {sicadNoteHeightsByType, {"LY01", "1"}},
                              {sicadNoteHeightsByType, {"PK01", "5"}}}));
    EXPECT_NE(fileText(folder / "out.sqd").find("X 4.000000\r\nY 2.000000\r\n"), std::string::npos)
        << "the point itself is written";
}

TEST(SICADWriterTest, GeometryThatCannotBePlacedIsLogged)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // Six features, of which three lose their geometry, each for a different reason and with a
    // different note. The TX01 with undefined geometry gives none of the three notes: it had
    // nothing to place, whereas a polygon without coordinates is logged.
    run(r, {feature("PK01", VKX_GEOM_POINT, {{1, 2}}), feature("PA01", VKX_GEOM_POINT, {{3, 4}}),
            feature("TX01", VKX_GEOM_UNDEFINED, {}), feature("TX01", VKX_GEOM_LINE, {{0, 0}, {1, 1}}),
            feature("FL01", VKX_GEOM_POLYGON, {{1, 1}, {1, 1}}), feature("FL01", VKX_GEOM_POLYGON, {})});
    EXPECT_EQ(r.log.count(sicadWriterBase + sicadNoteGeometryDropped), 1) << "the TX line";
    EXPECT_EQ(r.log.count(sicadWriterBase + sicadNoteShapeUnbuilt), 1) << "the FL whose ring is one point";
    EXPECT_EQ(r.log.count(sicadWriterBase + sicadNoteNoGeometry), 1) << "a polygon without coordinates (a NULL)";
    // The point carries no sicad_NAM, and the defined attribute still gets its line, with nothing
    // after the blank.
    EXPECT_NE(fileText(folder / "out.sqd").find("ETYP=PA01 STU=1 ENUM=2 EB=1 SM=1 ST=4\r\nNAM \r\nX 3.000000\r\nY 4.000000\r\n"),
              std::string::npos)
        << "a point kind without a layout of its own keeps its point";
    // Lost geometry is a matter for the log and not a failure: write returns 0 for these features,
    // and a caller that looks at the status alone does not learn of it.
    EXPECT_EQ(r.writeStatus, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    EXPECT_NE(fileText(folder / "out.sqd").find("ETYP=PK01 STU=1 ENUM=1 EB=1 SM=1 ST=4\r\nX 1.000000\r\nY 2.000000\r\n*\r\n"),
              std::string::npos);
}

TEST(SICADWriterTest, OpenFailsWithoutOutputAndKeepsOldFileOnRefusal)
{
    TestFolder folder;
    writeFile(folder / "old.sqd", "old");
    {
        WriterRun r;
        r.mapping = {{"SICAD_DEF", "XX01", "sicad_etyp", "sicad_XX"}, {"SICAD_DATASET", (folder / "old.sqd").string()}};
        run(r, {});
        // This status stands on its own, without sicadWriterBase added, unlike the other open
        // failures in this test. The definitions are judged before the output is touched, so the
        // old file keeps its text.
        EXPECT_EQ(r.openStatus, sicadDefinitionRefused);
        EXPECT_EQ(fileText(folder / "old.sqd"), "old");
    }
    {
        WriterRun r;
        r.mapping = kDefinitions;
        run(r, {});
        EXPECT_EQ(r.openStatus, sicadWriterBase + sicadNoteNoDataset);
    }
    {
        std::filesystem::create_directory(folder / "locked");
        // Mode 0500 lets the owner enter and list the folder but not create a file in it. Root is
        // not bound by the mode bits, so the result is checked for other users alone, and the mode
        // is set back afterwards in either case.
        chmod((folder / "locked").c_str(), 0500);
        WriterRun r;
        r.mapping = {{"SICAD_DATASET", (folder / "locked" / "out.sqd").string()}};
        run(r, {});
        if (geteuid() != 0) {
            EXPECT_EQ(r.openStatus, sicadWriterBase + sicadNoteCannotCreate);
            EXPECT_NE(r.log.find(sicadWriterBase + sicadNoteCannotCreate), nullptr);
        }
        chmod((folder / "locked").c_str(), 0700);
    }
    // A missing folder and /proc refuse a new file even to root, so these two are checked whoever
    // runs the test.
    for (const std::string& output : {(folder / "nofolder" / "out.sqd").string(), std::string("/proc/sicad-out.sqd")}) {
        SCOPED_TRACE(output);
        WriterRun r;
        r.mapping = {{"SICAD_DATASET", output}};
        run(r, {});
        EXPECT_EQ(r.openStatus, sicadWriterBase + sicadNoteCannotCreate) << "a folder nobody may write to";
    }
    {
        // The old file is far longer than the new output. If the new text were written over its
        // beginning, lower-case x would remain at the end, a letter that the new records do not
        // contain.
        writeFile(folder / "long.sqd", std::string(1000, 'x'));
        WriterRun r;
        r.mapping = kDefinitions;
        r.mapping.push_back({"SICAD_DATASET", (folder / "long.sqd").string()});
        run(r, {feature("TX01", VKX_GEOM_POINT, {{1, 2}})});
        EXPECT_EQ(fileText(folder / "long.sqd").find('x'), std::string::npos) << "an old file is emptied";
    }
}

// A disk that refuses bytes (here a file size limit, as a full disk would) fails the write or the
// close, says why, and leaves the old file whole with no temporary file beside it.
TEST(SICADWriterTest, ARefusedWriteIsReportedAndKeepsTheOldFile)
{
    TestFolder folder;
    writeFile(folder / "old.sqd", "old");
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "old.sqd").string()});
    std::vector<MemoryFeature> many;
    // A record here takes at least 112 bytes, so 2000 of them exceed 200,000 bytes against a limit
    // of 16,384. The limit is therefore hit in the middle of the run, while features are still
    // being written.
    for (int i = 0; i < 2000; ++i)
        many.push_back(feature("TX01", VKX_GEOM_POINT, {{1.0 * i, 2}}, {{"sicad_TXT", std::string(40, 't')}}));
    // A second result object, so that the statuses and messages of the short run do not mix with
    // those of the long one. Both runs aim at the same old file.
    WriterRun small;
    small.mapping = r.mapping;
    {
        // Holds for this block alone: the limit must be gone before the checks below. The first
        // run meets it during the writes; it is then lowered to 10 bytes, less than the opening
        // line of asterisks, for a run with a single feature.
        FileSizeLimit limit(16384);
        run(r, many);
        limit.set(10);
        run(small, {feature("TX01", VKX_GEOM_POINT, {{1, 2}})});
    }
    ASSERT_EQ(r.openStatus, 0);
    EXPECT_NE(std::find(r.writeStatus.begin(), r.writeStatus.end(), sicadWriterBase + sicadNoteWriteFailed),
              r.writeStatus.end());
    EXPECT_EQ(r.closeStatus, sicadWriterBase + sicadNoteWriteFailed);
    EXPECT_GE(r.log.count(sicadWriterBase + sicadNoteWriteFailed), 1);
    // The one record still fits into memory when write returns, so write reports success and the
    // error appears when close flushes. A caller that ignored the status of close would miss it.
    EXPECT_EQ(small.writeStatus, (std::vector<int>{0}));
    EXPECT_EQ(small.closeStatus, sicadWriterBase + sicadNoteWriteFailed) << "the failed flush at close";
    for (const WriterRun* run : {&r, &small}) {
        const auto failed = std::find_if(run->log.messages.begin(), run->log.messages.end(), [](const auto& m) {
            return m.number == sicadWriterBase + sicadNoteWriteFailed;
        });
        ASSERT_NE(failed, run->log.messages.end());
        // The last parameter is the system's own text for the error. It must still be EFBIG, the
        // cause of the first failure, and not some later error number from the clean-up.
        EXPECT_EQ(failed->params.back(), std::strerror(EFBIG));
    }
    EXPECT_EQ(fileText(folder / "old.sqd"), "old");
    // One entry in the folder, the old file itself. The new text was collected in another file,
    // which has to disappear when the run fails.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1) << "no temporary file left";
}

// Until the writer closes, the old file is there whole; an aborted or destroyed writer leaves it so.
TEST(SICADWriterTest, TheOutputReplacesTheOldFileOnlyWhenTheWriterCloses)
{
    TestFolder folder;
    const std::string out = (folder / "plan.sqd").string();
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "aborted" : "destroyed unclosed");
        writeFile(folder / "plan.sqd", "old");
        RecordingLog log;
        auto lines = kDefinitions;
        lines.push_back({"SICAD_DATASET", out});
        LineMapping mapping(lines);
        {
            SICADWriter writer(&log, &mapping, nullptr, "SICAD", "SICAD");
            tvvkxStringArray params;
            ASSERT_EQ(writer.open("ignored", params), 0);
            ASSERT_EQ(writer.write(feature("TX01", VKX_GEOM_POINT, {{1, 2}})), 0);
            // Looks at the file while the writer is open and has accepted a feature: a reader that
            // comes along now finds the old text, not a half-written one.
            EXPECT_EQ(fileText(folder / "plan.sqd"), "old");
            if (abort) {
                EXPECT_EQ(writer.abort(), 0);
            }
        }
        EXPECT_EQ(fileText(folder / "plan.sqd"), "old");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
    }
}

// A first volume replaces the whole set it began: the further volumes of the old set go when the new
// one is committed, and only then; a number after a gap was no volume of the set and stays.
TEST(SICADWriterTest, AFirstVolumeRemovesTheFurtherVolumesOfTheSetItReplaces)
{
    TestFolder folder;
    const std::string first = (folder / "set.001").string();
    // Volume 004 is missing, so the old set ends at 003 and 005 lies beyond the gap. The old
    // volumes hold a point at 9,9, so an old volume that was read along with the new one would add
    // features to the result.
    for (const char* volume : {"set.001", "set.002", "set.003", "set.005"})
        writeFile(folder / volume, "ETYP=PK01 STU=1 ENUM=9\nX 9\nY 9\n*\n");
    auto lines = kDefinitions;
    lines.push_back({"SICAD_DATASET", first});
    {
        // First an aborted run over the same files. It gets as far as a written feature, to show
        // that the removal is bound to close and not to open or write. The second run below then
        // starts from the untouched set.
        RecordingLog log;
        LineMapping mapping(lines);
        SICADWriter writer(&log, &mapping, nullptr, "SICAD", "SICAD");
        tvvkxStringArray params;
        ASSERT_EQ(writer.open("ignored", params), 0);
        ASSERT_EQ(writer.write(feature("PK01", VKX_GEOM_POINT, {{1, 2}})), 0);
        writer.abort();
        for (const char* volume : {"set.002", "set.003"})
            EXPECT_TRUE(std::filesystem::exists(folder / volume)) << "an aborted run leaves the old set whole";
    }
    WriterRun r;
    r.mapping = lines;
    // The last element, a point, ends without a separator of its own.
    run(r, {feature("PK01", VKX_GEOM_POINT, {{1, 2}}), feature("PG01", VKX_GEOM_POINT, {{3, 4}})});
    ASSERT_EQ(r.closeStatus, 0);
    EXPECT_FALSE(std::filesystem::exists(folder / "set.002"));
    EXPECT_FALSE(std::filesystem::exists(folder / "set.003"));
    EXPECT_TRUE(std::filesystem::exists(folder / "set.005"));
    std::vector<std::string> removed;
    for (const LoggedMessage& m : r.log.messages)
        if (m.number == sicadWriterBase + sicadNoteVolumeRemoved) {
            EXPECT_EQ(m.level, VKX_LOG_WARN) << "a file the user did not name";
            removed.push_back(m.params.at(0));
        }
    // The removed files are named in volume order, with the full path as first parameter. The
    // statistics line further down gives their number, "2".
    EXPECT_EQ(removed, (std::vector<std::string>{(folder / "set.002").string(), (folder / "set.003").string()}));
    const LoggedMessage* counted = r.log.find(sicadWriterBase + sicadNoteVolumesRemovedTotal);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->level, VKX_LOG_STATISTICS);
    EXPECT_EQ(counted->params, std::vector<std::string>{"2"});

    RecordingLog readLog;
    const auto back = readAll(first, readLog);
    ASSERT_EQ(back.features.size(), 2u) << "the new set alone";
    // A single volume is opened: with 002 and 003 gone, the reader has nothing to go on to after
    // 001, and the 005 that stayed is not taken for a continuation.
    EXPECT_EQ(readLog.count(sicadMsgVolumeOpened), 1);
    for (const LoggedMessage& m : readLog.messages)
        EXPECT_NE(m.level, VKX_LOG_WARN) << m.number << ": the file ends with a separator line";
}

// Further volumes are those beside the file the output replaces: written through a link (named like a
// first volume or not), the set beside the link's target loses its old further volumes, each named,
// and what lies beside the link stays. Volumes without an old first volume go too, named the same way.
TEST(SICADWriterTest, TheFurtherVolumesRemovedAreThoseOfTheRealFirstVolume)
{
    const std::string old = "ETYP=PK01 STU=1 ENUM=9\nX 9\nY 9\n*\n";
    struct Case {
        const char* name;
        const char* output;                   // below the test folder
        std::vector<const char*> volumes;      // old files
        std::vector<const char*> removed;      // of them
    } cases[] = {
        {"a link named like a first volume", "L/link.001", {"R/set.001", "R/set.002", "R/set.003", "L/link.002"},
         {"R/set.002", "R/set.003"}},
        {"a link of another name", "L/current.sqd", {"R/set.001", "R/set.002", "R/set.003"}, {"R/set.002", "R/set.003"}},
        {"no old first volume", "R/set.001", {"R/set.002", "R/set.003"}, {"R/set.002", "R/set.003"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        std::filesystem::create_directories(folder / "R");
        std::filesystem::create_directories(folder / "L");
        for (const char* volume : c.volumes)
            writeFile(folder / volume, old);
        // The link points to the first volume in R, so writing to it must replace R/set.001. In
        // the third case the output is a plain path in R and no link is made.
        if (std::string(c.output).starts_with("L/"))
            std::filesystem::create_symlink(folder / "R" / "set.001", folder / c.output);
        WriterRun r;
        r.mapping = kDefinitions;
        r.mapping.push_back({"SICAD_DATASET", (folder / c.output).string()});
        run(r, {feature("PK01", VKX_GEOM_POINT, {{1, 2}})});
        ASSERT_EQ(r.closeStatus, 0);
        std::vector<std::string> removed, named;
        // What was removed is found on the disk itself, by looking for each old volume afterwards,
        // and is then compared with what the log names. The first volume is replaced and not
        // removed, so it does not appear here.
        for (const char* volume : c.volumes)
            if (!std::filesystem::exists(folder / volume))
                removed.push_back(volume);
        for (const LoggedMessage& m : r.log.messages)
            if (m.number == sicadWriterBase + sicadNoteVolumeRemoved) {
                EXPECT_EQ(m.level, VKX_LOG_WARN);
                // The second parameter is the output as the user gave it, which is the link and
                // not the file it leads to. It connects the removal of an unnamed file with the
                // name the user knows.
                EXPECT_EQ(m.params.at(1), (folder / c.output).string());
                // The logged path is made relative to the folder so that it compares with the
                // short names of the table. The folder is resolved with canonical first, because
                // its own path may contain links, and a resolved and an unresolved path would not
                // share a beginning.
                named.push_back(std::filesystem::relative(m.params.at(0), std::filesystem::canonical(folder.path())));
            }
        EXPECT_EQ(removed, std::vector<std::string>(c.removed.begin(), c.removed.end()));
        EXPECT_EQ(named, removed);
        RecordingLog readLog;
        EXPECT_EQ(readAll((folder / "R" / "set.001").string(), readLog).features.size(), 1u)
            << "the new set alone";
    }
}

// A further volume the run may not remove (another user's in a sticky folder, which even the folder's
// owner and the administrator leave alone) keeps the writer from opening: the old set stays whole, the user's file
// untouched, instead of a new first volume standing beside it.
TEST(SICADWriterTest, AFurtherVolumeOfAnotherUserInAStickyFolderKeepsTheSetAsItWas)
{
    // Giving a file to another user takes root, and the account "nobody" has to exist. If either
    // is missing, the pointer is null and the test is skipped.
    const passwd* other = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (other == nullptr)
        GTEST_SKIP() << "a file of another user needs root to make";
    TestFolder folder;
    // Mode 01777 is writable for everyone and sticky, so nothing but ownership stands in the way.
    // The test runs as root, whom the system would normally let remove the file, so the refusal
    // must come from the writer's own look at the owner and the sticky bit.
    ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
    const std::string old = "ETYP=PK01 STU=1 ENUM=9\nX 9\nY 9\n*\n";
    for (const char* volume : {"set.001", "set.002"})
        writeFile(folder / volume, old);
    ASSERT_EQ(::chown((folder / "set.002").c_str(), other->pw_uid, other->pw_gid), 0);
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "set.001").string()});
    run(r, {feature("PK01", VKX_GEOM_POINT, {{1, 2}})});
    // The refusal comes at open, before a feature is written. Found out at close, it would be too
    // late: the first volume would be new and the second still old.
    EXPECT_EQ(r.openStatus, sicadWriterBase + sicadNoteCannotCreate);
    ASSERT_EQ(r.log.count(sicadWriterBase + sicadNoteVolumeNotOurs), 1);
    for (const LoggedMessage& m : r.log.messages) {
        if (m.number == sicadWriterBase + sicadNoteVolumeNotOurs) {
            // The third parameter gives the reason in words, with the number of the owner and not
            // the name.
            EXPECT_EQ(m.params.at(2), "it belongs to another user (uid " + std::to_string(other->pw_uid) +
                                          ") in a sticky folder");
        }
    }
    EXPECT_EQ(fileText(folder / "set.001"), old);
    EXPECT_EQ(fileText(folder / "set.002"), old);
    // Just the two old volumes are left: a refused open leaves no temporary file behind either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

// A value stands on one line: a line break in it is written as a blank, which is named; a tab, which a
// line holds, stays.
TEST(SICADWriterTest, LineBreaksWrittenAsBlanksAreNamed)
{
    // Each row becomes one feature. CR LF gives two blanks but a single message, and a tab, inside
    // the value or at its start, is returned unchanged and not named.
    const struct {
        const char* value;
        const char* readBack;
        bool named;
    } cases[] = {
        {"Zeile1\nZeile2", "Zeile1 Zeile2", true},
        {"a\r\nb", "a  b", true},
        {"Tab\thier", "Tab\thier", false},
        {"\tfirst", "\tfirst", false},
        {"plain", "plain", false},
    };
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    std::vector<MemoryFeature> input;
    for (const auto& c : cases)
        input.push_back(feature("TX01", VKX_GEOM_POINT, {{1, 2}}, {{"sicad_TXT", std::string(c.value)}}));
    run(r, input);
    const std::vector<MemoryFeature> back = readSet((folder / "out.sqd").string());
    ASSERT_EQ(back.size(), std::size(cases));
    std::vector<std::vector<std::string>> named;
    for (const LoggedMessage& m : r.log.messages)
        if (m.number == sicadWriterBase + sicadNoteLineBreak) {
            EXPECT_EQ(m.level, VKX_LOG_WARN);
            named.push_back(m.params);
        }
    std::vector<std::vector<std::string>> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].value);
        EXPECT_EQ(textOf(back[i], "TXT"), cases[i].readBack);
        // The expected messages are built from the table in the same order: number of the feature
        // counted from 1, its type, and the attribute without its prefix. For the table above that
        // is "1" and "2" and nothing more.
        if (cases[i].named)
            expected.push_back({std::to_string(i + 1), "TX01", "TXT"});
    }
    EXPECT_EQ(named, expected);
}

// A feature whose type no definition line gives would lose every value but its geometry: it is refused
// with an error that names the type, as the mapping file must be mended.
TEST(SICADWriterTest, AFeatureOfATypeNoDefinitionGivesIsRefused)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // TX01 is defined and TX is not. The type is matched as a whole, so the definition of another
    // type of the same kind does not help. The good feature in front shows that the refusal
    // concerns one feature and not the run.
    run(r, {feature("TX01", VKX_GEOM_POINT, {{1, 2}}, {{"sicad_TXT", std::string("kept")}}),
            feature("TX", VKX_GEOM_POINT, {{3, 4}}, {{"TXT", std::string("Bahnhof")}, {"H", 2.5}})});
    EXPECT_EQ(r.writeStatus, (std::vector<int>{0, sicadWriterBase + sicadNoteNoDefinition}));
    const LoggedMessage* refused = r.log.find(sicadWriterBase + sicadNoteNoDefinition);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->params, (std::vector<std::string>{"TX", "SICAD_DEF"}));
    EXPECT_EQ(refused->level, VKX_LOG_FATAL);
    // The blank after TX matters, as the accepted feature's header begins with ETYP=TX01.
    EXPECT_EQ(fileText(folder / "out.sqd").find("ETYP=TX "), std::string::npos);
}

// A feature read from SICAD carries its element type: written as an element of another kind, it says so.
TEST(SICADWriterTest, AnElementWrittenAsAnotherKindThanItsSourceIsNamed)
{
    TestFolder folder;
    WriterRun r;
    r.mapping = kDefinitions;
    r.mapping.push_back({"SICAD_DEF", "OB02", "sicad_etyp", "sicad_OB", "sicad_SOURCE_TYPE", "char(254)"});
    r.mapping.push_back({"SICAD_DEF", "PK", "sicad_etyp", "sicad_PK"});
    r.mapping.push_back({"SICAD_DATASET", (folder / "out.sqd").string()});
    // The first and third carry an element type of another kind and are named. The second goes
    // from PK07 to PK, the same kind, and the fourth carries no element type at all, so neither
    // has anything to report.
    run(r, {feature("OB02", VKX_GEOM_POINT, {{1, 2}}, {{"ETYP", std::string("QQ01")}, {"sicad_SOURCE_TYPE", std::string("QQ")}}),
            feature("PK", VKX_GEOM_POINT, {{3, 4}}, {{"ETYP", std::string("PK07")}}),
            feature("PK01", VKX_GEOM_POINT, {{5, 6}}, {{"ETYP", std::string("TX01")}}),
            feature("PK01", VKX_GEOM_POINT, {{7, 8}})});
    std::vector<std::vector<std::string>> named;
    for (const LoggedMessage& m : r.log.messages)
        if (m.number == sicadWriterBase + sicadNoteKindChanged) {
            EXPECT_EQ(m.level, VKX_LOG_WARN);
            named.push_back(m.params);
        }
    EXPECT_EQ(named, (std::vector<std::vector<std::string>>{{"1", "OB02", "QQ01"}, {"3", "PK01", "TX01"}}));
    EXPECT_NE(fileText(folder / "out.sqd").find("ETYP=PK07 "), std::string::npos) << "a kind kept keeps its type";
}

// The engine reads a plug-in's standard output as part of its tagged log: the writer prints nothing
// there, in debug mode neither; what the debug mode tells is in the log.
TEST(SICADWriterTest, NothingGoesToStandardOutput)
{
    TestFolder folder;
    // Empties the buffer while standard output still leads to its old place; otherwise text
    // printed earlier by the test program would land in the captured file and fail the test.
    std::fflush(stdout);
    // Keeps a second descriptor on the real standard output, so that it can be put back at the
    // end. Both descriptors are checked before the redirection.
    const int saved = dup(STDOUT_FILENO);
    const int captured = ::open((folder / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(saved, 0);
    ASSERT_GE(captured, 0);
    dup2(captured, STDOUT_FILENO);
    RecordingLog log;
    {
        // The line SICAD_DEBUG needs no value to switch the debug mode on. This mapping serves the
        // closed and the aborted writer; the quiet one further down has a mapping without that
        // line.
        LineMapping mapping({{"SICAD_DEBUG"},
                             {"SICAD_DEF", "PK01", "sicad_etyp", "sicad_PK"},
                             {"SICAD_DATASET", (folder / "o.sqd").string()}});
        tvvkxStringArray params;
        params.append("SICAD");
        SICADWriter closed(&log, &mapping, nullptr, "SICAD", "SICAD");
        EXPECT_EQ(closed.open("x", params), 0);
        EXPECT_EQ(closed.write(feature("PK01", VKX_GEOM_POINT, {{1, 2}})), 0);
        closed.close();
        SICADWriter aborted(&log, &mapping, nullptr, "SICAD", "SICAD");
        aborted.open("y", params);
        aborted.abort();
        // The same calls without the debug mode, on the same log. The expected list below ends
        // with the second writer's abort, so this writer must add no free text to it. Closing
        // after the abort is included, as that call must not print either.
        LineMapping plain({{"SICAD_DEF", "PK01", "sicad_etyp", "sicad_PK"}, {"SICAD_DATASET", (folder / "p.sqd").string()}});
        SICADWriter quiet(&log, &plain, nullptr, "SICAD", "SICAD");
        quiet.open("z", params);
        quiet.write(feature("PK01", VKX_GEOM_POINT, {{1, 2}}));
        quiet.abort();
        quiet.close();
    }
    // Again a flush before the switch: anything the writers printed may still be in the buffer and
    // must reach the captured file, or it would escape the check. The writers are destroyed at the
    // end of the block above, so output from their destructors would be caught as well.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    ::close(saved);
    ::close(captured);
    EXPECT_EQ(fileText(folder / "stdout"), "");
    std::vector<std::string> told;
    for (const LoggedMessage& m : log.messages)
        if (m.number == sicadWriterBase + sicadWriterFreeText)
            told.push_back(m.params.at(0));
    // The order of the list is the order of the calls: five lines for the writer that was closed
    // and four for the one that was aborted, which was given no feature.
    EXPECT_EQ(told, (std::vector<std::string>{
                        "NULL Writer was opened with dataset `x'", "Additional Parameters were: ", "    `SICAD'",
                        "We were given a feature with feature type `PK01' and all we did was just log it",
                        "NULL Writer was CLOSED", "NULL Writer was opened with dataset `y'",
                        "Additional Parameters were: ", "    `SICAD'", "NULL Writer was ABORTED mid-stream"}));
}

TEST(SICADWriterTest, SparFormatAndIdentity)
{
    TestFolder folder;
    // There is no definition line at all, and open still succeeds, so definitions are needed by
    // the features that are written and not by the writer itself.
    LineMapping mapping({{"SICAD_SPAR_FORMAT", "YES"}, {"SICAD_DATASET", (folder / "o.sqd").string()}});
    RecordingLog log;
    SICADWriter writer(&log, &mapping, nullptr, "SICAD", "SICAD");
    tvvkxStringArray params;
    ASSERT_EQ(writer.open("x", params), 0);
    EXPECT_TRUE(writer.sparFormat());
    // The format and the banner are announced once each, at open. The numbers are used without
    // sicadWriterBase, unlike the writer's own notes in the other tests.
    EXPECT_EQ(log.count(sicadMsgSparFormat), 1);
    EXPECT_EQ(log.count(sicadMsgBanner), 1);
    EXPECT_EQ(writer.id(), 153029);
    // Closing without a single feature written is no error.
    EXPECT_EQ(writer.close(), 0);
}

} // namespace
