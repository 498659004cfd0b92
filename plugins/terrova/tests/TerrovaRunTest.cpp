// The Terrova plug-in through the real engine program against the test database: features of the
// engine's test format written into tables and read back, the writer modes and error policies, a
// table with two geometry columns, a failure in the middle of a run, a run killed while it writes, a
// table a run would write while it reads it, a damaged geometry, names that try to change the SQL.
#include "TestDatabase.h"
#include "VkxProcess.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <cstring>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

using namespace testdb;

namespace
{

const std::string kBuild = VKX_TEST_BINARY_DIR;
const std::string kSource = VKX_TEST_SOURCE_DIR;


std::string shortest(double value)
{
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// The lines of the run that hold the text.
long linesWith(const EngineOutput& output, const std::string& text)
{
    return std::count_if(output.lines.begin(), output.lines.end(),
                         [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// One feature block of the test format.
std::string block(const std::string& type, int geometry, const std::vector<std::pair<double, double>>& coords,
                  const std::string& attributes)
{
    std::string text = "FEATURE " + type + "\nGEOMETRY " + std::to_string(geometry) + " 2\n";
    for (const auto& [x, y] : coords)
        text += "COORD " + shortest(x) + " " + shortest(y) + " 0\n";
    return text + attributes + "END\n";
}

// A closed ring of n vertices around (cx, cy).
std::vector<std::pair<double, double>> ring(int n, double cx, double cy, double r)
{
    std::vector<std::pair<double, double>> coords;
    for (int i = 0; i < n; ++i)
        coords.emplace_back(std::round((cx + r * std::cos(2 * M_PI * i / n)) * 1000) / 1000,
                            std::round((cy + r * std::sin(2 * M_PI * i / n)) * 1000) / 1000);
    coords.push_back(coords.front());
    return coords;
}

class TerrovaRunTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = testing::TempDir() + "/terrova_e2e_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        std::filesystem::create_directories(dir + "/home/messages");
        write("home/engineformats.db", "TESTFMT|" + kBuild + "/tests/plugins/vkxtestformat.so|TESTFMT|TESTFMT|TESTFMT|GENERIC\n"
                                       "TERROVA|" + kBuild + "/lib/Terrova.so|TERROVA|TERROVA|TERROVA|TERROVA|DATABASE\n");
        std::filesystem::copy_file(kBuild + "/share/vkx/messages/terrova.msg", dir + "/home/messages/terrova.msg");
        ASSERT_NO_FATAL_FAILURE(connect(connection));
    }

    void TearDown() override
    {
        connection.rollback();
        for (const std::string& used : schemas) {
            run(connection, "DROP SCHEMA IF EXISTS \"" + used + "\" CASCADE");
            run(connection, "DELETE FROM terrova.geometry_columns WHERE f_table_schema = '" + used + "'");
            run(connection, "DELETE FROM terrova.index_columns WHERE schema = '" + used + "'");
            connection.commit();
        }
        std::filesystem::remove_all(dir);
    }

    // A schema of the test's own, empty; `create` makes it. It is the schema of the settings from then on.
    void useSchema(const std::string& name, bool create = true)
    {
        schema = name;
        schemas.push_back(name);
        run(connection, "DROP SCHEMA IF EXISTS \"" + schema + "\" CASCADE");
        run(connection, "DELETE FROM terrova.geometry_columns WHERE f_table_schema = '" + schema + "'");
        if (create)
            sql("CREATE SCHEMA \"" + schema + "\"");
        connection.commit();
    }
    void sql(const std::string& text)
    {
        ASSERT_TRUE(db2cli::SQL_SUCCEEDED(run(connection, text))) << text;
        connection.commit();
    }
    long count(const std::string& table, const std::string& where = "")
    {
        return number(connection, "SELECT COUNT(*) FROM \"" + schema + "\".\"" + table + "\"" + where);
    }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(dir + "/" + name, std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string settings(const std::string& keyword) const
    {
        return keyword + "_SERVER " + dsn() + "\n" + keyword + "_USERID " + user() + "\n" + keyword + "_PASSWORD " +
               password() + "\n" + keyword + "_SCHEMA " + schema + "\n";
    }

    // Translates src.tfm into the Terrova tables described by `lines` (mapping-file lines of keyword OUT).
    EngineOutput toTerrova(const std::string& source, const std::string& lines)
    {
        return finishVkx(startToTerrova(source, lines));
    }
    // `run` names the run's files (its source, mapping and parameter files), so that runs may overlap.
    // `fileLimit`: how far the run's files may grow (a quota, `ulimit -f`).
    StartedVkx startToTerrova(const std::string& source, const std::string& lines, const std::string& run = "",
                              rlim_t fileLimit = RLIM_INFINITY)
    {
        write("src" + run + ".tfm", source);
        write("in" + run + ".vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TERROVA\nWRITER_KEYWORD OUT\n"
                                   "SRC_DATASET \"$(SourceDataset)\"\nOUT_DATASET \"$(DestDataset)\"\n" +
                                       settings("OUT") + lines);
        return start("in" + run + ".vkx", dir + "/src" + run + ".tfm", "terrova", {}, "run" + run + ".par", fileLimit);
    }

    // Reads the tables (a TABLES value) into back.tfm.
    EngineOutput fromTerrova(const std::string& tables)
    {
        write("out.vkx", "READER_TYPE TERROVA\nREADER_KEYWORD IN\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "IN_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n" +
                             settings("IN") + "IN_TABLES " + tables + "\n");
        std::filesystem::remove(dir + "/back.tfm");
        return vkx("out.vkx", "terrova", dir + "/back.tfm");
    }

    // A run as the translator's: the datasets and `macros` ("NAME value", the passwords a generated
    // mapping file asks for) as MACRO lines.
    EngineOutput vkx(const std::string& mapping, const std::string& source, const std::string& destination,
                     const std::vector<std::string>& macros = {})
    {
        return finishVkx(start(mapping, source, destination, macros));
    }
    StartedVkx start(const std::string& mapping, const std::string& source, const std::string& destination,
                     const std::vector<std::string>& macros = {}, const std::string& parameters = "run.par",
                     rlim_t fileLimit = RLIM_INFINITY)
    {
        std::string lines = "MACRO SourceDataset " + source + "\r\nMACRO DestDataset " + destination + "\r\n";
        for (const std::string& macro : macros)
            lines += "MACRO " + macro + "\r\n";
        write(parameters, lines + "INCLUDE " + dir + "/" + mapping + "\r\n");
        // The limit is the started run's: the test writes no file while it holds.
        rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit limited = old;
        limited.rlim_cur = std::min(fileLimit, old.rlim_max);
        setrlimit(RLIMIT_FSIZE, &limited);
        const StartedVkx started =
            startVkx(kBuild + "/bin/vkx", dir + "/home/", {dir + "/" + parameters, "LOG_STANDARDOUT", "YES"});
        setrlimit(RLIMIT_FSIZE, &old);
        return started;
    }

    // The run's output up to its first line that holds `text`: all it said when none does before it
    // ends, or within a minute.
    static std::string readUntil(const StartedVkx& run, const std::string& text)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        std::string seen;
        char buffer[4096];
        while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
            pollfd ready{run.output, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            const ssize_t n = ::read(run.output, buffer, sizeof buffer);
            if (n <= 0)
                break;
            seen.append(buffer, size_t(n));
        }
        return seen;
    }

    // Whether the test format's reader holds (its HOLD_UNTIL file is `name` in the test's folder).
    bool held(const std::string& name) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(dir + "/" + name + ".held") &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return std::filesystem::exists(dir + "/" + name + ".held");
    }

    // The run's output up to the first line that holds `text`, where the run is killed (kill -9), and
    // what it said after; a run that ends without such a line is not killed.
    static EngineOutput killAt(StartedVkx run, const std::string& text)
    {
        std::string seen;
        char buffer[4096];
        for (ssize_t n;
             seen.find(text) == std::string::npos && (n = ::read(run.output, buffer, sizeof buffer)) > 0;)
            seen.append(buffer, size_t(n));
        if (seen.find(text) != std::string::npos)
            kill(run.pid, SIGKILL);
        EngineOutput output = finishVkx(run);
        std::istringstream lines(seen + output.all());
        output.lines.clear();
        for (std::string line; std::getline(lines, line);)
            output.lines.push_back(line);
        return output;
    }

    std::string dir;
    std::string schema;
    std::vector<std::string> schemas;
    tvdConnection connection;
};

TEST_F(TerrovaRunTest, NewTablesWrittenAndReadBackEqual)
{
    useSchema("E2ENEW", false);
    const auto polygon = ring(4500, 2600000, 1200000, 250); // a blob of more than 70 kB
    const std::string source =
        block("roads", 2, {{1, 2}, {3.5, -4.25}}, "INT LANES 2\nDOUBLE WIDTH 7.125\nTEXT NAME Main Street\n") +
        block("roads", 0, {}, "INT LANES 1\nDOUBLE WIDTH 0.5\nTEXT NAME No Geometry\n") +
        block("parcels", 4, polygon, "TEXT OWNER Zurich AG\n");
    const EngineOutput written = toTerrova(source, "OUT_DEF roads TV_GEOMETRY TV_POLYLINE LANES INTEGER WIDTH DOUBLE NAME CHAR(20)\n"
                                        "OUT_DEF parcels TV_GEOMETRY TV_POLYGON OWNER CHAR(30)\n");
    ASSERT_EQ(written.status, 0) << written.all();
    EXPECT_TRUE(written.has("|INFORM|Writing to table E2ENEW.roads")) << written.all();
    EXPECT_EQ(count("ROADS"), 2);
    EXPECT_EQ(count("ROADS", " WHERE \"ROADS\" IS NULL"), 1);
    EXPECT_GT(number(connection, "SELECT MAX(LENGTH(\"PARCELS\")) FROM \"E2ENEW\".\"PARCELS\""), 70000);
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM terrova.geometry_columns WHERE f_table_schema = 'E2ENEW'"), 2)
        << "both new spatial tables are registered";

    const EngineOutput back = fromTerrova("roads:parcels");
    ASSERT_EQ(back.status, 0) << back.all();
    EXPECT_TRUE(back.has("|INFORM|Reading table E2ENEW.ROADS")) << back.all();
    const std::string text = read("back.tfm");
    EXPECT_NE(text.find(block("ROADS", 2, {{1, 2}, {3.5, -4.25}},
                              "TEXT tv_type tv_polyline\nINT GEOM_ID 0\nINT LANES 2\nDOUBLE WIDTH 7.125\n"
                              "TEXT NAME Main Street\n")),
              std::string::npos)
        << text.substr(0, 2000);
    EXPECT_NE(text.find("FEATURE ROADS\nGEOMETRY 2 2\nTEXT tv_type tv_polyline\nINT GEOM_ID 1\nINT LANES 1\n"),
              std::string::npos)
        << "the NULL geometry reads back as a line without coordinates";
    EXPECT_NE(text.find(block("PARCELS", 4, polygon,
                              "TEXT tv_type tv_polygon\nINT GEOM_ID 0\nTEXT OWNER Zurich AG\n")),
              std::string::npos)
        << "all 4501 vertices in their order";
}

// A schema name is its first 8 characters, upper case, for the writer and the reader alike: what was
// written under a longer name reads back under the same name.
TEST_F(TerrovaRunTest, ALongSchemaNameNamesOneSchemaForWriterAndReader)
{
    useSchema("E2ELONGS", false);
    schema = "e2elongschema"; // as the user types it into both settings boxes
    const EngineOutput written =
        toTerrova(block("wells", 1, {{5, 6}}, "INT DEPTH 40\n"), "OUT_DEF wells TV_GEOMETRY TV_POINT DEPTH INTEGER\n");
    ASSERT_EQ(written.status, 0) << written.all();
    EXPECT_TRUE(written.has("|INFORM|Writing to table E2ELONGS.wells")) << written.all();
    const EngineOutput back = fromTerrova("wells");
    ASSERT_EQ(back.status, 0) << back.all();
    EXPECT_TRUE(back.has("|INFORM|Reading table E2ELONGS.WELLS")) << back.all();
    EXPECT_NE(read("back.tfm").find("INT DEPTH 40\n"), std::string::npos) << read("back.tfm");
}

// A generated mapping file describes the source's types in the writer's own definition form, and runs.
TEST_F(TerrovaRunTest, GeneratedMappingFileDefinesTheTablesAndRuns)
{
    useSchema("E2EGEN");
    write("src.tfm", block("roads", 2, {{1, 2}, {3, 4}}, "INT LANES 2\nDOUBLE WIDTH 7.5\nTEXT NAME Main\n") +
                         block("wells", 1, {{5, 6}}, "INT DEPTH 40\n"));
    write("gen.par", "Generate TESTFMT TERROVA \"" + dir + "/src.tfm\" \"" + dir + "/gen.vkx\" LOG_STANDARDOUT YES "
                     "--Dest_SERVER \"" + dsn() + "\" --Dest_USERID \"" + user() + "\" --Dest_PASSWORD \"" +
                         password() + "\" --Dest_SCHEMA \"E2EGEN\"\r\n");
    const EngineOutput generation = runVkx(kBuild + "/bin/vkx", dir + "/home/", {"PARAMETER_FILE", dir + "/gen.par"});
    ASSERT_EQ(generation.status, 0) << generation.all();
    const std::string mapping = read("gen.vkx");
    EXPECT_NE(mapping.find("_DEF ROADS TV_GEOMETRY TV_POLYLINE LANES INTEGER WIDTH DOUBLE NAME CHAR(8)\n"),
              std::string::npos)
        << mapping;
    EXPECT_NE(mapping.find("_DEF WELLS TV_GEOMETRY TV_POINT DEPTH INTEGER\n"), std::string::npos) << mapping;

    EXPECT_EQ(mapping.find(password()), std::string::npos) << "each run gives the password";
    const EngineOutput written = vkx("gen.vkx", dir + "/src.tfm", "terrova", {"Dest_PASSWORD " + password()});
    ASSERT_EQ(written.status, 0) << written.all();
    EXPECT_EQ(count("ROADS"), 1);
    EXPECT_EQ(count("WELLS", " WHERE \"DEPTH\" = 40 AND \"WELLS\" IS NOT NULL"), 1);
}

// The settings boxes' macros reach the plug-in through a generated mapping file: its lines take the
// macros, its DEFAULT_MACRO lines the values the Generate line gave (the boxes' defaults for the rest),
// so that it runs by hand as generated and from the translator with the boxes' MACRO lines, abort,
// rollback and mode included. Generation itself reads a Terrova source with its Generate line's pairs.
TEST_F(TerrovaRunTest, BoxSettingsReachThePluginThroughTheGeneratedMappingFile)
{
    useSchema("E2EBOX");
    write("src.tfm", block("wells", 1, {{5, 6}}, "INT DEPTH 40\n") + block("wells", 1, {{7, 8}}, "INT DEPTH 41\n"));
    write("gen.par", "Generate TESTFMT TERROVA \"" + dir + "/src.tfm\" \"" + dir + "/gen.vkx\" LOG_STANDARDOUT YES "
                     "--Dest_TV_WR_Server \"" + dsn() + "\" --Dest_TV_WR_UserName \"" + user() +
                         "\" --Dest_TV_WR_Password \"" + password() + "\" --Dest_TV_WR_Schema \"E2EBOX\" "
                         "--Dest_TV_WR_Abort \"CONTINUE\" --Dest_TV_WR_Rollback \"COMMIT\" --Dest_TV_WR_Mode \"INSERT\"\r\n");
    EngineOutput run = runVkx(kBuild + "/bin/vkx", dir + "/home/", {"PARAMETER_FILE", dir + "/gen.par"});
    ASSERT_EQ(run.status, 0) << run.all();
    const std::string mapping = read("gen.vkx");
    for (const char* line : {"TERROVA_SERVER $(_TV_WR_Server)\n", "DEFAULT_MACRO _TV_WR_Schema E2EBOX\n",
                             "TERROVA_ON_ERROR $(_TV_WR_Abort) $(_TV_WR_Rollback)\n",
                             "TERROVA_WRITER_MODE $(_TV_WR_Mode)\n"})
        EXPECT_NE(mapping.find(line), std::string::npos) << line << mapping;
    EXPECT_EQ(mapping.find("TV_WR_Server " + dsn() + "\nTERROVA_TV_WR"), std::string::npos) << "no line the plug-in ignores";

    EXPECT_EQ(mapping.find(password()), std::string::npos) << "the password is given by each run";
    EXPECT_NE(mapping.find("GUI PASSWORD _TV_WR_Password Terrova Output Password:\n"), std::string::npos) << mapping;

    // By hand: the values of the DEFAULT_MACRO lines and the password. An unchecked Rollback commits, and says so.
    run = vkx("gen.vkx", dir + "/src.tfm", "terrova", {"_TV_WR_Password " + password()});
    ASSERT_EQ(run.status, 0) << run.all();
    EXPECT_TRUE(run.has("|INFORM|On error: CONTINUE, COMMIT")) << run.all();
    EXPECT_FALSE(run.has("ROLLBACK"));
    EXPECT_EQ(count("WELLS"), 2);

    // From the translator: its MACRO lines win.
    write("run.par", "MACRO SourceDataset " + dir + "/src.tfm\r\nMACRO DestDataset terrova\r\n"
                     "MACRO _TV_WR_Password " + password() +
                         "\r\nMACRO _TV_WR_Abort ABORT\r\nMACRO _TV_WR_Rollback ROLLBACK\r\nMACRO _TV_WR_Mode DELETE\r\n"
                     "INCLUDE " + dir + "/gen.vkx\r\n");
    run = runVkx(kBuild + "/bin/vkx", dir + "/home/", {dir + "/run.par", "LOG_STANDARDOUT", "YES"});
    ASSERT_EQ(run.status, 0) << run.all();
    EXPECT_TRUE(run.has("|INFORM|On error: ABORT, ROLLBACK")) << run.all();
    EXPECT_TRUE(run.has("|INFORM|Writer mode: REPLACE")) << run.all();
    EXPECT_EQ(count("WELLS"), 2) << "Delete emptied the table before writing";

    // A Terrova source: generation reads it with the Input Settings box's pairs.
    write("back.par", "Generate TERROVA TESTFMT \"terrova\" \"" + dir + "/back.vkx\" LOG_STANDARDOUT YES "
                      "--Source_TV_RD_Server \"" + dsn() + "\" --Source_TV_RD_UserName \"" + user() +
                          "\" --Source_TV_RD_Password \"" + password() + "\" --Source_TV_RD_Schema \"E2EBOX\" "
                          "--Source_TV_RD_TableList \"WELLS\" --Source_TV_RD_SQL_Statement \"\"\r\n");
    run = runVkx(kBuild + "/bin/vkx", dir + "/home/", {"PARAMETER_FILE", dir + "/back.par"});
    ASSERT_EQ(run.status, 0) << run.all();
    EXPECT_NE(read("back.vkx").find("TERROVA_TABLES $(_TV_RD_TableList)\n"), std::string::npos) << read("back.vkx");
    std::filesystem::remove(dir + "/back.tfm");
    run = vkx("back.vkx", "terrova", dir + "/back.tfm", {"_TV_RD_Password " + password()});
    ASSERT_EQ(run.status, 0) << run.all();
    EXPECT_NE(read("back.tfm").find("INT DEPTH 41\n"), std::string::npos) << read("back.tfm");

    // An SQL statement typed into the Input Settings box is not run without a word.
    write("sql.par", "MACRO SourceDataset terrova\r\nMACRO DestDataset " + dir + "/sql.tfm\r\n"
                     "MACRO _TV_RD_Password " + password() +
                         "\r\nMACRO _TV_RD_SQL_Statement  SELECT * FROM WELLS\r\nINCLUDE " + dir + "/back.vkx\r\n");
    run = runVkx(kBuild + "/bin/vkx", dir + "/home/", {dir + "/sql.par", "LOG_STANDARDOUT", "YES"});
    EXPECT_NE(run.status, 0);
    EXPECT_TRUE(run.has("|FATAL |The reader reads whole tables and runs no SQL statement")) << run.all();
}

// Terrova to Terrova through a generated mapping file: dates and times arrive as their whole text, and a
// row without geometry is written without geometry, with nothing reported as failed.
TEST_F(TerrovaRunTest, GeneratedTerrovaToTerrovaKeepsDatesTimesAndMissingGeometry)
{
    useSchema("E2EDST");
    useSchema("E2ESRC");
    ASSERT_EQ(toTerrova(block("l", 2, {{0, 0}, {3, 4}}, ""), "OUT_DEF l TV_GEOMETRY TV_POLYLINE\n").status, 0);
    sql("CREATE TABLE \"E2ESRC\".\"EVENTS\" (\"NAME\" CHAR(8), \"DAY\" DATE, \"AT\" TIME, \"STAMP\" TIMESTAMP, "
        "\"EVENTS\" TERROVA.LINESTRING)");
    sql("INSERT INTO \"E2ESRC\".\"EVENTS\" SELECT 'drawn', '2001-02-03', '04:05:06', '2001-02-03 04:05:06.000007', "
        "\"L\" FROM \"E2ESRC\".\"L\"");
    sql("INSERT INTO \"E2ESRC\".\"EVENTS\" VALUES ('missing', '1999-12-31', '23:59:58', '1999-12-31 23:59:58.5', "
        "NULL)");
    const std::string login = "\"" + dsn() + "\" --Source_USERID \"" + user() + "\" --Source_PASSWORD \"" + password();
    write("gen.par", "Generate TERROVA TERROVA \"terrova\" \"" + dir + "/gen.vkx\" LOG_STANDARDOUT YES --Source_SERVER " +
                         login + "\" --Source_SCHEMA \"E2ESRC\" --Source_TABLES \"EVENTS\" --Dest_SERVER \"" + dsn() +
                         "\" --Dest_USERID \"" + user() + "\" --Dest_PASSWORD \"" + password() +
                         "\" --Dest_SCHEMA \"E2EDST\"\r\n");
    const EngineOutput generation = runVkx(kBuild + "/bin/vkx", dir + "/home/", {"PARAMETER_FILE", dir + "/gen.par"});
    ASSERT_EQ(generation.status, 0) << generation.all();

    const EngineOutput written =
        vkx("gen.vkx", "terrova", "terrova", {"Source_PASSWORD " + password(), "Dest_PASSWORD " + password()});
    ASSERT_EQ(written.status, 0) << written.all() << read("gen.vkx");
    EXPECT_FALSE(written.has("|FATAL")) << written.all();
    schema = "E2EDST";
    EXPECT_EQ(count("EVENTS"), 2) << read("gen.vkx");
    EXPECT_EQ(count("EVENTS", " WHERE \"NAME\" = 'drawn' AND \"DAY\" = '2001-02-03' AND \"AT\" = '04:05:06' AND "
                              "\"STAMP\" = '2001-02-03 04:05:06.000007' AND \"EVENTS\" IS NOT NULL"),
              1)
        << read("gen.vkx");
    EXPECT_EQ(count("EVENTS", " WHERE \"NAME\" = 'missing' AND \"DAY\" = '1999-12-31' AND \"AT\" = '23:59:58' AND "
                              "\"STAMP\" = '1999-12-31 23:59:58.5' AND \"EVENTS\" IS NULL"),
              1);
}

TEST_F(TerrovaRunTest, ExistingTableTakesRowsAndReplaceEmptiesItFirst)
{
    useSchema("E2EOLD");
    sql("CREATE TABLE \"E2EOLD\".\"WELLS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"DEPTH\" DOUBLE, "
        "\"WELLS\" TERROVA.POINT)");
    sql("INSERT INTO \"E2EOLD\".\"WELLS\" VALUES (1, 10, NULL), (2, 20, NULL)");
    const std::string source = block("wells", 1, {{5, 6}}, "INT ID 7\nDOUBLE DEPTH 40.5\n") +
                               block("wells", 1, {{7, 8}}, "INT ID 8\nDOUBLE DEPTH 41.5\n");
    const std::string lines = "OUT_PRIMARY_KEY wells ID\nOUT_DEF wells TV_GEOMETRY TV_POINT ID INTEGER DEPTH DOUBLE\n";
    EngineOutput result = toTerrova(source, lines);
    ASSERT_EQ(result.status, 0) << result.all();
    EXPECT_EQ(count("WELLS"), 4);
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM terrova.geometry_columns WHERE f_table_schema = 'E2EOLD'"), 0)
        << "an existing table is not registered again";

    result = toTerrova(source, lines + "OUT_WRITER_MODE REPLACE\n");
    ASSERT_EQ(result.status, 0) << result.all();
    EXPECT_TRUE(result.has("|INFORM|Writer mode: REPLACE"));
    EXPECT_EQ(count("WELLS"), 2);
    EXPECT_EQ(count("WELLS", " WHERE \"ID\" IN (7, 8) AND \"WELLS\" IS NOT NULL"), 2);
}

TEST_F(TerrovaRunTest, ErrorPolicyDecidesAboutUnknownTypesAndFailedRows)
{
    useSchema("E2EERR");
    sql("CREATE TABLE \"E2EERR\".\"PTS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"PTS\" TERROVA.POINT)");
    std::string source;
    for (int i = 1; i <= 150; ++i)
        source += block("pts", 1, {{double(i), 0}}, "INT ID " + std::to_string(i == 120 ? 5 : i) + "\n");
    const std::string lines = "OUT_PRIMARY_KEY pts ID\nOUT_DEF pts TV_GEOMETRY TV_POINT ID INTEGER\n";

    // A duplicate key at the 120th row fails the run, which is one transaction: the table is as it was.
    EngineOutput result = toTerrova(source, lines);
    EXPECT_NE(result.status, 0) << result.all();
    EXPECT_TRUE(result.has("|FATAL |The row 120 of the table E2EERR.pts could not be written: ")) << result.all();
    EXPECT_EQ(count("PTS"), 0);
    // ON_ERROR COMMIT keeps every row before the refused one, as when each row went alone, and says so.
    result = toTerrova(source, lines + "OUT_ON_ERROR CONTINUE COMMIT\n");
    EXPECT_NE(result.status, 0) << result.all();
    EXPECT_EQ(count("PTS"), 119) << result.all();
    EXPECT_TRUE(result.has("|WARN  |Rows written into the table E2EERR.pts before the run failed stay in it "
                           "(ON_ERROR COMMIT): 119"))
        << result.all();

    // A feature type without a table is named; under CONTINUE the run goes on and names every such
    // feature, under ABORT it ends there. Either way it fails: under ROLLBACK the table it was replacing
    // keeps its old rows, under COMMIT the rows written stay, counted.
    source = block("pts", 1, {{1, 1}}, "INT ID 1\n") + block("lakes", 1, {{2, 2}}, "INT ID 2\n") +
             block("pts", 1, {{3, 3}}, "INT ID 3\n");
    // Named once, with the feature; each later feature of the type has a line of its own, so that the
    // engine counts it (and judges the run), but no name or dump again.
    source += block("lakes", 1, {{4, 4}}, "INT ID 4\n") + block("lakes", 1, {{5, 5}}, "INT ID 5\n");
    const struct {
        const char* policy;
        long rows;
        const char* where;
        long unwritten; // lines of a later feature without a table
    } policies[] = {{"CONTINUE ROLLBACK", 2, " WHERE \"ID\" IN (100, 101)", 2},
                    {"ABORT ROLLBACK", 2, " WHERE \"ID\" IN (100, 101)", 0},
                    {"ABORT COMMIT", 1, " WHERE \"ID\" = 1", 0},
                    {"CONTINUE COMMIT", 2, " WHERE \"ID\" IN (1, 3)", 2}};
    for (const auto& c : policies) {
        SCOPED_TRACE(c.policy);
        useSchema("E2EERR");
        sql("CREATE TABLE \"E2EERR\".\"PTS\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"PTS\" TERROVA.POINT)");
        sql("INSERT INTO \"E2EERR\".\"PTS\" VALUES (100, NULL), (101, NULL)");
        result = toTerrova(source, "OUT_WRITER_MODE REPLACE\n" + lines + "OUT_ON_ERROR " + c.policy + "\n");
        EXPECT_NE(result.status, 0) << result.all();
        EXPECT_EQ(linesWith(result, "|FATAL |No table is defined for the feature type lakes: no feature of this "
                                    "type is written"),
                  1)
            << result.all();
        EXPECT_EQ(linesWith(result, "|ERROR |A feature is not written: its type has no table (named above)"),
                  c.unwritten)
            << result.all();
        EXPECT_EQ(count("PTS"), c.rows) << result.all();
        EXPECT_EQ(count("PTS", c.where), c.rows);
    }

    // DELETE, the Output Settings box's word, empties the table first as REPLACE does.
    result = toTerrova(block("pts", 1, {{9, 9}}, "INT ID 9\n"), "OUT_WRITER_MODE DELETE\n" + lines);
    ASSERT_EQ(result.status, 0) << result.all();
    EXPECT_EQ(count("PTS"), 1);
    EXPECT_EQ(count("PTS", " WHERE \"ID\" = 9"), 1);
}

// A feature without some attribute of its table is written with NULL there, without a word; a value
// finer than its decimal column's scale is written rounded, told in a WARN line (the first three of a
// table) and counted at the end; a value that cannot go into its column refuses the feature in a line
// that names the column and the table.
TEST_F(TerrovaRunTest, MissingAttributesAreNullAndRoundedValuesAreTold)
{
    useSchema("E2ENUL");
    std::string source = block("obs", 1, {{1, 1}}, "INT A 1\nTEXT B one\nDOUBLE C 0.5\nDOUBLE N 1.5\n") +
                         block("obs", 1, {{2, 2}}, "INT A 2\n");
    for (const char* finer : {"-2.75", "3.125", "0.05", "7.77"})
        source += block("obs", 1, {{3, 3}}, std::string("DOUBLE N ") + finer + "\n");
    const std::string definition = "OUT_DEF obs TV_GEOMETRY TV_POINT A INTEGER B CHAR(5) C DOUBLE N NUMBER(5,1)\n";
    const EngineOutput written = toTerrova(source, definition);
    ASSERT_EQ(written.status, 0) << written.all();
    EXPECT_FALSE(written.has("Does not exist")) << written.all();
    EXPECT_EQ(count("OBS"), 6) << written.all();
    EXPECT_EQ(count("OBS", " WHERE \"A\" = 2 AND \"B\" IS NULL AND \"C\" IS NULL AND \"N\" IS NULL"), 1);
    EXPECT_EQ(count("OBS", " WHERE \"N\" = -2.8"), 1) << "the database rounds";
    EXPECT_TRUE(written.has("|WARN  |The value -2.75 of N is rounded to the 1 decimals of the column N of the table "
                            "E2ENUL.obs"))
        << written.all();
    EXPECT_EQ(linesWith(written, "|WARN  |The value "), 3) << "the first three of the table";
    EXPECT_TRUE(written.has("|STATS |4 values were rounded to the scale of their column in the table E2ENUL.obs"));
    // The engine's count of the lines it was given says what it counts in words.
    EXPECT_TRUE(written.has("|STATS |Writer warnings about features of type `obs' (The value \u2026 of \u2026 is "
                            "rounded to the \u2026 decimals of the column \u2026 of the table \u2026): 3"))
        << written.all();

    // Refused values, each named in the line that refuses its feature (the first three of a table and
    // reason, the rest counted); under COMMIT the rows written before stay, with what they were
    // written with counted.
    for (int i = 0; i < 5; ++i)
        source += block("obs", 1, {{4, 4}}, "TEXT A many\n");
    const EngineOutput refused = toTerrova(source, definition + "OUT_ON_ERROR CONTINUE COMMIT\n");
    EXPECT_NE(refused.status, 0) << refused.all();
    EXPECT_EQ(linesWith(refused, "|FATAL |The value of A cannot be written into the column A of the table "
                                 "E2ENUL.obs: Type mismatch."),
              3)
        << refused.all();
    EXPECT_TRUE(refused.has("|STATS |Writer refusals about features of type `obs' (The value of A cannot be written "
                            "into the column A of the table E2ENUL.obs: Type mismatch.): 5"))
        << refused.all();
    EXPECT_EQ(count("OBS"), 12) << refused.all();
    EXPECT_TRUE(refused.has("|STATS |4 values were rounded to the scale of their column in the table E2ENUL.obs"));
    EXPECT_TRUE(refused.has("|WARN  |Rows written into the table E2ENUL.obs before the run failed stay in it "
                            "(ON_ERROR COMMIT): 6"))
        << refused.all();
}

// An arc is stored as three points; read back it has the centre, radius, start and sweep it was written
// with, its direction too, as the decimals the column keeps (no trace of the arithmetic in between).
TEST_F(TerrovaRunTest, ArcsComeBackWithTheirCentreRadiusStartAndSweep)
{
    useSchema("E2EARC");
    struct Arc {
        double x, y, radius, start, sweep;
    } arcs[] = {{600095, 200090, 5, 0, 90}, {10, 20, 2.5, 45, -90}, {0.125, -7, 100, 350, 20},
                {1000.125, 2000.5, 0.75, 90, 270}, {-3, 4, 12.345, 180, -300}};
    std::string source;
    for (const Arc& arc : arcs)
        for (const char* type : {"arcs", "any"})
            source += block(type, 1, {{arc.x, arc.y}},
                            "DOUBLE tv_prim_axis " + shortest(arc.radius) + "\nDOUBLE tv_sec_axis " +
                                shortest(arc.radius) + "\nDOUBLE tv_rotation 0\nDOUBLE tv_start " +
                                shortest(arc.start) + "\nDOUBLE tv_sweep " + shortest(arc.sweep) + "\n");
    const EngineOutput written =
        toTerrova(source, "OUT_DEF arcs TV_GEOMETRY TV_ARC\nOUT_DEF any TV_GEOMETRY TV_GEOMETRY\n");
    ASSERT_EQ(written.status, 0) << written.all();

    const EngineOutput back = fromTerrova("arcs:any");
    ASSERT_EQ(back.status, 0) << back.all();
    const std::string text = read("back.tfm");
    for (const char* type : {"ARCS", "ANY"})
        for (const Arc& arc : arcs) {
            const std::string expected = "GEOMETRY 1 2\nCOORD " + shortest(arc.x) + " " + shortest(arc.y) +
                                         " 0\nTEXT tv_type tv_arc\nINT GEOM_ID ";
            // The test format writes a whole number as an integer.
            const auto value = [](const char* name, double v) {
                return std::string(v == std::floor(v) ? "INT " : "DOUBLE ") + name + " " + shortest(v) + "\n";
            };
            const std::string values = value("tv_prim_axis", arc.radius) + value("tv_sec_axis", arc.radius) +
                                       value("tv_rotation", 0) + value("tv_start", arc.start) +
                                       value("tv_sweep", arc.sweep);
            const size_t at = text.find("FEATURE " + std::string(type) + "\n" + expected);
            ASSERT_NE(at, std::string::npos) << type << " " << expected << "\n" << text;
            EXPECT_NE(text.substr(at, text.find("END\n", at) - at).find(values), std::string::npos)
                << values << "\n" << text.substr(at, 400);
        }
}

// A geometry column keeps a millimetre of the destination's coordinate system, and its values say so (the
// precision byte of each stored shape): 9 decimals in degrees, 3 in metres; without a system each shape's
// coordinates decide. What a precision the mapping file gives merges is named and counted.
TEST_F(TerrovaRunTest, GeometryKeepsAMillimetreOfItsCoordinateSystem)
{
    std::filesystem::copy_file(kBuild + "/share/vkx/coordsys.db", dir + "/home/coordsys.db");
    // An 80 by 40 metre pentagon, a 120 metre line of five vertices, a line of 3 mm and a triangle of a
    // centimetre, in millimetres from a corner; a millimetre east and north in each system.
    const std::vector<std::pair<double, double>> pentagon = {{0, 0}, {80000, 0}, {80000, 30000}, {60000, 40000},
                                                             {0, 40000}, {0, 0}};
    const std::vector<std::pair<double, double>> line = {{0, 100000}, {30000, 105000}, {60000, 100000},
                                                         {90000, 105000}, {120000, 100000}};
    const std::vector<std::pair<double, double>> shortLine = {{0, 150000}, {3, 150000}};
    const std::vector<std::pair<double, double>> triangle = {{0, 200000}, {10, 200000}, {5, 200008}, {0, 200000}};
    const struct {
        const char* name;
        const char* system; // "" names none
        double x, y, east, north;
        const char* precisionLine;
        int stored;                          // the precision byte of the stored shapes
        std::vector<std::size_t> readBack;   // vertices of each feature read back
    } cases[] = {
        {"degrees", "LL84", 7.438632421, 46.951082772, 1.3136e-8, 8.993e-9, "", 9, {6, 4, 5, 2}},
        {"metres", "CH1903Plus.LV95", 2600000, 1200000, 0.001, 0.001, "", 3, {6, 4, 5, 2}},
        {"degrees without a system", "", 7.438632421, 46.951082772, 1.3136e-8, 8.993e-9, "", 9, {6, 4, 5, 2}},
        // The pentagon becomes a ring of two points, the triangle none, which its column refuses.
        {"three decimals given in degrees", "LL84", 7.438632421, 46.951082772, 1.3136e-8, 8.993e-9,
         "OUT_PRECISION areas areas 3\nOUT_ON_ERROR CONTINUE COMMIT\n", 3, {3, 5, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        useSchema("E2EMM");
        const auto at = [&](const std::vector<std::pair<double, double>>& millimetres) {
            std::vector<std::pair<double, double>> coords;
            for (const auto& [e, n] : millimetres)
                coords.emplace_back(c.x + e * c.east, c.y + n * c.north);
            return coords;
        };
        const std::string systems =
            *c.system ? std::string("SRC_COORDINATE_SYSTEM ") + c.system + "\nOUT_COORDINATE_SYSTEM " + c.system + "\n"
                      : "";
        const EngineOutput written =
            toTerrova(block("areas", 4, at(pentagon), "") + block("areas", 4, at(triangle), "") +
                          block("lines", 2, at(line), "") + block("lines", 2, at(shortLine), ""),
                      "OUT_DEF areas TV_GEOMETRY TV_POLYGON\nOUT_DEF lines TV_GEOMETRY TV_POLYLINE\n" + systems +
                          c.precisionLine);
        const bool merges = *c.precisionLine != '\0';
        EXPECT_EQ(written.status, merges ? 1 : 0) << written.all();
        const std::string named = "|WARN  |The geometry of the column AREAS of the table E2EMM.areas: ";
        const std::string why = " decimals tell apart and are merged with it; rings and lines left without area or "
                                "length: 1";
        EXPECT_EQ(written.has(named + "3 vertices lie closer to a neighbour than its 3" + why), merges) << written.all();
        EXPECT_EQ(written.has(named + "2 vertices lie closer to a neighbour than its 3" + why), merges) << written.all();
        EXPECT_EQ(written.has("|STATS |2 geometries for the table E2EMM.areas had vertices merged by its precision"),
                  merges)
            << written.all();
        EXPECT_EQ(linesWith(written, named), merges ? 2 : 0) << written.all();
        if (!merges) {
            EXPECT_EQ(linesWith(written, "|WARN"), 0) << written.all();
        }
        EXPECT_EQ(linesWith(written, "|FATAL |The geometry cannot be written into the column AREAS"), merges ? 1 : 0);
        // The header of a stored line or polygon holds its precision after 34 bytes of tags, the dimension,
        // the reference point and the box.
        EXPECT_EQ(number(connection, "SELECT MIN(GET_BYTE(\"AREAS\", 83)) FROM \"E2EMM\".\"AREAS\""), c.stored);
        EXPECT_EQ(number(connection, "SELECT MIN(GET_BYTE(\"LINES\", 83)) FROM \"E2EMM\".\"LINES\""),
                  merges ? 9 : c.stored);

        const EngineOutput back = fromTerrova("areas:lines");
        ASSERT_EQ(back.status, 0) << back.all();
        const std::string text = read("back.tfm");
        std::vector<std::size_t> vertices;
        for (std::size_t at0 = text.find("FEATURE "); at0 != std::string::npos; at0 = text.find("FEATURE ", at0 + 1)) {
            const std::string feature = text.substr(at0, text.find("END\n", at0) - at0);
            std::size_t n = 0;
            for (std::size_t k = feature.find("COORD "); k != std::string::npos; k = feature.find("COORD ", k + 1))
                ++n;
            vertices.push_back(n);
        }
        EXPECT_EQ(vertices, c.readBack) << text;
    }
}

// The generated key is 32 bits wide: a table whose highest key is 2147483647 takes no more generated
// keys, and the run ends saying so before any key wraps.
TEST_F(TerrovaRunTest, GeneratedKeyEndsTheRunBeforeItWraps)
{
    useSchema("E2EKEY");
    sql("CREATE TABLE \"E2EKEY\".\"PTS\" (\"GEOM_ID\" INTEGER NOT NULL PRIMARY KEY, \"PTS\" TERROVA.POINT)");
    sql("INSERT INTO \"E2EKEY\".\"PTS\" VALUES (2147483646, NULL)");
    const EngineOutput result = toTerrova(block("pts", 1, {{1, 1}}, "") + block("pts", 1, {{2, 2}}, ""),
                                          "OUT_DEF pts TV_GEOMETRY TV_POINT\n");
    EXPECT_NE(result.status, 0) << result.all();
    EXPECT_TRUE(result.has("|FATAL |The generated key GEOM_ID of the table E2EKEY.pts has reached 2147483647"))
        << result.all();
    EXPECT_EQ(count("PTS", " WHERE \"GEOM_ID\" < 0"), 0);
}

// Table names are UTF-8, cut to 18 bytes between two characters; a name holding ":", which separates the
// names of a table list, is refused before anything is written.
TEST_F(TerrovaRunTest, TableNamesKeepTheirCharactersAndRefuseColons)
{
    useSchema("E2ENAM");
    const std::string longName = "abcdefghijklmnop\xE2\x82\xAC\xE2\x82\xAC"; // 16 letters and two euro signs
    const EngineOutput written =
        toTerrova(block("T€", 1, {{1, 2}}, "INT N 1\n") + block(longName, 1, {{3, 4}}, "INT N 2\n"),
                  "OUT_DEF T€ TV_GEOMETRY TV_POINT N INTEGER\nOUT_DEF " + longName + " TV_GEOMETRY TV_POINT N INTEGER\n");
    ASSERT_EQ(written.status, 0) << written.all();
    EXPECT_EQ(count("T€"), 1);
    EXPECT_EQ(count("ABCDEFGHIJKLMNOP"), 1) << "the euro sign that would pass the 18th byte is left out whole";

    const EngineOutput back = fromTerrova("T€:ABCDEFGHIJKLMNOP");
    ASSERT_EQ(back.status, 0) << back.all();
    EXPECT_NE(read("back.tfm").find("FEATURE T€\nGEOMETRY 1 2\nCOORD 1 2 0\n"), std::string::npos) << read("back.tfm");

    const EngineOutput refused = toTerrova(block("a:b", 1, {{1, 2}}, ""), "OUT_DEF a:b TV_GEOMETRY TV_POINT\n");
    EXPECT_NE(refused.status, 0);
    EXPECT_TRUE(refused.has("|FATAL |The table name a:b holds a \":\"")) << refused.all();
}

TEST_F(TerrovaRunTest, TableWithTwoGeometryColumnsGivesOneFeaturePerColumn)
{
    useSchema("E2ETWO");
    sql("CREATE TABLE \"E2ETWO\".\"SITES\" (\"NAME\" CHAR(8), \"SPOT\" TERROVA.POINT, \"EDGE\" TERROVA.LINESTRING)");
    // The blobs come from tables the writer made.
    const EngineOutput written = toTerrova(block("p", 1, {{1, 2}}, "") + block("l", 2, {{0, 0}, {3, 4}}, ""),
                                "OUT_DEF p TV_GEOMETRY TV_POINT\nOUT_DEF l TV_GEOMETRY TV_POLYLINE\n");
    ASSERT_EQ(written.status, 0) << written.all();
    sql("INSERT INTO \"E2ETWO\".\"SITES\" SELECT 'north', \"P\", \"L\" FROM \"E2ETWO\".\"P\", \"E2ETWO\".\"L\"");

    const EngineOutput back = fromTerrova("sites");
    ASSERT_EQ(back.status, 0) << back.all();
    const std::string expected = "FEATURE SITES\nGEOMETRY 0 2\nTEXT tv_type tv_none\nTEXT NAME north\nINT GEOM_KEY 1\n"
                                 "END\n"
                                 "FEATURE SITES_SPOT\nGEOMETRY 1 2\nCOORD 1 2 0\nTEXT tv_type tv_point\nINT GEOM_KEY 1\n"
                                 "END\n"
                                 "FEATURE SITES_EDGE\nGEOMETRY 2 2\nCOORD 0 0 0\nCOORD 3 4 0\nTEXT tv_type tv_polyline\n"
                                 "INT GEOM_KEY 1\nEND\n";
    EXPECT_EQ(read("back.tfm"), expected);
}

TEST_F(TerrovaRunTest, NamesThatTryToChangeTheStatementsAreTakenLiterally)
{
    useSchema("E2EINJ");
    sql("CREATE TABLE \"E2EINJ\".\"KEEP\" (\"A\" INTEGER)");
    const EngineOutput result = toTerrova(block("x\";DROP", 0, {}, "INT a\"),(1 5\n"),
                              "OUT_DEF x\";DROP TV_GEOMETRY TV_NONE a\"),(1 INTEGER\n");
    ASSERT_EQ(result.status, 0) << result.all();
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM syscat.columns WHERE tabschema = 'E2EINJ'"), 2);
    EXPECT_EQ(number(connection, "SELECT \"A\"\"),(1\" FROM \"E2EINJ\".\"X\"\";DROP\""), 5);
    EXPECT_EQ(count("KEEP"), 0) << "the other table is still there";
}

// Text of several bytes a character. The writer cuts a text to the column's width in bytes, between two
// characters; a read takes a value whole whatever the width of its characters.
TEST_F(TerrovaRunTest, MultiByteTextInCharacterColumns)
{
    useSchema("E2EUTF");
    const std::string source = block("names", 0, {}, "INT ID 1\nTEXT NAME Zürich Straße\n") +
                               block("names", 0, {}, "INT ID 2\nTEXT NAME ŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽŽ\n") +
                               block("names", 0, {}, "INT ID 3\nTEXT NAME 東京都\n");
    const EngineOutput written = toTerrova(source, "OUT_DEF names TV_GEOMETRY TV_NONE ID INTEGER NAME CHAR(13)\n");
    ASSERT_EQ(written.status, 0) << written.all();
    EXPECT_EQ(count("NAMES"), 3) << written.all();
    sql("INSERT INTO \"E2EUTF\".\"NAMES\" (\"ID\", \"NAME\") VALUES (4, '東京都東京都東京都東京都東')");

    const EngineOutput back = fromTerrova("names");
    ASSERT_EQ(back.status, 0) << back.all();
    const std::string text = read("back.tfm");
    for (const char* value : {"INT ID 1\nTEXT NAME Zürich Stra\n", "INT ID 2\nTEXT NAME ŽŽŽŽŽŽ\n",
                              "INT ID 3\nTEXT NAME 東京都\n", "INT ID 4\nTEXT NAME 東京都東京都東京都東京都東\n"})
        EXPECT_NE(text.find(value), std::string::npos) << value << "\n" << text;
}

// Under ON_ERROR ROLLBACK (the default) a run is one transaction: killed while it writes, after it
// emptied one table and made another, it leaves both as they were, the old rows and no new table.
TEST_F(TerrovaRunTest, AKilledRunLeavesEveryTableAsItWas)
{
    std::string source;
    for (int i = 1; i <= 300; ++i)
        source +=
            block(i % 2 ? "old" : "fresh", 1, {{double(i), 0}}, "INT ID " + std::to_string(100 + i) + "\n");
    for (const std::string mode : {"REPLACE", "DELETE"}) {
        SCOPED_TRACE(mode);
        useSchema("E2EKIL");
        sql("CREATE TABLE \"E2EKIL\".\"OLD\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"OLD\" TERROVA.POINT)");
        sql("INSERT INTO \"E2EKIL\".\"OLD\" VALUES (1, NULL), (2, NULL), (3, NULL)");
        std::filesystem::remove(dir + "/go.held");
        // The reader holds before the 250th feature: 249 rows are written, past two commit points of
        // each table when rows were committed as they went.
        const StartedVkx run = startToTerrova(source, "OUT_WRITER_MODE " + mode +
                                                          "\nOUT_PRIMARY_KEY old ID\n"
                                                          "OUT_DEF old TV_GEOMETRY TV_POINT ID INTEGER\n"
                                                          "OUT_DEF fresh TV_GEOMETRY TV_POINT ID INTEGER\n"
                                                          "SRC_HOLD_AT 250\nSRC_HOLD_UNTIL " +
                                                          dir + "/go\n");
        ASSERT_TRUE(held("go"));
        kill(run.pid, SIGKILL);
        const EngineOutput killed = finishVkx(run);
        EXPECT_EQ(killed.signal, SIGKILL) << killed.all();
        EXPECT_TRUE(killed.has("|INFORM|Writer mode: REPLACE")) << killed.all();
        EXPECT_EQ(count("OLD"), 3);
        EXPECT_EQ(count("OLD", " WHERE \"ID\" IN (1, 2, 3)"), 3);
        EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM syscat.columns WHERE tabschema = 'E2EKIL' AND "
                                     "tabname = 'FRESH'"),
                  0)
            << "the new table is gone";
        EXPECT_EQ(number(connection,
                         "SELECT COUNT(*) FROM terrova.geometry_columns WHERE f_table_schema = 'E2EKIL'"),
                  0)
            << "and so is its registration";
    }
}

// A row the database refuses ends a run under ON_ERROR ABORT: under ROLLBACK the table it was replacing
// keeps its old rows; under COMMIT the rows written before stay, and the log counts them.
TEST_F(TerrovaRunTest, ARefusedRowUndoesAReplacingRunUnlessItCommits)
{
    std::string source;
    for (int i = 1; i <= 299; ++i) // the 151st repeats the key of the 150th
        source +=
            block("old", 1, {{double(i), 0}}, "INT ID " + std::to_string(100 + (i == 151 ? 150 : i)) + "\n");
    const struct {
        const char* policy;
        long rows;
        const char* where;
    } cases[] = {{"ROLLBACK", 3, " WHERE \"ID\" IN (1, 2, 3)"},
                 {"COMMIT", 150, " WHERE \"ID\" BETWEEN 101 AND 250"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.policy);
        useSchema("E2EREF");
        sql("CREATE TABLE \"E2EREF\".\"OLD\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"OLD\" TERROVA.POINT)");
        sql("INSERT INTO \"E2EREF\".\"OLD\" VALUES (1, NULL), (2, NULL), (3, NULL)");
        const EngineOutput result =
            toTerrova(source, "OUT_WRITER_MODE REPLACE\nOUT_ON_ERROR ABORT " + std::string(c.policy) +
                                  "\nOUT_PRIMARY_KEY old ID\nOUT_DEF old TV_GEOMETRY TV_POINT ID INTEGER\n");
        EXPECT_TRUE(engineFailed(result)) << result.all();
        EXPECT_TRUE(result.has("|FATAL |The row 151 of the table E2EREF.old could not be written: "))
            << result.all();
        EXPECT_EQ(count("OLD"), c.rows);
        EXPECT_EQ(count("OLD", c.where), c.rows);
        EXPECT_EQ(
            result.has("|WARN  |Rows written into the table E2EREF.old before the run failed stay in it "
                       "(ON_ERROR COMMIT): 150"),
            c.rows == 150)
            << result.all();
    }
}

// A table the run reads is no destination: the same data source, schema and table, however the
// writer's definition spells them (its names upper case, the schema's first 8 characters, a table name
// cut to 18), is refused before anything is written, with a FATAL line naming both. The run is killed
// should it begin to write.
TEST_F(TerrovaRunTest, ATableTheRunReadsIsRefusedAsItsDestination)
{
    useSchema("E2ESELFI");
    sql("CREATE TABLE \"E2ESELFI\".\"PARCELS_OF_THE_TOW\" (\"GEOM_ID\" INTEGER NOT NULL PRIMARY KEY, "
        "\"N\" INTEGER, \"PARCELS_OF_THE_TOW\" TERROVA.POINT)");
    sql("INSERT INTO \"E2ESELFI\".\"PARCELS_OF_THE_TOW\" SELECT n, n, NULL FROM "
        "generate_series(1, 2000) AS n");
    schema = "e2eselfish";
    write("self.vkx", "READER_TYPE TERROVA\nREADER_KEYWORD IN\nWRITER_TYPE TERROVA\nWRITER_KEYWORD OUT\n"
                      "IN_DATASET \"$(SourceDataset)\"\nOUT_DATASET \"$(DestDataset)\"\n" +
                          settings("IN") + "IN_TABLES PARCELS_OF_THE_TOW\n" + settings("OUT") +
                          "OUT_WRITER_MODE REPLACE\nOUT_PRIMARY_KEY parcels_of_the_town GEOM_ID\n"
                          "OUT_DEF parcels_of_the_town TV_GEOMETRY TV_POINT GEOM_ID INTEGER N INTEGER\n"
                          "VKX_RENAME PARCELS_OF_THE_TOW parcels_of_the_town\n");
    const EngineOutput run = killAt(start("self.vkx", "terrova", "terrova"), "|INFORM|Writing to table");
    std::string source = dsn();
    std::transform(source.begin(), source.end(), source.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    EXPECT_EQ(run.signal, 0) << run.all();
    EXPECT_TRUE(engineFailed(run)) << run.all();
    EXPECT_TRUE(run.has("|FATAL |The destination table E2ESELFI.parcels_of_the_town is the source table "
                        "E2ESELFI.PARCELS_OF_THE_TOW of the data source " +
                        source + " (one table"))
        << run.all();
    schema = "E2ESELFI";
    EXPECT_EQ(count("PARCELS_OF_THE_TOW", " WHERE \"N\" = \"GEOM_ID\""), 2000);
}

// A geometry value that cannot be decoded ends the read in a line that names the table, the row (in
// the order read, and by its key where the table has one) and the column, with what is wrong with the
// value.
TEST_F(TerrovaRunTest, ADamagedGeometryIsNamedWithItsTableRowAndColumn)
{
    useSchema("E2EBAD");
    // A point as the writer stores it, then the same cut short, then bytes of no geometry at all.
    const std::string point = "49492c009dad312e30309ead02000000a1ad000000009fad20000000a0ad22000000"
                              "02000000000000f03f00000000000000400301";
    sql("CREATE TABLE \"E2EBAD\".\"CUT\" (\"N\" INTEGER, \"SPOT\" TERROVA.POINT)");
    sql("INSERT INTO \"E2EBAD\".\"CUT\" VALUES (1, decode('" + point + "', 'hex')), (2, decode('" +
        point.substr(0, 80) + "', 'hex'))");
    sql("CREATE TABLE \"E2EBAD\".\"JUNK\" (\"N\" INTEGER, \"SPOT\" TERROVA.GEOMETRY)");
    sql("INSERT INTO \"E2EBAD\".\"JUNK\" VALUES (1, 'no geometry here')");
    // A table with a key names the row by it too.
    sql("CREATE TABLE \"E2EBAD\".\"KEYED\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"SPOT\" TERROVA.POINT)");
    sql("INSERT INTO \"E2EBAD\".\"KEYED\" VALUES (17, decode('" + point + "', 'hex')), (42, decode('" +
        point.substr(0, 80) + "', 'hex'))");
    const struct {
        const char* table;
        const char* line;
    } cases[] = {
        {"CUT",
         "|FATAL |The geometry in the column SPOT of the row 2 of the table E2EBAD.CUT cannot be read: "},
        {"JUNK",
         "|FATAL |The geometry in the column SPOT of the row 1 of the table E2EBAD.JUNK cannot be read: "
         "Unsupported type 'NULL'."},
        {"KEYED",
         "|FATAL |The geometry in the column SPOT of the row 2 (ID 42) of the table E2EBAD.KEYED cannot be read: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const EngineOutput back = fromTerrova(c.table);
        EXPECT_TRUE(engineFailed(back)) << back.all();
        EXPECT_TRUE(back.has(c.line)) << back.all();
    }
}

// A log file that refuses a line while the run writes (the disk filled up) ends the run before it
// commits: under ON_ERROR ROLLBACK the table it was replacing keeps its old rows, and the verdict says
// why. Here a file-size limit stops the log just as it would tell the 500th row.
TEST_F(TerrovaRunTest, ALogThatFailsWhileTheRunWritesEndsItBeforeItCommits)
{
    std::string source;
    for (int i = 0; i < 1200; ++i)
        source += block("old", 1, {{double(i), 0}}, "INT ID " + std::to_string(100 + i) + "\n");
    const std::string lines = "OUT_WRITER_MODE REPLACE\nOUT_PRIMARY_KEY old ID\nOUT_DEF old TV_GEOMETRY TV_POINT ID "
                              "INTEGER\nLOG_FILENAME \"" + dir + "/run.log\"\n";
    const auto oldTable = [&] {
        useSchema("E2ELOG");
        sql("CREATE TABLE \"E2ELOG\".\"OLD\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"OLD\" TERROVA.POINT)");
        sql("INSERT INTO \"E2ELOG\".\"OLD\" VALUES (1, NULL), (2, NULL), (3, NULL)");
    };
    oldTable();
    ASSERT_TRUE(engineSucceeded(toTerrova(source, lines)));
    const size_t at = read("run.log").find("|INFORM|500 features written to table");
    ASSERT_NE(at, std::string::npos) << read("run.log");

    oldTable();
    const EngineOutput run = finishVkx(startToTerrova(source, lines, "", at), 60000);
    EXPECT_TRUE(engineFailed(run)) << run.all();
    EXPECT_TRUE(run.has("|FATAL |Unable to write the log file `" + dir + "/run.log': " + std::strerror(EFBIG) +
                        ": the reader and the writer are aborted, what the writer had not committed to the "
                        "database is rolled back"))
        << run.all();
    EXPECT_EQ(count("OLD"), 3);
    EXPECT_EQ(count("OLD", " WHERE \"ID\" IN (1, 2, 3)"), 3);
}

// Two replacing runs into one table at once (ON_ERROR ROLLBACK): the second waits for the first, saying
// so and which session holds the table, then replaces the first run's rows; the table holds one run's
// rows, never both. A stop request (SIGTERM, the translator's Abort) ends a wait within a second, the
// table as the first run leaves it. Under ON_ERROR COMMIT, whose commits end its lock each time, the
// second run does not wait: it ends before it changes anything.
TEST_F(TerrovaRunTest, TwoRunsIntoOneTableTakeTurns)
{
    useSchema("E2ELCK");
    sql("CREATE TABLE \"E2ELCK\".\"TX\" (\"ID\" INTEGER NOT NULL PRIMARY KEY, \"TX\" TERROVA.POINT)");
    sql("INSERT INTO \"E2ELCK\".\"TX\" VALUES (1, NULL), (2, NULL), (3, NULL)");
    const auto points = [](int n, int firstId) {
        std::string source;
        for (int i = 0; i < n; ++i)
            source += block("tx", 1, {{double(i), 0}}, "INT ID " + std::to_string(firstId + i) + "\n");
        return source;
    };
    const std::string lines = "OUT_WRITER_MODE REPLACE\nOUT_PRIMARY_KEY tx ID\nOUT_DEF tx TV_GEOMETRY TV_POINT ID INTEGER\n";
    // The first run holds after 249 rows, the old rows deleted, in its transaction.
    const StartedVkx first =
        startToTerrova(points(300, 1000), lines + "SRC_HOLD_AT 250\nSRC_HOLD_UNTIL " + dir + "/go\n", "A");
    ASSERT_TRUE(held("go"));
    // Whatever fails below, the first run goes on, and the runs waiting for it end after it.
    const std::unique_ptr<void, std::function<void(void*)>> letGo(this, [&](void*) { write("go", ""); });
    const std::string waiting = "|WARN  |The table E2ELCK.tx is locked by the session ";

    const StartedVkx stopped = startToTerrova(points(50, 5000), lines, "B");
    const std::string said = readUntil(stopped, waiting);
    ASSERT_NE(said.find(waiting), std::string::npos) << said;
    const auto asked = std::chrono::steady_clock::now();
    kill(stopped.pid, SIGTERM);
    const EngineOutput stoppedOutput = finishVkx(stopped, 10000);
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(1));
    EXPECT_TRUE(engineFailed(stoppedOutput)) << stoppedOutput.all();
    EXPECT_TRUE(stoppedOutput.has("|FATAL |The wait for the table E2ELCK.tx was ended by a stop request"))
        << stoppedOutput.all();
    EXPECT_TRUE(stoppedOutput.has("|FATAL |The run was stopped by SIGTERM")) << stoppedOutput.all();

    const EngineOutput committing = toTerrova(points(50, 7000), lines + "OUT_ON_ERROR CONTINUE COMMIT\n");
    EXPECT_TRUE(engineFailed(committing)) << committing.all();
    EXPECT_TRUE(committing.has("|FATAL |The table E2ELCK.tx is locked by the session ")) << committing.all();

    const StartedVkx second = startToTerrova(points(50, 5000), lines, "C");
    const std::string seen = readUntil(second, waiting);
    ASSERT_NE(seen.find(waiting), std::string::npos) << seen;
    write("go", "");
    const EngineOutput firstOutput = finishVkx(first, 60000);
    EngineOutput secondOutput = finishVkx(second, 60000);
    EXPECT_TRUE(engineSucceeded(firstOutput)) << firstOutput.all();
    EXPECT_TRUE(engineSucceeded(secondOutput)) << secondOutput.all();
    EXPECT_TRUE(secondOutput.has("|INFORM|The table E2ELCK.tx is free: the run goes on")) << secondOutput.all();
    EXPECT_EQ(count("TX"), 50);
    EXPECT_EQ(count("TX", " WHERE \"ID\" BETWEEN 5000 AND 5049"), 50);
}

} // namespace
