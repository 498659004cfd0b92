// The writer against the test database when its connection dies under it (its server session ended
// from another connection): the run fails saying that the connection was lost and how many rows had
// been committed, and those are the rows the table keeps: under ON_ERROR COMMIT those of each commit
// point, under ROLLBACK none, the table keeping what it held before.
#include "tvWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "EngineFakes.h"
#include "MemoryFeature.h"
#include "TestDatabase.h"
#include "tvvkxSettings.h"

using testdb::number;
using testdb::run;

namespace
{

struct LossCase {
    const char* name;
    int rows;       // written before the session ends
    bool closing;   // the loss is met by close (else by the next write)
    bool commits;   // ON_ERROR COMMIT (else ROLLBACK, replacing a table of three rows)
    long committed; // as the message says
    long kept;      // rows in the table at the end
};

void PrintTo(const LossCase& c, std::ostream* out)
{
    *out << c.rows << " rows, then " << (c.closing ? "close" : "a write")
         << (c.commits ? ", committing" : "");
}

class tvWriterDbTest : public testdb::SchemaTest, public ::testing::WithParamInterface<LossCase>
{
protected:
    // One schema for each case: ctest runs the cases side by side.
    std::string schemaName() const override { return std::string("TV_") + GetParam().name; }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SchemaTest::SetUp());
        tvvkxSetModule(tvvkxWriterModule(), &log, &mapping, nullptr);
        const LossCase& c = GetParam();
        for (const std::string& line : {"OUT_SERVER " + testdb::dsn(), "OUT_USERID " + testdb::user(),
                                        "OUT_PASSWORD " + testdb::password(), "OUT_SCHEMA " + schema,
                                        std::string("OUT_DEF pts TV_GEOMETRY TV_POINT N INTEGER")})
            mapping.add(line);
        if (c.commits) {
            mapping.add("OUT_ON_ERROR CONTINUE COMMIT");
        } else {
            // An existing table, so that the session is found by its lock on the table.
            mapping.add("OUT_WRITER_MODE REPLACE");
            ASSERT_TRUE(
                db2cli::SQL_SUCCEEDED(run(connection, "CREATE TABLE " + table("PTS") +
                                                          " (\"GEOM_ID\" INTEGER NOT NULL PRIMARY KEY, "
                                                          "\"N\" INTEGER, \"PTS\" TERROVA.POINT)")));
            ASSERT_TRUE(db2cli::SQL_SUCCEEDED(
                run(connection,
                    "INSERT INTO " + table("PTS") + " VALUES (-1, 1, NULL), (-2, 2, NULL), (-3, 3, NULL)")));
            ASSERT_TRUE(connection.commit());
        }
        writer = std::make_unique<tvWriter>("TERROVA", "OUT");
        tvvkxStringArray none;
        ASSERT_EQ(writer->open("", none), 0);
    }

    void TearDown() override
    {
        writer.reset();
        run(connection, "DELETE FROM terrova.geometry_columns WHERE f_table_schema = '" + schema + "'");
        run(connection, "DELETE FROM terrova.index_columns WHERE schema = '" + schema + "'");
        SchemaTest::TearDown();
    }

    int write(int n)
    {
        MemoryFeature feature;
        feature.setFeatureType("pts");
        feature.setGeometryType(1);
        feature.addCoordinate(n, n, 0);
        feature.setAttribute("N", n);
        return writer->write(feature);
    }

    // Ends the server session of the writer, the one that holds (or waits for) a lock on its table, and
    // waits until it is gone.
    void killWriter()
    {
        const std::string holder = "SELECT l.pid FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
                                   "JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_stat_activity a ON "
                                   "a.pid = l.pid WHERE n.nspname = '" + schema + "' AND c.relname = 'PTS' "
                                   "AND a.backend_type = 'client backend' AND a.usename = current_user AND "
                                   "l.pid <> pg_backend_pid()";
        long pid = number(connection, holder);
        for (int wait = 0; wait < 100 && pid <= 0; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pid = number(connection, holder);
        }
        ASSERT_GT(pid, 0) << "the writer's session holds no lock on its table";
        const std::string self = "SELECT COUNT(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pid);
        ASSERT_EQ(number(connection, "SELECT CASE WHEN pg_terminate_backend(" + std::to_string(pid) +
                                         ") THEN 1 ELSE 0 END"),
                  1);
        // The activity view stays as it was within a transaction: each look is a transaction of its own.
        const auto alive = [&] {
            connection.rollback();
            return number(connection, self) != 0;
        };
        for (int wait = 0; wait < 100 && alive(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_FALSE(alive());
    }

    enginefakes::Log log;
    enginefakes::Mapping mapping;
    std::unique_ptr<tvWriter> writer;
};

TEST_P(tvWriterDbTest, LostConnectionIsReportedWithTheRowsCommittedBefore)
{
    const LossCase& c = GetParam();
    for (int n = 1; n <= c.rows; ++n)
        ASSERT_EQ(write(n), 0) << n;
    log.entries.clear();
    if (c.closing) {
        ASSERT_NO_FATAL_FAILURE(killWriter());
        EXPECT_EQ(writer->close(), tvWriter::failure);
    } else {
        // The writer's session holds its table's lock again since its commit, which shows the session,
        // and ends there: the rows since the commit go to the database together, with the 199th.
        ASSERT_NO_FATAL_FAILURE(killWriter());
        std::vector<int> results;
        for (int n = c.rows + 1; n <= 199; ++n)
            results.push_back(write(n));
        EXPECT_EQ(results.back(), tvWriter::failure);
        EXPECT_EQ(std::count(results.begin(), results.end(), 0), static_cast<long>(results.size()) - 1);
    }
    const auto lost = log.find(707018);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost.front().params.at(0), std::to_string(c.committed));
    EXPECT_EQ(lost.front().level, 3);
    EXPECT_FALSE(log.has(707200)) << "the driver's text is no message of its own";
    writer->abort();
    EXPECT_EQ(log.find(707018).size(), 1u) << "reported once";
    EXPECT_EQ(number(connection, "SELECT COUNT(*) FROM " + table("PTS")), c.kept);
}

// Committing as it writes: in the middle of writing, after the commit that follows the 99th row; before
// close, with only the new table's registration committed. As one transaction, replacing a table's
// three rows: at close, after 150 rows, nothing of the run.
INSTANTIATE_TEST_SUITE_P(Moments, tvWriterDbTest,
                         ::testing::Values(LossCase{"LOSTW", 150, false, true, 99, 99},
                                           LossCase{"LOSTC", 10, true, true, 0, 0},
                                           LossCase{"LOSTR", 150, true, false, 0, 3}),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                             return std::string(info.param.closing ? "AtClose" : "WhileWriting") +
                                    (info.param.commits ? "" : "OfOneTransaction");
                         });

} // namespace
