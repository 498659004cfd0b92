/*
 * Checks how a status builds its location trail and how numbered messages become statuses, both
 * with and without an entry in the message file. The tests that look messages up create a
 * CatalogueHome first, and one writes an engine.msg through it. Expected texts and trails are
 * mostly exact strings, so a change of format shows up here.
 */
#include "statinfo.h"

#include "CatalogueHome.h"

#include <gtest/gtest.h>

namespace
{

using kvt::StatusInfo;

TEST(StatusInfoTest, LocationTrailReadsFromOutermostToInnermost)
{
    StatusInfo status(16, "t", "", 10, "a.cpp");
    EXPECT_EQ(status.location(), "(a.cpp:10)");
    status.addLocation("", 20, "b.cpp");
    EXPECT_EQ(status.location(), "(b.cpp:20) - (a.cpp:10)");
    // An entry without a file name shows its text alone, while the entries above, with empty text,
    // show only file and line.
    status.addLocation("outer", 0, nullptr);
    EXPECT_EQ(status.location(), "outer - (b.cpp:20) - (a.cpp:10)");
    EXPECT_EQ(status.messageNumber(), 0);
}

TEST(StatusInfoTest, FromMessageCarriesTextNumberAndCallerPosition)
{
    const CatalogueHome home;
    home.writeMessages("engine.msg", "852001,No connection to %0 is registered\n");
    const kvt::Status status = StatusInfo::fromMessage(852001, 7, "c.cpp", kvt::messageParameters("inst"));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->code(), 16);
    EXPECT_EQ(status->text(), "No connection to inst is registered");
    EXPECT_EQ(status->messageNumber(), 852001);
    EXPECT_EQ(status->location(), "(c.cpp:7)");
}

TEST(StatusInfoTest, FromMessageOfMissingNumberIsTheCataloguesStatus)
{
    const CatalogueHome home;
    const kvt::Status status = StatusInfo::fromMessage(4711, 7, "c.cpp", kvt::messageParameters());
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text(), "Message #4711 is not present in the message file");
    EXPECT_EQ(status->messageNumber(), 0);
    // Only the file names are compared, not the library's own line numbers, so edits there do not
    // break the test; rfind from position 0 is a starts-with check.
    EXPECT_EQ(status->location().rfind("(statinfo.cpp:", 0), 0u);
    EXPECT_NE(status->location().find(" - (internat.cpp:"), std::string::npos);
    EXPECT_EQ(kvt::messageText(4711, kvt::messageParameters()), status->text());
}

TEST(StatusInfoTest, MessageParametersKeepArgumentOrder)
{
    EXPECT_EQ(kvt::messageParameters().entries(), 0u);
    EXPECT_GE(kvt::messageParameters().capacity(), 64u);
    EXPECT_EQ(kvt::messageParameters("a")[0], "a");
    const auto four = kvt::messageParameters("s", "d", "i", "u");
    ASSERT_EQ(four.entries(), 4u);
    // The letters differ, so a swapped argument changes the joined string.
    EXPECT_EQ(four[0] + four[1] + four[2] + four[3], "sdiu");
}

} // namespace
