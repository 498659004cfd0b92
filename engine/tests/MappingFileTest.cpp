/*
 * Builds a small mapping file in memory and reads it in three ways: by keyword, as a flag and line
 * by line. Look-ups by keyword see one line of a repeated keyword, while a scan passes over all of
 * them.
 */
#include "MappingFile.h"

#include "tvvkxString.h"

#include <gtest/gtest.h>

using namespace vkxengine;

namespace {
// Each inner list is one line, its keyword first. TF_MODE comes twice and TF_DEBUG has no value,
// which the look-up and flag tests rely on.
EngineMappingFile sample()
{
    return EngineMappingFile({{"READER_TYPE", "TESTFMT"},
                              {"TF_TABLES", "a", "b", "c"},
                              {"TF_DEBUG"},
                              {"TF_ECHO", "no"},
                              {"TF_MODE", "slow"},
                              {"TF_MODE", "fast"}});
}
} // namespace

TEST(MappingFileTest, FetchesAnswerTheLastLineOfAKeyword)
{
    EngineMappingFile mapping = sample();
    tvvkxString value;
    EXPECT_TRUE(mapping.fetchValue("TF_MODE", value));
    EXPECT_STREQ(value.c_str(), "fast");
    EXPECT_FALSE(mapping.fetchValue("tf_mode", value)) << "plug-in look-ups are case-sensitive";
    EXPECT_EQ(mapping.value("reader_type"), "TESTFMT") << "the engine's own are not";

    tvvkxStringArray values;
    // An entry left from before must be gone after the fetch: three values remain, without the
    // keyword.
    values.append("stale");
    EXPECT_TRUE(mapping.fetchValues("TF_TABLES", values));
    ASSERT_EQ(values.entries(), 3);
    EXPECT_STREQ(values.elementAt(0), "a");
    EXPECT_FALSE(mapping.fetchValues("TF_NONE", values));
}

TEST(MappingFileTest, FlagIsSetByABareKeywordOrYes)
{
    EngineMappingFile mapping = sample();
    EXPECT_TRUE(mapping.fetchFlag("TF_DEBUG"));
    EXPECT_FALSE(mapping.fetchFlag("TF_ECHO"));
    EXPECT_FALSE(mapping.fetchFlag("TF_MISSING"));
}

TEST(MappingFileTest, ScanGivesEveryLineKeywordFirst)
{
    EngineMappingFile mapping = sample();
    tvvkxStringArray words;
    mapping.startScan();
    int lines = 0;
    while (mapping.nextLine(words))
        ++lines;
    EXPECT_EQ(lines, 6);
    // The loop above used up the scan, so it has to be started again before the second line can be
    // read.
    mapping.startScan();
    ASSERT_TRUE(mapping.nextLine(words));
    ASSERT_TRUE(mapping.nextLine(words));
    ASSERT_EQ(words.entries(), 4);
    EXPECT_STREQ(words.elementAt(0), "TF_TABLES");
    EXPECT_STREQ(words.elementAt(3), "c");
}
