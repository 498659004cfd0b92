/*
 * Checks messages that hold a code, a severity and either arguments or a free text, and that can
 * hand them on to a delegate. Setters, setArguments, clear and assign act on the message at the
 * end of the chain; setters and assign then run report() there. code(), severity() and text() read
 * from that end, so each message in the chain shows the same. The fixture wires three messages,
 * and tests that need no chain use local ones. The last test covers splitting a banner into lines.
 */
#include "tvuMessage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

std::string str(const tvtString& s)
{
    return std::string(s.c_str(), s.length());
}

// An empty list gives no arguments at all, while a list holding "" gives one empty argument; the
// text tables below tell the two apart.
std::vector<tvtString> list(std::initializer_list<const char*> texts)
{
    std::vector<tvtString> result;
    for (const char* text : texts)
        result.emplace_back(text);
    return result;
}

// Records what report() saw, the way a logging subclass would.
class RecordingMessage : public tvuMessage
{
public:
    // Reads through the public getters at the moment of the call, so the recorded values prove
    // that the setter had stored everything before it reported.
    void report() override
    {
        ++reports;
        lastCode = code();
        lastSeverity = severity();
        lastText = str(text());
    }
    int reports = 0;
    int lastCode = 0;
    int lastSeverity = 0;
    std::string lastText;
};

// column -> table -> root, as a plug-in's objects are wired
class tvuMessageTest : public ::testing::Test
{
protected:
    // column is wired first, while table still has no delegate. In the reverse order delegateTo
    // would skip table and connect column straight to root, because a message that already
    // delegates passes on its own delegate.
    void SetUp() override
    {
        ASSERT_EQ(column.delegateTo(table), &table);
        ASSERT_EQ(table.delegateTo(root), &root);
    }
    // Members are destroyed in reverse order, so column and table go before the messages their
    // delegate pointers refer to.
    RecordingMessage root;
    tvuMessage table;
    tvuMessage column;
};

TEST_F(tvuMessageTest, NewMessageIsEmpty)
{
    const tvuMessage m;
    EXPECT_EQ(m.code(), 0);
    EXPECT_EQ(m.severity(), 0);
    EXPECT_FALSE(m.isFreeText());
    EXPECT_TRUE(m.arguments().empty());
    EXPECT_EQ(m.delegate(), nullptr);
}

TEST_F(tvuMessageTest, TextWithoutArgumentsForEveryLibraryCode)
{
    struct Row {
        int code;
        const char* text;
    };
    // The expected texts are compared byte for byte, so a changed wording in the library has to be
    // changed here too. A code without a text of its own is printed as a number, negative ones and
    // 0 included.
    const Row rows[] = {
        {50, "Out of memory."},
        {51, "Invalid pointer."},
        {52, "Index out of range."},
        {60, "I/O error."},
        {61, "Does not exist."},
        {65, "File closed."},
        {66, "End of file reached."},
        {67, "No more to write."},
        {70, "Synchronization error."},
        {80, "Syntax error."},
        {81, "Invalid format."},
        {82, "Error writing OBR."},
        {83, "Error reading OBR."},
        {90, "System query failure."},
        {91, "Don't have the authority to do that."},
        {95, "Corrupted key definition."},
        {100, "No registry keys."},
        {110, "Database not enabled."},
        {111, "Not in the metadata."},
        {112, "Bad metadata."},
        {120, "No registered column."},
        {140, "Column not properly created."},
        {141, "Column already indexed."},
        {142, "Column not indexed."},
        {145, "Metadata filling failed."},
        {150, "Type mismatch."},
        {151, "Unsupported type."},
        {152, "Invalid dimension."},
        {160, "Unclean geometry."},
        {161, "Vertex on geometry."},
        {162, "Self intersecting geometry."},
        {163, "Line closed."},
        {164, "Vertex not on line."},
        {165, "Overlapping rings in polygon."},
        {166, "Invalid geometry."},
        {200, "A CLI error occured."},
        {201, "No CLI connection."},
        {202, "Invalid CLI handle."},
        {203, "Catalog not supported."},
        {210, "Error allocating a CLI environment handle."},
        {211, "Error allocating a CLI connection handle."},
        {212, "Error allocating a CLI statement handle."},
        {213, "Error freeing a CLI statement handle."},
        {215, "Can't establish a CLI connection."},
        {216, "Error CLI 2."},
        {220, "SQL error."},
        {221, "SQL error with info."},
        {222, "Can't bind a CLI parameter or column."},
        {230, "DB2 app ctl head 1."},
        {231, "DB2 app ctl heap 2."},
        {232, "DB2 app ctl heap 3."},
        {240, "Rolling back."},
        {250, "Null value not allowed."},
        {260, "No server name."},
        {261, "No catalog name."},
        {262, "No schema name."},
        {263, "No table name."},
        {264, "No column name."},
        {265, "No user name."},
        {266, "No user password."},
        {267, "No file."},
        {270, "Bad server name."},
        {271, "Bad catalog name."},
        {272, "Bad schema name."},
        {273, "Bad table name."},
        {274, "Bad column name."},
        {275, "Bad column type."},
        {280, "Bad SRID value."},
        {281, "Bad WKT SRS."},
        {282, "Bad WKT SRS."},
        {300, "DB2 error."},
        {301, "DB2 invalid locator."},
        {302, "DB2 fenced UDF."},
        {303, "DB2 locator freed."},
        // codes without a row, inside and outside the library's range
        {49, "Error code : 49"},
        {53, "Error code : 53"},
        {304, "Error code : 304"},
        {400, "Error code : 400"},
        {0, "Error code : 0"},
        {-7, "Error code : -7"},
    };
    // One message serves all rows, so each setError must fully replace what the previous row left
    // behind.
    tvuMessage m;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        m.setError(row.code);
        EXPECT_EQ(str(m.text()), row.text);
    }
}

TEST_F(tvuMessageTest, TextWithArguments)
{
    struct Row {
        int code;
        std::vector<tvtString> arguments;
        const char* text;
    };
    // The number of arguments selects the form. Code 274 names column and table with exactly two;
    // with one or three it falls back to the short form with the first argument. Code 282 uses its
    // first argument and ignores the second, and code 200 shows its argument as the entire text.
    // An empty argument still counts: code 66 with "" gives the form with the file name, not "End
    // of file reached."
    const Row rows[] = {
        {51, list({"feature"}), "Invalid feature pointer."},
        {66, list({"a.itf"}), "End of the file 'a.itf' reached."},
        {70, list({"x"}), "Synchronization error : x."},
        {151, list({"PIP/3"}), "Unsupported type 'PIP/3'."},
        {200, list({"[CLI] SQL0204N"}), "[CLI] SQL0204N"},
        {201, list({"x"}), "No CLI connection."},
        {215, list({"db1"}), "Can't establish a CLI connection to the server 'db1'."},
        {272, list({"S"}), "Bad schema name : 'S'."},
        {273, list({"T"}), "Bad table name : 'T'."},
        {274, list({"C", "T"}), "The column 'C' does not exist in the table 'T'."},
        {274, list({"C"}), "Bad column name : 'C'."},
        {274, list({"C", "T", "U"}), "Bad column name : 'C'."},
        {275, list({"C", "INT32"}), "Type mismatch for the column 'C', should be INT32."},
        {275, list({"C"}), "Bad column type : 'C'."},
        {282, list({" (PROJCS)", "unused"}), "Bad WKT SRS. (PROJCS)"},
        // single-form rows ignore their arguments
        {50, list({"x"}), "Out of memory."},
        {160, list({"x", "y"}), "Unclean geometry."},
        {53, list({"x"}), "Error code : 53"},
        // an argument is inserted as it is, never expanded again
        {151, list({"{1}{2}"}), "Unsupported type '{1}{2}'."},
        {66, list({""}), "End of the file '' reached."},
    };
    tvuMessage m;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        m.setError(row.code, row.arguments);
        EXPECT_EQ(str(m.text()), row.text);
    }
}

TEST_F(tvuMessageTest, SettersStoreSeverityArgumentsAndFreeTextFlag)
{
    // Each setter name is overloaded three times; the member pointer types pick the overload that
    // each &tvuMessage::setNote and its like refers to. Default arguments do not apply to calls
    // through such pointers, so the C string form is called with all five.
    struct Case {
        const char* name;
        void (tvuMessage::*cStrings)(int, const char*, const char*, const char*, const char*, const char*);
        void (tvuMessage::*fromList)(int, const std::vector<tvtString>&);
        void (tvuMessage::*freeText)(int, const tvtString&);
        int severity;
    };
    const Case cases[] = {
        {"note", &tvuMessage::setNote, &tvuMessage::setNote, &tvuMessage::setNote, 1},
        {"error", &tvuMessage::setError, &tvuMessage::setError, &tvuMessage::setError, 4},
        {"severe", &tvuMessage::setSevere, &tvuMessage::setSevere, &tvuMessage::setSevere, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh object per row starts with zero reports, so the count of 4 at the end matches
        // the four setter calls: C strings, six-element list, free text and empty list.
        RecordingMessage m;
        (m.*c.cStrings)(66, "a", "b", nullptr, "d", nullptr);
        EXPECT_EQ(m.code(), 66);
        EXPECT_EQ(m.severity(), c.severity);
        EXPECT_FALSE(m.isFreeText());
        EXPECT_EQ(m.arguments().size(), 2u) << "arguments end at the first null";

        (m.*c.fromList)(151, list({"1", "2", "3", "4", "5", "6"}));
        EXPECT_EQ(m.arguments().size(), 5u) << "at most five arguments";
        EXPECT_EQ(str(m.text()), "Unsupported type '1'.");

        (m.*c.freeText)(70, tvtString("whole text"));
        EXPECT_TRUE(m.isFreeText());
        EXPECT_EQ(m.code(), 70);
        EXPECT_EQ(m.severity(), c.severity);
        EXPECT_EQ(str(m.text()), "whole text");

        (m.*c.fromList)(66, list({}));
        EXPECT_FALSE(m.isFreeText()) << "a list clears the free-text flag";
        EXPECT_EQ(str(m.text()), "End of file reached.");
        EXPECT_EQ(m.reports, 4) << "report runs after every setter";
    }
}

TEST_F(tvuMessageTest, ListAfterFreeTextGivesTheTableText)
{
    tvuMessage m;
    m.setError(42, tvtString("Something went wrong"));
    // A free-text flag left over from the first error would keep text() from looking up code 151.
    m.setError(151, list({"LINE"}));
    EXPECT_EQ(str(m.text()), "Unsupported type 'LINE'.");
}

TEST_F(tvuMessageTest, SetArgumentsAndClear)
{
    RecordingMessage m;
    m.setSevere(66);
    // The arguments complete the code set before: code 66 stays and its text changes from "End of
    // file reached." to the form with a name. The null ends the list, so the third value is
    // dropped.
    m.setArguments("x.itf", nullptr, "ignored");
    EXPECT_EQ(m.arguments().size(), 1u);
    EXPECT_EQ(str(m.text()), "End of the file 'x.itf' reached.");
    EXPECT_EQ(m.reports, 1) << "setArguments is not a report";

    // Free text is set first so that clear has a raised flag to reset.
    m.setError(1, tvtString("free"));
    m.clear();
    EXPECT_EQ(m.code(), 0);
    EXPECT_EQ(m.severity(), 0);
    EXPECT_FALSE(m.isFreeText());
    EXPECT_TRUE(m.arguments().empty());
}

TEST_F(tvuMessageTest, SetterLandsAtTheEndAndEveryMessageShowsIt)
{
    // The call passes from column through table to root, which stores the data and reports once;
    // the messages on the way do not report on their own account.
    column.setError(273, "T1");
    EXPECT_EQ(root.reports, 1);
    EXPECT_EQ(root.lastCode, 273);
    EXPECT_EQ(root.lastText, "Bad table name : 'T1'.");
    // arguments() shows the list a message holds itself and does not follow the chain, unlike
    // code(), severity() and text() below.
    EXPECT_TRUE(column.arguments().empty()) << "nothing is stored on the way";
    const tvuMessage* chain[] = {&column, &table, &root};
    for (const tvuMessage* m : chain) {
        EXPECT_EQ(m->code(), 273);
        EXPECT_EQ(m->severity(), 4);
        EXPECT_EQ(str(m->text()), "Bad table name : 'T1'.");
    }
}

TEST_F(tvuMessageTest, FreeTextErrorOnADelegatedMessageRecordsSeverity4AtTheDelegate)
{
    column.setError(5, tvtString("[CLI] failure"));
    EXPECT_EQ(root.severity(), 4);
    // The flag is asked of root, where the text is stored, and the text of table, to show that the
    // middle of the chain reaches it too.
    EXPECT_TRUE(root.isFreeText());
    EXPECT_EQ(str(table.text()), "[CLI] failure");
}

TEST_F(tvuMessageTest, ClearAndArgumentsActAtTheEnd)
{
    column.setNote(66);
    // Must follow the setter: the name is added to the note that root already holds.
    column.setArguments("a.itf");
    EXPECT_EQ(str(root.text()), "End of the file 'a.itf' reached.");
    column.clear();
    EXPECT_EQ(root.code(), 0);
    EXPECT_TRUE(root.arguments().empty());
}

// In a closed chain a setter would be handed on without end. Both ways of wiring therefore check
// where the new link would lead, and on refusal return null and leave the existing delegates as
// they are.
TEST_F(tvuMessageTest, DelegateWhoseChainLeadsBackIsRefused)
{
    tvuMessage other;
    EXPECT_EQ(root.delegateTo(column), nullptr) << "column hands on table, whose chain ends in root";
    EXPECT_EQ(root.delegateTo(table), nullptr) << "table hands on root itself";
    EXPECT_EQ(table.delegateTo(column), nullptr);
    EXPECT_EQ(other.delegateTo(other), nullptr) << "a message is not its own delegate";
    EXPECT_EQ(column.attach(root), nullptr) << "root would delegate to column, whose chain ends in root";
    EXPECT_EQ(root.attach(root), nullptr);
    EXPECT_EQ(root.delegate(), nullptr) << "a refused message stays unchanged";
    EXPECT_EQ(table.delegate(), &root);
    EXPECT_EQ(other.delegate(), nullptr);

    column.setError(52); // and setters still end
    EXPECT_EQ(root.code(), 52);
}

TEST_F(tvuMessageTest, DelegateToAMessageThatDelegatesTakesItsDelegate)
{
    tvuMessage cell;
    // One step is skipped, not the whole chain: column passes on its direct delegate table,
    // although table itself leads to root. From then on cell no longer depends on how column is
    // wired.
    EXPECT_EQ(cell.delegateTo(column), &table);
    EXPECT_EQ(cell.delegate(), &table);
}

TEST_F(tvuMessageTest, AttachMakesThisMessageTheOthersDelegate)
{
    tvuMessage adapter;
    // attach wires in the opposite direction to delegateTo: the argument becomes the one that
    // hands on, and it is also what is returned. root can serve adapter and table at the same
    // time.
    EXPECT_EQ(root.attach(adapter), &adapter);
    EXPECT_EQ(adapter.delegate(), &root);
    adapter.setNote(42, "v1.1 build 19");
    EXPECT_EQ(root.lastCode, 42);
    EXPECT_EQ(root.lastSeverity, 1);
}

TEST_F(tvuMessageTest, CopyAssignmentNeverClosesAChain)
{
    tvuMessage copy;
    // Assignment copies the delegate pointer as well, so copy joins the chain beside table instead
    // of delegating to it.
    copy = table;
    EXPECT_EQ(copy.delegate(), &root);

    // The cast picks the assignment of the base class, since table is a plain tvuMessage and not a
    // RecordingMessage. Copied as it is, table's delegate would make root point to itself, so it
    // is left out here.
    static_cast<tvuMessage&>(root) = table; // table delegates to root: root must not delegate to itself
    EXPECT_EQ(root.delegate(), nullptr);
    column.setError(61);
    EXPECT_EQ(root.code(), 61);
}

TEST_F(tvuMessageTest, AssignCopiesWhatTheOtherShowsAtTheEndOfItsChain)
{
    tvuMessage source;
    tvuMessage end;
    source.delegateTo(end);
    // The data lands in end; source holds none of it itself, so assign has to follow the chain to
    // find it.
    source.setError(274, "C", "T");

    RecordingMessage target;
    target.assign(source);
    EXPECT_EQ(target.reports, 1);
    EXPECT_EQ(target.code(), 274);
    EXPECT_EQ(target.severity(), 4);
    EXPECT_EQ(str(target.text()), "The column 'C' does not exist in the table 'T'.");

    // Set directly at the end, past source, yet the next assign from source picks it up, free-text
    // flag included.
    end.setNote(1, tvtString("free text"));
    target.assign(source);
    EXPECT_TRUE(target.isFreeText());
    EXPECT_EQ(str(target.text()), "free text");
}

TEST_F(tvuMessageTest, AssignToADelegatedMessageAssignsItsDelegate)
{
    tvuMessage source;
    source.setSevere(165);

    // Both ends are resolved: source is its own end, and column leads to root, which takes over
    // the content and reports once.
    column.assign(source);
    EXPECT_EQ(root.code(), 165);
    EXPECT_EQ(root.severity(), 6);
    EXPECT_EQ(root.reports, 1);

    // column and table both end at root, so source and target are one object. The call returns
    // without a report, and the count stays at 1.
    column.assign(table); // the same message at both ends: nothing to copy
    EXPECT_EQ(root.code(), 165);
    EXPECT_EQ(root.reports, 1);
}

// A banner reaches the log line by line without its frame of asterisks; what it says stays whole.
TEST(tvBannerLinesTest, ABannerIsItsLinesWithoutTheFrame)
{
    // Asterisks and blanks go from both ends of a line, those inside stay: "***** Title *****"
    // becomes "Title", while "Reads *.sqd files." keeps its asterisk. A line with nothing left,
    // such as a border or a blank line, is dropped, so a banner made of frame alone yields an
    // empty list. The carriage return before a newline goes as well.
    const struct {
        const char* name;
        const char* banner;
        std::vector<std::string> lines;
    } cases[] = {
        {"a title box", "\n\n***********\n***** Title *****\n***********\n\nVersion 1.0\n",
         {"Title", "Version 1.0"}},
        {"a framed line with blanks", "*      SICAD reader/writer      *\r\nReads *.sqd files.\n",
         {"SICAD reader/writer", "Reads *.sqd files."}},
        {"no frame", "  one line  ", {"one line"}},
        {"nothing", "\n*****\n \n", {}},
    };
    // Comparing whole vectors also catches surplus, missing or reordered lines.
    for (const auto& c : cases)
        EXPECT_EQ(tvBannerLines(c.banner), c.lines) << c.name;
}

} // namespace
