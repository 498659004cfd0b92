/*
 * Checks how TSMemo counts its lines, places its caret and scrolls, with a fresh memo in each
 * test. Lines are numbered from 0, and LineStart turns such a number into the text position that
 * the selection and the cursor work with.
 */
#include "Tsmcode.h"

#include "vcl/testing/QtTestApp.h"

#include <gtest/gtest.h>

#include <QScrollBar>

namespace {

TEST(TsmcodeTest, LinesCountAsTheFormLibraryCountsThem)
{
    TSMemo memo;
    EXPECT_EQ(memo.LineCount(), 0);
    memo.AddLine("");
    EXPECT_EQ(memo.LineCount(), 1) << "an empty line is a line";
    memo.AddLine("second");
    EXPECT_EQ(memo.Lines(), QStringList({"", "second"}));
    memo.AddLine("");
    EXPECT_EQ(memo.Lines(), QStringList({"", "second", ""}));
    memo.ClearLines();
    EXPECT_EQ(memo.LineCount(), 0);
    memo.AddLine("only");
    EXPECT_EQ(memo.Lines(), QStringList({"only"}));
}

TEST(TsmcodeTest, CaretLineFollowsTheSelectionAndIsClamped)
{
    TSMemo memo;
    for (const char* line : {"zero", "one", "two"})
        memo.AddLine(line);
    memo.SetSel(memo.LineStart(1) + 2, 5);
    EXPECT_EQ(memo.SelText(), "e\ntwo");
    EXPECT_EQ(memo.CaretLine(), 1);
    EXPECT_EQ(memo.RememberedCaretLine(), 1);
    struct Case {
        int asked, expected;
    } cases[] = {{-5, 0}, {2, 2}, {99, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        memo.SetCaretLine(c.asked);
        EXPECT_EQ(memo.CaretLine(), c.expected);
        EXPECT_FALSE(memo.textCursor().hasSelection());
        EXPECT_EQ(memo.textCursor().position(), memo.LineStart(c.expected));
    }
}

TEST(TsmcodeTest, ScrollLinesMovesByLinesAndReportsScrolling)
{
    TSMemo memo;
    memo.resize(200, 100);
    for (int i = 0; i < 100; ++i)
        memo.AddLine(QString("line %1").arg(i));
    memo.show();
    int scrolled = 0;
    memo.OnVScroll = [&] { ++scrolled; };
    // Far more lines than there are, upwards: the value stops at 0, which makes the next step end
    // at exactly 40.
    memo.ScrollLines(0, -32767);
    EXPECT_EQ(memo.verticalScrollBar()->value(), 0);
    memo.ScrollLines(0, 40);
    EXPECT_EQ(memo.verticalScrollBar()->value(), 40);
    EXPECT_EQ(scrolled, 1);
}

} // namespace
