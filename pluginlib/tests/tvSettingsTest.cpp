/*
 * Checks how product folders and stored values are found, using a registry kept in a temporary
 * folder. Tests plant values with a raw hive handle and read them through tvInstallSettings, or
 * the other way round, so both sides have to agree on the key paths. Which product is installed is
 * remembered for the process and not per object, so a test that changes the installation after
 * asking has to reset that memory first.
 */
#include "tvSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "registry.h"
#include "tvTestFiles.h"

namespace fs = std::filesystem;

namespace {

const char* const serverProduct = "SOFTWARE\\Terrova AG\\Terrova Server\\1.1";
const char* const clientProduct = "SOFTWARE\\Terrova AG\\Terrova Server Client\\1.1";

// Every test gets a registry of its own and forgets what the process remembered.
class tvSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir_.empty());
        // Has to come before a test's first settings call, which would otherwise use whatever
        // registry the environment names.
        setenv("VKX_REGISTRY_DIR", dir_.c_str(), 1);
        tvInstallSettings::resetProcessState();
    }
    void TearDown() override { tvInstallSettings::resetProcessState(); }

    TestFolder folder_;
    // Refers into folder_ and so has to stay declared after it: members are initialised in the
    // order of their declaration.
    const fs::path& dir_ = folder_.path();
    vkxos::Registry machine_{vkxos::RegistryHive::LocalMachine};
};

TEST_F(tvSettingsTest, ServerInstallationIsAskedOncePerProcess)
{
    EXPECT_FALSE(tvInstallSettings::isServerInstalled());
    ASSERT_TRUE(machine_.writeString(serverProduct, "Terrova files path", "/srv/server/"));
    EXPECT_FALSE(tvInstallSettings::isServerInstalled()) << "the first answer is kept";
    tvInstallSettings::resetProcessState();
    EXPECT_TRUE(tvInstallSettings::isServerInstalled());
}

TEST_F(tvSettingsTest, FoldersFollowTheFilesPathOfTheInstalledProduct)
{
    ASSERT_TRUE(machine_.writeString(clientProduct, "Terrova files path", "C:\\srv\\"));
    tvInstallSettings settings;
    tvtString logs;
    ASSERT_TRUE(settings.logsFolder(logs));
    EXPECT_STREQ(logs.c_str(), "C:\\srv\\Logs/");
    EXPECT_STREQ(settings.path().c_str(), "C:\\srv\\");

    tvtString given("/elsewhere/");
    EXPECT_TRUE(settings.indexFolder(given));
    EXPECT_STREQ(given.c_str(), "/elsewhere/") << "a folder that holds text is left as it is";

    char buffer[64] = "";
    ASSERT_TRUE(settings.scriptFolder(buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "C:\\srv\\Script/");
    // The path C:\srv\Bin/ has 11 characters and needs 12 bytes with its terminator, so 8 are too
    // few; the buffer stays empty instead of taking a cut-off path.
    char tiny[8] = "";
    EXPECT_FALSE(settings.binFolder(tiny, sizeof tiny)) << "does not fit";
    EXPECT_STREQ(tiny, "");
    EXPECT_FALSE(settings.binFolder(nullptr, 10));

    // The client's path is still stored, so both products are now present; without the reset the
    // earlier answer could hide the new key.
    ASSERT_TRUE(machine_.writeString(serverProduct, "Terrova files path", "/srv/server"));
    tvInstallSettings::resetProcessState();
    tvInstallSettings server;
    tvtString bin;
    ASSERT_TRUE(server.binFolder(bin));
    EXPECT_STREQ(bin.c_str(), "/srv/server/Bin/") << "the server's key wins; a missing final separator is added";
}

TEST_F(tvSettingsTest, MissingInstallationGivesAQueryFailure)
{
    tvInstallSettings settings;
    tvtString logs;
    EXPECT_FALSE(settings.logsFolder(logs));
    EXPECT_EQ(settings.status(), tvInstallSettings::statusQueryFailure);
    EXPECT_STREQ(logs.c_str(), "");
}

TEST_F(tvSettingsTest, ValuesAreReadAndWrittenUnderTheProductAndMakerKeys)
{
    tvInstallSettings settings;
    tvvkxStringArray names;
    tvvkxStringArray values;
    for (const char* name : {"Alpha", "Beta"})
        names.append(name);
    values.append("1");
    values.append("two");
    ASSERT_TRUE(settings.writeValues("Options", names, values));
    // No product is installed here, yet the values land under the client's key. Asking for beta
    // finds Beta: value names match regardless of case.
    EXPECT_EQ(machine_.readString(std::string(clientProduct) + "\\Options", "beta"), "two");

    tvvkxStringArray wanted;
    wanted.append("Beta");
    tvvkxStringArray got;
    ASSERT_TRUE(settings.readValues("Options", wanted, &got));
    EXPECT_STREQ(got.elementAt(0), "two");

    // An empty list of names asks for all values of the key; names and values are then filled in
    // parallel, index by index.
    tvvkxStringArray allNames;
    tvvkxStringArray allValues;
    ASSERT_TRUE(settings.readValues("Options", allNames, &allValues));
    ASSERT_EQ(allNames.entries(), 2);
    EXPECT_STREQ(allNames.elementAt(0), "Alpha");
    EXPECT_STREQ(allValues.elementAt(1), "two");

    // Beta is still there, but one missing name fails the whole read.
    wanted.append("Missing");
    EXPECT_FALSE(settings.readValues("Options", wanted, &got));
    EXPECT_EQ(settings.status(), tvInstallSettings::statusQueryFailure);
    EXPECT_FALSE(settings.readValues("NoSuchKey", allNames, nullptr));

    // A null subkey stands for the maker's own key, and a null value list is accepted when only
    // the names are wanted.
    ASSERT_TRUE(settings.writeMakerValues(nullptr, names, values));
    tvvkxStringArray makerNames;
    ASSERT_TRUE(settings.readMakerValues(nullptr, makerNames, nullptr));
    EXPECT_EQ(makerNames.entries(), 2);
}

TEST_F(tvSettingsTest, RefusedWritesLeaveNothingBehind)
{
    tvInstallSettings settings;
    tvvkxStringArray names;
    tvvkxStringArray values;
    names.append("a");
    values.append("1");
    EXPECT_FALSE(settings.writeValues("\\x", names, values));
    EXPECT_EQ(settings.status(), tvInstallSettings::statusInvalidFormat);
    EXPECT_FALSE(settings.writeValues("", names, values));
    EXPECT_EQ(settings.status(), tvInstallSettings::statusInvalidFormat);

    names.append("b");
    EXPECT_FALSE(settings.writeMakerValues("Sub", names, values)) << "every name needs its value";
    EXPECT_EQ(settings.status(), tvInstallSettings::statusInvalidFormat);
    EXPECT_FALSE(fs::exists(dir_ / "machine"));
}

TEST_F(tvSettingsTest, TempFolderIsThePlatformsOne)
{
    setenv("TMPDIR", dir_.c_str(), 1);
    EXPECT_EQ(std::string(tvInstallSettings().tempFolder().c_str()), dir_.string() + "/");
    // Without the variable the folder falls back to /tmp/.
    unsetenv("TMPDIR");
    EXPECT_STREQ(tvInstallSettings().tempFolder().c_str(), "/tmp/");
}

} // namespace
