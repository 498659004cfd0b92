// The INTERLIS writer behind the real engine: a mapping file generated from the test format's schema,
// then a translation from the test format to a transfer file and its model.
#include <gtest/gtest.h>

#include <algorithm>
#include <dlfcn.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <map>
#include <set>
#include <sstream>

#include "VkxProcess.h"
#include "WriterHarness.h"
#include "tvTestFiles.h"

namespace fs = std::filesystem;

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;

// Wells first, a line of three vertices, a polygon, a road with an empty name.
const char* const kSource = "FEATURE wells\n"
                            "GEOMETRY 1 3\n"
                            "COORD 2600100.5 1200200.25 500.125\n"
                            "INT depth 120\n"
                            "TEXT note dry well\n"
                            "END\n"
                            "FEATURE roads\n"
                            "GEOMETRY 2 2\n"
                            "COORD 10 20 0\n"
                            "COORD 13.5 -4.25 0\n"
                            "COORD 20 0 0\n"
                            "INT lanes 4\n"
                            "DOUBLE width 12.5\n"
                            "TEXT name Ring Road\n"
                            "END\n"
                            "FEATURE zones\n"
                            "GEOMETRY 4 2\n"
                            "COORD 0 0 0\n"
                            "COORD 10 0 0\n"
                            "COORD 10 10 0\n"
                            "COORD 0 0 0\n"
                            "TEXT kind park\n"
                            "END\n"
                            "FEATURE roads\n"
                            "GEOMETRY 2 2\n"
                            "COORD 0 0 0\n"
                            "COORD 0 1e7 0\n"
                            "INT lanes 1\n"
                            "DOUBLE width 0.25\n"
                            "TEXT name \n"
                            "END\n";

class InterlisRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "home/messages");
        fs::copy_file(kBuild + "/share/vkx/messages/interlis.msg", dir / "home/messages/interlis.msg");
        std::ofstream(dir / "home/engineformats.db")
            << "TESTFMT|" << kBuild << "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|GENERIC\n"
            << "INTERLIS|" << kBuild << "/lib/alpplug.so|INTERLIS|INTERLIS|INTERLIS|INTERLIS\n";
        std::ofstream(dir / "src.tfm") << kSource;
    }

    std::string path(const std::string& name) const { return (dir.path() / name).string(); }

    EngineOutput vkx(const std::vector<std::string>& args) const
    {
        return runVkx(kBuild + "/bin/vkx", path("home") + "/", args);
    }

    // Generates a mapping file from the source's schema.
    EngineOutput generate(const std::string& from = "TESTFMT", const std::string& to = "INTERLIS",
                          const std::string& source = "src.tfm", const std::string& mapping = "gen.vkx",
                          const std::string& settings = "")
    {
        std::ofstream(dir / "gen.par") << "Generate " << from << " " << to << " \"" << path(source) << "\" \""
                                       << path(mapping) << "\" LOG_STANDARDOUT YES" << settings << "\r\n";
        return vkx({"PARAMETER_FILE", path("gen.par")});
    }
    EngineOutput translate(const std::string& dest, const std::string& source = "src.tfm",
                           const std::string& mapping = "gen.vkx")
    {
        std::ofstream(dir / "run.par") << "MACRO SourceDataset " << path(source) << "\r\n"
                                       << "MACRO DestDataset " << dest << "\r\n"
                                       << "INCLUDE " << path(mapping) << "\r\n";
        return vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
    }
    // A translation through a mapping file generated for it.
    EngineOutput convert(const std::string& from, const std::string& to, const std::string& source,
                         const std::string& dest, const std::string& settings = "")
    {
        const std::string mapping = source + "." + to + ".vkx";
        const EngineOutput generation = generate(from, to, source, mapping, settings);
        if (generation.status != 0)
            return generation;
        return translate(path(dest), source, mapping);
    }

    TestFolder dir;
};

TEST_F(InterlisRunTest, TestFormatToTransferFile)
{
    const EngineOutput generation = generate();
    ASSERT_EQ(generation.status, 0) << generation.all();
    const std::string mapping = fileText(dir / "gen.vkx");
    EXPECT_NE(mapping.find("INTERLIS_DEF wells interlis_type interlis_point depth integer note char(8)\n"),
              std::string::npos)
        << mapping;
    EXPECT_NE(mapping.find("INTERLIS_DEF roads interlis_type interlis_polyline lanes integer width decimal(17,6) name "
                           "char(9)\n"),
              std::string::npos);
    EXPECT_NE(mapping.find("INTERLIS_DEF zones interlis_type interlis_region kind char(4)\n"), std::string::npos);

    const EngineOutput run = translate(path("out dir/sub/out.itf"));
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_TRUE(run.has("VKX-INTERLIS Translator")) << run.all();
    EXPECT_EQ(fileText(dir / "out dir/sub/out.itf"),
              "SCNT\r\nTransfer-file generated by VKX\r\n////\r\n"
              "MTID Transfer\r\nMODL Model\r\nTOPI GeneratedTopic\r\n"
              "TABL wells\r\n"
              "OBJE 1 120 dry_well 2600100.500 1200200.250 500.125 \r\n"
              "ETAB\r\n"
              "TABL roads\r\n"
              "OBJE 2 4 12.500000 Ring_Road \r\n"
              "STPT 10.000 20.000 \r\nLIPT 13.500 -4.250 \r\nLIPT 20.000 0.000 \r\nELIN\r\n"
              "OBJE 5 1 0.250000 @ \r\nSTPT 0.000 0.000 \r\nLIPT 0.000 10000000.000 \r\nELIN\r\n"
              "ETAB\r\n"
              "TABL zones_Geometrie\r\n"
              "OBJE 3 3 \r\n"
              "STPT 0.000 0.000 \r\nLIPT 10.000 0.000 \r\nLIPT 10.000 10.000 \r\n"
              "LIPT 0.000 0.000 \r\nELIN\r\n"
              "ETAB\r\n"
              "TABL zones\r\n"
              "OBJE 3 park \r\n"
              "ETAB\r\n"
              "ETOP\r\nEMOD\r\nENDE\r\n");
    EXPECT_NE(fileText(dir / "out dir/sub/out.ili").find("  TABLE roads =\r\n    lanes: OPTIONAL DIM1 "),
              std::string::npos);
}

TEST_F(InterlisRunTest, FailuresAreReportedAndLeaveNoTransferFile)
{
    ASSERT_EQ(generate().status, 0);
    // a destination under a plain file
    std::ofstream(dir / "plain") << "x";
    EngineOutput run = translate(path("plain/out.itf"));
    EXPECT_TRUE(engineFailed(run)) << run.all();
    EXPECT_TRUE(run.has("INTERLIS writer: cannot write `" + path("plain/") + "'")) << run.all();

    // a device in the transfer file's place is refused before the run
    fs::create_symlink("/dev/full", dir / "full.itf");
    run = translate(path("full.itf"));
    EXPECT_TRUE(engineFailed(run)) << run.all();
    EXPECT_TRUE(run.has("|FATAL |The INTERLIS destination `" + path("full.itf") + "' is a character device"))
        << run.all();
    EXPECT_FALSE(fs::exists(dir / "full.ili"));

    // an attribute named like a keyword (generation renames it; a hand-written definition keeps it)
    std::ofstream(dir / "src.tfm") << "FEATURE roads\nGEOMETRY 0 2\nTEXT AREA big\nEND\n";
    ASSERT_EQ(generate().status, 0);
    std::ofstream(dir / "gen.vkx", std::ios::app) << "INTERLIS_DEF roads interlis_type interlis_none AREA char(3)\n";
    run = translate(path("kw.itf"));
    EXPECT_TRUE(engineFailed(run)) << run.all();
    EXPECT_TRUE(run.has("the attribute name `AREA' cannot stand in an INTERLIS model: it is an INTERLIS keyword"))
        << run.all();
    EXPECT_FALSE(fs::exists(dir / "kw.itf"));
    EXPECT_FALSE(fs::exists(dir / "kw.ili"));
}

// The README's first translation, the installed SICAD sample into a transfer file through a generated
// mapping file, twice into one folder: the second run finds the model the first wrote and uses it.
TEST_F(InterlisRunTest, ASecondRunIntoTheFolderOfTheFirstWorks)
{
    const std::string home = kBuild + "/share/vkx/";
    std::ofstream(dir / "generate.par") << "Generate SICAD INTERLIS \"" << home << "samples/plan.sqd\" \""
                                         << path("plan.vkx") << "\"\n";
    EngineOutput run = runVkx(kBuild + "/bin/vkx", home, {path("generate.par")});
    ASSERT_EQ(run.status, 0) << run.all();
    std::ofstream(dir / "plan.par") << "MACRO DestDataset " << path("out/plan.itf") << "\nINCLUDE " << path("plan.vkx")
                                     << "\n";
    std::string first;
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        run = runVkx(kBuild + "/bin/vkx", home, {path("plan.par")});
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
        if (pass == 0)
            first = fileText(dir / "out/plan.itf");
        EXPECT_EQ(fileText(dir / "out/plan.itf"), first);
    }
    EXPECT_NE(first.find("TOPI GeneratedTopic\r\nTABL BO\r\n"), std::string::npos) << first;
}

// Session objects go back to the session that made them.
template <class T> using SessionObject = std::unique_ptr<T, std::function<void(T*)>>;

// The viewer's Save As: a reader of the session copies its schema into a writer of the session, then
// every feature.
std::string saveAs(const std::string& sourceFormat, const std::string& source, const std::string& format,
                   const std::string& dataset)
{
    // the engine library the viewer links, which finds the plug-ins beside itself
    void* library = dlopen((kBuild + "/lib/libvkxengine.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto create = library ? reinterpret_cast<VKX_createSessionFn>(dlsym(library, "VKX_createSession")) : nullptr;
    const auto destroy = library ? reinterpret_cast<VKX_destroySessionFn>(dlsym(library, "VKX_destroySession")) : nullptr;
    IVKXSession* made = nullptr;
    if (create == nullptr || destroy == nullptr || create(&made) != 0)
        return "no session";
    const SessionObject<IVKXSession> session{made, [destroy](IVKXSession* s) { destroy(&s); }};
    const auto list = [&] {
        return SessionObject<IVKXStringArray>{session->createStringArray(),
                                              [&](IVKXStringArray* l) { session->destroyStringArray(&l); }};
    };
    const auto none = list();
    const auto failed = [&](const std::string& step) { return step + ": " + session->lastErrorMessage(); };
    const SessionObject<IVKXSessionReader> reader{session->createReader(sourceFormat.c_str(), 0, *none),
                                                  [&](IVKXSessionReader* r) { session->destroyReader(&r); }};
    const SessionObject<IVKXSessionWriter> writer{session->createWriter(format.c_str(), *none),
                                                  [&](IVKXSessionWriter* w) { session->destroyWriter(&w); }};
    const SessionObject<IVKXFeature> feature{session->createFeature(),
                                             [&](IVKXFeature* f) { session->destroyFeature(&f); }};
    if (!reader || !writer || reader->open(source.c_str(), *none) != 0 || writer->open(dataset.c_str(), *none) != 0)
        return failed("open");
    int end = 0;
    while (reader->readSchema(*feature, end) == 0 && !end)
        if (writer->addSchema(*feature) != 0)
            return failed("schema");
    while (reader->read(*feature, end) == 0 && !end)
        if (writer->write(*feature) != 0)
            return failed("write");
    if (!end || writer->close() != 0)
        return failed("close");
    reader->close();
    return "";
}

// A transfer file without the identifiers the writer counted: the first field of each object, and the
// reference to its main object that is the only other field of a geometry helper object.
std::string withoutCountedIdentifiers(const std::string& text)
{
    std::string result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> fields{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        if (fields.size() >= 2 && fields[0] == "OBJE")
            fields.erase(fields.begin() + 1, fields.begin() + (fields.size() == 3 ? 3 : 2));
        for (const std::string& field : fields)
            result += field + " ";
        result += "\n";
    }
    return result;
}

// The writers of a process number their objects from one counter, which goes on from session to session
// while the plug-in stays loaded (a sanitizer build keeps every plug-in loaded): apart from those
// numbers, the second Save As writes what the first wrote.
TEST_F(InterlisRunTest, SaveAsIntoTheFolderOfAnEarlierSaveAsWorks)
{
    const std::string plan = kBuild + "/share/vkx/samples/plan.sqd";
    ASSERT_EQ(saveAs("SICAD", plan, "INTERLIS", path("saved/plan.itf")), "");
    const std::string first = fileText(dir / "saved/plan.itf");
    const std::string firstModel = fileText(dir / "saved/plan.ili");
    ASSERT_EQ(saveAs("SICAD", plan, "INTERLIS", path("saved/plan.itf")), "");
    EXPECT_EQ(withoutCountedIdentifiers(fileText(dir / "saved/plan.itf")), withoutCountedIdentifiers(first));
    EXPECT_EQ(fileText(dir / "saved/plan.ili"), firstModel);
}

// --- round trips ------------------------------------------------------------------------------------

// A feature as the test format's writer lays it out.
struct TestFeature {
    struct Coordinate {
        double x = 0;
        double y = 0;
        double z = 0;
    };
    std::string type;
    int geometry = 0;
    int dimension = 0;
    std::vector<Coordinate> coordinates;
    std::map<std::string, std::string> attributes;
};

std::vector<TestFeature> testFeatures(const std::string& text)
{
    std::vector<TestFeature> features;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key, name;
        words >> key;
        if (key == "FEATURE") {
            features.emplace_back();
            features.back().type = line.substr(8);
        } else if (key == "GEOMETRY") {
            words >> features.back().geometry >> features.back().dimension;
        } else if (key == "COORD") {
            TestFeature::Coordinate c;
            words >> c.x >> c.y >> c.z;
            features.back().coordinates.push_back(c);
        } else if (key == "INT" || key == "DOUBLE" || key == "TEXT") {
            words >> name;
            const std::size_t value = key.size() + name.size() + 2;
            features.back().attributes[name] = value < line.size() ? line.substr(value) : "";
        }
    }
    return features;
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

bool sameValue(const std::string& a, const std::string& b)
{
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    if (!a.empty() && !b.empty() && *endA == '\0' && *endB == '\0')
        return std::fabs(x - y) <= 0.0005 + 1e-9 * std::fabs(x);
    return a == b;
}

// The other side has the feature when its type is prefix + the feature's type, its geometry, with
// heights where withHeights says so, and its coordinates are the same (to the written three decimals),
// and it has every attribute of the feature with the same value; it may have more attributes.
bool sameFeature(const TestFeature& feature, const TestFeature& other, const std::string& prefix, bool withHeights)
{
    if (other.type != prefix + feature.type || other.geometry != feature.geometry ||
        other.coordinates.size() != feature.coordinates.size() ||
        (withHeights && other.dimension != feature.dimension))
        return false;
    for (std::size_t i = 0; i < feature.coordinates.size(); ++i)
        if (std::fabs(feature.coordinates[i].x - other.coordinates[i].x) > 0.0005 ||
            std::fabs(feature.coordinates[i].y - other.coordinates[i].y) > 0.0005 ||
            (withHeights && std::fabs(feature.coordinates[i].z - other.coordinates[i].z) > 0.0005))
            return false;
    for (const auto& [name, value] : feature.attributes) {
        const auto found = other.attributes.find(name);
        if (found == other.attributes.end() || !sameValue(value, found->second))
            return false;
    }
    return true;
}

void expectSameFeatures(const std::string& sourceText, const std::string& backText, const std::string& prefix,
                        bool withHeights = false)
{
    const std::vector<TestFeature> source = testFeatures(sourceText);
    std::vector<TestFeature> back = testFeatures(backText);
    EXPECT_EQ(back.size(), source.size()) << backText;
    for (const TestFeature& feature : source) {
        const auto match = std::find_if(back.begin(), back.end(),
                                        [&](const TestFeature& other) {
                                            return sameFeature(feature, other, prefix, withHeights);
                                        });
        EXPECT_NE(match, back.end()) << "no feature of type " << prefix << feature.type << " like the source's in\n"
                                     << backText;
        if (match != back.end())
            back.erase(match);
    }
}

class InterlisRoundTripTest : public InterlisRunTest {
protected:
    void SetUp() override
    {
        InterlisRunTest::SetUp();
        fs::copy_file(std::string(VKX_TEST_SOURCE_DIR) + "/tests/fixtures/streets.itf", dir / "streets.itf");
        fs::copy_file(std::string(VKX_TEST_SOURCE_DIR) + "/tests/fixtures/streets.ili", dir / "streets.ili");
        // the round trips need the plug-in's reader as well
        if (generate("INTERLIS", "TESTFMT", "streets.itf", "probe.vkx").has("made no reader of type INTERLIS"))
            GTEST_SKIP() << "the INTERLIS plug-in has no reader yet";
    }
    // The features of a transfer file as the test format holds them.
    std::string read(const std::string& itf, const std::string& settings = "")
    {
        const std::string tfm = itf + ".tfm";
        const EngineOutput run = convert("INTERLIS", "TESTFMT", itf, tfm, settings);
        EXPECT_TRUE(engineSucceeded(run)) << run.all();
        return fileText(dir.path() / tfm);
    }
};

TEST_F(InterlisRoundTripTest, TransferToTransferWithTheOriginalModel)
{
    const EngineOutput run = convert("INTERLIS", "INTERLIS", "streets.itf", "copy/out.itf",
                                     " --Dest_ORIGINAL_MODEL \"" + path("streets.ili") + "\"");
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_EQ(fileText(dir / "copy/out.ili"), fileText(dir / "streets.ili"));
    EXPECT_EQ(fileText(dir / "copy/out.itf"), fileText(dir / "streets.itf"));
}

// A generated mapping file names the source's model for the writer: the destination keeps its model,
// names and values.
TEST_F(InterlisRoundTripTest, TransferToTransferKeepsTheSourcesModel)
{
    const EngineOutput run = convert("INTERLIS", "INTERLIS", "streets.itf", "gen/out.itf");
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_EQ(fileText(dir / "gen/out.ili"), fileText(dir / "streets.ili"));
    expectSameFeatures(read("streets.itf"), read("gen/out.itf"), "");
}

// A table with a mandatory SURFACE, read with its boundary lines apart (split), is written back with the
// source's model: the objects come without their surface, whose lines fill its helper table.
TEST_F(InterlisRoundTripTest, ASurfaceTableKeepsTheSourcesModelThroughSplit)
{
    fs::copy_file(kBuild + "/share/vkx/samples/plan.itf", path("plan.itf"));
    fs::copy_file(kBuild + "/share/vkx/samples/plan.ili", path("plan.ili"));
    const std::string settings = " --Source_COMPLEX_FEATURE_HANDLING \"split\"";
    const EngineOutput run = convert("INTERLIS", "INTERLIS", "plan.itf", "split/plan.itf", settings);
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    EXPECT_EQ(fileText(dir / "split/plan.ili"), fileText(dir / "plan.ili"));
    expectSameFeatures(read("plan.itf", settings), read("split/plan.itf", settings), "");
}

// The ARCP records of a file: every arc's own point between its ends, as the file spells it.
std::vector<std::string> arcPoints(const std::string& transfer)
{
    std::vector<std::string> points;
    std::istringstream lines(transfer);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("ARCP "))
            points.push_back(line.substr(0, line.find_last_not_of(" \r") + 1));
    return points;
}

// An arc that arrives as three points leaves as the same three points: through a mapping file generated
// with nothing set, arcs go from transfer file to transfer file as arcs, each ARCP as its source spells
// it, whether it lies at the middle of its arc or not, clockwise or not, at a line's start or end; so
// do the boundary lines of a surface read apart (split). Built into its surface, that arc is stroked
// within a millimetre, and the statistics say so.
TEST_F(InterlisRoundTripTest, ArcPointsComeBackByteForByte)
{
    const fs::path from = fs::path(VKX_TEST_SOURCE_DIR) / "tests" / "fixtures" / "arcs";
    fs::copy_file(from.string() + ".ili", path("arcs.ili"));
    fs::copy_file(from.string() + ".itf", path("arcs.itf"));
    const std::vector<std::string> all = arcPoints(fileText(dir / "arcs.itf"));
    ASSERT_EQ(all.size(), 5u);
    for (const bool split : {true, false}) {
        SCOPED_TRACE(split ? "split" : "combine");
        const std::string out = split ? "split/arcs.itf" : "combine/arcs.itf";
        const EngineOutput run =
            convert("INTERLIS", "INTERLIS", "arcs.itf", out, split ? " --Source_COMPLEX_FEATURE_HANDLING \"split\"" : "");
        ASSERT_TRUE(engineSucceeded(run)) << run.all();
        const std::vector<std::string> lines(all.begin(), all.begin() + (split ? 5 : 4));
        const std::string written = fileText(dir.path() / out);
        EXPECT_EQ(arcPoints(written), lines) << written;
        EXPECT_FALSE(run.has("finer than")) << run.all();
        EXPECT_EQ(run.has("|STATS |Arcs stroked into straight segments by the engine: 1, at most 0.000"), !split)
            << run.all();
    }
}

// Through a mapping file generated from the reader's schema, with a model generated from its
// definitions, and back through the reader, every object
// of the fixtures keeps its identifier, values, texts, arcs and heights, whether the reader strokes
// arcs or not: the parts of a line are one object again, its arcs ARCP records of a line type that
// allows them, a two-dimensional domain stays two-dimensional, and no table holds an identifier twice.
TEST_F(InterlisRoundTripTest, FixturesKeepEveryObjectIdentifierArcHeightAndText)
{
    for (const std::string stroke : {"yes", "no"}) {
        const std::string settings =
            " --Source_COMPLEX_FEATURE_HANDLING \"split\" --Source_STROKE_ARCS \"" + stroke + "\"";
        for (const std::string fixture : {"cadastre", "streets", "fixed"}) {
            SCOPED_TRACE(fixture + ", stroking arcs: " + stroke);
            const fs::path from = fs::path(VKX_TEST_SOURCE_DIR) / "tests" / "fixtures" / fixture;
            const std::string source = stroke + "_" + fixture + ".itf";
            fs::copy_file(from.string() + ".ili", path(stroke + "_" + fixture + ".ili"));
            fs::copy_file(from.string() + ".itf", path(source));
            const std::string trip = "trip_" + stroke + "/" + fixture + ".itf";
            // An empty original model has the writer generate one, as for another source.
            const EngineOutput run =
                convert("INTERLIS", "INTERLIS", source, trip, settings + " --Dest_ORIGINAL_MODEL \"\"");
            ASSERT_TRUE(engineSucceeded(run)) << run.all();
            expectSameFeatures(read(source, settings), read(trip, settings), "GeneratedTopic_", true);

            const std::string written = fileText(dir.path() / trip);
            EXPECT_EQ(countOf(written, "ARCP "), countOf(fileText(from.string() + ".itf"), "ARCP ")) << written;
            std::map<std::string, std::set<std::string>> identifiers;
            std::string table;
            std::istringstream lines(written);
            for (std::string line; std::getline(lines, line);) {
                std::istringstream words(line);
                std::string key, id;
                words >> key >> id;
                if (key == "TABL")
                    table = id;
                if (key == "OBJE") {
                    EXPECT_TRUE(identifiers[table].insert(id).second) << "identifier " << id << " twice in " << table;
                }
            }
        }
        const std::string road = fileText(dir.path() / ("trip_" + stroke) / "cadastre.itf");
        EXPECT_NE(road.find("LIPT 600010.000 200000.000 401.000 \r\nARCP 600020.000 200010.000 402.000 \r\n"
                            "LIPT 600010.000 200020.000 403.000 \r\n"),
                  std::string::npos)
            << road;
        const std::string model = fileText(dir.path() / ("trip_" + stroke) / "cadastre.ili");
        EXPECT_NE(model.find("Geometrie: OPTIONAL POLYLINE WITH (STRAIGHTS, ARCS)\r\n" + std::string(15, ' ') +
                             "VERTEX COORD3 "),
                  std::string::npos)
            << model;
        EXPECT_NE(model.find("BLANK = 0x25,"), std::string::npos) << "a text holds the default blank character";
        EXPECT_NE(fileText(dir.path() / ("trip_" + stroke) / "streets.ili").find("VERTEX COORD2 "), std::string::npos);
    }
}

TEST_F(InterlisRoundTripTest, TestFormatToTransferAndBack)
{
    std::ofstream(dir / "trip.tfm") << "FEATURE wells\nGEOMETRY 1 2\nCOORD 2600100.5 1200200.25 0\nINT depth 120\n"
                                       "TEXT note dry well\nEND\n"
                                       "FEATURE roads\nGEOMETRY 2 2\nCOORD 10 20 0\nCOORD 13.5 -4.25 0\n"
                                       "COORD 20 0 0\nINT lanes 4\nDOUBLE width 12.5\nTEXT name Ring Road\nEND\n"
                                       "FEATURE roads\nGEOMETRY 2 2\nCOORD 0 0 0\nCOORD 0 1e7 0\nINT lanes 1\n"
                                       "DOUBLE width 0.25\nTEXT name A\nEND\n";
    const EngineOutput run = convert("TESTFMT", "INTERLIS", "trip.tfm", "trip/out.itf");
    ASSERT_TRUE(engineSucceeded(run)) << run.all();
    expectSameFeatures(fileText(dir / "trip.tfm"), read("trip/out.itf"), "GeneratedTopic_");
}

TEST_F(InterlisRoundTripTest, ObjectsRefusedForAMandatoryValueLeaveAReadableFile)
{
    fs::copy_file(dir / "streets.ili", dir / "part.ili");
    RecordingLog log;
    const auto mapping = mappingOf({"INTERLIS_DATASET " + path("part.itf"),
                                    "INTERLIS_DEF Streets_Road interlis_type interlis_polyline Name char(20) Class integer"});
    InterlisWriter::writerSet() = {&log, mapping.get(), nullptr};
    InterlisWriter writer("INTERLIS", "INTERLIS");
    tvvkxStringArray params;
    ASSERT_EQ(writer.open("", params), 0);
    const auto road = [](const char* name, int roadClass) {
        MemoryFeature f = lineFeature("Streets_Road", {{1, 2}, {3, 4}});
        if (name != nullptr)
            f.setAttribute("Name", name);
        f.setAttribute("Class", roadClass);
        return f;
    };
    EXPECT_EQ(writer.write(road("Good", 1)), 0);
    EXPECT_EQ(writer.write(road(nullptr, 1)), InterlisWriter::kFailed);
    EXPECT_EQ(writer.write(road("Bad", 9)), InterlisWriter::kFailed);
    EXPECT_EQ(writer.write(road("Also good", 2)), 0);
    ASSERT_EQ(writer.close(), 0);
    std::vector<TestFeature> back = testFeatures(read("part.itf"));
    std::erase_if(back, [](const TestFeature& f) { return f.type != "Streets_Road"; });
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].attributes.at("Name"), "Good");
    EXPECT_EQ(back[1].attributes.at("Name"), "Also good");
}

} // namespace
