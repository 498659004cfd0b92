#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ExtractFileExt(c.name), c.ext);
        EXPECT_EQ(ExtractFileName(c.name), c.file);
        EXPECT_EQ(ExtractFilePath(c.name), c.path);
    }
    EXPECT_EQ(ExtractFileDir("/data/roads.vkx"), "/data");
    EXPECT_EQ(ExtractFileDir("/roads.vkx"), "/");
}

TEST(SysUtilsTest, TrimAndNumbers)
{
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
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

TEST(SysUtilsTest, FilterBecomesTheToolkitsForm)
{
    EXPECT_EQ(QtFilterFromVcl("Mapping files (*.vkx)|*.vkx|Text files (*.txt)|*.txt|Any file (*.*)|*.*"),
              "Mapping files (*.vkx);;Text files (*.txt);;Any file (*.*)");
    EXPECT_EQ(QtFilterFromVcl("DWG Files|*.dwg;*.dxf"), "DWG Files (*.dwg *.dxf)");
}

} // namespace
