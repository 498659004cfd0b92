// Translations between coordinate systems, run as the translator runs them: a mapping file generated
// for SICAD to SICAD (or INTERLIS to SICAD, for areas and surfaces), the Translate dialog's
// coordinate-system lines in the parameter file, the real engine and plug-ins. The points written must
// agree with PROJ's own cs2cs to a millimetre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "VkxProcess.h"
#include "tvTestFiles.h"

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;
const std::string kFixtures = std::string(VKX_TEST_SOURCE_DIR) + "/../fixtures/";

struct Point {
    double x, y;
};

class CoordinateSystemRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        const char* home = std::getenv("VKX_HOME");
        ASSERT_TRUE(home);
        home_ = home;
    }
    std::string path(const std::string& name) const { return (folder_ / name.c_str()).string(); }
    void writeFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // A SICAD file of points, one PK element each, and the mapping file generated for it.
    void writeSource(const std::vector<Point>& points)
    {
        std::ostringstream sqd;
        sqd.precision(17);
        for (size_t i = 0; i < points.size(); ++i)
            sqd << "ETYP=PK01 STU=1 ENUM=" << i + 1 << "\nX " << points[i].x << "\nY " << points[i].y << "\n*\n";
        writeFile("src.sqd", sqd.str());
        writeFile("gen.par", "Generate SICAD SICAD \"" + path("src.sqd") + "\" \"" + path("map.vkx") +
                                 "\" LOG_STANDARDOUT YES\n");
        const EngineOutput generated = runVkx(kBuild + "/bin/vkx", home_, {"PARAMETER_FILE", path("gen.par")});
        ASSERT_TRUE(engineSucceeded(generated)) << generated.all();
    }

    // The translator's parameter file with the Translate dialog's lines for the two systems.
    EngineOutput translate(const std::string& source, const std::string& destination)
    {
        writeFile("run.par", "MACRO SourceDataset " + path("src.sqd") + "\r\nMACRO DestDataset " + path("out.sqd") +
                                 "\r\nINCLUDE " + path("map.vkx") + "\r\nSICAD_IN_COORDINATE_SYSTEM " + source +
                                 "\r\nSICAD_OUT_COORDINATE_SYSTEM " + destination + "\r\n");
        return runVkx(kBuild + "/bin/vkx", home_, {path("run.par"), "LOG_STANDARDOUT", "YES"});
    }

    // The points of the written file, in order.
    std::vector<Point> written() const
    {
        std::vector<Point> points;
        std::istringstream lines(fileText(path("out.sqd")));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("X ", 0) == 0)
                points.push_back({std::stod(line.substr(2)), 0});
            else if (line.rfind("Y ", 0) == 0 && !points.empty())
                points.back().y = std::stod(line.substr(2));
        }
        return points;
    }

    // An INTERLIS transfer into SICAD with a generated mapping file (made once per transfer), the systems
    // named as the Translate dialog names them ("" names none).
    EngineOutput translateTransfer(const std::string& transfer, const std::string& out, const std::string& source,
                                   const std::string& destination)
    {
        if (generatedFor_ != transfer) {
            writeFile("gen.par", "Generate INTERLIS SICAD \"" + transfer + "\" \"" + path("areas.vkx") +
                                     "\" LOG_STANDARDOUT YES\n");
            const EngineOutput generated = runVkx(kBuild + "/bin/vkx", home_, {"PARAMETER_FILE", path("gen.par")});
            EXPECT_TRUE(engineSucceeded(generated)) << generated.all();
            generatedFor_ = transfer;
        }
        std::string text = "MACRO SourceDataset " + transfer + "\r\nMACRO DestDataset " + path(out) +
                           "\r\nINCLUDE " + path("areas.vkx") + "\r\n";
        if (!source.empty())
            text += "INTERLIS_COORDINATE_SYSTEM " + source + "\r\nSICAD_COORDINATE_SYSTEM " + destination + "\r\n";
        writeFile("areas.par", text);
        return runVkx(kBuild + "/bin/vkx", home_, {path("areas.par"), "LOG_STANDARDOUT", "YES"});
    }

    // A dataset of one format into another with a mapping file generated for them, between two systems
    // as the Translate dialog names them (reader and writer of one format told apart as it does).
    EngineOutput translateBetween(const std::string& from, const std::string& to, const std::string& source,
                                  const std::string& out, const std::string& sourceSystem,
                                  const std::string& destinationSystem)
    {
        writeFile("pair.par", "Generate " + from + " " + to + " \"" + source + "\" \"" + path("pair.vkx") +
                                  "\" LOG_STANDARDOUT YES\n");
        const EngineOutput generated = runVkx(kBuild + "/bin/vkx", home_, {"PARAMETER_FILE", path("pair.par")});
        EXPECT_TRUE(engineSucceeded(generated)) << generated.all();
        const bool same = from == to;
        writeFile("pair-run.par", "MACRO SourceDataset " + source + "\r\nMACRO DestDataset " + path(out) +
                                      "\r\nINCLUDE " + path("pair.vkx") + "\r\n" + from + (same ? "_IN" : "") +
                                      "_COORDINATE_SYSTEM " + sourceSystem + "\r\n" + to + (same ? "_OUT" : "") +
                                      "_COORDINATE_SYSTEM " + destinationSystem + "\r\n");
        return runVkx(kBuild + "/bin/vkx", home_, {path("pair-run.par"), "LOG_STANDARDOUT", "YES"});
    }

    // Every coordinate of a SICAD file in the order written: the X and Y of each element, the vertices
    // of each area's rings (an FLD line and the lines that go on with it).
    // The coordinates of the file in their order; with areaLabels false without the label points of FL
    // areas, which the writer places inside each area in the system it writes.
    std::vector<Point> coordinates(const std::string& name, bool areaLabels = true) const
    {
        std::vector<double> numbers;
        std::istringstream lines(fileText(path(name)));
        bool inArea = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("ETYP=", 0) == 0)
                inArea = line.rfind("ETYP=FL", 0) == 0;
            if (inArea && !areaLabels && (line.rfind("X ", 0) == 0 || line.rfind("Y ", 0) == 0))
                continue;
            for (const char* key : {"X ", "Y ", "FLD ", "    "})
                if (line.rfind(key, 0) == 0) {
                    numbers.push_back(std::stod(line.substr(std::string(key).size())));
                    break;
                }
        }
        std::vector<Point> points;
        for (size_t i = 0; i + 1 < numbers.size(); i += 2)
            points.push_back({numbers[i], numbers[i + 1]});
        return points;
    }
    // Each FL area's label point and the box of the rings written after it.
    struct LabelInBox {
        Point label;
        Point low, high;
    };
    std::vector<LabelInBox> areaLabels(const std::string& name) const
    {
        std::vector<LabelInBox> areas;
        std::istringstream lines(fileText(path(name)));
        std::vector<double> numbers;
        const auto close = [&] {
            if (areas.empty())
                return;
            LabelInBox& area = areas.back();
            area.low = {1e300, 1e300};
            area.high = {-1e300, -1e300};
            for (size_t i = 0; i + 1 < numbers.size(); i += 2) {
                area.low = {std::min(area.low.x, numbers[i]), std::min(area.low.y, numbers[i + 1])};
                area.high = {std::max(area.high.x, numbers[i]), std::max(area.high.y, numbers[i + 1])};
            }
            numbers.clear();
        };
        bool inArea = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("ETYP=FL", 0) == 0) {
                close();
                areas.push_back({});
                inArea = true;
            } else if (line.rfind("ETYP=", 0) == 0 && line.find("STU=1 ") != std::string::npos) {
                inArea = false;
            }
            if (!inArea)
                continue;
            if (line.rfind("X ", 0) == 0)
                areas.back().label.x = std::stod(line.substr(2));
            else if (line.rfind("Y ", 0) == 0)
                areas.back().label.y = std::stod(line.substr(2));
            else if (line.rfind("FLD ", 0) == 0 || line.rfind("    ", 0) == 0)
                numbers.push_back(std::stod(line.substr(4)));
        }
        close();
        return areas;
    }
    size_t count(const std::string& name, const std::string& text) const
    {
        const std::string all = fileText(path(name));
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }

    // cs2cs between two EPSG codes; a geographic source takes latitude first, as cs2cs reads it.
    std::vector<Point> cs2cs(int from, int to, bool latitudeFirst, const std::vector<Point>& points)
    {
        return cs2cs("EPSG:" + std::to_string(from), "EPSG:" + std::to_string(to), latitudeFirst, points);
    }
    std::vector<Point> cs2cs(const std::string& from, const std::string& to, bool latitudeFirst,
                             const std::vector<Point>& points)
    {
        std::ostringstream input;
        input.precision(17);
        for (const Point& p : points)
            input << (latitudeFirst ? p.y : p.x) << " " << (latitudeFirst ? p.x : p.y) << "\n";
        writeFile("points.txt", input.str());
        const EngineOutput run = runVkx("/usr/bin/cs2cs", home_, {"-f", "%.10f", from, to, path("points.txt")});
        EXPECT_EQ(run.status, 0) << "cs2cs (Debian's proj-bin) must be installed\n" << run.all();
        std::vector<Point> result;
        for (const std::string& line : run.lines) {
            std::istringstream words(line);
            Point p{};
            if (words >> p.x >> p.y)
                result.push_back(p);
        }
        return result;
    }

    // A dataset of one format into another with a mapping file generated for them (with the Generate
    // line's further settings), the run naming no coordinate system.
    EngineOutput translateUnnamed(const std::string& from, const std::string& to, const std::string& source,
                                  const std::string& out, const std::string& settings)
    {
        writeFile("unnamed.par", "Generate " + from + " " + to + " \"" + source + "\" \"" + path("unnamed.vkx") +
                                     "\" LOG_STANDARDOUT YES" + settings + "\n");
        const EngineOutput generated = runVkx(kBuild + "/bin/vkx", home_, {"PARAMETER_FILE", path("unnamed.par")});
        EXPECT_TRUE(engineSucceeded(generated)) << generated.all();
        writeFile("unnamed-run.par", "MACRO SourceDataset " + source + "\r\nMACRO DestDataset " + path(out) +
                                         "\r\nINCLUDE " + path("unnamed.vkx") + "\r\n");
        return runVkx(kBuild + "/bin/vkx", home_, {path("unnamed-run.par"), "LOG_STANDARDOUT", "YES"});
    }

    // The rings of the areas and surfaces of a written SICAD file (FLD) or transfer (STPT to ELIN).
    std::vector<std::vector<Point>> rings(const std::string& name) const
    {
        std::vector<std::vector<Point>> all;
        std::vector<double> numbers;
        bool open = false;
        const auto close = [&] {
            if (open && numbers.size() >= 4) {
                all.emplace_back();
                for (size_t i = 0; i + 1 < numbers.size(); i += 2)
                    all.back().push_back({numbers[i], numbers[i + 1]});
            }
            numbers.clear();
            open = false;
        };
        std::istringstream lines(fileText(path(name)));
        for (std::string line; std::getline(lines, line);) {
            const bool starts = line.rfind("FLD ", 0) == 0 || line.rfind("STPT ", 0) == 0;
            const bool goesOn = open && (line.rfind("    ", 0) == 0 || line.rfind("LIPT ", 0) == 0 ||
                                         line.rfind("ARCP ", 0) == 0);
            if (starts)
                close();
            if (!starts && !goesOn) {
                close();
                continue;
            }
            open = true;
            std::istringstream words(line.substr(line.find_first_of(" ")));
            for (double v = 0; words >> v;)
                numbers.push_back(v);
        }
        close();
        return all;
    }

    const TestFolder folder_;
    std::string home_;
    std::string generatedFor_;
};

TEST_F(CoordinateSystemRunTest, PointsAgreeWithCs2csToAMillimetre)
{
    const struct {
        const char* source;
        const char* destination;
        int from, to;
        bool latitudeFirst;
        std::vector<Point> points;
    } cases[] = {
        {"CH1903.LV03",
         "CH1903Plus.LV95",
         21781,
         2056,
         false,
         {{600000, 200000}, {683000.125, 248000.5}, {500000, 100000}, {830000.75, 290000.25}, {720123.456, 150987.654}}},
        {"LL84",
         "UTM84-32N",
         4326,
         32632,
         true,
         {{9, 47}, {8.5417, 47.3769}, {6.25, 45.5}, {11.75, 48.125}, {9.000001, 0.5}, {3.5, 60}, {12, -10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.destination);
        writeSource(c.points);
        const EngineOutput run = translate(c.source, c.destination);
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
        EXPECT_TRUE(run.has("Coordinates are transformed from `" + std::string(c.source) + "'")) << run.all();
        const std::vector<Point> got = written();
        const std::vector<Point> expected = cs2cs(c.from, c.to, c.latitudeFirst, c.points);
        ASSERT_EQ(got.size(), c.points.size()) << fileText(path("out.sqd"));
        ASSERT_EQ(expected.size(), c.points.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, expected[i].x, 0.001) << i;
            EXPECT_NEAR(got[i].y, expected[i].y, 0.001) << i;
            EXPECT_GT(std::abs(got[i].x - c.points[i].x), 1000) << "moved, not copied";
        }
    }
}

// Coordinates stay as read without two different systems. Where the source's system is not known and
// the destination's is, they go out under the destination's name as they were read: a WARN line names
// both systems, and the statistics count the features.
TEST_F(CoordinateSystemRunTest, WithoutTwoDifferentSystemsThePointsStay)
{
    const std::vector<Point> points = {{600000.125, 200000.5}, {2600000.25, 1200000.75}};
    writeSource(points);
    const struct {
        const char* source;
        const char* destination;
        const char* warning; // null: none
    } cases[] = {
        {"CH1903.LV03", "CH1903.LV03", nullptr},
        {"Unknown", "CH1903Plus.LV95",
         "|WARN  |The source's coordinate system is `Unknown', the destination's `CH1903Plus.LV95': the "
         "coordinates are written as read, not transformed, as if they were in `CH1903Plus.LV95'"},
        {"Read from source", "CH1903Plus.LV95",
         "|WARN  |The source's coordinate system is `Read from source', the destination's `CH1903Plus.LV95': the "
         "coordinates are written as read, not transformed, as if they were in `CH1903Plus.LV95'"},
        {"CH1903.LV03", "Same as source", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.destination);
        const EngineOutput run = translate(c.source, c.destination);
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
        if (c.warning) {
            EXPECT_TRUE(run.has(c.warning)) << run.all();
            EXPECT_TRUE(run.has("|STATS |Features whose coordinates, of a system not known, were written as read "
                                "as `CH1903Plus.LV95': 2"))
                << run.all();
        } else {
            EXPECT_FALSE(run.has("|WARN")) << run.all();
        }
        const std::vector<Point> got = written();
        ASSERT_EQ(got.size(), points.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].x, points[i].x);
            EXPECT_EQ(got[i].y, points[i].y);
        }
    }
}

TEST_F(CoordinateSystemRunTest, AnUnknownSystemOrAFailingCoordinateFailsTheRunNamingThem)
{
    writeSource({{9, 47}, {9.5, 91}});
    const EngineOutput unknown = translate("LL84", "UTM84-99N");
    EXPECT_TRUE(engineFailed(unknown)) << unknown.all();
    EXPECT_TRUE(unknown.has("|FATAL |The destination coordinate system `UTM84-99N' is not defined in coordsys.db"))
        << unknown.all();
    EXPECT_FALSE(std::filesystem::exists(path("out.sqd"))) << "refused before anything is written";

    const EngineOutput failing = translate("LL84", "UTM84-32N");
    EXPECT_TRUE(engineFailed(failing)) << failing.all();
    EXPECT_TRUE(failing.has("|FATAL |Feature 2 of type `PK': the coordinate (9.5, 91) cannot be transformed from "
                            "`LL84' to `UTM84-32N'"))
        << failing.all();
}

// The areas and surfaces of INTERLIS transfers, which the engine's factories build from boundary lines,
// and their lines, into SICAD in a geographic and in a projected system: every one arrives, each vertex
// where PROJ puts the vertex the same run writes without a change of systems, those a millimetre from
// their neighbours too.
TEST_F(CoordinateSystemRunTest, AreasAndSurfacesArriveWithEveryVertexInAGeographicAndAProjectedSystem)
{
    const struct {
        const char* name;
        std::string transfer;
        size_t rings;
        const char* system; // the source's, as the dialog and as cs2cs name it
        const char* crs;
    } sources[] = {
        {"two areas and a surface with two holes", kFixtures + "matrix2/plan.itf", 5, "CH1903.LV03", "EPSG:21781"},
        {"the sample plan", home_ + "samples/plan.itf", 4, "CH1903.LV03", "EPSG:21781"},
        // Legs of a millimetre, a triangle of a centimetre, areas and a surface with arcs and islands.
        {"millimetres", kFixtures + "matrix10/millimeter.itf", 11, "CH1903Plus.LV95", "EPSG:2056"},
    };
    // A tenth of a millimetre in degrees: what the coordinates computed keep. An area's label point is
    // placed inside the area in the system written, and is only checked to lie within the area's box.
    const struct {
        const char* system;
        const char* crs; // for cs2cs, longitude first where geographic
        double tolerance;
    } systems[] = {
        {"LL84", "OGC:CRS84", 2e-9},
        {"CH1903Plus.LV95", "EPSG:2056", 0.001},
    };
    for (const auto& source : sources) {
        SCOPED_TRACE(source.name);
        const EngineOutput plain = translateTransfer(source.transfer, "plain.sqd", "", "");
        ASSERT_TRUE(engineSucceeded(plain)) << plain.all();
        ASSERT_EQ(count("plain.sqd", "ETYP=LY"), source.rings) << fileText(path("plain.sqd"));
        const std::vector<Point> before = coordinates("plain.sqd", false);
        for (const auto& system : systems) {
            SCOPED_TRACE(system.system);
            const EngineOutput run = translateTransfer(source.transfer, "out.sqd", source.system, system.system);
            ASSERT_TRUE(engineSucceeded(run)) << run.all();
            EXPECT_FALSE(run.has("|WARN")) << run.all();
            EXPECT_EQ(count("out.sqd", "ETYP="), count("plain.sqd", "ETYP="));
            EXPECT_EQ(count("out.sqd", "ETYP=LY"), source.rings) << fileText(path("out.sqd"));
            const std::vector<Point> after = coordinates("out.sqd", false);
            for (const LabelInBox& area : areaLabels("out.sqd")) {
                EXPECT_TRUE(area.label.x > area.low.x && area.label.x < area.high.x) << area.label.x;
                EXPECT_TRUE(area.label.y > area.low.y && area.label.y < area.high.y) << area.label.y;
            }
            const std::vector<Point> expected = cs2cs(source.crs, system.crs, false, before);
            ASSERT_EQ(after.size(), before.size());
            ASSERT_EQ(expected.size(), before.size());
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_NEAR(after[i].x, expected[i].x, system.tolerance) << i;
                EXPECT_NEAR(after[i].y, expected[i].y, system.tolerance) << i;
            }
        }
    }
}

// Between the Swiss grids, which nearly only shift, the sample plan's arc and circles keep their values
// as the source gives them: what the transformation adds beyond them is the noise of its arithmetic,
// which no writer rounds with a warning, and a start angle of 0 stays 0, never 360.
TEST_F(CoordinateSystemRunTest, TheSamplePlansArcsBetweenTheSwissGridsCarryNoNoise)
{
    const std::string plan = home_ + "samples/plan.sqd";
    const EngineOutput interlis = translateBetween("SICAD", "INTERLIS", plan, "plan.itf", "CH1903.LV03", "CH1903Plus.LV95");
    ASSERT_TRUE(engineSucceeded(interlis)) << interlis.all();
    EXPECT_FALSE(interlis.has("|WARN")) << interlis.all();
    const std::string itf = fileText(path("plan.itf"));
    EXPECT_NE(itf.find(" KR01 Linde 3.000000000 "), std::string::npos) << itf;
    EXPECT_NE(itf.find(" KR01 Eiche 4.000000000 "), std::string::npos) << itf;

    const EngineOutput sicad = translateBetween("SICAD", "SICAD", plan, "plan.sqd", "CH1903.LV03", "CH1903Plus.LV95");
    ASSERT_TRUE(engineSucceeded(sicad)) << sicad.all();
    EXPECT_FALSE(sicad.has("|WARN")) << sicad.all();
    const std::string sqd = fileText(path("plan.sqd"));
    EXPECT_NE(sqd.find("\nR 5\r"), std::string::npos) << sqd;
    EXPECT_NE(sqd.find("\nY 1200090.000000\r"), std::string::npos) << "no digits of the arithmetic: " << sqd;
    EXPECT_NE(sqd.find("\nW 90.000000\r"), std::string::npos) << sqd;
    EXPECT_EQ(sqd.find("360.0"), std::string::npos) << sqd;
}

// A coordinate outside the area of use of the source's or the destination's system is written as PROJ
// computes it and named: a WARN line with the feature and the coordinate, and a count per type and
// system; the coordinates inside are not named.
TEST_F(CoordinateSystemRunTest, CoordinatesOutsideASystemsAreaOfUseAreNamedAndCounted)
{
    const struct {
        const char* source;
        const char* destination;
        std::vector<Point> points; // the last lies inside both areas
        const char* named;         // what the first point's WARN line says of it
        const char* counted;       // the statistics line
    } cases[] = {
        {"CH1903.LV03", "CH1903Plus.LV95", {{1e15, 1e15}, {-1e9, 3e9}, {600000, 200000}},
         "Feature 1 of type `PK': the coordinate (1000000000000000, 1000000000000000) lies outside the area of "
         "use of `CH1903.LV03' (EPSG:21781); PROJ transforms it to (",
         "|STATS |Features of type `PK' with coordinates outside the area of use of `CH1903.LV03' (EPSG:21781): 2"},
        {"CH1903.LV03", "LL84", {{10000000, -5000000}, {600000, 200000}},
         "Feature 1 of type `PK': the coordinate (10000000, -5000000) lies outside the area of use of "
         "`CH1903.LV03' (EPSG:21781)",
         "|STATS |Features of type `PK' with coordinates outside the area of use of `CH1903.LV03' (EPSG:21781): 1"},
        {"LL84", "CH1903.LV03", {{400, 47}, {8, 47}},
         "Feature 1 of type `PK': the coordinate (400, 47) lies outside the area of use of `LL84' (EPSG:4326)",
         "|STATS |Features of type `PK' with coordinates outside the area of use of `LL84' (EPSG:4326): 1"},
        {"LL84", "UTM84-32N", {{30, 47}, {9, 47}},
         "Feature 1 of type `PK': the coordinate (30, 47) becomes (",
         "|STATS |Features of type `PK' with coordinates outside the area of use of `UTM84-32N' (EPSG:32632): 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.destination);
        writeSource(c.points);
        const EngineOutput run = translate(c.source, c.destination);
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
        EXPECT_TRUE(run.has("|WARN  |" + std::string(c.named))) << run.all();
        EXPECT_TRUE(run.has(c.counted)) << run.all();
        EXPECT_FALSE(run.has("Feature " + std::to_string(c.points.size()) + " of type")) << run.all();
        EXPECT_EQ(written().size(), c.points.size()) << "every point written";
    }
}

// INTERLIS into INTERLIS with the source's model kept, into another system: the model beside the
// destination holds the source's coordinate domains as that system gives them, rounded outward to
// their decimals (in degrees to nine), heights as they were, and the source's model stays as it is. A
// model of the source's system already beside the destination is used as it stands: the first
// coordinate outside its domain ends the run with a FATAL line naming it, and nothing is replaced.
TEST_F(CoordinateSystemRunTest, AKeptModelTakesTheDomainsOfTheDestinationsSystem)
{
    const std::string transfer = kFixtures + "matrix9/fixpunkte.itf";
    const std::string model = kFixtures + "matrix9/fixpunkte.ili";
    const std::string original = fileText(model);
    writeFile("gen.par", "Generate INTERLIS INTERLIS \"" + transfer + "\" \"" + path("kept.vkx") +
                             "\" LOG_STANDARDOUT YES\n");
    const EngineOutput generated = runVkx(kBuild + "/bin/vkx", home_, {"PARAMETER_FILE", path("gen.par")});
    ASSERT_TRUE(engineSucceeded(generated)) << generated.all();
    ASSERT_NE(fileText(path("kept.vkx")).find("_ORIGINAL_MODEL"), std::string::npos) << "the model is kept";
    const auto run = [&](const std::string& destination, const std::string& system) {
        writeFile("kept.par", "MACRO SourceDataset " + transfer + "\r\nMACRO DestDataset " + path(destination) +
                                  "\r\nINCLUDE " + path("kept.vkx") +
                                  "\r\nINTERLIS_IN_COORDINATE_SYSTEM CH1903.LV03\r\nINTERLIS_OUT_COORDINATE_SYSTEM " +
                                  system + "\r\n");
        return runVkx(kBuild + "/bin/vkx", home_, {path("kept.par"), "LOG_STANDARDOUT", "YES"});
    };
    const struct {
        const char* system;
        std::vector<std::string> domains; // as the destination's model gives them
    } cases[] = {
        {"CH1903Plus.LV95",
         {"Lage = COORD2 2480000.000 1069999.999\n                  2850000.000 1310000.001;",
          "Hoehenlage = COORD3 2480000.000 1069999.999 -200.000\n                        2850000.000 1310000.001 5000.000;",
          "VERTEX COORD2 2480000.00 1069999.99 2850000.00 1310000.01;"}},
        {"LL84",
         {"Lage = COORD2 5.832907953 45.735619714\n                  10.782267075 47.940412783;",
          "Hoehenlage = COORD3 5.832907953 45.735619714 -200.000\n                        10.782267075 47.940412783 5000.000;",
          "VERTEX COORD2 5.832907953 45.735619714 10.782267075 47.940412783;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        const std::string destination = std::string(c.system) + "/out.itf";
        const EngineOutput kept = run(destination, c.system);
        ASSERT_TRUE(engineSucceeded(kept)) << kept.all();
        EXPECT_FALSE(kept.has("lies outside")) << kept.all();
        EXPECT_TRUE(kept.has("|INFORM|The source's model `" + model +
                             "' goes to the writer with its coordinate domain 480000.000 70000.000 .. 850000.000 "
                             "310000.000 given in `" + c.system + "'"))
            << kept.all();
        const std::string written = fileText(path(std::string(c.system) + "/out.ili"));
        for (const std::string& domain : c.domains)
            EXPECT_NE(written.find(domain), std::string::npos) << domain << "\n" << written;
        EXPECT_NE(fileText(path(destination)).find("OBJE 3 HP_unbekannt @ @ @"), std::string::npos)
            << "only what the source left undefined is undefined";
    }
    EXPECT_EQ(fileText(model), original);

    // Into LV95 beside the model of the source's system.
    std::filesystem::create_directories(path("old"));
    writeFile("old/out.ili", original);
    writeFile("old/out.itf", "the old transfer\n");
    const EngineOutput refused = run("old/out.itf", "CH1903Plus.LV95");
    EXPECT_TRUE(engineFailed(refused)) << refused.all();
    EXPECT_TRUE(refused.has("|FATAL |INTERLIS writer: Position of object 1 (feature type Netz_Fixpunkt) has the "
                            "coordinate 2600000"))
        << refused.all();
    EXPECT_TRUE(refused.has("which lies outside its domain 480000.000 70000.000 .. 850000.000 310000.000"));
    EXPECT_EQ(fileText(path("old/out.itf")), "the old transfer\n");
    EXPECT_EQ(fileText(path("old/out.ili")), original);
}

} // namespace

// A circle of the fixtures in degrees.
struct Circle {
    Point centre;
    double radius;
};

// The circle through three points.
Circle circleThrough(Point a, Point m, Point b)
{
    const double bx = m.x - a.x, by = m.y - a.y, ex = b.x - a.x, ey = b.y - a.y;
    const double d = 2 * (bx * ey - by * ex);
    const Point c{a.x + (ey * (bx * bx + by * by) - by * (ex * ex + ey * ey)) / d,
                  a.y + (bx * (ex * ex + ey * ey) - ex * (bx * bx + by * by)) / d};
    return {c, std::hypot(a.x - c.x, a.y - c.y)};
}

// Arcs of areas and surfaces in longitude and latitude, through a mapping file generated as a user who
// sets nothing gets it (or stroking asked for), the run naming no system: where the engine or a reader
// strokes them, the written boundary keeps within a millimetre of the true arc, and the closing
// statistics name the strokes.
TEST_F(CoordinateSystemRunTest, ArcsInDegreesAreStrokedWithinAMillimetre)
{
    constexpr double metresPerDegree = 111319.49;
    // The parcel's and the area's arcs through the three points the transfer gives, the SICAD surface's
    // about its centre.
    const std::vector<Circle> transferArcs = {
        circleThrough({7.440673736, 46.948833054}, {7.441337429, 46.950164216}, {7.440673736, 46.951166946}),
        circleThrough({7.450898315, 46.950000000}, {7.449890523, 46.950891619}, {7.449101685, 46.950000000})};
    const std::vector<Circle> sicadArcs = {{{7.46, 46.95}, 0.001077978}};
    const struct {
        const char* from;
        const char* to;
        const char* source;
        const char* settings;
        const char* out;
        const std::vector<Circle>* arcs;
        const char* stroked; // the statistics' line
    } cases[] = {
        {"INTERLIS", "SICAD", "bogen.itf", "", "arcs.sqd", &transferArcs,
         "|STATS |Arcs stroked into straight segments by the engine: 2, at most 4.49e-09 from their arcs"},
        {"INTERLIS", "INTERLIS", "bogen.itf", "", "arcs.itf", &transferArcs,
         "|STATS |Arcs stroked into straight segments by the engine: 2, at most 4.49e-09 from their arcs"},
        {"INTERLIS", "SICAD", "bogen.itf", " --Source_STROKE_ARCS \"yes\"", "arcs.sqd", &transferArcs,
         "|STATS |INTERLIS reader: arcs stroked into straight segments: 2, at most 4.4"},
        {"SICAD", "SICAD", "bogen.sqd", "", "arcs.sqd", &sicadArcs,
         "|STATS |SICAD reader: arcs stroked into straight segments: 1, at most 4.4"},
        {"SICAD", "INTERLIS", "bogen.sqd", "", "arcs.itf", &sicadArcs,
         "|STATS |SICAD reader: arcs stroked into straight segments: 1, at most 4.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " into " + c.to + c.settings);
        const EngineOutput run = translateUnnamed(c.from, c.to, kFixtures + "degrees/" + c.source, c.out, c.settings);
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
        EXPECT_TRUE(run.has(c.stroked)) << run.all();
        // Of every segment whose ends lie on an arc's circle and that is no closing chord, how far its
        // middle lies inside the circle.
        for (const Circle& arc : *c.arcs) {
            double farthest = 0;
            int onArc = 0;
            const auto onCircle = [&](Point p) {
                return std::fabs(std::hypot(p.x - arc.centre.x, p.y - arc.centre.y) - arc.radius) < 3e-9;
            };
            for (const std::vector<Point>& ring : rings(c.out))
                for (size_t i = 1; i < ring.size(); ++i) {
                    const Point a = ring[i - 1], b = ring[i];
                    if (!onCircle(a) || !onCircle(b) || std::hypot(b.x - a.x, b.y - a.y) > 1.5 * arc.radius)
                        continue;
                    ++onArc;
                    const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
                    farthest = std::max(farthest, arc.radius - std::hypot(middle.x - arc.centre.x,
                                                                           middle.y - arc.centre.y));
                }
            EXPECT_GT(onArc, 100) << "a boundary arc of 100 to 150 m within half a millimetre\n" << fileText(path(c.out));
            EXPECT_LT(farthest * metresPerDegree, 0.001) << "metres from the true arc";
        }
    }
}
