// The engine program as the translator runs it: parameter files written the translator's way, the
// test plug-in behind a registry of its own, the output lines and the exit status checked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "VkxProcess.h"

namespace {

const std::string kBuild = VKX_TEST_BINARY_DIR;
const std::string kPlugin = kBuild + "/tests/plugins/vkxtestformat.so";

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

class EngineRunTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A folder of its own: runs of several build trees share /tmp.
        std::string pattern = testing::TempDir() + "/engine_e2e_" +
                              testing::UnitTest::GetInstance()->current_test_info()->name() + "_XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        std::filesystem::create_directories(dir_ + "/home/messages");
        writeFile("home/engineformats.db", "TESTFMT|" + kPlugin + "|TESTFMT|TESTFMT|TESTFMT|GENERIC\n"
                                           "NOREADER|" + kPlugin + "|NOREADER|TESTFMT\n"
                                           "GONE|" + dir_ + "/missing.so|TESTFMT|TESTFMT\n");
        writeFile("home/messages/testformat.msg", "/ the test plug-in's messages\n"
                                                  "990001,Unable to open the test dataset %0\n"
                                                  "990010, The test writer was told to refuse feature %0\n");
        writeFile("src.tfm", kSource);
    }

    void TearDown() override
    {
        if (!dir_.empty())
            std::filesystem::remove_all(dir_);
    }

    std::string path(const std::string& name) const { return dir_ + "/" + name; }

    void writeFile(const std::string& name, const std::string& text) const
    {
        std::ofstream(path(name), std::ios::binary) << text;
    }

    std::string readFile(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The translator's parameter file: MACRO lines, the INCLUDE line, extra lines; CR LF.
    std::string parameterFile(const std::string& mapping, const std::vector<std::string>& extra = {}) const
    {
        std::string text = "MACRO SourceDataset " + path("src.tfm") + "\r\n" + "MACRO DestDataset " +
                           path("out dir/out.tfm") + "\r\n" + "INCLUDE " + path(mapping) + "\r\n";
        for (const std::string& line : extra)
            text += line + "\r\n";
        writeFile("run.par", text);
        std::filesystem::create_directories(path("out dir"));
        return path("run.par");
    }

    EngineOutput vkx(const std::vector<std::string>& args) const
    {
        return runVkx(kBuild + "/bin/vkx", dir_ + "/home/", args);
    }
    static bool succeeded(const EngineOutput& run) { return engineSucceeded(run); }
    static bool failed(const EngineOutput& run) { return engineFailed(run); }

    std::string dir_;
};

} // namespace

TEST_F(EngineRunTest, TranslationReproducesTheSource)
{
    writeFile("map.vkx", "# roads and wells\n"
                         "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET \"$(SourceDataset)\"\nDST_DATASET \"$(DestDataset)\"\n"
                         "DST_DEF roads vkx_geometry testfmt_line lanes integer width float name char(11) code char(3)\n");
    const EngineOutput run = vkx({parameterFile("map.vkx", {"FACTORY_DEF * TeeFactory OUTPUT FEATURE_TYPE *"}),
                         "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    EXPECT_EQ(readFile("out dir/out.tfm"), kSource);
    EXPECT_TRUE(run.has("|STATRP|"));
    EXPECT_TRUE(run.has("|STATS |Features translated: 3"));
    EXPECT_TRUE(run.has("|WARN  |This engine runs no factories")) << run.all();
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
    EXPECT_FALSE(std::filesystem::exists(path("out"))) << "the dataset cut at its blank";
}

TEST_F(EngineRunTest, TimingsPrefixEveryLine)
{
    writeFile("map.vkx", "READER_TYPE TESTFMT\nREADER_KEYWORD SRC\nWRITER_TYPE TESTFMT\nWRITER_KEYWORD DST\n"
                         "SRC_DATASET $(SourceDataset)\nDST_DATASET \"$(DestDataset)\"\n");
    const EngineOutput run = vkx({parameterFile("map.vkx"), "LOG_STANDARDOUT", "YES", "LOG_TIMINGS", "YES"});
    EXPECT_EQ(run.status, 0) << run.all();
    ASSERT_FALSE(run.lines.empty());
    for (const std::string& line : run.lines) {
        ASSERT_GE(line.size(), 38u) << line;
        EXPECT_EQ(line[30], '|') << line;
        EXPECT_EQ(line[37], '|') << line;
    }
}

TEST_F(EngineRunTest, GeneratedMappingFileRuns)
{
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"" + path("src.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES --Source_MODE \"fast\" --Dest_NOTE \"a b\" +ID \"roads\"\r\n");
    const EngineOutput generation = vkx({"PARAMETER_FILE", path("gen.par")});
    ASSERT_EQ(generation.status, 0) << generation.all();
    const std::string mapping = readFile("gen.vkx");
    EXPECT_NE(mapping.find("READER_TYPE TESTFMT\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_IN_DATASET \"$(SourceDataset)\"\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_OUT_DATASET \"$(DestDataset)\"\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_IN_MODE fast\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_OUT_NOTE \"a b\"\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_IN_IDs roads\n"), std::string::npos) << mapping;
    EXPECT_NE(mapping.find("TESTFMT_OUT_DEF roads vkx_geometry testfmt_line lanes integer width float name "
                           "char(11) code char(3)\n"),
              std::string::npos)
        << mapping;
    struct stat info {};
    ASSERT_EQ(stat(path("gen.vkx").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "a generated mapping file may hold a password";

    const EngineOutput run = vkx({parameterFile("gen.vkx"), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    EXPECT_EQ(readFile("out dir/out.tfm"), kSource);
}

TEST_F(EngineRunTest, FailuresEndInTheFailedVerdict)
{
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
        const EngineOutput run = vkx({parameterFile("map.vkx", {c.extra}), "LOG_STANDARDOUT", "YES"});
        EXPECT_TRUE(failed(run)) << run.all();
        EXPECT_TRUE(run.has(c.message)) << run.all();
    }
}

TEST_F(EngineRunTest, UnsafeGenerationLineIsRefusedWithoutAMappingFile)
{
    writeFile("gen.par", "Generate TESTFMT TESTFMT \"" + path("src.tfm") + "\" \"" + path("gen.vkx") +
                             "\" LOG_STANDARDOUT YES --Source_PASSWORD \"x\" +ID \"a\" --Dest_Y \"b\"\r\n");
    std::string line = readFile("gen.par");
    line.replace(line.find("\"x\""), 3, "\"x\"\" +ID \"y\"");
    writeFile("gen.par", line);
    const EngineOutput run = vkx({"PARAMETER_FILE", path("gen.par")});
    EXPECT_TRUE(failed(run)) << run.all();
    EXPECT_TRUE(run.has("The generation line is refused: a double quote inside a quoted value")) << run.all();
    EXPECT_FALSE(std::filesystem::exists(path("gen.vkx")));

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
    // The test writer logs its password setting in a message, as a careless plug-in might.
    const EngineOutput run = vkx({parameterFile("gen.vkx", {"MACRO _DBPassword " + secret}), "LOG_STANDARDOUT", "YES"});
    EXPECT_TRUE(succeeded(run)) << run.all();
    EXPECT_TRUE(run.has("********")) << run.all();
    EXPECT_FALSE(run.has(secret)) << run.all();
    EXPECT_FALSE(generation.has(secret)) << generation.all();
}
