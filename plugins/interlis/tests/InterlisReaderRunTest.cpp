// The INTERLIS reader behind the real engine: fixture transfer files with their models read into the
// test format's file writer (raw features), or into a generated mapping file (schema and factories).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VkxProcess.h"
#include "tvTestFiles.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;
const fs::path kFixtures = fs::path(VKX_TEST_SOURCE_DIR) / "tests" / "fixtures";

class InterlisReaderRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "home/messages");
        fs::copy_file(kBuild + "/share/vkx/messages/interlis.msg", dir / "home/messages/interlis.msg");
        std::ofstream(dir / "home/engineformats.db")
            << "TESTFMT|" << kBuild << "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|GENERIC\n"
            << "INTERLIS|" << kBuild << "/lib/alpplug.so|INTERLIS|INTERLIS|INTERLIS|INTERLIS\n";
    }

    std::string path(const std::string& name) const { return (dir.path() / name).string(); }

    // A copy of a fixture pair (model and transfer file) under a name of the test's own.
    std::string copyPair(const std::string& fixture, const std::string& as)
    {
        fs::copy_file(kFixtures / (fixture + ".ili"), dir.path() / (as + ".ili"));
        fs::copy_file(kFixtures / (fixture + ".itf"), dir.path() / (as + ".itf"));
        return path(as + ".itf");
    }

    // Reads the dataset into the test format's file out.tfm; extra lines go into the mapping file.
    EngineOutput read(const std::string& dataset, const std::vector<std::string>& extra = {})
    {
        std::ofstream map(dir / "map.vkx");
        map << "READER_TYPE INTERLIS\nWRITER_TYPE TESTFMT\nINTERLIS_DATASET \"" << dataset
            << "\"\nTESTFMT_DATASET \"" << path("out.tfm") << "\"\n";
        for (const std::string& line : extra)
            map << line << "\n";
        map.close();
        return runVkx(kBuild + "/bin/vkx", path("home") + "/", {path("map.vkx"), "LOG_STANDARDOUT", "YES"});
    }

    EngineOutput generate(const std::string& dataset)
    {
        std::ofstream(dir / "gen.par") << "Generate INTERLIS TESTFMT \"" << dataset << "\" \"" << path("gen.vkx")
                                       << "\" LOG_STANDARDOUT YES\r\n";
        return runVkx(kBuild + "/bin/vkx", path("home") + "/", {"PARAMETER_FILE", path("gen.par")});
    }

    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    TestFolder dir;
};

} // namespace

// Every attribute kind, look-up features, points, centroids, lines with straights and arcs (the parts of
// each joined into one line by the engine, the arcs stroked, the heights running along them), surface and
// area line tables, a continuation line, a custom BLANK character, TIDs with leading zeros, a missing
// line block.
TEST_F(InterlisReaderRunTest, RawFeaturesOfEveryKind)
{
    const EngineOutput run = read(copyPair("cadastre", "cadastre"),
                                  {"INTERLIS_COMPLEX_FEATURE_HANDLING split", "INTERLIS_STROKE_ARCS no"});
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_EQ(fileText(dir / "out.tfm"), fileText(kFixtures / "cadastre_raw.tfm"));
    EXPECT_TRUE(run.has("|STATS |Arcs stroked into straight segments by the engine: 2, at most 0.000")) << run.all();
    EXPECT_TRUE(run.has("|INFORM|INTERLIS reader: complex feature handling 0")) << run.all();
    EXPECT_TRUE(run.has("|INFORM|INTERLIS reader: stroke arcs 0"));
    EXPECT_FALSE(run.has("arc deviation")) << "not logged while stroking is off";
    EXPECT_TRUE(run.has("|STATS |Features translated: 18"));
}

TEST_F(InterlisReaderRunTest, StrokedArcsArePolylinesAndTheLastSettingLineDecides)
{
    const std::string dataset = copyPair("cadastre", "cadastre");
    const EngineOutput coarse = read(dataset, {"INTERLIS_COMPLEX_FEATURE_HANDLING split", "INTERLIS_ARC_DEVIATION 2"});
    ASSERT_TRUE(engineSucceeded(coarse)) << coarse.all();
    const int coarseVertices = count(fileText(dir / "out.tfm"), "COORD ");
    const EngineOutput run = read(dataset, {"INTERLIS_COMPLEX_FEATURE_HANDLING split", "INTERLIS_STROKE_ARCS no",
                                            "INTERLIS_STROKE_ARCS YES", "INTERLIS_ARC_DEVIATION 0.01"});
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    const std::string out = fileText(dir / "out.tfm");
    EXPECT_EQ(count(out, "interlis_arc"), 0);
    EXPECT_EQ(count(out, "FEATURE Network_Road\n"), 4) << "each road one line, its stroked arc joined in";
    EXPECT_GT(count(out, "COORD "), coarseVertices + 10) << "the finer deviation";
    EXPECT_TRUE(run.has("|INFORM|INTERLIS reader: stroke arcs 1"));
    EXPECT_TRUE(run.has("|INFORM|INTERLIS reader: arc deviation 0.01"));
}

// Every arc the reader strokes is counted with how far its segments lie from it. A deviation too fine
// for the radius (a half circle of radius 1,000,000 within 0.0000001) takes as many segments as a line
// may have, and the reader names the arc with how far they lie, instead of two segments 290,000 off.
TEST_F(InterlisReaderRunTest, StrokedArcsAreCountedAndOneBeyondTheSegmentLimitIsNamed)
{
    const std::string dataset = copyPair("arcs", "arcs");
    const EngineOutput run = read(dataset, {"INTERLIS_COMPLEX_FEATURE_HANDLING split", "INTERLIS_ARC_DEVIATION 0.001"});
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_TRUE(run.has("|STATS |INTERLIS reader: arcs stroked into straight segments: 5, at most 0.000996 from their arcs"))
        << run.all();

    fs::copy_file(dir.path() / "arcs.ili", dir.path() / "huge.ili");
    std::ofstream(dir.path() / "huge.itf")
        << "SCNT\n////\nMTID Bogen\nMODL Grenzen\nTOPI Vermessung\nTABL Grenze\nOBJE 1 G1\n"
           "STPT 3600000.000 1200000.000\nARCP 2600000.000 2200000.000\nLIPT 1600000.000 1200000.000\nELIN\n"
           "ETAB\nTABL Parzelle\nETAB\nTABL Parzelle_Geometrie\nETAB\nETOP\nEMOD\nENDE\n";
    const EngineOutput fine = read(path("huge.itf"), {"INTERLIS_COMPLEX_FEATURE_HANDLING split", "INTERLIS_ARC_DEVIATION 0.0000001"});
    ASSERT_TRUE(engineSucceeded(fine)) << fine.all();
    EXPECT_TRUE(fine.has("|WARN  |INTERLIS reader: line 10 of the transfer file: an arc of object 1 in table "
                         "Vermessung_Grenze (radius 1e+06) would need more segments than a line takes to keep within "
                         "1e-07 of it: it is stroked into 1000000, which lie up to 1.23e-06 from the arc"))
        << fine.all();
    EXPECT_TRUE(fine.has("|STATS |INTERLIS reader: arcs stroked further from their arc than asked: 1"));
    EXPECT_GT(count(fileText(dir / "out.tfm"), "COORD "), 1000000);
}

// Combined, the reader delivers what the engine's factories build the areas and surfaces from: the
// boundary lines of the area's line table as shapes alone, its centroids as <area>_RAW, the surface's
// boundary lines as <line table>_SURF with the object they bound. A mapping file without the factory
// lines gets them as they are; the generated one has the surface built, without its lines' values (the
// area here is faulty: its centroid lies on its boundary).
TEST_F(InterlisReaderRunTest, CombiningDeliversBoundaryLinesAndCentroidsForTheFactories)
{
    const std::string dataset = copyPair("cadastre", "cadastre");
    const EngineOutput run = read(dataset, {"INTERLIS_STROKE_ARCS no"});
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    const std::string out = fileText(dir / "out.tfm");
    EXPECT_EQ(count(out, "FEATURE Base_Parcel_Geometry\n"), 3) << "the boundary line's three parts\n" << out;
    EXPECT_EQ(count(out, "FEATURE Base_Parcel_Geometry\nGEOMETRY 2 2\nCOORD 6e+05 2e+05 0\nCOORD 600020 2e+05 0\n"
                         "INT Quality 1\nINT interlis_oid 10\nEND\n"),
              1)
        << out;
    EXPECT_EQ(count(out, "FEATURE Base_Parcel_Geometry_RAW\nGEOMETRY 1 2\nCOORD 600010 200010 0\n"), 1) << out;
    EXPECT_EQ(count(out, "FEATURE Base_Building\nGEOMETRY 0 2\nINT Nr 17\n"), 1) << out;
    EXPECT_EQ(count(out, "FEATURE Base_Building_Roof_SURF\nGEOMETRY 2 2\n"), 1) << out;
    EXPECT_EQ(count(out, "INT Building 20\nTEXT Material Tile red\n"), 1) << out;

    ASSERT_TRUE(engineSucceeded(generate(dataset)));
    std::ofstream(dir / "run.par") << "INCLUDE " << path("gen.vkx") << "\r\nTESTFMT_DATASET \"" << path("built.tfm")
                                   << "\"\r\n";
    const EngineOutput built = runVkx(kBuild + "/bin/vkx", path("home") + "/", {path("run.par"), "LOG_STANDARDOUT", "YES"});
    ASSERT_TRUE(engineSucceeded(built)) << built.all();
    const std::string areas = fileText(dir / "built.tfm");
    EXPECT_EQ(count(areas, "FEATURE Base_Building_Roof\nGEOMETRY 4 2\n"), 1) << areas;
    EXPECT_EQ(count(areas, "_SURF"), 0) << areas;
    EXPECT_EQ(count(areas, "FEATURE Base_Parcel_Geometry\n") + count(areas, "FEATURE Base_Parcel_Geometry_RAW"), 0)
        << "the faulty area and its lines go nowhere\n" << areas;
    EXPECT_TRUE(built.has("a line of `Base_Building_Roof_SURF' whose values of Material no area holds: they are "
                          "left out"))
        << built.all();
    EXPECT_TRUE(built.has("|WARN  |The DonutFactory of `Base_Parcel_Geometry_POLY' found the point of "
                          "`Base_Parcel_Geometry_RAW' at (600010, 200010) in no area"))
        << built.all();
}

// The schema of every table; the area and the surface as regions with the factory definitions that build
// them, and no definition of the area's line table, whose features go into the factories.
TEST_F(InterlisReaderRunTest, GeneratedMappingFileCarriesTheSchemaAndTheFactories)
{
    const EngineOutput run = generate(copyPair("cadastre", "cadastre"));
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    const std::string map = fileText(dir / "gen.vkx");
    for (const char* line : {
             "TESTFMT_DEF Base_Parcel_Use_LUT vkx_geometry interlis_none interlis_code integer interlis_value char(80)",
             "# directive: Lookup Base_Parcel_Use_lookup ||| 0 Forest ||| 1 Water-Lake ||| 2 Water-River-Big ||| "
             "3 Water-River-Small ||| 4 Rock",
             "TESTFMT_DEF Base_Parcel vkx_geometry interlis_point interlis_oid char(12) Number char(12) "
             "Area decimal(10,1) Use integer",
             // the area, the table's second geometry, with the identifier of its object
             "TESTFMT_DEF Base_Parcel_Geometry vkx_geometry interlis_region interlis_oid char(12)",
             "FACTORY_DEF INTERLIS DonutFactory INPUT FEATURE_TYPE Base_Parcel_Geometry_POLY INPUT FEATURE_TYPE "
             "Base_Parcel_Geometry_RAW OUTPUT DONUT FEATURE_TYPE Base_Parcel_Geometry_DONUT OUTPUT PIP FEATURE_TYPE "
             "Base_Parcel_Geometry_PIP OUTPUT POINT FEATURE_TYPE Base_Parcel_Geometry_POINT_ERROR OUTPUT POLYGON "
             "FEATURE_TYPE Base_Parcel_Geometry_DONUT",
             "TESTFMT_DEF Base_Building vkx_geometry interlis_none interlis_oid char(12) Nr decimal(5,0) Owner char(12) "
             "Built date Align integer",
             "TESTFMT_DEF Base_Building_Roof vkx_geometry interlis_region Building char(12) Material char(10)",
             "FACTORY_DEF INTERLIS PolygonFactory INPUT FEATURE_TYPE Base_Building_Roof_SURF GROUP_BY Building "
             "VERTEX_NODED OUTPUT POLYGON FEATURE_TYPE Base_Building_Roof_POLY interlis_type interlis_region OUTPUT "
             "LINE FEATURE_TYPE Base_Building_Roof_POLY_ERROR interlis_type interlis_polyline",
             "TESTFMT_DEF Network_Road vkx_geometry interlis_polyline interlis_oid char(12) Name char(40) "
             "Lanes decimal(3,0) Level decimal(8,3) Slope decimal(4,1) radius float",
         })
        EXPECT_NE(map.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << map;
    EXPECT_EQ(count(map, "TESTFMT_DEF Base_Parcel_Geometry "), 1) << "none for the area's line table\n" << map;
    EXPECT_EQ(count(map, "FACTORY_DEF "), 5) << map;
}

TEST_F(InterlisReaderRunTest, FixedFormatWithNumericTids)
{
    const EngineOutput run = read(copyPair("fixed", "fixed"));
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_EQ(fileText(dir / "out.tfm"), "FEATURE Survey_Point\nGEOMETRY 1 2\nCOORD 100 200 0\nTEXT Nr P 1\n"
                                         "INT interlis_oid 17\nTEXT interlis_type interlis_point\nEND\n"
                                         "FEATURE Survey_Point\nGEOMETRY 0 2\nTEXT Nr P2\n"
                                         "INT interlis_oid 8\nTEXT interlis_type interlis_point\nEND\n");
}

TEST_F(InterlisReaderRunTest, BrokenTransfersFailClearly)
{
    const std::string whole = fileText(kFixtures / "cadastre.itf");
    struct Case {
        const char* name;
        std::string transfer;
    } cases[] = {
        {"cut inside an object", whole.substr(0, whole.find("1202") + 4)},
        {"cut inside a line", whole.substr(0, whole.find("ARCP 600030.000"))},
        {"no ENDE", whole.substr(0, whole.find("ENDE"))},
        {"unknown table", "SCNT\r\n////\r\nMTID X\r\nMODL Cadastre\r\nTOPI Base\r\nTABL Nothing\r\nOBJE 1\r\n"},
        {"continuation without CONT", "SCNT\r\n////\r\nMTID X\r\nMODL Cadastre\r\nTOPI Base\r\nTABL Parcel\r\n"
                                      "OBJE 1 ~\r\nMORE 1 1\r\n"},
        {"object outside a table", "SCNT\r\n////\r\nMTID X\r\nMODL Cadastre\r\nTOPI Base\r\nOBJE 1 a\r\nENDE\r\n"},
        {"empty", ""},
    };
    fs::copy_file(kFixtures / "cadastre.ili", dir / "broken.ili");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(dir / "broken.itf", std::ios::binary | std::ios::trunc) << c.transfer;
        const EngineOutput run = read(path("broken.itf"));
        EXPECT_TRUE(engineFailed(run)) << run.all();
    }
}

// A run names the file it reads, and the one it cannot open; a file that is no transfer file is refused,
// also when a transfer file lies beside it.
TEST_F(InterlisReaderRunTest, TheFilesReadOrMissingAreNamed)
{
    fs::copy_file(kFixtures / "cadastre.itf", dir / "nomodel.itf");
    fs::copy_file(kFixtures / "cadastre.ili", dir / "notransfer.ili");
    copyPair("cadastre", "plan");
    std::ofstream(dir / "plan.sqd") << "ETYP=PK01 STU=1 ENUM=1\nX 1\nY 2\n*\n";
    std::ofstream(dir / "lone.sqd") << "ETYP=PK01 STU=1 ENUM=1\nX 1\nY 2\n*\n";
    struct Case {
        const char* dataset;
        std::string line; // a line of the run's output
    } cases[] = {
        {"nomodel.itf", "|ERROR |INTERLIS model: the model file " + path("nomodel.ili") + " cannot be opened"},
        {"notransfer.itf", "|ERROR |INTERLIS reader: the transfer file " + path("notransfer.itf") +
                               " cannot be opened: No such file or directory"},
        {"plan.sqd", "|ERROR |INTERLIS reader: " + path("plan.sqd") +
                         " is no INTERLIS transfer file: a transfer file's name ends in .itf, its model file's in "
                         ".ili; the transfer file `" + path("plan.itf") + "' lies beside it"},
        {"lone.sqd", "|ERROR |INTERLIS reader: " + path("lone.sqd") +
                         " is no INTERLIS transfer file: a transfer file's name ends in .itf, its model file's in .ili"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dataset);
        const EngineOutput run = read(path(c.dataset));
        EXPECT_TRUE(engineFailed(run)) << run.all();
        EXPECT_TRUE(run.has(c.line)) << run.all();
        EXPECT_TRUE(run.has("|FATAL |INTERLIS reader: the dataset " + path(c.dataset) + " cannot be read")) << run.all();
    }
    const EngineOutput run = read(path("plan.itf"));
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_TRUE(run.has("|INFORM|INTERLIS reader: reading the transfer file " + path("plan.itf") + " with its model file " +
                        path("plan.ili")))
        << run.all();
}

// A transfer that names a table its model does not define fails, naming the table, the line of the
// transfer file and the model; the objects before it are delivered.
TEST_F(InterlisReaderRunTest, ATableTheModelLacksIsNamedWithItsLine)
{
    fs::copy_file(kFixtures / "cadastre.ili", dir / "lacks.ili");
    std::ofstream(dir / "lacks.itf", std::ios::binary)
        << "SCNT\r\n////\r\nMTID X\r\nMODL Cadastre\r\nTOPI Base\r\nTABL Building\r\n"
           "OBJE 20 17 Smith 19990101 1\r\nETAB\r\nTABL Building_Walls\r\nOBJE 21 20\r\nETAB\r\nETOP\r\n"
           "EMOD\r\nENDE\r\n";
    const EngineOutput run = read(path("lacks.itf"));
    EXPECT_TRUE(engineFailed(run)) << run.all();
    EXPECT_TRUE(run.has("|FATAL |INTERLIS reader: line 9 of the transfer file names the table `Building_Walls', which "
                        "the model file `" + path("lacks.ili") + "' does not define: the transfer file cannot be read on"))
        << run.all();
    EXPECT_EQ(count(fileText(dir / "out.tfm"), "FEATURE Base_Building\n"), 1) << fileText(dir / "out.tfm");
}

// What the INTERLIS writer makes of the test format's features, the reader gives back.
TEST_F(InterlisReaderRunTest, AWrittenTransferReadsBack)
{
    std::ofstream(dir / "src.tfm") << "FEATURE wells\nGEOMETRY 1 3\nCOORD 2600100.5 1200200.25 500.125\n"
                                      "INT depth 120\nTEXT note dry well\nEND\n"
                                      "FEATURE roads\nGEOMETRY 2 2\nCOORD 10 20 0\nCOORD 13.5 -4.25 0\nCOORD 20 0 0\n"
                                      "INT lanes 4\nDOUBLE width 12.5\nTEXT name Ring Road\nEND\n";
    std::ofstream(dir / "gen.par") << "Generate TESTFMT INTERLIS \"" << path("src.tfm") << "\" \"" << path("gen.vkx")
                                   << "\" LOG_STANDARDOUT YES\r\n";
    ASSERT_TRUE(engineSucceeded(runVkx(kBuild + "/bin/vkx", path("home") + "/", {"PARAMETER_FILE", path("gen.par")})));
    std::ofstream(dir / "run.par") << "MACRO SourceDataset " << path("src.tfm") << "\r\nMACRO DestDataset "
                                   << path("out/data.itf") << "\r\nINCLUDE " << path("gen.vkx") << "\r\n";
    const EngineOutput write = runVkx(kBuild + "/bin/vkx", path("home") + "/", {"PARAMETER_FILE", path("run.par")});
    ASSERT_TRUE(engineSucceeded(write)) << write.all();

    const EngineOutput run = read(path("out/data.itf"), {"INTERLIS_STROKE_ARCS no"});
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_EQ(fileText(dir / "out.tfm"), "FEATURE GeneratedTopic_wells\nGEOMETRY 1 3\nCOORD 2600100.5 1200200.25 500.125\n"
                                         "INT depth 120\nTEXT note dry well\nINT interlis_oid 1\n"
                                         "TEXT interlis_type interlis_point\nEND\n"
                                         "FEATURE GeneratedTopic_roads\nGEOMETRY 2 2\nCOORD 10 20 0\nCOORD 13.5 -4.25 0\n"
                                         "COORD 20 0 0\nINT lanes 4\nDOUBLE width 12.5\nTEXT name Ring Road\n"
                                         "INT interlis_oid 2\nTEXT interlis_type interlis_polyline\nEND\n")
        << "a straight line carries no radius 0 of a part into the destination";
}
