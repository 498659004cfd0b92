/*
 * Writes small parameter and mapping files into a test folder, loads them with loadParameterFile
 * and checks the LoadedMapping that comes back: its error text, warnings, split lines and
 * collected secrets. A test writes its mapping file before it loads, because the INCLUDE line
 * gives a bare file name that is looked up beside the parameter file. A failed load is told by a
 * non-empty error, so tests of good input assert an empty one before they look at the lines.
 */
#include "ParameterFile.h"

#include "tvTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace vkxengine;

namespace {

class ParameterFileTest : public testing::Test {
protected:
    // Returns the full path, which is what loadParameterFile takes. A second call with the same
    // name replaces the file, as an output stream truncates by default.
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder_.path() / name).string();
        // Binary mode keeps carriage returns and NUL bytes as the test gave them. The stream is a
        // temporary, so the file is flushed and closed at the end of this statement, before a
        // loader can open it.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Finds the first line whose first word is exactly the keyword, case included, and returns a
    // copy of its words. Without a match the result is empty and must not be dereferenced.
    static std::optional<Words> line(const LoadedMapping& loaded, const std::string& keyword)
    {
        for (const Words& words : loaded.lines)
            if (!words.empty() && words[0] == keyword)
                return words;
        return std::nullopt;
    }

    // GoogleTest builds a new fixture object for each test, so this member is constructed anew
    // each time.
    const TestFolder folder_;
};

} // namespace

TEST_F(ParameterFileTest, MacrosOfTheParameterFileOverrideDefaults)
{
    // Mode is followed by two blanks and its value by one more, yet the value expected below is
    // plain "quick": blanks around a value are no part of it.
    write("pf_map.vkx", "# comment\nDEFAULT_MACRO SourceDataset /default/in\nDEFAULT_MACRO Mode  quick \n"
                        "READER_TYPE TESTFMT\nTF_DATASET \"$(SourceDataset)\"\nTF_MODE $(Mode)\n");
    // The dataset's value holds a blank and no quotes, so a macro's value has to run to the end of
    // its line, without the carriage return of the CRLF ending.
    const std::string param = write("pf.par", "MACRO SourceDataset /data/my roads.tfm\r\n"
                                              "INCLUDE pf_map.vkx\r\nTF_EXTRA yes\r\n");
    const LoadedMapping loaded = loadParameterFile(param);
    ASSERT_EQ(loaded.error, "");
    // Compares the files themselves, not the spelling of their paths.
    EXPECT_TRUE(std::filesystem::equivalent(loaded.mappingFile, (folder_ / "pf_map.vkx").string()));
    ASSERT_TRUE(line(loaded, "TF_DATASET"));
    EXPECT_EQ((*line(loaded, "TF_DATASET"))[1], "/data/my roads.tfm");
    EXPECT_EQ((*line(loaded, "TF_MODE"))[1], "quick");
    EXPECT_EQ(loaded.lines.back(), (Words{"TF_EXTRA", "yes"})) << "extra lines come after the mapping file";
}

TEST_F(ParameterFileTest, MacroValuesAreExpandedUntilNoNameIsLeft)
{
    // Takes two rounds: $(Connect) first becomes a text that names User and DB_PASSWORD, and these
    // are then replaced in turn. A default in the mapping file may thus rest on macros of the
    // parameter file.
    write("pf_deep.vkx", "DEFAULT_MACRO Connect $(User)/$(DB_PASSWORD)@ORCL\nA_DATASET $(Connect)\n");
    const LoadedMapping loaded = loadParameterFile(write(
        "pf_deep.par", "MACRO DB_PASSWORD hunter2\nMACRO User scott\nINCLUDE pf_deep.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ((*line(loaded, "A_DATASET"))[1], "scott/hunter2@ORCL");
}

TEST_F(ParameterFileTest, MacroLoopsAreRefusedByName)
{
    write("pf_loop.vkx", "A_DATASET $(A)\n");
    // A needs B, B needs C and C needs A, each with or without text around the name. The message
    // has to spell the chain from the macro the line uses back to itself.
    const LoadedMapping loaded = loadParameterFile(
        write("pf_loop.par", "MACRO A x$(B)\nMACRO B $(C)y\nMACRO C $(A)\nINCLUDE pf_loop.vkx\n"));
    EXPECT_NE(loaded.error.find("The macro $(A) refers to itself ($(A) -> $(B) -> $(C) -> $(A))"), std::string::npos)
        << loaded.error;
}

TEST_F(ParameterFileTest, AnUnterminatedQuoteIsAWarningNamingTheLine)
{
    // The first line opens a quote that never closes, the second is well formed. The load still
    // succeeds, and exactly one warning shows that the open quote does not run on into the next
    // line.
    write("pf_quote.vkx", "A_DATASET \"/data/my roads.tfm\nB_NAME \"fine\"\n");
    const LoadedMapping loaded = loadParameterFile(write("pf_quote.par", "INCLUDE pf_quote.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.warnings.size(), 1u);
    EXPECT_NE(loaded.warnings[0].find("pf_quote.vkx line 1 holds an unterminated double quote"), std::string::npos)
        << loaded.warnings[0];
}

TEST_F(ParameterFileTest, MacroValuesStayTheWordThatNamedThem)
{
    // A value's own blanks and quotes must neither split a word nor be taken as quoting. In C_NAME
    // the value lands between pre_ and _post and all of it stays one word, while in D_LIST the
    // word after the macro stays separate.
    write("pf_words.vkx", "A_DATASET $(SourceDataset)\nB_DATASET \"$(SourceDataset)\"\n"
                          "C_NAME pre_$(Quoted)_post\nD_LIST $(SourceDataset) tail\n");
    const LoadedMapping loaded = loadParameterFile(write(
        "pf_words.par", "MACRO SourceDataset /data/my roads.tfm\r\nMACRO Quoted say \"hi\" there\r\n"
                        "INCLUDE pf_words.vkx\r\n"));
    ASSERT_EQ(loaded.error, "");
    struct Case {
        const char* keyword;
        Words words;
    } cases[] = {
        {"A_DATASET", {"A_DATASET", "/data/my roads.tfm"}},
        {"B_DATASET", {"B_DATASET", "/data/my roads.tfm"}},
        {"C_NAME", {"C_NAME", "pre_say \"hi\" there_post"}},
        {"D_LIST", {"D_LIST", "/data/my roads.tfm", "tail"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        ASSERT_TRUE(line(loaded, c.keyword));
        EXPECT_EQ(*line(loaded, c.keyword), c.words);
    }
}

TEST_F(ParameterFileTest, RefusesWhatItCannotRun)
{
    // This file names an undefined macro, yet the cases of the second INCLUDE and of the NUL byte
    // in a macro's value also use it: their own fault has to be reported all the same.
    write("pf_a.vkx", "A_DATASET $(Nowhere)\n");
    write("pf_nested.vkx", "INCLUDE pf_a.vkx\n");
    write("pf_tee.vkx", "READER_TYPE X\nFACTORY_DEF * TeeFactory INPUT FEATURE_TYPE * @Log()\n");
    write("pf_lookup.vkx", "A_NAME @Lookup(tab,%x)\n");
    write("pf_plain.vkx", "A_NAME x\n");
    struct Case {
        const char* name;
        // A std::string and not a character pointer, because one text holds a NUL byte, at which a
        // pointer's text would end.
        std::string text;
        const char* error;
    } cases[] = {
        {"second include", "INCLUDE pf_a.vkx\nINCLUDE pf_a.vkx\n", "Only one INCLUDE line is allowed"},
        {"undefined macro", "INCLUDE pf_a.vkx\n", "Undefined macro $(Nowhere)"},
        {"nested include", "INCLUDE pf_nested.vkx\n", "INCLUDE is only taken in the parameter file"},
        {"missing mapping file", "INCLUDE pf_missing.vkx\n", "Unable to read the mapping file"},
        {"folder as mapping file", "INCLUDE .\n", "is not a regular file"},
        {"device as mapping file", "INCLUDE /dev/zero\n", "is not a regular file"},
        // What a user asked for must not be skipped in a run that then succeeds.
        {"a factory it does not run", "INCLUDE pf_tee.vkx\n",
         "pf_tee.vkx line 2 cannot be carried out: this engine runs no TeeFactory"},
        {"a function call", "INCLUDE pf_lookup.vkx\n",
         "pf_lookup.vkx line 1 cannot be carried out: this engine evaluates no functions: the line calls @Lookup"},
        {"a function on an extra line", "INCLUDE pf_plain.vkx\nA_SCALE @Scale(2,1,1)\n",
         "pf_refuse.par line 2 cannot be carried out"},
        // A value goes to the plug-ins as a C string: a NUL byte would cut it short unnamed.
        {"a NUL byte in a macro's value", "MACRO DestDataset /out/a" + std::string(1, '\0') + "b.sqd\r\nINCLUDE pf_a.vkx\n",
         "pf_refuse.par' holds a NUL byte on line 1"},
        {"a NUL byte in the mapping file", "INCLUDE pf_nul.vkx\n", "pf_nul.vkx' holds a NUL byte on line 3"},
    };
    write("pf_nul.vkx", "A_TYPE X\r# a comment\rA_DATASET /out/a" + std::string(1, '\0') + "b.sqd\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one file name, so the expected messages above can name pf_refuse.par.
        const LoadedMapping loaded = loadParameterFile(write("pf_refuse.par", c.text));
        EXPECT_NE(loaded.error.find(c.error), std::string::npos) << loaded.error;
    }
}

TEST_F(ParameterFileTest, LinesItCarriesOutAreNoWarnings)
{
    // In the note, text stands before the at sign, whereas in the refused function calls the at
    // sign begins the word.
    write("pf_warn.vkx", "TF_COORDINATE_SYSTEM LL84\nA_NOTE mail@example.org(x)\n"
                         "FACTORY_DEF * PIPComponentsFactory INPUT FEATURE_TYPE A_PIP OUTPUT POLYGON FEATURE_TYPE A\n");
    const LoadedMapping loaded = loadParameterFile(write("pf_warn.par", "INCLUDE pf_warn.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_TRUE(loaded.warnings.empty()) << "a coordinate system and a factory are carried out, and an address "
                                            "with an at sign is no function call";
}

// The translator's arguments form is free text: a caption may hold what would be a macro, a function
// call or an open quote on any other line.
TEST_F(ParameterFileTest, GuiLinesAreTheTranslatorsAndPassedOver)
{
    // On another line $(Nowhere) would fail the load as undefined and the open quote would give a
    // warning. The second line has a lower-case keyword followed by a tab, so neither the case nor
    // the kind of blank may matter.
    write("pf_gui.vkx", "GUI TITLE Plan @Scale(2) to \"the archive\n"
                        "gui\tFILENAME DestDataset *.itf Output $(Nowhere) file:\n"
                        "TF_DATASET \"$(DestDataset)\"\n");
    const LoadedMapping loaded = loadParameterFile(write("pf_gui.par", "MACRO DestDataset /out/a.itf\nINCLUDE pf_gui.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_TRUE(loaded.warnings.empty());
    // Needed beside the look-up of GUI below, which compares case and would miss a line kept as
    // gui.
    EXPECT_EQ(loaded.lines.size(), 1u) << "only the dataset line";
    EXPECT_FALSE(line(loaded, "GUI"));
    EXPECT_EQ((*line(loaded, "TF_DATASET"))[1], "/out/a.itf");
}

TEST_F(ParameterFileTest, CollectsPasswordsGivenAsSettings)
{
    // A setting counts by its keyword, so the user's name is not collected. The macro of the
    // parameter file comes first in the list, and its value is kept whole, blank included.
    write("pf_pw.vkx", "TERROVA_PASSWORD pw2\nTERROVA_USERID bob\n");
    const LoadedMapping loaded =
        loadParameterFile(write("pf_pw.par", "MACRO _SDE3Password pw1 x\nINCLUDE pf_pw.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.secrets, (std::vector<std::string>{"pw1 x", "pw2"}));
}

TEST_F(ParameterFileTest, APasswordMacroIsASecretAsWrittenAndAsExpanded)
{
    // The macro's raw text and its expanded value are both expected, in this order. Base is not
    // listed by itself, since its name marks no password.
    write("pf_pw2.vkx", "A_DATASET x\n");
    const LoadedMapping loaded = loadParameterFile(
        write("pf_pw2.par", "MACRO Base hunter\nMACRO DB_PASSWORD $(Base)2\nINCLUDE pf_pw2.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.secrets, (std::vector<std::string>{"$(Base)2", "hunter2"}));
}

// Each DEFAULT_MACRO names the one before, as deep as a mapping file can chain them.
TEST_F(ParameterFileTest, AChainOfTwentyThousandMacrosExpands)
{
    std::string text = "DEFAULT_MACRO M0 /data/roads.tfm\n";
    // M19999 reaches the path only through 19999 further names. An expansion that called itself
    // for each link would need a stack frame for every one of them.
    for (int n = 1; n < 20000; ++n)
        text += "DEFAULT_MACRO M" + std::to_string(n) + " $(M" + std::to_string(n - 1) + ")\n";
    write("pf_chain.vkx", text + "A_DATASET $(M19999)\n");
    const LoadedMapping loaded = loadParameterFile(write("pf_chain.par", "INCLUDE pf_chain.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ((*line(loaded, "A_DATASET"))[1], "/data/roads.tfm");
}

TEST_F(ParameterFileTest, AValueGrowingPastTheLimitIsRefusedByName)
{
    std::string text = "DEFAULT_MACRO D0 0123456789abcdef\n";
    for (int n = 1; n < 40; ++n)
        text += "DEFAULT_MACRO D" + std::to_string(n) + " $(D" + std::to_string(n - 1) + ")$(D" +
                std::to_string(n - 1) + ")\n";
    write("pf_grow.vkx", text + "A_DATASET $(D39)\n");
    const LoadedMapping loaded =
        loadParameterFile(write("pf_grow.par", "INCLUDE pf_grow.vkx\n"), MacroLimits{4096, 1 << 20});
    EXPECT_NE(loaded.error.find("The macro $(D9) on "), std::string::npos) << loaded.error;
    EXPECT_NE(loaded.error.find("pf_grow.vkx line 41 expands to more than 4096 bytes"), std::string::npos)
        << loaded.error;
}

TEST_F(ParameterFileTest, CollectsEverySecretItIsGiven)
{
    // In a connect string the secret stands between the slash and the last at sign, as the value
    // of Dest shows, whose password holds an at sign itself. Values that begin with / or ./ are
    // paths even if they hold both signs. Secrets of macros named as passwords come first, then
    // those of the mapping lines in their order.
    write("pf_secret.vkx", "SRC_DATASET scott/tiger1@ORCL\nDST_DATASET \"$(Dest)\"\nX_DB_PWD pwd3\n"
                           "X_DATASET /data/a@b.itf\nY_DATASET ./dir/c@d.itf\n");
    const LoadedMapping loaded = loadParameterFile(
        write("pf_secret.par", "MACRO Dest app/s3cr@t@host:1521/orcl\nMACRO _SdePasswd passwd2\n"
                               "MACRO PWD /home/me\nINCLUDE pf_secret.vkx\n"));
    ASSERT_EQ(loaded.error, "");
    EXPECT_EQ(loaded.secrets, (std::vector<std::string>{"passwd2", "tiger1", "s3cr@t", "pwd3"}))
        << "a path is no connect string, and PWD alone names no password";
}
