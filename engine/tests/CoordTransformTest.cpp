// Coordinate systems of a run and their transformation: the lines that name them, the installed
// systems, points, lines, aggregates, arcs, circles and ellipses, failures, and the viewer's session.
#include "CoordTransform.h"

#include "ArcStroking.h"
#include "CoordSysManager.h"
#include "EngineFeature.h"
#include "Session.h"
#include "WordLinesOf.h"
#include "tvPrimitives.h"
#include "tvTestFiles.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vkxengine {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

// The systems of the tests, as the installation names them, and a few that are not fit to use.
const char* const kSystems = "LL84|Lat/Long WGS 84 (EPSG:4326)|World|WGS84|WGS84|LL|Degree\n"
                             "UTM84-32N|UTM zone 32 North, WGS 84 (EPSG:32632)|UTM WGS84|WGS84|WGS84|UTM|Meter\n"
                             "UTM84-33N|UTM zone 33 North, WGS 84 (EPSG:32633)|UTM WGS84|WGS84|WGS84|UTM|Meter\n"
                             "CH1903.LV03|Swiss grid LV03 (EPSG:21781)|Switzerland|CH1903|BESSEL|OBLQM|Meter\n"
                             "CH1903Plus.LV95|Swiss grid LV95 (EPSG:2056)|Switzerland|CH1903+|BESSEL|OBLQM|Meter\n"
                             "LV95-again|Swiss grid LV95 under a second name (EPSG:2056)|Switzerland\n"
                             "LL84-3D|Lat/Long WGS 84 with heights (EPSG:4979)|World|WGS84|WGS84|LL|Degree\n"
                             "ECEF|Earth-centred WGS 84 (EPSG:4978)|World|WGS84|WGS84|XYZ|Meter\n"
                             "NOCODE|A system without a code|World\n"
                             "BADCODE|A code nobody knows (EPSG:99999)|World\n";

class CoordTransformTest : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(path_) << kSystems; }

    // A transformation between two of the systems, prepared.
    std::unique_ptr<CoordTransform> between(const std::string& from, const std::string& to,
                                            const std::string& family = "")
    {
        auto transform = std::make_unique<CoordTransform>(manager_, family);
        std::string error;
        EXPECT_TRUE(transform->prepare(from, to, error)) << error;
        return transform;
    }

    const TestFolder folder_;
    const std::string path_ = (folder_ / "coordsys.db").string();
    EngineCoordSysManager manager_{path_};
};

EngineFeature pointAt(double x, double y, double z = 0)
{
    EngineFeature f;
    f.setFeatureType("pt");
    f.setGeometryType(VKX_GEOM_POINT);
    f.addCoordinate(x, y, z);
    return f;
}

// Where a point goes, by itself.
std::array<double, 3> image(CoordTransform& transform, double x, double y, double z = 0)
{
    EngineFeature f = pointAt(x, y, z);
    std::string error;
    EXPECT_TRUE(transform.apply(f, error)) << error;
    double out[3] = {0, 0, 0};
    f.getCoordinate(0, out[0], out[1], out[2]);
    return {out[0], out[1], out[2]};
}

TEST(CoordSysLinesTest, CodesAndNamedSystems)
{
    EXPECT_EQ(epsgCode("Swiss grid LV95, CH1903+ (EPSG:2056), oblique Mercator"), 2056);
    EXPECT_EQ(epsgCode("no code"), 0);
    EXPECT_EQ(epsgCode("(EPSG:12x)"), 0);
    EXPECT_EQ(epsgCode("(EPSG:)"), 0);

    const WordLines lines = wordLinesOf({"SICAD_IN_COORDINATE_SYSTEM LL84", "sicad_in_coordinate_system UTM84-32N",
                                         "SICAD_OUT_COORDINATE_SYSTEM Same as source",
                                         "TF_COORDINATE_SYSTEM Read from source", "TG_COORDINATE_SYSTEM Unknown"});
    EXPECT_EQ(namedSystem(lines, "SICAD_IN"), "UTM84-32N") << "the last line counts, in any case";
    for (const char* none : {"SICAD_OUT", "TF", "TG", "OTHER"})
        EXPECT_EQ(namedSystem(lines, none), "") << none;

    RunSystems systems;
    std::string error;
    ASSERT_TRUE(runSystems(lines, "SICAD_IN", "SICAD_OUT", systems, error) == false);
    EXPECT_NE(error.find("TF_COORDINATE_SYSTEM Read from source"), std::string::npos) << error;
    ASSERT_TRUE(runSystems(wordLinesOf({"A_COORDINATE_SYSTEM LL84", "B_COORDINATE_SYSTEM UTM84-32N", "A_DEF x"}),
                           "A", "B", systems, error))
        << error;
    EXPECT_EQ(systems.source, "LL84");
    EXPECT_EQ(systems.destination, "UTM84-32N");
}

// Every system the installation offers has an EPSG code from which PROJ knows the way to WGS 84.
TEST(CoordSysLinesTest, EveryInstalledSystemCanBeTransformed)
{
    const char* home = std::getenv("VKX_HOME");
    ASSERT_TRUE(home);
    EngineCoordSysManager manager(std::string(home) + "coordsys.db");
    std::ifstream file(std::string(home) + "coordsys.db");
    int systems = 0;
    CoordTransform transform(manager, "");
    for (std::string line; std::getline(file, line);) {
        const std::string name = dataFileFields(line).front();
        std::string error;
        EXPECT_TRUE(transform.prepare(name, "LL84", error)) << error;
        if (name != "LL84") {
            EXPECT_TRUE(transform.active()) << name;
        }
        ++systems;
    }
    EXPECT_GT(systems, 100);
}

TEST_F(CoordTransformTest, SystemsThatCannotBeUsedAreRefusedByName)
{
    const struct {
        const char* source;
        const char* destination;
        const char* error;
    } cases[] = {
        {"NOSUCH", "LL84", "The source coordinate system `NOSUCH' is not defined in coordsys.db"},
        {"LL84", "ll84", "The destination coordinate system `ll84' is not defined in coordsys.db"},
        {"NOCODE", "LL84", "No transformation is known for the source coordinate system `NOCODE': coordsys.db "
                           "gives it no EPSG code"},
        {"LL84", "BADCODE", "No transformation is known for the destination coordinate system `BADCODE' "
                            "(EPSG:99999): "},
        {"", "NOSUCH", "The destination coordinate system `NOSUCH'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        CoordTransform transform(manager_, "");
        std::string error;
        EXPECT_FALSE(transform.prepare(c.source, c.destination, error));
        EXPECT_TRUE(error.starts_with(c.error)) << error;
    }
}

TEST_F(CoordTransformTest, CoordinatesStayWithoutTwoDifferentSystems)
{
    const struct {
        const char* source;
        const char* destination;
        const char* system; // the feature's afterwards
    } cases[] = {
        {"", "", ""},
        {"", "CH1903Plus.LV95", "CH1903Plus.LV95"},
        {"CH1903.LV03", "", "CH1903.LV03"},
        {"CH1903.LV03", "CH1903.LV03", "CH1903.LV03"},
        {"CH1903Plus.LV95", "LV95-again", "LV95-again"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " to " + c.destination);
        auto transform = between(c.source, c.destination);
        EXPECT_FALSE(transform->active());
        EngineFeature f = pointAt(600000.25, 200000.5, 431.5);
        std::string error;
        ASSERT_TRUE(transform->apply(f, error));
        double x, y, z;
        f.getCoordinate(0, x, y, z);
        EXPECT_EQ(x, 600000.25);
        EXPECT_EQ(y, 200000.5);
        tvvkxString system;
        f.getCoordSys(system);
        EXPECT_STREQ(system.c_str(), c.system);
    }
}

// A box's image is the box of what its edges become, the points between its corners too (an edge of
// a grid is curved in degrees); without two systems there is none.
TEST_F(CoordTransformTest, ABoxBecomesTheBoxOfItsEdges)
{
    for (const char* to : {"CH1903Plus.LV95", "LL84"}) {
        SCOPED_TRACE(to);
        auto transform = between("CH1903.LV03", to);
        double box[4] = {480000, 70000, 850000, 310000};
        ASSERT_TRUE(transform->transformBox(box[0], box[1], box[2], box[3]));
        for (const double x : {480000.0, 665000.0, 850000.0})
            for (const double y : {70000.0, 190000.0, 310000.0}) {
                if (x == 665000.0 && y == 190000.0)
                    continue;
                const auto p = image(*transform, x, y);
                EXPECT_GE(p[0], box[0]);
                EXPECT_LE(p[0], box[2]);
                EXPECT_GE(p[1], box[1]);
                EXPECT_LE(p[1], box[3]);
            }
        // No larger than the images need: the corners' images lie on or near its edges.
        const auto corner = image(*transform, 480000, 70000);
        const double near = std::string(to) == "LL84" ? 0.1 : 2.0;
        EXPECT_NEAR(box[0], corner[0], near);
        EXPECT_NEAR(box[1], corner[1], near);
    }
    double box[4] = {480000, 70000, 850000, 310000};
    EXPECT_FALSE(between("CH1903.LV03", "CH1903.LV03")->transformBox(box[0], box[1], box[2], box[3]));
    EXPECT_EQ(box[0], 480000);
}

// Lines, donuts and aggregates: every point goes where it would go alone, an aggregate's part headers
// stay, and heights stay as read between systems without heights.
TEST_F(CoordTransformTest, EveryPointOfAGeometryIsTransformed)
{
    auto transform = between("LL84", "UTM84-32N");
    EngineFeature f;
    f.setFeatureType("parts");
    f.setGeometryType(VKX_GEOM_AGGREGATE);
    f.setDimension(3);
    const double line[][3] = {{8.5, 47.25, 410}, {8.75, 47.5, 420}};
    f.addCoordinate(VKX_GEOM_LINE, 2, 0);
    for (const auto& p : line)
        f.addCoordinate(p[0], p[1], p[2]);
    f.addCoordinate(VKX_GEOM_POINT, 1, 0);
    f.addCoordinate(9, 46, 500);
    std::string error;
    ASSERT_TRUE(transform->apply(f, error)) << error;
    double x, y, z;
    ASSERT_TRUE(f.getCoordinate(0, x, y, z));
    EXPECT_EQ(x, VKX_GEOM_LINE);
    EXPECT_EQ(y, 2);
    ASSERT_TRUE(f.getCoordinate(3, x, y, z));
    EXPECT_EQ(x, VKX_GEOM_POINT);
    EXPECT_EQ(y, 1);
    const int vertices[] = {1, 2, 4};
    const double* sources[] = {line[0], line[1], nullptr};
    const double last[] = {9, 46, 500};
    sources[2] = last;
    for (int i = 0; i < 3; ++i) {
        f.getCoordinate(vertices[i], x, y, z);
        const auto alone = image(*transform, sources[i][0], sources[i][1]);
        EXPECT_EQ(x, alone[0]);
        EXPECT_EQ(y, alone[1]);
        EXPECT_EQ(z, sources[i][2]) << "no system here has heights";
    }
    EXPECT_NEAR(image(*transform, 9, 47)[0], 500000, 1e-6) << "the zone's central meridian";

    EngineFeature broken;
    broken.setGeometryType(VKX_GEOM_AGGREGATE);
    broken.addCoordinate(VKX_GEOM_LINE, 5, 0);
    broken.addCoordinate(8.5, 47, 0);
    EXPECT_FALSE(transform->apply(broken, error));
    EXPECT_NE(error.find("part counts"), std::string::npos) << error;
}

TEST_F(CoordTransformTest, HeightsAreTransformedWhereBothSystemsHaveThem)
{
    auto transform = between("LL84-3D", "ECEF");
    const auto p = image(*transform, 0, 0, 100);
    EXPECT_NEAR(p[0], 6378137 + 100, 1e-6) << "on the equator at Greenwich";
    EXPECT_NEAR(p[2], 0, 1e-6);
}

TEST_F(CoordTransformTest, APointThatCannotBeTransformedIsNamed)
{
    auto transform = between("LL84", "UTM84-32N");
    EngineFeature first = pointAt(9, 47);
    std::string error;
    ASSERT_TRUE(transform->apply(first, error));
    EngineFeature line;
    line.setFeatureType("roads");
    line.setGeometryType(VKX_GEOM_LINE);
    line.addCoordinate(9, 47, 0);
    line.addCoordinate(9.5, 91, 0);
    EXPECT_FALSE(transform->apply(line, error));
    EXPECT_TRUE(error.starts_with("Feature 2 of type `roads': the coordinate (9.5, 91) cannot be transformed "
                                  "from `LL84' to `UTM84-32N': "))
        << error;
    EXPECT_GT(error.size(), 100u) << "PROJ's reason follows: " << error;
}

// An arc about its centre, under a reader's names, and where its points are.
struct ArcCase {
    const char* family;
    const char *primary, *secondary, *rotation, *start, *sweep;
};
const ArcCase kArcNames[] = {
    {"SICAD", "R", "SICAD_SAX", "SICAD_ROT", "SICAD_STA", "W"},
    {"INTERLIS", "ellipse_pax", "ellipse_sax", "ellipse_rot", "ellipse_stangle", "ellipse_swangle"},
    {"TERROVA", "tv_prim_axis", "tv_sec_axis", "tv_rotation", "tv_start", "tv_sweep"},
};

struct Ellipse {
    double cx, cy, a, b, rotation, start, sweep;
    std::array<double, 2> at(double fraction) const
    {
        const double t = (start + sweep * fraction) * kDegree;
        const double ex = a * std::cos(t), ey = b * std::sin(t);
        const double c = std::cos(rotation * kDegree), s = std::sin(rotation * kDegree);
        return {cx + ex * c - ey * s, cy + ex * s + ey * c};
    }
};

EngineFeature arcFeature(const ArcCase& names, const Ellipse& e)
{
    EngineFeature f = pointAt(e.cx, e.cy);
    f.setAttribute(names.primary, e.a);
    f.setAttribute(names.secondary, e.b);
    f.setAttribute(names.rotation, e.rotation);
    f.setAttribute(names.start, e.start);
    f.setAttribute(names.sweep, e.sweep);
    return f;
}

Ellipse ellipseOf(const ArcCase& names, const EngineFeature& f)
{
    Ellipse e{};
    f.getCoordinate(0, e.cx, e.cy);
    EXPECT_TRUE(f.getAttribute(names.primary, e.a));
    EXPECT_TRUE(f.getAttribute(names.secondary, e.b));
    EXPECT_TRUE(f.getAttribute(names.rotation, e.rotation));
    EXPECT_TRUE(f.getAttribute(names.start, e.start));
    EXPECT_TRUE(f.getAttribute(names.sweep, e.sweep));
    return e;
}

// Across two grid zones, which turn and scale the plane: an arc stays the arc through the images of
// its ends and middle, and lies on the image of the old one between them, for every reader's names.
TEST_F(CoordTransformTest, ArcsStayTheSameCurve)
{
    const Ellipse arcs[] = {
        {1000000, 5200000, 80, 80, 0, 30, 120},    // a circular arc
        {1000000, 5200000, 80, 80, 0, 300, 120},   // through east
        {1000000, 5200000, 50, 50, 10, 45, 360},   // a full circle from a start of its own
        {1000000, 5200000, 120, 40, 25, 200, 100}, // an elliptic arc
    };
    for (const ArcCase& names : kArcNames)
        for (const Ellipse& before : arcs) {
            SCOPED_TRACE(std::string(names.family) + " a=" + std::to_string(before.a) + " b=" +
                         std::to_string(before.b) + " start=" + std::to_string(before.start));
            auto transform = between("UTM84-32N", "UTM84-33N", names.family);
            EngineFeature f = arcFeature(names, before);
            std::string error;
            ASSERT_TRUE(transform->apply(f, error)) << error;
            const Ellipse after = ellipseOf(names, f);
            EXPECT_GT(after.sweep, 0) << "still counter-clockwise";
            EXPECT_NE(after.cx, before.cx);
            // At the ends of circular arcs as exact as the values computed keep (a tenth of a millimetre);
            // within a millimetre everywhere.
            const bool circle = before.a == before.b;
            for (const double fraction : {0.0, 0.25, 0.5, 0.75, 1.0}) {
                const auto old = before.at(fraction);
                const auto expected = image(*transform, old[0], old[1]);
                const auto now = after.at(fraction);
                const double tolerance = circle && (fraction == 0 || fraction == 1) ? 1e-4 : 1e-3;
                EXPECT_NEAR(now[0], expected[0], tolerance) << fraction;
                EXPECT_NEAR(now[1], expected[1], tolerance) << fraction;
            }
            if (circle) {
                EXPECT_NEAR(after.a, after.b, 1e-9);
            }
        }
}

// What is computed of an arc keeps the digits its source value was given and those of a tenth of a
// millimetre, not the noise of the arithmetic and of PROJ: between the Swiss grids, which nearly only
// shift, a radius of 5 stays 5, a sweep of 90 stays 90 and a start of 0 stays 0 (never 360); a value given
// to more decimals keeps them; in degrees a radius keeps a tenth of a millimetre's.
TEST_F(CoordTransformTest, ComputedArcValuesKeepTheDigitsOfTheData)
{
    const struct {
        const char* to;
        Ellipse arc;
        Ellipse expected; // NaN: any value, with at most the decimals given in its place
    } cases[] = {
        {"CH1903Plus.LV95", {600095, 200090, 5, 5, 0, 0, 90}, {0, 0, 5, 5, 0, 0, 90}},
        {"CH1903Plus.LV95", {600095, 200090, 3, 3, 0, 270, -180}, {0, 0, 3, 3, 0, 270, -180}},
        {"CH1903Plus.LV95", {600095, 200090, 5.123456789, 5.123456789, 0, 0.5, 90}, {0, 0, NAN, NAN, 0, 0.5, 90}},
        {"LL84", {600095, 200090, 5, 5, 0, 0, 90}, {0, 0, NAN, NAN, 0, NAN, NAN}},
    };
    // The decimals of the shortest form that reads back as the value.
    const auto decimals = [](double value) {
        char text[64];
        const std::string t(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr);
        return t.find('.') == std::string::npos ? 0 : int(t.size() - t.find('.') - 1);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.to) + " radius " + std::to_string(c.arc.a) + " start " + std::to_string(c.arc.start));
        auto transform = between("CH1903.LV03", c.to, "SICAD");
        EngineFeature f = arcFeature(kArcNames[0], c.arc);
        std::string error;
        ASSERT_TRUE(transform->apply(f, error)) << error;
        const Ellipse after = ellipseOf(kArcNames[0], f);
        const bool degrees = std::string(c.to) == "LL84";
        const double values[][2] = {{after.a, c.expected.a}, {after.b, c.expected.b}, {after.start, c.expected.start},
                                    {after.sweep, c.expected.sweep}};
        for (const auto& [value, expected] : values)
            if (std::isnan(expected)) {
                EXPECT_LE(decimals(value), degrees ? 10 : 9) << value;
            } else {
                EXPECT_EQ(value, expected);
            }
        EXPECT_GE(after.start, 0.0);
        EXPECT_LT(after.start, 360.0);
    }
}

// From a grid into longitude and latitude the image of a circle is no circle: the ends and middle of an
// arc stay exact, and the arc is named, with how far the rest of it leaves the circle written; one grid
// into another of the same country, which keeps circles, names none.
TEST_F(CoordTransformTest, ArcsIntoLongitudeAndLatitudeKeepTheirEnds)
{
    const ArcCase& names = kArcNames[0];
    const Ellipse before{500000, 5200000, 30, 30, 0, 45, 90};
    std::vector<std::string> told;
    auto conformal = between("CH1903.LV03", "CH1903Plus.LV95", names.family);
    conformal->setReport([&](int, const std::string& text) { told.push_back(text); });
    EngineFeature kept = arcFeature(names, {600000, 200000, 30, 30, 0, 45, 90});
    std::string error;
    ASSERT_TRUE(conformal->apply(kept, error)) << error;
    EXPECT_TRUE(told.empty()) << (told.empty() ? "" : told.front());
    auto transform = between("UTM84-32N", "LL84", names.family);
    transform->setReport([&](int, const std::string& text) { told.push_back(text); });
    EngineFeature f = arcFeature(names, before);
    ASSERT_TRUE(transform->apply(f, error)) << error;
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].starts_with("Feature 1 of type `pt': its arc of radius 30 is no circle in `LL84'; it is "
                                    "written as the circle through three of its points"))
        << told[0];
    const std::vector<std::string> summary = transform->summary();
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[0], "Features of type `pt' whose arcs are no circles in `LL84': 1");
    EXPECT_TRUE(summary[1].starts_with("Circles and arcs written as circles in `LL84' that their images leave: at most "))
        << summary[1];
    const Ellipse after = ellipseOf(names, f);
    for (const double fraction : {0.0, 0.5, 1.0}) {
        const auto old = before.at(fraction);
        const auto expected = image(*transform, old[0], old[1]);
        const auto now = after.at(fraction);
        EXPECT_NEAR(now[0], expected[0], 1e-10);
        EXPECT_NEAR(now[1], expected[1], 1e-10);
    }
}

// Where the destination takes a line for an arc, an arc that the change into longitude and latitude
// bends out of its circle goes as the line of its image: every vertex on the image of the true arc, the
// image between them within half a millimetre (in degrees) of the line, the arc's values gone, the stroke
// counted with the engine's and no arc named as bent. A part that runs clockwise runs so still.
TEST_F(CoordTransformTest, ArcsThatTheChangeBendsAreStrokedWithinHalfAMillimetreOfTheirImage)
{
    const double halfMillimetre = tvMillimetreIn(true) / 2;
    ArcStrokes::run().start(tvMillimetreIn(false) / 2, halfMillimetre, nullptr);
    const Ellipse arc{2600000, 1200100, 100, 100, 0, 270, 180};
    for (const double partRadius : {100.0, -100.0}) {
        SCOPED_TRACE(partRadius);
        std::vector<std::string> told;
        auto transform = between("CH1903Plus.LV95", "LL84", "INTERLIS");
        transform->setReport([&](int, const std::string& text) { told.push_back(text); });
        transform->setStrokeBentArcs(true);
        EngineFeature f = arcFeature(kArcNames[1], arc);
        f.setAttribute("radius", partRadius);
        std::string error;
        ASSERT_TRUE(transform->apply(f, error)) << error;
        EXPECT_TRUE(told.empty()) << told.front();
        EXPECT_TRUE(transform->summary().empty());
        ASSERT_EQ(f.getGeometryType(), VKX_GEOM_LINE);
        double value = 0;
        for (const char* name : {"radius", "ellipse_pax", "ellipse_stangle", "ellipse_swangle"})
            EXPECT_FALSE(f.getAttribute(name, value)) << name;
        const int n = f.numCoords();
        ASSERT_GT(n, 100);
        auto reference = between("CH1903Plus.LV95", "LL84");
        double farthest = 0;
        for (int i = 0; i < n; ++i) {
            // The true arc's point at the vertex's place along it, and the one halfway to the next vertex.
            const double along = double(i) / double(n - 1);
            const auto fraction = [&](double t) { return partRadius < 0 ? 1 - t : t; };
            const auto onArc = arc.at(fraction(along));
            const auto expected = image(*reference, onArc[0], onArc[1]);
            double x = 0, y = 0;
            f.getCoordinate(i, x, y);
            EXPECT_NEAR(x, expected[0], 1e-10);
            EXPECT_NEAR(y, expected[1], 1e-10);
            if (i + 1 == n)
                break;
            double nx = 0, ny = 0;
            f.getCoordinate(i + 1, nx, ny);
            const auto halfway = arc.at(fraction(along + 0.5 / double(n - 1)));
            const auto middle = image(*reference, halfway[0], halfway[1]);
            const double dx = nx - x, dy = ny - y;
            farthest = std::max(farthest, std::fabs((middle[0] - x) * dy - (middle[1] - y) * dx) / std::hypot(dx, dy));
        }
        EXPECT_LE(farthest, halfMillimetre);
    }
    const std::vector<std::string> strokes = ArcStrokes::run().summary();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_TRUE(strokes[0].starts_with("Arcs stroked into straight segments by the engine: 2, at most ")) << strokes[0];

    // Without a destination that takes the line, the arc stays an arc and is named.
    auto kept = between("CH1903Plus.LV95", "LL84", "INTERLIS");
    std::vector<std::string> told;
    kept->setReport([&](int, const std::string& text) { told.push_back(text); });
    EngineFeature f = arcFeature(kArcNames[1], arc);
    std::string error;
    ASSERT_TRUE(kept->apply(f, error)) << error;
    EXPECT_EQ(f.getGeometryType(), VKX_GEOM_POINT);
    ASSERT_EQ(told.size(), 1u);
}

// The INTERLIS reader gives each arc part a signed radius; a line stroked from an arc carries the arc's
// values: both follow the transformed points.
TEST_F(CoordTransformTest, RadiiOfPartsAndStrokedArcsFollowThePoints)
{
    auto interlis = between("UTM84-32N", "UTM84-33N", "INTERLIS");
    EngineFeature part = arcFeature(kArcNames[1], {1000000, 5200000, 80, 80, 0, 30, 120});
    part.setAttribute("radius", -80.0);
    std::string error;
    ASSERT_TRUE(interlis->apply(part, error)) << error;
    double pax = 0, radius = 0;
    part.getAttribute("ellipse_pax", pax);
    part.getAttribute("radius", radius);
    EXPECT_NE(pax, 80.0);
    EXPECT_EQ(radius, -pax);

    auto sicad = between("UTM84-32N", "UTM84-33N", "SICAD");
    const Ellipse arc{1000000, 5200000, 80, 80, 0, 30, 120};
    EngineFeature stroked;
    stroked.setFeatureType("BO");
    stroked.setGeometryType(VKX_GEOM_LINE);
    for (int i = 0; i <= 12; ++i) {
        const auto p = arc.at(i / 12.0);
        stroked.addCoordinate(p[0], p[1], 0);
    }
    stroked.setAttribute("R", 80.0);
    stroked.setAttribute("SICAD_STA", 30.0);
    stroked.setAttribute("W", 120.0);
    ASSERT_TRUE(sicad->apply(stroked, error)) << error;
    double r = 0, start = 0, sweep = 0;
    stroked.getAttribute("R", r);
    stroked.getAttribute("SICAD_STA", start);
    stroked.getAttribute("W", sweep);
    // The values of the arc the line now lies on: the same as the transformed centre arc's, to the tenth
    // of a millimetre (and the angle it turns along the arc) that the values computed keep.
    EngineFeature centred = arcFeature(kArcNames[0], arc);
    ASSERT_TRUE(sicad->apply(centred, error)) << error;
    const Ellipse expected = ellipseOf(kArcNames[0], centred);
    EXPECT_NEAR(r, expected.a, 1e-4);
    EXPECT_NEAR(start, expected.start, 1e-4);
    EXPECT_NEAR(sweep, expected.sweep, 1e-4);
}

// The viewer's session: a reader's setting names the system of its features, a writer's setting the
// system Save As writes in.
class CoordTransformSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::ofstream(folder / "engineformats.db")
            << "SICAD|" << VKX_TEST_BINARY_DIR << "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD\n";
        std::ofstream(folder / "coordsys.db") << kSystems;
        const char* home = std::getenv("VKX_HOME");
        savedHome_ = home ? home : "";
        setenv("VKX_HOME", (folder.path().string() + "/").c_str(), 1);
        ASSERT_EQ(VKX_createSession(&session), 0);
        ASSERT_EQ(session->init(0), 0) << session->lastErrorMessage();
        feature = session->createFeature();
    }
    void TearDown() override
    {
        session->destroyFeature(&feature);
        EXPECT_EQ(VKX_destroySession(&session), 0);
        setenv("VKX_HOME", savedHome_.c_str(), 1);
    }
    IVKXStringArray* settings(std::initializer_list<const char*> lines)
    {
        IVKXStringArray* list = session->createStringArray();
        for (const char* line : lines)
            list->append(line);
        return list;
    }
    IVKXSessionReader* openPlan(int viewing, const char* system)
    {
        IVKXStringArray* list = settings({system});
        IVKXSessionReader* reader = session->createReader("SICAD", viewing, *list);
        session->destroyStringArray(&list);
        EXPECT_NE(reader, nullptr) << session->lastErrorMessage();
        IVKXStringArray* params = settings({"STROKE_ARCS", "no"});
        opened = reader->open(ENGINE_FIXTURES "/text_circle_arc.sqd", *params);
        session->destroyStringArray(&params);
        return reader;
    }

    TestFolder folder;
    IVKXSession* session = nullptr;
    IVKXFeature* feature = nullptr;
    int opened = -1;
    std::string savedHome_;
};

TEST_F(CoordTransformSessionTest, SaveAsWritesInTheWritersSystem)
{
    IVKXSessionReader* viewing = openPlan(1, "SICAD_COORDINATE_SYSTEM CH1903.LV03");
    ASSERT_EQ(opened, 0) << session->lastErrorMessage();
    IVKXString* system = session->createString();
    int end = 0;
    ASSERT_EQ(viewing->read(*feature, end), 0);
    feature->getCoordSys(*system);
    EXPECT_STREQ(system->c_str(), "CH1903.LV03") << "what the Info dialog shows";

    IVKXSessionReader* schema = openPlan(0, "SICAD_COORDINATE_SYSTEM CH1903.LV03");
    IVKXStringArray* writerSettings = settings({"SICAD_COORDINATE_SYSTEM CH1903Plus.LV95"});
    IVKXSessionWriter* writer = session->createWriter("SICAD", *writerSettings);
    ASSERT_NE(writer, nullptr) << session->lastErrorMessage();
    const std::string out = (folder / "plan95.sqd").string();
    IVKXStringArray* none = session->createStringArray();
    ASSERT_EQ(writer->open(out.c_str(), *none), 0) << session->lastErrorMessage();
    for (end = 0;;) {
        ASSERT_EQ(schema->readSchema(*feature, end), 0) << session->lastErrorMessage();
        if (end)
            break;
        ASSERT_EQ(writer->addSchema(*feature), 0) << session->lastErrorMessage();
    }
    // A new pass over every feature.
    feature->reset();
    feature->setDimension(2);
    feature->setAttribute("vkx_search_type", "vkx_envelope_intersects");
    feature->addCoordinate(-1e9, -1e9, 0);
    feature->addCoordinate(1e9, 1e9, 0);
    ASSERT_EQ(viewing->setConstraints(*feature), 0) << session->lastErrorMessage();
    for (end = 0;;) {
        ASSERT_EQ(viewing->read(*feature, end), 0);
        if (end)
            break;
        ASSERT_EQ(writer->write(*feature), 0) << session->lastErrorMessage();
    }
    ASSERT_EQ(writer->close(), 0) << session->lastErrorMessage();
    std::ifstream in(out, std::ios::binary);
    std::stringstream written;
    written << in.rdbuf();
    // The text at (10, 20) in LV03, the first element, is where cs2cs puts it in LV95.
    const std::string text = written.str();
    const size_t x = text.find("\nX "), y = text.find("\nY ");
    ASSERT_TRUE(x != std::string::npos && y != std::string::npos) << text;
    EXPECT_NEAR(std::stod(text.substr(x + 3)), 2000010, 1e-6) << text;
    EXPECT_NEAR(std::stod(text.substr(y + 3)), 1000020, 1e-6) << text;

    session->destroyWriter(&writer);
    session->destroyStringArray(&writerSettings);
    session->destroyStringArray(&none);
    session->destroyString(&system);
    for (IVKXSessionReader* reader : {viewing, schema}) {
        reader->close();
        session->destroyReader(&reader);
    }
}

TEST_F(CoordTransformSessionTest, AReaderOfAnUnknownSystemDoesNotOpen)
{
    IVKXSessionReader* reader = openPlan(1, "SICAD_COORDINATE_SYSTEM NOSUCH");
    EXPECT_NE(opened, 0);
    EXPECT_STREQ(session->lastErrorMessage(), "The source coordinate system `NOSUCH' is not defined in coordsys.db");
    session->destroyReader(&reader);
}

} // namespace
} // namespace vkxengine
