// Translations between coordinate systems, run as the translator runs them: a mapping file generated
// for SICAD to SICAD, the Translate dialog's coordinate-system lines in the parameter file, the real
// engine and plug-in. The points written must agree with PROJ's own cs2cs to a millimetre.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "VkxProcess.h"
#include "tvTestFiles.h"

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;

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

    // cs2cs between two EPSG codes; a geographic source takes latitude first, as cs2cs reads it.
    std::vector<Point> cs2cs(int from, int to, bool latitudeFirst, const std::vector<Point>& points)
    {
        std::ostringstream input;
        input.precision(17);
        for (const Point& p : points)
            input << (latitudeFirst ? p.y : p.x) << " " << (latitudeFirst ? p.x : p.y) << "\n";
        writeFile("points.txt", input.str());
        const EngineOutput run = runVkx("/usr/bin/cs2cs", home_,
                                        {"-f", "%.9f", "EPSG:" + std::to_string(from), "EPSG:" + std::to_string(to),
                                         path("points.txt")});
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

TEST_F(CoordinateSystemRunTest, WithoutTwoDifferentSystemsThePointsStay)
{
    const std::vector<Point> points = {{600000.125, 200000.5}, {2600000.25, 1200000.75}};
    writeSource(points);
    const struct {
        const char* source;
        const char* destination;
    } cases[] = {
        {"CH1903.LV03", "CH1903.LV03"},
        {"Unknown", "CH1903Plus.LV95"},
        {"Read from source", "CH1903Plus.LV95"},
        {"CH1903.LV03", "Same as source"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.destination);
        const EngineOutput run = translate(c.source, c.destination);
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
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

} // namespace
