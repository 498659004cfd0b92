// The plug-in in the real engine: SICAD sets read through vkx and compared feature by feature with
// the reader's own view, round trips through the test format and through SICAD itself, and the
// mapping file the engine generates for the SICAD writer.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <map>
#include <sstream>

#include "SICADReader.h"
#include "SICADTestSupport.h"
#include "VkxProcess.h"

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;

// The common form for comparing: values are held as text whatever their type was, and doubles are
// in the form std::to_string gives, so that both paths spell a number alike.
struct TfmFeature {
    std::string type;
    int geometry = 0;
    std::vector<std::pair<double, double>> coords;
    std::map<std::string, std::string> attributes;
};

// Text that does not begin with a number gives 0, as strtod does, rather than an error.
double toDouble(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Works line by line on the first word; lines with other keywords, such as END, are passed over. A
// FEATURE line must come before any geometry, coordinate or value line, because those fill the
// last feature added.
std::vector<TfmFeature> parseTfm(const std::string& text)
{
    std::vector<TfmFeature> features;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "FEATURE") {
            features.emplace_back();
            words >> features.back().type;
        } else if (keyword == "GEOMETRY") {
            words >> features.back().geometry;
        } else if (keyword == "COORD") {
            double x = 0, y = 0;
            // Only the first two numbers are taken, so the third one in a line such as "COORD 1 2
            // 0" plays no part in any comparison.
            words >> x >> y;
            features.back().coords.emplace_back(x, y);
        } else if (keyword == "INT" || keyword == "DOUBLE" || keyword == "TEXT") {
            std::string name;
            words >> name;
            // The value is cut from the line, not read as a word, so that blanks inside it
            // survive. The search starts behind the keyword, so a name that also occurs in it is
            // not found there. In "TEXT sicad_TXT two words" the name is found at 5, at becomes
            // 14, and the value starts at 15.
            const std::size_t at = line.find(name, keyword.size()) + name.size();
            std::string value = at < line.size() ? line.substr(at + 1) : "";
            // Brings the number to six decimals, as readDirectly does: "2.5" becomes "2.500000".
            if (keyword == "DOUBLE")
                value = std::to_string(toDouble(value));
            features.back().attributes[name] = value;
        }
    }
    return features;
}

// What the reader object delivers, in the same form.
std::vector<TfmFeature> readDirectly(const std::string& dataset, bool strokeArcs = true)
{
    std::vector<TfmFeature> features;
    for (const MemoryFeature& f : readSet(dataset, strokeArcs)) {
        TfmFeature t{f.featureType, f.geometryType, {}, {}};
        for (const auto& c : f.coords)
            t.coords.emplace_back(c.x, c.y);
        // Values held as neither a double nor a string are left out, so a comparison with this
        // list as the expected side does not ask for them.
        for (const auto& [name, value] : f.attributes) {
            if (std::holds_alternative<double>(value))
                t.attributes[name] = std::to_string(std::get<double>(value));
            else if (std::holds_alternative<std::string>(value))
                t.attributes[name] = std::get<std::string>(value);
        }
        features.push_back(std::move(t));
    }
    return features;
}

// Holds the folder in which a test's whole exchange with the engine takes place. The helpers use
// fixed file names in it (map.vkx, run.par, src.tfm, set.sqd, gen.vkx), so a later call replaces
// what an earlier one wrote, and a test must read a result before it runs the same helper again.
class SICADEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder_ / "home/messages");
        // The list of formats lies in the home folder that spawn passes to the engine. Its first
        // fields, SICAD, TESTFMT and NULL, are the names the mappings use after READER_TYPE and
        // WRITER_TYPE, so a format that a new test needs must be added here.
        writeFile(folder_ / "home/engineformats.db",
                  "SICAD|" + kBuild + "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD\n"
                  "TESTFMT|" + kBuild + "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|GENERIC\n"
                  "NULL|" + kBuild + "/tests/plugins/vkxtestformat.so||NULL|NULL\n");
        std::filesystem::copy_file(std::string(VKX_TEST_SOURCE_DIR) + "/../../../share/vkx/messages/sicad.msg",
                                   folder_ / "home/messages/sicad.msg");
    }

    std::string path(const char* name) const { return (folder_ / name).string(); }

    // Runs vkx on a parameter file naming the mapping; answers the exit status and the output.
    int vkx(const std::string& mappingText, std::string& output)
    {
        // The mapping stays in a file of its own and run.par only includes it, the same way
        // runGenerated brings in gen.vkx.
        writeFile(folder_ / "map.vkx", mappingText);
        writeFile(folder_ / "run.par", "INCLUDE " + path("map.vkx") + "\r\n");
        return spawn({path("run.par"), "LOG_STANDARDOUT", "YES"}, output);
    }

    // The one place where the engine is started; a helper chooses only the arguments. The output
    // is replaced, not appended to, and the status is left for the caller to judge, since one test
    // expects a failure.
    int spawn(const std::vector<std::string>& args, std::string& output)
    {
        const EngineOutput run = runVkx(kBuild + "/bin/vkx", path("home") + "/", args);
        output = run.all();
        return run.status;
    }

    // The test-format text through the SICAD writer into set.sqd, with the definition lines given.
    void toSicad(const std::string& source, const std::string& definitions)
    {
        // READER_KEYWORD SRC is what makes the SRC_DATASET line name the source. The check is an
        // ASSERT, which gtest allows only in functions returning void; it leaves this helper but
        // not the test that called it.
        writeFile(folder_ / "src.tfm", source);
        std::string output;
        ASSERT_EQ(vkx("READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE SICAD\nSRC_DATASET \"" + path("src.tfm") +
                          "\"\nSICAD_DATASET \"" + path("set.sqd") + "\"\n" + definitions,
                      output),
                  0)
            << output;
    }

    // The SICAD -> SICAD mapping file generated from the set into gen.vkx, with the settings given.
    std::string generate(const std::string& dataset, const std::string& settings = "")
    {
        // The settings are appended directly after YES, so they must begin with a blank, as in "
        // --STROKE_ARCS \"no\"".
        writeFile(folder_ / "gen.par", "Generate SICAD SICAD \"" + dataset + "\" \"" + path("gen.vkx") +
                                           "\" LOG_STANDARDOUT YES" + settings + "\r\n");
        std::string output;
        // EXPECT and not ASSERT, since the fatal form cannot stand in a function that returns a
        // value. After a failed run the file is still read, and the checks of the caller fail in
        // their turn.
        EXPECT_EQ(spawn({"PARAMETER_FILE", path("gen.par")}, output), 0) << output;
        return fileText(folder_ / "gen.vkx");
    }

    // gen.vkx run into the destination; the engine's output.
    std::string runGenerated(const char* destination)
    {
        // Only the destination is given here. The source is the set the mapping was generated
        // from; a test that wants another one sets the SourceDataset macro as well.
        writeFile(folder_ / "run.par", "MACRO DestDataset " + path(destination) + "\r\nINCLUDE " + path("gen.vkx") + "\r\n");
        std::string output;
        EXPECT_EQ(spawn({path("run.par"), "LOG_STANDARDOUT", "YES"}, output), 0) << output;
        return output;
    }

    // Writes the set in the test format to the file named by out, for parseTfm, and answers the
    // engine's output for checks of its messages. The settings are added as further lines of the
    // mapping, so each needs its line end.
    std::string toTestFormat(const std::string& dataset, const char* out, const std::string& settings = "")
    {
        std::string output;
        EXPECT_EQ(vkx("READER_TYPE SICAD\nWRITER_TYPE TESTFMT\nSICAD_DATASET \"" + dataset +
                          "\"\nTESTFMT_DATASET \"" + path(out) + "\"\n" + settings,
                      output),
                  0)
            << output;
        return output;
    }

    // gtest makes a new fixture object for each test, so the folder object lives exactly as long
    // as one test.
    TestFolder folder_;
};

// Goes one way for the attributes: what is expected must be there, but further attributes in the
// actual features are no failure. Types, geometry kinds and coordinates must be equal exactly.
void expectSameFeatures(const std::vector<TfmFeature>& actual, const std::vector<TfmFeature>& expected)
{
    // Fatal, because the loop indexes both lists by the length of the expected one.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("feature " + std::to_string(i) + " " + expected[i].type);
        EXPECT_EQ(actual[i].type, expected[i].type);
        EXPECT_EQ(actual[i].geometry, expected[i].geometry);
        EXPECT_EQ(actual[i].coords, expected[i].coords);
        for (const auto& [name, value] : expected[i].attributes) {
            const auto found = actual[i].attributes.find(name);
            ASSERT_NE(found, actual[i].attributes.end()) << name;
            // The two paths may spell a number differently, so values whose texts differ are
            // compared again as numbers: "5" and "5.000000" agree.
            if (found->second != value) {
                EXPECT_DOUBLE_EQ(toDouble(found->second), toDouble(value)) << name << ": " << found->second;
            }
        }
    }
}

TEST_F(SICADEngineTest, FixturesReadThroughTheEngineAsTheReaderSeesThem)
{
    for (const char* fixture : {"point.sqd", "kinds.sqd", "lines.sqd", "arc.sqd", "surface.sqd", "malformed.sqd"}) {
        SCOPED_TRACE(fixture);
        const std::string output = toTestFormat(fixturePath(fixture), "out.tfm");
        const std::vector<TfmFeature> viaEngine = parseTfm(fileText(folder_ / "out.tfm"));
        // Without this, an engine that delivered nothing and a reader that found nothing would
        // pass as equal. It also asks that the malformed set still yields at least one feature.
        ASSERT_FALSE(viaEngine.empty()) << output;
        expectSameFeatures(viaEngine, readDirectly(fixturePath(fixture)));
    }
    const std::string output = toTestFormat(fixturePath("point.sqd"), "out.tfm");
    EXPECT_NE(output.find("SICAD volume " + fixturePath("point.sqd") + " opened"), std::string::npos) << output;
}

TEST(SICADPluginTest, OnlyTheFiveEntryPointsAreVisible)
{
    // RTLD_NOW resolves the library's functions at loading, so an unresolved one fails here with
    // the text of dlerror and not at some later call.
    void* plugin = dlopen((kBuild + "/lib/pivplug.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    for (const char* name : {"VKX_apiVersion", "VKX_createReader", "VKX_createWriter", "VKX_destroyReader",
                             "VKX_destroyWriter"})
        EXPECT_NE(dlsym(plugin, name), nullptr) << name;
    // The mangled name of a function sicadBanner() without parameters, taken as the sample of an
    // inner symbol that must not be exported.
    EXPECT_EQ(dlsym(plugin, "_Z11sicadBannerv"), nullptr);
    const auto version = reinterpret_cast<VKX_apiVersionFn>(dlsym(plugin, "VKX_apiVersion"));
    EXPECT_STREQ(version(), "3.0 19991029");
    const auto create = reinterpret_cast<VKX_createReaderFn>(dlsym(plugin, "VKX_createReader"));
    const auto destroy = reinterpret_cast<VKX_destroyReaderFn>(dlsym(plugin, "VKX_destroyReader"));
    // The fourth argument is where the new reader is stored. Null there must be answered with 1,
    // while the null arguments before it do not hinder the successful call below.
    EXPECT_EQ(create(nullptr, nullptr, nullptr, nullptr, "SICAD", "SICAD"), 1) << "nowhere to put the reader";
    IVKXReader* reader = nullptr;
    ASSERT_EQ(create(nullptr, nullptr, nullptr, &reader, "SICAD", "SICAD"), 0);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->id(), 153025);
    // Destroying also clears the caller's pointer, and a second call that finds it null still
    // answers 0. The reader has to go before dlclose, because its code lies in the library being
    // unloaded.
    EXPECT_EQ(destroy(&reader), 0);
    EXPECT_EQ(reader, nullptr);
    EXPECT_EQ(destroy(&reader), 0);
    dlclose(plugin);
}

TEST_F(SICADEngineTest, MissingSetFailsTheTranslation)
{
    std::string output;
    // The failure must show twice, as exit status 1 and as a message with the full path, so that a
    // run failing for some other reason does not pass.
    EXPECT_EQ(vkx("READER_TYPE SICAD\nWRITER_TYPE NULL\nSICAD_DATASET \"" + path("none.001") +
                      "\"\nNULL_DATASET x\n",
                  output),
              1);
    EXPECT_NE(output.find("Unable to open the SICAD dataset " + path("none.001")), std::string::npos) << output;
}

TEST_F(SICADEngineTest, TestFormatRoundTripsThroughSICAD)
{
    // A point, lines of two kinds, a closed surface and a text with a blank in it. The last
    // coordinate, 2600000.125, is exact in binary, so the comparison below can ask for equality.
    const std::string source = "FEATURE PG01\nGEOMETRY 1 2\nCOORD 1 2 0\nINT sicad_PNR 5\nEND\n"
                               "FEATURE LI01\nGEOMETRY 2 2\nCOORD 0 0 0\nCOORD 1 2 0\nTEXT sicad_NAM Weg\nEND\n"
                               "FEATURE LY01\nGEOMETRY 2 2\nCOORD 0 0 0\nCOORD 1 1.5 0\nCOORD 3 3 0\nTEXT sicad_NAM Bach\nEND\n"
                               "FEATURE FL01\nGEOMETRY 4 2\nCOORD 0 0 0\nCOORD 4 0 0\nCOORD 4 4 0\nCOORD 0 0 0\n"
                               "TEXT sicad_NAM Feld\nEND\n"
                               "FEATURE TX01\nGEOMETRY 1 2\nCOORD 2600000.125 1200000.5 0\nTEXT sicad_TXT two words\nEND\n";
    toSicad(source, "SICAD_DEF PG01 sicad_etyp sicad_PG sicad_PNR integer\n"
                    "SICAD_DEF LI01 sicad_etyp sicad_LI sicad_NAM char(8)\n"
                    "SICAD_DEF LY01 sicad_etyp sicad_LY sicad_NAM char(8)\n"
                    "SICAD_DEF FL01 sicad_etyp sicad_FL sicad_NAM char(8)\n"
                    "SICAD_DEF TX01 sicad_etyp sicad_TX sicad_TXT char(254)\n");
    toTestFormat(path("set.sqd"), "back.tfm");
    const std::vector<TfmFeature> in = parseTfm(source), back = parseTfm(fileText(folder_ / "back.tfm"));
    ASSERT_EQ(back.size(), in.size()) << fileText(folder_ / "set.sqd");
    for (std::size_t i = 0; i < in.size(); ++i) {
        SCOPED_TRACE(in[i].type);
        // The reader gives the two-letter kind as the type and keeps the full name in ETYP: PG01
        // comes back as type PG with ETYP PG01.
        EXPECT_EQ(back[i].type, in[i].type.substr(0, 2));
        EXPECT_EQ(back[i].geometry, in[i].geometry);
        EXPECT_EQ(back[i].coords, in[i].coords);
        EXPECT_EQ(back[i].attributes.at("ETYP"), in[i].type);
        // The mapping names values with the prefix sicad_, six characters long, which the reader
        // does not deliver: sicad_NAM is looked up as NAM. A missing name makes at() throw, which
        // fails the test.
        for (const auto& [name, value] : in[i].attributes)
            EXPECT_EQ(back[i].attributes.at(name.substr(6)), value) << name;
    }
}

TEST_F(SICADEngineTest, SICADRoundTripsThroughSICADWithAGeneratedMapping)
{
    const std::string mapping = generate(fixturePath("lines.sqd"));
    EXPECT_NE(mapping.find("_DEF LI sicad_etyp sicad_LI sicad_NAM char(8)"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("_DEF PG sicad_etyp sicad_PG sicad_X float sicad_Y float sicad_PNR integer"),
              std::string::npos)
        << mapping;

    // Twice through the writer: the second file is the first again.
    const auto translate = [&](const std::string& from, const char* to) {
        // Unlike runGenerated this also sets SourceDataset, so the one generated mapping can be
        // run on the output of the pass before.
        writeFile(folder_ / "run.par", "MACRO SourceDataset " + from + "\r\nMACRO DestDataset " + path(to) +
                                           "\r\nINCLUDE " + path("gen.vkx") + "\r\n");
        std::string out;
        EXPECT_EQ(spawn({path("run.par"), "LOG_STANDARDOUT", "YES"}, out), 0) << out;
    };
    // The first pass may lay the file out differently from the fixture, so once.sqd is compared
    // with it only by features. Equal file text is asked of the second and third results, where
    // the writer is given its own output.
    translate(fixturePath("lines.sqd"), "once.sqd");
    translate(path("once.sqd"), "twice.sqd");
    translate(path("twice.sqd"), "thrice.sqd");
    EXPECT_EQ(fileText(folder_ / "thrice.sqd"), fileText(folder_ / "twice.sqd"));
    const auto source = readDirectly(fixturePath("lines.sqd")), once = readDirectly(path("once.sqd"));
    ASSERT_EQ(once.size(), source.size()) << fileText(folder_ / "once.sqd");
    for (std::size_t i = 0; i < source.size(); ++i) {
        EXPECT_EQ(once[i].type, source[i].type);
        EXPECT_EQ(once[i].coords, source[i].coords);
    }
    // The fixed places 1 and 2 also hold the features to their order in the fixture.
    EXPECT_EQ(once[1].attributes.at("NAM"), "Weg");
    EXPECT_EQ(once[2].attributes.at("NAM"), "Bach");
}

// Every value of the source (but the ENUMs the writer numbers afresh) and every vertex read back;
// the vertices of stroked arcs within a millionth.
void expectKeptWhole(const std::vector<TfmFeature>& back, const std::vector<TfmFeature>& source)
{
    ASSERT_EQ(back.size(), source.size());
    for (std::size_t i = 0; i < source.size(); ++i) {
        SCOPED_TRACE("feature " + std::to_string(i) + " " + source[i].type);
        EXPECT_EQ(back[i].type, source[i].type);
        EXPECT_EQ(back[i].geometry, source[i].geometry);
        // The millionth applies to type BO alone. For other types the tolerance is 0.0, with which
        // EXPECT_NEAR demands equal coordinates.
        const bool arc = source[i].type == "BO";
        ASSERT_EQ(back[i].coords.size(), source[i].coords.size());
        for (std::size_t k = 0; k < source[i].coords.size(); ++k) {
            EXPECT_NEAR(back[i].coords[k].first, source[i].coords[k].first, arc ? 1e-6 : 0.0);
            EXPECT_NEAR(back[i].coords[k].second, source[i].coords[k].second, arc ? 1e-6 : 0.0);
        }
        for (const auto& [name, value] : source[i].attributes) {
            if (name == "ENUM")
                continue;
            const auto found = back[i].attributes.find(name);
            ASSERT_NE(found, back[i].attributes.end()) << name;
            // The start angle also gets a tolerance, while other values must match as text.
            if (name == "SICAD_STA")
                EXPECT_NEAR(toDouble(found->second), toDouble(value), 1e-6);
            else
                EXPECT_EQ(found->second, value) << name;
        }
    }
}

// A set of every kind (points of each kind, texts, symbols, circles, lines of all three kinds with
// end points below or beside them, arcs both ways round, a surface) through a generated mapping,
// arcs stroked and not.
TEST_F(SICADEngineTest, EveryKindRoundTripsThroughSICADWithAGeneratedMapping)
{
    for (const bool stroke : {true, false}) {
        SCOPED_TRACE(stroke ? "stroked" : "arcs as centres");
        // The same choice goes to the generator and to the reader on both sides of the comparison;
        // if they differed, an arc would have stroked vertices on one side and only its centre on
        // the other.
        const std::string settings = stroke ? "" : " --STROKE_ARCS \"no\"";
        generate(fixturePath("allkinds.sqd"), settings);
        const std::string output = runGenerated("once.sqd");
        EXPECT_EQ(output.find("|WARN"), std::string::npos) << output;
        const auto source = readDirectly(fixturePath("allkinds.sqd"), stroke);
        // Pins the size of the fixture, so that a reader losing features from both files alike is
        // noticed. A feature added to allkinds.sqd needs this number changed.
        ASSERT_EQ(source.size(), 25u);
        expectKeptWhole(readDirectly(path("once.sqd"), stroke), source);
    }
}

// An object keeps its position in every destination (here the test format) and, from SICAD into
// SICAD through a generated mapping, its members stay at their levels below it.
TEST_F(SICADEngineTest, ObjectKeepsItsPositionAndItsMembers)
{
    toTestFormat(fixturePath("object.sqd"), "out.tfm");
    const std::vector<TfmFeature> viaEngine = parseTfm(fileText(folder_ / "out.tfm"));
    ASSERT_FALSE(viaEngine.empty());
    EXPECT_EQ(viaEngine[0].type, "OB");
    EXPECT_EQ(viaEngine[0].geometry, VKX_GEOM_POINT);
    // The position arrives as a single vertex, not merely as values of the object.
    EXPECT_EQ(viaEngine[0].coords, (std::vector<std::pair<double, double>>{{100, 200}}));

    const std::string mapping = generate(fixturePath("object.sqd"));
    EXPECT_NE(mapping.find("_DEF OB sicad_etyp sicad_OB sicad_X float sicad_Y float"), std::string::npos) << mapping;
    const std::string output = runGenerated("once.sqd");
    EXPECT_EQ(output.find("|WARN"), std::string::npos) << output;
    const std::string written = fileText(folder_ / "once.sqd");
    // STU carries the level: the object at 1, two members at 2, a point at 3 and a text back at 1.
    // The blank after the number keeps "STU=1" from matching a longer number such as 10. Only the
    // presence of each header is checked, not their order.
    for (const char* header : {"ETYP=OB01 STU=1 ", "ETYP=PK01 STU=2 ", "ETYP=LY01 STU=2 ", "ETYP=PG STU=3 ", "ETYP=TX01 STU=1 "})
        EXPECT_NE(written.find(header), std::string::npos) << header << "\n" << written;
    expectKeptWhole(readDirectly(path("once.sqd")), readDirectly(fixturePath("object.sqd")));
}

// The catalogue gives NAM eight characters, but the writer writes a text whole: a longer name is no
// loss, and no warning or statistic says it is.
TEST_F(SICADEngineTest, TextsLongerThanTheirLayoutSaysAreWrittenWholeAndNotCalledCut)
{
    writeFile(folder_ / "long.sqd", "ETYP=LY01 STU=1 ENUM=1\nNAM Bahnhofstrasse\nFLD 0\n    0\n    1\n    1\n\n*\n");
    // Makes sure the case is the intended one: the layout says eight characters and the name has
    // fourteen.
    ASSERT_NE(generate(path("long.sqd")).find("sicad_NAM char(8)"), std::string::npos);
    const std::string output = runGenerated("once.sqd");
    EXPECT_EQ(output.find("|WARN"), std::string::npos) << output;
    EXPECT_EQ(output.find("cut"), std::string::npos) << output;
    // The line ends on both sides make this the whole line, so a shortened name cannot match. The
    // source was written with bare line feeds; the writer ends its lines with carriage return and
    // line feed.
    EXPECT_NE(fileText(folder_ / "once.sqd").find("\r\nNAM Bahnhofstrasse\r\n"), std::string::npos);
}

// Points of a kind without a layout of their own, circles and arcs from the test format through
// SICAD and back.
TEST_F(SICADEngineTest, TestFormatArcsCirclesAndPointKindsRoundTripThroughSICAD)
{
    // Holds a large coordinate beside a tiny negative one, and quotes inside a text, to show that
    // neither digits nor characters are lost on the way.
    const std::string source = "FEATURE PK01\nGEOMETRY 1 2\nCOORD 2600000.125 -0.000001 0\nTEXT sicad_NAM it's 'quoted'\nEND\n"
                               "FEATURE KR01\nGEOMETRY 1 2\nCOORD 5 6 0\nDOUBLE sicad_R 2.5\nEND\n"
                               "FEATURE BO01\nGEOMETRY 1 2\nCOORD 10 20 0\nDOUBLE sicad_R 4\nDOUBLE start_angle 30\n"
                               "DOUBLE sicad_W 120\nEND\n";
    toSicad(source, "SICAD_DEF PK01 sicad_etyp sicad_PK sicad_NAM char(20)\n"
                    "SICAD_DEF KR01 sicad_etyp sicad_KR\n"
                    "SICAD_DEF BO01 sicad_etyp sicad_BO\n");
    // With arcs unstroked the arc returns as its centre, the one vertex (10, 20) expected below,
    // and keeps its values.
    toTestFormat(path("set.sqd"), "back.tfm", "SICAD_STROKE_ARCS no\n");
    const std::vector<TfmFeature> back = parseTfm(fileText(folder_ / "back.tfm"));
    ASSERT_EQ(back.size(), 3u) << fileText(folder_ / "set.sqd");
    EXPECT_EQ(back[0].coords, (std::vector<std::pair<double, double>>{{2600000.125, -0.000001}}));
    EXPECT_EQ(back[0].attributes.at("NAM"), "it's 'quoted'");
    EXPECT_EQ(back[0].attributes.at("ETYP"), "PK01");
    EXPECT_EQ(back[1].coords, (std::vector<std::pair<double, double>>{{5, 6}}));
    EXPECT_EQ(toDouble(back[1].attributes.at("R")), 2.5);
    EXPECT_EQ(back[2].coords, (std::vector<std::pair<double, double>>{{10, 20}}));
    EXPECT_EQ(toDouble(back[2].attributes.at("R")), 4.0);
    EXPECT_EQ(toDouble(back[2].attributes.at("W")), 120.0);
    // The start angle goes in as start_angle and returns as SICAD_STA, here within 1e-9.
    EXPECT_NEAR(toDouble(back[2].attributes.at("SICAD_STA")), 30.0, 1e-9);
}

} // namespace

// A set with a type record, texts and a circle: the generated mapping runs, and what the reader
// lists as attributes of the geometry (the text, its height, the radius) and the circle's centre are
// written again.
TEST_F(SICADEngineTest, GeneratedMappingKeepsTextsAndCirclesAndSkipsTypeRecords)
{
    const std::string mapping = generate(fixturePath("kinds.sqd"));
    // A type record has no element kind: it is written as an object element keeping its values.
    EXPECT_NE(mapping.find("VKX_RENAME ADRESSE OB01 vkx_feature_type sicad_SOURCE_TYPE\n"
                           "SICAD_OUT_DEF OB01 sicad_etyp sicad_OB sicad_STR char(254)"),
              std::string::npos)
        << mapping;
    runGenerated("once.sqd");

    // Gives the first feature of the type, or an empty one if there is none; the lookups with at()
    // below then throw, so a lost text or circle fails the test.
    const auto byType = [](const std::vector<TfmFeature>& features, const std::string& type) {
        for (const auto& f : features)
            if (f.type == type)
                return f;
        return TfmFeature{};
    };
    const auto source = readDirectly(fixturePath("kinds.sqd")), once = readDirectly(path("once.sqd"));
    const TfmFeature text = byType(once, "TX"), circle = byType(once, "KR");
    EXPECT_EQ(text.attributes.at("TXT"), "Hello world");
    EXPECT_EQ(toDouble(text.attributes.at("H")), 2.5);
    EXPECT_EQ(circle.coords, byType(source, "KR").coords);
    EXPECT_EQ(circle.geometry, VKX_GEOM_POINT);
    EXPECT_EQ(toDouble(circle.attributes.at("R")), 3.0);
}

// The writer works out once per type where each entry's value is found among the feature's names; a
// feature of the type with other names must not be written with the last one's findings.
TEST_F(SICADEngineTest, FeaturesOfOneTypeWithOtherNamesEachGiveTheirOwnValues)
{
    // The four features share type and position and differ only in their names: plain ones, a
    // prefixed beside a plain one, a single prefixed one, and plain ones in the other order.
    toSicad("FEATURE PG01\nGEOMETRY 1 2\nCOORD 1 2 0\nTEXT NAM Erste\nINT PNR 7\nEND\n"
            "FEATURE PG01\nGEOMETRY 1 2\nCOORD 1 2 0\nTEXT sicad_NAM Zweite\nTEXT NAM nicht\nEND\n"
            "FEATURE PG01\nGEOMETRY 1 2\nCOORD 1 2 0\nINT sicad_PNR 9\nEND\n"
            "FEATURE PG01\nGEOMETRY 1 2\nCOORD 1 2 0\nINT PNR 3\nTEXT NAM Vierte\nEND\n",
            "SICAD_DEF PG01 sicad_etyp sicad_PG sicad_PNR integer sicad_NAM char(8)\n");
    const std::string set = fileText(folder_ / "set.sqd");
    std::vector<std::string> elements;
    // Cuts the file into elements, each from its ETYP= up to the next one or to the end, so that a
    // value found is known to belong to that feature.
    for (std::size_t at = set.find("ETYP="); at != std::string::npos;) {
        const std::size_t next = set.find("ETYP=", at + 1);
        elements.push_back(set.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    ASSERT_EQ(elements.size(), 4u) << set;
    // An entry without a value is still written, as its name and a blank. The second feature must
    // therefore show an empty PNR and not the 7 of the first.
    const char* const expected[][2] = {{"PNR 7\r\n", "NAM Erste\r\n"},
                                       {"PNR \r\n", "NAM Zweite\r\n"},
                                       {"PNR 9\r\n", "NAM \r\n"},
                                       {"PNR 3\r\n", "NAM Vierte\r\n"}};
    for (std::size_t i = 0; i < elements.size(); ++i) {
        SCOPED_TRACE(elements[i]);
        for (const char* line : expected[i])
            EXPECT_NE(elements[i].find(line), std::string::npos) << line;
        // The second feature has both sicad_NAM and NAM, and the prefixed one must win, so the
        // plain value may not appear.
        EXPECT_EQ(elements[i].find("nicht"), std::string::npos);
    }
}
