// relscout in process over the scripted CLI: the failure paths with their messages, the tables the
// Terrova reader can read picked from the schema's columns, and a file written only when all is known.
#include "relscout.h"

#include "FakeCli.h"
#include "ListerTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using db2cli::FakeCli;
using listers::test::readFile;
using listers::test::TempDir;

const std::string query = "SELECT TABNAME, COLNAME, TYPESCHEMA, TYPENAME FROM SYSCAT.COLUMNS "
                          "WHERE TABSCHEMA = ? ORDER BY TABNAME, COLNO";
const std::string password = "pw-Rs71-secret";

FakeCli::Row column(const char* table, const char* name, const char* typeSchema, const char* type)
{
    return {std::string(table), std::string(name), std::string(typeSchema), std::string(type)};
}

class RelscoutTest : public ::testing::Test {
protected:
    FakeCli fake;
    db2cli::ScopedApi installed{fake};
    TempDir dir;
    std::string path = dir.path("tables.txt").string();
    std::string out;

    int run(std::vector<std::string> args = {})
    {
        if (args.empty())
            args = {"GISDB", "ann", password, "hdesk", path};
        std::ostringstream console, unused;
        const int status = relscout::run(args, console, unused);
        out = console.str();
        EXPECT_EQ(out.find(password), std::string::npos);
        EXPECT_EQ(unused.str(), "");
        return status;
    }
};

TEST_F(RelscoutTest, WrongArgumentCountTouchesNoFile)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"GISDB", "ann", password, path},
                                                  std::vector<std::string>{"GISDB", "ann", password, "S", path, "x"}}) {
        EXPECT_EQ(run(args), 1);
        EXPECT_EQ(out, "Bad arguments\n");
    }
    EXPECT_EQ(readFile(path), "<missing>");
    EXPECT_TRUE(fake.journal().empty());
}

TEST_F(RelscoutTest, FailuresLeaveTheFileAsItWasAndFreeEveryHandle)
{
    struct Case {
        const char* function;
        int call;
        db2cli::SQLRETURN result;
        const char* message;
    };
    const Case cases[] = {
        {"SQLAllocHandle", 1, -1, "CLI driver error\n"},
        {"SQLAllocHandle", 2, -1, "CLI driver error\n"},
        {"SQLConnect", 1, 1, "connection error\n"}, // success with information counts as a failure
        {"SQLAllocHandle", 3, -1, "CLI driver error\n"},
        {"SQLBindParameter", 1, -1, "CLI driver error\n"},
        {"SQLBindCol", 4, -1, "CLI driver error\n"},
        {"SQLExecDirect", 1, -1, "SQL error\n"},
        {"SQLFetch", 2, -1, "SQL error\n"}, // in the middle of the rows: nothing is written
        {"SQLFetch", 1, 1, "SQL error\n"},  // a name cut to its buffer is another table's
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::to_string(c.call) + " " + std::to_string(c.result));
        FakeCli scripted;
        db2cli::ScopedApi use(scripted);
        scripted.addResult(query, {column("ROADS", "ROADS", "TERROVA", "LINESTRING"), column("ROADS", "N", "SYSIBM", "INTEGER")});
        scripted.answer(c.function, c.call, c.result);
        dir.write("tables.txt", "\n");
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(out, c.message);
        EXPECT_EQ(readFile(path), "\n");
        EXPECT_EQ(scripted.openHandles(), 0u);
    }
}

// Only what the reader can read: every column of a type it takes (a table of attributes alone too) and
// named as it selects it, and a table name its table list can hold.
TEST_F(RelscoutTest, ListsTheTablesTheReaderCanReadInCatalogOrder)
{
    fake.acceptLogin("GISDB", "ann", password);
    fake.addResult(query, {
                              column("BUILDINGS", "BUILDINGS", "TERROVA", "POLYGON"),
                              column("BUILDINGS", "NAME", "SYSIBM", "VARCHAR"),
                              column("COUNTS", "N", "SYSIBM", "BIGINT"),
                              column("COUNTS", "COUNTS", "TERROVA", "POINT"), // BIGINT: not readable
                              column("CURVES", "CURVES", "TERROVA", "CURVE"),  // no type the reader knows
                              column("LOWER", "lower", "TERROVA", "POINT"),   // a column the SELECT cannot name
                              column("NOTES", "TEXT", "SYSIBM", "CHARACTER"),  // attributes alone
                              column("PARCELS", "PARCELS", "TERROVA", "GEOMETRY"),
                              column("PARCELS", "AREA", "SYSIBM", "DECIMAL"),
                              column("PARCELS", "SEEN", "SYSIBM", "DATE"),
                              column("a:b", "G", "TERROVA", "POINT"),          // a name the list cannot hold
                              column("lakes", "G", "TERROVA", "POINT"),        // found only upper-cased
                              column("TREES", "TREES", "TERROVA", "POINT"),
                          });
    dir.write("tables.txt", "\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(out, "");
    EXPECT_EQ(readFile(path), "BUILDINGS\nNOTES\nPARCELS\nTREES\n");
    const auto& executions = fake.executions();
    ASSERT_EQ(executions.size(), 1u);
    EXPECT_EQ(executions[0].parameters, (std::vector<FakeCli::Cell>{std::string("HDESK")}))
        << "the schema upper-cased, as the reader takes it, and as a parameter";
    EXPECT_EQ(fake.openHandles(), 0u);
}

TEST_F(RelscoutTest, SchemaWithoutSuchTablesGivesAnEmptyFileAndOutputFailuresAreReported)
{
    fake.addResult(query, {column("COUNTS", "N", "SYSIBM", "BIGINT")});
    dir.write("tables.txt", "\n");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(readFile(path), "");

    const std::string missing = dir.path("missing/tables.txt").string();
    EXPECT_EQ(run({"GISDB", "ann", password, "S", missing}), 1);
    EXPECT_EQ(out, "output file error: " + missing + "\n");
    EXPECT_EQ(fake.openHandles(), 0u);
}

} // namespace
