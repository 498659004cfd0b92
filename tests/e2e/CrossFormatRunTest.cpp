// Translations between the suite's own formats through the engine program, as a new user runs them: a
// mapping file generated for the destination, a translation with it, the destination read back. Into
// Terrova against the test database: each test writes into a schema of its own, made and dropped here.
#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "VkxProcess.h"

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;

std::string env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// One feature of the test format as the test writer writes it.
struct Feature {
    std::string type;
    int geometry = 0;
    std::vector<std::pair<double, double>> coords;
    std::map<std::string, std::string> values; // trailing blanks of CHAR columns taken off
};

std::vector<Feature> parseTestFormat(const std::string& text)
{
    std::vector<Feature> features;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "FEATURE") {
            features.emplace_back();
            words >> features.back().type;
        } else if (features.empty() || word == "END") {
            continue;
        } else if (word == "GEOMETRY") {
            words >> features.back().geometry;
        } else if (word == "COORD") {
            double x = 0, y = 0;
            words >> x >> y;
            features.back().coords.emplace_back(x, y);
        } else {
            std::string name;
            words >> name;
            std::string value =
                line.size() > word.size() + name.size() + 2 ? line.substr(word.size() + name.size() + 2) : "";
            value.erase(value.find_last_not_of(' ') + 1);
            features.back().values[name] = value;
        }
    }
    return features;
}

// The test database through unixODBC, for the schema each test writes into.
class Database {
public:
    Database()
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_);
        SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc_);
        const std::string dsn = ::env("VKX_TESTDB_DSN"), user = ::env("VKX_TESTDB_USER"),
                          password = ::env("VKX_TESTDB_PASSWORD");
        connected_ = !dsn.empty() && SQL_SUCCEEDED(SQLConnect(dbc_, text(dsn), SQL_NTS, text(user), SQL_NTS,
                                                              text(password), SQL_NTS));
    }
    ~Database()
    {
        if (connected_)
            SQLDisconnect(dbc_);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
        SQLFreeHandle(SQL_HANDLE_ENV, env_);
    }
    bool connected() const { return connected_; }

    // The schema and its tables' registrations gone.
    void dropSchema(const std::string& schema)
    {
        run("DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        run("DELETE FROM terrova.geometry_columns WHERE f_table_schema = '" + schema + "'");
        run("DELETE FROM terrova.index_columns WHERE schema = '" + schema + "'");
    }

    // The tables of the schema (a type without features has none), by name.
    std::vector<std::string> tables(const std::string& schema)
    {
        std::vector<std::string> names;
        SQLHSTMT handle = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &handle)))
            return names;
        const std::string query =
            "SELECT table_name FROM information_schema.tables WHERE table_schema = '" + schema + "' ORDER BY 1";
        if (SQL_SUCCEEDED(SQLExecDirect(handle, text(query), SQL_NTS)))
            while (SQL_SUCCEEDED(SQLFetch(handle))) {
                char name[129] = {};
                SQLLEN length = 0;
                if (SQL_SUCCEEDED(SQLGetData(handle, 1, SQL_C_CHAR, name, sizeof name, &length)))
                    names.emplace_back(name);
            }
        SQLFreeHandle(SQL_HANDLE_STMT, handle);
        return names;
    }

private:
    static SQLCHAR* text(const std::string& s)
    {
        return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
    }
    void run(const std::string& statement)
    {
        SQLHSTMT handle = SQL_NULL_HSTMT;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc_, &handle)))
            return;
        SQLExecDirect(handle, text(statement), SQL_NTS);
        SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }

    SQLHENV env_ = SQL_NULL_HENV;
    SQLHDBC dbc_ = SQL_NULL_HDBC;
    bool connected_ = false;
};

class CrossFormatRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "/cross_format_" +
                              testing::UnitTest::GetInstance()->current_test_info()->name() + "_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/home");
        std::filesystem::copy(kBuild + "/share/vkx/messages", dir_ + "/home/messages");
        write("home/engineformats.db", "INTERLIS|" + kBuild +
                                           "/lib/alpplug.so|INTERLIS|INTERLIS|INTERLIS|INTERLIS\n"
                                           "TERROVA|" +
                                           kBuild +
                                           "/lib/Terrova.so|TERROVA|TERROVA|TERROVA|TERROVA|DATABASE\n"
                                           "SICAD|" +
                                           kBuild +
                                           "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD\n"
                                           "TESTFMT|" +
                                           kBuild +
                                           "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|"
                                           "GENERIC\n");
        ASSERT_TRUE(database_.connected()) << "the test database is not reached (scripts/testdb start, env)";
    }
    void TearDown() override
    {
        if (!schema_.empty())
            database_.dropSchema(schema_);
        std::filesystem::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    EngineOutput vkx(const std::vector<std::string>& args) const
    {
        return runVkx(kBuild + "/bin/vkx", dir_ + "/home/", args);
    }

    // A schema of the test's own, empty (Terrova schema names have at most 8 characters).
    void useSchema(const std::string& schema)
    {
        schema_ = schema;
        database_.dropSchema(schema_);
    }
    std::string connection(const std::string& keyword) const
    {
        return keyword + "_SERVER " + env("VKX_TESTDB_DSN") + "\r\n" + keyword + "_USERID " +
               env("VKX_TESTDB_USER") + "\r\n" + keyword + "_PASSWORD " + env("VKX_TESTDB_PASSWORD") +
               "\r\n" + keyword + "_SCHEMA " + schema_ + "\r\n";
    }

    // Generates a mapping file from the source for Terrova, then translates with it, the connection
    // given on extra lines of the parameter file as the translator gives it; no feature may lose
    // anything. Answers the generated mapping file.
    std::string toTerrova(const std::string& format, const std::string& source,
                          const std::string& sourceSettings = "")
    {
        write("gen.par", "Generate " + format + " TERROVA \"" + path(source) + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES" + sourceSettings + "\r\n");
        const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
        EXPECT_TRUE(engineSucceeded(generation)) << generation.all();
        write("run.par", "MACRO SourceDataset " + path(source) + "\r\nMACRO DestDataset terrova\r\nINCLUDE " +
                             path("gen.vkx") + "\r\n" + connection("TERROVA"));
        const EngineOutput run = vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
        EXPECT_TRUE(engineSucceeded(run)) << read("gen.vkx") << run.all();
        EXPECT_FALSE(run.has("|WARN  |A feature")) << read("gen.vkx") << run.all();
        return read("gen.vkx");
    }

    // Every table written, read back into the test format.
    std::vector<Feature> readBack()
    {
        std::string tables;
        for (const std::string& table : database_.tables(schema_))
            tables += (tables.empty() ? "" : ":") + table;
        write("back.vkx", "READER_TYPE TERROVA\nREADER_KEYWORD IN\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                          "IN_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\nIN_TABLES " +
                              tables + "\n");
        write("back.par", "MACRO SourceDataset terrova\r\nMACRO DestDataset " + path("back.tfm") +
                              "\r\nINCLUDE " + path("back.vkx") + "\r\n" + connection("IN"));
        const EngineOutput run = vkx({path("back.par"), "LOG_STANDARDOUT", "YES"});
        EXPECT_TRUE(engineSucceeded(run)) << run.all();
        return parseTestFormat(read("back.tfm"));
    }

    std::string dir_;
    std::string schema_;
    Database database_;
};

// The value under the name, whatever its case; "(absent)" when there is none.
std::string valueOf(const Feature& feature, const std::string& name)
{
    for (const auto& [key, value] : feature.values)
        if (strcasecmp(key.c_str(), name.c_str()) == 0)
            return value;
    return "(absent)";
}

// Texts equal, or numbers of the same value however written ("412.75", "412.7500").
bool sameValue(const std::string& held, const std::string& wanted)
{
    double a = 0, b = 0;
    const auto number = [](const std::string& text, double& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        return error == std::errc() && end == text.data() + text.size() && !text.empty();
    };
    return held == wanted || (number(held, a) && number(wanted, b) && a == b);
}

// The feature of the type that holds the value under the name, or null.
const Feature* findFeature(const std::vector<Feature>& features, const std::string& type,
                           const std::string& name, const std::string& value)
{
    for (const Feature& feature : features)
        if (feature.type == type && sameValue(valueOf(feature, name), value))
            return &feature;
    return nullptr;
}

// The destination type the generated mapping file gives a source type (its renaming line, else the
// source's name in upper case).
std::string destinationOf(const std::string& mapping, const std::string& sourceType)
{
    std::istringstream lines(mapping);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword, source, destination;
        words >> keyword >> source >> destination;
        if (keyword == "VKX_RENAME" && source == sourceType)
            return destination;
    }
    std::string upper = sourceType;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

bool hasVertex(const Feature& feature, double x, double y)
{
    for (const auto& [vx, vy] : feature.coords)
        if (std::fabs(vx - x) < 1e-6 && std::fabs(vy - y) < 1e-6)
            return true;
    return false;
}

std::string describe(const std::vector<Feature>& features)
{
    std::string text;
    for (const Feature& feature : features) {
        text += feature.type + " " + std::to_string(feature.geometry) + " " +
                std::to_string(feature.coords.size()) + " vertices:";
        for (const auto& [name, value] : feature.values)
            text += " " + name + "=" + value;
        text += "\n";
    }
    return text;
}

// An arc that went through INTERLIS as three points of a millimetre is the arc through them: its start,
// middle and end, from its centre, radius and angles, within two millimetres of the source's.
bool sameArc(const Feature& back, const Feature& source)
{
    if (valueOf(source, "ETYP").rfind("BO", 0) != 0 || back.coords.size() != 1 || source.coords.size() != 1)
        return false;
    const auto points = [](const Feature& arc) {
        double values[3] = {0, 0, 0};
        const char* names[3] = {"R", "SICAD_STA", "W"};
        for (int i = 0; i < 3; ++i) {
            const std::string text = valueOf(arc, names[i]);
            std::from_chars(text.data(), text.data() + text.size(), values[i]);
        }
        const double r = values[0], start = values[1], sweep = values[2];
        std::vector<std::pair<double, double>> at;
        for (const double t : {start, start + sweep / 2, start + sweep})
            at.emplace_back(arc.coords[0].first + r * std::cos(t * M_PI / 180),
                            arc.coords[0].second + r * std::sin(t * M_PI / 180));
        return at;
    };
    const auto a = points(back), b = points(source);
    for (std::size_t k = 0; k < a.size(); ++k)
        if (std::hypot(a[k].first - b[k].first, a[k].second - b[k].second) > 0.002)
            return false;
    return true;
}

// The sample plan from SICAD through another format and back into SICAD, with the settings a user who
// sets nothing has, gives back every element: its element type, its coordinates (a line's ends and
// inner vertices, an arc's centre), its texts, radius, sweep and values; an arc through INTERLIS, which
// holds it as three points of a millimetre, as the arc through them.
TEST_F(CrossFormatRunTest, TheSamplePlanThroughAnotherFormatAndBackKeepsItsElements)
{
    useSchema("XPLAN");
    std::filesystem::copy(kBuild + "/share/vkx/samples/plan.sqd", path("plan.sqd"));
    const auto translate = [&](const std::string& from, const std::string& to, const std::string& source,
                               const std::string& destination, const std::string& sourceLines) {
        write("gen.par", "Generate " + from + " " + to + " \"" + source + "\" \"" + path("gen.vkx") + "\"" +
                             (from == "TERROVA" ? " --Source_SERVER \"" + env("VKX_TESTDB_DSN") + "\" --Source_USERID \"" +
                                                      env("VKX_TESTDB_USER") + "\" --Source_PASSWORD \"" +
                                                      env("VKX_TESTDB_PASSWORD") + "\" --Source_SCHEMA \"" + schema_ + "\"" +
                                                      " --Source_TABLES \"BO:FL:KR:LI:LY:PK:TX\""
                                                : "") +
                             "\r\n");
        const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
        EXPECT_TRUE(engineSucceeded(generation)) << generation.all();
        write("run.par", "MACRO SourceDataset " + source + "\r\nMACRO DestDataset " + destination +
                             "\r\nMACRO Source_PASSWORD " + env("VKX_TESTDB_PASSWORD") + "\r\nINCLUDE " +
                             path("gen.vkx") + "\r\n" + sourceLines + (to == "TERROVA" ? connection("TERROVA") : ""));
        const EngineOutput run = vkx({path("run.par")});
        EXPECT_TRUE(engineSucceeded(run)) << read("gen.vkx") << run.all();
    };
    // A SICAD dataset as features, its arcs as their centres.
    const auto features = [&](const std::string& sqd) {
        write("look.vkx", "READER_TYPE SICAD\nREADER_KEYWORD IN\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                          "IN_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\nIN_STROKE_ARCS no\n");
        write("look.par", "MACRO SourceDataset " + path(sqd) + "\r\nMACRO DestDataset " + path("look.tfm") +
                              "\r\nINCLUDE " + path("look.vkx") + "\r\n");
        const EngineOutput run = vkx({path("look.par")});
        EXPECT_TRUE(engineSucceeded(run)) << run.all();
        return parseTestFormat(read("look.tfm"));
    };
    const std::vector<Feature> source = features("plan.sqd");
    ASSERT_EQ(source.size(), 12u) << describe(source);
    for (const std::string via : {"INTERLIS", "TERROVA"}) {
        SCOPED_TRACE(via);
        const std::string between = via == "INTERLIS" ? path("via/plan.itf") : std::string("terrova");
        translate("SICAD", via, path("plan.sqd"), between, "");
        translate(via, "SICAD", between, path("back.sqd"), via == "TERROVA" ? connection("TERROVA") : "");
        const std::vector<Feature> back = features("back.sqd");
        // Through INTERLIS a parcel is a SURFACE: its object comes back without geometry (an OB
        // element), its surface as the FL element that refers to the object by its identifier.
        EXPECT_EQ(back.size(), source.size() + (via == "INTERLIS" ? 2 : 0)) << describe(back);
        for (const Feature& element : source) {
            const Feature* kept = nullptr;
            for (const Feature& candidate : back)
                if ((candidate.coords == element.coords || (via == "INTERLIS" && sameArc(candidate, element))) &&
                    valueOf(candidate, "ETYP") == valueOf(element, "ETYP"))
                    kept = &candidate;
            ASSERT_NE(kept, nullptr) << "lost, or moved: " << describe({element}) << "back:\n" << describe(back);
            EXPECT_EQ(kept->type, element.type);
            const Feature* object = kept;
            const std::string reference = valueOf(*kept, kept->type);
            for (const Feature& candidate : back)
                if (via == "INTERLIS" && reference != "(absent)" && valueOf(candidate, "interlis_oid") == reference)
                    object = &candidate;
            for (const auto& [name, value] : element.values) {
                // An arc's values through INTERLIS are the arc sameArc found.
                const bool arcValue = via == "INTERLIS" && sameArc(*kept, element) &&
                                      (name == "R" || name == "SICAD_SAX" || name == "SICAD_STA" || name == "W");
                if (!arcValue && name != "ENUM" && name != "STU" && name != "ETYP") {
                    EXPECT_TRUE(sameValue(valueOf(*object, name), value))
                        << name << " of " << describe({element}) << "back: " << describe({*object});
                }
            }
        }
    }
}

// A SICAD plan: a text, a circle, a line, an arc kept as its centre, a point with a height.
TEST_F(CrossFormatRunTest, SicadToTerrovaKeepsGeometryAndValues)
{
    useSchema("XSICAD");
    write("plan.sqd",
          "ETYP=TX01 STU=1 ENUM=1\nX 10.0\nY 20.0\nTXT Dorfstrasse\nH 2.5\nW 30.0\n*\n"
          "ETYP=KR01 STU=1 ENUM=2\nX 5.0\nY 6.0\nR 3.0\n*\n"
          "ETYP=LI01 STU=1 ENUM=3\n*\nETYP=PG01 STU=2 ENUM=4\nX 100.0\nY 200.0\n*\n"
          "ETYP=PG01 STU=2 ENUM=5\nX 150.0\nY 250.0\n*\n"
          "ETYP=BO01 STU=1 ENUM=6\nX 0.0\nY 0.0\nR 10.0\nW 90.0\n*\nETYP=PG01 STU=2 ENUM=7\nX 10.0\n"
          "Y 0.0\n*\nETYP=PG01 STU=2 ENUM=8\nX 0.0\nY 10.0\n*\n"
          "ETYP=PK01 STU=1 ENUM=9\nX 7.0\nY 8.0\nHM 412.75\n*\n");
    const std::string mapping = toTerrova("SICAD", "plan.sqd", " --Source_STROKE_ARCS \"no\"");
    const std::vector<Feature> back = readBack();

    const Feature* text = findFeature(back, "TX", "TXT", "Dorfstrasse");
    ASSERT_NE(text, nullptr) << mapping << describe(back);
    EXPECT_TRUE(hasVertex(*text, 10, 20)) << describe(back);
    EXPECT_TRUE(sameValue(valueOf(*text, "H"), "2.5")) << describe(back);
    EXPECT_TRUE(sameValue(valueOf(*text, "W"), "30")) << describe(back);
    EXPECT_EQ(valueOf(*text, "ETYP"), "TX01") << "the full element type stays a value";
    const Feature* circle = findFeature(back, "KR", "R", "3");
    ASSERT_NE(circle, nullptr) << describe(back);
    EXPECT_TRUE(hasVertex(*circle, 5, 6));
    const Feature* line = findFeature(back, "LI", "ETYP", "LI01");
    ASSERT_NE(line, nullptr) << describe(back);
    EXPECT_TRUE(hasVertex(*line, 100, 200) && hasVertex(*line, 150, 250)) << describe(back);
    const Feature* arc = findFeature(back, "BO", "ETYP", "BO01");
    ASSERT_NE(arc, nullptr) << describe(back);
    EXPECT_TRUE(hasVertex(*arc, 0, 0)) << "the arc's centre\n" << describe(back);
    const Feature* point = findFeature(back, "PK", "HM", "412.75");
    ASSERT_NE(point, nullptr) << describe(back);
    EXPECT_TRUE(hasVertex(*point, 7, 8));
}

// An INTERLIS transfer whose names share their first 18 characters (a table, its enumeration's look-up
// table), a date, a decimal, points and a line of an arc and a straight part read unstroked: the
// writer's arcs would lose the straight part, so the line goes whole, its arc stroked.
TEST_F(CrossFormatRunTest, InterlisToTerrovaKeepsGeometryAndValues)
{
    useSchema("XILIS");
    write("addr.ili",
          "TRANSFER Addresses;\n\nMODEL Register\n\nTOPIC Gebaeudeadressen =\n\n"
          "  TABLE Gebaeudeeingang =\n    Strassenname: TEXT*30;\n    Status: (real, planned);\n"
          "    Gueltig: OPTIONAL DATE;\n    Hoehe: OPTIONAL DIM1 0.00 9999.99;\n"
          "    Lage: COORD2 0.000 0.000 100000.000 100000.000;\n  NO IDENT\n  END Gebaeudeeingang;\n\n"
          "  TABLE Strassenachse =\n    Name: TEXT*30;\n"
          "    Achse: POLYLINE WITH (STRAIGHTS, ARCS) VERTEX COORD2 0.000 0.000 100000.000 100000.000;\n"
          "  NO IDENT\n  END Strassenachse;\n\nEND Gebaeudeadressen.\n\nEND Register.\n\n"
          "FORMAT FREE;\n\nCODE\n  BLANK = DEFAULT, UNDEFINED = DEFAULT, CONTINUE = DEFAULT;\n"
          "  TID = ANY;\n\nEND.\n");
    write("addr.itf", "SCNT\nAddresses\n////\nMTID Addresses\nMODL Register\nTOPI Gebaeudeadressen\n"
                      "TABL Gebaeudeeingang\nOBJE e1 Dorfstrasse 0 20240131 412.50 100.000 200.000\n"
                      "OBJE e2 Bahnhofweg 1 @ @ 150.000 250.000\nETAB\n"
                      "TABL Strassenachse\nOBJE s1 Dorfstrasse\nSTPT 0.000 0.000\nARCP 7.071 2.929\n"
                      "LIPT 10.000 10.000\nLIPT 20.000 10.000\nELIN\nETAB\nETOP\nEMOD\nENDE\n");
    const std::string mapping = toTerrova(
        "INTERLIS", "addr.itf", " --Source_STROKE_ARCS \"no\" --Source_COMPLEX_FEATURE_HANDLING \"split\"");
    const std::vector<Feature> back = readBack();

    const std::string entrances = destinationOf(mapping, "Gebaeudeadressen_Gebaeudeeingang");
    const std::string lookUp = destinationOf(mapping, "Gebaeudeadressen_Gebaeudeeingang_Status_LUT");
    const std::string axes = destinationOf(mapping, "Gebaeudeadressen_Strassenachse");
    EXPECT_LE(entrances.size(), 18u);
    EXPECT_NE(entrances, lookUp);
    const Feature* entrance = findFeature(back, entrances, "Strassenname", "Dorfstrasse");
    ASSERT_NE(entrance, nullptr) << mapping << describe(back);
    EXPECT_TRUE(hasVertex(*entrance, 100, 200));
    EXPECT_EQ(valueOf(*entrance, "Gueltig"), "20240131") << "a date whole";
    EXPECT_TRUE(sameValue(valueOf(*entrance, "Hoehe"), "412.5")) << describe(back);
    const Feature* planned = findFeature(back, entrances, "Strassenname", "Bahnhofweg");
    ASSERT_NE(planned, nullptr) << describe(back);
    EXPECT_TRUE(hasVertex(*planned, 150, 250));
    EXPECT_NE(findFeature(back, lookUp, "interlis_value", "planned"), nullptr)
        << "the look-up table beside its table\n"
        << mapping << describe(back);

    std::vector<std::pair<double, double>> axis;
    for (const Feature& feature : back)
        if (feature.type == axes)
            axis.insert(axis.end(), feature.coords.begin(), feature.coords.end());
    const Feature whole{"", 0, axis, {}};
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 10.0}, {20.0, 10.0}})
        EXPECT_TRUE(hasVertex(whole, x, y)) << x << " " << y << "\n" << mapping << describe(back);
    EXPECT_GT(axis.size(), 4u) << "the arc stroked\n" << describe(back);
}

// The lines of a run that carry none of the six tags the translator reads (it reads standard output and
// standard error as one stream).
std::vector<std::string> untaggedLines(const EngineOutput& run)
{
    static const char* const tags[] = {"|STATRP|", "|INFORM|", "|STATS |", "|WARN  |", "|FATAL |", "|ERROR |"};
    std::vector<std::string> untagged;
    for (const std::string& line : run.lines)
        if (std::none_of(std::begin(tags), std::end(tags), [&](const char* tag) { return line.rfind(tag, 0) == 0; }))
            untagged.push_back(line);
    return untagged;
}

// Each plug-in's reader and writer, the SICAD writer with its debug mode on, generation included: the
// engine's output is the tagged log, and nothing a plug-in says may fall outside it.
TEST_F(CrossFormatRunTest, EveryLineOfEachPluginsRunCarriesATag)
{
    const std::string samples = kBuild + "/share/vkx/samples/";
    const std::string destination = "XTAGD";
    useSchema("XTAGS");
    database_.dropSchema(destination);
    // The Generate line's connection of one side ("Source" or "Dest").
    const auto settings = [](const std::string& side, const std::string& schema) {
        std::string text;
        for (const auto& [name, value] : {std::pair<std::string, std::string>{"SERVER", env("VKX_TESTDB_DSN")},
                                          {"USERID", env("VKX_TESTDB_USER")},
                                          {"PASSWORD", env("VKX_TESTDB_PASSWORD")},
                                          {"SCHEMA", schema}})
            text += " --" + side + "_" + name + " \"" + value + "\"";
        return text;
    };
    struct Run {
        const char* what;
        std::string generate; // the Generate line's formats and dataset
        std::string settings; // its setting pairs
        std::string source;
        std::string destination;
        std::string extra; // lines after the INCLUDE line
        std::string shows; // a line the translation shows ("" for none)
    };
    const Run runs[] = {
        {"SICAD, the writer in its debug mode", "SICAD SICAD \"" + samples + "plan.sqd\"", "", samples + "plan.sqd",
         path("plan.sqd"), "SICAD_DEBUG\r\n", "|INFORM|NULL Writer was CLOSED"},
        {"INTERLIS", "INTERLIS INTERLIS \"" + samples + "plan.itf\"", "", samples + "plan.itf", path("plan.itf"), "",
         ""},
        {"SICAD into Terrova", "SICAD TERROVA \"" + samples + "plan.sqd\"", settings("Dest", schema_),
         samples + "plan.sqd", "terrova", "", ""},
        {"Terrova", "TERROVA TERROVA \"terrova\"", settings("Source", schema_) + settings("Dest", destination),
         "terrova", "terrova", "", ""},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        std::string more = run.settings;
        if (run.source == "terrova") {
            std::string tables;
            for (const std::string& table : database_.tables(schema_))
                tables += (tables.empty() ? "" : ":") + table;
            ASSERT_FALSE(tables.empty()) << "the run into Terrova wrote no table";
            more += " --Source_TABLES \"" + tables + "\"";
        }
        write("gen.par", "Generate " + run.generate + " \"" + path("gen.vkx") + "\" LOG_STANDARDOUT YES" + more + "\r\n");
        const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
        ASSERT_TRUE(engineSucceeded(generation)) << generation.all();
        EXPECT_EQ(untaggedLines(generation), std::vector<std::string>{}) << generation.all();

        // The passwords, which the generated mapping file asks each run for.
        const std::string passwords = "MACRO Source_PASSWORD " + env("VKX_TESTDB_PASSWORD") +
                                      "\r\nMACRO Dest_PASSWORD " + env("VKX_TESTDB_PASSWORD") + "\r\n";
        write("run.par", "MACRO SourceDataset " + run.source + "\r\nMACRO DestDataset " + run.destination +
                             "\r\n" + passwords + "INCLUDE " + path("gen.vkx") + "\r\n" + run.extra);
        const EngineOutput translation = vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
        ASSERT_TRUE(engineSucceeded(translation)) << read("gen.vkx") << translation.all();
        EXPECT_EQ(untaggedLines(translation), std::vector<std::string>{}) << translation.all();
        EXPECT_TRUE(run.shows.empty() || translation.has(run.shows)) << translation.all();
    }
    EXPECT_TRUE(std::filesystem::exists(path("plan.sqd")) && std::filesystem::exists(path("plan.itf")));
    EXPECT_FALSE(database_.tables(destination).empty()) << "the Terrova run wrote nothing";
    database_.dropSchema(destination);
}

} // namespace
