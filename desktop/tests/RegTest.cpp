/*
 * Checks that the home folder gains a closing slash and is read from VKX_HOME once, which is why
 * ResetRegUnit runs before and after the test.
 */
#include "Reg.h"

#include <gtest/gtest.h>

namespace {

TEST(RegTest, TextsAreAskedOnceAndKept)
{
    ResetRegUnit();
    const QByteArray saved = qgetenv("VKX_HOME");
    qputenv("VKX_HOME", "/opt/vkx");
    QString home;
    GetVkxHome(home);
    EXPECT_EQ(home, "/opt/vkx/");
    qputenv("VKX_HOME", "/elsewhere/");
    GetVkxHome(home);
    EXPECT_EQ(home, "/opt/vkx/") << "kept for the life of the process";
    QString build;
    GetVkxBuildString(build);
    EXPECT_FALSE(build.isEmpty());
    qputenv("VKX_HOME", saved);
    ResetRegUnit();
}

} // namespace
