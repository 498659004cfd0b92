/*
 * Checks how GUI lines become a list of items, from the small steps that walk a line up to the
 * choice of which arguments are asked at all. The steps share one position that each moves on, so
 * they work only in the order of the line: kind, name, filter where the kind has one, caption. A
 * line that breaks off early gives a message box and no item, and an argument the macro list
 * already names is dropped without one.
 */
#include "Guiclass.h"

#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// The fields expected of one item, as plain literals so that the tables below stay short. Value is
// not among them, since it is blank after parsing.
struct ParsedItem {
    unsigned char kind;
    const char* name;
    const char* filter;
    const char* caption;
};

TUserGuiList parse(const QStringList& lines, const QStringList& macros = {}, QString* title = nullptr)
{
    TUserGuiList items;
    QString scratch;
    // Both sides of the choice are variables, so the parser gets a reference to one of them and a
    // TITLE line writes through to the caller's string. Without a title pointer the result goes to
    // scratch and is dropped.
    BuildUserGuiList(TStringList(lines), TStringList(macros), title ? *title : scratch, items);
    return items;
}

} // namespace

TEST(GuiclassTest, ParserStepsWalkOneBasedPositions)
{
    const QString line = "GUI \t Text  NAME  a caption ";
    // Positions count from 1, so 4 is the blank after "GUI". Blanks and the tab fill 4 to 6 and
    // "Text" starts at 7; reading it stops at 11, on the blank behind it and not past it.
    int pos = 4;
    SkipBlanks(line, pos);
    EXPECT_EQ(pos, 7);
    QString token;
    ReadToken(line, token, pos);
    EXPECT_EQ(token, "Text");
    EXPECT_EQ(pos, 11);
    SkipBlanks(line, pos);
    QString name;
    ReadToken(line, name, pos);
    SkipBlanks(line, pos);
    QString rest;
    ReadRest(line, rest, pos);
    EXPECT_EQ(name, "NAME");
    // The rest is taken as it stands, with inner and trailing blanks. The position then is one
    // past the last character, which the steps below must bear.
    EXPECT_EQ(rest, "a caption ");
    EXPECT_EQ(pos, int(line.size()) + 1);

    // At the end of the line every step finds nothing.
    QString none;
    SkipBlanks(line, pos);
    ReadToken(line, none, pos);
    ReadRest(line, none, pos);
    EXPECT_TRUE(none.isEmpty());
}

TEST(GuiclassTest, EveryKindOfArgumentIsParsed)
{
    // Beside the kinds, the table fixes that keywords match in any case, that Choice means the
    // same as PICKLIST, that tabs part words as blanks do, and that kinds without a filter get the
    // word "Empty".
    struct Case {
        const char* line;
        ParsedItem expected;
    } cases[] = {
        {"GUI FILENAME SourceFile *.dgn Source DGN File:",
         {gkFileName, "SourceFile", "*.dgn", "Source DGN File:"}},
        {"GUI PICKLIST UNITS Metres%Feet Units:", {gkPickList, "UNITS", "Metres%Feet", "Units:"}},
        {"GUI Choice MODE fast%slow Run mode:", {gkPickList, "MODE", "fast%slow", "Run mode:"}},
        {"gui\ttext\tNAME\t  Your  name:", {gkText, "NAME", "Empty", "Your  name:"}},
        {"GUI Password PW Password:", {gkPassword, "PW", "Empty", "Password:"}},
        {"GUI DirName OUTDIR Output folder:", {gkDirName, "OUTDIR", "Empty", "Output folder:"}},
        {"GUI COORDSYS CS Coordinate system:", {gkCoordSys, "CS", "Empty", "Coordinate system:"}},
        {"GUI Float TOL Tolerance:", {gkFloat, "TOL", "Empty", "Tolerance:"}},
        {"GUI INTEGER COUNT Count:", {gkInteger, "COUNT", "Empty", "Count:"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A new scripted interface for each line, so a box from one case cannot be counted in the
        // next.
        test::ScriptedUi ui;
        const TUserGuiList items = parse({c.line});
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].Kind, c.expected.kind);
        EXPECT_EQ(items[0].Name, c.expected.name);
        EXPECT_EQ(items[0].Filter, c.expected.filter);
        EXPECT_EQ(items[0].Caption, c.expected.caption);
        EXPECT_EQ(items[0].Value, "");
        EXPECT_TRUE(ui.messages.empty());
    }
}

TEST(GuiclassTest, MalformedLinesAreBypassedWithTheirBoxes)
{
    // The message names the first part that is missing. "GUI FILENAME SourceFile" lacks the
    // filter, which comes before the caption, while "GUI TEXT NAME" has no filter to miss and
    // lacks the caption. The kind is quoted as it was typed.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"GUI", "GUI line encountered with NO control type!  Bypassing this item."},
        {"GUI  \t ", "GUI line encountered with NO control type!  Bypassing this item."},
        {"GUI Text", "No variable name given for control of type Text!  Bypassing this item."},
        {"GUI FILENAME SourceFile", "No filter given for control of type FILENAME!  Bypassing this item."},
        {"GUI PickList UNITS  ", "No filter given for control of type PickList!  Bypassing this item."},
        {"GUI TEXT NAME", "No caption given for control of type TEXT!  Bypassing this item."},
        {"GUI SLIDER X caption", "Unknown control type SLIDER!  Bypassing this item."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::ScriptedUi ui;
        // The lines around the bad one are still taken.
        const TUserGuiList items = parse({"GUI TEXT A First:", c.line, "GUI TEXT B Second:"});
        ASSERT_EQ(items.size(), 2u);
        EXPECT_EQ(items[0].Name, "A");
        EXPECT_EQ(items[1].Name, "B");
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].type, TMsgDlgType::mtInformation);
        EXPECT_EQ(ui.messages[0].buttons, TMsgDlgButtons(mbOK));
    }
}

TEST(GuiclassTest, TitleLineSetsTheFormTitleAndAsksNothing)
{
    test::ScriptedUi ui;
    QString title = "old";
    const TUserGuiList items = parse({"GUI TITLE   Convert  roads ", "GUI TEXT A First:"}, {}, &title);
    // Blanks before the title are skipped; the double blank inside and the one at the end are
    // kept.
    EXPECT_EQ(title, "Convert  roads ");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(GuiclassTest, ArgumentsTheMacroListSetsAreLeftOut)
{
    test::ScriptedUi ui;
    const QStringList lines = {"GUI TEXT DestDataset Output:", "GUI TEXT Foo Caption",
                               "GUI TEXT bar Bar:", "GUI TEXT Kept Kept:"};
    // "Foo" stands only as a value; "BAR" is a name after an earlier value "bar" and counts.
    const QStringList macros = {"SourceDataset", "in", "DESTDATASET", "out", "X",
                                "Foo",           "Y",  "bar",         "BAR", "1"};
    // Names stand at the even indexes, counted from 0. DestDataset meets DESTDATASET at index 2,
    // so case does not matter, and Foo is found only at index 5, which is a value.
    const TUserGuiList items = parse(lines, macros);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Name, "Foo");
    EXPECT_EQ(items[1].Name, "Kept");
}

TEST(GuiclassTest, MacroListValueLooksAtNamesOnly)
{
    // The pairs are A with "B", B with "two", and C with no value. The search for "b" must pass
    // over index 1, where "B" is a value, and stop at index 2.
    const TStringList macros(QStringList{"A", "B", "B", "two", "C"});
    EXPECT_EQ(MacroListValue(macros, "b"), QString("two"));
    EXPECT_EQ(MacroListValue(macros, "a"), QString("B"));
    // A last name without a value counts as set, to an empty text. That differs from a name not
    // found, which gives no value at all.
    EXPECT_EQ(MacroListValue(macros, "C"), QString(""));
    EXPECT_FALSE(MacroListValue(macros, "two").has_value());
    EXPECT_FALSE(MacroListSets(macros, "two"));
}
