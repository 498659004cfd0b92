/*
 * Pins the results of the text, number and path helpers at their edge cases, mostly as tables of
 * input and expected output. Only the parseInteger test needs a message catalogue, because its
 * failures carry numbered messages whose texts are compared too.
 */
#include "kvtutil.h"

#include "CatalogueHome.h"

#include <gtest/gtest.h>

namespace
{

TEST(KvtutilTest, ParseIntegerAcceptsDigitsWithOptionalPointZero)
{
    const CatalogueHome home;
    home.writeMessages("engine.msg", "257001,Empty number\n257002,Not a number: %0\n");
    const struct {
        const char* text;
        long value;
        long message; // 0: no status
    } cases[] = {
        {"12", 12, 0},        {"12.", 12, 0},      {"12.0", 12, 0},  {" -7", -7, 0},
        {"12.5", 12, 257002}, {"12a", 12, 257002}, {"+", 0, 257002}, {"x", 0, 257002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long value = -99;
        const kvt::Status status = kvt::parseInteger(c.text, value);
        EXPECT_EQ(value, c.value);
        ASSERT_EQ(status != nullptr, c.message != 0);
        if (status) {
            EXPECT_EQ(status->messageNumber(), c.message);
            EXPECT_EQ(status->text(), std::string("Not a number: ") + c.text);
        }
    }
    // Empty text has a message of its own and, unlike the rejected texts above, leaves the value
    // as it was.
    long untouched = 5;
    const kvt::Status empty = kvt::parseInteger("", untouched);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->messageNumber(), 257001);
    EXPECT_EQ(untouched, 5);
}

TEST(KvtutilTest, IntToTextGivesEachNumberItsOwnText)
{
    EXPECT_EQ(kvt::intToText(0), "0");
    EXPECT_EQ(kvt::intToText(255), "255");
    EXPECT_EQ(kvt::intToText(256), "256");
    EXPECT_EQ(kvt::intToText(-1), "-1");
    // Both results live in one expression, so a buffer shared between calls would show the same
    // number twice.
    EXPECT_EQ("(" + kvt::intToText(-51) + ") (" + kvt::intToText(1017) + ")", "(-51) (1017)");
}

TEST(KvtutilTest, ReplaceAllNeverSearchesWhatItInserted)
{
    // The inserted x%0 holds the searched text itself; searching it again would never end.
    EXPECT_EQ(kvt::replaceAll("%0 and %0", "%0", "x%0"), "x%0 and x%0");
    EXPECT_EQ(kvt::replaceAll("aaa", "a", ""), "");
    EXPECT_EQ(kvt::replaceAll("text", "", "x"), "text");
    EXPECT_EQ(kvt::replaceChar("a/b/c", '/', '\\'), "a\\b\\c");
}

TEST(KvtutilTest, NormalizePathGivesBackslashFormAndKeepsNetworkPrefix)
{
    // Slashes turn into backslashes and runs shrink to one. A leading pair is kept only if written
    // with backslashes and followed by a name: //srv/share loses it, and a bare pair becomes a
    // single backslash.
    const struct {
        const char* path;
        const char* normal;
    } cases[] = {
        {"C:/a//b\\\\\\c", "C:\\a\\b\\c"},         {"\\\\srv//share", "\\\\srv\\share"},
        {"//srv/share", "\\srv\\share"},           {"\\\\", "\\"},
        {"/messages\\x.msg", "\\messages\\x.msg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(kvt::normalizePath(c.path), c.normal);
    }
}

TEST(KvtutilTest, FrameworkHomeStartsEmpty)
{
    EXPECT_EQ(kvt::frameworkHome(), "");
}

} // namespace
