/*
 * Checks how a Generate line is split into a request: a source keyword, a destination format, two
 * quoted paths and then options. One test reads a complete line back field by field; the other
 * gives lines that each break a rule and looks for a part of the expected error text.
 */
#include "GenerateLine.h"

#include <gtest/gtest.h>

using namespace vkxengine;

TEST(GenerateLineTest, ReadsTheTranslatorsLine)
{
    GenerateRequest request;
    std::string error;
    ASSERT_TRUE(parseGenerateLine("Generate autocad SHAPE \"C:/data/my map.dwg\" \"/tmp/vkx1.tmp\" LOG_STANDARDOUT YES"
                                  " --Source_EXPAND_BLOCKS \"yes\" --Dest_PASSWORD \"\" +ID \"roads\" +ID \"rivers\"",
                                  request, error))
        << error;
    EXPECT_EQ(request.sourceKeyword, "autocad");
    EXPECT_EQ(request.destFormat, "SHAPE");
    EXPECT_EQ(request.dataset, "C:/data/my map.dwg");
    EXPECT_EQ(request.mappingFile, "/tmp/vkx1.tmp");
    EXPECT_TRUE(request.standardOut);
    // The two "--" options become settings in the order of the line, without their dashes; the
    // "+ID" values are gathered in a list of their own.
    ASSERT_EQ(request.settings.size(), 2u);
    EXPECT_EQ(request.settings[0], (std::pair<std::string, std::string>{"Source_EXPAND_BLOCKS", "yes"}));
    // Empty quotes are a value, not a missing one.
    EXPECT_EQ(request.settings[1].second, "");
    EXPECT_EQ(request.ids, (std::vector<std::string>{"roads", "rivers"}));
    // Leading blanks and the case of the letters do not matter, but the word must end where
    // "generate" ends.
    EXPECT_TRUE(isGenerateLine("  generate x"));
    EXPECT_FALSE(isGenerateLine("Generated x"));
}

TEST(GenerateLineTest, RefusesValuesThatWouldBreakTheirLine)
{
    const std::string head = "Generate KW DEST \"/in\" \"/out.vkx\" LOG_STANDARDOUT YES";
    struct Case {
        const char* name;
        std::string line;
        const char* error;
    } cases[] = {
        {"quote inside a value", head + " --Source_PASSWORD \"pa\"ss\"", "double quote inside a quoted value"},
        {"injected setting", head + " --Source_X \"a\" --Dest_Y \"b\"x", "double quote inside"},
        {"line break", head + " --Source_X \"a\nINCLUDE /etc/passwd\"", "a line break"},
        {"macro in a value", head + " +ID \"$(HOME)\"", "read as a macro"},
        {"unclosed quote", head + " +ID \"roads", "never closed"},
        {"unquoted value", head + " --Source_X yes", "must be given in double quotes"},
        {"missing value", head + " --Source_X", "has no value"},
        {"unknown word", head + " rm -rf", "is not known"},
        {"bad setting name", head + " --Source;X \"v\"", "not a plain word"},
        {"dataset unquoted", "Generate KW DEST /in \"/out\"", "in double quotes"},
        {"too short", "Generate KW DEST \"/in\"", "must begin with Generate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenerateRequest request;
        std::string error;
        EXPECT_FALSE(parseGenerateLine(c.line, request, error));
        // Checking a part of the message shows that the line was refused for its own reason; the
        // false result alone would also be met by some other error.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find("pa\"ss"), std::string::npos) << "a refused value is never shown";
    }
}
