// The sample datasets installed for new users read through the engine session, as the viewer reads
// them, whole and without a warning.
#include "DatasetContents.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include <unistd.h>

namespace {

std::string installedSample(const std::string& name)
{
    const char* home = std::getenv("VKX_HOME");
    return std::string(home ? home : VKX_TEST_BINARY_DIR "/share/vkx/") + "samples/" + name;
}

std::map<std::string, int> typeCounts(const e2e::Dataset& dataset)
{
    std::map<std::string, int> counts;
    for (const e2e::DatasetFeature& feature : dataset.features)
        if (feature.hasGeometry())
            ++counts[feature.type];
    return counts;
}

TEST(SampleDatasetsTest, ReadWholeWithoutWarnings)
{
    struct Case {
        const char* format;
        const char* sample;
        std::map<std::string, int> features;
    } cases[] = {
        {"SICAD", "plan.sqd", {{"LI", 1}, {"LY", 1}, {"TX", 2}, {"BO", 1}, {"FL", 2}, {"KR", 2}, {"PK", 3}}},
        {"INTERLIS",
         "plan.itf",
         // the Kirchweg's straight, arc and straight parts one feature; the parcels' surfaces built by the
         // engine's factories, apart from the parcels' values
         {{"Plan_Fixpunkt", 3},
          {"Plan_Strassenname", 2},
          {"Plan_Strasse", 2},
          {"Plan_Parzelle_Geometrie", 2}}},
    };
    const std::string log = testing::TempDir() + "/samples_" + std::to_string(getpid()) + ".log";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        IVKXSession* session = nullptr;
        ASSERT_EQ(VKX_createSession(&session), 0);
        ASSERT_EQ(session->logFile()->setFileName(log.c_str(), 0), 0);
        e2e::Dataset dataset;
        std::string error;
        EXPECT_TRUE(e2e::readDataset(*session, c.format, installedSample(c.sample), {}, dataset, error))
            << error;
        VKX_destroySession(&session);
        EXPECT_EQ(typeCounts(dataset), c.features);
        std::ifstream in(log);
        const std::string lines{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_NE(lines.find("|INFORM|"), std::string::npos) << "the log file caught no line of the reader";
        EXPECT_EQ(lines.find("|WARN  |"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("|ERROR |"), std::string::npos) << lines;
        std::filesystem::remove(log);
    }
}

} // namespace
