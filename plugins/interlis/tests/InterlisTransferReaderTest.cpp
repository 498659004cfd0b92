#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "InterlisTransferReader.h"
#include "MemoryFeature.h"
#include "RecordingLog.h"
#include "tvvkxFeature.h"

namespace {

const std::string kCode = "FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; TID = ANY; END.";

std::string model(const std::string& tables, const std::string& code = kCode)
{
    return "TRANSFER T; MODEL M TOPIC A = " + tables + " END A. END M. " + code;
}

std::string transfer(const std::string& table, const std::string& objects)
{
    return "SCNT\n////\nMTID T\nMODL M\nTOPI A\nTABL " + table + "\n" + objects + "\nETAB\nETOP\nEMOD\nENDE\n";
}

// A reader over two texts, with the engine feature behind the library feature.
struct Reader {
    RecordingLog log;
    InterlisTransferReader reader{&log};
    tvtString names[5] = {"ellipse_pax", "ellipse_sax", "ellipse_rot", "ellipse_stangle", "ellipse_swangle"};
    tvvkxFeature feature{names};
    bool opened = false;

    Reader(const std::string& modelText, const std::string& transferText, bool stroke = false, bool combine = false,
           double deviation = 0.5)
    {
        reader.setOptions(stroke, combine, deviation);
        opened = reader.openText(modelText, transferText);
    }

    // Every data feature up to the end, or up to the first failing status (kept in status).
    std::vector<MemoryFeature> all()
    {
        std::vector<MemoryFeature> features;
        for (int guard = 0; guard < 1000; ++guard) {
            MemoryFeature f;
            feature.attachForWriting(f);
            std::int32_t end = 0;
            status = reader.readFeature(feature, end);
            if (status != 0 || end)
                break;
            features.push_back(f);
        }
        return features;
    }
    std::vector<MemoryFeature> schema()
    {
        std::vector<MemoryFeature> features;
        std::int32_t first = 1;
        for (int guard = 0; guard < 100; ++guard) {
            MemoryFeature f;
            feature.attachForWriting(f);
            std::int32_t end = 0;
            status = reader.readSchemaFeature(feature, first, end);
            if (status != 0 || end)
                break;
            features.push_back(f);
        }
        return features;
    }
    int status = 0;
};

// A combining reader over one topic: a table and its line table, the line table before or after it,
// read to the end.
struct Combined : Reader {
    std::vector<MemoryFeature> features;

    Combined(const std::string& tables, const std::string& objects, const std::string& lines, bool linesFirst)
        : Reader(model(tables),
                 "SCNT\n////\nMTID T\nMODL M\nTOPI A\n" + (linesFirst ? lines + objects : objects + lines) +
                     "ETOP\nEMOD\nENDE\n",
                 false, true)
    {
        EXPECT_TRUE(opened);
        features = all();
        EXPECT_EQ(status, 0);
    }
};

std::string text(const MemoryFeature& f, const char* name)
{
    tvvkxString value;
    return f.getAttribute(name, value) ? value.c_str() : "<none>";
}

// The log's entries of one level, each as "number|parameter|...".
std::vector<std::string> logged(const RecordingLog& log, int level)
{
    std::vector<std::string> lines;
    for (const RecordingLog::Entry& e : log.entries) {
        if (e.level != level)
            continue;
        std::string line = std::to_string(e.number);
        for (const std::string& p : e.params)
            line += "|" + p;
        lines.push_back(line);
    }
    return lines;
}

} // namespace

TEST(InterlisTransferReaderTest, WordsKeywordsContinuationsAndTheUndefinedMark)
{
    Reader r(model("TABLE B = N: TEXT*3; NO IDENT END B;"),
             "SCNT\n////\nENDE\nMTID \\ \r\nCONT X1\n@ @@ a@ tabl\tx TABL\r\n\\abc \\ NOTCONT x\\\nCONT "
             "\\\nx CONT \\");
    ASSERT_TRUE(r.opened);
    tvtString word;
    std::vector<std::pair<int, std::string>> tokens;
    for (int code = r.reader.nextToken(word); code != ITF_FAILURE; code = r.reader.nextToken(word))
        tokens.emplace_back(code, word.c_str());
    // Only the mark as the last word of a line, with CONT opening the next, continues a record; a
    // word that begins with the mark, or the mark anywhere else, is a value.
    const std::vector<std::pair<int, std::string>> expected = {
        {ITF_MTID, "MTID"}, {ITF_WORD, "X1"},      {ITF_UNDEFINED, "@"}, {ITF_WORD, "@@"},   {ITF_WORD, "a@"},
        {ITF_WORD, "tabl\tx"}, {ITF_TABL, "TABL"}, {ITF_WORD, "\\abc"}, {ITF_WORD, "\\"},   {ITF_WORD, "NOTCONT"},
        {ITF_WORD, "x\\"},  {ITF_WORD, "CONT"},   {ITF_WORD, "\\"},    {ITF_WORD, "x"},      {ITF_WORD, "CONT"},
        {ITF_WORD, "\\"}};
    EXPECT_EQ(tokens, expected);
}

TEST(InterlisTransferReaderTest, ATextThatBeginsWithTheContinuationCharacterIsAValue)
{
    Reader r(model("TABLE B = N: TEXT*5; K: [0 .. 99]; NO IDENT END B;"),
             transfer("B", "OBJE 0 \\abc 40\nOBJE 1 \\ 41\nOBJE 2 x \\\nCONT 42"));
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(text(f[0], "N"), "\\abc");
    EXPECT_EQ(f[0].number("K"), 40.0);
    EXPECT_EQ(text(f[1], "N"), "\\");
    EXPECT_EQ(f[1].number("K"), 41.0);
    EXPECT_EQ(f[2].number("K"), 42.0);
}

// Whatever stops the walk after an object, every object read whole is delivered first; the next call
// reports the stop, and so does every call after it.
TEST(InterlisTransferReaderTest, EveryWholeObjectIsDeliveredBeforeTheReadStops)
{
    const std::string points = "TABLE B = P: COORD2 0 0 10 10; NO IDENT END B;";
    const std::string surfaces = "TABLE B = S: SURFACE WITH (STRAIGHTS) VERTEX COORD2 0 0 10 10; NO IDENT END B;";
    const std::string head = "SCNT\n////\nMTID T\nMODL M\nTOPI A\nTABL B\n";
    struct Case {
        const char* name;
        std::string tables;
        std::string transfer;
        int reason;
    } cases[] = {
        {"a table the model lacks", points, head + "OBJE 1 1 1\nOBJE 2 5 5\nETAB\nTABL Z\nOBJE 3 9 9\n", 702110},
        {"a topic the model lacks", points, head + "OBJE 1 1 1\nOBJE 2 5 5\nETAB\nETOP\nTOPI Z\n", 702110},
        {"the file ends after the last point", points, head + "OBJE 1 1 1\nOBJE 2 5 5", 702111},
        {"MOTR records follow", points, head + "OBJE 1 1 1\nOBJE 2 5 5\nETAB\nMOTR\n", 702112},
        {"the surface file ends after its last ring", surfaces,
         "SCNT\n////\nMTID T\nMODL M\nTOPI A\nTABL B_S\nOBJE 1 7\nSTPT 0 0 LIPT 1 0 LIPT 1 1 LIPT 0 0 ELIN\n"
         "OBJE 2 8\nSTPT 5 5 LIPT 6 5 LIPT 6 6 LIPT 5 5 ELIN\n",
         702111},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(model(c.tables), c.transfer);
        ASSERT_TRUE(r.opened);
        const std::vector<MemoryFeature> f = r.all();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[1].getXCoordinate(0), 5.0);
        EXPECT_EQ(r.status, 702001);
        EXPECT_TRUE(r.log.has(c.reason));
        EXPECT_TRUE(r.log.has(702049));
        r.all();
        EXPECT_EQ(r.status, 702001) << "the stop is reported again";
    }
}

// Combined, a surface's boundary lines come as its line table's features with the "_SURF" name, their
// shapes and the object they bound, whichever table comes first; the table's objects come without
// geometry. The line table's schema feature carries the two surface factories.
TEST(InterlisTransferReaderTest, CombinedSurfacesAreTheirBoundaryLinesForTheFactories)
{
    const std::string tables =
        "TABLE B = N: TEXT*5; S: SURFACE WITH (STRAIGHTS) VERTEX COORD2 0 0 100 100; NO IDENT END B;";
    const std::string objects = "TABL B\nOBJE 7 outer\nETAB\n";
    const std::string lines = "TABL B_S\nOBJE 1 7\nSTPT 0 0 LIPT 10 0 LIPT 10 10 LIPT 0 0 ELIN\nETAB\n";
    for (const bool linesFirst : {false, true}) {
        SCOPED_TRACE(linesFirst ? "line table first" : "line table after its table");
        Combined r(tables, objects, lines, linesFirst);
        const std::vector<MemoryFeature>& f = r.features;
        ASSERT_EQ(f.size(), 2u);
        const MemoryFeature& object = f[linesFirst ? 1 : 0];
        const MemoryFeature& line = f[linesFirst ? 0 : 1];
        EXPECT_EQ(object.featureType, "A_B");
        EXPECT_EQ(text(object, "N"), "outer");
        EXPECT_EQ(object.numCoords(), 0);
        EXPECT_EQ(line.featureType, "A_B_S_SURF");
        EXPECT_EQ(line.geometryType, VKX_GEOM_LINE);
        EXPECT_EQ(text(line, "B"), "7") << "the object it bounds";
        EXPECT_EQ(text(line, "interlis_type"), "<none>") << "the shape alone";
        EXPECT_EQ(text(line, "radius"), "<none>");
    }
    Combined r(tables, objects, lines, false);
    const std::vector<MemoryFeature> s = r.schema();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(text(s[0], "vkx_geometry{0}"), "interlis_none");
    EXPECT_EQ(s[1].featureType, "A_B_S");
    EXPECT_EQ(text(s[1], "vkx_geometry{0}"), "interlis_region");
    EXPECT_EQ(text(s[1], "vkx_factory{0}"),
              "PolygonFactory|||INPUT FEATURE_TYPE A_B_S_SURF|||GROUP_BY B|||VERTEX_NODED|||"
              "OUTPUT POLYGON FEATURE_TYPE A_B_S_POLY interlis_type interlis_region|||"
              "OUTPUT LINE FEATURE_TYPE A_B_S_POLY_ERROR interlis_type interlis_polyline");
    EXPECT_EQ(text(s[1], "vkx_factory{1}"), "DonutFactory|||INPUT FEATURE_TYPE A_B_S_POLY|||DROP_HOLES |||"
                                            "GROUP_BY B|||OUTPUT DONUT FEATURE_TYPE A_B_S|||"
                                            "OUTPUT POLYGON FEATURE_TYPE A_B_S");
}

// Combined, an area's centroids come as <table>_RAW with their object's values, its boundary lines as its
// line table's shapes; the table's schema feature is the area's, with the three area factories, the line
// table's its lines'.
TEST(InterlisTransferReaderTest, CombinedAreasAreTheirCentroidsAndBoundaryLinesForTheFactories)
{
    const std::string tables = "TABLE B = N: TEXT*5; G: AREA WITH (STRAIGHTS) VERTEX COORD2 0 0 100 100 "
                               "WITHOUT OVERLAPS > 0.05; NO IDENT END B;";
    Combined r(tables, "TABL B\nOBJE 1 a 6 6\nETAB\n",
               "TABL B_G\nOBJE 10\nSTPT 10 0 LIPT 0 0 LIPT 0 10 LIPT 10 10 LIPT 10 0 ELIN\nETAB\n", false);
    const std::vector<MemoryFeature>& f = r.features;
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].featureType, "A_B_RAW");
    EXPECT_EQ(f[0].geometryType, VKX_GEOM_POINT);
    EXPECT_EQ(text(f[0], "N"), "a");
    EXPECT_EQ(text(f[0], "interlis_type"), "interlis_point");
    EXPECT_EQ(f[1].featureType, "A_B_G");
    EXPECT_EQ(f[1].geometryType, VKX_GEOM_LINE);
    EXPECT_EQ(text(f[1], "interlis_type"), "<none>");

    const std::vector<MemoryFeature> s = r.schema();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].featureType, "A_B");
    EXPECT_EQ(text(s[0], "vkx_geometry{0}"), "interlis_region");
    EXPECT_EQ(text(s[0], "vkx_factory{1}"),
              "DonutFactory|||INPUT FEATURE_TYPE A_B_G_POLY|||INPUT FEATURE_TYPE A_B_RAW|||"
              "OUTPUT DONUT FEATURE_TYPE A_B_DONUT|||OUTPUT PIP FEATURE_TYPE A_B_PIP|||"
              "OUTPUT POINT FEATURE_TYPE A_B_POINT_ERROR|||OUTPUT POLYGON FEATURE_TYPE A_B_DONUT");
    EXPECT_EQ(text(s[0], "vkx_factory{2}"),
              "PIPComponentsFactory|||INPUT FEATURE_TYPE A_B_PIP|||OUTPUT POLYGON FEATURE_TYPE A_B");
    EXPECT_EQ(s[1].featureType, "A_B_G");
    EXPECT_EQ(text(s[1], "vkx_geometry{0}"), "interlis_polyline");
    EXPECT_EQ(text(s[1], "vkx_factory{0}"), "<none>");
}

TEST(InterlisTransferReaderTest, TheModelsUndefinedCharacterIsTheUndefinedMark)
{
    Reader r(model("TABLE B = N: TEXT*3; NO IDENT END B;",
                   "FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = 0x23, CONTINUE = DEFAULT; TID = ANY; END."),
             transfer("B", "OBJE 1 #\nOBJE 2 @"));
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_FALSE(f[0].has("N"));
    EXPECT_EQ(text(f[1], "N"), "@");
}

TEST(InterlisTransferReaderTest, ArcRadiusFollowsTheSweep)
{
    struct Case {
        const char* name;
        const char* line;
        std::vector<double> radii;
        std::vector<std::string> types;
    } cases[] = {
        {"straight", "STPT 0 0 LIPT 10 0 ELIN", {0}, {"interlis_polyline"}},
        {"half circle, clockwise", "STPT 0 0 ARCP 1 1 LIPT 2 0 ELIN", {-1}, {"interlis_arc"}},
        {"half circle, counter-clockwise", "STPT 0 0 ARCP 1 -1 LIPT 2 0 ELIN", {1}, {"interlis_arc"}},
        {"quarter circle, clockwise", "STPT 0 1 ARCP 0.6 0.8 LIPT 1 0 ELIN", {-1}, {"interlis_arc"}},
        {"straight, arc, straight", "STPT 0 0 LIPT 1 0 ARCP 2 -1 LIPT 3 0 LIPT 4 0 ELIN", {0, 1, 0},
         {"interlis_polyline", "interlis_arc", "interlis_polyline"}},
        {"collinear arc points become straights", "STPT 0 0 ARCP 1 0 LIPT 2 0 ELIN", {0}, {"interlis_polyline"}},
        {"a single point is no part", "STPT 5 5 ELIN", {0}, {"interlis_polyline"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(model("TABLE B = N: TEXT*3; L: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 -10 -10 10 10; "
                       "NO IDENT END B;"),
                 transfer("B", std::string("OBJE 1 first ") + c.line));
        ASSERT_TRUE(r.opened);
        const std::vector<MemoryFeature> f = r.all();
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(f.size(), c.radii.size());
        for (std::size_t i = 0; i < f.size(); ++i) {
            EXPECT_DOUBLE_EQ(f[i].number("radius"), c.radii[i]);
            EXPECT_EQ(text(f[i], "interlis_type"), c.types[i]);
            EXPECT_EQ(text(f[i], "N"), "first") << "every part carries the object's values";
            EXPECT_EQ(text(f[i], "interlis_oid"), "1");
        }
    }
}

// The points a stroked arc adds lie at heights between those of its start, middle and end point, in
// proportion to how far along the arc they lie.
TEST(InterlisTransferReaderTest, StrokedArcsTakeTheirHeightsFromTheArcsPoints)
{
    struct Case {
        const char* name;
        const char* line;
        double middle; // how far along the arc its middle point lies
    } cases[] = {
        {"middle point halfway", "STPT 1 0 10 ARCP 0 1 20 LIPT -1 0 30 ELIN", 0.5},
        {"middle point at a quarter", "STPT 1 0 10 ARCP 0.7071067812 0.7071067812 20 LIPT -1 0 30 ELIN", 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(model("TABLE B = L: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD3 -10 -10 0 10 10 100; "
                       "NO IDENT END B;"),
                 transfer("B", std::string("OBJE 1 ") + c.line), true, false, 0.001);
        ASSERT_TRUE(r.opened);
        const std::vector<MemoryFeature> f = r.all();
        ASSERT_EQ(f.size(), 1u);
        const MemoryFeature& arc = f[0];
        EXPECT_EQ(arc.dimension, 3);
        ASSERT_GT(arc.numCoords(), 10);
        EXPECT_EQ(arc.getZCoordinate(0), 10.0);
        EXPECT_EQ(arc.getZCoordinate(arc.numCoords() - 1), 30.0);
        for (int k = 1; k + 1 < arc.numCoords(); ++k) {
            const double t = std::atan2(arc.getYCoordinate(k), arc.getXCoordinate(k)) / 3.14159265358979323846;
            const double z = t <= c.middle ? 10.0 + 10.0 * t / c.middle : 20.0 + 10.0 * (t - c.middle) / (1.0 - c.middle);
            EXPECT_NEAR(arc.getZCoordinate(k), z, 1e-6) << k;
        }
    }
}

TEST(InterlisTransferReaderTest, TextsArriveAsUtf8AndANulByteIsNamed)
{
    Reader r(model("TABLE B = N: TEXT*20; W: OPTIONAL TEXT*5; NO IDENT END B;"),
             transfer("B", "OBJE 1 \xE4\xF6\xFC_\xE9 @\nOBJE \xC4x " + std::string("a\0b", 3) + " ok"));
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(text(f[0], "N"), "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA9");
    EXPECT_EQ(text(f[1], "interlis_oid"), "\xC3\x84x");
    EXPECT_EQ(text(f[1], "N"), "a\xEF\xBF\xBD" "b");
    EXPECT_EQ(text(f[1], "W"), "ok");
    ASSERT_TRUE(r.log.has(702117));
    EXPECT_EQ(r.log.find(702117)->params, (std::vector<std::string>{"N", "\xC3\x84x", "A_B", "8"}));
    EXPECT_EQ(r.log.find(702117)->level, VKX_LOG_WARN) << "a character replaced";
}

// An attribute declared integer carries integers only: a word beyond 32 bits leaves it unset, and so
// does a transfer identifier beyond them where identifiers are numbers. A value outside its declared
// range is kept and named.
TEST(InterlisTransferReaderTest, IntegersStayIntegersAndValuesOutsideTheirRangeAreNamed)
{
    Reader r(model("TABLE B = E: (a, b, c); R: [0 .. 99]; D: DIM1 0.0 10.0; NO IDENT END B;",
                   "FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; TID = I32; END."),
             transfer("B", "OBJE 1 1 50 2.5\nOBJE 99999999999 7 500 12.5\nOBJE 3 99999999999 -1 -0.5"));
    ASSERT_TRUE(r.opened);
    std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(r.status, 0);
    std::erase_if(f, [](const MemoryFeature& o) { return o.featureType != "A_B"; });
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(std::get<int>(f[0].attribute("interlis_oid")), 1);
    EXPECT_FALSE(f[1].has("interlis_oid"));
    EXPECT_EQ(std::get<int>(f[1].attribute("E")), 7);
    EXPECT_EQ(f[1].number("R"), 500.0);
    EXPECT_EQ(f[1].number("D"), 12.5);
    EXPECT_FALSE(f[2].has("E"));
    EXPECT_EQ(f[2].number("R"), -1.0);

    std::vector<std::vector<std::string>> tooLarge;
    std::vector<std::vector<std::string>> outside;
    for (const RecordingLog::Entry& e : r.log.entries) {
        if (e.number == 702118)
            tooLarge.push_back(e.params);
        if (e.number == 702119)
            outside.push_back(e.params);
    }
    EXPECT_EQ(tooLarge, (std::vector<std::vector<std::string>>{{"99999999999", "interlis_oid", "99999999999", "A_B", "8"},
                                                               {"99999999999", "E", "3", "A_B", "9"}}));
    EXPECT_EQ(outside, (std::vector<std::vector<std::string>>{{"E", "99999999999", "A_B", "7", "0", "2"},
                                                              {"R", "99999999999", "A_B", "500", "0", "99"},
                                                              {"D", "99999999999", "A_B", "12.5", "0.0", "10.0"},
                                                              {"R", "3", "A_B", "-1", "0", "99"},
                                                              {"D", "3", "A_B", "-0.5", "0.0", "10.0"}}));
    EXPECT_FALSE(r.log.has(702113));
}

TEST(InterlisTransferReaderTest, StrokingWarnsOnceAboutATinyDeviation)
{
    Reader r(model("TABLE B = L: POLYLINE WITH (ARCS) VERTEX COORD2 -10 -10 10 10; NO IDENT END B;"),
             transfer("B", "OBJE 1 STPT 0 0 ARCP 1 1 LIPT 2 0 ELIN\nOBJE 2 STPT 0 0 ARCP 1 1 LIPT 2 0 ELIN"), true, false,
             0.0);
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(text(f[0], "interlis_type"), "interlis_polyline");
    EXPECT_GT(f[0].numCoords(), 3);
    std::vector<int> warnings;
    for (const auto& e : r.log.entries)
        if (e.number == 702064 || e.number == 702065)
            warnings.push_back(e.number);
    EXPECT_EQ(warnings, (std::vector<int>{702065, 702064, 702065}));
    EXPECT_EQ(r.log.find(702064)->params, std::vector<std::string>{"0.000000"});
}

TEST(InterlisTransferReaderTest, EachLineAttributeIsDeliveredUnderItsOwnSubFeature)
{
    Reader r(model("TABLE B = P: COORD2 0 0 100 100; L1: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 100 100; "
                   "L2: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 100 100; NO IDENT END B;"),
             transfer("B", "OBJE 1 5 5 STPT 0 0 LIPT 1 1 ELIN STPT 2 2 LIPT 3 3 LIPT 4 2 ELIN"));
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_EQ(f[0].featureType, "A_B");
    EXPECT_EQ(text(f[0], "interlis_type"), "interlis_point");
    EXPECT_EQ(f[1].featureType, "A_B_L1");
    EXPECT_EQ(f[1].numCoords(), 2);
    EXPECT_EQ(f[2].featureType, "A_B_L2");
    EXPECT_EQ(f[2].numCoords(), 3);
    EXPECT_DOUBLE_EQ(f[2].getXCoordinate(2), 4.0);
}

// A line whose vertices are all one point keeps that point: a line of one vertex, never a line without
// any.
TEST(InterlisTransferReaderTest, ALineOfOnePointKeepsItsPoint)
{
    const std::string tables = "TABLE B = L: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 100 100; NO IDENT END B;";
    for (const char* line : {"STPT 5 6 ELIN", "STPT 5 6 LIPT 5 6 LIPT 5 6 ELIN"}) {
        SCOPED_TRACE(line);
        Reader r(model(tables), transfer("B", std::string("OBJE 1 ") + line));
        ASSERT_TRUE(r.opened);
        const std::vector<MemoryFeature> f = r.all();
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].getGeometryType(), VKX_GEOM_LINE);
        ASSERT_EQ(f[0].numCoords(), 1);
        EXPECT_DOUBLE_EQ(f[0].getXCoordinate(0), 5.0);
        EXPECT_DOUBLE_EQ(f[0].getYCoordinate(0), 6.0);
    }
}

// Each part of a line carries the object's values; the first sets them before its own, the later ones
// after theirs. The line of one object never keeps vertices of the object before it, however long that
// line was, also where an arc was stroked.
TEST(InterlisTransferReaderTest, PartsCarryTheirValuesAndOnlyTheirOwnVertices)
{
    const std::string objects = "OBJE 1 a STPT 0 0 LIPT 1 0 ARCP 2 -1 LIPT 3 0 LIPT 4 0 LIPT 5 1 ELIN\n"
                                "OBJE 2 b STPT 10 10 LIPT 11 10 ELIN\n"
                                "OBJE 3 c STPT 0 0 ARCP 1 1 LIPT 2 0 ELIN\n"
                                "OBJE 4 d STPT 5 5 LIPT 6 5 LIPT 7 6 ELIN\n"
                                "OBJE 5 e STPT 0 0 LIPT 1 0 ARCP 2 -1 LIPT 3 0 LIPT 4 0 LIPT 5 1 ELIN";
    using Names = std::vector<std::string>;
    using Vertices = std::vector<std::pair<double, double>>;
    const auto vertices = [](const MemoryFeature& f) {
        Vertices v;
        for (int i = 0; i < f.numCoords(); ++i)
            v.emplace_back(f.getXCoordinate(i), f.getYCoordinate(i));
        return v;
    };
    for (const bool stroke : {false, true}) {
        SCOPED_TRACE(stroke ? "stroked" : "arcs");
        Reader r(model("TABLE B = N: TEXT*3; L: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 -10 -10 20 20; "
                       "NO IDENT END B;"),
                 transfer("B", objects), stroke);
        ASSERT_TRUE(r.opened);
        const std::vector<MemoryFeature> f = r.all();
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(f.size(), 9u);
        // Every part names its attributes in one order, the first part's: the object's values, its
        // identifier, then the part's own. Features of a type that keep one order of names are checked
        // against the destination's definition once, not again at each part that changed it.
        const Names first = {"N", "interlis_oid", "radius", "interlis_type"};
        EXPECT_EQ(f[0].order, first);
        EXPECT_EQ(f[2].order, first) << "a later part";
        EXPECT_EQ(f[3].order, first);
        EXPECT_EQ(f[5].order, first);
        ASSERT_GE(f[1].order.size(), first.size());
        EXPECT_EQ(Names(f[1].order.begin(), f[1].order.begin() + 4), first) << "the arc part, its own values behind";
        EXPECT_EQ(text(f[2], "N"), "a");
        EXPECT_EQ(text(f[2], "interlis_oid"), "1");
        EXPECT_EQ(f[2].featureType, "A_B");
        EXPECT_EQ(vertices(f[0]), (Vertices{{0, 0}, {1, 0}}));
        EXPECT_EQ(vertices(f[2]), (Vertices{{3, 0}, {4, 0}, {5, 1}}));
        EXPECT_EQ(vertices(f[3]), (Vertices{{10, 10}, {11, 10}}));
        EXPECT_EQ(vertices(f[5]), (Vertices{{5, 5}, {6, 5}, {7, 6}}));
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(vertices(f[6 + i]), vertices(f[i])) << "the same line again";
            EXPECT_EQ(f[6 + i].order, f[i].order);
        }
        if (stroke) {
            EXPECT_GT(f[4].numCoords(), 3) << "the half circle of the third object, stroked";
        } else {
            EXPECT_EQ(text(f[4], "interlis_type"), "interlis_arc");
        }
    }
}

// The vertices of a line are read the same whether their coordinates are plain decimals, which the
// reader takes two at a time, or any other number form: lines that end, are cut short by a record, run
// over a continuation, hold an undefined or wrong coordinate or a record out of place give the same
// features and the same messages either way.
TEST(InterlisTransferReaderTest, LinesReadTheSameWhateverFormTheirCoordinatesTake)
{
    // Each coordinate after STPT, LIPT and ARCP written with a decimal point.
    const auto withDecimals = [](const std::string& text) {
        std::istringstream in(text);
        std::string out;
        std::string word;
        int coordinates = 0;
        char c = 0;
        while (in.get(c)) {
            if (c == ' ' || c == '\n' || c == '\r') {
                if (!word.empty()) {
                    const bool number = word.find_first_not_of("-0123456789") == std::string::npos;
                    out += word + (coordinates > 0 && number ? ".0" : "");
                    coordinates = word == "STPT" || word == "LIPT" || word == "ARCP" ? 2 : coordinates - 1;
                    word.clear();
                }
                out += c;
            } else {
                word += c;
            }
        }
        return out + word;
    };
    const char* lines[] = {
        "OBJE 1 a STPT 0 0 LIPT 10 0 LIPT 10 10 LIPT 20 10 ELIN\nOBJE 2 b STPT 5 5 LIPT 6 5 ELIN",
        "OBJE 1 a STPT 0 0\nLIPT 10 0\nLIPT 10 10\nOBJE 2 b STPT 5 5 LIPT 6 5 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 LIPT 10\nOBJE 2 b STPT 5 5 LIPT 6 5 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 \\\nCONT LIPT 10 10 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 \\\nCONT 5 LIPT 10 10 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 @ LIPT 10 10 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 LIPT 1x 10 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 ETAB 10 10 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 ARCP 15 5 LIPT 20 0 LIPT 30 0 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 LIPT 0 0 LIPT 5 5 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 LIPT 10 0 LIPT 5 0 LIPT 5 -5 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0 LIPT 10 10 LIPT 5 -5 ELIN",
        "OBJE 1 a STPT 0 0 LIPT 10 0",
    };
    const std::string tables =
        "TABLE B = N: TEXT*5; L: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 -100 -100 100 100; NO IDENT END B;";
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        Reader plain(model(tables), transfer("B", line));
        Reader decimal(model(tables), transfer("B", withDecimals(line)));
        ASSERT_EQ(plain.opened, decimal.opened);
        const std::vector<MemoryFeature> a = plain.all();
        const std::vector<MemoryFeature> b = decimal.all();
        EXPECT_EQ(plain.status, decimal.status);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(a[i].order, b[i].order);
            ASSERT_EQ(a[i].numCoords(), b[i].numCoords());
            for (int k = 0; k < a[i].numCoords(); ++k) {
                EXPECT_EQ(a[i].getXCoordinate(k), b[i].getXCoordinate(k));
                EXPECT_EQ(a[i].getYCoordinate(k), b[i].getYCoordinate(k));
            }
        }
        ASSERT_EQ(plain.log.entries.size(), decimal.log.entries.size());
        for (std::size_t i = 0; i < plain.log.entries.size(); ++i) {
            EXPECT_EQ(plain.log.entries[i].number, decimal.log.entries[i].number);
            EXPECT_EQ(plain.log.entries[i].level, decimal.log.entries[i].level);
        }
    }
}

// A record before a line's ELIN cuts the line short: it never takes the next object, keeps what it read
// of the line, and says so with the line of the transfer file where it was cut. A table's first few
// such lines are named, the rest counted at the end.
TEST(InterlisTransferReaderTest, ALineCutShortKeepsItsVerticesAndIsNamed)
{
    const std::string tables =
        "TABLE B = N: TEXT*5; L: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 0 0 100 100; NO IDENT END B;";
    struct Case {
        const char* name;
        const char* cut; // the first object's line, cut by the second object
        int coordinates; // of the first object's feature
        const char* kept;
    } cases[] = {
        {"after two vertices", "STPT 0 0\nLIPT 1 1\n", 2, "its parts up to there are kept (2 vertices)"},
        {"inside a vertex", "STPT 0 0\nLIPT 1 1\nLIPT 2\n", 2, "its parts up to there are kept (2 vertices)"},
        {"after an arc's middle point", "STPT 0 0\nLIPT 1 0\nARCP 2 1\n", 2,
         "its parts up to there are kept (2 vertices)"},
        {"after its start point", "STPT 0 0\n", 0, "nothing of it is kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(model(tables), transfer("B", std::string("OBJE 1 one\n") + c.cut + "OBJE 2 two STPT 0 0 LIPT 2 2 ELIN"));
        ASSERT_TRUE(r.opened);
        const std::vector<MemoryFeature> f = r.all();
        ASSERT_EQ(r.status, 0);
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(f[0].numCoords(), c.coordinates);
        EXPECT_EQ(text(f[1], "N"), "two");
        EXPECT_DOUBLE_EQ(f[1].getXCoordinate(1), 2.0);
        const RecordingLog::Entry* cut = r.log.find(702140);
        ASSERT_NE(cut, nullptr);
        const std::string line = std::to_string(8 + std::count(c.cut, c.cut + std::strlen(c.cut), '\n'));
        EXPECT_EQ(cut->params, (std::vector<std::string>{"L", "1", "A_B", line, "OBJE", c.kept}));
        EXPECT_EQ(cut->level, VKX_LOG_WARN);
        EXPECT_EQ(r.log.find(702142)->params, (std::vector<std::string>{"A_B", "1"}));
    }

    // an object without its line block has no line, and nothing is cut
    Reader bare(model(tables), transfer("B", "OBJE 1 one OBJE 2 two STPT 0 0 LIPT 2 2 ELIN"));
    ASSERT_EQ(bare.all().size(), 2u);
    EXPECT_FALSE(bare.log.has(702140));

    std::string objects;
    for (int i = 1; i <= 5; ++i)
        objects += "OBJE " + std::to_string(i) + " x STPT 0 0 LIPT 1 1\n";
    Reader many(model(tables), transfer("B", objects));
    ASSERT_EQ(many.all().size(), 5u);
    EXPECT_EQ(std::count_if(many.log.entries.begin(), many.log.entries.end(),
                            [](const RecordingLog::Entry& e) { return e.number == 702140; }),
              3);
    EXPECT_EQ(many.log.find(702142)->params, (std::vector<std::string>{"A_B", "5"}));
    EXPECT_EQ(many.log.find(702142)->level, VKX_LOG_STATISTICS);
}

// A word inside a line that is no record of a line, or a vertex that is no point, fails the read with
// the line of the transfer file and the reason.
TEST(InterlisTransferReaderTest, ALineThatCannotBeReadNamesWhereAndWhy)
{
    const std::string tables =
        "TABLE B = N: TEXT*5; L: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 0 0 100 100; NO IDENT END B;";
    struct Case {
        const char* line;
        std::string record; // on line 9 of the file, after STPT 0 0 on line 8
        const char* why;
    } cases[] = {
        {"garbage", "xx yy", "`xx' stands where STPT, LIPT, ARCP or ELIN belongs"},
        {"a record of areas", "PERI", "`PERI' stands where STPT, LIPT, ARCP or ELIN belongs"},
        {"a coordinate that is no number", "LIPT 1 y", "the coordinate `y' is no number"},
        {"an undefined coordinate", "LIPT @ 1", "a coordinate is undefined"},
        {"an arc without its end", "ARCP 1 1 ELIN", "`ELIN' stands where the end point of an arc belongs"},
        {"the end of the file", "LIPT 1", "the transfer file ends inside it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const bool ends = std::string(c.why) == "the transfer file ends inside it";
        const std::string itf = "SCNT\n////\nMTID T\nMODL M\nTOPI A\nTABL B\nOBJE 7 seven\nSTPT 0 0\n" + c.record +
                                (ends ? "" : "\nLIPT 3 3\nELIN\nETAB\nETOP\nEMOD\nENDE\n");
        Reader r(model(tables), itf);
        ASSERT_TRUE(r.opened);
        r.all();
        EXPECT_EQ(r.status, 702040);
        const RecordingLog::Entry* why = r.log.find(702141);
        ASSERT_NE(why, nullptr);
        EXPECT_EQ(why->params, (std::vector<std::string>{"9", "L", "7", "A_B", c.why}));
        EXPECT_EQ(why->level, VKX_LOG_ERROR);
        EXPECT_TRUE(r.log.has(702040));
    }
}

TEST(InterlisTransferReaderTest, ValuesByKindAndTheBlankCharacter)
{
    Reader r(model("TABLE B = I: [0 .. 99]; D: DIM1 0.0 10.0; T: TEXT*10; W: DATE; E: (a, b (c, d)); "
                   "H: HALIGNMENT; NO IDENT END B;",
                   "FORMAT FREE; CODE BLANK = 0x5E, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; TID = I32; END."),
             transfer("B", "OBJE 017 08 2.5 aa_bb^cc 20240101 2 1"));
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(f.size(), 4u) << "three look-up features, then the object";
    EXPECT_EQ(f[0].featureType, "A_B_E_LUT");
    EXPECT_EQ(text(f[2], "interlis_value"), "b-d");
    const MemoryFeature& o = f[3];
    EXPECT_EQ(std::get<double>(o.attributes.at("I")), 8.0) << "a RANGE value is a number, 08 is eight";
    EXPECT_EQ(std::get<double>(o.attributes.at("D")), 2.5);
    EXPECT_EQ(text(o, "T"), "aa_bb cc") << "the model's blank character is replaced, not the underscore";
    EXPECT_EQ(text(o, "W"), "20240101");
    EXPECT_EQ(std::get<int>(o.attributes.at("E")), 2);
    EXPECT_EQ(std::get<int>(o.attributes.at("interlis_oid")), 17);
    EXPECT_EQ(text(o, "interlis_type"), "interlis_none");
}

// A value or coordinate word that is no number leaves its attribute or point unset and is named in the
// log; the object's other values are read.
TEST(InterlisTransferReaderTest, AWordThatIsNoNumberIsLeftUnsetAndNamed)
{
    const std::string tables = "TABLE B = D: DIM1 0.0 10.0; E: (a, b); P: COORD2 0 0 10 10; N: TEXT*5; NO IDENT END B;";
    for (const char* bad : {"2x", "3,5", "abc", "nan", "inf", "1e999", "-", "99999999999"}) {
        SCOPED_TRACE(bad);
        for (int column = 0; column < 3; ++column) {
            if (std::string(bad) == "99999999999" && column != 1)
                continue; // a number, only too large for an enumeration code
            std::string words[] = {"2.5", "1", "3 4"};
            words[column] = column == 2 ? std::string("1 ") + bad : bad;
            Reader r(model(tables), transfer("B", "OBJE 7 " + words[0] + " " + words[1] + " " + words[2] + " ok"));
            ASSERT_TRUE(r.opened);
            const std::vector<MemoryFeature> f = r.all();
            ASSERT_EQ(r.status, 0) << column;
            const MemoryFeature& o = f.back();
            EXPECT_EQ(o.attributes.count("D"), column == 0 ? 0u : 1u);
            EXPECT_EQ(o.attributes.count("E"), column == 1 ? 0u : 1u);
            EXPECT_EQ(o.geometryType, column == 2 ? 0 : 1);
            EXPECT_EQ(text(o, "N"), "ok");
            // a number only too large for 32 bits is named as such
            const RecordingLog::Entry* why = r.log.find(std::string(bad) == "99999999999" ? 702118 : 702113);
            ASSERT_NE(why, nullptr) << column;
            EXPECT_EQ(why->params.at(0), bad);
            EXPECT_EQ(why->params.at(1), column == 0 ? "D" : column == 1 ? "E" : "a coordinate");
            EXPECT_EQ(why->params.at(2), "7");
            EXPECT_EQ(why->params.at(3), "A_B");
        }
    }
}

// Damaged object records lose values; each loss is a WARN line naming the line of the transfer file
// (the first three of a table and message), and every one is counted at the end of the data: words
// no attribute takes (after an object's values or lines, or before a table's first object), a
// coordinate that is no number, a point with one coordinate undefined, an object cut short.
TEST(InterlisTransferReaderTest, DamagedObjectRecordsAreNamedAndCounted)
{
    const std::string tables = "TABLE B = N: TEXT*5; P: COORD2 0 0 10 10; NO IDENT END B; "
                               "TABLE C = L: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 10 10; NO IDENT END C;";
    const std::string itf = "SCNT\n////\nMTID T\nMODL M\nTOPI A\nTABL B stray\n"
                            "OBJE 1 a 1 2 EXTRA1 EXTRA2\n"  // line 7
                            "OBJE 2 b abc 2\n"
                            "OBJE 3 c 1 nan\n"
                            "OBJE 4 d inf 2\n"             // line 10
                            "OBJE 5 e 0x10 2\n"
                            "OBJE 6 f 1 @\n"
                            "OBJE 7 g 1\n"
                            "OBJE 8 h @ @ w1 w2 w3 w4 w5 w6 w7\n"
                            "ETAB\nTABL C\n"
                            "OBJE 9 x STPT 1 1 LIPT 2 2 ELIN y\n" // line 17
                            "ETAB\nETOP\nEMOD\nENDE\n";
    Reader r(model(tables), itf);
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(f.size(), 9u);
    EXPECT_EQ(f[0].geometryType, 1) << "the values before the extra words are kept";
    for (int i : {1, 2, 3, 4, 5, 6, 7})
        EXPECT_EQ(f[static_cast<std::size_t>(i)].geometryType, 0) << i;
    EXPECT_EQ(f[8].geometryType, 2);

    std::vector<std::string> warned;
    std::vector<std::string> counted;
    for (const RecordingLog::Entry& e : r.log.entries) {
        std::string line = std::to_string(e.number);
        for (const std::string& p : e.params)
            line += "|" + p;
        if (e.level == VKX_LOG_WARN)
            warned.push_back(line);
        if (e.number == 702152) {
            EXPECT_EQ(e.level, VKX_LOG_STATISTICS);
            counted.push_back(line);
        }
    }
    EXPECT_EQ(warned, (std::vector<std::string>{
                          "702150|6|the word `stray'|its TABL record|A_B",
                          "702150|7|the words `EXTRA1' `EXTRA2'|object 1|A_B",
                          "702113|abc|a coordinate|2|A_B|8",
                          "702113|nan|a coordinate|3|A_B|9",
                          "702113|inf|a coordinate|4|A_B|10",
                          "702151|6|A_B|12",
                          "702114|7|A_B|a coordinate|14",
                          "702150|14|the words `w1' `w2' `w3' `w4' `w5' and 2 more|object 8|A_B",
                          "702150|17|the words `x' `y'|object 9|A_C",
                      }))
        << r.log.text();
    EXPECT_EQ(counted, (std::vector<std::string>{"702152|702113|A_B|4", "702152|702114|A_B|1", "702152|702150|A_B|3",
                                                 "702152|702150|A_C|1", "702152|702151|A_B|1"}));
}

// An object record with fewer values than its table has attributes never takes the records that follow
// it: a structure record at the start of a line ends the object, the values left are missing. Inside a
// line, or after a continuation, a word spelled like a record is still a value.
TEST(InterlisTransferReaderTest, AShortObjectRecordNeverTakesTheNextRecords)
{
    const std::string tables = "TABLE B = N: TEXT*5; D: DIM1 0.0 10.0; P: COORD2 0 0 10 10; NO IDENT END B; "
                               "TABLE C = M: TEXT*5; NO IDENT END C;";
    const std::string itf = "SCNT\n////\nMTID T\nMODL M\nTOPI A\nTABL B\n"
                             "OBJE 1 ETAB 2.5 1 2\n"
                             "OBJE 2 aa \\\nCONT OBJE 1 2\n"
                             "OBJE 3 bb 3.5\n"
                             "OBJE 4 cc\r\n"
                             "ETAB\nTABL C\nOBJE 5 dd\nETAB\nETOP\nEMOD\nENDE\n";
    Reader r(model(tables), itf);
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(text(f[0], "N"), "ETAB");
    EXPECT_EQ(f[0].geometryType, 1);
    EXPECT_EQ(text(f[1], "D"), "<none>") << "OBJE after CONT is a value, and no number";
    EXPECT_EQ(f[1].geometryType, 1);
    EXPECT_EQ(std::get<double>(f[2].attributes.at("D")), 3.5);
    EXPECT_EQ(f[2].geometryType, 0);
    EXPECT_EQ(text(f[3], "N"), "cc");
    EXPECT_EQ(f[3].attributes.count("D"), 0u);
    EXPECT_EQ(f[4].featureType, "A_C");
    EXPECT_EQ(text(f[4], "M"), "dd");
    const RecordingLog::Entry* first = r.log.find(702114);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->params, (std::vector<std::string>{"3", "A_B", "a coordinate", "11"}));
}

// Damaged and unusual structures of a transfer file: what is read of them, what is named (WARN lines,
// each with its line of the file) and counted, and where the read stops. No object is lost unnamed.
TEST(InterlisTransferReaderTest, DamagedStructuresAreNamedAndNoObjectIsLostUnnamed)
{
    const std::string tables = "TABLE B = N: TEXT*5; NO IDENT END B;";
    const std::string head = "SCNT\nx\n////\nMTID T\nMODL M\nTOPI A\nTABL B\n";     // TABL on line 7
    const std::string objects = "OBJE 1 a\nOBJE 2 b\n";                          // lines 8, 9
    const std::string ends = "ETAB\nETOP\nEMOD\nENDE\n";
    struct Case {
        const char* name;
        std::string transfer;
        std::vector<std::string> names; // of the objects that arrive
        std::vector<std::string> warned;
        std::vector<std::string> counted;
        int status = 0;
    } cases[] = {
        {"an ENDE inside a table, objects after it", head + objects + "ENDE\nOBJE 3 c\nOBJE 4 d\n",
         {"a", "b", "c", "d"},
         {"702190|10|ENDE|table `B', topic `A', model `M'|ETAB, ETOP, EMOD", "702192|11|10|OBJE"},
         {"702194|702190|1", "702194|702192|1"}},
        {"a second transfer after the first", head + objects + ends + head + "OBJE 3 c\n" + ends,
         {"a", "b", "c"}, {"702192|14|13|SCNT"}, {"702194|702192|1"}},
        {"an object after ENDE", head + objects + ends + "OBJE 3 c\n", {"a", "b"},
         {"702192|14|13|OBJE"}, {"702194|702192|1"}, 702001},
        {"the comment's end moved behind the data", "SCNT\nx\nMTID T\nMODL M\nTOPI A\nTABL B\n" + objects + "////\n" + ends,
         {},
         {"702193|1|9|6|3|MTID", "702191|10|ETAB|table", "702191|11|ETOP|topic", "702191|12|EMOD|model"},
         {"702194|702191|3", "702194|702193|1"}},
        {"words after ENDE", head + objects + ends + "\n\nsome words\n", {"a", "b"},
         {"702192|16|13|some"}, {"702194|702192|1"}},
        {"blank lines after ENDE", head + objects + ends + "\n  \r\n\t\n\x1a", {"a", "b"}, {}, {}},
        {"a table without its ETAB", head + "OBJE 1 a\nTABL B\nOBJE 2 b\n" + ends, {"a", "b"},
         {"702190|9|TABL|table `B'|ETAB"}, {"702194|702190|1"}},
        {"a topic without its ETOP", head + objects + "ETAB\nTOPI A\nTABL B\nOBJE 3 c\n" + ends, {"a", "b", "c"},
         {"702190|11|TOPI|topic `A'|ETOP"}, {"702194|702190|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reader r(model(tables), c.transfer);
        ASSERT_TRUE(r.opened) << r.log.text();
        std::vector<std::string> names;
        for (const MemoryFeature& f : r.all())
            names.push_back(text(f, "N"));
        EXPECT_EQ(r.status, c.status) << r.log.text();
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(logged(r.log, VKX_LOG_WARN), c.warned);
        EXPECT_EQ(logged(r.log, VKX_LOG_STATISTICS), c.counted);
    }
    // An object after ENDE outside any table stops the read, naming its line.
    Reader after(model(tables), head + objects + ends + "OBJE 3 c\n");
    after.all();
    const RecordingLog::Entry* outside = after.log.find(702195);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->params, (std::vector<std::string>{"14"}));
    EXPECT_EQ(outside->level, VKX_LOG_ERROR);
}

// A line whose ELIN is missing ends where the next line of the object starts: each line keeps its own
// vertices, and the cut is named. A mandatory line that is missing is named too.
TEST(InterlisTransferReaderTest, ALineRecordBeforeThePreviousLineEndedStartsTheNextLine)
{
    const std::string tables = "TABLE B = N: TEXT*20; Verlauf: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 999 999; "
                               "Quelle: COORD2 0 0 999 999; "
                               "Ufer: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 0 0 999 999; NO IDENT END B;";
    const std::string object = "OBJE 7 Dorfbach 90 95\n"           // line 7
                               "STPT 100 100\nLIPT 200 150\n"      // Verlauf, its ELIN removed
                               "STPT 100 110\nLIPT 150 120\nARCP 160 125\nLIPT 170 140\nELIN\n" // STPT on line 10
                               "OBJE 9 Muehlebach 290 295\nSTPT 300 300\nLIPT 400 350\nELIN\nSTPT 300 310\nLIPT 400 360\nELIN\n";
    Reader r(model(tables), transfer("B", object));
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> f = r.all();
    ASSERT_EQ(r.status, 0) << r.log.text();
    std::vector<std::pair<std::string, int>> shapes;
    for (const MemoryFeature& feature : f)
        shapes.emplace_back(feature.featureType, feature.numCoords());
    EXPECT_EQ(shapes, (std::vector<std::pair<std::string, int>>{
                          {"A_B", 2}, {"A_B_Quelle", 1}, {"A_B_Ufer", 2}, {"A_B_Ufer", 1}, {"A_B", 2},
                          {"A_B_Quelle", 1}, {"A_B_Ufer", 2}}))
        << "Verlauf keeps its two vertices and Ufer gets its own";
    EXPECT_EQ(logged(r.log, VKX_LOG_WARN),
              (std::vector<std::string>{
                  "702140|Verlauf|7|A_B|10|STPT|its parts up to there are kept (2 vertices)"}));
    EXPECT_EQ(r.log.find(702142)->params, (std::vector<std::string>{"A_B", "1"}));

    // The only line of a table: the vertices after the second STPT belong to no attribute, and are named.
    const std::string one = "TABLE B = N: TEXT*5; L: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 99 99; NO IDENT END B;";
    Reader single(model(one), transfer("B", "OBJE 1 a STPT 0 0 LIPT 1 1\nSTPT 5 5 LIPT 6 6 ELIN\nOBJE 2 b STPT 0 0 LIPT 2 2 ELIN"));
    const std::vector<MemoryFeature> lines = single.all();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].numCoords(), 2);
    EXPECT_EQ(logged(single.log, VKX_LOG_WARN),
              (std::vector<std::string>{"702140|L|1|A_B|8|STPT|its parts up to there are kept (2 vertices)",
                                        "702150|8|the words `STPT' `5' `5' `LIPT' `6' and 2 more|object 1|A_B"}));

    // Missing mandatory lines are named, optional ones are not.
    const std::string kinds = "TABLE B = N: TEXT*5; L: POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 99 99; "
                              "O: OPTIONAL POLYLINE WITH (STRAIGHTS) VERTEX COORD2 0 0 99 99; NO IDENT END B;";
    Reader missing(model(kinds), transfer("B", "OBJE 1 a\nOBJE 2 b ELIN ELIN\nOBJE 3 c STPT 0 0 LIPT 1 1 ELIN ELIN"));
    ASSERT_EQ(missing.all().size(), 6u) << "a feature per line attribute";
    EXPECT_EQ(missing.status, 0);
    EXPECT_EQ(logged(missing.log, VKX_LOG_WARN),
              (std::vector<std::string>{"702196|8|L|1|A_B", "702196|8|L|2|A_B"}));
    EXPECT_EQ(logged(missing.log, VKX_LOG_STATISTICS), (std::vector<std::string>{"702152|702196|A_B|2"}));
}

TEST(InterlisTransferReaderTest, AnObjectOutsideATableIsAReadError)
{
    Reader r(model("TABLE B = N: TEXT*3; NO IDENT END B;"), "MTID T MODL M TOPI A OBJE 1 x ETOP EMOD ENDE");
    ASSERT_TRUE(r.opened);
    r.all();
    EXPECT_EQ(r.status, 702001);
    EXPECT_TRUE(r.log.has(702049));
}

TEST(InterlisTransferReaderTest, OpeningFailsOnAnUnknownModelOrTable)
{
    struct Case {
        const char* text;
        int message; // the message that says why
        const char* name;
    } cases[] = {
        {"MODL Other", 702110, "Other"}, {"MODL M TOPI Z", 702110, "Z"}, {"MODL M TOPI A TABL Z", 702110, "Z"},
        {"MOTR", 702112, nullptr},       {"MTID", 702111, nullptr},      {"", 702111, nullptr},
        {"\x01\xff garbage", 702111, nullptr}, {"SCNT no end", 702111, nullptr}, {"MODL M TOPI", 702111, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Reader r(model("TABLE B = N: TEXT*3; NO IDENT END B;"), c.text);
        EXPECT_FALSE(r.opened);
        const RecordingLog::Entry* why = r.log.find(c.message);
        ASSERT_NE(why, nullptr);
        if (c.name != nullptr) {
            EXPECT_EQ(why->params.at(1), c.name);
        }
    }
    Reader noObjects(model("TABLE B = N: TEXT*3; NO IDENT END B;"), "MODL M TOPI A TABL B ENDE");
    EXPECT_TRUE(noObjects.opened);
    EXPECT_TRUE(noObjects.all().empty());
}

TEST(InterlisTransferReaderTest, SchemaFeaturesInTableOrder)
{
    Reader r(model("TABLE B = K: (x, y); N: TEXT*30; V: DIM1 0.000 1000.000; J: (u); P: COORD2 0 0 1 1; "
                   "L: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 0 0 1 1; NO IDENT END B; "
                   "TABLE C = S: SURFACE WITH (STRAIGHTS) VERTEX COORD2 0 0 1 1; NO IDENT END C;"),
             transfer("B", ""), false, false);
    ASSERT_TRUE(r.opened);
    const std::vector<MemoryFeature> s = r.schema();
    ASSERT_EQ(r.status, 0);
    std::vector<std::string> types;
    for (const MemoryFeature& f : s)
        types.push_back(f.featureType);
    EXPECT_EQ(types, (std::vector<std::string>{"A_B_K_LUT", "A_B_J_LUT", "A_B", "A_B_L", "A_C", "A_C_S"}));
    EXPECT_EQ(text(s[0], "vkx_directive{0}"), "Lookup A_B_K_lookup ||| 0 x ||| 1 y");
    EXPECT_EQ(text(s[2], "N"), "char(30)");
    EXPECT_EQ(text(s[2], "V"), "decimal(8,3)");
    EXPECT_EQ(text(s[2], "interlis_oid"), "char(12)");
    EXPECT_EQ(text(s[2], "vkx_geometry{0}"), "interlis_point");
    EXPECT_EQ(text(s[3], "vkx_geometry{0}"), "interlis_arc");
    EXPECT_EQ(text(s[3], "ellipse_rot"), "float");
    EXPECT_EQ(text(s[3], "vkx_geometry{1}"), "interlis_polyline");
    EXPECT_FALSE(s[3].has("N")) << "attribute types only on the first sub-feature";
    EXPECT_EQ(text(s[4], "vkx_geometry{0}"), "interlis_none") << "a surface comes through its line table";
    EXPECT_FALSE(s[5].has("interlis_oid")) << "a surface line table has no identifier of its own";
    EXPECT_TRUE(r.log.has(702010));
    EXPECT_TRUE(r.log.has(702011));
}

// A dataset is its transfer file, in any case of its extension, or a name without an extension; the
// model file has the transfer file's base name. Another file is refused, also when a transfer file
// lies beside it, which is named.
TEST(InterlisTransferReaderTest, TheDatasetIsItsTransferFile)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "interlis_dataset_names" / "plan.daten";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* file : {"ortho.ili", "UPPER.ili", "PLAN.ILI", "lower.ILI", "both.ili", "both.ILI"})
        std::ofstream(dir / file) << model("TABLE B = N: TEXT*3; NO IDENT END B;");
    for (const char* file : {"ortho.itf", "UPPER.ITF", "PLAN.ITF", "lower.itf", "both.ITF"})
        std::ofstream(dir / file) << transfer("B", "OBJE 1 abc");
    std::ofstream(dir / "ortho.sqd") << "ETYP=PK01\n";
    // The model is looked for in the case of the transfer file's extension first, then in the other.
    struct Case {
        const char* dataset;
        const char* transfer; // read; nullptr: refused
        const char* model = nullptr;
    } cases[] = {{"ortho", "ortho.itf", "ortho.ili"},   {"ortho.itf", "ortho.itf", "ortho.ili"},
                 {"UPPER.ITF", "UPPER.ITF", "UPPER.ili"}, {"PLAN.ITF", "PLAN.ITF", "PLAN.ILI"},
                 {"PLAN.ILI", "PLAN.ITF", "PLAN.ILI"},   {"lower.itf", "lower.itf", "lower.ILI"},
                 {"both.ITF", "both.ITF", "both.ILI"},   {"ortho.ili", "ortho.itf", "ortho.ili"},
                 {"ortho.sqd", nullptr},                 {"other.xyz", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset);
        RecordingLog log;
        InterlisTransferReader reader(&log);
        const bool opened = reader.open((dir / c.dataset).string().c_str());
        EXPECT_EQ(opened, c.transfer != nullptr) << log.text();
        if (c.transfer != nullptr) {
            EXPECT_EQ(std::string(reader.transferPath().c_str()), (dir / c.transfer).string());
            EXPECT_EQ(std::string(reader.model().modelPath().c_str()), (dir / c.model).string());
            continue;
        }
        const RecordingLog::Entry* refused = log.find(702153);
        ASSERT_NE(refused, nullptr) << log.text();
        EXPECT_EQ(refused->params.at(0), (dir / c.dataset).string());
        const std::string beside = std::string(c.dataset).starts_with("ortho")
                                       ? "; the transfer file `" + (dir / "ortho.itf").string() + "' lies beside it"
                                       : "";
        EXPECT_EQ(refused->params.at(1), beside);
        EXPECT_FALSE(log.has(702071)) << "nothing else is opened";
    }
    std::filesystem::remove_all(dir.parent_path());
}

TEST(InterlisTransferReaderTest, NumbersReadLikeTheGeneralParser)
{
    struct Case {
        const char* word;
        double value;
    } cases[] = {
        {"600000.125", 600000.125}, {"-0.5", -0.5}, {"+3", 3.0}, {"0.1", 0.1}, {"123456.789", 123456.789},
        {"12.", 12.0}, {"1e5", 1e5}, {"2.5xyz", 2.5}, {"abc", 0.0}, {"", 0.0}, {"-", 0.0},
        {"1234567890123456.5", 1234567890123456.5}, {"0.000000000000001", 1e-15}, {"-600000.001", -600000.001},
        {"-.5", -0.5}, {".25", 0.25}, {"1.2.3", 1.2}, {"123456789012345", 123456789012345.0},
        {"99999999.99999", 99999999.99999}, {"0.1234567", 0.1234567},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(itfParseReal(c.word), c.value);
    }
}

// Plain decimals of up to 15 digits, wherever the point stands and whatever the sign, read exactly as the
// general parser reads them.
TEST(InterlisTransferReaderTest, PlainDecimalsReadExactlyAsTheGeneralParser)
{
    std::mt19937 random(4321);
    std::uniform_int_distribution<int> digitCount(1, 15);
    std::uniform_int_distribution<int> digit(0, 9);
    std::uniform_int_distribution<int> sign(0, 2);
    for (int round = 0; round < 20000; ++round) {
        const int n = digitCount(random);
        const int point = std::uniform_int_distribution<int>(0, n)(random);
        std::string word = sign(random) == 0 ? "-" : sign(random) == 0 ? "+" : "";
        for (int i = 0; i < n; ++i) {
            if (i == point && i > 0)
                word += '.';
            word += static_cast<char>('0' + digit(random));
        }
        SCOPED_TRACE(word);
        double general = 0.0;
        const char* first = word.data() + (word.front() == '+' ? 1 : 0);
        ASSERT_EQ(std::from_chars(first, word.data() + word.size(), general).ptr, word.data() + word.size());
        double value = 0.0;
        ASSERT_TRUE(itfReadReal(word, value));
        EXPECT_EQ(value, general);
        EXPECT_EQ(std::signbit(value), std::signbit(general));
    }
}
