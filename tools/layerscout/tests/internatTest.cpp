/*
 * Checks how message files are parsed, merged and filled in with parameters. A test makes a
 * CatalogueHome, prepares the files under it and only then calls lookup(), because the first
 * lookup loads the catalogue and later ones use what was loaded. The helper turns both results, a
 * text or a status, into one string that a single comparison can check.
 */
#include "internat.h"

#include "CatalogueHome.h"

#include <gtest/gtest.h>

namespace
{

using kvt::MessageCatalogue;

// A failed lookup is marked with "status: " in front, so an error cannot pass for a message text.
std::string lookup(long number, const kvt::MessageParameters& parameters = kvt::messageParameters())
{
    RWCString text;
    if (const kvt::Status status = MessageCatalogue::lookup(number, parameters, text)) {
        return "status: " + status->text();
    }
    return text;
}

TEST(InternatTest, LinesAreSplitAtTheFirstComma)
{
    const CatalogueHome home;
    // CR LF, a lone CR and a lone LF each end a line. Blanks before the number and after the comma
    // are dropped while trailing ones stay, a leading slash skips the line, 12.0 counts as 12, and
    // the later line for 13 replaces the earlier one.
    home.writeMessages("engine.msg", "852003, Connected to %0  \r\n"
                                     "  \t 852004,,x\r\n"
                                     "\r\n"
                                     "/852005,comment\n"
                                     "12.0,abc\r"
                                     "13,a,b,c\n"
                                     "13,last wins");
    EXPECT_EQ(lookup(852003), "Connected to %0  ");
    EXPECT_EQ(lookup(852004), ",x");
    EXPECT_EQ(lookup(12), "abc");
    EXPECT_EQ(lookup(13), "last wins");
    EXPECT_EQ(lookup(852005), "status: Message #852005 is not present in the message file");
}

TEST(InternatTest, LoadErrorsReachOnlyTheFirstLookup)
{
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"abc,def", "Line `abc,def' does not have a valid message number: `abc' is not numeric"},
        {"12 no comma", "Line `12 no comma' does not have the separator character `,' in it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const CatalogueHome home;
        home.writeMessages("engine.msg", std::string("1,before\n") + c.line + "\n2,after\n");
        // The bad line ends the load: message 1 before it is kept, message 2 after it is not read.
        // The first lookup answers the load error even though it asks for message 1, which is
        // there.
        EXPECT_EQ(lookup(1), std::string("status: ") + c.error);
        EXPECT_EQ(lookup(1), "before");
        EXPECT_EQ(lookup(2), "status: Message #2 is not present in the message file");
    }
}

TEST(InternatTest, FirstListedFileWinsWhateverTheCase)
{
    const CatalogueHome home;
    home.writeMessages("c.msg", "1,from c\n2,only c\n");
    home.writeMessages("B.msg", "1,from B\n");
    home.writeMessages("a.msg", "1,from a\n");
    home.writeMessages("zz", "1,too short a name to be read\n");
    // Without regard to case the order is a, B, c; by byte value B.msg would come first. Across
    // files the first text for a number stays, whereas within one file the last one does.
    EXPECT_EQ(lookup(1), "from a");
    EXPECT_EQ(lookup(2), "only c");
}

TEST(InternatTest, SubFolderIsNoMessageFile)
{
    const CatalogueHome home;
    // A folder named old is tried as a message file and cannot be opened. The two-letter ab is
    // passed over for its length; it sorts before old and would otherwise be the one named in the
    // error.
    std::filesystem::create_directories(home.messages() / "old");
    std::filesystem::create_directories(home.messages() / "ab");
    home.writeMessages("engine.msg", "1,one\n");
    EXPECT_EQ(lookup(1), "status: Unable to open file: " + (home.messages() / "old").string() +
                             ".  Make sure the file exists and can be opened.");
}

TEST(InternatTest, MissingFolderLeavesEveryMessageAbsent)
{
    const CatalogueHome home;
    // A missing folder is no load error: the first lookup reports just the absent number.
    std::filesystem::remove_all(home.messages());
    EXPECT_EQ(lookup(123), "status: Message #123 is not present in the message file");
}

TEST(InternatTest, PlaceholdersAreFilledInListOrder)
{
    const CatalogueHome home;
    home.writeMessages("engine.msg", "5,%0 on %1 (%10) %0\n");
    kvt::MessageParameters parameters;
    // Eleven parameters, so that index 10 exists. Once %0 and %1 are filled in, the text is
    // already "s on d (d0) s" and "ten" finds no place.
    for (const char* p : {"s", "d", "2", "3", "4", "5", "6", "7", "8", "9", "ten"}) {
        parameters.insert(p);
    }
    // %1 is replaced inside %10 before %10 has its turn.
    EXPECT_EQ(lookup(5, parameters), "s on d (d0) s");
}

TEST(InternatTest, NumberPrefixWhenAskedForAtLoad)
{
    const CatalogueHome home;
    home.writeMessages("engine.msg", "852003,Connected to %0\n");
    ::setenv("VKX_MSG_NUM_OUTPUT", "", 1);
    // The variable counts as set even with an empty value, and it has to be set before this first
    // lookup loads the catalogue.
    EXPECT_EQ(lookup(852003, kvt::messageParameters("srv")), "(#852003) Connected to srv");
}

} // namespace
