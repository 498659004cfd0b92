/*
 * Checks the mapping-file scan, which sorts the lines of a text into GuiLines and DefaultMacros.
 * The tests feed it either a temporary file written by scanText or a ready list of lines, and
 * compare the two result lists in order. A file that cannot be opened must raise EFileError.
 */
#include "MapScan.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vcl;

namespace {

TMappingFileScan scanText(const QByteArray& text)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("map.vkx");
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    // Closing writes out the buffered bytes, so the scan, which opens the file by its name, sees
    // the whole text.
    file.close();
    return ScanMappingFileText(name);
}

} // namespace

TEST(MapScanTest, GuiLinesAreTakenWholeInTheirOrder)
{
    const TMappingFileScan scan = scanText("READER_TYPE IGDS\n"
                                           "  GUI TEXT A Name  \n"
                                           "gui\tfilename F *.dgn File:\n"
                                           "GUIDE not an argument\n"
                                           "GUI\n"
                                           "# GUI TEXT commented out\n"
                                           "Gui Title  Roads\n");
    // The keyword matches in any letter case and may end at a tab. Blanks around a line go, but
    // the double blank inside "Gui Title  Roads" stays. GUIDE, a bare GUI and the # line add
    // nothing.
    EXPECT_EQ(scan.GuiLines.Items(),
              QStringList({"GUI TEXT A Name", "gui\tfilename F *.dgn File:", "Gui Title  Roads"}));
    EXPECT_EQ(scan.DefaultMacros.Count(), 0);
}

TEST(MapScanTest, DefaultMacroLinesGiveNameAndValue)
{
    struct Case {
        const char* line;
        const char* name;
        const char* value;
    } cases[] = {
        {"DEFAULT_MACRO  NAME  some value", "NAME", "some value"},
        {"DEFAULT_MACRO NAME", "NAME", ""},
        {"default_macro UNITS Feet  ", "UNITS", "Feet"},
        {"\tDEFAULT_MACRO A b\tc", "A", "b\tc"},
        // Only blanks separate the name: a tab stays inside it.
        {"DEFAULT_MACRO A\tb c", "A\tb", "c"},
        {"DEFAULT_MACRO", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A macro line gives two items, name then value, even when the value or both are missing.
        const TMappingFileScan scan = ScanMappingFileLines(TStringList(QStringList{c.line}));
        EXPECT_EQ(scan.DefaultMacros.Items(), QStringList({c.name, c.value}));
    }
}

TEST(MapScanTest, EveryLineEndSplitsTheFile)
{
    for (const QByteArray& end : {QByteArray("\n"), QByteArray("\r\n"), QByteArray("\r")}) {
        SCOPED_TRACE(end.toStdString());
        // The last line has no line end and must still be scanned.
        const TMappingFileScan scan =
            scanText("GUI TEXT A First:" + end + "DEFAULT_MACRO A x" + end + "GUI TEXT B Second:");
        EXPECT_EQ(scan.GuiLines.Items(), QStringList({"GUI TEXT A First:", "GUI TEXT B Second:"}));
        EXPECT_EQ(scan.DefaultMacros.Items(), QStringList({"A", "x"}));
    }
}

TEST(MapScanTest, UnreadableFileThrowsNamingIt)
{
    try {
        ScanMappingFileText("/no/such/map.vkx");
        FAIL() << "no error";
    } catch (const EFileError& error) {
        EXPECT_NE(std::string(error.what()).find("/no/such/map.vkx"), std::string::npos) << error.what();
    }
}
