// The engine program as the translator runs it: parameter files written the translator's way, the
// test plug-in behind a registry of its own, the output lines and the exit status checked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "VkxProcess.h"

namespace {

// The constants below are built from this one, so it has to stay first: within one source file,
// namespace-scope objects are initialised in the order of their definition. The tests find the
// engine program under bin, its library and the two real plug-ins under lib, and the test plug-ins
// under tests/plugins.
const std::string kBuild = VKX_TEST_BINARY_DIR;
const std::string kPlugin = kBuild + "/tests/plugins/vkxtestformat.so";
const std::string kMisbehaving = kBuild + "/tests/plugins/vkxmisbehave.so";

// Many tests expect this text back byte for byte, so its values are the ones a careless conversion
// would alter: `042' loses its zero as a number, `name' is empty in the third feature, and 0.1 and
// 1e-07 depend on how doubles are printed. A wells feature stands between the two roads, so
// regrouping by type would show as well. Other tests rest on its counts: three features, two of
// them roads, and an 11-byte `Main Street'.
const char* const kSource = "FEATURE roads\n"
                            "GEOMETRY 2 2\n"
                            "COORD 1 2 0\n"
                            "COORD 3.5 -4.25 0\n"
                            "INT lanes 2\n"
                            "DOUBLE width 7.125\n"
                            "TEXT name Main Street\n"
                            "TEXT code 042\n"
                            "END\n"
                            "FEATURE wells\n"
                            "GEOMETRY 1 3\n"
                            "COORD 2600000.5 1200000.25 412.75\n"
                            "INT depth 40\n"
                            "END\n"
                            "FEATURE roads\n"
                            "GEOMETRY 2 2\n"
                            "COORD 0 0 0\n"
                            "COORD 1e-07 12345678 0\n"
                            "INT lanes 1\n"
                            "DOUBLE width 0.1\n"
                            "TEXT name \n"
                            "TEXT code 7\n"
                            "END\n";

// Gives each test a temporary folder with an engine home (registry and messages) and the source
// dataset src.tfm. A test then writes its mapping file, has parameterFile() write the run.par that
// includes it, starts the engine as a child process through vkx(), and judges the captured lines,
// the exit status and the files left in the folder. Nothing is shared between tests except the
// build tree, which they read.
class EngineRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A folder of its own: runs of several build trees share /tmp.
        std::string pattern = testing::TempDir() + "/engine_e2e_" +
                              testing::UnitTest::GetInstance()->current_test_info()->name() + "_XXXXXX";
        // mkdtemp writes the final name over the six X in place, hence the mutable buffer. On
        // failure the assertion leaves SetUp with dir_ still empty; GoogleTest then skips the test
        // body but still calls TearDown.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // Makes home and home/messages in one call. It has to come before the writeFile calls,
        // since an output stream creates no folders.
        std::filesystem::create_directories(dir_ + "/home/messages");
        // The first field is the name a mapping file uses as READER_TYPE or WRITER_TYPE, the
        // second the plug-in library to load. Several names share one library and differ in the
        // fields after it, which is how NOREADER and THROWING reach their failures. GONE names a
        // library that the fixture does not create. The paths contain dir_, so the registry can
        // only be written once the folder is known.
        writeFile("home/engineformats.db", "TESTFMT|" + kPlugin + "|TESTFMT|TESTFMT|TESTFMT|GENERIC\n"
                                           "NOREADER|" + kPlugin + "|NOREADER|TESTFMT\n"
                                           "GONE|" + dir_ + "/missing.so|TESTFMT|TESTFMT\n"
                                           "MISBEHAVE|" + kMisbehaving + "|MISBEHAVE|TESTFMT\n"
                                           "THROWING|" + kMisbehaving + "|THROW_CREATE|TESTFMT\n"
                                           "TVFORM|" + kPlugin + "|TESTFMT|TESTFMT|TVFORM|TERROVA\n"
                                           "SICAD|" + kBuild + "/lib/pivplug.so|SICAD|SICAD|SICAD|SICAD\n"
                                           "INTERLIS|" + kBuild + "/lib/alpplug.so|INTERLIS|INTERLIS|INTERLIS|INTERLIS\n");
        // Each line holds a number, a comma and a text, where %0 stands for the first argument.
        // The failure tests look for the finished text: 990010 with argument 2 has to appear as
        // `The test writer was told to refuse feature 2'.
        writeFile("home/messages/testformat.msg", "/ the test plug-in's messages\n"
                                                  "990001,Unable to open the test dataset %0\n"
                                                  "990010, The test writer was told to refuse feature %0\n");
        writeFile("src.tfm", kSource);
    }

    void TearDown() override
    {
        // dir_ is empty when SetUp stopped at mkdtemp; there is no folder to remove then.
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    // Replaces a file of that name. The folder has to exist already.
    void writeFile(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps CR LF and control bytes as given. The stream is a temporary, so it is
        // flushed and closed at the end of this statement, before a test can start the engine on
        // the file.
        std::ofstream(path(name), std::ios::binary) << text;
    }

    // A file that cannot be opened reads as an empty string. A test that looks for the absence of
    // a text therefore also needs a check that the file has content, or a missing file would
    // satisfy it.
    std::string readFile(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The translator's parameter file: MACRO lines, the INCLUDE line, extra lines; CR LF.
    std::string parameterFile(const std::string& mapping, const std::vector<std::string>& extra = {}) const
    {
        // The destination folder has a blank in its name, so each test that uses this file also
        // checks that paths with blanks survive. The MACRO values stand unquoted and run to the
        // end of the line. The mapping file is named relative to the test folder.
        std::string text = "MACRO SourceDataset " + path("src.tfm") + "\r\n" + "MACRO DestDataset " +
                           path("out dir/out.tfm") + "\r\n" + "INCLUDE " + path(mapping) + "\r\n";
        // The extra lines follow the INCLUDE, yet the tests expect them to act on the included
        // file: a MACRO given here fills a reference there, and a setting given here replaces the
        // one made there. An empty string just adds a blank line.
        for (const std::string& line : extra)
            text += line + "\r\n";
        // run.par is one fixed name, so a further call replaces the file of the call before. A
        // test with several runs has to call this again before each run that needs other contents.
        writeFile("run.par", text);
        std::filesystem::create_directories(path("out dir"));
        return path("run.par");
    }

    // Runs the program with the test's home folder, so that it reads the registry written in SetUp
    // and not the installed one. extraEnv takes NAME=VALUE strings and input is what the child
    // finds on its standard input. A test passes another program only to run a copied tree.
    EngineOutput vkx(const std::vector<std::string>& args, const std::string& program = kBuild + "/bin/vkx",
                     const std::vector<std::string>& extraEnv = {}, const std::string& input = {}) const
    {
        return runVkx(program, dir_ + "/home/", args, extraEnv, input);
    }
    static bool succeeded(const EngineOutput& run) { return engineSucceeded(run); }
    static bool failed(const EngineOutput& run) { return engineFailed(run); }

    // Absolute path without a trailing slash; empty until SetUp has made the folder.
    std::string dir_;
};

} // namespace

TEST_F(EngineRunTest, TranslationReproducesTheSource)
{
    // Reader and writer are both of type TESTFMT, so each gets a keyword of its own; SRC_ and DST_
    // then keep their settings apart. The widths fit exactly, 11 bytes for `Main Street' and 3 for
    // `042', so no text is cut. There is no DST_DEF for wells, and that feature has to come
    // through unchanged all the same.
    writeFile("map.vkx", "# roads and wells\n"
                         "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n"
                         "DST_DEF roads vkx_geometry testfmt_line lanes integer width float name char(11) code char(3)\n");
    const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    // This one comparison covers the order of the features, their geometry, the number formats and
    // the empty text.
    EXPECT_EQ(readFile("out dir/out.tfm"), kSource);
    EXPECT_TRUE(run.has("|STATRP|"));
    EXPECT_TRUE(run.has("|STATS |Features translated: 3"));
}

// A hand-written mapping file may name its datasets without quotes; a blank in the dataset must not
// send the output elsewhere.
TEST_F(EngineRunTest, UnquotedDatasetMacrosKeepTheirBlanks)
{
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET $(SourceDataset)\nDST_DATASET $(DestDataset)\n"
                         "DST_DEF roads code char(3)\n");
    const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    EXPECT_EQ(readFile("out dir/out.tfm"), kSource);
    // Cut at its first blank, the destination `.../out dir/out.tfm' would become `.../out', so a
    // file of that name is the trace such a cut would leave.
    EXPECT_FALSE(std::filesystem::exists(path("out"))) << "the dataset cut at its blank";
}

TEST_F(EngineRunTest, TimingsPrefixEveryLine)
{
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET $(SourceDataset)\nDST_DATASET \"$(DestDataset)\"\n");
    const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES", "LOG_TIMINGS", "YES"});
    EXPECT_EQ(run.status, 0) << run.all();
    // Without a line the loop below would check nothing and the test would pass.
    ASSERT_FALSE(run.lines.empty());
    for (const std::string& line : run.lines) {
        // A plain line starts `|INFORM|', with bars at positions 0 and 7. A timing prefix of 30
        // characters moves them to 30 and 37. The size has to be at least 38 for index 37 to
        // exist, and the assertion stops the test before a shorter line is indexed.
        ASSERT_GE(line.size(), 38u) << line;
        EXPECT_EQ(line[30], '|') << line;
        EXPECT_EQ(line[37], '|') << line;
    }
}

TEST_F(EngineRunTest, GeneratedMappingFileRuns)
{
    // The options show how a generation line maps to settings: --Source_MODE becomes
    // TESTFMT_IN_MODE, --Dest_NOTE becomes TESTFMT_OUT_NOTE and +ID becomes TESTFMT_IN_IDs. As
    // both sides are of the same type, the generated keywords carry _IN and _OUT to stay distinct.
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"" + path("src.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES --Source_MODE \"fast\" --Dest_NOTE \"a b\" +ID \"roads\"\r\n");
    const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
    ASSERT_EQ(generation.status, 0) << generation.all();
    const std::string mapping = readFile("gen.vkx");
    EXPECT_NE(mapping.find("READER_TYPE TESTFMT\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_IN_DATASET \"$(SourceDataset)\"\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_OUT_DATASET \"$(DestDataset)\"\n"), std::string::npos) << mapping;
    // Quotes are written only where the value needs them: `fast' stands bare, while `a b' on the
    // next line keeps its quotes because of its blank.
    EXPECT_NE(mapping.find("TESTFMT_IN_MODE fast\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_OUT_NOTE \"a b\"\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_IN_IDs roads\n"), std::string::npos) << mapping;
    // The translator's Run asks for the datasets, the source preset with the one generation read.
    for (const std::string& line : std::vector<std::string>{
             "GUI TITLE TESTFMT to TESTFMT\n", "DEFAULT_MACRO SourceDataset " + path("src.tfm") + "\n",
             "GUI FILENAME SourceDataset * Source TESTFMT File:\n", "DEFAULT_MACRO DestDataset\n",
             "GUI FILENAME DestDataset * Destination TESTFMT File:\n"})
        EXPECT_NE(mapping.find(line), std::string::npos) << line << mapping;
    // The text widths match the longest values among the roads in the source: `Main Street' gives
    // char(11) and `042' gives char(3). The empty name and the code `7' of the second road do not
    // narrow them.
    EXPECT_NE(mapping.find("TESTFMT_OUT_DEF roads vkx_geometry testfmt_line lanes integer width float name "
                           "char(11) code char(3)\n"),
              std::string::npos)
        << mapping;
    struct stat info {};
    ASSERT_EQ(stat(path("gen.vkx").c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions: read and
    // write for the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a generated mapping file may hold a password";

    // The generated file has to run as it stands, with the datasets coming from the parameter
    // file's macros, and give the same output as the hand-written mapping file.
    const EngineOutput run = vkx({parameterFile("gen.vkx"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    EXPECT_EQ(readFile("out dir/out.tfm"), kSource);
}

TEST_F(EngineRunTest, FailuresEndInTheFailedVerdict)
{
    // Each case breaks another stage: loading the library, opening the dataset, writing a feature,
    // creating the reader. extra is one more line for the parameter file; the SRC_DATASET given
    // there has to win over the one in the mapping file, or the second case would open src.tfm and
    // succeed.
    struct Case {
        const char* name;
        const char* readerType;
        std::string extra;
        const char* message;
    } cases[] = {
        {"missing plug-in", "GONE", "", "|FATAL |Unable to load the plug-in"},
        {"reader open fails", "TESTFMT", "SRC_DATASET /no/such/dataset.tfm",
         "|FATAL |Unable to open the test dataset /no/such/dataset.tfm"},
        {"writer write fails", "TESTFMT", "DST_FAIL_AT 2", "|ERROR |The test writer was told to refuse feature 2"},
        {"no reader made", "NOREADER", "", "made no reader of type NOREADER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("map.vkx", std::string("READER_TYPE ") + c.readerType +
                                 "\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                                 "SRC_DATASET $(SourceDataset)\nDST_DATASET \"$(DestDataset)\"\n");
        // A case without an extra line still passes one empty string, which leaves a blank line at
        // the end of the parameter file; the engine has to accept that.
        const EngineOutput run = vkx({parameterFile("map.vkx", {c.extra}), "LOG_STANDARDOUT", "YES"});
        EXPECT_TRUE(failed(run)) << run.all();
        EXPECT_TRUE(run.has(c.message)) << run.all();
    }
}

TEST_F(EngineRunTest, UnsafeGenerationLineIsRefusedWithoutAMappingFile)
{
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"" + path("src.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES --Source_PASSWORD \"x\" +ID \"a\" --Dest_Y \"b\"\r\n");
    // Turns the value "x" into "x"" +ID "y", so that a quote stands inside the quoted value. Read
    // loosely, the text after that quote would count as a +ID option of its own. The three
    // characters replaced are the x with its two quotes.
    std::string line = readFile("gen.par");
    line.replace(line.find("\"x\""), 3, "\"x\"\" +ID \"y\"");
    writeFile("gen.par", line);
    const EngineOutput run = vkx({"PARAMETER_FILE", path("gen.par")});
    EXPECT_TRUE(failed(run)) << run.all();
    EXPECT_TRUE(run.has("The generation line is refused: a double quote inside a quoted value")) << run.all();
    EXPECT_FALSE(std::filesystem::exists(path("gen.vkx")));

    // The second way to fail: the line is well formed, but its source does not exist. gen.vkx must
    // be absent here too, since a later run could otherwise include a half-written file.
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"" + path("missing.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES\r\n");
    EXPECT_TRUE(failed(vkx({"PARAMETER_FILE", path("gen.par")})));
    EXPECT_FALSE(std::filesystem::exists(path("gen.vkx"))) << "a failed generation leaves no mapping file";
}

TEST_F(EngineRunTest, PasswordGivenAsSettingNeverReachesTheLog)
{
    const std::string secret = "Secr3t!pw";
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"" + path("src.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES --Dest_PASSWORD \"" + secret + "\"\r\n");
    const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
    ASSERT_EQ(generation.status, 0) << generation.all();
    // The mapping file asks each run for it, as a macro of the Generate line's name.
    const std::string mapping = readFile("gen.vkx");
    // The absence alone would also hold for an empty file; the next check, for the lines that ask
    // for the password, shows that the setting did arrive and was replaced by a macro reference.
    EXPECT_EQ(mapping.find(secret), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("DEFAULT_MACRO Dest_PASSWORD\nGUI PASSWORD Dest_PASSWORD TESTFMT_OUT_PASSWORD:\n"
                           "TESTFMT_OUT_PASSWORD $(Dest_PASSWORD)\n"),
              std::string::npos)
        << mapping;
    // The test writer logs its password setting in a message, as a careless plug-in might.
    const EngineOutput run = vkx({parameterFile("gen.vkx", {"MACRO Dest_PASSWORD " + secret}), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    // The mask has to be seen, not just the password missed: if the writer had logged nothing, the
    // check below would pass without having tested any masking.
    EXPECT_TRUE(run.has("********")) << run.all();
    EXPECT_FALSE(run.has(secret)) << run.all();
    EXPECT_FALSE(generation.has(secret)) << generation.all();
}

// With MACROS_STANDARDIN YES the macros on standard input stand after the parameter file's, in a
// translation and as settings of a generation, so that a password lies in no file: it is masked as
// one from a file is. A line there that is no MACRO line ends the run without showing what it holds.
TEST_F(EngineRunTest, MacrosOnStandardInputStandAfterTheParameterFilesAndAreMasked)
{
    const std::string secret = "Secr3t!pw";
    // The generation line itself has no password setting. The macro Dest_PASSWORD on standard
    // input has to act as --Dest_PASSWORD would, with its name written to the mapping file and its
    // value left out.
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"" + path("src.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES\r\n");
    const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par"), "MACROS_STANDARDIN", "YES"}, kBuild + "/bin/vkx",
                                        {}, "MACRO Dest_PASSWORD " + secret + "\r\n");
    ASSERT_TRUE(succeeded(generation)) << generation.all();
    EXPECT_NE(readFile("gen.vkx").find("TESTFMT_OUT_PASSWORD $(Dest_PASSWORD)\n"), std::string::npos) << readFile("gen.vkx");
    EXPECT_EQ(readFile("gen.vkx").find(secret), std::string::npos);

    // The test writer logs its password setting, as a careless plug-in might; the destination comes
    // from standard input too, over the parameter file's.
    const std::string runFile = parameterFile("gen.vkx");
    // The input here ends its lines with LF, that of the generation above with CR LF; both have to
    // be read. DestDataset is now defined twice, in run.par and on standard input.
    const EngineOutput run = vkx({runFile, "LOG_STANDARDOUT", "YES", "MACROS_STANDARDIN", "YES"}, kBuild + "/bin/vkx", {},
                                 "MACRO Dest_PASSWORD " + secret + "\nMACRO DestDataset " + path("out dir/given.tfm") + "\n");
    EXPECT_TRUE(succeeded(run)) << run.all();
    EXPECT_TRUE(run.has("********")) << run.all();
    EXPECT_FALSE(run.has(secret)) << run.all();
    // The later definition wins: the output lies at the path from standard input, and the
    // parameter file's destination has not been written at all.
    EXPECT_TRUE(std::filesystem::exists(path("out dir/given.tfm"))) << run.all();
    EXPECT_FALSE(std::filesystem::exists(path("out dir/out.tfm")));

    const struct {
        const char* name;
        std::string input, message;
    } refused[] = {
        {"no MACRO line", "MACRO A 1\n" + secret + "\n", "Line 2 of the macros on standard input is no MACRO line"},
        {"a NUL byte", "MACRO DB_PASSWORD pa" + std::string(1, '\0') + "ss\n",
         "Line 1 of the macros on standard input holds a NUL byte"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // LOG_STANDARDOUT is not given here, yet the FATAL line has to reach the output. The
        // message names the line by its number instead of quoting it, which is what keeps the
        // password of the first case out.
        const EngineOutput bad = vkx({runFile, "MACROS_STANDARDIN", "YES"}, kBuild + "/bin/vkx", {}, c.input);
        EXPECT_TRUE(failed(bad)) << bad.all();
        EXPECT_TRUE(bad.has("|FATAL |" + c.message)) << bad.all();
        EXPECT_FALSE(bad.has(secret)) << bad.all();
    }
}

// A one-letter password, and one that is a word of the verdict, mask neither the words that hold it
// nor the verdict: the translator still reads the run as successful.
TEST_F(EngineRunTest, APasswordMasksNoWordAndNoVerdict)
{
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n");
    for (const std::string secret : {"E", "SUCCESSFUL"}) {
        SCOPED_TRACE(secret);
        // The macro's name marks its value as a password, so `E' and `SUCCESSFUL' are both
        // candidates for masking. Replacing them blindly would damage the verdict line that the
        // translator looks for.
        const EngineOutput run = vkx({parameterFile("map.vkx", {"MACRO Dest_Password " + secret})});
        EXPECT_TRUE(succeeded(run)) << run.all();
        EXPECT_TRUE(run.has("|INFORM|Translation was SUCCESSFUL")) << run.all();
        EXPECT_TRUE(run.has("Reading TESTFMT dataset")) << run.all();
        // What `Reading' would turn into if the one-letter password were masked inside words
        // without regard to case.
        EXPECT_FALSE(run.has("R********ading")) << run.all();
    }
}

// Whatever goes wrong, the run ends in the verdict lines the translator reads: "... FAILED" in one of
// the last two lines, the second of them "... ended".
namespace {
// Stricter than the translator's own reading: FAILED has to be in the last line but one and
// `ended' in the last.
bool endsInFailedVerdict(const EngineOutput& run)
{
    const size_t n = run.lines.size();
    // The size is tested first because n is unsigned: with fewer than two lines n - 2 would wrap
    // round to a huge index.
    return n >= 2 && run.lines[n - 2].find("FAILED") != std::string::npos &&
           run.lines[n - 1].find("ended") != std::string::npos;
}
} // namespace

TEST_F(EngineRunTest, FilesThatAreNoTextFilesEndInTheFailedVerdict)
{
    const std::string mapping = "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                                "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n";
    writeFile("map.vkx", mapping);
    // A folder opens but cannot be read as text, and /dev/zero never comes to an end. The engine
    // has to tell the kind of file before reading, or the second would keep it busy without limit.
    writeFile("folder.par", "INCLUDE " + dir_ + "\n");
    writeFile("zero.par", "INCLUDE /dev/zero\n");
    // args is the whole command line. The parameter file for the registry case is written while
    // this array is built, and no other case writes run.par, so it is still there when its turn
    // comes.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool registryIsFolder;
        const char* message;
    } cases[] = {
        {"parameter file is a folder", {dir_}, false, "is not a regular file"},
        {"parameter file is /dev/zero", {"/dev/zero"}, false, "is not a regular file"},
        {"INCLUDE of a folder", {path("folder.par")}, false, "is not a regular file"},
        {"INCLUDE of /dev/zero", {path("zero.par")}, false, "is not a regular file"},
        {"registry is a folder", {parameterFile("map.vkx")}, true, "format registry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string registry = path("home/engineformats.db");
        const std::string kept = path("engineformats.kept");
        // Puts an empty folder where the engine expects the registry. The real file is only moved
        // aside, since the fixture writes it once per test.
        if (c.registryIsFolder) {
            std::filesystem::rename(registry, kept);
            std::filesystem::create_directory(registry);
        }
        const EngineOutput run = vkx(c.args);
        // Undone before the checks, so the home folder is whole again whatever they find. The
        // folder has to go first: a file cannot be renamed onto a directory.
        if (c.registryIsFolder) {
            std::filesystem::remove(registry);
            std::filesystem::rename(kept, registry);
        }
        // Status 1 means that the engine ended by itself; a run killed by a signal would have no
        // exit status of its own.
        EXPECT_EQ(run.status, 1) << run.all();
        EXPECT_TRUE(failed(run)) << run.all();
        EXPECT_TRUE(run.has(c.message)) << run.all();
    }
}

TEST_F(EngineRunTest, AMisbehavingPlugInStillEndsInTheFailedVerdict)
{
    // For MISBEHAVE the dataset's name selects what the reader does in open; THROWING fails
    // earlier, while the reader is created, so its dataset name plays no part. signal is the one
    // the process has to die of, with 0 for a run that exits normally. The overflow case is the
    // hardest for a signal handler: the normal stack is used up, so the handler can only write its
    // lines from a separate one.
    struct Case {
        const char* name;
        const char* readerType;
        const char* dataset;
        int signal;
        const char* message;
    } cases[] = {
        {"exception in open", "MISBEHAVE", "throw", 0, "|FATAL |The plug-in threw out of the reader's open: the misbehaving reader threw"},
        {"exception in create", "THROWING", "x", 0, "threw out of VKX_createReader: the misbehaving plug-in threw while creating"},
        {"abort in open", "MISBEHAVE", "abort", SIGABRT, "|FATAL |The engine was stopped by a crash signal"},
        {"crash in open", "MISBEHAVE", "crash", SIGSEGV, "|FATAL |The engine was stopped by a crash signal"},
        {"stack overflow in open", "MISBEHAVE", "overflow", SIGSEGV, "|FATAL |The engine was stopped by a crash signal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log file is named in the mapping file, which is read before the plug-in is called,
        // so the log is known by the time the plug-in fails.
        writeFile("map.vkx", std::string("READER_TYPE ") + c.readerType +
                                 "\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                                 "SRC_DATASET " + c.dataset + "\nDST_DATASET \"$(DestDataset)\"\n"
                                 "LOG_FILENAME \"" + path("run.log") + "\"\n");
        const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES"});
        EXPECT_TRUE(endsInFailedVerdict(run)) << run.all();
        EXPECT_TRUE(run.has(c.message)) << run.all();
        // After a crash the engine has to write its verdict and still end by the original signal,
        // so that the parent process can tell a crash from an ordinary failure.
        EXPECT_EQ(run.signal, c.signal) << run.all();
        // An exit status only has a meaning for a process that exited; for one ended by a signal
        // there is nothing to compare.
        if (c.signal == 0) {
            EXPECT_EQ(run.status, 1) << run.all();
        }
        const std::string log = readFile("run.log");
        EXPECT_NE(log.find("Translation FAILED"), std::string::npos) << "the log file gets the verdict too:\n" << log;
    }
}

TEST_F(EngineRunTest, TheEnginesOwnLinesMaskPasswords)
{
    // The password is only a part of the dataset name, filled in from a macro whose name marks it
    // as secret. No such file exists, so the engine names the dataset twice, before opening it and
    // when the open fails, and both lines have to show the mask between the same neighbours.
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET scott/$(DB_PASSWORD)@ORCL\nDST_DATASET \"$(DestDataset)\"\n");
    const EngineOutput run =
        vkx({parameterFile("map.vkx", {"MACRO DB_PASSWORD hunter2"}), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(failed(run)) << run.all();
    EXPECT_TRUE(run.has("Reading TESTFMT dataset `scott/********@ORCL'")) << run.all();
    EXPECT_TRUE(run.has("reader could not open `scott/********@ORCL'")) << run.all();
    EXPECT_FALSE(run.has("hunter2")) << run.all();
}

TEST_F(EngineRunTest, EchoedNamesCannotForgeLines)
{
    // The file name itself contains line breaks. Echoed as it is, its second line would be a
    // complete success verdict. The check below is on the start of each line, since the same words
    // may well appear inside a line that quotes the name.
    const EngineOutput forged = vkx({"nowhere.par\n|INFORM|Translation was SUCCESSFUL\n|INFORM|x"});
    EXPECT_TRUE(failed(forged)) << forged.all();
    for (const std::string& line : forged.lines)
        EXPECT_NE(line.rfind("|INFORM|Translation was SUCCESSFUL", 0), 0u) << forged.all();

    // Holds control bytes, among them ESC [2J, the sequence that clears a terminal. The size less
    // one leaves out the literal's closing NUL.
    const char binaryText[] = "INCLUDE \x01\x1b[2J" "x\x7f\n";
    writeFile("binary.par", std::string(binaryText, sizeof binaryText - 1));
    const EngineOutput binary = vkx({path("binary.par")});
    EXPECT_TRUE(failed(binary)) << binary.all();
    // Each control byte has to appear as a backslash, an x and two upper-case hex digits, with the
    // printable characters between them unchanged.
    EXPECT_TRUE(binary.has("\\x01\\x1B[2Jx\\x7F")) << binary.all();
    EXPECT_FALSE(binary.has("\x1b")) << binary.all();
}

TEST_F(EngineRunTest, TheLogFileGetsTheLinesWrittenBeforeItWasNamed)
{
    // The name of the log file stands in the mapping file, so the engine has already printed lines
    // before it knows where to log. It has to keep those and write them to the file first.
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n"
                         "LOG_FILENAME \"" + path("whole.log") + "\"\n");
    const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES"});
    ASSERT_TRUE(succeeded(run)) << run.all();
    // Compared as a whole, so a line that is missing, added or out of order fails the test.
    EXPECT_EQ(readFile("whole.log"), run.all()) << "the log file holds every line the run printed";
}

// What another module can bind to: global and weak definitions. A sanitizer build also puts a few local
// symbols of the standard library into the dynamic table; no one can bind to those.
TEST_F(EngineRunTest, TheEngineLibraryExportsOnlyItsEntryPoints)
{
    // --defined-only leaves out the symbols the library merely uses, and --extern-only drops the
    // local ones. Each remaining line has an address, a kind letter and a name.
    const std::string command = "nm -D --defined-only --extern-only " + kBuild + "/lib/libvkxengine.so";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_TRUE(pipe);
    std::vector<std::string> names;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) {
        std::istringstream fields(buffer);
        std::string address, kind, name;
        if (fields >> address >> kind >> name)
            names.push_back(name);
    }
    // pclose gives the exit status of the command, so a missing nm or library fails here. Together
    // with the next check it keeps the loop from passing on an empty list.
    ASSERT_EQ(pclose(pipe), 0);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names)
        EXPECT_EQ(name.rfind("VKX_", 0), 0u) << name;
}

TEST_F(EngineRunTest, ACopiedTreeRunsWithItsOwnLibraries)
{
    const std::filesystem::path tree = path("copied tree");
    std::filesystem::create_directories(tree / "bin");
    std::filesystem::create_directories(tree / "lib");
    // Only the program and its library are copied. The plug-ins still come from the build tree
    // through the registry, so the build's own engine library remains within reach and could be
    // loaded by mistake.
    std::filesystem::copy_file(kBuild + "/bin/vkx", tree / "bin/vkx");
    std::filesystem::copy_file(kBuild + "/lib/libvkxengine.so", tree / "lib/libvkxengine.so");
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n"
                         "DST_DEF roads code char(3)\n");
    // LD_DEBUG=libs makes the dynamic loader report its work, with a `calling init: ' line and the
    // path for each library it initialises. Those reports are mixed with the engine's own lines,
    // so the test filters for them.
    const EngineOutput run =
        vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES"}, (tree / "bin/vkx").string(), {"LD_DEBUG=libs"});
    std::vector<std::string> engines;
    for (const std::string& line : run.lines)
        if (line.find("calling init: ") != std::string::npos && line.find("libvkxengine.so") != std::string::npos)
            engines.push_back(line);
    // Exactly one: a second would mean that another copy of the engine library was loaded beside
    // the first, with its own static data.
    ASSERT_EQ(engines.size(), 1u) << run.all();
    // The `bin/../lib' in the path shows that the library was found relative to the program's own
    // folder and not at a fixed place in the build tree.
    EXPECT_NE(engines[0].find("copied tree/bin/../lib/libvkxengine.so"), std::string::npos) << engines[0];
    EXPECT_EQ(readFile("out dir/out.tfm"), kSource);
}

TEST_F(EngineRunTest, ALargeMappingFileReadsWithinASmallMultipleOfItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's own bookkeeping outweighs what is measured here";
#endif
    std::string text = "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                       "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n";
    const std::string line = "DST_NOTE_0000000 lanes integer width double name char(20) code char(10) $(Owner)\n";
    // Adds lines of 81 bytes up to 32 million bytes, about 395,000 lines. Each ends in a macro
    // reference, so the cost of expanding is measured along with that of reading.
    while (text.size() < 32'000'000)
        text += line;
    writeFile("big.vkx", text);
    const EngineOutput run = vkx({parameterFile("big.vkx", {"MACRO Owner roads"}), "LOG_STANDARDOUT", "YES"});
    ASSERT_TRUE(succeeded(run)) << run.all();
    const long fileKb = long(text.size() / 1024);
    RecordProperty("peak_kb", std::to_string(run.maxRssKb));
    // The file comes to 31,250 kB, so the limit is 3 * 31,250 + 32,768 = 126,518 kB. The fixed 32
    // MB stands for what the process needs whatever the file's size; the factor of three is what
    // catches an additional full copy of the text.
    EXPECT_LT(run.maxRssKb, 3 * fileKb + 32 * 1024) << "peak " << run.maxRssKb << " kB for a file of " << fileKb << " kB";
}

// Forty macros, each twice the one before, would grow to terabytes.
TEST_F(EngineRunTest, AMacroGrowingPastTheLimitEndsInTheFailedVerdict)
{
    // D0 has 16 bytes and each macro doubles the one before, so Dn has 16 * 2^n. D22 comes to
    // exactly 64 MB and still fits; D23, at 128 MB, is the first past the limit and the one the
    // message names.
    std::string mapping = "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                          "DEFAULT_MACRO D0 0123456789abcdef\n";
    for (int n = 1; n < 40; ++n)
        mapping += "DEFAULT_MACRO D" + std::to_string(n) + " $(D" + std::to_string(n - 1) + ")$(D" +
                   std::to_string(n - 1) + ")\n";
    writeFile("map.vkx", mapping + "SRC_DATASET $(D39)\nDST_DATASET \"$(DestDataset)\"\n");
    const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(failed(run)) << run.all();
    EXPECT_TRUE(run.has("|FATAL |The macro $(D23) on " + path("map.vkx") + " line 45 expands to more than 64 MB"))
        << run.all();
}

// Whatever form a password takes, it reaches neither standard output nor the log file.
TEST_F(EngineRunTest, SecretsReachNoLineInAnyForm)
{
    // secret is the form to look for, which can differ from what was set: the password ending in a
    // blank is searched without it, as the plug-in logs it trimmed. In the last case the value of
    // a password setting turns up inside another setting, where it has to be masked as well.
    struct Case {
        const char* name;
        std::vector<std::string> parameterLines;
        std::string mappingLines;
        std::string secret;
    } cases[] = {
        {"password holding a control character", {"MACRO DB_PASSWORD pa\x01ss7"},
         "SRC_DATASET \"/nowhere/$(DB_PASSWORD).tfm\"\n", "pa\x01ss7"},
        {"password ending in a blank, logged trimmed by a plug-in", {"MACRO DB_PASSWORD tiger7 "},
         "SRC_DATASET \"$(SourceDataset)\"\nDST_PASSWORD $(DB_PASSWORD)\n", "tiger7"},
        {"connect string as the dataset, no password setting", {}, "SRC_DATASET scott/orcl4@ORCL\n", "orcl4"},
        {"macro named ..._PASSWD", {"MACRO DB_PASSWD passwd5"}, "SRC_DATASET /nowhere/$(DB_PASSWD)\n", "passwd5"},
        {"setting named ..._PWD", {}, "SRC_DB_PWD pwd6\nSRC_DATASET /nowhere/pwd6\n", "pwd6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                             "DST_DATASET \"$(DestDataset)\"\nLOG_FILENAME \"" + path("run.log") + "\"\n" +
                             c.mappingLines);
        const EngineOutput run = vkx({parameterFile("map.vkx", c.parameterLines), "LOG_STANDARDOUT", "YES"});
        // Some of these runs succeed and others fail, so the verdict is not checked. The mask
        // shows that the password was about to be printed.
        EXPECT_TRUE(run.has("********")) << run.all();
        const std::string log = readFile("run.log");
        // An empty log would pass the searches below without showing anything.
        EXPECT_FALSE(log.empty());
        // The engine writes control characters as escapes, so the password with the byte 01 could
        // also slip out in its escaped spelling. That second form is looked for in every case; it
        // can only occur in the first.
        for (const std::string& shown : {c.secret, std::string("pa\\x01ss7")}) {
            EXPECT_FALSE(run.has(shown)) << run.all();
            EXPECT_EQ(log.find(shown), std::string::npos) << log;
        }
    }

    // The same for a generation, where the password is part of the source's connect string and
    // does not come from a macro.
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"scott/gen8@ORCL\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES --Source_DB_PWD \"pwd9\"\r\n");
    const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
    EXPECT_TRUE(generation.has("from the TESTFMT dataset `scott/********@ORCL'")) << generation.all();
    EXPECT_FALSE(generation.has("gen8")) << generation.all();
}

// A device would never end or flood the log, and a FIFO would block the open for good: the engine
// refuses them before the plug-in sees them, for the formats the installed registry says read files.
TEST_F(EngineRunTest, FileFormatsAreHandedOnlyRegularFiles)
{
    {
        // The installed lines of SICAD and INTERLIS, with their dataset kinds, in place of the fixture's.
        std::istringstream fixture(readFile("home/engineformats.db"));
        // Copies the fixture's registry without its SICAD and INTERLIS lines, then adds the whole
        // installed registry. The bar in the prefixes ends the name, so a format whose name merely
        // begins alike is kept.
        std::string kept;
        for (std::string line; std::getline(fixture, line);)
            if (!line.starts_with("SICAD|") && !line.starts_with("INTERLIS|"))
                kept += line + "\n";
        std::ifstream installed(kBuild + "/share/vkx/engineformats.db");
        std::ostringstream installedText;
        installedText << installed.rdbuf();
        writeFile("home/engineformats.db", kept + installedText.str());
    }
    // Nobody writes to this FIFO, so a plain open for reading would wait for ever. A check that
    // came too late would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
    // A SICAD dataset can go on in numbered files. The first is an ordinary empty file and the
    // second a FIFO, so the engine has to look at the following files as well as the one it was
    // given.
    writeFile("set.001", "");
    ASSERT_EQ(mkfifo(path("set.002").c_str(), 0600), 0);
    struct Case {
        const char* format;
        std::string dataset;
        bool generate;
        std::string message;
    } cases[] = {
        {"SICAD", "/dev/zero", false, "The SICAD dataset `/dev/zero' is a character device"},
        {"SICAD", "/dev/urandom", false, "The SICAD dataset `/dev/urandom' is a character device"},
        {"SICAD", path("pipe"), false, "The SICAD dataset `" + path("pipe") + "' is a FIFO"},
        {"SICAD", path("set.001"), false,
         "The SICAD dataset `" + path("set.001") + "' goes on in `" + path("set.002") + "', which is a FIFO"},
        {"SICAD", path("pipe"), true,
         "The SICAD dataset `" + path("pipe") + "' is a FIFO: the SICAD reader reads only regular files"},
        {"INTERLIS", "/dev/zero", false, "The INTERLIS dataset `/dev/zero' is a character device"},
        {"INTERLIS", "/dev/urandom", false, "The INTERLIS dataset `/dev/urandom' is a character device"},
        {"INTERLIS", path("pipe"), false, "The INTERLIS dataset `" + path("pipe") + "' is a FIFO"},
        {"INTERLIS", "/dev/zero", true,
         "The INTERLIS dataset `/dev/zero' is a character device: the INTERLIS reader reads only regular files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.dataset + (c.generate ? " (generation)" : ""));
        if (c.generate) {
            writeFile("gen.par", std::string("Generate ") + c.format + " TESTFMT \"" + c.dataset + "\" \"" +
                                     path("gen.vkx") + "\" LOG_STANDARDOUT YES\r\n");
        } else {
            // There is no READER_KEYWORD line, so the reader's settings go by its type name, as in
            // SICAD_DATASET.
            writeFile("map.vkx", std::string("READER_TYPE ") + c.format + "\nWRITER_TYPE TESTFMT\n" +
                                     "WRITER_KEYWORD DST\n" + c.format + "_DATASET \"" + c.dataset + "\"\n" +
                                     "DST_DATASET \"$(DestDataset)\"\n");
        }
        const EngineOutput run = vkx({c.generate ? path("gen.par") : parameterFile("map.vkx")});
        EXPECT_TRUE(failed(run)) << run.all();
        EXPECT_TRUE(run.has("|FATAL |" + c.message)) << run.all();
        // Both files are checked in each case, though a translation could only leave the first and
        // a generation only the second.
        EXPECT_FALSE(std::filesystem::exists(path("out dir/out.tfm")));
        EXPECT_FALSE(std::filesystem::exists(path("gen.vkx")));
    }
}

// A hand-written renaming line renames type and attributes; what the destination type cannot hold is
// told, counted, and its geometry kept from the writer.
TEST_F(EngineRunTest, RenamingLinesApplyAndLossesAreToldAndCounted)
{
    // The VKX_RENAME line has the old and new type first, then pairs of old and new attribute
    // names. vkx_feature_type stands for the source type's name, which so becomes the attribute
    // SOURCE. ROADS is defined as a point table although the roads are lines, and NAME with 4
    // bytes although one name has 11.
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TVFORM\n"
                         "SRC_DATASET \"$(SourceDataset)\"\nTVFORM_DATASET \"$(DestDataset)\"\n"
                         "VKX_RENAME roads ROADS name NAME vkx_feature_type SOURCE\n"
                         // the test writer knows its texts by the lower-case word
                         "TVFORM_DEF ROADS TV_GEOMETRY TV_POINT NAME char(4) lanes INTEGER width DOUBLE code char(3) "
                         "SOURCE char(5)\n");
    const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    const std::string out = readFile("out dir/out.tfm");
    // GEOMETRY 0 2 shows that the line was withheld from the writer. The name is still whole here:
    // the engine reports what the destination cannot hold but passes the text on, and this test
    // writer does not cut it. The renamed attributes come after those that kept their names.
    EXPECT_NE(out.find("FEATURE ROADS\nGEOMETRY 0 2\nINT lanes 2\nDOUBLE width 7.125\nTEXT code 042\n"
                       "TEXT NAME Main Street\nTEXT SOURCE roads\nEND\n"),
              std::string::npos)
        << out;
    EXPECT_TRUE(run.has("|WARN  |A feature of type `roads' (written as `ROADS') lost its line geometry: the "
                        "destination type holds point geometry only"))
        << run.all();
    EXPECT_TRUE(run.has("|WARN  |A feature of type `roads' (written as `ROADS') had texts cut to the "
                        "destination's length: NAME (11 bytes, 4 kept)"))
        << run.all();
    // Both roads are lines, hence 2; the wells feature has no definition and is not counted.
    EXPECT_TRUE(run.has("|STATS |Features that lost their geometry: 2")) << run.all();
    EXPECT_FALSE(run.has("lost the values")) << "every value has its column, whatever the case\n" << run.all();
    // Only `Main Street' is longer than 4 bytes. The other road's name is empty, and `roads' fills
    // the char(5) of SOURCE exactly.
    EXPECT_TRUE(run.has("|STATS |Features of type `roads' that had texts cut: 1")) << run.all();

    // The line has a source type but no new name. It has to end the run, not be passed over.
    writeFile("bad.vkx", "READER_TYPE TESTFMT\nWRITER_TYPE TVFORM\nTESTFMT_DATASET x\nTVFORM_DATASET y\n"
                         "VKX_RENAME roads\n");
    const EngineOutput bad = vkx({parameterFile("bad.vkx"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(failed(bad)) << bad.all();
    EXPECT_TRUE(bad.has("A VKX_RENAME line needs a source type")) << bad.all();
}

TEST_F(EngineRunTest, GenerationFromASourceWithoutFeatureTypesFails)
{
    // The file exists and opens, so the failure has to come from finding no types in it and not
    // from the open.
    writeFile("empty.tfm", "");
    writeFile("gen.par", "Generate TESTFMT TVFORM \"" + path("empty.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES\r\n");
    const EngineOutput run = vkx({"PARAMETER_FILE", path("gen.par")});
    EXPECT_TRUE(failed(run)) << run.all();
    EXPECT_TRUE(run.has("has no feature types: no mapping file was written")) << run.all();
    EXPECT_FALSE(std::filesystem::exists(path("gen.vkx")));
}

// Terrova names: tables and columns in upper case within 18 characters, unique; a schema name longer
// than its writer takes is told.
TEST_F(EngineRunTest, GenerationForTerrovaNamesWhatItsWriterTakes)
{
    // The names are made to collide. `roads of the canton' has 19 characters, one too many, and
    // both types are alike in their first 18. Street-Name and STREET_NAME become the same once the
    // hyphen is replaced and the case is raised.
    writeFile("long.tfm", "FEATURE roads of the canton\nGEOMETRY 2 2\nCOORD 0 0 0\nCOORD 1 1 0\n"
                          "TEXT Street-Name Main\nTEXT STREET_NAME Side\nEND\n"
                          "FEATURE roads of the canton 2\nGEOMETRY 1 2\nCOORD 0 0 0\nEND\n");
    writeFile("gen.par", "Generate TESTFMT TVFORM \"" + path("long.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES --Dest_SCHEMA \"CANTONROADS\"\r\n");
    const EngineOutput run = vkx({"PARAMETER_FILE", path("gen.par")});
    EXPECT_TRUE(succeeded(run)) << run.all();
    EXPECT_TRUE(run.has("|WARN  |The TVFORM schema `CANTONROADS' is longer than 8 characters, the most its writer "
                        "takes"))
        << run.all();
    const std::string mapping = readFile("gen.vkx");
    // The first to claim a name keeps it: cut to 18 characters the type is ROADS_OF_THE_CANTO, and
    // Street-Name gets STREET_NAME. The attribute that had this name before has to give way and
    // becomes STREET_NAME_1.
    EXPECT_NE(mapping.find("VKX_RENAME \"roads of the canton\" ROADS_OF_THE_CANTO Street-Name STREET_NAME "
                           "STREET_NAME STREET_NAME_1\n"),
              std::string::npos)
        << mapping;
    // The number counts towards the 18 characters, so the name is cut to 16 before _1 is added.
    EXPECT_NE(mapping.find("VKX_RENAME \"roads of the canton 2\" ROADS_OF_THE_CAN_1\n"), std::string::npos) << mapping;

    // Each value under its new name, though one's new name is the other's old one.
    writeFile("run.par", "MACRO SourceDataset " + path("long.tfm") + "\r\nMACRO DestDataset " + path("out.tfm") +
                             "\r\nINCLUDE " + path("gen.vkx") + "\r\n");
    const EngineOutput translation = vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(translation)) << translation.all();
    // The renamings have to apply all at once. Done one after another, `Main' would move to
    // STREET_NAME and from there on to STREET_NAME_1, over `Side'.
    EXPECT_NE(readFile("out.tfm").find("TEXT STREET_NAME Main\nTEXT STREET_NAME_1 Side\n"), std::string::npos)
        << readFile("out.tfm");
}

// A SICAD plan to INTERLIS and back through generated mapping files: the text, the circle's radius
// and the arc arrive, with their places, and each element comes back as the element type it was.
TEST_F(EngineRunTest, SicadToInterlisAndBackKeepsTextsCirclesAndArcs)
{
    // The PG01 elements with STU=2 give the points of the LI01 or BO01 before them. The line runs
    // from 100, 200 to 150, 250. The arc has its centre at 0, 0 and radius 10, and its two points,
    // 10, 0 and 0, 10, make it a quarter circle.
    writeFile("plan.sqd", "ETYP=TX01 STU=1 ENUM=1 EB=1 SM=1 ST=4\nX 10.0\nY 20.0\nTXT Dorfstrasse\nH 2.5\nW 30.0\n*\n"
                          "ETYP=KR01 STU=1 ENUM=2\nX 5.0\nY 6.0\nR 3.0\n*\n"
                          "ETYP=LI01 STU=1 ENUM=3\n*\nETYP=PG01 STU=2 ENUM=4\nX 100.0\nY 200.0\n*\n"
                          "ETYP=PG01 STU=2 ENUM=5\nX 150.0\nY 250.0\n*\n"
                          "ETYP=BO01 STU=1 ENUM=6\nX 0.0\nY 0.0\nR 10.0\nW 90.0\n*\nETYP=PG01 STU=2 ENUM=7\n"
                          "X 10.0\nY 0.0\n*\nETYP=PG01 STU=2 ENUM=8\nX 0.0\nY 10.0\n*\n");
    std::filesystem::create_directories(path("il"));
    // One leg of the way: generates a mapping file, then translates with it. gen.par and run.par
    // are written anew each time, so the two legs need different names only for their mapping
    // files. settings is appended to the generation line as it is and so has to begin with a
    // blank.
    const auto translate = [&](const std::string& from, const std::string& to, const std::string& source,
                               const std::string& dest, const std::string& mapping, const std::string& settings) {
        writeFile("gen.par", "Generate " + from + " " + to + " \"" + path(source) + "\" \"" + path(mapping) +
                                 "\" LOG_STANDARDOUT YES" + settings + "\r\n");
        const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
        EXPECT_TRUE(succeeded(generation)) << generation.all();
        writeFile("run.par", "MACRO SourceDataset " + path(source) + "\r\nMACRO DestDataset " + path(dest) +
                                 "\r\nINCLUDE " + path(mapping) + "\r\n");
        const EngineOutput run = vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
        EXPECT_TRUE(succeeded(run)) << readFile(mapping) << run.all();
        // The engine tells of lost geometry or cut texts in warnings that begin `A feature', while
        // the run still counts as successful. Hence the check of its own.
        EXPECT_FALSE(run.has("|WARN  |A feature")) << run.all();
        return run;
    };
    // The arc read unstroked: its centre, radius and angles.
    translate("SICAD", "INTERLIS", "plan.sqd", "il/plan.itf", "toil.vkx", " --Source_STROKE_ARCS \"no\"");
    const std::string transfer = readFile("il/plan.itf");
    EXPECT_NE(transfer.find("ARCP"), std::string::npos) << "the arc stays an arc\n" << transfer;
    EXPECT_NE(transfer.find("Dorfstrasse"), std::string::npos) << transfer;
    EXPECT_NE(transfer.find("3.000000"), std::string::npos) << "the circle's radius\n" << transfer;
    EXPECT_NE(transfer.find("150.000"), std::string::npos) << "the line's end\n" << transfer;

    // Starts from the transfer file just written, so this leg can only return what the first one
    // stored.
    translate("INTERLIS", "SICAD", "il/plan.itf", "back.sqd", "tosicad.vkx", "");
    const std::string back = readFile("back.sqd");
    // Each element has to return under its first type: text, circle, line and arc.
    for (const char* kept : {"ETYP=TX01 STU=1", "ETYP=KR01 STU=1", "ETYP=LI01 STU=1", "ETYP=BO01 STU=1"})
        EXPECT_NE(back.find(kept), std::string::npos) << kept << "\n" << back;
    EXPECT_EQ(back.find("ETYP=PK"), std::string::npos) << back;
    EXPECT_NE(back.find("TXT Dorfstrasse"), std::string::npos) << back;
    EXPECT_NE(back.find("SOURCE_TYPE"), std::string::npos) << back;
    EXPECT_NE(back.find("150.000000"), std::string::npos) << back;
}

// A source file given by a relative name is named in the mapping file by its absolute name, so that the
// mapping file runs from any folder; a connect string stays as it was given.
TEST_F(EngineRunTest, GenerationNamesTheSourceFileByItsAbsolutePath)
{
    // The child process inherits the working folder, so the test has to change its own. The engine
    // is first run in the source's folder and then in another, where `./src.tfm' would lead
    // nowhere.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"./src.tfm\" \"" + path("gen.vkx") + "\" LOG_STANDARDOUT YES\r\n");
    const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
    std::filesystem::create_directories(path("elsewhere"));
    std::filesystem::current_path(path("elsewhere"));
    // Names no SourceDataset on purpose: the source has to come from the DEFAULT_MACRO in the
    // generated file.
    writeFile("run.par", "MACRO DestDataset " + path("out.tfm") + "\r\nINCLUDE " + path("gen.vkx") + "\r\n");
    const EngineOutput translation = vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
    // Restored before the assertions, because a failing ASSERT leaves the test at once. The
    // process would then stay in a folder that TearDown removes, and the tests after it would run
    // from there.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(succeeded(generation)) << generation.all();
    // canonical resolves symbolic links, since the engine sees its working folder by the resolved
    // path when the temporary folder is reached through a link.
    const std::string absolute = (std::filesystem::canonical(dir_) / "src.tfm").string();
    EXPECT_NE(readFile("gen.vkx").find("DEFAULT_MACRO SourceDataset " + absolute + "\n"), std::string::npos)
        << readFile("gen.vkx");
    EXPECT_TRUE(succeeded(translation)) << translation.all();
    EXPECT_EQ(readFile("out.tfm"), kSource);
}

// From INTERLIS into INTERLIS the writer is told the source's model, which the destination keeps; a
// model the writer cannot write for the source's tables (a SURFACE or an AREA, built by the engine) is
// named, and the writer makes one of its own.
TEST_F(EngineRunTest, InterlisIntoInterlisKeepsTheSourcesModelWhereItsWriterTakesIt)
{
    const std::string fixtures = std::string(VKX_TEST_SOURCE_DIR) + "/../fixtures/";
    // kept tells whether the writer can take over the source's model. The two matrix folders with
    // false hold tables for which it cannot.
    struct Case {
        const char* folder;
        bool kept;
    } cases[] = {{"matrix3/objekte", true}, {"matrix/survey", false}, {"matrix2/plan", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string model = fixtures + c.folder + ".ili";
        writeFile("gen.par", "Generate INTERLIS INTERLIS \"" + fixtures + c.folder + ".itf\" \"" + path("il.vkx") +
                                 "\" LOG_STANDARDOUT YES\r\n");
        const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
        ASSERT_TRUE(succeeded(generation)) << generation.all();
        const std::string mapping = readFile("il.vkx");
        // Compared with kept and not simply expected, so the cases that must not name the model
        // are checked as strictly as the one that must. The warning below has to appear in exactly
        // the opposite cases.
        EXPECT_EQ(mapping.find("INTERLIS_OUT_ORIGINAL_MODEL " + model + "\n") != std::string::npos, c.kept) << mapping;
        EXPECT_EQ(generation.has("|WARN  |The INTERLIS writer cannot keep the source's model `" + model + "'"), !c.kept)
            << generation.all();
        // The source comes from the generated file's default macro. The folder il does not exist
        // yet; the translation has to make it.
        writeFile("run.par", "MACRO DestDataset " + path("il/out.itf") + "\r\nINCLUDE " + path("il.vkx") + "\r\n");
        const EngineOutput translation = vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
        EXPECT_TRUE(succeeded(translation)) << translation.all();
        // readFile only reaches into the test folder, and the model lies among the fixtures.
        // Keeping the model means that the .ili file beside the output equals it byte for byte.
        std::ifstream in(model, std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(readFile("il/out.ili") == source, c.kept);
        // Otherwise the next case could find the model file this one left.
        std::filesystem::remove_all(path("il"));
    }
    EXPECT_FALSE(std::filesystem::exists(path("il")));
}

// A writer that names what an element cannot hold, element by element, is heard three times per type;
// the closing statistics count them all, saying in words what they count.
TEST_F(EngineRunTest, AWritersWarningsStopAfterThreePerTypeAndAreCounted)
{
    std::string lines;
    // Five roads, each with the inner vertex 5, 5 between its two ends. As an LI element holds two
    // points, each of them gives the writer one warning.
    for (int i = 0; i < 5; ++i)
        lines += "FEATURE roads\nGEOMETRY 2 2\nCOORD 0 " + std::to_string(i) + " 0\nCOORD 5 5 0\nCOORD 10 " +
                 std::to_string(i) + " 0\nEND\n";
    writeFile("lines.tfm", lines);
    // LI holds two points: the writer names the inner vertex of every line it leaves out.
    writeFile("map.vkx", "READER_TYPE TESTFMT\nWRITER_TYPE SICAD\nTESTFMT_DATASET \"$(SourceDataset)\"\n"
                         "SICAD_DATASET \"$(DestDataset)\"\nVKX_RENAME roads LI01\nSICAD_DEF LI01 sicad_etyp sicad_LI\n");
    // Written by hand because parameterFile() fixes the destination to out.tfm, and this run
    // writes a SICAD file.
    writeFile("run.par", "MACRO SourceDataset " + path("lines.tfm") + "\r\nMACRO DestDataset " + path("out.sqd") +
                             "\r\nINCLUDE " + path("map.vkx") + "\r\n");
    const EngineOutput run = vkx({path("run.par"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    int told = 0;
    // The && binds more tightly than the ?:, so a line adds 1 only if it is a warning and also
    // speaks of inner vertices.
    for (const std::string& line : run.lines)
        told += line.starts_with("|WARN  |") && line.find("inner vertices") != std::string::npos ? 1 : 0;
    // Warnings one to three are printed and the fourth and fifth only counted, which is why the
    // statistics below still have to give 5.
    EXPECT_EQ(told, 3) << run.all();
    EXPECT_TRUE(run.has("(further ones about type `roads' are only counted)")) << run.all();
    // Tests the two ends of the line only, which leaves the wording between the parentheses free
    // to change.
    const bool counted = std::any_of(run.lines.begin(), run.lines.end(), [](const std::string& line) {
        return line.starts_with("|STATS |Writer warnings about features of type `roads' (") && line.ends_with("): 5");
    });
    EXPECT_TRUE(counted) << run.all();
}
