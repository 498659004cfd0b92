/*
 * Feeds the shared program cases to layerscout::run inside this process, with string streams in
 * place of the error and output streams. Since client, catalogue and connection manager outlive a
 * single run, the test clears them around it and also checks that no connection stays open or
 * registered, which cannot be seen from outside a child process.
 */
#include "layerscout.h"

#include "ProgramCases.h"
#include "TestFolder.h"
#include "kvtutil.h"
#include "sdeclient_control.h"
#include "sdeconct.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

namespace
{

using namespace layerscout_test;

class LayerscoutTest : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(LayerscoutTest, RunGivesExitStatusMessagesAndFile)
{
    const ProgramCase& c = GetParam();
    const TestFolder folder;
    std::vector<std::string> args{"layerscout"};
    for (std::string& argument : prepareCase(c, folder)) {
        args.push_back(std::move(argument));
    }
    // Cleared after prepareCase has set the scenario and before the run, so nothing from an
    // earlier case is carried over.
    sdeclient::reset();
    kvt::MessageCatalogue::reset();

    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(layerscout::run(args, out, err), c.exitCode);

    EXPECT_EQ(err.str(), expectedError(c, "layerscout", folder));
    EXPECT_EQ(out.str(), "");
    const std::string file = TestFolder::read(folder.path() / "list.txt");
    EXPECT_EQ(file, c.file);
    for (const std::string& secret : {password, wrongPassword}) {
        EXPECT_EQ(err.str().find(secret), std::string::npos);
        EXPECT_EQ(file.find(secret), std::string::npos);
    }
    // Every way out gives back what the run held.
    EXPECT_EQ(sdeclient::openConnections(), 0);
    // instance() makes a manager when there is none, so exists() is asked first.
    EXPECT_TRUE(!sde30::SdeConnectionManager::exists() ||
                sde30::SdeConnectionManager::instance().entries() == 0);
    sde30::SdeConnectionManager::reset();
    ::unsetenv("VKX_SDE_SCENARIO");
}

INSTANTIATE_TEST_SUITE_P(Cases, LayerscoutTest, ::testing::ValuesIn(programCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
