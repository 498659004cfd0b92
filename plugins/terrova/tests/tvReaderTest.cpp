// The Terrova reader's settings over the scripted CLI: where they are looked up, what is logged when
// one is missing, the table list.
#include "tvReader.h"

#include <gtest/gtest.h>

#include "EngineFakes.h"
#include "FakeCli.h"
#include "tvvkxSettings.h"

using namespace db2cli;

namespace
{

class tvReaderTest : public ::testing::Test
{
protected:
    void SetUp() override { tvvkxSetModule(tvvkxReaderModule(), &log, &mapping, nullptr); }

    int open(const std::vector<std::string>& parameters)
    {
        // The keyword IN is the prefix of the reader's mapping lines: IN_SERVER, IN_TABLES and so
        // on.
        reader = std::make_unique<tvReader>("TERROVA", "IN");
        tvvkxStringArray params;
        for (const std::string& parameter : parameters)
            params.append(parameter.c_str());
        return reader->open("", params);
    }

    // Order matters: installed refers to fake and so follows it, and reader comes last so that it
    // is destroyed first, while the scripted CLI, log and mapping still exist.
    FakeCli fake;
    ScopedApi installed{fake};
    enginefakes::Log log;
    enginefakes::Mapping mapping;
    std::unique_ptr<tvReader> reader;
};

TEST_F(tvReaderTest, ParametersAfterTheKeywordHideTheMappingFile)
{
    mapping.add("IN_SERVER DB");
    EXPECT_EQ(open({"IN", "USERID", "ann"}), tvReader::failure);
    ASSERT_TRUE(log.has(707260));
    EXPECT_EQ(log.find(707260).front().level, 0);

    log.entries.clear();
    // Counting from 0, IN stands at 0, the names at 1, 3, 5 and 7, and their values at 2, 4, 6 and
    // 8.
    EXPECT_EQ(open({"IN", "SERVER", "DB", "USERID", "ann", "PASSWORD", "pw", "SCHEMA", ""}),
              tvReader::failure);
    EXPECT_TRUE(log.has(707272)) << "the names stand at the odd positions; the empty schema is refused";

    log.entries.clear();
    // USERID at position 3 has no value after it. The message names that word, and 707265 must not
    // be logged as well.
    EXPECT_EQ(open({"IN", "SERVER", "DB", "USERID"}), tvReader::failure);
    ASSERT_TRUE(log.has(707013));
    EXPECT_EQ(log.find(707013).front().params, std::vector<std::string>{"USERID"});
    EXPECT_FALSE(log.has(707265));
}

TEST_F(tvReaderTest, TableListFromTheMappingFileIsSplitAtColons)
{
    for (const char* line : {"IN_SERVER DB", "IN_USERID ann", "IN_PASSWORD pw", "IN_SCHEMA gis", "IN_TABLES roads::rivers"})
        mapping.add(line);
    // An empty catalog answer makes the lookup of the first table fail; gis and roads come back in
    // the message as GIS.ROADS.
    fake.addResult("SQLTables", {});
    EXPECT_EQ(open({"IN"}), tvReader::failure);
    ASSERT_TRUE(log.has(707041)) << "the first name is not in the catalog: its text is logged as free text";
    EXPECT_EQ(log.find(707041).front().params,
              std::vector<std::string>{
                  "The table 'GIS.ROADS' doesn't exist. The names of the table list are separated by \":\"."});
    EXPECT_TRUE(log.has(707042));

    // Two colons in a row keep the empty name between them: "roads", "", "rivers".
    const std::vector<tvtString> names = tvvkxSplitColons("roads::rivers");
    ASSERT_EQ(names.size(), 3u);
    EXPECT_STREQ(names[1].c_str(), "");
    EXPECT_EQ(tvvkxSplitColons(":x").size(), 1u) << "a colon in the first place splits nothing";
}

TEST_F(tvReaderTest, MissingTableListIsAnError)
{
    for (const char* line : {"IN_SERVER DB", "IN_USERID ann", "IN_PASSWORD pw", "IN_SCHEMA gis"})
        mapping.add(line);
    EXPECT_EQ(open({"IN"}), tvReader::failure);
    ASSERT_TRUE(log.has(707011));
    EXPECT_EQ(log.find(707011).front().level, 3);
    // Close must answer 0 after a failed open too, and again when nothing is left to close.
    EXPECT_EQ(reader->close(), 0);
    EXPECT_EQ(reader->close(), 0) << "the connection is released once";
}

} // namespace
