// The Terrova writer's settings and the table definitions it reads from the mapping file, over the
// scripted CLI: what is logged, what is refused, and the columns a definition line makes.
#include "tvWriter.h"

#include <gtest/gtest.h>

#include <sstream>

#include "EngineFakes.h"
#include "FakeCli.h"
#include "tvdColumnShape.h"
#include "tvvkxSettings.h"

using namespace db2cli;
using enginefakes::Entry;

namespace
{

// Each test writes mapping lines, opens a writer through open and judges it by its result, the
// logged numbers and the statements that reached the scripted CLI. Tests with several cases clear
// the log and replace the mapping before each one, while the scripted CLI stays the same for the
// whole test.
class tvWriterTest : public ::testing::Test
{
protected:
    // A database without the schema: every table is created.
    void SetUp() override
    {
        // The module works with the addresses of log and mapping, so lines added later are seen.
        // The tests empty the mapping by assigning a new value to the same object, which keeps
        // that address good.
        tvvkxSetModule(tvvkxWriterModule(), &log, &mapping, nullptr);
        fake.addResult("select SCHEMANAME from SYSCAT.SCHEMATA where SCHEMANAME = ? FOR READ ONLY", {});
        fake.addResult("SQLTables", {});
    }

    // Opens a writer over the connection lines and the given ones.
    int open(const std::vector<std::string>& lines)
    {
        // These lines are added on each call and nothing here removes them, so a test that opens
        // twice must replace the mapping first.
        for (const char* line : {"OUT_SERVER DB", "OUT_USERID ann", "OUT_PASSWORD pw", "OUT_SCHEMA GIS"})
            mapping.add(line);
        for (const std::string& line : lines)
            mapping.add(line);
        // The new writer is built before the assignment destroys the previous one, so the writer
        // of an earlier case lives until this line, after the log was cleared for the next case.
        writer = std::make_unique<tvWriter>("TERROVA", "OUT");
        tvvkxStringArray none;
        return writer->open("", none);
    }

    // Joins the parameters of all given entries in log order, so one comparison checks both the
    // values and how many entries there were.
    static std::vector<std::string> params(const std::vector<Entry>& entries)
    {
        std::vector<std::string> all;
        for (const Entry& entry : entries)
            all.insert(all.end(), entry.params.begin(), entry.params.end());
        return all;
    }

    // The log as text, for failure output.
    std::string logged() const
    {
        // One line for each entry, such as "707014 [a] [A] [t] [A]".
        std::string text;
        for (const Entry& entry : log.entries) {
            text += std::to_string(entry.number);
            for (const std::string& param : entry.params)
                text += " [" + param + "]";
            text += "\n";
        }
        return text;
    }

    // Members are destroyed in reverse order: the writer goes first, while the CLI, log and
    // mapping it was opened with are still there.
    FakeCli fake;
    ScopedApi installed{fake};
    enginefakes::Log log;
    enginefakes::Mapping mapping;
    std::unique_ptr<tvWriter> writer;
};

using Strings = std::vector<std::string>;

TEST_F(tvWriterTest, ErrorPolicyWords)
{
    // The two words may come in either order, but the message gives the CONTINUE or ABORT word
    // first: COMMIT ABORT is logged as ABORT, COMMIT. ABORT twice leaves the transaction word at
    // ROLLBACK, as with no line at all. ABORT with CONTINUE contradicts itself, a single word is
    // too few, and lower case is refused.
    struct Case {
        const char* line;
        int number;
        Strings params;
    } cases[] = {
        {"", 707033, {"CONTINUE", "ROLLBACK"}},
        {"OUT_ON_ERROR CONTINUE COMMIT", 707033, {"CONTINUE", "COMMIT"}},
        {"OUT_ON_ERROR COMMIT ABORT", 707033, {"ABORT", "COMMIT"}},
        {"OUT_ON_ERROR ABORT ABORT", 707033, {"ABORT", "ROLLBACK"}},
        {"OUT_ON_ERROR ABORT CONTINUE", 707032, {"ABORT:CONTINUE"}},
        {"OUT_ON_ERROR CONTINUE", 707030, {"CONTINUE"}},
        {"OUT_ON_ERROR continue COMMIT", 707031, {"continue"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        log.entries.clear();
        mapping = enginefakes::Mapping();
        const int result = open({c.line});
        // 707033 reports the accepted policy, at level 0 with a successful open; the other numbers
        // are refusals, at level 3 with a failed one.
        EXPECT_EQ(result, c.number == 707033 ? 0 : tvWriter::failure);
        ASSERT_TRUE(log.has(c.number));
        EXPECT_EQ(log.find(c.number).front().params, c.params);
        EXPECT_EQ(log.find(c.number).front().level, c.number == 707033 ? 0 : 3);
    }
}

TEST_F(tvWriterTest, ModesAndTyping)
{
    // UPDATE is accepted but reported as DELETE, and no mode line means INSERT. A refused mode
    // logs 707021 and no 707022.
    struct Case {
        Strings lines;
        int result;
        Strings logged; // number:first parameter, or number alone
    } cases[] = {
        {{"OUT_WRITER_MODE UPDATE"}, 0, {"707022:DELETE"}},
        {{"OUT_WRITER_MODE REPLACE"}, 0, {"707022:REPLACE"}},
        {{}, 0, {"707022:INSERT"}},
        {{"OUT_WRITER_MODE APPEND"}, tvWriter::failure, {"707021:APPEND"}},
        {{"OUT_STRONG_TYPES OFF"}, 0, {"707022:INSERT", "707037"}},
        {{"OUT_STRONG_TYPES On", "OUT_MI_COMPAT ON"}, 0, {"707022:INSERT", "707038"}},
        {{"OUT_MI_COMPAT on"}, 0, {"707022:INSERT"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.empty() ? "defaults" : c.lines.front());
        log.entries.clear();
        mapping = enginefakes::Mapping();
        EXPECT_EQ(open(c.lines), c.result);
        // Within the loop this list hides the fixture's method of the same name.
        Strings logged;
        // Other messages of the open are passed over, so a case lists just the mode and typing
        // ones. Their order counts: the mode comes before 707037 or 707038.
        for (const Entry& entry : log.entries)
            if (entry.number == 707021 || entry.number == 707022 || entry.number == 707037 ||
                entry.number == 707038)
                logged.push_back(std::to_string(entry.number) + (entry.params.empty() ? "" : ":" + entry.params[0]));
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(tvWriterTest, MissingSettingsAndBadTableLinesFailOpen)
{
    // With connection false, the case's lines are the whole mapping; otherwise the four connection
    // lines come before them.
    struct Case {
        Strings lines;
        bool connection;
        int number;
    } cases[] = {
        {{"OUT_SRID ROADS GEOM"}, true, 707026},
        {{"OUT_PRECISION ROADS"}, true, 707027},
        {{"OUT_PRIMARY_KEY ROADS"}, true, 707025},
        {{"OUT_DEF"}, true, 707273},
        {{"OUT_DEF ROADS TV_GEOMETRY TV_SPIRAL"}, true, 707151},
        {{"OUT_DEF ROADS ID"}, true, 707264},
        {{"OUT_DEF ROADS A INTEGER B"}, true, 707012},
        {{"OUT_DEF ROADS A CHAR(0)"}, true, 707151},
        {{"OUT_SERVER DB"}, false, 707265},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        log.entries.clear();
        mapping = enginefakes::Mapping();
        // The helper open would supply the user, password and schema whose absence is tested here,
        // so this case fills the mapping and opens the writer itself.
        if (!c.connection) {
            for (const std::string& line : c.lines)
                mapping.add(line);
            writer = std::make_unique<tvWriter>("TERROVA", "OUT");
            tvvkxStringArray none;
            EXPECT_EQ(writer->open("", none), tvWriter::failure);
        } else {
            EXPECT_EQ(open(c.lines), tvWriter::failure);
        }
        EXPECT_TRUE(log.has(c.number));
    }
    // Asking for empty first matters, as back() needs an element. Otherwise the last statement run
    // over all the cases is the one looked at.
    EXPECT_TRUE(fake.executions().empty() || fake.executions().back().statement.find("CREATE TABLE") ==
                                                 std::string::npos);
}

// Names that become one SQL name (cut to 18 characters, upper-cased) are refused while the tables are
// defined, naming both as the definitions give them; nothing is created.
TEST_F(tvWriterTest, NamesThatBecomeOneInTheDatabaseFailOpen)
{
    // The first case clashes because the geometry column takes its name from the table:
    // roads_of_the_county_2001 and roads_of_the_county_id both become ROADS_OF_THE_COUNT. In the
    // fourth, geom_id meets the key column GEOM_ID that is generated when no primary key is set;
    // naming GEOM_ID as the key, as the sixth case does, removes the clash. Table names t and T,
    // differing in case alone, are no clash, though columns a and A are.
    struct Case {
        Strings lines;
        int number; // 0: no clash
        Strings params;
    } cases[] = {
        {{"OUT_DEF roads_of_the_county_2001 TV_GEOMETRY TV_POLYLINE roads_of_the_county_id INTEGER"},
         707015,
         {"roads_of_the_county_2001", "roads_of_the_county_id", "ROADS_OF_THE_COUNT"}},
        {{"OUT_DEF t TV_GEOMETRY TV_NONE width_of_the_carriageway DOUBLE Width_Of_The_Carriageway_Left DOUBLE"},
         707014,
         {"width_of_the_carriageway", "Width_Of_The_Carriageway_Left", "t", "WIDTH_OF_THE_CARRI"}},
        {{"OUT_DEF t a INTEGER A CHAR(3)"}, 707014, {"a", "A", "t", "A"}},
        {{"OUT_DEF t TV_GEOMETRY TV_POINT geom_id INTEGER"}, 707016, {"geom_id", "t", "GEOM_ID"}},
        {{"OUT_DEF parcels_of_the_county_a X INTEGER", "OUT_DEF parcels_of_the_county_b X INTEGER"},
         707017,
         {"parcels_of_the_county_a", "parcels_of_the_county_b", "PARCELS_OF_THE_COU"}},
        {{"OUT_PRIMARY_KEY t GEOM_ID", "OUT_DEF t TV_GEOMETRY TV_POINT GEOM_ID INTEGER"}, 0, {}},
        {{"OUT_DEF t TV_GEOMETRY TV_POINT a INTEGER", "OUT_DEF T TV_GEOMETRY TV_POINT b INTEGER"}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.back());
        log.entries.clear();
        mapping = enginefakes::Mapping();
        // Executions add up over the cases, so the count before this open is what the check below
        // compares with.
        const std::size_t executed = fake.executions().size();
        if (c.number == 0) {
            EXPECT_EQ(open(c.lines), 0) << logged();
            continue;
        }
        EXPECT_EQ(open(c.lines), tvWriter::failure);
        ASSERT_EQ(log.find(c.number).size(), 1u) << logged();
        EXPECT_EQ(params(log.find(c.number)), c.params);
        EXPECT_EQ(log.find(c.number).front().level, 3);
        // The case with two definition lines is not held to this; there just the message and its
        // parameters are checked.
        if (c.lines.size() == 1) {
            EXPECT_EQ(fake.executions().size(), executed) << "refused before the schema is made";
        }
    }
}

TEST_F(tvWriterTest, ManyDefinitionsReportTheirProgress)
{
    Strings lines;
    for (int i = 1; i <= 11; ++i)
        lines.push_back("OUT_DEF T" + std::to_string(i) + " A INTEGER");
    ASSERT_EQ(open(lines), 0) << logged();
    // All entries are joined, so a second 707003 would make this list longer and fail the test.
    EXPECT_EQ(params(log.find(707003)), Strings{"11"});
    // Whole percents, rounded down, after each of the 11 definitions: 100 * 1 / 11 gives 9, 100 *
    // 10 / 11 gives 90, and the last gives 100.
    EXPECT_EQ(params(log.find(707004)), (Strings{"9", "18", "27", "36", "45", "54", "63", "72", "81", "90", "100"}));
    EXPECT_EQ(log.find(707004).front().level, 5);

    log.entries.clear();
    mapping = enginefakes::Mapping();
    // Ten definitions are still too few for progress messages; eleven, as above, are enough.
    lines.pop_back();
    ASSERT_EQ(open(lines), 0) << logged();
    EXPECT_FALSE(log.has(707003));
    EXPECT_FALSE(log.has(707004));
}

// The columns a definition line makes, as "NAME:tvType:length" in key, value, geometry order, and
// whether a generated key was added.
class tvvkxTableOutTest : public ::testing::Test
{
protected:
    // Splits at white space and keeps the keyword, since parseDefinition is given the line with
    // K_DEF as its first word.
    static std::vector<tvtString> words(const std::string& line)
    {
        std::vector<tvtString> result;
        std::istringstream in(line);
        for (std::string word; in >> word;)
            result.emplace_back(word.c_str());
        return result;
    }

    // The order comes from the three lists and not from the line: in the first case below the
    // geometry is defined first, yet ROADS is listed last.
    static Strings columns(const tvdTable& table)
    {
        Strings result;
        for (const auto* list : {&table.keyColumns, &table.valueColumns, &table.geometryColumns})
            for (const auto& column : *list)
                result.push_back(std::string(column->sqlName.c_str()) + ":" + std::to_string(column->tvType) + ":" +
                                 std::to_string(column->length));
        return result;
    }
};

TEST_F(tvvkxTableOutTest, DefinitionLinesMakeTheirColumns)
{
    // Names come out in upper case and type words are read in either case. A geometry column is
    // named after its table, TV_NONE makes none, and a line that ends at TV_GEOMETRY is accepted
    // with no columns. For number(10,2) the length is the 10.
    struct Case {
        const char* line;
        Strings keys;
        Strings expected;
    } cases[] = {
        {"K_DEF roads TV_GEOMETRY TV_POINT ID INTEGER NAME CHAR(30)", {"ID"},
         {"ID:8:0", "NAME:116:30", "ROADS:32:209715200"}},
        {"K_DEF roads TV_GEOMETRY TV_NONE id integer when date area number(10,2)", {"ID"},
         {"ID:8:0", "WHEN:110:9", "AREA:13:10"}},
        {"K_DEF t flag BOOLEAN n SMALLINT w FLOAT", {}, {"FLAG:2:0", "N:6:0", "W:11:5"}},
        {"K_DEF t TV_GEOMETRY", {}, {}},
        {"K_DEF mixed TV_GEOMETRY TV_GEOMETRY N INTEGER", {}, {"N:8:0", "MIXED:16:209715200"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        tvvkxTableOut table;
        tvvkxColumnSettings settings;
        std::vector<tvtString> keys;
        for (const std::string& key : c.keys)
            keys.emplace_back(key.c_str());
        // A null key list stands for a table without a key setting; the expected columns of those
        // cases hold no generated key.
        ASSERT_TRUE(table.parseDefinition(words(c.line), settings, c.keys.empty() ? nullptr : &keys));
        EXPECT_EQ(columns(table), c.expected);
    }
}

// A is already made when the type word of B turns out unknown; the failed parse must leave none of
// the three lists filled.
TEST_F(tvvkxTableOutTest, UnknownTypeWordRemovesTheColumnsMadeSoFar)
{
    tvuMessage root;
    tvvkxTableOut table;
    // The table passes its message on to root, which is where the code and arguments are read;
    // root is declared first so that it outlives the table.
    table.message.delegateTo(root);
    tvvkxColumnSettings settings;
    EXPECT_FALSE(table.parseDefinition(words("K_DEF t TV_GEOMETRY TV_POINT A INTEGER B decimal"), settings, nullptr));
    EXPECT_EQ(root.code(), 151);
    // The word is reported in upper case, though the line has decimal.
    EXPECT_STREQ(root.arguments().at(0).c_str(), "DECIMAL");
    EXPECT_TRUE(columns(table).empty());
}

TEST_F(tvvkxTableOutTest, ColumnSettingsGiveTheGeometryItsReference)
{
    tvvkxTableOut table;
    tvvkxColumnSettings settings;
    // The key is the column's SQL name, in upper case, while the definition says Roads. The first
    // number, 21781, is what the column must give back as its reference.
    settings["ROADS"] = {21781, 2};
    ASSERT_TRUE(table.parseDefinition(words("K_DEF Roads TV_GEOMETRY TV_POLYLINE"), settings, nullptr));
    // Stops the test here if the list is empty, since front() below needs an element.
    ASSERT_EQ(table.geometryColumns.size(), 1u);
    EXPECT_EQ(static_cast<tvdColumnShape&>(*table.geometryColumns.front()).spatialReference(), 21781);
}

} // namespace
