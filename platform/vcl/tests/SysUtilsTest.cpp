/*
 * Pins down the string helpers with tables of inputs and expected results: splitting file names,
 * trimming, parsing and formatting numbers, and turning a dialog filter into the toolkit's form.
 * The loops name the current input with SCOPED_TRACE, so a failure shows which row broke.
 */
#include "vcl/SysUtils.h"
#include "vcl/Dialogs.h"

#include <gtest/gtest.h>

using namespace vcl;

namespace {

TEST(SysUtilsTest, FileNamePartsAcceptBothSeparators)
{
    struct Case {
        QString name, ext, file, path;
    } cases[] = {
        {"/data/roads.VKX", ".VKX", "roads.VKX", "/data/"},
        {"C:\\OUT\\MAP.GIF", ".GIF", "MAP.GIF", "C:\\OUT\\"},
        {"/data.d/readme", "", "readme", "/data.d/"},
        {"plain", "", "plain", ""},
        {"archive.tar.gz", ".gz", "archive.tar.gz", ""},
    };
    // The extension keeps its dot and its case, starts at the last dot, and is empty when that dot
    // belongs to a folder, as in /data.d/readme.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ExtractFileExt(c.name), c.ext);
        EXPECT_EQ(ExtractFileName(c.name), c.file);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
    }
    EXPECT_EQ(ExtractFileDir("/data/roads.vkx"), "/data");
    // The root folder keeps its separator, while /data/roads.vkx loses the one before the name.
    EXPECT_EQ(ExtractFileDir("/roads.vkx"), "/");
}

TEST(SysUtilsTest, TrimAndNumbers)
{
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    // Starts at 7 so that reading -1 proves the parser wrote it.
    int value = 7;
    EXPECT_TRUE(TryStrToInt(" -1 ", value));
    EXPECT_EQ(value, -1);
    for (const char* bad : {"", "12px", "1.5", "0x10"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TryStrToInt(bad, value));
    }
    EXPECT_EQ(StrToIntDef("abc", 140), 140);
    EXPECT_TRUE(SameText("Vkx", "VKX"));
}

TEST(SysUtilsTest, FloatsInTheGeneralFormatAndBack)
{
    struct Case {
        long double value;
        int precision;
        const char* text;
    } cases[] = {
        {0.1L, 18, "0.1"},
        {-3, 18, "-3"},
        {99999999.9L, 18, "99999999.9"},
        {1.0L / 3, 18, "0.333333333333333333"},
        {1.0L / 3, 15, "0.333333333333333"},
        {123456789012345678.0L, 18, "123456789012345678"},
        {1e18L, 18, "1E18"},
        {1.7e308L, 18, "1.7E308"},
        {-1.7e308L, 18, "-1.7E308"},
        {0.00001L, 18, "0.00001"},
        {0.000001L, 18, "1E-6"},
        {0, 18, "0"},
        {-0.0L, 18, "0"},
    };
    // At 18 digits 123456789012345678 still fits in plain notation, while 1E18 would need 19 and
    // takes an exponent; at the small end 0.00001 stays plain and 0.000001 becomes 1E-6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStrGeneral(c.value, c.precision), c.text);
    }
    long double value = 0;
    EXPECT_TRUE(TryStrToFloat(" 1e3 ", value));
    EXPECT_EQ(value, 1000.0L);
    EXPECT_TRUE(TryStrToFloat("+2.5", value));
    EXPECT_EQ(value, 2.5L);
    // Trailing characters, lone signs, a decimal comma and the words inf and nan must be refused,
    // though strtold would accept the last two.
    for (const char* bad : {"", "-", ".", "1,5", "abc", "inf", "nan", "1.5x", "+-1"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TryStrToFloat(bad, value));
    }
}

TEST(SysUtilsTest, FilterBecomesTheToolkitsForm)
{
    EXPECT_EQ(QtFilterFromVcl("Mapping files (*.vkx)|*.vkx|Text files (*.txt)|*.txt|Any file (*.*)|*.*"),
              "Mapping files (*.vkx);;Text files (*.txt);;Any file (*.*)");
    EXPECT_EQ(QtFilterFromVcl("DWG Files|*.dwg;*.dxf"), "DWG Files (*.dwg *.dxf)");
    // Bare patterns, as a mapping file's FileName argument gives them, are an entry of their own.
    EXPECT_EQ(QtFilterFromVcl("*.tfm"), "*.tfm (*.tfm)");
    EXPECT_EQ(QtFilterFromVcl("*.dgn;*.dxf"), "*.dgn *.dxf (*.dgn *.dxf)");
    EXPECT_EQ(QtFilterFromVcl("DWG Files|*.dwg|*.dxf"), "DWG Files (*.dwg);;*.dxf (*.dxf)");
    EXPECT_EQ(QtFilterFromVcl(""), "");
}

} // namespace
