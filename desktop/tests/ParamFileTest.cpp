/*
 * Checks the texts handed to the engine and the temporary files that carry them. A TParameterFile
 * becomes MACRO, INCLUDE and extra lines, and a TGenerationRequest becomes one Generate line; in
 * both cases secret values are taken out and returned as input for the engine's standard input.
 * The refusal functions look at the same data and return an empty text when it can be written. The
 * ParamFileTest fixture points TMPDIR at its own folder, so tests can check where files land and
 * with which mode.
 */
#include "ParamFile.h"
#include "RunFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace vcl;

namespace {

// Reads without text translation, so a CR LF in the file comes back as these two bytes and can be
// compared exactly.
QByteArray contentsOf(const QString& name)
{
    QFile file(name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

unsigned modeOf(const QString& name)
{
    struct stat info {};
    EXPECT_EQ(stat(name.toLocal8Bit().constData(), &info), 0);
    // The mask drops the file type and keeps the permission bits: a regular file of mode 0100600
    // gives 0600.
    return info.st_mode & 0777;
}

// Temporary files land in a folder of the test's own.
class ParamFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // folder_ is a member and so exists before this runs; it was itself made under the earlier
        // TMPDIR, which TearDown puts back.
        saved_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", folder_.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TMPDIR", saved_); }

    QTemporaryDir folder_;
    QByteArray saved_;
};

} // namespace

TEST_F(ParamFileTest, MacrosIncludeAndExtraLinesEachEndInCrLf)
{
    TParameterFile file;
    // Macros holds names and values in turn, so these eight items are four macros.
    file.Macros = TStringList(QStringList{"_EXPAND_BLOCKS", "yes", "SourceDataset", "/data/my roads.dwg",
                                          "DestDataset", "", "NAME", "  two  blanks "});
    file.MappingFile = "/maps/dwg 2 dgn.vkx";
    file.ExtraLines = TStringList(QStringList{"DWG_IDs \"a\" \"b\" ", "FACTORY_DEF *  TeeFactory"});
    // The order is macros, then the include, then the extra lines. One blank follows the macro
    // name and the value comes after it untouched: an empty value leaves "DestDataset " with its
    // blank, and "  two  blanks " gives three blanks after NAME.
    EXPECT_EQ(ParameterFileText(file), "MACRO _EXPAND_BLOCKS yes\r\n"
                                       "MACRO SourceDataset /data/my roads.dwg\r\n"
                                       "MACRO DestDataset \r\n"
                                       "MACRO NAME   two  blanks \r\n"
                                       "INCLUDE /maps/dwg 2 dgn.vkx\r\n"
                                       "DWG_IDs \"a\" \"b\" \r\n"
                                       "FACTORY_DEF *  TeeFactory\r\n");
    EXPECT_EQ(ParameterFileRefusal(file), "");

    const QString name = WriteParameterFile(file);
    EXPECT_EQ(contentsOf(name), ParameterFileText(file).toUtf8());
    EXPECT_EQ(modeOf(name), 0600u) << "a parameter file may hold a password";
    EXPECT_TRUE(QFileInfo(name).fileName().startsWith("vkx"));
    EXPECT_TRUE(name.endsWith(".tmp"));
    // The file must lie directly in the folder TMPDIR names, not in a subfolder.
    EXPECT_EQ(QFileInfo(name).absolutePath(), QFileInfo(folder_.path()).absoluteFilePath());
}

// A macro with a secret name (PASSWORD or PASSWD in it, or _PWD at its end) is no line of the file:
// the engine reads it on its standard input, and a comment line stands in its place.
TEST_F(ParamFileTest, SecretMacrosGoToStandardInputAndTheFileNamesThemOnly)
{
    TParameterFile file;
    // The secret names match in any letter case, as _TV_WR_Password and Dest_passwd show. DB_PWD
    // is secret by its ending, while PWD_HINT has PWD at its start and stays an ordinary macro.
    file.Macros = TStringList(QStringList{"_TV_WR_Server", "GIS", "_TV_WR_Password", "pw 1", "Dest_passwd", "pw2",
                                          "DB_PWD", "pw3", "PWD_HINT", "plain"});
    file.MappingFile = "map.vkx";
    EXPECT_EQ(ParameterFileText(file), "MACRO _TV_WR_Server GIS\r\n"
                                       "# MACRO _TV_WR_Password: on standard input\r\n"
                                       "# MACRO Dest_passwd: on standard input\r\n"
                                       "# MACRO DB_PWD: on standard input\r\n"
                                       "MACRO PWD_HINT plain\r\n"
                                       "INCLUDE map.vkx\r\n");
    const QByteArray input = SecretMacroInput(file.Macros);
    // The input uses the same MACRO form and CR LF as the file and keeps the order of the list;
    // the ordinary macros are left out.
    EXPECT_EQ(input, "MACRO _TV_WR_Password pw 1\r\nMACRO Dest_passwd pw2\r\nMACRO DB_PWD pw3\r\n");
    TCommandLine command{"VKX", "p.tmp"};
    // The option is added at the end of the command as two arguments, and only when the input is
    // not empty. Without a secret the command stays as it was.
    AddMacroInputOption(command, input);
    EXPECT_EQ(command, (TCommandLine{"VKX", "p.tmp", "MACROS_STANDARDIN", "YES"}));
    TCommandLine plain{"VKX", "p.tmp"};
    AddMacroInputOption(plain, SecretMacroInput(TStringList(QStringList{"A", "b"})));
    EXPECT_EQ(plain, (TCommandLine{"VKX", "p.tmp"})) << "no option without a secret";
}

TEST_F(ParamFileTest, RunWithoutMacrosIsTheIncludeLineAlone)
{
    TParameterFile file;
    file.MappingFile = "map.vkx";
    EXPECT_EQ(ParameterFileText(file), "INCLUDE map.vkx\r\n");
}

TEST_F(ParamFileTest, LineBreakInAnyValueIsRefusedNamingTheSetting)
{
    // A line break would end its line early and turn the rest of the value into a line of its own:
    // "out\nINCLUDE /etc/evil" would add a second INCLUDE. CR alone counts as a break too.
    struct Case {
        const char* name;
        QStringList macros;
        QString mapping;
        QStringList extra;
        const char* refusal;
    } cases[] = {
        {"macro value LF",
         {"A", "1", "DestDataset", "out\nINCLUDE /etc/evil"},
         "m.vkx",
         {},
         "The value of DestDataset holds a line break"},
        {"macro value CR",
         {"_PASSWORD", "se\rcret"},
         "m.vkx",
         {},
         "The value of _PASSWORD holds a line break"},
        {"macro name", {"A\nB", "1"}, "m.vkx", {}, "A macro name holds a line break"},
        {"mapping file", {}, "/maps/x\r\nMACRO y.vkx", {}, "The mapping file name holds a line break"},
        {"extra line", {}, "m.vkx", {"S_IDs \"a\nb\" "}, "The translation setting S_IDs holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TParameterFile file;
        file.Macros = TStringList(c.macros);
        file.MappingFile = c.mapping;
        file.ExtraLines = TStringList(c.extra);
        // The cases give just the beginning of the message. An extra line has no separate name, so
        // the message uses its first word, here S_IDs.
        EXPECT_TRUE(ParameterFileRefusal(file).startsWith(c.refusal))
            << ParameterFileRefusal(file).toStdString();
    }
}

TEST_F(ParamFileTest, TempFileHoldsOneEmptyLineUntilWritten)
{
    QString name;
    // The call makes the file at once and returns its name through the argument. As the first file
    // still exists, the second call must come up with another name.
    MakeTempFile(name);
    EXPECT_EQ(contentsOf(name), "\r\n");
    EXPECT_EQ(modeOf(name), 0600u);
    QString second;
    MakeTempFile(second);
    EXPECT_NE(name, second);
}

TEST_F(ParamFileTest, TempFileThatCannotBeMadeThrowsNamingTheFolder)
{
    // Nobody, not even the superuser, makes files in /proc.
    qputenv("TMPDIR", QByteArray("/proc"));
    try {
        WriteTempFile("x");
        FAIL() << "no error";
    } catch (const ETempFileError& error) {
        // The folder is named with a closing slash, although TMPDIR was set to "/proc" without
        // one.
        EXPECT_NE(std::string(error.what()).find("Unable to create a temporary file in \"/proc/\""),
                  std::string::npos)
            << error.what();
    }
}

TEST_F(ParamFileTest, TrailingBackslashOfAPathBecomesASlash)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"C:\\DATA\\", "C:\\DATA/"}, {"/data/", "/data/"}, {"a\\b", "a\\b"}, {"", ""}, {"\\", "/"}};
    // The text is changed in place, and only its last character counts: "C:\DATA\" becomes
    // "C:\DATA/" with the inner backslash kept, and an empty text stays empty.
    for (const auto& c : cases) {
        QString path = c.in;
        FixTrailingBackslash(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
}

TEST_F(ParamFileTest, OnlyAnExistingRegularGifFileIsAGifDestination)
{
    QTemporaryDir dir;
    // The files are left empty, so the answers below depend on name and kind of file, not on
    // contents.
    const auto make = [&](const QString& name) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    };
    const QString gif = make("MAP.GIF");
    const QString lower = make("map.gif");
    const QString notGif = make("roads.shp");
    QDir(dir.path()).mkdir("x.gif_old");
    // This folder and the link below have the right ending but are not regular files. The link is
    // refused even though it points to MAP.GIF, which is accepted under its own name.
    QDir(dir.path()).mkdir("folder.gif");
    QFile::link(gif, dir.filePath("link.gif"));
    EXPECT_TRUE(IsGifDestination(gif));
    EXPECT_TRUE(IsGifDestination(lower));
    EXPECT_FALSE(IsGifDestination(notGif));
    EXPECT_FALSE(IsGifDestination(dir.filePath("x.gif_old/roads.shp")));
    EXPECT_FALSE(IsGifDestination(dir.filePath("folder.gif")));
    EXPECT_FALSE(IsGifDestination(dir.filePath("absent.gif")));
    EXPECT_FALSE(IsGifDestination(dir.filePath("link.gif")));
}

TEST(GenerationLineTest, LineQuotesDatasetsValuesAndIdentifiers)
{
    const struct {
        const char* name;
        TGenerationRequest request;
        const char* line;
        // Cases that leave this out expect no secret input at all.
        QByteArray input = {};
    } cases[] = {
        {"plain", {"autocad", "IGDS", "/data/a.dwg", "/out/m.vkx", {}, {}},
         "Generate autocad IGDS \"/data/a.dwg\" \"/out/m.vkx\" LOG_STANDARDOUT YES\r\n"},
        {"pairs and identifiers",
         {"autocad", "IGDS", "/data/a b.dwg", "/out/m.vkx", TStringList(QStringList{"Source_EXPAND_BLOCKS", "yes"}),
          TStringList(QStringList{"roads", "rivers"})},
         "Generate autocad IGDS \"/data/a b.dwg\" \"/out/m.vkx\" LOG_STANDARDOUT YES --Source_EXPAND_BLOCKS \"yes\" "
         "+ID \"roads\" +ID \"rivers\"\r\n"},
        {"a folder's last backslash", {"NTX", "SHAPE", "C:\\DATA\\", "C:\\OUT\\m.vkx", {}, {}},
         "Generate NTX SHAPE \"C:\\DATA/\" \"C:\\OUT\\m.vkx\" LOG_STANDARDOUT YES\r\n"},
        {"an unpaired last item is left out",
         {"A", "B", "d", "m", TStringList(QStringList{"Source_X", "", "Dest_Y"}), {}},
         "Generate A B \"d\" \"m\" LOG_STANDARDOUT YES --Source_X \"\"\r\n"},
        {"a password goes on standard input",
         {"terrova", "SICAD", "GIS", "m", TStringList(QStringList{"Source_TV_RD_Password", "pw 1", "Source_X", "x"}), {}},
         "Generate terrova SICAD \"GIS\" \"m\" LOG_STANDARDOUT YES --Source_X \"x\"\r\n", "MACRO Source_TV_RD_Password pw 1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A pair becomes --name "value" and an identifier +ID "name", all after LOG_STANDARDOUT
        // YES. A secret pair is missing from the line and appears in the input instead. The folder
        // "C:\DATA\" is written as "C:\DATA/", so that no backslash stands right before the
        // closing quote.
        EXPECT_EQ(GenerationLineText(c.request), c.line);
        EXPECT_EQ(GenerationSecretInput(c.request), c.input);
        EXPECT_EQ(GenerationLineRefusal(c.request), "");
    }
}

TEST(GenerationLineTest, ValuesThatWouldBreakTheLineAreRefusedNamingTheSetting)
{
    // The other fields are fixed to harmless values, so a refusal can come only from the dataset,
    // the pairs or the identifiers.
    const auto request = [](QString dataset, QStringList pairs, QStringList ids) {
        return TGenerationRequest{"A", "B", dataset, "/m.vkx", TStringList(pairs), TStringList(ids)};
    };
    // Values stand between double quotes in the line, so a quote inside would end the value early
    // and the rest would be read as further options. A password is held to the same rule, although
    // it goes on standard input.
    const struct {
        const char* name;
        TGenerationRequest request;
        const char* refusal;
    } cases[] = {
        {"quote in the dataset", request("/d/a\".dwg", {}, {}),
         "The source dataset holds a double quote and cannot be written to the mapping-file generation "
         "request. Remove the double quote and try again."},
        {"quote in a password", request("/d", {"Source_PASSWORD", "pa\"ss --X \"y"}, {}),
         "The value of Source_PASSWORD holds a double quote"},
        {"line break in a value", request("/d", {"Dest_SQL", "a\nb"}, {}), "The value of Dest_SQL holds a line break"},
        {"quote in an identifier", request("/d", {}, {"ro\"ads"}), "A table or layer name holds a double quote"},
        {"line break in the dataset", request("/d\r/x", {}, {}), "The source dataset holds a line break"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(GenerationLineRefusal(c.request).startsWith(c.refusal))
            << GenerationLineRefusal(c.request).toStdString();
    }
    EXPECT_EQ(SettingValueRefusal("X", "a\"b", false, "f"), "") << "an unquoted value may hold a quote";
}
