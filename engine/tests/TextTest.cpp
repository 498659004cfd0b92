/*
 * Pins down how the helpers from Text.h treat mapping-file words, numbers, line ends, echoed text
 * and secrets. Most tests run a table of cases in a loop and name the failing case through
 * SCOPED_TRACE or a streamed message. The checks that return a text answer with an empty one when
 * nothing is wrong, so comparing with "" means success. Splitting and writing words are tested
 * against each other, as are parsing and formatting numbers, so a change to one side must keep the
 * round trip.
 */
#include "Text.h"

#include "tvTestFiles.h"

#include <gtest/gtest.h>

using namespace vkxengine;

TEST(TextTest, SplitsWordsKeepingQuotedBlanks)
{
    // A quoted empty word counts as a word, while an empty line gives none. A quote that is never
    // closed runs to the end of the line instead of losing its text.
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"A_DATASET  \"C:/my data/x.tfm\"", {"A_DATASET", "C:/my data/x.tfm"}},
        {"\tKW a\tb ", {"KW", "a", "b"}},
        {"KW \"\" x", {"KW", "", "x"}},
        {"KW \"never closed", {"KW", "never closed"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitWords(c.line), c.words);
    }
}

// Whatever a name holds, written as a word it reads back as itself, and the line it stands on is
// whole; backslashes keep their meaning in folder paths of hand-written files.
TEST(TextTest, AWrittenWordReadsBackAsItself)
{
    const std::string words[] = {"\"AA",      "BB\"",          "a\"b",        "\"",     "\"\"",     "C:\\my data\\",
                                 "back\\",   "\\\"",        "\\\\\"x", "a b",    "tab\there", "",
                                 "plain",     "#not a comment", "x\\y"};
    for (const std::string& word : words) {
        SCOPED_TRACE(word);
        // The word behind it shows that the written one ended where it should: after a trailing
        // backslash, a closing quote read as escaped would swallow "after".
        const std::string line = "KW " + mappingWord(word) + " after";
        EXPECT_EQ(splitWords(line), (Words{"KW", word, "after"})) << line;
        EXPECT_FALSE(hasUnterminatedQuote(line)) << line;
    }
    EXPECT_EQ(mappingWord("x\\y"), "x\\y") << "a word without blanks or quotes stays bare";
    EXPECT_EQ(splitWords("A_DATASET \"C:\\data\\x y\""), (Words{"A_DATASET", "C:\\data\\x y"}));
    EXPECT_TRUE(hasUnterminatedQuote("KW \"open \\\" still open"));
    EXPECT_EQ(mappingWordProblem("say \"hi\""), "");
    EXPECT_NE(mappingWordProblem("a\nb"), "");
    EXPECT_NE(mappingWordProblem("$(X)"), "");
}

TEST(TextTest, NumbersAreWholeAndLocaleFree)
{
    // Blanks around a number are accepted, but anything left over, such as the "abc" of "12abc",
    // refuses the whole text.
    double d = 0;
    int i = 0;
    EXPECT_TRUE(parseNumber(" 2.5 ", d));
    EXPECT_EQ(d, 2.5);
    EXPECT_FALSE(parseNumber("2,5", d));
    EXPECT_FALSE(parseNumber("12abc", i));
    EXPECT_FALSE(parseNumber("", i));
    EXPECT_TRUE(parseNumber("+7", i));
    EXPECT_EQ(i, 7);
    EXPECT_EQ(formatNumber(0.1), "0.1");
    EXPECT_EQ(formatNumber(-3), "-3");
    // A number reads back as itself and stands with its point where a plain number can hold it.
    for (const auto& [number, text] : {std::pair{2.848e-05, "0.00002848"}, {9e+08, "900000000"},
                                       {-600100.125, "-600100.125"}, {0.0, "0"}, {1e300, "1e+300"},
                                       {1.5e-300, "1.5e-300"}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(formatNumber(number), text);
        double back = 0;
        EXPECT_TRUE(parseNumber(formatNumber(number), back));
        // Compared exactly, not within a tolerance: the formatted text must carry enough digits to
        // give back the same double.
        EXPECT_EQ(back, number);
    }
}

TEST(TextTest, ValuesThatWouldBreakAMappingLineAreNamed)
{
    EXPECT_EQ(mappingValueProblem("C:/data/roads.tfm"), "");
    EXPECT_EQ(mappingValueProblem("with\ttab and blank"), "");
    EXPECT_EQ(mappingValueProblem("a\nINCLUDE /etc/x"), "holds a line break");
    EXPECT_EQ(mappingValueProblem("a\rb"), "holds a line break");
    EXPECT_EQ(mappingValueProblem("say \"hi\""), "holds a double quote");
    EXPECT_NE(mappingValueProblem("$(HOME)/x"), "");
    EXPECT_NE(mappingValueProblem(std::string("a\x01")), "");
    EXPECT_EQ(mappingWord("a b"), "\"a b\"");
    EXPECT_EQ(mappingWord(""), "\"\"");
    EXPECT_EQ(mappingWord("ab"), "ab");
}

TEST(TextTest, ReadsEveryLineEnd)
{
    const TestFolder folder;
    const std::string path = (folder / "lines.txt").string();
    // Binary mode keeps the bytes as written. CR LF counts as one line end, a lone CR as another,
    // and the last line needs none, which makes four lines.
    FILE* f = fopen(path.c_str(), "wb");
    fputs("a\r\nb\nc\rd", f);
    fclose(f);
    std::vector<std::string> lines;
    ASSERT_EQ(readLines(path, lines), "");
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(TextTest, ReadsOnlyRegularFiles)
{
    const TestFolder folder;
    const struct {
        std::string path;
        std::string problem;
    } cases[] = {
        {(folder / "missing.txt").string(), "does not exist"},
        {folder.path().string(), "is not a regular file"},
        {"/dev/zero", "is not a regular file"},
        {"/dev/null", "is not a regular file"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines;
        EXPECT_EQ(readLines(c.path, lines), c.problem) << c.path;
    }
}

TEST(TextTest, EchoedTextsStayOneLineWithControlsEscaped)
{
    EXPECT_EQ(escapeControls("a\nb\r\nc"), "a b  c");
    // The explicit length 10 counts each escape as one character. The tab survives, unlike the
    // other controls.
    EXPECT_EQ(escapeControls(std::string("x\x01\x1b[2J\x7fy\tz", 10)), "x\\x01\\x1B[2J\\x7Fy\tz");
    EXPECT_EQ(escapeControls("plain \xc3\xa4"), "plain \xc3\xa4");
}

TEST(TextTest, SecretNamesAndConnectStrings)
{
    for (const char* name :
         {"DB_PASSWORD", "_SDE3Password", "X_PASSWD", "_sdePasswd", "TERROVA_PWD", "a_pwd"})
        EXPECT_TRUE(isSecretName(name)) << name;
    // PWD alone is the shell's working directory, so only a name with something before the ending
    // may count.
    for (const char* name : {"PWD", "PWD_DIR", "USERID", "PASS"})
        EXPECT_FALSE(isSecretName(name)) << name;

    // The password runs from the first slash to the last @, so "app/p@ss@host:1521/service" gives
    // "p@ss". Texts that start like a path, or lack a password or a database, give none.
    const struct {
        const char* text;
        const char* password;
    } cases[] = {
        {"scott/tiger@ORCL", "tiger"},
        {" scott/tiger@ORCL ", "tiger"},
        {"app/p@ss@host:1521/service", "p@ss"},
        {"user/x@db", "x"},
        {"/data/a@b.itf", ""},
        {"./dir/a@b.itf", ""},
        {"../a@b.itf", ""},
        {"~/a@b.itf", ""},
        {"C:/a@b.itf", ""},
        {"scott/@ORCL", ""},
        {"scott/tiger@", ""},
        {"scott@ORCL", ""},
        {"data/roads.itf", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(connectStringPassword(c.text), c.password) << c.text;
}
