// DB2-only clauses leave CREATE TABLE statements for other databases, and nothing else changes.
#include "Dialect.h"

#include <gtest/gtest.h>

using namespace db2cli;

namespace {

// The platform suffix after "DB2/" must not matter. An empty name is not DB2; OdbcCli therefore
// handles a driver that gives no answer separately.
TEST(DialectTest, Db2IsKnownByItsDbmsName)
{
    EXPECT_TRUE(isDb2("DB2/LINUXX8664"));
    EXPECT_TRUE(isDb2("DB2/NT"));
    EXPECT_FALSE(isDb2("PostgreSQL"));
    EXPECT_FALSE(isDb2(""));
}

TEST(DialectTest, LargeObjectOptionsLeaveCreateTableOnly)
{
    struct Case {
        const char* sql;
        const char* expected;
    };
    // The blank before a removed option goes with it. Quoted names, string literals (with doubled
    // quotes inside), longer words such as LOGGED_AT, and statements other than CREATE TABLE must
    // come back unchanged, as must text whose quote never closes.
    const Case cases[] = {
        {"CREATE TABLE \"S\".\"T\" (\"G\" TERROVA.POINT COMPACT NOT LOGGED)",
         "CREATE TABLE \"S\".\"T\" (\"G\" TERROVA.POINT)"},
        {"CREATE TABLE \"S\".\"T\" (\"G\" TERROVA.POINT NOT NULL COMPACT NOT LOGGED, \"MI_G\" TERROVA.GEOMETRY "
         "NOT NULL COMPACT NOT LOGGED, PRIMARY KEY( \"K\" ))",
         "CREATE TABLE \"S\".\"T\" (\"G\" TERROVA.POINT NOT NULL, \"MI_G\" TERROVA.GEOMETRY NOT NULL, PRIMARY KEY( "
         "\"K\" ))"},
        {"  create table t (b blob not compact logged)", "  create table t (b blob)"},
        {"CREATE TABLE \"COMPACT NOT LOGGED\" (\"LOGGED\" INTEGER, c CHAR(9) DEFAULT 'NOT LOGGED')",
         "CREATE TABLE \"COMPACT NOT LOGGED\" (\"LOGGED\" INTEGER, c CHAR(9) DEFAULT 'NOT LOGGED')"},
        {"CREATE TABLE t (a\"\"\" COMPACT\" INTEGER, LOGGED_AT DATE, NOTLOGGED INTEGER)",
         "CREATE TABLE t (a\"\"\" COMPACT\" INTEGER, LOGGED_AT DATE, NOTLOGGED INTEGER)"},
        {"INSERT INTO t VALUES ('x') -- COMPACT NOT LOGGED", "INSERT INTO t VALUES ('x') -- COMPACT NOT LOGGED"},
        {"SELECT COMPACT FROM t", "SELECT COMPACT FROM t"},
        {"CREATE GLOBAL TEMPORARY TABLE t (b BLOB LOGGED)", "CREATE GLOBAL TEMPORARY TABLE t (b BLOB)"},
        {"CREATE VIEW v AS SELECT 1 AS COMPACT", "CREATE VIEW v AS SELECT 1 AS COMPACT"},
        {"CREATE TABLE t (s CHAR(3) DEFAULT 'it''s COMPACT')", "CREATE TABLE t (s CHAR(3) DEFAULT 'it''s COMPACT')"},
        {"CREATE TABLE t (open \"unterminated COMPACT", "CREATE TABLE t (open \"unterminated COMPACT"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // All cases share one expectation, so the trace is what tells which statement failed.
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(withoutDb2Clauses(c.sql), c.expected);
    }
}

// DB2's lock-timeout register becomes the other database's setting; "not wait" cannot be 0 there, which
// means no limit.
TEST(DialectTest, LockTimeoutRegisterBecomesTheOtherDatabasesSetting)
{
    // DB2 counts in seconds and lock_timeout in milliseconds: 30 becomes 30 * 1000 = 30000. NOT
    // WAIT becomes 1, the shortest limit. The equals sign is optional and case is ignored, but the
    // whole statement must fit: a quoted value, another register or a trailing word leaves it
    // untouched.
    const std::pair<const char*, const char*> cases[] = {
        {"SET CURRENT LOCK TIMEOUT NOT WAIT", "SET lock_timeout = 1"},
        {"set current lock timeout = not wait", "SET lock_timeout = 1"},
        {"SET CURRENT LOCK TIMEOUT WAIT", "SET lock_timeout = 0"},
        {"SET CURRENT LOCK TIMEOUT NULL", "RESET lock_timeout"},
        {"SET CURRENT LOCK TIMEOUT 30", "SET lock_timeout = 30000"},
        {"SET CURRENT LOCK TIMEOUT 'NOT WAIT'", "SET CURRENT LOCK TIMEOUT 'NOT WAIT'"},
        {"SET CURRENT SCHEMA NULL", "SET CURRENT SCHEMA NULL"},
        {"SET CURRENT LOCK TIMEOUT NOT WAIT NOW", "SET CURRENT LOCK TIMEOUT NOT WAIT NOW"},
    };
    for (const auto& [sql, expected] : cases) {
        // Names the failing statement, as in the test above.
        SCOPED_TRACE(sql);
        EXPECT_EQ(withoutDb2Clauses(sql), expected);
    }
}

} // namespace
