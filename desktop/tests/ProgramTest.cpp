/*
 * Starts the whole program through StartVkxpanel and checks the main window, the application's
 * title and help file, and the dataset taken from the arguments. The units keep their state
 * between calls, so SetUp resets them and sets the environment before a test starts the program.
 */
#include "Program.h"

#include "Main.h"
#include "Reg.h"
#include "Xlatedlg.h"

#include "vcl/Forms.h"
#include "vcl/testing/IsolatedRegistry.h"
#include "vcl/testing/QtTestApp.h"
#include "vcl/testing/ScriptedUi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Counts the splash forms shown while it lives.
class SplashWatcher : public QObject {
public:
    // A filter on the application sees the events of all its objects, so the splash is noticed
    // without a pointer to it.
    SplashWatcher() { qApp->installEventFilter(this); }
    ~SplashWatcher() override { qApp->removeEventFilter(this); }
    int shown = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == "Splash")
            ++shown;
        // False lets the event go on to its receiver, so watching changes nothing.
        return false;
    }
};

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
    SplashWatcher splash;
    const auto form = StartVkxpanel({});
    EXPECT_EQ(splash.shown, 0) << "the splash is skipped";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(vcl::Application().Title(), "VKX");
    EXPECT_EQ(vcl::Application().HelpFile, VKX_TEST_BINARY_DIR "/share/vkx/help/vkx.html");
    EXPECT_TRUE(Xlatedlg().LastSourceDataset.isEmpty());
    form->close();
}

TEST_F(ProgramTest, TheFirstArgumentIsTheStartUpFile)
{
    const auto form = StartVkxpanel({"/data/roads.dgn", "/data/ignored.dgn"});
    // Later arguments are ignored.
    EXPECT_EQ(Xlatedlg().LastSourceDataset, "/data/roads.dgn");
    form->close();
}

} // namespace
