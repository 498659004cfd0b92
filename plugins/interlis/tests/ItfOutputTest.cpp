// Features as transfer objects: values of every kind, identifiers, lines, arcs and surfaces, and what
// a failing value leaves in the transfer file.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>

#include "CoordSysManager.h"
#include "InterlisTransferReader.h"
#include "WriterHarness.h"
#include "tvvkxFeature.h"

namespace {

using ItfOutputTest = WriterTest;

MemoryFeature typed(const char* type)
{
    MemoryFeature f;
    f.setFeatureType(type);
    return f;
}

MemoryFeature flatPoint(const char* type, double x, double y)
{
    MemoryFeature f = pointFeature(type, x, y, 0);
    f.setDimension(2);
    return f;
}

TEST_F(ItfOutputTest, ValuesOfEveryKindInAttributeOrder)
{
    ASSERT_EQ(open({"INTERLIS_DEF T interlis_type interlis_point code char(5) n integer s smallint flag logical "
                    "x float d decimal(6,2) when date"}),
              0);
    MemoryFeature a = pointFeature("T", 1, 2, 3);
    a.setAttribute("interlis_oid", "A17");
    a.setAttribute("code", "ab cd fgh");
    a.setAttribute("n", 5);
    a.setAttribute("s", -3);
    a.setAttribute("flag", 1);
    a.setAttribute("x", 2.5);
    a.setAttribute("d", 3.14159);
    a.setAttribute("when", "20240131");
    EXPECT_EQ(write(a), 0);
    EXPECT_EQ(params(702063), "ab cd fgh|ab cd|code|T|5|");
    EXPECT_EQ(log.find(702063)->level, VKX_LOG_WARN) << "a text cut is a change to data";
    EXPECT_EQ(write(typed("T")), 0);
    MemoryFeature c = typed("T");
    c.setAttribute("interlis_oid", "two words");
    c.setAttribute("code", "ab  ");
    c.setAttribute("s", 40000);
    c.setAttribute("when", "2024-01-31");
    EXPECT_EQ(write(c), 0);
    EXPECT_EQ(params(702045), "s|2|T|40000|-32768|32767|it is written undefined|");
    EXPECT_EQ(params(702044), "2024-01-31|\n|");
    // Values lost are WARN lines, which a run counts.
    for (const int number : {702045, 702044}) {
        ASSERT_NE(log.find(number), nullptr);
        EXPECT_EQ(log.find(number)->level, VKX_LOG_WARN) << number;
    }
    MemoryFeature d = typed("T");
    d.setAttribute("interlis_oid", 42);
    EXPECT_EQ(write(d), 0);
    EXPECT_EQ(write(typed("T")), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("T"), "TABL T\r\n"
                          "OBJE A17 ab_cd 5 -3 1 2.500 3.14 20240131 1.000 2.000 3.000 \r\n"
                          "OBJE 1 @ @ @ @ @ @ @ @ @ @ \r\n"
                          "OBJE 2 ab__ @ @ @ @ @ @ @ @ @ \r\n"
                          "OBJE 42 @ @ @ @ @ @ @ @ @ @ \r\n"
                          "OBJE 3 @ @ @ @ @ @ @ @ @ @ \r\n"
                          "ETAB\r\n");
}

TEST_F(ItfOutputTest, LinesArcsAndLinesThatCannotBeWritten)
{
    ASSERT_EQ(open({"INTERLIS_DEF L interlis_type interlis_arc name char(4)"}), 0);
    EXPECT_EQ(write(lineFeature("L", {{0, 0}, {1, 0}, {2, 1}})), 0);
    // a clockwise arc keeps its direction: start, middle, end
    MemoryFeature arc = lineFeature("L", {{0, 0}, {1, 3}, {5, 5}, {9, 3}, {10, 0}});
    arc.setAttribute("radius", 5.0);
    EXPECT_EQ(write(arc), 0);
    // an arc given by its centre; the rotation as the reader names it
    MemoryFeature centred = flatPoint("L", 10, 10);
    centred.setAttribute("radius", 2.0);
    centred.setAttribute("ellipse_pax", 2.0);
    centred.setAttribute("ellipse_stangle", 0.0);
    centred.setAttribute("ellipse_swangle", 90.0);
    centred.setAttribute("ellipse_rot", 90.0);
    EXPECT_EQ(write(centred), 0);
    MemoryFeature two = lineFeature("L", {{0, 0}, {3, 4}});
    two.setAttribute("radius", 3.0);
    EXPECT_EQ(write(two), 0);
    EXPECT_EQ(params(702051), "LINESTRING|2|3.000000|");
    MemoryFeature point = pointFeature("L", 1, 1, 0);
    point.setAttribute("name", "pt");
    EXPECT_EQ(write(point), 0);
    EXPECT_EQ(params(702040), "L|point|");
    EXPECT_EQ(log.find(702040)->level, VKX_LOG_WARN) << "the point is lost: a warning";
    EXPECT_EQ(write(typed("L")), 0);
    // a line whose vertices are all one point goes from that point to itself
    EXPECT_EQ(write(lineFeature("L", {{7, 8}})), 0);
    ASSERT_EQ(writer->close(), 0);
    // the lines are two-dimensional, and so is their table
    EXPECT_EQ(table("L"), "TABL L\r\n"
                          "OBJE 1 @ \r\nSTPT 0.000 0.000 \r\nLIPT 1.000 0.000 \r\n"
                          "LIPT 2.000 1.000 \r\nELIN\r\n"
                          "OBJE 2 @ \r\nSTPT 0.000 0.000 \r\nARCP 5.000 5.000 \r\n"
                          "LIPT 10.000 0.000 \r\nELIN\r\n"
                          "OBJE 3 @ \r\nSTPT 10.000 12.000 \r\nARCP 8.586 11.414 \r\n"
                          "LIPT 8.000 10.000 \r\nELIN\r\n"
                          "OBJE 4 @ \r\nSTPT 0.000 0.000 \r\nLIPT 3.000 4.000 \r\nELIN\r\n"
                          "OBJE 5 pt \r\nELIN\r\n"
                          "OBJE 6 @ \r\nELIN\r\n"
                          "OBJE 7 @ \r\nSTPT 7.000 8.000 \r\nLIPT 7.000 8.000 \r\nELIN\r\n"
                          "ETAB\r\n");
}

// A line type of straights only (interlis_polyline) takes no ARCP: a stroked arc keeps all its points,
// an arc given by its centre is stroked within the written decimals.
TEST_F(ItfOutputTest, ArcsOfAStraightsOnlyLineAreWrittenAsStraights)
{
    ASSERT_EQ(open({"INTERLIS_DEF P interlis_type interlis_polyline"}), 0);
    MemoryFeature arc = lineFeature("P", {{0, 0}, {1, 3}, {5, 5}, {9, 3}, {10, 0}});
    arc.setAttribute("radius", 5.0);
    EXPECT_EQ(write(arc), 0);
    MemoryFeature centred = flatPoint("P", 10, 10);
    centred.setAttribute("radius", 2.0);
    centred.setAttribute("ellipse_pax", 2.0);
    centred.setAttribute("ellipse_stangle", 0.0);
    centred.setAttribute("ellipse_swangle", 90.0);
    EXPECT_EQ(write(centred), 0);
    ASSERT_EQ(writer->close(), 0);
    const std::string out = table("P");
    EXPECT_EQ(out.find("ARCP"), std::string::npos) << out;
    EXPECT_NE(out.find("OBJE 1 \r\nSTPT 0.000 0.000 \r\nLIPT 1.000 3.000 \r\nLIPT 5.000 5.000 \r\n"
                       "LIPT 9.000 3.000 \r\nLIPT 10.000 0.000 \r\nELIN\r\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("OBJE 2 \r\nSTPT 12.000 10.000 \r\n"), std::string::npos) << out;
    EXPECT_GT(std::count(out.begin(), out.end(), '\n'), 20) << out;
    EXPECT_NE(out.find("LIPT 10.000 12.000 \r\nELIN"), std::string::npos) << out;
    // The statistics count the arc stroked, with how far its segments lie from it.
    const auto* counted = log.find(702160);
    ASSERT_NE(counted, nullptr);
    EXPECT_EQ(counted->level, VKX_LOG_STATISTICS);
    ASSERT_EQ(counted->params.size(), 3u);
    EXPECT_EQ(counted->params[1], "1");
    EXPECT_LE(std::stod(counted->params[2]), 0.0005);
}

MemoryFeature part(std::vector<std::pair<double, double>> points, double radius, const char* oid)
{
    MemoryFeature f = lineFeature("Road", points);
    f.setAttribute("interlis_oid", oid);
    f.setAttribute("radius", radius);
    f.setAttribute("name", "Ring");
    return f;
}

// A reader delivers a line of straight runs and arcs one part at a time, each part with the object's
// identifier: the parts become the one object they came from, its arcs ARCP records of a line type
// that allows them, each in its own direction.
TEST_F(ItfOutputTest, ThePartsOfALineAreOneObjectWithItsArcs)
{
    ASSERT_EQ(open({"INTERLIS_DEF Road interlis_type interlis_polyline name char(9) radius float"}), 0);
    EXPECT_EQ(write(part({{0, 0}, {1, 0}}, 0, "r1")), 0);
    // a stroked clockwise arc from (1 0) over (2 1) to (3 0)
    EXPECT_EQ(write(part({{1, 0}, {1.2929, 0.7071}, {2, 1}, {2.7071, 0.7071}, {3, 0}}, -1, "r1")), 0);
    EXPECT_EQ(write(part({{3, 0}, {4, 0}}, 0, "r1")), 0);
    EXPECT_EQ(write(part({{5, 5}, {6, 6}}, 0, "r2")), 0);
    // an arc given by its centre: the engine's sweep runs counter-clockwise, the radius says clockwise
    MemoryFeature centred = flatPoint("Road", 10, 0);
    centred.setAttribute("interlis_oid", "r3");
    centred.setAttribute("radius", -1.0);
    centred.setAttribute("ellipse_pax", 1.0);
    centred.setAttribute("ellipse_stangle", 0.0);
    centred.setAttribute("ellipse_swangle", 180.0);
    EXPECT_EQ(write(centred), 0);
    EXPECT_EQ(write(part({{11, 0}, {11, -1}}, 0, "r3")), 0);
    // the same identifier where the line it would continue does not end: another object
    EXPECT_EQ(write(part({{0, 0}, {0, 1}}, 0, "r1")), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("Road"), "TABL Road\r\n"
                             "OBJE r1 Ring \r\nSTPT 0.000 0.000 \r\nLIPT 1.000 0.000 \r\nARCP 2.000 1.000 \r\n"
                             "LIPT 3.000 0.000 \r\nLIPT 4.000 0.000 \r\nELIN\r\n"
                             "OBJE r2 Ring \r\nSTPT 5.000 5.000 \r\nLIPT 6.000 6.000 \r\nELIN\r\n"
                             "OBJE r3 @ \r\nSTPT 9.000 0.000 \r\nARCP 10.000 1.000 \r\nLIPT 11.000 0.000 \r\n"
                             "LIPT 11.000 -1.000 \r\nELIN\r\n"
                             "OBJE 1 Ring \r\nSTPT 0.000 0.000 \r\nLIPT 0.000 1.000 \r\nELIN\r\n"
                             "ETAB\r\n");
    EXPECT_EQ(params(702120), "r1|GeneratedTopic_Road|Road|1|\n|");
    EXPECT_NE(text("out.ili").find("Geometrie: OPTIONAL POLYLINE WITH (STRAIGHTS, ARCS)\r\n"
                                   "               VERTEX COORD2 "),
              std::string::npos)
        << text("out.ili");
}

// Transfer identifiers are unique in their table, whether a feature brings its own or the counter
// gives one.
TEST_F(ItfOutputTest, IdentifiersAreUniqueInTheirTable)
{
    ASSERT_EQ(open({"INTERLIS_DEF T interlis_type interlis_none n integer",
                    "INTERLIS_DEF U interlis_type interlis_none n integer"}),
              0);
    const auto object = [](const char* type, const char* oid) {
        MemoryFeature f = typed(type);
        if (oid != nullptr)
            f.setAttribute("interlis_oid", oid);
        return f;
    };
    for (const char* oid : std::initializer_list<const char*>{"2", nullptr, nullptr, "3", "2", "x", "x", "02"})
        EXPECT_EQ(write(object("T", oid)), 0);
    EXPECT_EQ(write(object("U", "2")), 0) << "another table has identifiers of its own";
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("T"), "TABL T\r\nOBJE 2 @ \r\nOBJE 1 @ \r\nOBJE 3 @ \r\nOBJE 4 @ \r\nOBJE 5 @ \r\n"
                          "OBJE x @ \r\nOBJE 6 @ \r\nOBJE 02 @ \r\nETAB\r\n");
    EXPECT_EQ(table("U"), "TABL U\r\nOBJE 2 @ \r\nETAB\r\n");
    std::vector<std::string> renamed;
    for (const RecordingLog::Entry& e : log.entries)
        if (e.number == 702120) {
            renamed.push_back(e.params.at(0) + ">" + e.params.at(3));
            EXPECT_EQ(e.level, VKX_LOG_WARN) << "an identifier changed is a change to data";
        }
    EXPECT_EQ(renamed, (std::vector<std::string>{"3>4", "2>5", "x>6"}));
    // Per table, what it does to references, and the count: a table that gave out none has neither.
    EXPECT_EQ(params(702211), "GeneratedTopic_T|3|");
    ASSERT_NE(log.find(702211), nullptr);
    EXPECT_EQ(log.find(702211)->level, VKX_LOG_WARN);
    EXPECT_EQ(params(702212), "GeneratedTopic_T|3|");
    EXPECT_EQ(log.find(702212)->level, VKX_LOG_STATISTICS);
    EXPECT_EQ(std::count_if(log.entries.begin(), log.entries.end(), [](const auto& e) { return e.number == 702211; }),
              1);
}

// A generated geometry is three-dimensional when any feature of its table has heights, whichever comes
// first: no height is lost. One whose features have coordinates, none with a height, is two-dimensional,
// its helper table of surfaces too; one without coordinates stays as generated.
TEST_F(ItfOutputTest, GeneratedGeometriesTakeTheDimensionOfAllTheirFeatures)
{
    ASSERT_EQ(open({"INTERLIS_DEF Mixed interlis_type interlis_point n integer",
                    "INTERLIS_DEF High interlis_type interlis_point n integer",
                    "INTERLIS_DEF Flat interlis_type interlis_polyline",
                    "INTERLIS_DEF Lines interlis_type interlis_polyline",
                    "INTERLIS_DEF Zones interlis_type interlis_region",
                    "INTERLIS_DEF Empty interlis_type interlis_point",
                    "INTERLIS_DEF Low interlis_type interlis_point"}),
              0);
    EXPECT_EQ(write(typed("Mixed")), 0);
    EXPECT_EQ(write(flatPoint("Mixed", 1, 2)), 0);
    EXPECT_EQ(write(pointFeature("Mixed", 3, 4, 5)), 0);
    EXPECT_EQ(write(pointFeature("High", 1, 2, 3)), 0);
    EXPECT_EQ(write(flatPoint("High", 4, 5)), 0);
    EXPECT_EQ(write(lineFeature("Flat", {{0, 0}, {1, 1}})), 0);
    EXPECT_EQ(write(lineFeature("Lines", {{0, 0}, {1, 1}})), 0);
    MemoryFeature high = lineFeature("Lines", {{2, 2}, {3, 3}});
    high.setDimension(3);
    high.coords[1].z = 7.5;
    EXPECT_EQ(write(high), 0);
    MemoryFeature zone = typed("Zones");
    zone.setGeometryType(VKX_GEOM_POLYGON);
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 0}})
        zone.addCoordinate(x, y, 0);
    EXPECT_EQ(write(zone), 0);
    EXPECT_EQ(write(typed("Empty")), 0);
    EXPECT_EQ(write(typed("Low")), 0);
    EXPECT_EQ(write(flatPoint("Low", 6, 7)), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("Low"), "TABL Low\r\nOBJE 12 @ @ \r\nOBJE 13 6.000 7.000 \r\nETAB\r\n");
    // an undefined point has a word per coordinate, as the reader takes them
    EXPECT_EQ(table("Mixed"), "TABL Mixed\r\nOBJE 1 @ @ @ @ \r\nOBJE 2 @ 1.000 2.000 0.000 \r\n"
                              "OBJE 3 @ 3.000 4.000 5.000 \r\nETAB\r\n");
    EXPECT_EQ(table("High"), "TABL High\r\nOBJE 4 @ 1.000 2.000 3.000 \r\nOBJE 5 @ 4.000 5.000 0.000 \r\nETAB\r\n");
    EXPECT_EQ(table("Flat"), "TABL Flat\r\nOBJE 6 \r\nSTPT 0.000 0.000 \r\nLIPT 1.000 1.000 \r\nELIN\r\nETAB\r\n");
    EXPECT_EQ(table("Lines"), "TABL Lines\r\nOBJE 7 \r\nSTPT 0.000 0.000 0.000 \r\nLIPT 1.000 1.000 0.000 \r\nELIN\r\n"
                              "OBJE 8 \r\nSTPT 2.000 2.000 0.000 \r\nLIPT 3.000 3.000 7.500 \r\nELIN\r\nETAB\r\n");
    EXPECT_EQ(table("Zones_Geometrie"), "TABL Zones_Geometrie\r\nOBJE 9 9 \r\nSTPT 0.000 0.000 \r\n"
                                        "LIPT 10.000 0.000 \r\nLIPT 10.000 10.000 \r\nLIPT 0.000 0.000 \r\nELIN\r\nETAB\r\n");
    EXPECT_FALSE(logged(702121)) << "no height is dropped";
    const std::string model = text("out.ili");
    const auto geometry = [&](const std::string& table) {
        const std::size_t at = model.find("Geometrie: ", model.find("TABLE " + table + " ="));
        return model.substr(at, model.find(";", at) - at);
    };
    EXPECT_EQ(geometry("Mixed").rfind("Geometrie: OPTIONAL COORD3 ", 0), 0u) << model;
    EXPECT_EQ(geometry("High").rfind("Geometrie: OPTIONAL COORD3 ", 0), 0u);
    EXPECT_NE(geometry("Flat").find("VERTEX COORD2 "), std::string::npos);
    EXPECT_NE(geometry("Lines").find("VERTEX COORD3 "), std::string::npos);
    EXPECT_NE(geometry("Zones").find("VERTEX COORD2 "), std::string::npos);
    EXPECT_EQ(geometry("Empty").rfind("Geometrie: OPTIONAL COORD3 ", 0), 0u);
}

// Features carry UTF-8, a transfer file ISO 8859-1: a character it lacks, or bytes that are no UTF-8,
// are named and written as "?". Lengths count characters.
TEST_F(ItfOutputTest, TextsAreWrittenInLatin1)
{
    ASSERT_EQ(open({"INTERLIS_DEF T interlis_type interlis_none name char(6)"}), 0);
    for (const char* name : {"\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA9", "\xE2\x82\xAC" "uro", "a\xFF" "b",
                             "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4"}) {
        MemoryFeature f = typed("T");
        f.setAttribute("name", name);
        EXPECT_EQ(write(f), 0);
    }
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("T"), "TABL T\r\nOBJE 1 \xE4\xF6\xFC_\xE9 \r\nOBJE 2 ?uro \r\nOBJE 3 a?b \r\n"
                          "OBJE 4 \xE4\xE4\xE4\xE4\xE4\xE4 \r\nETAB\r\n");
    std::vector<std::string> named;
    for (const RecordingLog::Entry& e : log.entries)
        if (e.number == 702116) {
            named.push_back(e.params.at(1) + ":" + e.params.at(3));
            EXPECT_EQ(e.level, VKX_LOG_WARN) << "a character changed is a WARN line";
        }
    EXPECT_EQ(named, (std::vector<std::string>{"name:U+20AC", "name:the byte 0xFF"}));
    EXPECT_EQ(params(702063), "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4|"
                              "\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4|name|T|6|");
}

MemoryFeature parcel(const char* oid, const char* number, const char* kind)
{
    MemoryFeature f = typed("Base_Parcel");
    if (oid != nullptr)
        f.setAttribute("interlis_oid", oid);
    if (number != nullptr)
        f.setAttribute("Number", number);
    if (kind != nullptr)
        f.setAttribute("Kind", kind);
    return f;
}

TEST_F(ItfOutputTest, AModelFromFileWithMandatoryValuesEnumerationsAndSurfaces)
{
    std::ofstream(dir / "out.ili", std::ios::binary) << kModel;
    ASSERT_EQ(open({"INTERLIS_DEF Base_Parcel interlis_type interlis_region Number char(10) Kind integer",
                    "INTERLIS_DEF Base_Road interlis_type interlis_polyline Name char(20)"}),
              0);
    MemoryFeature square = parcel("P1", "12 A", "forest");
    square.setAttribute("Size", 12.345);
    square.setGeometryType(VKX_GEOM_POLYGON);
    for (const auto& [x, y] : {std::pair{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})
        square.addCoordinate(x, y, 0);
    EXPECT_EQ(write(square), 0);

    // a mandatory value that is missing or no value of its enumeration: nothing of the object is written
    EXPECT_EQ(write(parcel("P2", "7", "7")), InterlisWriter::kFailed);
    EXPECT_EQ(params(702102), "7|Kind|Base_Parcel|\n|");
    EXPECT_EQ(log.find(702102)->level, VKX_LOG_WARN);
    EXPECT_EQ(params(702027), "Kind|Base_Parcel|\n|");
    log.entries.clear();
    EXPECT_EQ(write(parcel("P3", nullptr, "meadow")), InterlisWriter::kFailed);
    EXPECT_EQ(params(702027), "Number|Base_Parcel|\n|");
    EXPECT_EQ(log.find(702027)->level, VKX_LOG_ERROR) << "the refusal's reason";
    log.entries.clear();
    EXPECT_EQ(write(parcel(nullptr, "X", "-1")), InterlisWriter::kFailed);
    EXPECT_TRUE(logged(702102));
    log.entries.clear();
    // a surface lives in its helper table: an object that brings none (its boundary lines come apart) is
    // written without it
    EXPECT_EQ(write(parcel(nullptr, "X", "2")), 0);
    EXPECT_FALSE(logged(702027));
    MemoryFeature triangle = parcel("P4", "X", "2");
    triangle.setGeometryType(VKX_GEOM_POLYGON);
    for (const auto& [x, y] : {std::pair{0, 0}, {5, 0}, {0, 5}, {0, 0}})
        triangle.addCoordinate(x, y, 0);
    EXPECT_EQ(write(triangle), 0);
    MemoryFeature line = lineFeature("Base_Parcel", {{0, 0}, {1, 1}});
    line.setAttribute("Number", "L");
    line.setAttribute("Kind", "0");
    EXPECT_EQ(write(line), InterlisWriter::kFailed);
    EXPECT_EQ(params(702109), "Base_Parcel|Border|\n|");
    EXPECT_EQ(log.find(702109)->level, VKX_LOG_WARN) << "a surface not written is a change to data";
    MemoryFeature road = typed("Base_Road");
    road.setAttribute("Name", "no axis");
    EXPECT_EQ(write(road), InterlisWriter::kFailed);
    EXPECT_EQ(write(typed("Base_Lake")), InterlisWriter::kFailed);
    MemoryFeature lookup = typed("Base_Parcel_Kind_LUT");
    lookup.setAttribute("interlis_code", 0);
    lookup.setAttribute("interlis_value", "meadow");
    EXPECT_EQ(write(lookup), 0);
    EXPECT_EQ(params(702047), "Lake|Base|\n|");

    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(text("out.itf"), "SCNT\r\n"
                               "Transfer-file generated by VKX\r\n"
                               "////\r\n"
                               "MTID Test\r\n"
                               "MODL Land\r\n"
                               "TOPI Base\r\n"
                               "TABL Parcel_Border\r\n"
                               "OBJE 0 P1 \r\n"
                               "STPT 0.000 0.000 \r\nLIPT 10.000 0.000 \r\nLIPT 10.000 10.000 \r\n"
                               "LIPT 0.000 10.000 \r\nLIPT 0.000 0.000 \r\n"
                               "ELIN\r\n"
                               "OBJE 3 P4 \r\n"
                               "STPT 0.000 0.000 \r\nLIPT 5.000 0.000 \r\nLIPT 0.000 5.000 \r\nLIPT 0.000 0.000 \r\n"
                               "ELIN\r\n"
                               "ETAB\r\n"
                               "TABL Parcel\r\n"
                               "OBJE P1 12_A 1 12.35 @ \r\n"
                               "OBJE 3 X 2 @ @ \r\n"
                               "OBJE P4 X 2 @ @ \r\n"
                               "ETAB\r\n"
                               "TABL Road\r\n"
                               "ETAB \r\n"
                               "ETOP\r\n"
                               "EMOD\r\n"
                               "ENDE\r\n");
    EXPECT_EQ(text("out.ili"), kModel);
}

TEST_F(ItfOutputTest, TheBlankCharacterBelongsToEachModel)
{
    std::string model = kModel;
    model.replace(model.find("BLANK = DEFAULT"), 15, "BLANK = 35");
    std::ofstream(dir / "out.ili", std::ios::binary) << model;
    ASSERT_EQ(open({"INTERLIS_DEF Base_Road interlis_type interlis_polyline Name char(20)"}), 0);
    MemoryFeature road = lineFeature("Base_Road", {{0, 0}, {1, 1}});
    road.setAttribute("Name", "Main Street");
    EXPECT_EQ(write(road), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_NE(text("out.itf").find("OBJE 1 Main#Street \r\n"), std::string::npos) << text("out.itf");

    // a writer with a generated model, later in the same process
    std::filesystem::remove(dir / "out.ili");
    ASSERT_EQ(open({"INTERLIS_DEF R interlis_type interlis_none Name char(20)"}), 0);
    MemoryFeature r = typed("R");
    r.setAttribute("Name", "Main Street");
    EXPECT_EQ(write(r), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("R"), "TABL R\r\nOBJE 2 Main_Street \r\nETAB\r\n");
}

// Every feature of a transfer file as the reader delivers it, look-up features left out.
std::vector<MemoryFeature> readBack(const std::string& itf)
{
    RecordingLog log;
    InterlisTransferReader reader(&log);
    reader.setOptions(0, 0, 0.5);
    std::vector<MemoryFeature> features;
    if (!reader.open(itf.c_str()))
        return features;
    tvtString names[5] = {"ellipse_pax", "ellipse_sax", "ellipse_rot", "ellipse_stangle", "ellipse_swangle"};
    tvvkxFeature feature(names);
    for (std::int32_t end = 0; !end;) {
        MemoryFeature f;
        feature.attachForWriting(f);
        if (reader.readFeature(feature, end) != 0)
            break;
        if (!end && f.featureType.find("_LUT") == std::string::npos)
            features.push_back(f);
    }
    return features;
}

std::string textOf(const MemoryFeature& f, const char* name)
{
    tvvkxString value;
    return f.getAttribute(name, value) ? value.c_str() : "<unset>";
}

// A text "@" reads back as the text "@": a generated model takes an undefined character that no text
// written is. A model beside the destination keeps its own, and a text that is it is named.
TEST_F(ItfOutputTest, ATextIsNeverTheUndefinedCharacterOfAGeneratedModel)
{
    ASSERT_EQ(open({"INTERLIS_DEF T interlis_type interlis_none a char(5) b char(5)"}), 0);
    for (const char* text : {"@", "#", "x"}) {
        MemoryFeature f = typed("T");
        f.setAttribute("a", text);
        EXPECT_EQ(write(f), 0);
    }
    ASSERT_EQ(writer->close(), 0);
    EXPECT_NE(text("out.ili").find("BLANK = DEFAULT, UNDEFINED = 0x25, CONTINUE = DEFAULT;"), std::string::npos)
        << text("out.ili");
    EXPECT_EQ(table("T"), "TABL T\r\nOBJE 1 @ % \r\nOBJE 2 # % \r\nOBJE 3 x % \r\nETAB\r\n");
    const std::vector<MemoryFeature> back = readBack(path("out.itf"));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(textOf(back[0], "a"), "@");
    EXPECT_EQ(textOf(back[1], "a"), "#");
    EXPECT_EQ(textOf(back[0], "b"), "<unset>");

    // the second run into the folder generates its model anew, with an undefined character that no
    // text of its own is
    ItfOutput::resetObjectCounter();
    ASSERT_EQ(open({"INTERLIS_DEF T interlis_type interlis_none a char(5) b char(5)"}), 0);
    MemoryFeature at = typed("T");
    at.setAttribute("a", "@");
    EXPECT_EQ(write(at), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("T"), "TABL T\r\nOBJE 1 @ # \r\nETAB\r\n");
    EXPECT_FALSE(logged(702145));

    // a model of the user's, whose undefined character is "@"
    std::ofstream(dir / "out.ili", std::ios::binary) << kModel;
    ASSERT_EQ(open({"INTERLIS_DEF Base_Road interlis_type interlis_polyline Name char(20)"}), 0);
    for (int i = 0; i < 5; ++i) {
        MemoryFeature road = lineFeature("Base_Road", {{0, 0}, {1, 1}});
        road.setAttribute("Name", "@");
        EXPECT_EQ(write(road), 0);
    }
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(params(702145), "@|Name|Base_Road|");
    EXPECT_EQ(log.find(702145)->level, VKX_LOG_WARN);
    EXPECT_EQ(std::count_if(log.entries.begin(), log.entries.end(), [](const auto& e) { return e.number == 702145; }),
              3);
    EXPECT_EQ(params(702146), "Base_Road|5|");
    EXPECT_EQ(log.find(702146)->level, VKX_LOG_STATISTICS);
}

// A value finer than its model's decimals is written rounded to them, never without a word: the first
// three of a table in WARN lines, all of them counted at close. Values a model holds as they are, and a
// value as arithmetic leaves it a unit of its last binary digit off, are not named.
TEST_F(ItfOutputTest, AValueRoundedToItsModelsDecimalsIsNamed)
{
    std::ofstream(dir / "out.ili", std::ios::binary)
        << "TRANSFER T; MODEL M TOPIC A = TABLE V = D: OPTIONAL DIM1 -12.5 250.0; E: OPTIONAL DIM1 0.000 9.000; "
           "NO IDENT END V; END A. END M. FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, "
           "CONTINUE = DEFAULT; TID = ANY; END.";
    ASSERT_EQ(open({"INTERLIS_DEF A_V interlis_type interlis_none D float E float"}), 0);
    const auto value = [](const char* oid, double d, double e) {
        MemoryFeature f = typed("A_V");
        f.setAttribute("interlis_oid", oid);
        f.setAttribute("D", d);
        f.setAttribute("E", e);
        return f;
    };
    EXPECT_EQ(write(value("v1", -2.75, 0.1 + 0.2)), 0);
    EXPECT_EQ(write(value("v2", 12.5, 1.0 / 3.0)), 0);
    EXPECT_EQ(write(value("v3", 0.05, 2.0)), 0);
    EXPECT_EQ(write(value("v4", 3.25, 2.0)), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("V"), "TABL V\r\nOBJE v1 -2.8 0.300 \r\nOBJE v2 12.5 0.333 \r\nOBJE v3 0.1 2.000 \r\n"
                          "OBJE v4 3.2 2.000 \r\nETAB\r\n");
    std::vector<std::string> named;
    for (const RecordingLog::Entry& e : log.entries)
        if (e.number == 702143) {
            EXPECT_EQ(e.level, VKX_LOG_WARN);
            std::string line;
            for (const std::string& p : e.params)
                line += p + "|";
            named.push_back(line);
        }
    EXPECT_EQ(named, (std::vector<std::string>{"D|v1|A_V|-2.75|1|-2.8|", "E|v2|A_V|0.3333333333333333|3|0.333|",
                                               "D|v3|A_V|0.05|1|0.1|"}));
    EXPECT_EQ(params(702144), "A_V|4|") << "the fourth is counted";

    // an integer attribute takes no fraction
    log.entries.clear();
    ASSERT_EQ(open({"INTERLIS_DATASET " + path("gen.itf"), "INTERLIS_DEF G interlis_type interlis_none n integer"}),
              0);
    MemoryFeature g = typed("G");
    g.setAttribute("n", 2.75);
    EXPECT_EQ(write(g), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_NE(text("gen.itf").find("OBJE 1 2 \r\n"), std::string::npos);
    EXPECT_EQ(params(702143), "n|1|G|2.75|0|2|");
    EXPECT_EQ(params(702144), "GeneratedTopic_G|1|");
}

// Writing into a model read from a file, a coordinate that its decimals round is named like a value:
// points, line vertices and surface vertices, the first three features of a table in WARN lines, all
// of them counted at close. Coordinates the decimals hold, and the points the writer makes of an arc,
// are not named.
TEST_F(ItfOutputTest, CoordinatesRoundedByAModelFromFileAreNamed)
{
    std::ofstream(dir / "out.ili", std::ios::binary)
        << "TRANSFER T; MODEL M TOPIC A = TABLE P = Pos: OPTIONAL COORD2 0.00 0.00 1000.00 1000.00; NO IDENT END P; "
           "TABLE L = Axis: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD3 0.0 0.0 0.0 1000.0 1000.0 1000.0; "
           "NO IDENT END L; "
           "TABLE S = Border: SURFACE WITH (STRAIGHTS) VERTEX COORD2 0 0 1000 1000; NO IDENT END S; "
           "END A. END M. FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; "
           "TID = ANY; END.";
    ASSERT_EQ(open({"INTERLIS_DEF A_P interlis_type interlis_point", "INTERLIS_DEF A_L interlis_type interlis_arc",
                    "INTERLIS_DEF A_S interlis_type interlis_region"}),
              0);
    const double points[][2] = {{1.5, 2.25}, {1.2345, 2}, {3, 4.00749}, {0.1 + 0.2, 6}, {5.001, 6}, {7, 8.999}};
    int n = 0;
    for (const auto& p : points) {
        MemoryFeature f = flatPoint("A_P", p[0], p[1]);
        f.setAttribute("interlis_oid", ("p" + std::to_string(++n)).c_str());
        EXPECT_EQ(write(f), 0);
    }
    MemoryFeature axis = lineFeature("A_L", {{10, 10}, {20.25, 10}, {30, 10}});
    axis.setDimension(3);
    axis.coords[1].z = 5.06;
    EXPECT_EQ(write(axis), 0);
    MemoryFeature arc = flatPoint("A_L", 100, 100);
    arc.setAttribute("radius", 10.0);
    arc.setAttribute("ellipse_pax", 10.0);
    arc.setAttribute("ellipse_stangle", 10.0);
    arc.setAttribute("ellipse_swangle", 100.0);
    arc.setDimension(3);
    EXPECT_EQ(write(arc), 0) << "an arc's points are the writer's own";
    MemoryFeature zone = typed("A_S");
    zone.setGeometryType(VKX_GEOM_POLYGON);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.4, 0.0}, {10.0, 10.0}, {0.0, 0.0}})
        zone.addCoordinate(x, y, 0);
    EXPECT_EQ(write(zone), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_NE(table("P").find("OBJE p2 1.23 2.00 \r\n"), std::string::npos) << table("P");
    std::vector<std::string> named;
    for (const RecordingLog::Entry& e : log.entries)
        if (e.number == 702148) {
            EXPECT_EQ(e.level, VKX_LOG_WARN);
            std::string line;
            for (const std::string& p : e.params)
                line += p + "|";
            named.push_back(line);
        }
    EXPECT_EQ(named, (std::vector<std::string>{"Pos|p2|A_P|1.2345|2|1.23|", "Pos|p3|A_P|4.00749|2|4.01|",
                                               "Pos|p5|A_P|5.001|2|5.00|", "Axis|1|A_L|20.25|1|20.2|",
                                               "Border|3|A_S|10.4|0|10|"}))
        << log.text();
    std::vector<std::string> counted;
    for (const RecordingLog::Entry& e : log.entries)
        if (e.number == 702149) {
            EXPECT_EQ(e.level, VKX_LOG_STATISTICS);
            counted.push_back(e.params.at(0) + " " + e.params.at(1));
        }
    EXPECT_EQ(counted, (std::vector<std::string>{"A_P 4", "A_L 1", "A_S 1"}));
}

// A generated model gives its coordinates the decimals that hold a millimetre in the destination's
// coordinate system: 9 in degrees, 3 in metres (heights keep 3). Without a system the data decide: a
// coordinate that could be in degrees and needs more than 3 decimals gives the coordinates 9 from then
// on; coordinates beyond 360 keep 3. Rounding to a generated model's decimals is not named.
TEST_F(ItfOutputTest, AGeneratedModelsCoordinatesHoldAMillimetre)
{
    const char* home = std::getenv("VKX_HOME");
    ASSERT_NE(home, nullptr);
    vkxengine::EngineCoordSysManager systems(std::string(home) + "/coordsys.db");
    struct Case {
        const char* system; // nullptr: no coordinate system line
        std::vector<std::array<double, 3>> points;
        const char* records;
        int decimals; // in the model file
    } cases[] = {
        {"LL84", {{7.4394567891, 46.951234, 540.1234}}, "OBJE 1 7.439456789 46.951234000 540.123 \r\n", 9},
        {"CH1903.LV03", {{600000.12345, 200000.5, 0}}, "OBJE 1 600000.123 200000.500 0.000 \r\n", 3},
        {nullptr,
         {{1, 2, 3}, {600000.12345, 7.5, 0}, {7.4394567891, 46.951234, 0}, {8.5, 47, 0}},
         "OBJE 1 1.000 2.000 3.000 \r\nOBJE 2 600000.123 7.500 0.000 \r\n"
         "OBJE 3 7.439456789 46.951234000 0.000 \r\nOBJE 4 8.500000000 47.000000000 0.000 \r\n",
         9},
        {nullptr, {{600000.12345, 200000.5, 0}}, "OBJE 1 600000.123 200000.500 0.000 \r\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system != nullptr ? c.system : "none");
        ItfOutput::resetObjectCounter();
        log.entries.clear();
        std::vector<std::string> lines = {"INTERLIS_DEF G interlis_type interlis_point"};
        if (c.system != nullptr)
            lines.push_back(std::string("INTERLIS_COORDINATE_SYSTEM ") + c.system);
        lines.push_back("INTERLIS_DATASET " + path("out.itf"));
        mapping = mappingOf(lines);
        InterlisWriter::writerSet() = {&log, mapping.get(), &systems};
        writer = std::make_unique<InterlisWriter>("INTERLIS", "INTERLIS");
        tvvkxStringArray params;
        ASSERT_EQ(writer->open("ignored", params), 0);
        for (const auto& p : c.points)
            ASSERT_EQ(write(pointFeature("G", p[0], p[1], p[2])), 0);
        ASSERT_EQ(writer->close(), 0);
        EXPECT_EQ(table("G"), std::string("TABL G\r\n") + c.records + "ETAB\r\n");
        const std::string planar = "-2147483648." + std::string(c.decimals, '0') + " -2147483648." +
                                   std::string(c.decimals, '0') + " -2147483648.000 ";
        EXPECT_NE(text("out.ili").find("Geometrie: OPTIONAL COORD3 " + planar), std::string::npos) << text("out.ili");
        EXPECT_FALSE(logged(702148)) << log.text();
        writer.reset();
        std::filesystem::remove(path("out.ili"));
    }
}

// A surface keeps every vertex a millimetre or more from its neighbour, in degrees as in metres; one
// whose corners lie closer than its coordinates' decimals tell apart is named with what was merged.
TEST_F(ItfOutputTest, SurfacesOfMillimetresKeepTheirVerticesOrTheMergeIsNamed)
{
    const struct {
        const char* name;
        double x, y, east, north; // a millimetre east and north
        int decimals;
    } systems[] = {{"degrees", 7.4412596449, 46.9510827635, 1.3136e-8, 8.993e-9, 9},
                   {"metres", 600200.0, 200000.0, 0.001, 0.001, 3}};
    for (const auto& system : systems) {
        SCOPED_TRACE(system.name);
        ItfOutput::resetObjectCounter();
        log.entries.clear();
        ASSERT_EQ(open({"INTERLIS_DEF S interlis_type interlis_region"}), 0);
        const auto surface = [&](std::initializer_list<std::pair<double, double>> millimetres) {
            MemoryFeature f = typed("S");
            f.setGeometryType(VKX_GEOM_POLYGON);
            for (const auto& [e, n] : millimetres)
                f.addCoordinate(system.x + e * system.east, system.y + n * system.north, 0);
            return f;
        };
        // A triangle of a centimetre, and one of three hundredths of a millimetre.
        EXPECT_EQ(write(surface({{0, 0}, {10, 0}, {5, 8}, {0, 0}})), 0);
        EXPECT_FALSE(logged(702124)) << log.text();
        EXPECT_EQ(write(surface({{0, 20}, {0.03, 20}, {0.01, 20.02}, {0, 20}})), 0);
        EXPECT_EQ(params(702124), "Geometrie|S|2|" + std::to_string(system.decimals) + "|1|") << log.text();
        EXPECT_EQ(log.find(702124)->level, VKX_LOG_WARN);
        ASSERT_EQ(writer->close(), 0);
        const std::string out = table("S_Geometrie");
        const std::size_t first = out.find("ELIN");
        ASSERT_NE(first, std::string::npos) << out;
        // The centimetre triangle's ring: its start, three more vertices, the last its start again.
        const std::string ring = out.substr(0, first);
        EXPECT_EQ(std::count(ring.begin(), ring.end(), '\n'), 1 + 1 + 4) << out;
        writer.reset();
        std::filesystem::remove(path("out.ili"));
    }
}

// A text arrives whole, every blank of it too, or what changed is a WARN line that shows both texts
// apart: a text cut to its model's length, a line break or a tab (which a transfer file cannot hold)
// written as a blank.
TEST_F(ItfOutputTest, TextsArriveWholeOrTheirChangeIsNamed)
{
    ASSERT_EQ(open({"INTERLIS_DEF S interlis_type interlis_none Short char(3) Long char(20)"}), 0);
    const struct {
        const char* shortText;
        const char* longText;
    } values[] = {{"Bah", "ab "}, {"Bahnhof", " x  "}, {"ok", "Zeile1\nZeile2"}, {"a b", "Tab\there"}};
    for (const auto& v : values) {
        MemoryFeature f = typed("S");
        f.setAttribute("Short", v.shortText);
        f.setAttribute("Long", v.longText);
        ASSERT_EQ(write(f), 0);
    }
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("S"), "TABL S\r\nOBJE 1 Bah ab_ \r\nOBJE 2 Bah _x__ \r\nOBJE 3 ok Zeile1_Zeile2 \r\n"
                          "OBJE 4 a_b Tab_here \r\nETAB\r\n");
    std::vector<std::string> warned;
    for (const RecordingLog::Entry& e : log.entries)
        if (e.level == VKX_LOG_WARN) {
            std::string line = std::to_string(e.number);
            for (const std::string& p : e.params)
                line += "|" + p;
            warned.push_back(line);
        }
    EXPECT_EQ(warned, (std::vector<std::string>{
                          "702063|Bahnhof|Bah|Short|S|3",
                          "702155|Zeile1\\nZeile2|Long|S|a line break (LF)|Zeile1 Zeile2",
                          "702155|Tab\\there|Long|S|a tab|Tab here",
                      }));
    const std::vector<MemoryFeature> back = readBack(path("out.itf"));
    ASSERT_EQ(back.size(), 4u);
    EXPECT_EQ(textOf(back[0], "Long"), "ab ");
    EXPECT_EQ(textOf(back[1], "Long"), " x  ");
}

// A number beyond its attribute's range is named with the attribute, the object and the value, and
// with what becomes of it: an optional attribute is written undefined, a mandatory one refuses the
// object.
TEST_F(ItfOutputTest, ANumberBeyondItsRangeNamesItsAttribute)
{
    ASSERT_EQ(open({"INTERLIS_DEF G interlis_type interlis_point x float d decimal(6,2)"}), 0);
    MemoryFeature big = pointFeature("G", 1, 2, 3);
    big.setAttribute("x", 12345678901.1234);
    big.setAttribute("d", 1.5);
    EXPECT_EQ(write(big), 0);
    ASSERT_EQ(writer->close(), 0);
    EXPECT_EQ(table("G"), "TABL G\r\nOBJE 1 @ 1.50 1.000 2.000 3.000 \r\nETAB\r\n");
    std::vector<std::string> named;
    for (const RecordingLog::Entry& e : log.entries)
        if (e.number == 702045) {
            EXPECT_EQ(e.level, VKX_LOG_WARN);
            std::string line;
            for (const std::string& p : e.params)
                line += p + "|";
            named.push_back(line);
        }
    EXPECT_EQ(named, (std::vector<std::string>{
                         "x|1|G|12345678901.1234|-2147483648.000|2147483647.000|it is written undefined|"}));

    std::ofstream(dir / "out.ili", std::ios::binary)
        << "TRANSFER T; MODEL M TOPIC A = TABLE V = N: DIM1 0 99; NO IDENT END V; END A. END M. FORMAT FREE; "
           "CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; TID = ANY; END.";
    log.entries.clear();
    ASSERT_EQ(open({"INTERLIS_DEF A_V interlis_type interlis_none N float"}), 0);
    MemoryFeature v = typed("A_V");
    v.setAttribute("N", 100.0);
    EXPECT_EQ(write(v), InterlisWriter::kFailed);
    EXPECT_EQ(params(702045), "N|2|A_V|100|0|99|the object is not written|");
}

// A coordinate outside its domain is never written undefined, optional or not, in any geometry: its
// object is refused with a FATAL line naming the attribute, the coordinate and the domain, so that the
// run ends before the destination is replaced.
TEST_F(ItfOutputTest, ACoordinateOutsideItsDomainRefusesItsObject)
{
    std::ofstream(dir / "out.ili", std::ios::binary)
        << "TRANSFER T; MODEL M DOMAIN Lage = COORD2 480000.000 70000.000 850000.000 310000.000; TOPIC A = "
           "TABLE P = Nummer: OPTIONAL TEXT*4; Position: OPTIONAL Lage; NO IDENT END P; "
           "TABLE L = Verlauf: OPTIONAL POLYLINE WITH (STRAIGHTS, ARCS) VERTEX Lage; NO IDENT END L; "
           "TABLE F = Flaeche: OPTIONAL SURFACE WITH (STRAIGHTS) VERTEX Lage; NO IDENT END F; "
           "TABLE H = Punkt: COORD3 0.0 0.0 -10.0 10.0 10.0 10.0; NO IDENT END H; "
           "END A. END M. FORMAT FREE; CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; "
           "TID = ANY; END.";
    MemoryFeature area;
    area.setFeatureType("A_F");
    area.setGeometryType(VKX_GEOM_POLYGON);
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{
             {600000, 200000}, {600010, 200000}, {600010, 2200010}, {600000, 200000}})
        area.addCoordinate(x, y, 0);
    MemoryFeature arc = flatPoint("A_L", 600000, 200000);
    arc.setAttribute("radius", 400000.0);
    arc.setAttribute("ellipse_pax", 400000.0);
    arc.setAttribute("ellipse_swangle", 90.0);
    const struct {
        const char* what;
        MemoryFeature feature;
        const char* named; // attribute|object|type|coordinate|domain
    } cases[] = {
        {"a point", flatPoint("A_P", 2600010.125, 1200020.5),
         "Position|1|A_P|2600010.125|480000.000 70000.000|850000.000 310000.000|"},
        {"a line's vertex", lineFeature("A_L", {{600000, 200000}, {600040, 1200000}}),
         "Verlauf|1|A_L|1200000|480000.000 70000.000|850000.000 310000.000|"},
        {"a point of an arc", std::move(arc), "Verlauf|1|A_L|1000000|480000.000 70000.000|850000.000 310000.000|"},
        {"a surface's vertex", std::move(area),
         "Flaeche|1|A_F|2200010|480000.000 70000.000|850000.000 310000.000|"},
        {"a height", pointFeature("A_H", 1, 1, 12.5), "Punkt|1|A_H|12.5|0.0 0.0 -10.0|10.0 10.0 10.0|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ItfOutput::resetObjectCounter();
        log.entries.clear();
        ASSERT_EQ(open({}), 0);
        EXPECT_EQ(write(c.feature), InterlisWriter::kFailed);
        EXPECT_EQ(params(702210), c.named);
        ASSERT_NE(log.find(702210), nullptr);
        EXPECT_EQ(log.find(702210)->level, VKX_LOG_FATAL);
        EXPECT_FALSE(logged(702045)) << "no undefined coordinate";
        // The object left nothing behind: the table is empty.
        ASSERT_EQ(writer->close(), 0);
        const std::string type = c.feature.featureType;
        EXPECT_EQ(table(type.substr(2)), "TABL " + type.substr(2) + "\r\nETAB \r\n");
    }
}

} // namespace
