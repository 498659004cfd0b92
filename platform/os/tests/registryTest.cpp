/*
 * Checks the registry both through its own calls and through the ini files it leaves on disk. Each
 * test works on two hives, one for the user and one for the machine, inside a fresh folder named
 * by VKX_REGISTRY_DIR. Some tests write through the registry and read the raw file, others write
 * the file by hand and read it through the registry, so the file format is pinned from both sides.
 * The last test drops the variable to see the standard folders.
 */
#include "registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;
using vkxos::Registry;
using vkxos::RegistryHive;

namespace {

// Each test gets a registry folder of its own: cases of this executable run in parallel.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vkxos-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // The two Registry members are constructed before SetUp runs, so the tests rely on the
        // folder being taken from the environment at use and not at construction.
        setenv("VKX_REGISTRY_DIR", dir_.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string fileText(const std::string& relative) const
    {
        std::ifstream in(dir_ / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Puts raw bytes into the hive folder, past the registry; binary mode keeps line ends as
    // given.
    void writeFile(const std::string& relative, const std::string& text) const
    {
        fs::create_directories((dir_ / relative).parent_path());
        std::ofstream(dir_ / relative, std::ios::binary) << text;
    }

    fs::path dir_;
    Registry user_{RegistryHive::CurrentUser};
    Registry machine_{RegistryHive::LocalMachine};
};

TEST_F(RegistryTest, SettingsKeyIsAFileOfSections)
{
    ASSERT_TRUE(user_.writeString("VKX\\VKXPANEL", "SUCCESS_SOUND", "ok.wav"));
    ASSERT_TRUE(user_.writeInteger("VKX\\VKXPANEL", "HEIGHT", -1));
    ASSERT_TRUE(user_.writeString("VKX\\VKXPANEL", "SUCCESS_SOUND", "done.wav"));

    // The first key component names the file and the rest names the section. SUCCESS_SOUND was
    // written twice but stands once, in its first place ahead of HEIGHT.
    EXPECT_EQ(fileText("user/VKX.ini"), "[VKXPANEL]\nSUCCESS_SOUND=done.wav\nHEIGHT=-1\n");
    EXPECT_EQ(user_.readString("VKX\\VKXPANEL", "SUCCESS_SOUND"), "done.wav");
    EXPECT_EQ(user_.readInteger("VKX\\VKXPANEL", "HEIGHT"), -1);
    EXPECT_TRUE(user_.keyExists("VKX"));
    EXPECT_EQ(user_.subKeys("VKX"), std::vector<std::string>{"VKXPANEL"});
}

// Keys and value names are matched without regard to case, so the second write replaces 640 with
// 800 and adds no second entry.
TEST_F(RegistryTest, NamesIgnoreCase)
{
    ASSERT_TRUE(user_.writeString("VKX\\VKXPANEL", "Width", "640"));
    ASSERT_TRUE(user_.writeString("vkx\\vkxpanel", "WIDTH", "800"));

    EXPECT_EQ(user_.readInteger("Vkx\\VkxPanel", "width"), 800);
    auto values = user_.values("VKX\\VKXPANEL");
    ASSERT_TRUE(values);
    ASSERT_EQ(values->size(), 1u);
    EXPECT_EQ(values->front().first, "Width") << "a rewrite keeps the stored name";
}

TEST_F(RegistryTest, MissingAndMalformedValuesGiveNothing)
{
    EXPECT_FALSE(user_.keyExists("VKX"));
    EXPECT_FALSE(user_.readString("VKX\\VKXPANEL", "HEIGHT"));
    EXPECT_FALSE(user_.values("VKX\\VKXPANEL"));
    EXPECT_NE(user_.lastError().find("VKX\\VKXPANEL"), std::string::npos);

    // Three texts that are no integer: one without digits, one beyond the 32-bit limit of
    // 2147483647, and an empty one. Each must read as nothing, not as 0 or a clamped number.
    ASSERT_TRUE(user_.writeString("VKX\\VKXPANEL", "HEIGHT", "tall"));
    ASSERT_TRUE(user_.writeString("VKX\\VKXPANEL", "TOP", "99999999999"));
    ASSERT_TRUE(user_.writeString("VKX\\VKXPANEL", "LEFT", ""));
    EXPECT_FALSE(user_.readInteger("VKX\\VKXPANEL", "HEIGHT"));
    EXPECT_FALSE(user_.readInteger("VKX\\VKXPANEL", "TOP"));
    EXPECT_FALSE(user_.readInteger("VKX\\VKXPANEL", "LEFT"));
    // A value that cannot be read as an integer still exists as text.
    EXPECT_TRUE(user_.valueExists("VKX\\VKXPANEL", "HEIGHT"));
    EXPECT_FALSE(user_.valueExists("VKX\\VKXPANEL", "WIDTH"));
    EXPECT_FALSE(user_.readString("VKX\\OTHER", "HEIGHT"));
}

TEST_F(RegistryTest, DeepKeysLiveInTheFileOfTheirFirstComponent)
{
    const char* product = "SOFTWARE\\Terrova AG\\Terrova Server\\1.1";
    ASSERT_TRUE(machine_.writeString(product, "Terrova files path", "/srv/terrova/"));

    EXPECT_TRUE(fs::exists(dir_ / "machine/SOFTWARE.ini"));
    // Writing to one hive must not create the folder of the other.
    EXPECT_FALSE(fs::exists(dir_ / "user"));
    // Only the key ending in "1.1" was written; its parents exist because it does. The longer name
    // on the next line merely begins like one of them and must not count.
    EXPECT_TRUE(machine_.keyExists("SOFTWARE\\Terrova AG\\Terrova Server"));
    EXPECT_FALSE(machine_.keyExists("SOFTWARE\\Terrova AG\\Terrova Server Client"));
    EXPECT_FALSE(user_.keyExists(product));
    EXPECT_EQ(machine_.subKeys("SOFTWARE\\Terrova AG"), std::vector<std::string>{"Terrova Server"});
    EXPECT_EQ(machine_.readString(product, "terrova FILES path"), "/srv/terrova/");
}

TEST_F(RegistryTest, TextsRoundTripWhateverTheyHold)
{
    // Each pair holds something with a meaning in the file: the empty name, the "=" between name
    // and text, section brackets, backslashes, line ends and outer blanks. Written raw, they would
    // be split, trimmed or taken for a section.
    const std::vector<Registry::Value> written = {
        {"", "default value"},
        {"a=b", "x=y"},
        {"[not a section]", "[nor this]"},
        {"back\\slash", "C:\\data\\"},
        {"lines", "one\r\ntwo\nthree\r"},
        {" padded ", "  blanks  "},
    };
    for (const auto& [name, text] : written)
        ASSERT_TRUE(user_.writeString("KEY\\SUB", name, text)) << user_.lastError();

    auto values = user_.values("KEY\\SUB");
    ASSERT_TRUE(values);
    EXPECT_EQ(*values, written) << "values come back whole and in the order written";
    // A bracketed name or text read as a section header would show up here as another subkey.
    EXPECT_EQ(user_.subKeys("KEY"), std::vector<std::string>{"SUB"});
}

TEST_F(RegistryTest, ReadsHandWrittenFilesWithAnyLineEnd)
{
    // Mixes CR LF, a lone CR and LF, adds a blank line and a line without "=", and ends without a
    // line end. TOPVALUE stands before any section and so belongs to the key VKX itself.
    writeFile("user/VKX.ini", "TOPVALUE=1\r\n[VKXPANEL]\r\nHEIGHT=300\rWIDTH=400\n\njunk line\n[VKXPANEL\\Deeper]\nX=y");

    EXPECT_EQ(user_.readInteger("VKX", "TOPVALUE"), 1);
    EXPECT_EQ(user_.readInteger("VKX\\VKXPANEL", "HEIGHT"), 300);
    EXPECT_EQ(user_.readInteger("VKX\\VKXPANEL", "WIDTH"), 400);
    EXPECT_EQ(user_.readString("VKX\\VKXPANEL\\Deeper", "x"), "y");
    // HEIGHT and WIDTH only: the junk line gives no value, and X belongs to the deeper key.
    EXPECT_EQ(user_.values("VKX\\VKXPANEL")->size(), 2u);
}

TEST_F(RegistryTest, KeysAreCreatedAndDeletedWithEverythingBelow)
{
    ASSERT_TRUE(machine_.createKey("SOFTWARE\\Maker\\Product"));
    EXPECT_TRUE(machine_.keyExists("SOFTWARE\\Maker"));
    // An existing key without values gives an empty list, whereas a missing key gives no list at
    // all.
    EXPECT_TRUE(machine_.values("SOFTWARE\\Maker\\Product")->empty());

    ASSERT_TRUE(machine_.writeString("SOFTWARE\\Maker\\Product\\1.1", "a", "1"));
    ASSERT_TRUE(machine_.writeString("SOFTWARE\\Other", "b", "2"));
    ASSERT_TRUE(machine_.deleteKey("SOFTWARE\\Maker"));
    EXPECT_FALSE(machine_.keyExists("SOFTWARE\\Maker\\Product\\1.1"));
    EXPECT_FALSE(machine_.keyExists("SOFTWARE\\Maker"));
    // The sibling key shares the file with the deleted one and must survive.
    EXPECT_EQ(machine_.readString("SOFTWARE\\Other", "b"), "2");

    ASSERT_TRUE(machine_.deleteValue("SOFTWARE\\Other", "B"));
    EXPECT_FALSE(machine_.valueExists("SOFTWARE\\Other", "b"));
    EXPECT_TRUE(machine_.deleteValue("NOWHERE\\Key", "b")) << "nothing to delete is no failure";

    // Deleting a key of one component takes its whole file away.
    ASSERT_TRUE(machine_.deleteKey("SOFTWARE"));
    EXPECT_FALSE(fs::exists(dir_ / "machine/SOFTWARE.ini"));
}

TEST_F(RegistryTest, RefusesKeyNamesThatLeaveTheHiveOrBreakTheFile)
{
    // Refused are empty components (no key at all, or a backslash leading, trailing or doubled),
    // the dot names, a slash, which would reach into another folder, and a line end, which would
    // break the section line.
    for (const char* key : {"", "..", ".", "a/b", "../x", "VKX\\", "\\VKX", "VKX\\\\X", "VKX\\a\nb"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(user_.writeString(key, "name", "value"));
        EXPECT_NE(user_.lastError().find("invalid key name"), std::string::npos);
        EXPECT_FALSE(user_.keyExists(key));
    }
    EXPECT_FALSE(fs::exists(dir_ / "user")) << "nothing was written";
}

TEST_F(RegistryTest, UserFilesArePrivateAndWriteFailuresNameTheFolder)
{
    ASSERT_TRUE(user_.writeString("VKX", "a", "b"));
    struct stat info {};
    ASSERT_EQ(stat((dir_ / "user/VKX.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A plain file in the folder's place makes the write fail whatever rights the user running the
    // test has, which taking permissions away would not do for root.
    writeFile("machine", "a file where the hive's folder should be");
    EXPECT_FALSE(machine_.writeString("SOFTWARE", "a", "b"));
    EXPECT_NE(machine_.lastError().find((dir_ / "machine").string()), std::string::npos) << machine_.lastError();
}

TEST_F(RegistryTest, FoldersFollowTheEnvironment)
{
    EXPECT_EQ(vkxos::registryFolder(RegistryHive::CurrentUser), dir_.string() + "/user/");
    EXPECT_EQ(vkxos::registryFolder(RegistryHive::LocalMachine), dir_.string() + "/machine/");

    // The variables are removed one at a time from the strongest down, so each expectation shows
    // the next fallback: the registry variable, then XDG_CONFIG_HOME, then HOME.
    unsetenv("VKX_REGISTRY_DIR");
    setenv("XDG_CONFIG_HOME", "/home/someone/.cfg", 1);
    EXPECT_EQ(vkxos::registryFolder(RegistryHive::CurrentUser), "/home/someone/.cfg/vkx/");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(vkxos::registryFolder(RegistryHive::CurrentUser), "/home/someone/.config/vkx/");
    // The machine hive falls back to a fixed folder that does not depend on HOME.
    EXPECT_EQ(vkxos::registryFolder(RegistryHive::LocalMachine), "/etc/vkx/");
}

} // namespace
