/*
 * Loads test plug-ins through Plugin and small format tables through FormatRegistry, and checks
 * the results as well as the wording of refusals. A reader made by a plug-in is opened, then read
 * to the end of its schema, and only then gives its data. The registry tests write a table, load
 * it, then overwrite the same file with a faulty one and load it into the same registry, which has
 * to fail with an error naming the fault.
 */
#include "Plugin.h"

#include "EngineFeature.h"
#include "FormatRegistry.h"
#include "LogFile.h"
#include "MappingFile.h"
#include "tvTestFiles.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vkxengine;

namespace {

// The path lies in the build tree, so the plug-ins must be built before these tests run.
std::string plugin(const char* name)
{
    return std::string(VKX_TEST_BINARY_DIR) + "/tests/plugins/" + name + ".so";
}

} // namespace

TEST(PluginTest, RefusalsNameTheFileAndTheFault)
{
    struct Case {
        const char* name;
        std::string path;
        const char* error;
    } cases[] = {
        {"missing file", plugin("nowhere"), "Unable to load the plug-in"},
        {"missing export", plugin("vkxbrokenexport"), "does not export VKX_destroyWriter"},
        {"other version", plugin("vkxbrokenversion"), "interface version `2.0 19980101'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(Plugin::load(c.path, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
    }
}

TEST(PluginTest, AnEmptyOutPointerIsReportedNotUsed)
{
    std::string error;
    auto loaded = Plugin::load(plugin("vkxtestformat"), error);
    ASSERT_TRUE(loaded) << error;
    EngineLogFile log(nullptr, nullptr);
    EngineMappingFile mapping;
    const EngineObjects objects{&log, &mapping, nullptr};
    // The plug-in's call leaves the reader pointer empty for this type. The wrapper has to test as
    // false and the error has to name the type.
    PluginReader none = loaded->createReader(objects, "NOREADER", "KW", error);
    EXPECT_FALSE(none);
    EXPECT_NE(error.find("made no reader of type NOREADER"), std::string::npos) << error;

    // Declared after the plug-in, the log and the mapping file, so that it is destroyed before
    // them even when an assertion leaves the test early.
    PluginReader reader = loaded->createReader(objects, "GENERATE", "KW", error);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->id(), 990000);
    tvvkxStringArray params;
    ASSERT_EQ(reader->open("2", params), 0);
    EngineFeature feature;
    int end = 0, count = 0;
    EXPECT_NE(reader->read(feature, end), 0) << "the test reader holds its data back until its schema ended";
    // One feature object serves all reads, so it is reset after each to carry nothing over. A
    // failing read ends the loop as well.
    while (reader->readSchema(feature, end) == 0 && !end)
        feature.reset();
    // The schema loop leaves the flag set. Cleared here, it cannot end the data loop on the
    // schema's account.
    end = 0;
    while (reader->read(feature, end) == 0 && !end) {
        ++count;
        feature.reset();
    }
    // As many features as the dataset name "2" given to open.
    EXPECT_EQ(count, 2);
    reader.reset();
    EXPECT_FALSE(reader);
}

TEST(PluginTest, RegistryRefusesADuplicateAndFindsByKeyword)
{
    const TestFolder folder;
    const std::string path = (folder / "engineformats.db").string();
    // B leaves its last fields empty: its keyword then is its name, and its definition form
    // GENERIC. Look-ups ignore case, so b finds B.
    std::ofstream(path) << "# formats\nA|a.so|AR|AW|akw\nB|/x/b.so|BR||\n";
    FormatRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.load(path, error)) << error;
    ASSERT_TRUE(registry.find("akw"));
    EXPECT_EQ(registry.find("akw")->name, "A");
    EXPECT_EQ(registry.find("b")->keyword, "B");
    EXPECT_EQ(registry.find("B")->definitionForm, "GENERIC");
    EXPECT_EQ(registry.find("C"), nullptr);
    // A path with a folder is taken as it stands, a bare file name gets a folder put before it.
    EXPECT_EQ(pluginPath("/x/b.so"), "/x/b.so");
    EXPECT_NE(pluginPath("b.so").find("/b.so"), std::string::npos);

    // The third line's a repeats the first line's A, because names are compared without regard to
    // case.
    std::ofstream(path) << "A|a.so|AR|AW\nB|b.so\na|c.so|CR|CW\n";
    EXPECT_FALSE(registry.load(path, error));
    EXPECT_NE(error.find("names a twice"), std::string::npos) << error;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
}

TEST(PluginTest, RegistrySaysWhatAFormatsDatasetIs)
{
    const TestFolder folder;
    const std::string path = (folder / "engineformats.db").string();
    // The kind is the seventh field, in either case of letters. A's line ends after four fields
    // and so gets the default, file.
    std::ofstream(path)
        << "A|a.so|AR|AW\nB|b.so|BR||||volumes\nC|c.so|CR|||GENERIC|DATABASE\nD|d.so|DR||||FOLDER\n";
    FormatRegistry registry;
    std::string error;
    ASSERT_TRUE(registry.load(path, error)) << error;
    EXPECT_EQ(registry.find("A")->datasetKind, DatasetKind::file);
    EXPECT_EQ(registry.find("B")->datasetKind, DatasetKind::volumes);
    EXPECT_EQ(registry.find("C")->datasetKind, DatasetKind::database);
    EXPECT_EQ(registry.find("D")->datasetKind, DatasetKind::folder);

    std::ofstream(path) << "A|a.so|AR|AW\nB|b.so|BR||||PIPE\n";
    EXPECT_FALSE(registry.load(path, error));
    EXPECT_NE(error.find("line 2 names the dataset kind PIPE"), std::string::npos) << error;

    // The files a dataset is made of, by their extensions.
    std::ofstream(path) << "I|i.so|IR|IW|||FILE|.itf  .ili\n";
    ASSERT_TRUE(registry.load(path, error)) << error;
    EXPECT_EQ(registry.find("I")->fileExtensions, (std::vector<std::string>{".itf", ".ili"}));
    // The second extension lacks its leading dot, which is refused and not added.
    std::ofstream(path) << "I|i.so|IR|IW|||FILE|.itf ili\n";
    EXPECT_FALSE(registry.load(path, error));
    EXPECT_NE(error.find("names the file extension `ili'"), std::string::npos) << error;
}
