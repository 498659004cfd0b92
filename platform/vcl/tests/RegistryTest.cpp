/*
 * Writes values through the ini-style registry class and reads them back through the lower-level
 * reader, then checks that a write which cannot be stored throws while a read falls back to its
 * default.
 */
#include "vcl/Registry.h"
#include "vcl/testing/IsolatedRegistry.h"

#include "registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

TEST(RegistryTest, SectionsAreSubkeysOfTheKeyUnderTheCurrentUser)
{
    vcl::test::IsolatedRegistry isolated;
    vcl::TRegIniFile settings("VKXTEST");
    settings.WriteString("VKXPANEL", "HEIGHT", "420");
    EXPECT_EQ(settings.ReadString("VKXPANEL", "HEIGHT", "-1"), "420");
    EXPECT_EQ(settings.ReadString("VKXPANEL", "WIDTH", "-1"), "-1");
    const vkxos::Registry user(vkxos::RegistryHive::CurrentUser);
    EXPECT_EQ(user.readString("VKXTEST\\VKXPANEL", "HEIGHT").value_or(""), "420");
}

TEST(RegistryTest, AFailedWriteThrows)
{
    vcl::test::IsolatedRegistry isolated;
    // The process id in the name keeps test runs side by side from using the same path.
    const auto blocker =
        std::filesystem::temp_directory_path() / ("registry_blocker_" + std::to_string(getpid()));
    std::ofstream(blocker) << "a file where the folder should be";
    // Points the registry folder at a regular file, so nothing can be created beneath it.
    setenv("VKX_REGISTRY_DIR", blocker.c_str(), 1);
    vcl::TRegIniFile settings("VKXTEST");
    EXPECT_THROW(settings.WriteString("VKXPANEL", "HEIGHT", "1"), vcl::ERegistryException);
    EXPECT_EQ(settings.ReadString("VKXPANEL", "HEIGHT", "-1"), "-1");
    std::filesystem::remove(blocker);
}

} // namespace
