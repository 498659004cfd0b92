// Translations between coordinate systems, run as the translator runs them: a mapping file generated
// for SICAD to SICAD (or INTERLIS to SICAD, for areas and surfaces), the Translate dialog's
// coordinate-system lines in the parameter file, the real engine and plug-ins. The points written must
// agree with PROJ's own cs2cs to a millimetre.
#include <gtest/gtest.h>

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
    std::vector<Point> coordinates(const std::string& name) const
    {
        std::vector<double> numbers;
        std::istringstream lines(fileText(path(name)));
        for (std::string line; std::getline(lines, line);)
            for (const char* key : {"X ", "Y ", "FLD ", "    "})
                if (line.rfind(key, 0) == 0) {
                    numbers.push_back(std::stod(line.substr(std::string(key).size())));
                    break;
                }
        std::vector<Point> points;
        for (size_t i = 0; i + 1 < numbers.size(); i += 2)
            points.push_back({numbers[i], numbers[i + 1]});
        return points;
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
    // A tenth of a millimetre in degrees: what the coordinates computed keep, and an area's label point
    // computed from them.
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
        const std::vector<Point> before = coordinates("plain.sqd");
        for (const auto& system : systems) {
            SCOPED_TRACE(system.system);
            const EngineOutput run = translateTransfer(source.transfer, "out.sqd", source.system, system.system);
            ASSERT_TRUE(engineSucceeded(run)) << run.all();
            EXPECT_FALSE(run.has("|WARN")) << run.all();
            EXPECT_EQ(count("out.sqd", "ETYP="), count("plain.sqd", "ETYP="));
            EXPECT_EQ(count("out.sqd", "ETYP=LY"), source.rings) << fileText(path("out.sqd"));
            const std::vector<Point> after = coordinates("out.sqd");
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
