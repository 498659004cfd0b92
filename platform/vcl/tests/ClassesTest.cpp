/*
 * Checks the text forms of TStringList: comma text, line text and files, along with case-blind
 * searching and sorting. Most tests build a list, convert it and compare the exact characters or
 * items. The comma text and file tests also read the result back to show that nothing is lost.
 */
#include "vcl/Classes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using vcl::TStringList;

namespace {

TEST(ClassesTest, CommaTextQuotesWhatWouldBreakAnItem)
{
    // Blanks, tabs, commas and quotes force quoting, and an inner quote is doubled. An empty item
    // is written as nothing, hence the leading comma in the fourth case.
    struct Case {
        QStringList items;
        QString text;
    } cases[] = {
        {{"_EXPAND_BLOCKS", "yes"}, "_EXPAND_BLOCKS,yes"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"say \"hi\"", "x,y"}, "\"say \"\"hi\"\"\",\"x,y\""},
        {{"", "tab\there", "end"}, ",\"tab\there\",end"},
        {{}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TStringList(c.items).CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(back.Items(), c.items);
    }
}

TEST(ClassesTest, CommaTextReadsBlanksAsSeparatorsOutsideQuotes)
{
    TStringList list;
    // Blanks around an item vanish, and a blank between a and b separates them. Two commas enclose
    // an empty item, but the comma at the end adds none.
    list.SetCommaText(" a b,,\"c d\" , e,");
    EXPECT_EQ(list.Items(), QStringList({"a", "b", "", "c d", "e"}));
}

TEST(ClassesTest, TextSplitsEveryLineEndAndWritesCrLf)
{
    TStringList list;
    // CRLF counts as one line end, so the two after "four" give a single empty item.
    list.SetText("one\r\ntwo\nthree\rfour\r\n\r\nsix");
    EXPECT_EQ(list.Items(), QStringList({"one", "two", "three", "four", "", "six"}));
    // Every item gets a line end, the last one included.
    EXPECT_EQ(TStringList({"a", ""}).Text(), "a\r\n\r\n");
}

TEST(ClassesTest, IndexOfIgnoresCaseAndSortedListsPlaceItems)
{
    TStringList list({"Alpha", "beta"});
    EXPECT_EQ(list.IndexOf("BETA"), 1);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.SetSorted(true);
    list.Add("ALPHA2");
    list.Add("aardvark");
    // Case is ignored when placing: by character code "ALPHA2" would precede "Alpha", and
    // "aardvark" would come last.
    EXPECT_EQ(list.Items(), QStringList({"aardvark", "Alpha", "ALPHA2", "beta"}));
}

TEST(ClassesTest, FilesRoundTripAndFailuresNameTheFile)
{
    const QString file =
        QDir::tempPath() + "/classes_test_" + QString::number(QCoreApplication::applicationPid()) + ".txt";
    TStringList({"first", "zweite Zeile äö"}).SaveToFile(file);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    // Files are UTF-8 without a byte order mark, so ä takes the two bytes c3 a4.
    EXPECT_EQ(raw.readAll(), QByteArray("first\r\nzweite Zeile \xc3\xa4\xc3\xb6\r\n"));
    TStringList back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Items(), QStringList({"first", "zweite Zeile äö"}));
    QFile::remove(file);
    try {
        back.LoadFromFile(file);
        FAIL() << "a missing file must throw";
    } catch (const vcl::EFileError& e) {
        EXPECT_NE(std::string(e.what()).find(file.toStdString()), std::string::npos);
    }
    // The parent folder does not exist and is not created.
    EXPECT_THROW(back.SaveToFile("/nonexistent-folder/x.txt"), vcl::EFileError);
}

} // namespace
