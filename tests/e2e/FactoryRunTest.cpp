// The engine's factories and part joining behind the INTERLIS reader, run as the translator runs the
// engine: the areas of a transfer file built from its boundary lines and centroids, their faults where a
// mapping file puts them, a line object of several parts as one feature, and what the engine does not
// carry out refused before anything is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "VkxProcess.h"

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;

// One area table: the objects a (with an island in its area), b, lost (in no area) and twin (in b's area);
// the island has no centroid, and one line hangs loose.
const char* const kModel = "TRANSFER T; MODEL M TOPIC A = TABLE B = N: TEXT*5; "
                           "G: AREA WITH (STRAIGHTS) VERTEX COORD2 0 0 100 100 WITHOUT OVERLAPS > 0.05; "
                           "NO IDENT END B; END A. END M. FORMAT FREE; "
                           "CODE BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT; TID = ANY; END.";
const char* const kTransfer = "SCNT\n////\nMTID T\nMODL M\nTOPI A\nTABL B\n"
                              "OBJE 1 a 6 6\nOBJE 2 b 15 5\nOBJE 3 lost 30 30\nOBJE 4 twin 16 6\nETAB\nTABL B_G\n"
                              "OBJE 10\nSTPT 10 0 LIPT 0 0 LIPT 0 10 LIPT 10 10 ELIN\n"
                              "OBJE 11\nSTPT 10 0 LIPT 20 0 LIPT 20 10 LIPT 10 10 ELIN\n"
                              "OBJE 12\nSTPT 10 0 LIPT 10 5 ELIN\nOBJE 13\nSTPT 10 10 LIPT 10 5 ELIN\n"
                              "OBJE 14\nSTPT 2 2 LIPT 4 2 LIPT 4 4 LIPT 2 4 LIPT 2 2 ELIN\n"
                              "OBJE 15\nSTPT 20 10 LIPT 25 15 ELIN\nETAB\nETOP\nEMOD\nENDE\n";

// The factory lines generation writes for the area.
const char* const kFactories =
    "FACTORY_DEF IL PolygonFactory INPUT FEATURE_TYPE A_B_G END_NODED OUTPUT POLYGON FEATURE_TYPE A_B_G_POLY "
    "interlis_type interlis_region OUTPUT LINE FEATURE_TYPE A_B_G_POLY_ERROR interlis_type interlis_polyline\n"
    "FACTORY_DEF IL DonutFactory INPUT FEATURE_TYPE A_B_G_POLY INPUT FEATURE_TYPE A_B_RAW OUTPUT DONUT FEATURE_TYPE "
    "A_B_DONUT OUTPUT PIP FEATURE_TYPE A_B_PIP OUTPUT POINT FEATURE_TYPE A_B_POINT_ERROR OUTPUT POLYGON "
    "FEATURE_TYPE A_B_DONUT\n"
    "FACTORY_DEF IL PIPComponentsFactory INPUT FEATURE_TYPE A_B_PIP OUTPUT POLYGON FEATURE_TYPE A_B\n";

class FactoryRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "/factory_e2e_" +
                              testing::UnitTest::GetInstance()->current_test_info()->name() + "_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The installed registry's formats and the test format, with the installed messages.
        std::filesystem::copy(home(), path("home"), std::filesystem::copy_options::recursive);
        std::ofstream(path("home/engineformats.db"), std::ios::app)
            << "TESTFMT|" << kBuild << "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|GENERIC\n";
        write("areas.ili", kModel);
        write("areas.itf", kTransfer);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    static std::string home()
    {
        const char* home = std::getenv("VKX_HOME");
        return home ? home : kBuild + "/share/vkx/";
    }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    // The file's text, its line ends (SICAD's CR LF) as LF.
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        return text;
    }
    EngineOutput vkx(const std::vector<std::string>& args) const
    {
        return runVkx(kBuild + "/bin/vkx", path("home/"), args);
    }
    EngineOutput generate(const std::string& from, const std::string& to, const std::string& source,
                          const std::string& mapping, const std::string& settings = "") const
    {
        write("gen.par", "Generate " + from + " " + to + " \"" + path(source) + "\" \"" + path(mapping) +
                             "\" LOG_STANDARDOUT YES" + settings + "\r\n");
        return vkx({"PARAMETER_FILE", path("gen.par")});
    }
    EngineOutput translate(const std::string& source, const std::string& destination, const std::string& mapping,
                           const std::vector<std::string>& extra = {}) const
    {
        std::string text = "MACRO SourceDataset " + path(source) + "\r\nMACRO DestDataset " + path(destination) +
                           "\r\nINCLUDE " + path(mapping) + "\r\n";
        for (const std::string& line : extra)
            text += line + "\r\n";
        write("run.par", text);
        return vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
    }

    // The features a test-format file holds, one text each ("FEATURE A_B\nGEOMETRY 8 2\n...END").
    std::vector<std::string> features(const std::string& name, const std::string& type) const
    {
        std::vector<std::string> found;
        const std::string text = read(name);
        for (size_t at = text.find("FEATURE "); at != std::string::npos; at = text.find("FEATURE ", at + 1)) {
            const std::string feature = text.substr(at, text.find("END\n", at) - at);
            if (feature.starts_with("FEATURE " + type + "\n"))
                found.push_back(feature);
        }
        return found;
    }

    std::string dir_;
};

size_t count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// A hand-written mapping file gives the factories' faults a place: each goes to the type its output names,
// with its values, and is told; an output the mapping file has no place for is left out and counted.
TEST_F(FactoryRunTest, AHandWrittenMappingFileGetsTheAreasAndTheFaultsItNames)
{
    write("hand.vkx", std::string("READER_TYPE INTERLIS\nREADER_KEYWORD IL\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD OUT\n"
                                  "IL_DATASET \"$(SourceDataset)\"\nOUT_DATASET \"$(DestDataset)\"\n"
                                  "OUT_DEF A_B vkx_geometry interlis_region N char(5)\n"
                                  "OUT_DEF A_B_POINT_ERROR vkx_geometry interlis_point N char(5)\n"
                                  "OUT_DEF A_B_G_POLY_ERROR vkx_geometry interlis_polyline\n") +
                          kFactories);
    const EngineOutput run = translate("areas.itf", "out.tfm", "hand.vkx");
    ASSERT_TRUE(engineSucceeded(run)) << run.all();

    const std::vector<std::string> areas = features("out.tfm", "A_B");
    ASSERT_EQ(areas.size(), 2u) << read("out.tfm");
    EXPECT_NE(areas[0].find("GEOMETRY 8 2\n"), std::string::npos) << "a's area with the island as its hole\n"
                                                                     << areas[0];
    EXPECT_NE(areas[0].find("TEXT N a\n"), std::string::npos) << areas[0];
    EXPECT_NE(areas[0].find("TEXT interlis_type interlis_region\n"), std::string::npos) << areas[0];
    EXPECT_EQ(count(areas[0], "COORD "), 11u) << "outer ring through the split line's node, and the hole\n"
                                              << areas[0];
    EXPECT_NE(areas[1].find("GEOMETRY 4 2\n"), std::string::npos) << areas[1];
    EXPECT_NE(areas[1].find("TEXT N b\n"), std::string::npos) << areas[1];
    const std::vector<std::string> points = features("out.tfm", "A_B_POINT_ERROR");
    ASSERT_EQ(points.size(), 2u) << read("out.tfm");
    EXPECT_NE(points[0].find("TEXT N lost\nINT interlis_oid 3\n"), std::string::npos) << points[0];
    EXPECT_NE(points[1].find("TEXT N twin\n"), std::string::npos) << points[1];
    const std::vector<std::string> loose = features("out.tfm", "A_B_G_POLY_ERROR");
    ASSERT_EQ(loose.size(), 1u) << read("out.tfm");
    EXPECT_NE(loose[0].find("COORD 20 10 0\nCOORD 25 15 0\n"), std::string::npos) << loose[0];
    EXPECT_EQ(read("out.tfm").find("FEATURE A_B_G\n"), std::string::npos) << "the boundary lines went into the areas";
    EXPECT_EQ(read("out.tfm").find("_RAW"), std::string::npos) << "the centroids went into the areas";

    EXPECT_TRUE(run.has("|WARN  |The DonutFactory of `A_B_G_POLY' found the point of `A_B_RAW' at (30, 30) in no "
                        "area: it goes to `A_B_POINT_ERROR'"))
        << run.all();
    EXPECT_TRUE(run.has("at (16, 6) in the area through")) << run.all();
    EXPECT_TRUE(run.has("found no point in the area through (2, 2): it goes to `A_B_DONUT'")) << run.all();
    EXPECT_TRUE(run.has("found a line of `A_B_G' from (20, 10) to (25, 15) that bounds no area")) << run.all();
    EXPECT_TRUE(run.has("|WARN  |A feature of type `A_B_DONUT' that the factories made is left out")) << run.all();
    EXPECT_TRUE(run.has("|STATS |Features of type `A_B_DONUT' that the factories made, left out: 1")) << run.all();
    EXPECT_TRUE(run.has("|STATS |Points of `A_B_RAW' in no area: 1")) << run.all();
}

// A generated mapping file carries the reader's factory definitions and defines the areas, not their
// boundary lines; the faults, which it gives no place, are told and counted.
TEST_F(FactoryRunTest, AGeneratedMappingFileRunsTheReadersFactories)
{
    const EngineOutput generation = generate("INTERLIS", "TESTFMT", "areas.itf", "gen.vkx");
    ASSERT_TRUE(engineSucceeded(generation)) << generation.all();
    const std::string mapping = read("gen.vkx");
    EXPECT_NE(mapping.find("FACTORY_DEF INTERLIS PIPComponentsFactory INPUT FEATURE_TYPE A_B_PIP OUTPUT POLYGON "
                           "FEATURE_TYPE A_B\n"),
              std::string::npos)
        << mapping;
    EXPECT_NE(mapping.find("TESTFMT_DEF A_B vkx_geometry interlis_region"), std::string::npos) << mapping;
    EXPECT_EQ(mapping.find("TESTFMT_DEF A_B_G "), std::string::npos) << "the boundary lines reach no writer\n"
                                                                     << mapping;

    const EngineOutput run = translate("areas.itf", "out.tfm", "gen.vkx");
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_EQ(features("out.tfm", "A_B").size(), 2u) << read("out.tfm");
    EXPECT_EQ(count(read("out.tfm"), "FEATURE "), 2u) << read("out.tfm");
    for (const char* type : {"A_B_POINT_ERROR' that the factories made, left out: 2",
                             "A_B_G_POLY_ERROR' that the factories made, left out: 1",
                             "A_B_DONUT' that the factories made, left out: 1"})
        EXPECT_TRUE(run.has(std::string("|STATS |Features of type `") + type)) << run.all();
}

// The sample's Kirchweg, a line of a straight, an arc and a straight part: one SICAD line with its arc
// stroked and no radius of a part; into INTERLIS, still one object whose arc stays an arc.
TEST_F(FactoryRunTest, TheKirchwegIsOneFeature)
{
    std::filesystem::copy(home() + "samples/plan.itf", path("plan.itf"));
    std::filesystem::copy(home() + "samples/plan.ili", path("plan.ili"));
    for (const char* stroke : {"yes", "no"}) {
        SCOPED_TRACE(std::string("STROKE_ARCS ") + stroke);
        const std::string setting = std::string(" --Source_STROKE_ARCS \"") + stroke + "\"";
        ASSERT_TRUE(engineSucceeded(generate("INTERLIS", "SICAD", "plan.itf", "tosicad.vkx", setting)));
        const EngineOutput run = translate("plan.itf", "plan.sqd", "tosicad.vkx");
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
        const std::string sicad = read("plan.sqd");
        EXPECT_EQ(count(sicad, "interlis_oid 7\n"), 1u) << sicad;
        const std::smatch kirchweg = [&] {
            std::smatch m;
            std::regex_search(sicad, m, std::regex("ETYP=(LY[0-9]+)[^\\n]*\\nFLD ([^*]*)interlis_oid 7\\n"));
            return m;
        }();
        ASSERT_FALSE(kirchweg.empty()) << sicad;
        EXPECT_GT(count(kirchweg[2].str(), "\n"), 8u) << "the arc's stroke between the straights\n" << sicad;
        EXPECT_EQ(sicad.find("radius"), std::string::npos) << sicad;

        ASSERT_TRUE(engineSucceeded(generate("INTERLIS", "INTERLIS", "plan.itf", "toil.vkx", setting)));
        const std::string folder = std::string("il_") + stroke;
        std::filesystem::create_directories(path(folder));
        const EngineOutput copy = translate("plan.itf", folder + "/plan.itf", "toil.vkx");
        ASSERT_TRUE(engineSucceeded(copy)) << copy.all();
        const std::string transfer = read(folder + "/plan.itf");
        EXPECT_EQ(count(transfer, "OBJE 7 "), 1u) << transfer;
        EXPECT_EQ(count(transfer, "ARCP"), 1u) << transfer;
    }
}

// What the engine does not carry out ends the run before anything is written, naming the line: the
// Translate dialog's clipping and function lines, and a factory for a reader this run does not have.
TEST_F(FactoryRunTest, LinesItDoesNotCarryOutEndTheRunBeforeAnythingIsWritten)
{
    ASSERT_TRUE(engineSucceeded(generate("INTERLIS", "TESTFMT", "areas.itf", "gen.vkx")));
    struct Case {
        const char* name;
        std::string line;
        const char* reason;
    } cases[] = {
        {"clipping", "FACTORY_DEF INTERLIS ClippingFactory  INPUT CLIPPER FEATURE_TYPE A_B INPUT CLIPPEE FEATURE_TYPE * "
                     " OUTPUT CLIPPED_INSIDE    FEATURE_TYPE * _clipped_ yes OUTPUT INSIDE            FEATURE_TYPE * "
                     " OUTPUT NONPOLY_CLIPPER   FEATURE_TYPE * @Log() @Abort(\"Clipping Feature must be polygonal\")",
         "runs no ClippingFactory"},
        {"functions", "FACTORY_DEF *  TeeFactory OUTPUT FEATURE_TYPE * INPUT FEATURE_TYPE * @Scale(2,1,1)",
         "the line calls @Scale"},
        {"another reader's factory",
         "FACTORY_DEF INTERLIS_IN PIPComponentsFactory INPUT FEATURE_TYPE A_B_PIP OUTPUT POLYGON FEATURE_TYPE A_B",
         "it is for the reader keyword INTERLIS_IN, and the reader of this run is INTERLIS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EngineOutput run = translate("areas.itf", "out.tfm", "gen.vkx", {c.line});
        EXPECT_TRUE(engineFailed(run)) << run.all();
        EXPECT_TRUE(run.has("|FATAL |The line ")) << run.all();
        EXPECT_TRUE(run.has(c.reason)) << run.all();
        EXPECT_FALSE(std::filesystem::exists(path("out.tfm"))) << "nothing is written";
    }
}
