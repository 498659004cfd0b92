#include "Program.h"

#include "Main.h"
#include "Reg.h"
#include "Xlatedlg.h"

#include "vcl/Forms.h"
#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetMainUnit();
        ResetXlatedlgUnit();
        ResetRegUnit();
        qputenv("VKX_HOME", VKX_TEST_BINARY_DIR "/share/vkx/");
        qputenv("VKX_NO_SPLASH", "1");
    }
    void TearDown() override { qunsetenv("VKX_NO_SPLASH"); }

    vcl::test::IsolatedRegistry registry_;
    vcl::test::ScriptedUi ui_;
};

TEST_F(ProgramTest, StartsWithTheMainWindowShownAndTitled)
{
    QElapsedTimer timer;
    timer.start();
    const auto form = StartVkxpanel({});
    EXPECT_LT(timer.elapsed(), 1500) << "the splash is skipped";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(vcl::Application().Title(), "VKX");
    EXPECT_EQ(vcl::Application().HelpFile, VKX_TEST_BINARY_DIR "/share/vkx/help/vkx.html");
    EXPECT_TRUE(Xlatedlg().LastSourceDataset.isEmpty());
    form->close();
}

TEST_F(ProgramTest, TheFirstArgumentIsTheStartUpFile)
{
    const auto form = StartVkxpanel({"/data/roads.dgn", "/data/ignored.dgn"});
    EXPECT_EQ(Xlatedlg().LastSourceDataset, "/data/roads.dgn");
    form->close();
}

} // namespace
