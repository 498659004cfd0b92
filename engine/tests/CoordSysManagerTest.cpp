/*
 * Writes a small data file of systems and checks how the manager looks one up by name, with a
 * nonzero result for an unknown name or absent file.
 */
#include "CoordSysManager.h"

#include "tvTestFiles.h"
#include "tvvkxString.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vkxengine;

TEST(CoordSysManagerTest, AnswersASystemOfTheDataFile)
{
    const TestFolder folder;
    const std::string path = (folder / "coordsys.db").string();
    std::ofstream(path) << "LL84|Lat/Long WGS84|World|WGS84|WGS84|LL|Degree\nCH1903|Swiss 50%|Grid|CH1903\n";
    EngineCoordSysManager manager(path);
    tvvkxStringArray params;
    ASSERT_EQ(manager.fetchParameters("CH1903", params), 0);
    // The LL84 line has six fields after its name; a label and a value for each make 12 entries,
    // even for CH1903, which gives three.
    ASSERT_EQ(params.entries(), 12);
    EXPECT_STREQ(params.elementAt(0), "DESCRIPTION");
    EXPECT_STREQ(params.elementAt(1), "Swiss 50|") << "\"%\" stands for \"|\"";
    EXPECT_STREQ(params.elementAt(11), "") << "missing trailing fields read as empty";
    EXPECT_NE(manager.fetchParameters("UTM99", params), 0);
    EXPECT_NE(EngineCoordSysManager(path + ".missing").fetchParameters("LL84", params), 0);
}
