/*
 * Checks the texts that VKX_home and VKX_buildString leave in a caller's buffer: the closing
 * slash, which source of the folder wins, and the cut at the buffer's size. The tests change
 * VKX_HOME for the whole process, and the fixture puts it back after each one.
 */
#include "vkxenv.h"

#include "programlookup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string home()
{
    char buffer[VKX_ENV_BUFFER_SIZE];
    // With no zero byte in the buffer beforehand, the text ends only where VKX_home writes a
    // terminator.
    std::memset(buffer, 'x', sizeof buffer);
    VKX_home(buffer);
    return buffer;
}

class VkxEnvTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("VKX_HOME");
        saved_ = old ? old : "";
        // An unset variable and an empty one both save as an empty string; the flag tells TearDown
        // which to restore.
        hadHome_ = old != nullptr;
    }
    void TearDown() override
    {
        if (hadHome_)
            setenv("VKX_HOME", saved_.c_str(), 1);
        else
            unsetenv("VKX_HOME");
    }
    std::string saved_;
    bool hadHome_ = false;
};

TEST_F(VkxEnvTest, HomeFromEnvironmentEndsInSlash)
{
    setenv("VKX_HOME", "/opt/vkx", 1);
    EXPECT_EQ(home(), "/opt/vkx/");
    setenv("VKX_HOME", "/opt/vkx/", 1);
    EXPECT_EQ(home(), "/opt/vkx/");
}

TEST_F(VkxEnvTest, HomeDefaultsToShareBesideProgramFolder)
{
    unsetenv("VKX_HOME");
    const std::string h = home();
    EXPECT_NE(h.find("/../share/vkx/"), std::string::npos) << h;
    EXPECT_EQ(h.back(), '/');
}

TEST_F(VkxEnvTest, HomeFollowsANamedProgramFolder)
{
    unsetenv("VKX_HOME");
    vkxos::setProgramFolder("/opt/suite/bin");
    EXPECT_EQ(home(), "/opt/suite/bin/../share/vkx/");
    setenv("VKX_HOME", "/opt/vkx", 1);
    EXPECT_EQ(home(), "/opt/vkx/") << "$VKX_HOME comes first";
    // The fixture restores only VKX_HOME, so the named folder is cleared here for the tests that
    // follow.
    vkxos::setProgramFolder("");
}

TEST_F(VkxEnvTest, LongHomeIsCutToTheBuffer)
{
    setenv("VKX_HOME", std::string(5000, 'a').c_str(), 1);
    const std::string h = home();
    // 1027 characters remain of the 5000, the last byte being the terminator.
    EXPECT_EQ(h.size(), size_t(VKX_ENV_BUFFER_SIZE - 1));
}

TEST_F(VkxEnvTest, BuildStringIsTerminated)
{
    char buffer[VKX_ENV_BUFFER_SIZE];
    std::memset(buffer, 'x', sizeof buffer);
    VKX_buildString(buffer);
    EXPECT_LT(std::strlen(buffer), size_t(VKX_ENV_BUFFER_SIZE));
    EXPECT_GT(std::strlen(buffer), 0u);
}

} // namespace
